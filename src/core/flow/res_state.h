#pragma once

// The resource state codes of the user record's `res_state` (code 5 is unused).
struct ResStateMap {
    int free = 0;
    int applying = 1;
    int inuse = 2;
    int error = 3;
    int queue = 4;
    int applySuccess = 6;
};

inline constexpr ResStateMap resStateMap{};

// Stands for a user record that has not been loaded yet.
inline constexpr int resStateNotLoaded = -1;
