#pragma once

#include <cstdint>
#include <string_view>

// Attribute bits of a directory entry, as the old directory search gave them.
constexpr std::uint8_t kAttrReadOnly = 0x01;
constexpr std::uint8_t kAttrDirectory = 0x10;
constexpr std::uint8_t kAttrArchive = 0x20;

// One entry of a directory listing.
struct FoundEntry {
    std::uint8_t attribute = 0;
    std::uint16_t time = 0;  // packed: hour << 11 | minute << 5 | second / 2, local time
    std::uint16_t date = 0;  // packed: (year - 1980) << 9 | month << 5 | day
    std::uint64_t size = 0;  // bytes; 0 for a directory
    std::string_view name;   // whole, as the filesystem gives it; valid while its listing lives
    std::uint64_t inode = 0;
    std::int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
    std::int64_t ctimeNs = 0;  // status-change time, nanoseconds since the epoch
};
