#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/ListedFolders.h"

class CDirectoryListing;
struct CSearchOptions;

// What one search's listings leave out and how they file names, made when
// the search starts (its folders resolved then) and read, never changed, by
// the walk and the workers that list ahead of it. Its checks stand where
// they save work: an excluded directory is taken out of its parent's
// listing, so nothing opens it; an excluded or too small file is taken out
// before a record is made for it.
class CListingRules {
public:
    // The rules of options; null when they leave nothing out and join no
    // copies, so that a search without them checks nothing at all.
    static std::unique_ptr<const CListingRules> For(const CSearchOptions& options);

    // Whether a drive's root (its real path) lies in a folder left out: the
    // drive then searches as empty.
    bool LeavesOutRoot(std::string_view rootPath) const;
    // Takes out of the listing of the directory at path (which lies in no
    // folder left out) the entries the search leaves out: any whose name
    // matches an excluded wildcard, subdirectories that are excluded
    // folders, and files smaller than the minimum or of none of the only
    // names. "." and ".." stay.
    void Apply(std::string_view path, CDirectoryListing& listing) const;
    // Whether files are filed under the names they copy (CopyNames.h).
    bool JoinsCopies() const { return m_bJoinCopies; }

private:
    bool LeavesOutEntries() const;
    bool IsExcludedName(std::string_view name, std::string& scratch) const;
    static bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name);

    // Wildcards without a special character match only their own bytes:
    // compared as they are, most at a glance by their length, they cost the
    // listing of a million names next to nothing.
    std::vector<std::string> m_excludedLiterals;
    std::vector<std::string> m_excludedWildcards;
    CListedFolders m_excludedFolders;
    std::vector<std::string> m_onlyNames;  // wildcards; empty: every name
    std::uint64_t m_nMinSize = 0;          // bytes
    bool m_bJoinCopies = false;
};
