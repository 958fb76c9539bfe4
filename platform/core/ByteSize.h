#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A size as a user writes it: digits, then an optional K, M, G or T in
// either case, each a power of 1,024 ("500", "4K", "1m", "2G"). No sign,
// blank, fraction or other unit; nothing for a value past 64 bits.
std::optional<std::uint64_t> ParseByteSize(std::string_view text);
