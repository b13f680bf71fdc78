#include "foundation/Thread.h"

namespace Gliv {

namespace {

struct StartRecord {
    void (*mFunction)(void*);
    void* mArgument;
};

// The new thread owns the record from here on.
void* ThreadEntry(void* record)
{
    auto* start = static_cast<StartRecord*>(record);
    start->mFunction(start->mArgument);
    delete start;
    return nullptr;
}

} // namespace

pthread_t GetCurrentThread()
{
    return pthread_self();
}

void StartThread(void (*function)(void*), void* argument)
{
    auto* record = new StartRecord{function, argument};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, ThreadEntry, record);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        delete record;
        return;
    }
    // Nobody keeps the handle to join it, so let the system reclaim the
    // thread's stack as soon as it ends.
    pthread_detach(thread);
}

} // namespace Gliv
