/*
 * Runs a watchdog thread that sleeps until the guard is destroyed or the limit passes, and in the
 * second case names the test and ends the process.
 */
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Gliv::Testing {

HangGuard::HangGuard(std::chrono::seconds limit) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "a test";
    mWatchdog = std::thread([this, limit, name] {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mDone.wait_for(lock, limit, [this] { return mFinished; }))
            return;
        std::fprintf(stderr, "%s hung: still running after %lld s\n", name.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        // Skips destructors and exit handlers, which could block on the hung thread.
        std::_Exit(EXIT_FAILURE);
    });
}

HangGuard::~HangGuard() {
    {
        // Setting the flag under the lock keeps the wake-up from falling between the watchdog's
        // check and its wait.
        std::lock_guard<std::mutex> lock(mMutex);
        mFinished = true;
    }
    mDone.notify_one();
    mWatchdog.join();
}

void BoundForkedChild(std::chrono::seconds limit) {
    alarm(static_cast<unsigned>(limit.count()));
}

} // namespace Gliv::Testing
