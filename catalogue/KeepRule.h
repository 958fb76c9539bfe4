#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

class CFileInfo;

// Which copy of a set of identical files is kept when the others go.
enum class KeepRule { oldest, newest, firstDrive, shortestPath };

// The rule a profile value or an argument names ("oldest", "newest",
// "first-drive", "shortest-path", in any case); none for any other text.
std::optional<KeepRule> KeepRuleNamed(std::string_view name);
std::string_view KeepRuleName(KeepRule rule);

// Whether a record's file lies in a protected folder.
using ProtectedTest = std::function<bool(const CFileInfo&)>;

// Whether the rule keeps candidate rather than other, of two copies: a
// protected file before one that is not, then by the rule, then by the
// ties below (drive letter, native path). False when nothing tells them
// apart, so the one that comes first stays first.
bool IsKeptBefore(const CFileInfo& candidate, const CFileInfo& other, KeepRule rule,
                  const ProtectedTest& isProtected);

// The member of a set (its records in list order, at least one) that the
// set keeps. Protected members are all kept, so where there is one the
// kept copy is one of them and every member outside protected folders may
// go; otherwise the rule chooses. Oldest and newest compare modification
// times to the nanosecond; ties go to the lower drive letter, then to the
// shorter native path (in bytes), then to the first in the list, so a tie
// is never decided by the order in which the drives were searched.
std::size_t KeptCopyOf(std::span<const CFileInfo* const> members, KeepRule rule,
                       const ProtectedTest& isProtected);
