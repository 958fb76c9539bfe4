#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
// folder's text. The pairs hold while the catalogue's list version stays
// the same and no comparison begins or ends (IsCurrentFor).
class CFolderPairs {
public:
    static constexpr std::size_t kCommonNameFolders = 64;
    static constexpr std::uint32_t kLeastShared = 3;

    CFolderPairs() = default;
    // None while a search runs.
    explicit CFolderPairs(const CVeltraneDoc& doc);

    const std::vector<CFolderPair>& Pairs() const { return m_pairs; }
    // Whether the pairs were found from the catalogue as it is: the same
    // records and list, and a comparison since then neither begun nor ended.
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
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // A directory of the trees the catalogue's folders lie in, from the
    // filesystem's root; only those at or below a drive's root pair.
    struct Node {
        std::uint32_t nParent = kNone;
        std::uint32_t nComponent = 0;  // its name's number
        std::uint32_t nFirstChild = kNone;
        std::uint32_t nNextSibling = kNone;
        std::uint32_t nPreorder = 0;      // for telling in one step whether one lies in another
        std::uint32_t nSubtreeNodes = 1;  // itself included
        std::uint32_t nDepth = 0;
        std::uint32_t nEntries = 0;        // files in its subtree
        std::uint32_t nCommonEntries = 0;  // of them, files of names in many folders
        std::uint32_t nFirstBlock = 0;     // its record blocks in m_blocksOfNodes
        std::uint32_t nBlocks = 0;
        std::string_view name;             // its native name, in a folder's native path
        const CFolder* pFolder = nullptr;  // the catalogue's folder, when it holds files
        char cDrive = 0;                   // the drive it lies on; 0 above the drives' roots
        bool bDriveRoot = false;
    };
    struct Candidate {
        std::uint32_t a;
        std::uint32_t b;
        std::uint32_t nShared;  // through the names of few folders
    };
    // What one walk over a pair's shared entries counts.
    struct SharedCounts {
        std::uint32_t nShared = 0;
        std::uint32_t nIdentical = 0;
        std::uint32_t nKeptOfA = 0;  // shared entries whose file the keep rule keeps on a's side
        std::uint32_t nKeptOfB = 0;
    };

    void BuildTree(const std::deque<CRecordBlock>& blocks);
    std::uint32_t NodeOfPath(std::string_view path);
    void MarkDriveRoot(std::uint32_t nNode, const CFolder& folder);
    void NumberTree();
    std::vector<Candidate> FindCandidates(const CVeltraneDoc& doc);
    void ChooseShownPairs(std::vector<Candidate> candidates, bool bContentsKnown);
    bool IsHidden(std::uint32_t a, std::uint32_t b,
                  const std::unordered_map<std::uint64_t, bool>& shown,
                  const std::vector<bool>& inShown) const;
    bool MayBeShown(const Candidate& candidate) const;
    SharedCounts CountShared(std::uint32_t a, std::uint32_t b, bool bContentsKnown) const;
    CFolderPair PairOf(std::uint32_t a, std::uint32_t b, const SharedCounts& counts,
                       bool bContentsKnown) const;
    void SortRows();
    // The live records of a node's own files, with their names.
    void CollectFiles(std::uint32_t nNode,
                      std::vector<std::pair<std::string_view, const CFileInfo*>>& files) const;
    template <class Visit>
    void VisitShared(std::uint32_t a, std::uint32_t b, Visit&& visit) const;

    bool Contains(std::uint32_t nOuter, std::uint32_t nInner) const;
    bool AreNested(std::uint32_t a, std::uint32_t b) const;
    std::uint32_t ChildNamed(std::uint32_t nParent, std::uint32_t nComponent) const;

    static std::uint64_t KeyOf(std::uint32_t a, std::uint32_t b);

    const std::deque<CRecordBlock>* m_pBlocks = nullptr;  // the catalogue's
    std::uint64_t m_nListVersion = 0;
    bool m_bContentsKnown = false;  // the identical entries are counted
    std::vector<Node> m_nodes;      // node 0 is the filesystem's root; parents before children
    std::vector<std::uint32_t> m_blocksOfNodes;  // indices into *m_pBlocks, by node
    std::unordered_map<std::string_view, std::uint32_t> m_components;
    std::unordered_map<std::uint64_t, std::uint32_t> m_children;  // (parent, component) -> child
    std::unordered_map<const CFolder*, std::uint32_t> m_folderNodes;
    std::vector<CFolderPair> m_pairs;
};

// Highlights, on one side of the pair, every file of a shared entry that is
// in one set of identical files with its namesake on the other side; a file
// whose contents differ, or a protected file, never. Highlights already set
// stay. Returns those files, highlighted now or before; none when the pairs
// no longer hold for the catalogue.
std::vector<const CFileInfo*> HighlightSharedCopies(CVeltraneDoc& doc, const CFolderPairs& pairs,
                                                    const CFolderPair& pair, PairSide side);
