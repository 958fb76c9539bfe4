#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Case change by the character-set rules: ASCII letters, and on valid UTF-8
// the letters whose changed form has the same length in bytes. Every other
// byte stays as it is, so the length never changes.
void AnsiLower(std::string& text);
void AnsiUpper(std::string& text);
// The same on nSize bytes at pText.
void AnsiLower(char* pText, std::size_t nSize);
void AnsiUpper(char* pText, std::size_t nSize);

// The collating comparison of names: byte by byte with letters case-folded as
// above; where two names are equal so, the one with the lower-case letter at
// the first position where they differ comes first. Zero only for identical
// texts. Negative, zero or positive like strcmp.
int lstrcmp(std::string_view left, std::string_view right);

// The valid UTF-8 character that begins at text[at] (no overlong form, no
// surrogate, at most U+10FFFF): its length, and its code point in cp; 0
// when the byte there does not begin one.
std::size_t Utf8CharacterAt(std::string_view text, std::size_t at, char32_t& cp);

// Text from disk as it is shown to a person, in a window, on paper or on a
// terminal, where its bytes must neither steer the device nor vanish: each
// byte of a control character (below 0x20, 0x7F, 0x80 to 0x9F) and each
// byte that is not part of valid UTF-8 as \xHH, in lower-case hex; every
// other character as it is. Shown text passes through unchanged.
std::string EscapeUnprintable(std::string_view bytes);
// Whether EscapeUnprintable would change the text; allocates nothing.
bool HasUnprintable(std::string_view bytes);

// The value of a hexadecimal digit of either case; -1 for any other byte.
int HexDigitValue(char c);
