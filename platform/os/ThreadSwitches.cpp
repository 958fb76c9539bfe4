/*
 * Reads the calling thread's count of voluntary switches; 0 also stands for a failed getrusage.
 */
#include "platform/os/ThreadSwitches.h"

#include <sys/resource.h>

std::uint64_t VoluntarySwitchesOfThisThread() {
    struct rusage usage {};
    if (::getrusage(RUSAGE_THREAD, &usage) != 0)
        return 0;
    return static_cast<std::uint64_t>(usage.ru_nvcsw);
}
