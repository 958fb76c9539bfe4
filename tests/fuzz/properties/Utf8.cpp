/*
 * Decodes UTF-8 one character at a time, strictly by its bit patterns. Both checks walk the text
 * with the same decoder, which moves the position only past a valid character, and stop at the
 * first failure.
 */
#include "tests/fuzz/properties/Utf8.h"

#include <cstddef>

namespace {

// The code point of the character at text[at], advancing at past it; -1 when
// no valid character begins there.
long NextCodePoint(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length;
    long cp;
    long least;  // the smallest code point this length may carry
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The bytes C0 80 give code point 0, below the least 0x80, and are refused below as
        // overlong.
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return -1;
    }
    if (text.size() - at < length)
        return -1;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return -1;
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = cp << 6 | (byte(at + i) & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    at += length;
    return cp;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        if (NextCodePoint(bytes, at) < 0)
            return false;
    }
    return true;
}

bool IsTerminalSafe(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const long cp = NextCodePoint(text, at);
        // The decoder's -1 is below 0x20 too, so invalid bytes fail here without a test of their
        // own.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
            return false;
    }
    return true;
}
