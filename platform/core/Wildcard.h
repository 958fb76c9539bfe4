#pragma once

#include <string>
#include <string_view>

// Shell wildcards ("*", "?", "[...]", "\" quoting) as fnmatch takes them
// with no flags: matched case-sensitively against a whole name, "*" and "?"
// matching a leading "." too.

// Whether text is a wildcard: not empty, every "[" closed, no "\" left at the
// end. fnmatch itself takes an unclosed "[" literally, which is never what a
// user who typed it meant.
bool IsWildcard(std::string_view text);

// Whether name matches pattern, a wildcard. Neither holds a null byte.
bool MatchesWildcard(const std::string& pattern, const std::string& name);
