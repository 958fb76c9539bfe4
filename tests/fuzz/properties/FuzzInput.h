#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The fuzzer's bytes as text.
inline std::string_view InputText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The parts a NUL byte separates, as /proc/PID/cmdline holds a command line's
// arguments; a final NUL ends the last part and begins none. Names hold no
// NUL, so a NUL separates names too.
std::vector<std::string> PartsBetweenNuls(std::string_view bytes);

// The path of a file in memory that holds bytes, for readers that open a
// file by its name: the same file for each call, so runs touch no disk.
const std::string& InMemoryFile(std::string_view bytes);
