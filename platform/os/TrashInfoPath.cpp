/*
 * Percent-encodes a path byte by byte and undoes it, so that decoding an encoded path gives back
 * the same bytes.
 */
#include "platform/os/TrashInfoPath.h"

#include "platform/core/Text.h"

namespace {

bool IsKeptAsItIs(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("/-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string EncodeTrashInfoPath(std::string_view path) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string value;
    value.reserve(path.size());
    for (const char byte : path) {
        // Unsigned first: as a signed char, byte 0xC3 would be negative and c >> 4 no index into
        // kHex. As 0xC3 it becomes "%C3".
        const auto c = static_cast<unsigned char>(byte);
        if (IsKeptAsItIs(c)) {
            value.push_back(byte);
        } else {
            value.push_back('%');
            value.push_back(kHex[c >> 4]);
            value.push_back(kHex[c & 0xF]);
        }
    }
    return value;
}

std::optional<std::string> DecodeTrashInfoPath(std::string_view value) {
    std::string path;
    path.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            path.push_back(value[i]);
            continue;
        }
        // A "%" needs two characters after it: in "a%4", i is 1 and i + 2 reaches the size, 3, so
        // decoding fails.
        if (i + 2 >= value.size())
            return std::nullopt;
        const int high = HexDigitValue(value[i + 1]);
        const int low = HexDigitValue(value[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        path.push_back(static_cast<char>(high << 4 | low));
        // The loop's own ++i steps over the third character.
        i += 2;
    }
    return path;
}
