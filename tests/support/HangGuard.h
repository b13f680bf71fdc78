#pragma once

// Bounds a test that can block on the host (a message box waiting in poll, a
// forked child that never ends): when the time runs out the running test is
// named on standard error and the program ends at once, so a hang fails fast
// and says which test it was instead of running into the suite's timeout.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace Gliv::Testing {

// For the test's own process: a watchdog thread for the guard's lifetime.
class HangGuard {
public:
    explicit HangGuard(std::chrono::seconds limit);
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    std::thread mWatchdog;
};

// For a death test's forked child, which has no watchdog thread: the child
// is killed by SIGALRM after limit, which fails the death test by name.
void BoundForkedChild(std::chrono::seconds limit);

} // namespace Gliv::Testing
