#include "catalogue/KeepRule.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "platform/core/Text.h"

namespace {

constexpr std::array<std::pair<KeepRule, std::string_view>, 4> kRuleNames = {{
    {KeepRule::oldest, "oldest"},
    {KeepRule::newest, "newest"},
    {KeepRule::firstDrive, "first-drive"},
    {KeepRule::shortestPath, "shortest-path"},
}};

// The drive letter of the record's directory text ("c:\..."), in lower case.
char DriveLetterOf(const CFileInfo& record) {
    const std::string& text = record.m_strPath;
    const char letter = text.empty() ? '\0' : text.front();
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

// The length in bytes of the record's native absolute path, made without a copy.
std::size_t NativePathLength(const CFileInfo& record) {
    const std::string& directory = record.Folder().m_native.path;
    const bool bSlash = directory.empty() || directory.back() != '/';
    return directory.size() + (bSlash ? 1 : 0) + record.NativeName().size();
}

// What the rule looks at first: the smaller value is kept.
std::int64_t RuleKey(const CFileInfo& record, KeepRule rule) {
    switch (rule) {
        case KeepRule::oldest:
            return record.Identity().mtimeNs;
        case KeepRule::newest:
            // Negated without overflow: the newest has the smallest key.
            return -1 - record.Identity().mtimeNs;
        case KeepRule::firstDrive:
            return DriveLetterOf(record);
        case KeepRule::shortestPath:
            return static_cast<std::int64_t>(NativePathLength(record));
    }
    return 0;
}

auto KeepKey(const CFileInfo& record, KeepRule rule) {
    return std::make_tuple(RuleKey(record, rule), DriveLetterOf(record), NativePathLength(record));
}

}  // namespace

std::optional<KeepRule> KeepRuleNamed(std::string_view name) {
    // A value written by hand may differ in case.
    std::string lower(name);
    AnsiLower(lower);
    for (const auto& [rule, ruleName] : kRuleNames) {
        if (lower == ruleName)
            return rule;
    }
    return std::nullopt;
}

std::string_view KeepRuleName(KeepRule rule) {
    for (const auto& [each, name] : kRuleNames) {
        if (each == rule)
            return name;
    }
    return {};
}

bool IsKeptBefore(const CFileInfo& candidate, const CFileInfo& other, KeepRule rule,
                  const ProtectedTest& isProtected) {
    if (isProtected) {
        const bool bCandidate = isProtected(candidate);
        if (bCandidate != isProtected(other))
            return bCandidate;
    }
    return KeepKey(candidate, rule) < KeepKey(other, rule);
}

std::size_t KeptCopyOf(std::span<const CFileInfo* const> members, KeepRule rule,
                       const ProtectedTest& isProtected) {
    std::size_t nKept = 0;
    for (std::size_t i = 1; i < members.size(); ++i) {
        if (IsKeptBefore(*members[i], *members[nKept], rule, isProtected))
            nKept = i;
    }
    return nKept;
}
