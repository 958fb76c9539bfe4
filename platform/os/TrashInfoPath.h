#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Path= value of a trash's restore record: the path's bytes, UTF-8 or
// not, with every byte other than a letter, a digit, "/" and the marks
// - _ . ! ~ * ' ( ) written as %XX (upper-case hex), so that a newline, a
// "%" or a byte that is no UTF-8 cannot break the record's line.
std::string EncodeTrashInfoPath(std::string_view path);

// The bytes a Path= value stands for: each %XX one byte, any other
// character itself. Nothing when a "%" is not followed by two hex digits.
std::optional<std::string> DecodeTrashInfoPath(std::string_view value);
