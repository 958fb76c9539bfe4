#pragma once

#include <cstdint>

// The times the calling thread has given up its processor to wait (for the
// disk, a lock, a child), as getrusage counts them: a thread that the
// scheduler only preempts does not add to it.
std::uint64_t VoluntarySwitchesOfThisThread();
