/*
 * Wraps a glibc adaptive pthread mutex, turning errors from creating and locking it into
 * std::system_error.
 */
#include "platform/os/SpinningMutex.h"

#include <cerrno>
#include <system_error>

CSpinningMutex::CSpinningMutex() {
    pthread_mutexattr_t attributes;
    ::pthread_mutexattr_init(&attributes);
    ::pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
    // Held until the attributes are destroyed, so that the throw does not skip their cleanup.
    const int error = ::pthread_mutex_init(&m_mutex, &attributes);
    ::pthread_mutexattr_destroy(&attributes);
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_mutex_init");
}

CSpinningMutex::~CSpinningMutex() {
    ::pthread_mutex_destroy(&m_mutex);
}

void CSpinningMutex::lock() {
    if (const int error = ::pthread_mutex_lock(&m_mutex); error != 0)
        throw std::system_error(error, std::generic_category(), "pthread_mutex_lock");
}

bool CSpinningMutex::try_lock() {
    // Any error counts as not acquired, including EBUSY while the mutex is held.
    return ::pthread_mutex_trylock(&m_mutex) == 0;
}

void CSpinningMutex::unlock() {
    ::pthread_mutex_unlock(&m_mutex);
}
