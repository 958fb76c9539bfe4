#pragma once

#include <cstdint>
#include <string>

// A directory as the search reached it: its native path (bytes) and the
// identity it had then.
struct CNativeDirectory {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};
