#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/properties/Finding.h"

// Checks for the values of the options: sizes, wildcards and the names of
// copies.

using SizeReader = std::function<std::optional<std::uint64_t>(std::string_view text)>;
using SizeWriter = std::function<std::string(std::uint64_t nBytes)>;
using WildcardTest = std::function<bool(std::string_view text)>;
using WildcardMatch = std::function<bool(const std::string& pattern, const std::string& name)>;
using CopiedNameReader = std::function<std::optional<std::string>(std::string_view name)>;

// A size reads as digits and an optional K, M, G or T (either case, powers
// of 1,024) say, and nothing else reads; nor does a value past 64 bits.
Finding CheckSizeReading(std::string_view text, const SizeReader& read);

// A size for people is "N bytes" below 1 KiB, else one decimal and the
// largest unit of KB, MB, GB, TB that leaves at least 1, within rounding of
// the size.
Finding CheckSizeForPeople(std::uint64_t nBytes, const SizeWriter& write);

// A pattern with no "*", "?", "[" or "\" is a wildcard that matches itself
// and nothing else.
Finding CheckLiteralPattern(const std::string& pattern, const std::string& name,
                            const WildcardTest& isWildcard, const WildcardMatch& matches);

// A name with its "*", "?", "[" and "\" quoted by "\" is a wildcard that
// matches the name and nothing else.
Finding CheckQuotedName(const std::string& name, const std::string& other,
                        const WildcardTest& isWildcard, const WildcardMatch& matches);

// Forms of a copy's name: {name} stands for the name copied, {n} for 1 to
// 9999, {nth} for such a number with st, nd, rd or th.
using CopyNameForms = std::vector<std::string_view>;

// A name said to copy another is that name in one or more of the forms (the
// extension kept where the last dot puts it or not): no name outside the
// forms changes.
Finding CheckCopiedNameFromForms(std::string_view name, const CopyNameForms& forms,
                                 const CopiedNameReader& copied);
