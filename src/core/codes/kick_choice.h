#pragma once

// The answer of the take-over prompt when the account is logged in elsewhere.
namespace KickChoice {
inline constexpr int cancel = 0;
inline constexpr int takeOver = 1;
} // namespace KickChoice
