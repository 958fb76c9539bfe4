#pragma once

#include <cstdint>

// What a native file was when the search found it: deleting checks that the
// file is still this one.
struct CFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;    // bytes
    std::int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
    // Status-change time, nanoseconds since the epoch: a file rewritten in
    // place with its size and modification time put back still shows here.
    std::int64_t ctimeNs = 0;
    // False where a change of status is expected: removing another name of
    // the same inode changes its status-change time.
    bool bStatusChecked = true;
};
