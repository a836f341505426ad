#pragma once

#include <QString>

// Streaming clients of every test run on the machine share one executable
// name, and the product's kill ends them all by that name. Tests that start
// streaming clients hold this lock shared for as long as their clients run;
// the one test that uses the real kill by name holds it exclusively, so it
// never ends another run's clients. The lock files are in the temp folder,
// which every run of the user sees.
class StreamingClientLock {
public:
    enum class Mode { Shared, Exclusive };

    // Waits up to `timeoutMs` for the lock; see isLocked().
    StreamingClientLock(Mode mode, int timeoutMs);
    ~StreamingClientLock();
    StreamingClientLock(const StreamingClientLock&) = delete;
    StreamingClientLock& operator=(const StreamingClientLock&) = delete;

    bool isLocked() const { return m_locked; }

private:
    int m_clients = -1;
    int m_turn = -1;
    bool m_locked = false;
};
