/*
 * Checks that starting a thread runs the function with its own argument on a new thread, and that
 * the thread goes away once the function returns. Started threads record themselves in a shared
 * rendezvous and then park until the test releases them. While they are parked the test can
 * compare their ids and count them. Each test that starts such threads ends by waiting for the
 * process thread count to fall back to its earlier value, since the shared state is on its stack.
 */
#include "foundation/Thread.h"
#include "support/ThreadCount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace Gliv;

namespace {

using namespace std::chrono_literals;

// mMutex guards the fields below it; mChanged signals both arrivals and the release.
struct Rendezvous {
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mArrived = 0;
    bool mReleased = false;
    std::vector<std::pair<void*, pthread_t>> mSeen;

    template <class Pred>
    bool WaitFor(Pred pred)
    {
        std::unique_lock lock(mMutex);
        // Returns the predicate's last value, so false means it still did not hold after ten
        // seconds.
        return mChanged.wait_for(lock, 10s, pred);
    }
};

struct Job {
    Rendezvous* mShared;
    int mIndex;
};

void ArriveAndWait(void* argument)
{
    auto* job = static_cast<Job*>(argument);
    Rendezvous& r = *job->mShared;
    std::unique_lock lock(r.mMutex);
    r.mSeen.emplace_back(argument, GetCurrentThread());
    ++r.mArrived;
    r.mChanged.notify_all();
    // The predicate makes a release that comes before the wait, or a spurious wakeup, harmless.
    r.mChanged.wait(lock, [&] { return r.mReleased; });
}

// The rendezvous lives on the test's stack, so the test must not return while
// a started thread may still be unlocking its mutex.
bool WaitUntilThreadCountIsBackTo(long count)
{
    return Testing::WaitUntilThreadCountIsBackTo(count, 10s);
}

} // namespace

TEST(Thread, CurrentThreadIsTheCallersOwn)
{
    EXPECT_TRUE(pthread_equal(GetCurrentThread(), pthread_self()));
    pthread_t other{};
    std::thread([&] { other = GetCurrentThread(); }).join();
    EXPECT_FALSE(pthread_equal(other, GetCurrentThread()));
}

TEST(Thread, StartedFunctionsGetTheirOwnArgumentOnNewThreads)
{
    // Taken before any thread starts, as the baseline for the final wait.
    const long before = Testing::CountThreadsOfProcess();
    Rendezvous shared;
    std::vector<Job> jobs;
    for (int i = 0; i < 6; ++i)
        jobs.push_back({&shared, i});
    const pthread_t starter = GetCurrentThread();

    // Threads keep pointers to the elements, so the vector must be complete by now: another
    // push_back could move them.
    for (Job& job : jobs)
        StartThread(ArriveAndWait, &job);
    // An EXPECT rather than an ASSERT, so that after a timeout the test still goes on to release
    // the parked threads.
    EXPECT_TRUE(shared.WaitFor([&] { return shared.mArrived == int(jobs.size()); }));

    {
        std::lock_guard lock(shared.mMutex);
        std::vector<bool> argumentSeen(jobs.size(), false);
        for (size_t i = 0; i < shared.mSeen.size(); ++i) {
            const auto& [argument, thread] = shared.mSeen[i];
            argumentSeen[static_cast<Job*>(argument)->mIndex] = true;
            // The threads are all still parked here, so no id can have been reused and equal ids
            // would mean a shared thread.
            EXPECT_FALSE(pthread_equal(thread, starter));
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(pthread_equal(thread, shared.mSeen[j].second));
        }
        EXPECT_EQ(argumentSeen, std::vector<bool>(jobs.size(), true));
        shared.mReleased = true;
    }
    shared.mChanged.notify_all();
    ASSERT_TRUE(WaitUntilThreadCountIsBackTo(before));
}

TEST(Thread, StartedThreadEndsWhenItsFunctionReturns)
{
    const long before = Testing::CountThreadsOfProcess();
    Rendezvous shared;
    Job jobs[3] = {{&shared, 0}, {&shared, 1}, {&shared, 2}};
    for (Job& job : jobs)
        StartThread(ArriveAndWait, &job);
    EXPECT_TRUE(shared.WaitFor([&] { return shared.mArrived == 3; }));
    // Reliable only before the release, while the three threads cannot have ended.
    EXPECT_GE(Testing::CountThreadsOfProcess(), before + 3);
    {
        std::lock_guard lock(shared.mMutex);
        shared.mReleased = true;
    }
    shared.mChanged.notify_all();
    EXPECT_TRUE(WaitUntilThreadCountIsBackTo(before));
}
