/*
 * Turns the search options into rules once, then applies them to one directory listing at a time.
 * Exclusions are split by kind: literal names, wildcards and folders. Each entry is tested for
 * size first, then for excluded names, and after that a subdirectory against the folders or a file
 * against the only names. A subdirectory is not held to the minimum size or the only names, so the
 * files below it can still be found.
 */
#include "catalogue/ListingRules.h"

#include "catalogue/SearchOptions.h"
#include "catalogue/SearchPatterns.h"
#include "platform/core/Wildcard.h"
#include "platform/os/DirectorySearch.h"

namespace {

// A pattern with a backslash counts as a wildcard too: it goes to the matcher instead of being
// compared byte for byte.
bool IsLiteral(std::string_view pattern) {
    return pattern.find_first_of("*?[\\") == std::string_view::npos;
}

}  // namespace

std::unique_ptr<const CListingRules> CListingRules::For(const CSearchOptions& options) {
    if (!options.IsFiltered())
        return nullptr;
    auto rules = std::make_unique<CListingRules>();
    std::vector<std::string> folders;
    for (const std::string& pattern : options.exclude) {
        switch (ExclusionKindOf(pattern)) {
            case ExclusionKind::name:
                (IsLiteral(pattern) ? rules->m_excludedLiterals : rules->m_excludedWildcards)
                    .push_back(pattern);
                break;
            case ExclusionKind::folder:
                folders.push_back(pattern);
                break;
            case ExclusionKind::none:
                break;
        }
    }
    rules->m_excludedFolders = CListedFolders(folders);
    for (const std::string& pattern : options.only) {
        if (IsOnlyPattern(pattern))
            rules->m_onlyNames.push_back(pattern);
    }
    rules->m_nMinSize = options.nMinSize;
    rules->m_bJoinCopies = options.bCopyNames;
    return rules;
}

bool CListingRules::LeavesOutRoot(std::string_view rootPath) const {
    return m_excludedFolders.Holds(rootPath);
}

// False for rules that only join copies, so Apply returns for them without looking at an entry.
bool CListingRules::LeavesOutEntries() const {
    return !m_excludedLiterals.empty() || !m_excludedWildcards.empty() ||
           !m_excludedFolders.IsEmpty() || !m_onlyNames.empty() || m_nMinSize > 0;
}

// scratch: the name with the null fnmatch needs, made only for wildcards.
bool CListingRules::IsExcludedName(std::string_view name, std::string& scratch) const {
    for (const std::string& literal : m_excludedLiterals) {
        if (literal == name)
            return true;
    }
    if (m_excludedWildcards.empty())
        return false;
    scratch.assign(name);
    return MatchesAny(m_excludedWildcards, scratch);
}

bool CListingRules::MatchesAny(const std::vector<std::string>& patterns, const std::string& name) {
    for (const std::string& pattern : patterns) {
        if (MatchesWildcard(pattern, name))
            return true;
    }
    return false;
}

void CListingRules::Apply(std::string_view path, CDirectoryListing& listing) const {
    if (!LeavesOutEntries())
        return;
    // One string serves the whole listing, so its memory is reused from name to name.
    std::string name;
    listing.KeepEntries([&](const FoundEntry& entry) {
        if (entry.name == "." || entry.name == "..")
            return true;
        const bool bDirectory = (entry.attribute & kAttrDirectory) != 0;
        // With a minimum of 100, a file of 99 bytes goes and one of 100 stays.
        if (!bDirectory && entry.size < m_nMinSize)
            return false;
        if (IsExcludedName(entry.name, name))
            return false;
        if (bDirectory)
            return m_excludedFolders.IsEmpty() || !m_excludedFolders.IsFolder(path, entry.name);
        if (m_onlyNames.empty())
            return true;
        // Assigned here again because IsExcludedName fills the string only when there are excluded
        // wildcards.
        name.assign(entry.name);
        return MatchesAny(m_onlyNames, name);
    });
}
