/*
 * Ties pthread mutexes and a condition variable to object lifetime; Condition is only created and
 * destroyed here, its public members being left to callers.
 */
#include "foundation/CritSect.h"

namespace Gliv {

CritSect::CritSect() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Lets the owning thread lock again without deadlocking; each Lock needs its own Unlock.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mCriticalSection, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CritSect::~CritSect() {
    pthread_mutex_destroy(&mCriticalSection);
}

void CritSect::Lock() {
    pthread_mutex_lock(&mCriticalSection);
}

void CritSect::Unlock() {
    pthread_mutex_unlock(&mCriticalSection);
}

Condition::Condition() {
    pthread_mutex_init(&m_mutex, nullptr);
    pthread_cond_init(&m_condition, nullptr);
}

Condition::~Condition() {
    pthread_cond_destroy(&m_condition);
    pthread_mutex_destroy(&m_mutex);
}

} // namespace Gliv
