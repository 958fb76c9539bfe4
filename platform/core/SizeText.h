#pragma once

#include <cstdint>
#include <string>

// A size for people: "%.1f KB", "MB", "GB" or "TB" in units of 1,024,
// 1,048,576, ... bytes, in the largest unit in which the value is at least
// 1; below 1 KB, "%d bytes" ("512 bytes", "1.5 KB", "2.0 GB").
std::string SizeForPeople(std::uint64_t nBytes);
