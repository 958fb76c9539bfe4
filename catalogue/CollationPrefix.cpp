#include "catalogue/CollationPrefix.h"

#include <cstring>
#include <string>

#include "platform/core/Text.h"

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The first eight bytes as a number, the first byte highest, nulls past the end.
std::uint64_t BigEndianHead(const char* pBytes, std::size_t nBytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, pBytes, nBytes);
    return __builtin_bswap64(word);
}

// Every byte of word (all of them ASCII) with 'A'..'Z' folded to lower case,
// eight at a time: 0x20 added where a byte is at least 'A' and at most 'Z'.
std::uint64_t FoldAscii(std::uint64_t word) {
    const std::uint64_t atLeastA = word + (0x80 - 'A') * kEveryByte;
    const std::uint64_t aboveZ = word + (0x80 - 'Z' - 1) * kEveryByte;
    return word | ((atLeastA & ~aboveZ & kHighBits) >> 2);
}

}  // namespace

std::uint64_t CollationPrefix(std::string_view name) {
    // Most names begin with eight ASCII bytes, or are shorter and ASCII:
    // folded in place, a byte for a byte.
    const std::size_t nHead = name.size() < 8 ? name.size() : 8;
    const std::uint64_t head = BigEndianHead(name.data(), nHead);
    if ((head & kHighBits) == 0)
        return FoldAscii(head);
    // Eleven bytes hold every character that starts within the first eight.
    std::string folded(name.substr(0, 11));
    AnsiLower(folded);
    return BigEndianHead(folded.data(), folded.size() < 8 ? folded.size() : 8);
}
