#pragma once

// A start-up timing switch for the benchmark: with HALVANE_STARTUP_MARKS set
// in the environment, each phase of the start writes one line to stderr,
// "HALVANE_MARK <phase> <CLOCK_MONOTONIC in ns>". With the value "quit" the
// program ends once the first frame is on screen. Unset, a mark costs one
// flag test.
class StartupMarks {
public:
    // Reads the switch; first thing in main, before anything is timed.
    static void readSwitch();
    static bool enabled();
    static bool quitAfterFirstPaint();
    // Writes the line for `phase` (one word) when the switch is on.
    static void mark(const char* phase);

private:
    static inline bool s_enabled = false;
    static inline bool s_quit = false;
};
