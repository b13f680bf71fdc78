#include "game/app/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace Gliv {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A task that records when it started and ended, and holds on until released.
struct Job {
    std::atomic<bool> mRelease{false};
    std::atomic<int> mStarted{0};
    std::atomic<int> mFinished{0};
    std::vector<int>* mLog = nullptr;
    int mTag = 0;

    static void Run(void* argument)
    {
        auto* job = static_cast<Job*>(argument);
        ++job->mStarted;
        while (!job->mRelease)
            std::this_thread::sleep_for(1ms);
        if (job->mLog)
            job->mLog->push_back(job->mTag);
        ++job->mFinished;
    }
};

void ReleaseLater(Job& job, std::chrono::milliseconds delay)
{
    std::thread([&job, delay] {
        std::this_thread::sleep_for(delay);
        job.mRelease = true;
    }).detach();
}

TEST(WorkerThread, SecondTaskWaitsForTheFirst)
{
    std::vector<int> log;
    Job first;
    first.mLog = &log;
    first.mTag = 1;
    Job second;
    second.mLog = &log;
    second.mTag = 2;
    second.mRelease = true;

    WorkerThread worker;
    worker.DoTask(&Job::Run, &first);
    EXPECT_TRUE(worker.IsBusy());
    ReleaseLater(first, 200ms);
    worker.DoTask(&Job::Run, &second);
    // DoTask came back only once the first task had finished.
    EXPECT_EQ(first.mFinished, 1);
    worker.WaitForTask();
    EXPECT_FALSE(worker.IsBusy());
    EXPECT_EQ(second.mFinished, 1);
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(WorkerThread, WaitingOnAnIdleWorkerReturnsAtOnce)
{
    WorkerThread worker;
    const auto start = Clock::now();
    worker.WaitForTask();
    worker.WaitForTask();
    EXPECT_LT(Clock::now() - start, 500ms);
}

TEST(WorkerThread, DeletingWaitsForTheRunningTaskAndTheStop)
{
    Job job;
    auto worker = std::make_unique<WorkerThread>();
    worker->DoTask(&Job::Run, &job);
    while (job.mStarted == 0)
        std::this_thread::sleep_for(1ms);
    ReleaseLater(job, 150ms);
    const auto start = Clock::now();
    worker.reset();
    EXPECT_EQ(job.mFinished, 1);
    // The worker acknowledged the stop rather than letting the five seconds run out.
    EXPECT_LT(Clock::now() - start, 3s);
}

TEST(WorkerThread, ATaskCanHandWorkToAnotherWorker)
{
    WorkerThread inner;
    Job innerJob;
    innerJob.mRelease = true;
    struct Outer {
        WorkerThread* mInner;
        Job* mJob;
    } outer{&inner, &innerJob};

    WorkerThread worker;
    worker.DoTask(
        [](void* argument) {
            auto* o = static_cast<Outer*>(argument);
            o->mInner->DoTask(&Job::Run, o->mJob);
            o->mInner->WaitForTask();
        },
        &outer);
    worker.WaitForTask();
    EXPECT_EQ(innerJob.mFinished, 1);
}

TEST(WorkerThread, WorkersStartAndStopInQuickSuccession)
{
    // Each stop is acknowledged at once; the worker's last signal never
    // reaches locks that went with its owner (the sanitizer build checks).
    std::atomic<int> runs{0};
    const auto start = Clock::now();
    for (int i = 0; i < 40; ++i) {
        WorkerThread worker;
        worker.DoTask([](void* argument) { ++*static_cast<std::atomic<int>*>(argument); }, &runs);
    }
    EXPECT_EQ(runs, 40);
    EXPECT_LT(Clock::now() - start, 20s);
}

} // namespace
} // namespace Gliv
