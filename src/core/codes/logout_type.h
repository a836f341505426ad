#pragma once

// Why a logout happens; decides whether the stored login survives it.
enum class LogoutType {
    // The user asked to log out: the stored login is removed.
    byUser = 1,
    // The window closes: the stored login is kept for the next automatic login.
    windowClose = 2,
    // The service ended the login (poll answer or kick): no logout request is sent.
    forced = 999,
};
