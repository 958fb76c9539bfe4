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
