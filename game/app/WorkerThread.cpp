/*
 * Hands single tasks from an owner to one long-lived thread through a shared State. mTask doubles
 * as the busy flag: DoTask stores the task and signals work, and the thread runs it, sets mTask
 * back to null and signals done. Waiters loop on mTask and take the done signal as a hint to look
 * again, so a stale one cannot end a wait early. DoTask expects a single owner, since its check
 * and its store are separate steps.
 */
#include "game/app/WorkerThread.h"

#include "foundation/Thread.h"

#include <atomic>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <sys/time.h>

namespace Gliv {

struct WorkerThread::State {
    State()
    {
        pthread_mutex_init(&mWorkLock, nullptr);
        pthread_cond_init(&mWorkSignal, nullptr);
        pthread_mutex_init(&mDoneLock, nullptr);
        pthread_cond_init(&mDoneSignal, nullptr);
    }
    ~State()
    {
        pthread_cond_destroy(&mDoneSignal);
        pthread_mutex_destroy(&mDoneLock);
        pthread_cond_destroy(&mWorkSignal);
        pthread_mutex_destroy(&mWorkLock);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Waits once on the done signal for at most the given seconds unless the
    // done flag is already set, then clears the flag.
    void WaitForDone(int seconds);
    void SignalDone();
    void SignalWork();

    pthread_mutex_t mWorkLock;
    pthread_cond_t mWorkSignal;
    bool mWorkFlag = false;
    pthread_mutex_t mDoneLock;
    pthread_cond_t mDoneSignal;
    bool mDoneFlag = false;
    // The busy indicator the owner polls between its waits; the argument is
    // stored before the task is published.
    std::atomic<Task> mTask{nullptr};
    void* mArgument = nullptr;
    std::atomic<bool> mQuit{false};
};

namespace {

// The time of day plus whole seconds, as the timed waits want it.
timespec DeadlineIn(int seconds)
{
    timeval now;
    gettimeofday(&now, nullptr);
    timespec deadline;
    deadline.tv_sec = now.tv_sec + seconds;
    // Microseconds stay below 1,000,000, so the product stays below a full second and needs no
    // carry: 250000 becomes 250000000.
    deadline.tv_nsec = static_cast<long>(now.tv_usec) * 1000;
    return deadline;
}

} // namespace

void WorkerThread::State::WaitForDone(int seconds)
{
    pthread_mutex_lock(&mDoneLock);
    // A flag set before the call skips the wait, so an early signal is not lost.
    if (!mDoneFlag) {
        const timespec deadline = DeadlineIn(seconds);
        pthread_cond_timedwait(&mDoneSignal, &mDoneLock, &deadline);
    }
    mDoneFlag = false;
    pthread_mutex_unlock(&mDoneLock);
}

void WorkerThread::State::SignalDone()
{
    pthread_mutex_lock(&mDoneLock);
    mDoneFlag = true;
    pthread_cond_signal(&mDoneSignal);
    pthread_mutex_unlock(&mDoneLock);
}

void WorkerThread::State::SignalWork()
{
    pthread_mutex_lock(&mWorkLock);
    mWorkFlag = true;
    pthread_cond_signal(&mWorkSignal);
    pthread_mutex_unlock(&mWorkLock);
}

WorkerThread::WorkerThread() : mState(std::make_shared<State>())
{
    // The thread's own reference; it drops it as it ends.
    StartThread(&WorkerThread::ThreadProc, new std::shared_ptr<State>(mState));
}

WorkerThread::~WorkerThread()
{
    while (mState->mTask.load())
        mState->WaitForDone(1);
    // Clears a done flag left over from a task, which would let the wait for the stop return at
    // once.
    pthread_mutex_lock(&mState->mDoneLock);
    mState->mDoneFlag = false;
    pthread_mutex_unlock(&mState->mDoneLock);
    mState->mQuit = true;
    mState->SignalWork();
    // The worker's acknowledgement of the stop, or five seconds.
    mState->WaitForDone(5);
}

void WorkerThread::DoTask(Task task, void* argument)
{
    while (mState->mTask.load())
        mState->WaitForDone(1);
    pthread_mutex_lock(&mState->mDoneLock);
    mState->mDoneFlag = false;
    pthread_mutex_unlock(&mState->mDoneLock);
    mState->mArgument = argument;
    mState->mTask.store(task);
    mState->SignalWork();
}

void WorkerThread::WaitForTask()
{
    while (mState->mTask.load())
        mState->WaitForDone(1);
    pthread_mutex_lock(&mState->mDoneLock);
    mState->mDoneFlag = false;
    pthread_mutex_unlock(&mState->mDoneLock);
}

bool WorkerThread::IsBusy() const
{
    return mState->mTask.load() != nullptr;
}

void WorkerThread::ThreadProc(void* argument)
{
    auto* reference = static_cast<std::shared_ptr<State>*>(argument);
    const std::shared_ptr<State> state = *reference;
    delete reference;

    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_OTHER);
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &priority);

    for (;;) {
        pthread_mutex_lock(&state->mWorkLock);
        if (!state->mWorkFlag) {
            // The one-second limit makes the loop look at mQuit and mTask again even without a
            // signal.
            const timespec deadline = DeadlineIn(1);
            pthread_cond_timedwait(&state->mWorkSignal, &state->mWorkLock, &deadline);
        }
        state->mWorkFlag = false;
        pthread_mutex_unlock(&state->mWorkLock);

        // The destructor sets mQuit only after mTask has become null, so leaving here drops no
        // accepted task.
        if (state->mQuit) {
            state->SignalDone();
            return;
        }
        const Task task = state->mTask.load();
        if (!task)
            continue;
        task(state->mArgument);
        // Cleared after the task returns, so IsBusy covers the whole run, and before the signal,
        // so a woken waiter finds it null.
        state->mTask.store(nullptr);
        state->SignalDone();
    }
}

} // namespace Gliv
