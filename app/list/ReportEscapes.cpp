#include "app/list/ReportEscapes.h"

#include <cstddef>

namespace {

// The length of the valid UTF-8 character at text[at] (no overlong form, no
// surrogate, at most U+10FFFF), its code point in cp; 0 when the byte there
// does not begin one. Written here because each byte outside valid UTF-8 is
// escaped on its own, so the decoder must say exactly where a sequence
// breaks, which the converters at hand (iconv, the C library's) do not.
std::size_t Utf8CharacterAt(std::string_view text, std::size_t at, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;  // the range the second byte must lie in
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;   // shorter forms are overlong
        high = lead == 0xED ? 0x9F : 0xBF;  // above are the surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;  // above is past U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - at < length || byte(1) < low || byte(1) > high)
        return 0;
    char32_t value = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (byte(i) & 0x3F);
    }
    cp = value;
    return length;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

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
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t cp = 0;
        const std::size_t length = Utf8CharacterAt(text, at, cp);
        if (length == 0) {
            invalid(out, static_cast<unsigned char>(text[at]));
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

std::string TerminalText(std::string_view bytes) {
    return Escaped(
        bytes,
        [](std::string& out, std::string_view sequence, char32_t cp) {
            if (!IsControl(cp)) {
                out += sequence;
                return;
            }
            for (const char byte : sequence)
                HexEscape(out, static_cast<unsigned char>(byte));
        },
        HexEscape);
}
