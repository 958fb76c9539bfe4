#pragma once

#include <cstdint>
#include <string>
#include <utility>

// A directory as the search reached it: its native path (bytes) and the
// identity it had then.
struct CNativeDirectory {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// A directory's identity (device, inode), as a key of the sets that keep a
// search from entering or reading one directory twice.
using CDirectoryKey = std::pair<std::uint64_t, std::uint64_t>;
struct CDirectoryKeyHash {
    std::size_t operator()(const CDirectoryKey& key) const {
        return static_cast<std::size_t>(key.second * 0x9E3779B97F4A7C15ULL ^ key.first);
    }
};
