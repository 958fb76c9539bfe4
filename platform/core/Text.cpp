#include "platform/core/Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Case change without the locale: a built-in table of upper-case letters and
// their lower-case partners. Only letters whose two forms take the same
// number of bytes in UTF-8 are changed, so a text never changes its length.

namespace {

// Upper-case letters firstUpper, firstUpper + step, ... up to lastUpper; each
// one's lower-case form is the code point delta above it.
struct CaseRange {
    char32_t firstUpper;
    char32_t lastUpper;
    int delta;
    int step;
};

constexpr CaseRange kCaseRanges[] = {
    // Latin-1 Supplement
    {0x00C0, 0x00D6, +0x20, 1},  // À..Ö -> à..ö
    {0x00D8, 0x00DE, +0x20, 1},  // Ø..Þ -> ø..þ (not × U+00D7)
    // Latin Extended-A: pairs, the upper case first
    {0x0100, 0x012E, +1, 2},     // Ā..Į
    {0x0132, 0x0136, +1, 2},     // Ĳ..Ķ
    {0x0139, 0x0147, +1, 2},     // Ĺ..Ň
    {0x014A, 0x0176, +1, 2},     // Ŋ..Ŷ
    {0x0178, 0x0178, -0x79, 1},  // Ÿ -> ÿ U+00FF
    {0x0179, 0x017D, +1, 2},     // Ź..Ž
    // Greek
    {0x0386, 0x0386, +0x26, 1},  // Ά -> ά
    {0x0388, 0x038A, +0x25, 1},  // Έ..Ί -> έ..ί
    {0x038C, 0x038C, +0x40, 1},  // Ό -> ό
    {0x038E, 0x038F, +0x3F, 1},  // Ύ..Ώ -> ύ..ώ
    {0x0391, 0x03A1, +0x20, 1},  // Α..Ρ -> α..ρ
    {0x03A3, 0x03AB, +0x20, 1},  // Σ..Ϋ -> σ..ϋ (no letter at U+03A2)
    // Cyrillic
    {0x0400, 0x040F, +0x50, 1},  // Ѐ..Џ -> ѐ..џ
    {0x0410, 0x042F, +0x20, 1},  // А..Я -> а..я
    {0x0460, 0x0480, +1, 2},     // Ѡ..Ҁ
    {0x048A, 0x04BE, +1, 2},     // Ҋ..Ҿ
    {0x04C0, 0x04C0, +0x0F, 1},  // Ӏ -> ӏ
    {0x04C1, 0x04CD, +1, 2},     // Ӂ..Ӎ
    {0x04D0, 0x052E, +1, 2},     // Ӑ..Ԯ
    // Armenian
    {0x0531, 0x0556, +0x30, 1},  // Ա..Ֆ -> ա..ֆ
    // Latin Extended Additional (three bytes both ways)
    {0x1E00, 0x1E94, +1, 2},  // Ḁ..Ẕ
    {0x1EA0, 0x1EFE, +1, 2},  // Ạ..Ỿ
    // Fullwidth Latin
    {0xFF21, 0xFF3A, +0x20, 1},  // Ａ..Ｚ -> ａ..ｚ
};

constexpr std::size_t Utf8Length(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Direct tables for the two-byte code points (below U+0800), where nearly all
// the letters of the table are; built from kCaseRanges at compile time.
struct TwoByteTables {
    char16_t lower[0x800];
    char16_t upper[0x800];
};

constexpr TwoByteTables BuildTwoByteTables() {
    TwoByteTables tables{};
    for (char32_t cp = 0; cp < 0x800; ++cp) {
        tables.lower[cp] = static_cast<char16_t>(cp);
        tables.upper[cp] = static_cast<char16_t>(cp);
    }
    for (const CaseRange& range : kCaseRanges) {
        for (char32_t up = range.firstUpper; up <= range.lastUpper; up += range.step) {
            const char32_t low = static_cast<char32_t>(static_cast<int>(up) + range.delta);
            if (up >= 0x80 && up < 0x800 && low >= 0x80 && low < 0x800) {
                tables.lower[up] = static_cast<char16_t>(low);
                tables.upper[low] = static_cast<char16_t>(up);
            }
        }
    }
    return tables;
}

constexpr TwoByteTables kTwoByte = BuildTwoByteTables();

char32_t LowerOf(char32_t cp) {
    if (cp < 0x800)
        return kTwoByte.lower[cp];
    for (const CaseRange& range : kCaseRanges) {
        if (cp >= range.firstUpper && cp <= range.lastUpper &&
            (cp - range.firstUpper) % range.step == 0) {
            return static_cast<char32_t>(static_cast<int>(cp) + range.delta);
        }
    }
    return cp;
}

char32_t UpperOf(char32_t cp) {
    if (cp < 0x800)
        return kTwoByte.upper[cp];
    for (const CaseRange& range : kCaseRanges) {
        const char32_t firstLower =
            static_cast<char32_t>(static_cast<int>(range.firstUpper) + range.delta);
        const char32_t lastLower =
            static_cast<char32_t>(static_cast<int>(range.lastUpper) + range.delta);
        if (cp >= firstLower && cp <= lastLower && (cp - firstLower) % range.step == 0) {
            return static_cast<char32_t>(static_cast<int>(cp) - range.delta);
        }
    }
    return cp;
}

inline bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The valid UTF-8 character (no overlong form, no surrogate, at most U+10FFFF)
// that begins at p, whose first byte is not ASCII. Returns its length, or 0
// when the bytes there are not valid UTF-8.
std::size_t DecodeUtf8(const unsigned char* p, const unsigned char* end, char32_t& cp) {
    const unsigned char c = p[0];
    const std::size_t avail = static_cast<std::size_t>(end - p);
    if (c >= 0xC2 && c <= 0xDF) {
        if (avail < 2 || !IsContinuation(p[1]))
            return 0;
        cp = (char32_t(c & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (avail < 3 || !IsContinuation(p[1]) || !IsContinuation(p[2]))
            return 0;
        if (c == 0xE0 && p[1] < 0xA0)
            return 0;  // overlong
        if (c == 0xED && p[1] > 0x9F)
            return 0;  // surrogate
        cp = (char32_t(c & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (avail < 4 || !IsContinuation(p[1]) || !IsContinuation(p[2]) || !IsContinuation(p[3]))
            return 0;
        if (c == 0xF0 && p[1] < 0x90)
            return 0;  // overlong
        if (c == 0xF4 && p[1] > 0x8F)
            return 0;  // beyond U+10FFFF
        cp = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
             (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

// Writes cp, whose UTF-8 form is length bytes long, at out.
void EncodeUtf8(char32_t cp, std::size_t length, unsigned char* out) {
    switch (length) {
        case 2:
            out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            break;
        case 3:
            out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            break;
        default:
            out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            break;
    }
}

inline unsigned char AsciiLower(unsigned char c) {
    return static_cast<unsigned char>(static_cast<unsigned>(c - 'A') < 26u ? c + ('a' - 'A') : c);
}

inline unsigned char AsciiUpper(unsigned char c) {
    return static_cast<unsigned char>(static_cast<unsigned>(c - 'a') < 26u ? c - ('a' - 'A') : c);
}

template <unsigned char (*AsciiMap)(unsigned char), char32_t (*Map)(char32_t)>
void ChangeCase(char* pText, std::size_t nSize) {
    unsigned char* p = reinterpret_cast<unsigned char*>(pText);
    unsigned char* const end = p + nSize;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            *p++ = AsciiMap(c);
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(p, end, cp);
        if (length == 0) {  // not UTF-8: the byte stays as it is
            ++p;
            continue;
        }
        const char32_t changed = Map(cp);
        if (changed != cp && Utf8Length(changed) == length)
            EncodeUtf8(changed, length, p);
        p += length;
    }
}

// The bytes of a text with its letters folded to lower case, one at a time.
class CFoldedBytes {
public:
    CFoldedBytes(const unsigned char* p, const unsigned char* end) : m_p(p), m_end(end) {}

    // The next folded byte; there must be one.
    unsigned char Next() {
        if (m_nNext < m_nPending)
            return m_pending[m_nNext++];
        const unsigned char c = *m_p;
        if (c < 0x80) {
            ++m_p;
            return AsciiLower(c);
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(m_p, m_end, cp);
        if (length == 0) {
            ++m_p;
            return c;
        }
        const char32_t lower = LowerOf(cp);
        if (lower != cp && Utf8Length(lower) == length) {
            EncodeUtf8(lower, length, m_pending);
        } else {
            std::copy(m_p, m_p + length, m_pending);
        }
        m_p += length;
        m_nPending = static_cast<unsigned char>(length);
        m_nNext = 1;
        return m_pending[0];
    }

private:
    const unsigned char* m_p;
    const unsigned char* m_end;
    unsigned char m_pending[4] = {};
    unsigned char m_nPending = 0;
    unsigned char m_nNext = 0;
};

// The number of bytes at text[at] that are shown escaped: those of a
// control character, or the one byte that begins no valid character; 0 for
// a character shown as it is. length is the bytes looked at.
std::size_t UnprintableAt(std::string_view text, std::size_t at, std::size_t& length) {
    char32_t cp = 0;
    length = Utf8CharacterAt(text, at, cp);
    if (length == 0) {
        length = 1;
        return 1;
    }
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ? length : 0;
}

}  // namespace

void AnsiLower(std::string& text) {
    AnsiLower(text.data(), text.size());
}

void AnsiUpper(std::string& text) {
    AnsiUpper(text.data(), text.size());
}

void AnsiLower(char* pText, std::size_t nSize) {
    ChangeCase<AsciiLower, LowerOf>(pText, nSize);
}

void AnsiUpper(char* pText, std::size_t nSize) {
    ChangeCase<AsciiUpper, UpperOf>(pText, nSize);
}

int lstrcmp(std::string_view left, std::string_view right) {
    const unsigned char* const a = reinterpret_cast<const unsigned char*>(left.data());
    const unsigned char* const b = reinterpret_cast<const unsigned char*>(right.data());
    const std::size_t n = std::min(left.size(), right.size());
    // Where the folded texts are equal: which one has the lower-case letter at
    // the first byte where the texts themselves differ.
    int tie = 0;
    std::size_t i = 0;

    // ASCII: each byte is a character.
    for (; i < n; ++i) {
        const unsigned char ca = a[i];
        const unsigned char cb = b[i];
        if ((ca | cb) >= 0x80)
            break;
        if (ca != cb) {
            const unsigned char fa = AsciiLower(ca);
            const unsigned char fb = AsciiLower(cb);
            if (fa != fb)
                return fa < fb ? -1 : 1;
            if (tie == 0)
                tie = ca == fa ? -1 : 1;
        }
    }

    // From the first byte that is not ASCII on: fold character by character.
    // Folding keeps lengths, so folded bytes line up with the texts' bytes.
    if (i < n) {
        CFoldedBytes foldedA(a + i, a + left.size());
        CFoldedBytes foldedB(b + i, b + right.size());
        for (; i < n; ++i) {
            const unsigned char fa = foldedA.Next();
            const unsigned char fb = foldedB.Next();
            if (fa != fb)
                return fa < fb ? -1 : 1;
            if (tie == 0 && a[i] != b[i]) {
                if (a[i] == fa) {
                    tie = -1;
                } else if (b[i] == fb) {
                    tie = 1;
                } else {
                    tie = a[i] < b[i] ? -1 : 1;
                }
            }
        }
    }

    if (left.size() != right.size())
        return left.size() < right.size() ? -1 : 1;
    return tie;
}

std::size_t Utf8CharacterAt(std::string_view text, std::size_t at, char32_t& cp) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
    if (*p < 0x80) {
        cp = *p;
        return 1;
    }
    return DecodeUtf8(p, reinterpret_cast<const unsigned char*>(text.data()) + text.size(), cp);
}

std::string EscapeUnprintable(std::string_view bytes) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0, length = 0; at < bytes.size(); at += length) {
        const std::size_t nEscaped = UnprintableAt(bytes, at, length);
        if (nEscaped == 0) {
            out.append(bytes.substr(at, length));
            continue;
        }
        for (const char c : bytes.substr(at, nEscaped)) {
            const auto byte = static_cast<unsigned char>(c);
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        }
    }
    return out;
}

bool HasUnprintable(std::string_view bytes) {
    for (std::size_t at = 0, length = 0; at < bytes.size(); at += length) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c >= 0x20 && c < 0x7F) {
            length = 1;
        } else if (UnprintableAt(bytes, at, length) != 0) {
            return true;
        }
    }
    return false;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
