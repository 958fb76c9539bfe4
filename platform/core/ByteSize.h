#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A size as a user writes it: digits, then an optional K, M, G or T in
// either case, each a power of 1,024 ("500", "4K", "1m", "2G"). No sign,
// blank, fraction or other unit; nothing for a value past 64 bits.
std::optional<std::uint64_t> ParseByteSize(std::string_view text);

// A size with the text it was written as, which is what is written back.
struct CTypedSize {
    std::string text = "0";
    std::uint64_t nBytes = 0;
    bool operator==(const CTypedSize&) const = default;
};
std::optional<CTypedSize> ParseTypedSize(std::string_view text);
