#include "tests/fuzz/properties/EscapeProperties.h"

#include "tests/fuzz/properties/Utf8.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of the hex digits of text, or -1 when one is not a digit.
long HexNumber(std::string_view digits) {
    // No digits at all give 0, not -1, so callers check the length themselves.
    long value = 0;
    for (const char c : digits) {
        const int digit = HexValue(c);
        if (digit < 0)
            return -1;
        value = value << 4 | digit;
    }
    return value;
}

// Picks the sequence length by the size of cp, then spreads its bits six to a continuation byte.
// U+00E9 takes two bytes: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9. It
// doesn't check for surrogates; TakeJsonUnicode sorts them out before calling.
void AppendUtf8(std::string& out, long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point of a \uXXXX escape at the front of text (moved past it), or -1.
long TakeUnicodeEscape(std::string_view& text) {
    if (text.size() < 6 || text[0] != '\\' || text[1] != 'u')
        return -1;
    const long cp = HexNumber(text.substr(2, 4));
    // A bad digit leaves text where it was; only a whole escape is consumed.
    if (cp >= 0)
        text.remove_prefix(6);
    return cp;
}

// The bytes a \u escape at the front of text stands for, appended to out.
bool TakeJsonUnicode(std::string_view& text, std::string& out) {
    const long cp = TakeUnicodeEscape(text);
    if (cp < 0)
        return false;
    if (cp >= 0xDC80 && cp <= 0xDCFF) {
        out += static_cast<char>(cp & 0xFF);
        return true;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF) {
        const long low = TakeUnicodeEscape(text);
        // A missing or malformed second escape is -1 and fails here too. After a high surrogate,
        // 0xDC80 to 0xDCFF count as the low half of a pair, not as a byte.
        if (low < 0xDC00 || low > 0xDFFF)
            return false;
        AppendUtf8(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
        return true;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF)
        return false;
    AppendUtf8(out, cp);
    return true;
}

}  // namespace

std::optional<std::string> DecodeTsvField(std::string_view field) {
    std::string bytes;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            bytes += field[i];
            continue;
        }
        // Steps from the backslash to the character that names the escape; a backslash that ends
        // the field has none.
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
            case '\\':
                bytes += '\\';
                break;
            case 't':
                bytes += '\t';
                break;
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case 'x': {
                const long value = HexNumber(field.substr(i + 1, 2));
                // The x and two digits must all be there. Without the length test a field ending
                // in \x4 would read as 4, and one ending in \x as 0, since substr just gives fewer
                // characters.
                if (field.size() - i < 3 || value < 0)
                    return std::nullopt;
                bytes += static_cast<char>(value);
                // Leaves i on the second digit; the loop's own increment steps past it.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return bytes;
}

std::optional<std::string> DecodeJsonString(std::string_view& text) {
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    text.remove_prefix(1);
    std::string bytes;
    while (!text.empty()) {
        const char c = text.front();
        if (c == '"') {
            text.remove_prefix(1);
            return bytes;
        }
        // The cast keeps bytes from 0x80 up, which are negative where char is signed, from being
        // taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20)
            return std::nullopt;
        if (c != '\\') {
            bytes += c;
            text.remove_prefix(1);
            continue;
        }
        if (text.size() < 2)
            return std::nullopt;
        // The two strings run in parallel: the index of an escape's letter in kShort is the index
        // of its byte in kMeaning, so they must keep the same order and length.
        constexpr std::string_view kShort = "\"\\/bfnrt";
        constexpr std::string_view kMeaning = "\"\\/\b\f\n\r\t";
        if (const std::size_t found = kShort.find(text[1]); found != std::string_view::npos) {
            bytes += kMeaning[found];
            text.remove_prefix(2);
        } else if (!TakeJsonUnicode(text, bytes)) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

Finding CheckTsvField(std::string_view bytes, const Escaper& tsvField) {
    const std::string field = tsvField(bytes);
    // Tested on the raw field, because DecodeTsvField takes an unescaped tab or line break as
    // itself and the comparison below would not notice it.
    if (field.find_first_of("\t\n\r") != std::string::npos)
        return "the tsv field " + Shown(field) + " of " + Shown(bytes) + " breaks its line";
    const std::optional<std::string> decoded = DecodeTsvField(field);
    if (!decoded)
        return "the tsv field " + Shown(field) + " of " + Shown(bytes) + " does not decode";
    if (*decoded != bytes) {
        return "the tsv field " + Shown(field) + " of " + Shown(bytes) + " decodes to " +
               Shown(*decoded);
    }
    return std::nullopt;
}

Finding CheckJsonString(std::string_view bytes, const Escaper& jsonString) {
    const std::string json = jsonString(bytes);
    if (!IsValidUtf8(json))
        return "the JSON string " + Shown(json) + " of " + Shown(bytes) + " is not UTF-8";
    // A view into json that the decoder moves along, so that json itself stays whole for the
    // messages.
    std::string_view rest = json;
    const std::optional<std::string> decoded = DecodeJsonString(rest);
    if (!decoded)
        return "the JSON string " + Shown(json) + " of " + Shown(bytes) + " does not decode";
    if (!rest.empty())
        return "the JSON string " + Shown(json) + " of " + Shown(bytes) + " ends early";
    if (*decoded != bytes) {
        return "the JSON string " + Shown(json) + " of " + Shown(bytes) + " decodes to " +
               Shown(*decoded);
    }
    return std::nullopt;
}

Finding CheckTerminalSafe(std::string_view bytes, const Escaper& terminalForm) {
    const std::string text = terminalForm(bytes);
    if (!IsTerminalSafe(text))
        return "the terminal form " + Shown(text) + " of " + Shown(bytes) + " is not safe";
    return std::nullopt;
}

Finding CheckChangeTest(std::string_view bytes, const Escaper& form, const ChangeTest& changes) {
    const bool bChanged = form(bytes) != bytes;
    // Both directions count: a test that announces a change the form doesn't make is a finding as
    // well.
    if (changes(bytes) != bChanged) {
        return Shown(bytes) + (bChanged ? " is changed by its form, which the test denies"
                                        : " is kept by its form, which the test denies");
    }
    return std::nullopt;
}
