#pragma once

#include <pthread.h>

// A mutex for a lock that many threads take for a moment each, many times a
// millisecond: a thread that finds it taken tries again for a while (glibc's
// adaptive mutex) before it sleeps in the kernel, so that holding it for a
// few hundred nanoseconds does not cost the others a futex call and a
// context switch each. Lockable, for std::unique_lock and
// std::condition_variable_any.
class CSpinningMutex {
public:
    CSpinningMutex();
    ~CSpinningMutex();
    CSpinningMutex(const CSpinningMutex&) = delete;
    CSpinningMutex& operator=(const CSpinningMutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();

private:
    pthread_mutex_t m_mutex;
};
