/*
 * Writes monotonic timestamps to stderr when an environment variable asks for them. readSwitch has
 * to run first, since both flags stay false until it does.
 */
#include "core/log/startup_marks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

void StartupMarks::readSwitch()
{
    const char* value = std::getenv("HALVANE_STARTUP_MARKS");
    s_enabled = value != nullptr && *value != '\0';
    // The value "quit" turns on both flags; another non-empty value turns on the marks alone.
    s_quit = s_enabled && std::strcmp(value, "quit") == 0;
}

bool StartupMarks::enabled()
{
    return s_enabled;
}

bool StartupMarks::quitAfterFirstPaint()
{
    return s_quit;
}

void StartupMarks::mark(const char* phase)
{
    if (!s_enabled)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "HALVANE_MARK %s %lld\n", phase, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}
