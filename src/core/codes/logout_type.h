#pragma once

// Why a logout happens; decides whether the stored login survives it.
namespace LogoutType {
// The user asked to log out: the stored login is removed.
inline constexpr int byUser = 1;
// The window closes: the stored login is kept for the next automatic login.
inline constexpr int windowClose = 2;
// The service ended the login (poll answer or kick): no logout request is sent.
inline constexpr int forced = 999;
} // namespace LogoutType
