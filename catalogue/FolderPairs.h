#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "catalogue/FolderTree.h"
#include "catalogue/KeepRule.h"

class CFileInfo;
class CRecordBlock;
class CVeltraneDoc;
struct CFolder;

// Two folders that are copies of each other by their files' names. A
// folder's entries are its files by their path below it ("raw/DSC_0001.JPG"
// in "2019/"), over its whole subtree; its own name does not count.
struct CFolderPair {
    std::uint32_t nFirst = 0;   // the side the keep rule keeps (a folder of CFolderPairs)
    std::uint32_t nSecond = 0;  // the other side
    std::uint32_t nShared = 0;  // entries in both
    std::uint32_t nEntriesFirst = 0;
    std::uint32_t nEntriesSecond = 0;
    // Shared entries whose two files are in one set of identical files; none
    // until contents have been compared.
    std::optional<std::uint32_t> nIdentical;

    // Shared entries over the entries in either side, in whole percent
    // rounded down.
    int Likeness() const;
};

enum class PairSide { first, second };

// The pairs of folders whose files largely share names, found from what the
// catalogue holds (every record's name and folder; no second walk). A pair
// is shown when it shares at least 3 entries and at least one half of the
// entries in either side. A shown pair hides every pair of folders inside
// both its sides, so a copied tree is shown once, at the highest level
// where it holds. A folder never pairs with one inside it or above it, and
// only folders at or below a drive's root pair.
//
// A name found in more than kCommonNameFolders folders (__init__.py,
// index.js, README.md) makes no pair on its own: pairs are found only
// through the names of fewer folders, and only then do such names count,
// as shared entries like any other. So a name in 50,000 folders costs one
// step per file, not a step for each of its 1.25 billion pairs of folders.
//
// Rows come most shared first, then by likeness, then by the first
// folder's text. The pairs hold while the catalogue's list version, its keep
// rule and its protected folders stay the same and no comparison begins or
// ends (IsCurrentFor).
class CFolderPairs {
public:
    static constexpr std::size_t kCommonNameFolders = 64;
    static constexpr std::uint32_t kLeastShared = 3;

    CFolderPairs() = default;
    // None while a search runs.
    explicit CFolderPairs(const CVeltraneDoc& doc);

    const std::vector<CFolderPair>& Pairs() const { return m_pairs; }
    // Whether the pairs were found from the catalogue as it is: the same
    // records, list, keep rule and protected folders, and a comparison since
    // then neither begun nor ended.
    bool IsCurrentFor(const CVeltraneDoc& doc) const;

    // A folder of a pair as the list shows directories ("c:\photos\2019\"),
    // and as its absolute native path.
    std::string FolderText(std::uint32_t nFolder) const;
    std::string FolderPath(std::uint32_t nFolder) const;

    // The two files of each entry the pair shares, the first side's first.
    void ForEachSharedEntry(
        const CFolderPair& pair,
        const std::function<void(const CFileInfo&, const CFileInfo&)>& visit) const;

private:
    // A pair of folders that shares entries of names found in few folders.
    struct Candidate {
        std::uint32_t a;
        std::uint32_t b;
        std::uint32_t nShared;  // of those names
    };
    // What one walk over a pair's shared entries counts.
    struct SharedCounts {
        std::uint32_t nShared = 0;
        std::uint32_t nIdentical = 0;
        std::uint32_t nKeptOfA = 0;  // entries whose file the keep rule keeps on a's side
        std::uint32_t nKeptOfB = 0;
    };

    std::vector<Candidate> FindCandidates(const CVeltraneDoc& doc);
    std::vector<std::uint64_t> PairsOfFolders(const CVeltraneDoc& doc);
    std::vector<Candidate> CarryUp(const std::vector<std::uint64_t>& keys) const;
    bool MayBeShown(std::uint32_t a, std::uint32_t b, std::uint32_t nShared) const;
    void ChooseShownPairs(std::vector<Candidate> candidates);
    bool IsHidden(std::uint32_t a, std::uint32_t b, const std::unordered_set<std::uint64_t>& shown,
                  const std::vector<bool>& inShown) const;
    SharedCounts CountShared(std::uint32_t a, std::uint32_t b) const;
    CFolderPair PairOf(std::uint32_t a, std::uint32_t b, const SharedCounts& counts) const;
    void SortRows();
    template <class Visit>
    void VisitShared(std::uint32_t a, std::uint32_t b, Visit&& visit) const;

    const std::deque<CRecordBlock>* m_pBlocks = nullptr;  // the catalogue's
    std::uint64_t m_nListVersion = 0;
    bool m_bContentsKnown = false;  // the identical entries are counted
    // What decided the first sides: the keep rule and the protected folders.
    KeepRule m_keepRule = KeepRule::oldest;
    std::vector<std::string> m_protectedFolders;
    ProtectedTest m_isProtected;  // the catalogue's, while the pairs are current
    CFolderTree m_tree;
    // By node: the files of names found in many folders, in its subtree.
    std::vector<std::uint32_t> m_commonEntries;
    std::vector<CFolderPair> m_pairs;
};

// Highlights, on one side of the pair, every file of a shared entry that is
// in one set of identical files with its namesake on the other side; a file
// whose contents differ, or a protected file, never. Highlights already set
// stay. Returns those files, highlighted now or before; none when the pairs
// no longer hold for the catalogue.
std::vector<const CFileInfo*> HighlightSharedCopies(CVeltraneDoc& doc, const CFolderPairs& pairs,
                                                    const CFolderPair& pair, PairSide side);
