#pragma once

#include <string_view>

// The patterns a search is given. Empty ones are ignored, not refused.

// What an exclusion pattern leaves out: a wildcard without "/" is matched
// against every entry's name (a directory that matches is not entered, a
// file not filed); one that begins with "/" is a literal absolute folder,
// left out with everything below it.
enum class ExclusionKind { none, name, folder };
// none: not a pattern (an unclosed "[", a "\" at the end, a "/" inside a
// wildcard, or empty).
ExclusionKind ExclusionKindOf(std::string_view pattern);

// Whether pattern can be one of the only names a search files: a wildcard
// matched against file names, which hold no "/".
bool IsOnlyPattern(std::string_view pattern);
