#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tests/fuzz/properties/Finding.h"

// The report's forms of a name or path, each given the bytes.
using Escaper = std::function<std::string(std::string_view bytes)>;

// The bytes of a tsv field, read by the rules the README gives the reader:
// \\ \t \n \r and \xHH, every other byte as it is; none when the field holds
// a backslash that begins no such escape.
std::optional<std::string> DecodeTsvField(std::string_view field);

// The bytes of the JSON string at the front of text, which it moves past the
// string's closing quote. \uDC80 to \uDCFF, the surrogate escapes, give the
// byte of their low eight bits back; other code points their UTF-8. None when
// the string is not JSON (a raw control character, a bad escape, no closing
// quote) or holds another lone surrogate. Written here because JSON readers
// refuse the lone surrogates the report writes on purpose.
std::optional<std::string> DecodeJsonString(std::string_view& text);

// The field gives the exact bytes back and breaks no line or column: it holds
// no tab, line feed or carriage return.
Finding CheckTsvField(std::string_view bytes, const Escaper& tsvField);
// The JSON string, quotes included, is UTF-8, gives the exact bytes back and
// nothing follows it.
Finding CheckJsonString(std::string_view bytes, const Escaper& jsonString);
// What the form writes can go to a terminal (no control character, no
// invalid UTF-8).
Finding CheckTerminalSafe(std::string_view bytes, const Escaper& terminalForm);

// Whether the form would change the bytes, as a test that spares the form's
// work says it.
using ChangeTest = std::function<bool(std::string_view bytes)>;
Finding CheckChangeTest(std::string_view bytes, const Escaper& form, const ChangeTest& changes);
