#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tests/fuzz/properties/Finding.h"

// A case change in place, as AnsiLower and AnsiUpper make it.
using CaseChange = std::function<void(std::string& text)>;
// The collating comparison of names, negative, zero or positive like strcmp.
using Collation = std::function<int(std::string_view left, std::string_view right)>;
// A number of the first bytes of a name that orders names as the collation
// does wherever two numbers differ.
using CollationKey = std::function<std::uint64_t(std::string_view name)>;

// The text changed has the length it had.
Finding CheckCaseChangeKeepsLength(std::string_view text, const CaseChange& change);

// On these three names the comparison is a total order: antisymmetric,
// transitive, and zero only for identical names.
Finding CheckTotalOrder(std::string_view a, std::string_view b, std::string_view c,
                        const Collation& compare);

// Two names (which hold no NUL byte) whose keys differ compare as the keys do.
Finding CheckKeyAgrees(std::string_view a, std::string_view b, const CollationKey& key,
                       const Collation& compare);
