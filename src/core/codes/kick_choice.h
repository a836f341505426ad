#pragma once

// The answer of the take-over prompt when the account is logged in elsewhere.
enum class KickChoice {
    cancel = 0,
    takeOver = 1,
};
