#pragma once

// The locks the application shares between its main thread and the loading
// thread: a recursive mutex, and a mutex with a condition and a flag.

#include <pthread.h>

namespace Gliv {

class CritSect {
public:
    CritSect();
    ~CritSect();
    CritSect(const CritSect&) = delete;
    CritSect& operator=(const CritSect&) = delete;

    void Lock();
    void Unlock();

    pthread_mutex_t mCriticalSection;
};

// Holds a CritSect for the lifetime of the scope.
class AutoCrit {
public:
    explicit AutoCrit(CritSect& section) : mSection(section) { mSection.Lock(); }
    ~AutoCrit() { mSection.Unlock(); }
    AutoCrit(const AutoCrit&) = delete;
    AutoCrit& operator=(const AutoCrit&) = delete;

private:
    CritSect& mSection;
};

class Condition {
public:
    Condition();
    ~Condition();
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    pthread_mutex_t m_mutex;
    pthread_cond_t m_condition;
    unsigned m_set = 0;
};

} // namespace Gliv
