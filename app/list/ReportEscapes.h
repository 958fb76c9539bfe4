#pragma once

#include <string>
#include <string_view>

// The forms in which the report writes names and paths, which are bytes as
// the filesystem gives them: any byte but "/" and NUL in a name, and not
// necessarily UTF-8. Each escape is written with two lower-case hex digits.

// A field of the tab-separated list: backslash, tab, line feed and carriage
// return as \\ \t \n \r; every other byte below 0x20, 0x7F, and each byte
// that is not part of valid UTF-8 as \xHH; everything else as it is.
std::string TsvField(std::string_view bytes);

// A JSON string, quotes included. A byte that is not part of valid UTF-8 is
// the escape \udcHH (the surrogate escape that Python's os.fsencode turns
// back into the byte). Control characters (below 0x20, 0x7F and 0x80 to 0x9F)
// are \u escapes, so the text is safe on a terminal as well.
std::string JsonString(std::string_view bytes);
