#pragma once

#include <cstdint>

// What a native file was when the search found it: deleting checks that the
// file is still this one.
struct CFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;    // bytes
    std::int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
};
