/*
 * Turns a typed size into bytes by taking off a unit letter, reading the digits and multiplying by
 * 1,024 per power. Each step tests for overflow before it computes, since unsigned arithmetic
 * would wrap silently.
 */
#include "platform/core/ByteSize.h"

#include <limits>

namespace {

// The power of 1,024 a unit letter stands for; -1 for a byte that is none.
int UnitPower(char c) {
    switch (c) {
        case 'K':
        case 'k':
            return 1;
        case 'M':
        case 'm':
            return 2;
        case 'G':
        case 'g':
            return 3;
        case 'T':
        case 't':
            return 4;
        default:
            return -1;
    }
}

}  // namespace

std::optional<CTypedSize> ParseTypedSize(std::string_view text) {
    const std::optional<std::uint64_t> nBytes = ParseByteSize(text);
    if (!nBytes)
        return std::nullopt;
    return CTypedSize{std::string(text), *nBytes};
}

std::optional<std::uint64_t> ParseByteSize(std::string_view text) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    int nPower = 0;
    // "4K" leaves "4" and power 1; a lone "K" leaves nothing and is refused below.
    if (!text.empty() && UnitPower(text.back()) > 0) {
        nPower = UnitPower(text.back());
        text.remove_suffix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // At the limit, 1844674407370955161 may still take the digit 5 but not 6.
        if (value > (kMax - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // "2M" goes 2, 2048, 2097152. "16777216T" would be 2 to the 64th and fails on the last round.
    for (; nPower > 0; --nPower) {
        if (value > kMax / 1024)
            return std::nullopt;
        value *= 1024;
    }
    return value;
}
