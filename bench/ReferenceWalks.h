#pragma once

#include <cstddef>
#include <string>

// The walks the engine is measured against: every directory below root
// listed with getdents64 and every entry statted with statx relative to its
// directory, links not followed, nothing kept. nThreads 1 is the bare
// single-thread walk; more threads share one stack of directories and take
// them in no order at all, which is as fast as this machine lists a tree.
// Returns the files met.
std::size_t WalkUnordered(const std::string& root, unsigned nThreads);
