#pragma once

// Runs one task at a time on a thread of its own at the lowest scheduling
// priority, so that slow work goes on while the main thread keeps drawing.
// There is no queue: a new task waits for the previous one.

#include <memory>

namespace Gliv {

class WorkerThread {
public:
    using Task = void (*)(void*);

    WorkerThread();
    // Finishes the current task and stops the thread.
    virtual ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Waits for the previous task to finish, then hands this one over. A task
    // that calls DoTask or WaitForTask on its own worker waits for ever.
    void DoTask(Task task, void* argument);
    // Returns once no task is pending or running.
    void WaitForTask();
    bool IsBusy() const;

    struct State;

private:
    static void ThreadProc(void* argument);

    // Shared with the worker thread, which keeps it alive until it has ended,
    // so the locks never go while the worker may still use them.
    std::shared_ptr<State> mState;
};

} // namespace Gliv
