/*
 * Turns raw name and path bytes into text for the tab-separated and JSON lists. Both public
 * functions run the same loop, Escaped, which splits the bytes into valid UTF-8 characters and
 * stray bytes and hands each to a callback of the format. The callbacks try the short escapes
 * first, then the numeric ones, and copy what is left unchanged.
 */
#include "app/list/ReportEscapes.h"

#include <cstddef>

#include "platform/core/Text.h"

namespace {

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

// Writes both digits even for small values: byte 0x07 with prefix "\x" becomes \x07, the high four
// bits first.
void AppendHex(std::string& out, std::string_view prefix, unsigned char byte) {
    constexpr char kDigits[] = "0123456789abcdef";
    out.append(prefix);
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
}

// text with each valid UTF-8 character written to the result by
// character(out, sequence, cp) and each byte that is not part of one by
// invalid(out, byte).
template <class Character, class Invalid>
std::string Escaped(std::string_view text, Character character, Invalid invalid) {
    std::string out;
    // A lower bound only: escapes make the result longer than the text.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t cp = 0;
        const std::size_t length = Utf8CharacterAt(text, at, cp);
        if (length == 0) {
            invalid(out, static_cast<unsigned char>(text[at]));
            // A stray byte moves the loop on by one, so a valid character right after it is still
            // recognised.
            ++at;
        } else {
            character(out, text.substr(at, length), cp);
            at += length;
        }
    }
    return out;
}

void HexEscape(std::string& out, unsigned char byte) {
    AppendHex(out, "\\x", byte);
}

// The backslash escapes of the tab-separated form; empty for none.
std::string_view TsvShortEscape(char32_t cp) {
    switch (cp) {
        case '\\':
            return "\\\\";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        default:
            return {};
    }
}

// JSON's, which has those and three more.
std::string_view JsonShortEscape(char32_t cp) {
    switch (cp) {
        case '"':
            return "\\\"";
        case '\b':
            return "\\b";
        case '\f':
            return "\\f";
        default:
            // The backslash, tab, line feed and carriage return are spelled alike in both formats,
            // so a change in TsvShortEscape changes the JSON as well.
            return TsvShortEscape(cp);
    }
}

}  // namespace

std::string TsvField(std::string_view bytes) {
    return Escaped(
        bytes,
        [](std::string& out, std::string_view sequence, char32_t cp) {
            if (const std::string_view escape = TsvShortEscape(cp); !escape.empty()) {
                out += escape;
            } else if (cp < 0x20 || cp == 0x7F) {
                HexEscape(out, static_cast<unsigned char>(cp));
            } else {
                out += sequence;
            }
        },
        HexEscape);
}

std::string JsonString(std::string_view bytes) {
    const std::string text = Escaped(
        bytes,
        [](std::string& out, std::string_view sequence, char32_t cp) {
            if (const std::string_view escape = JsonShortEscape(cp); !escape.empty()) {
                out += escape;
            } else if (IsControl(cp)) {
                AppendHex(out, "\\u00", static_cast<unsigned char>(cp));
            } else {
                out += sequence;
            }
        },
        [](std::string& out, unsigned char byte) { AppendHex(out, "\\udc", byte); });
    return '"' + text + '"';
}
