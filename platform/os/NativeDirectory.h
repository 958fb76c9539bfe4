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
        const std::uint64_t mixed =
            (key.second ^ key.first * 0xC2B2AE3D27D4EB4FULL) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(mixed ^ mixed >> 29);
    }
};
