#pragma once

#include <cstdint>
#include <string_view>

// The first eight bytes of a name with its letters folded as the collating
// comparison folds them, as a number: two names whose numbers differ compare
// as the numbers do (file names hold no null byte), so most comparisons of
// the collation need no look at the names themselves. Any thread may make it.
std::uint64_t CollationPrefix(std::string_view name);
