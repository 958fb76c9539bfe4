#pragma once

#include <string_view>

// The checks' own reading of UTF-8, apart from the program's decoders so that
// a fault in those cannot hide itself.

// Valid UTF-8: no overlong form, no surrogate, nothing past U+10FFFF, no
// sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// Safe to write to a terminal: valid UTF-8 with no control character (C0,
// DEL or C1), so nothing in it can steer the terminal.
bool IsTerminalSafe(std::string_view text);
