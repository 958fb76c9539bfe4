#include "catalogue/FolderPairs.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "catalogue/ContentMarks.h"
#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/KeepRule.h"
#include "catalogue/RecordBlock.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Text.h"

namespace {

// Whether every file's content mark is final: a comparison has run.
bool ContentsKnown(const CVeltraneDoc& doc) {
    return doc.m_bContentsCompared && !doc.IsComparing();
}

// Whether the two files of a shared entry are copies of each other.
bool AreIdentical(const CFileInfo& a, const CFileInfo& b) {
    return IsInCopySet(a) && IsInCopySet(b) && a.m_nContentSet == b.m_nContentSet;
}

// Whether two folders of those many entries that share nShared are shown:
// at least kLeastShared, and at least one half of the entries in either
// (shared / (a + b - shared) >= 1/2).
bool Holds(std::uint64_t nShared, std::uint64_t nEntriesA, std::uint64_t nEntriesB) {
    return nShared >= CFolderPairs::kLeastShared && 3 * nShared >= nEntriesA + nEntriesB;
}

std::uint64_t KeyOf(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return std::uint64_t{a} << 32 | b;
}

}  // namespace

int CFolderPair::Likeness() const {
    const std::uint64_t nEither =
        std::uint64_t{nEntriesFirst} + std::uint64_t{nEntriesSecond} - nShared;
    return nEither == 0 ? 0 : static_cast<int>(std::uint64_t{nShared} * 100 / nEither);
}

CFolderPairs::CFolderPairs(const CVeltraneDoc& doc)
    : m_pBlocks(&doc.RecordBlocks()),
      m_nListVersion(doc.ListVersion()),
      m_bContentsKnown(ContentsKnown(doc)),
      m_keepRule(doc.m_keepRule),
      m_protectedFolders(doc.ProtectedFolders()),
      m_isProtected(doc.ProtectedRecords()) {
    if (doc.IsSearching() || doc.m_listDuplicates.IsEmpty())
        return;
    m_tree = CFolderTree(doc.RecordBlocks());
    m_commonEntries.assign(m_tree.Size(), 0);
    ChooseShownPairs(FindCandidates(doc));
    SortRows();
    m_commonEntries = {};
}

bool CFolderPairs::IsCurrentFor(const CVeltraneDoc& doc) const {
    return m_pBlocks == &doc.RecordBlocks() && m_nListVersion == doc.ListVersion() &&
           m_bContentsKnown == ContentsKnown(doc) && m_keepRule == doc.m_keepRule &&
           m_protectedFolders == doc.ProtectedFolders();
}

std::string CFolderPairs::FolderText(std::uint32_t nFolder) const {
    return m_tree.Text(nFolder);
}

std::string CFolderPairs::FolderPath(std::uint32_t nFolder) const {
    return m_tree.Path(nFolder);
}

// Every pair of folders that shares entries of names found in few folders,
// with how many it shares, that may be shown.
std::vector<CFolderPairs::Candidate> CFolderPairs::FindCandidates(const CVeltraneDoc& doc) {
    const std::vector<std::uint64_t> keys = PairsOfFolders(doc);
    for (std::size_t n = m_tree.Size() - 1; n > 0; --n)
        m_commonEntries[m_tree.At(static_cast<std::uint32_t>(n)).nParent] += m_commonEntries[n];
    const std::vector<Candidate> carried = CarryUp(keys);
    // The two sorted lists as one, each pair's entries added up.
    std::vector<Candidate> candidates;
    std::size_t i = 0;
    std::size_t c = 0;
    while (i < keys.size() || c < carried.size()) {
        const std::uint64_t nCarriedKey =
            c < carried.size() ? KeyOf(carried[c].a, carried[c].b) : ~std::uint64_t{0};
        const std::uint64_t nKey = i < keys.size() ? std::min(keys[i], nCarriedKey) : nCarriedKey;
        std::uint32_t nShared = 0;
        for (; i < keys.size() && keys[i] == nKey; ++i)
            ++nShared;
        if (nKey == nCarriedKey)
            nShared += carried[c++].nShared;
        const auto a = static_cast<std::uint32_t>(nKey >> 32);
        const auto b = static_cast<std::uint32_t>(nKey);
        if (MayBeShown(a, b, nShared))
            candidates.push_back({a, b, nShared});
    }
    return candidates;
}

// The folders of two files of one name are a pair that shares that entry,
// counted once for each name they share: the sorted keys of the pairs, each
// as often. A name of many folders is counted for its folders instead.
std::vector<std::uint64_t> CFolderPairs::PairsOfFolders(const CVeltraneDoc& doc) {
    std::vector<std::uint32_t> nodes;  // each group's folders, one group after the other
    std::vector<std::size_t> groupEnds;
    std::size_t nPairs = 0;
    std::vector<CFileInfo*> group;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        pos = NextNameGroup(doc, pos, group);
        const std::size_t nStart = nodes.size();
        for (const CFileInfo* pRecord : group) {
            const std::uint32_t nNode = m_tree.NodeOf(pRecord->Folder());
            if (nNode != CFolderTree::kNone && m_tree.At(nNode).cDrive != 0)
                nodes.push_back(nNode);
        }
        const std::size_t nFolders = nodes.size() - nStart;
        if (nFolders > kCommonNameFolders) {
            for (std::size_t i = nStart; i < nodes.size(); ++i)
                ++m_commonEntries[nodes[i]];
        }
        if (nFolders > kCommonNameFolders || nFolders < 2) {
            nodes.resize(nStart);
            continue;
        }
        nPairs += nFolders * (nFolders - 1) / 2;
        groupEnds.push_back(nodes.size());
    }
    m_tree.LetFoldersGo();
    std::vector<std::uint64_t> keys;
    keys.reserve(nPairs);
    std::size_t nStart = 0;
    for (const std::size_t nEnd : groupEnds) {
        for (std::size_t i = nStart; i < nEnd; ++i) {
            for (std::size_t j = i + 1; j < nEnd; ++j) {
                if (!m_tree.AreNested(nodes[i], nodes[j]))
                    keys.push_back(KeyOf(nodes[i], nodes[j]));
            }
        }
        nStart = nEnd;
    }
    nodes = {};
    groupEnds = {};
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Two folders that share an entry share it with their parents too, as long
// as the two have the same names: the pairs above those of the files' own
// folders, sorted, each with the entries carried up to it.
std::vector<CFolderPairs::Candidate> CFolderPairs::CarryUp(
    const std::vector<std::uint64_t>& keys) const {
    std::vector<Candidate> carried;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i + 1;
        while (j < keys.size() && keys[j] == keys[i])
            ++j;
        const auto nShared = static_cast<std::uint32_t>(j - i);
        auto a = static_cast<std::uint32_t>(keys[i] >> 32);
        auto b = static_cast<std::uint32_t>(keys[i]);
        i = j;
        while (m_tree.At(a).nNameHash == m_tree.At(b).nNameHash &&
               m_tree.At(a).name == m_tree.At(b).name && !m_tree.At(a).bDriveRoot &&
               !m_tree.At(b).bDriveRoot) {
            a = m_tree.At(a).nParent;
            b = m_tree.At(b).nParent;
            if (m_tree.AreNested(a, b))
                break;
            carried.push_back({std::min(a, b), std::max(a, b), nShared});
        }
    }
    std::sort(carried.begin(), carried.end(), [](const Candidate& x, const Candidate& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    std::size_t nKept = 0;
    for (const Candidate& candidate : carried) {
        if (nKept > 0 && carried[nKept - 1].a == candidate.a &&
            carried[nKept - 1].b == candidate.b) {
            carried[nKept - 1].nShared += candidate.nShared;
        } else {
            carried[nKept++] = candidate;
        }
    }
    carried.resize(nKept);
    return carried;
}

// Whether the pair may hold once the names of many folders count as well:
// at most as many more shared entries as the fewer side has of them.
bool CFolderPairs::MayBeShown(std::uint32_t a, std::uint32_t b, std::uint32_t nShared) const {
    const std::uint64_t nMost =
        std::uint64_t{nShared} + std::min(m_commonEntries[a], m_commonEntries[b]);
    return Holds(nMost, m_tree.At(a).nEntries, m_tree.At(b).nEntries);
}

// Pairs nearer the drives' roots come first, so a shown pair is known
// before the pairs inside it are looked at.
void CFolderPairs::ChooseShownPairs(std::vector<Candidate> candidates) {
    const auto depth = [this](const Candidate& c) {
        return m_tree.At(c.a).nDepth + m_tree.At(c.b).nDepth;
    };
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& x, const Candidate& y) {
        if (depth(x) != depth(y))
            return depth(x) < depth(y);
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    std::unordered_set<std::uint64_t> shown;
    std::vector<bool> inShown(m_tree.Size());
    for (const Candidate& candidate : candidates) {
        if (IsHidden(candidate.a, candidate.b, shown, inShown))
            continue;
        const SharedCounts counts = CountShared(candidate.a, candidate.b);
        if (!Holds(counts.nShared, m_tree.At(candidate.a).nEntries,
                   m_tree.At(candidate.b).nEntries)) {
            continue;
        }
        shown.insert(KeyOf(candidate.a, candidate.b));
        inShown[candidate.a] = true;
        inShown[candidate.b] = true;
        m_pairs.push_back(PairOf(candidate.a, candidate.b, counts));
    }
}

// Whether a shown pair has a and b inside its two sides (or is theirs).
bool CFolderPairs::IsHidden(std::uint32_t a, std::uint32_t b,
                            const std::unordered_set<std::uint64_t>& shown,
                            const std::vector<bool>& inShown) const {
    const auto above = [this](std::uint32_t n) {
        return m_tree.At(n).bDriveRoot ? CFolderTree::kNone : m_tree.At(n).nParent;
    };
    for (std::uint32_t x = a; x != CFolderTree::kNone; x = above(x)) {
        if (!inShown[x])
            continue;
        for (std::uint32_t y = b; y != CFolderTree::kNone; y = above(y)) {
            if (shown.contains(KeyOf(x, y)))
                return true;
        }
    }
    return false;
}

CFolderPairs::SharedCounts CFolderPairs::CountShared(std::uint32_t a, std::uint32_t b) const {
    SharedCounts counts;
    VisitShared(a, b, [&](const CFileInfo& fileA, const CFileInfo& fileB) {
        ++counts.nShared;
        if (m_bContentsKnown && AreIdentical(fileA, fileB))
            ++counts.nIdentical;
        if (IsKeptBefore(fileA, fileB, m_keepRule, m_isProtected)) {
            ++counts.nKeptOfA;
        } else if (IsKeptBefore(fileB, fileA, m_keepRule, m_isProtected)) {
            ++counts.nKeptOfB;
        }
    });
    return counts;
}

// The first side is the one that holds more of the files the keep rule
// keeps; on a tie, the one on the lower drive letter, then the lower text.
CFolderPair CFolderPairs::PairOf(std::uint32_t a, std::uint32_t b,
                                 const SharedCounts& counts) const {
    bool bAFirst = counts.nKeptOfA > counts.nKeptOfB;
    if (counts.nKeptOfA == counts.nKeptOfB) {
        const char cDriveA = m_tree.At(a).cDrive;
        const char cDriveB = m_tree.At(b).cDrive;
        bAFirst =
            cDriveA != cDriveB ? cDriveA < cDriveB : lstrcmp(m_tree.Text(a), m_tree.Text(b)) <= 0;
    }
    if (!bAFirst)
        std::swap(a, b);
    CFolderPair pair;
    pair.nFirst = a;
    pair.nSecond = b;
    pair.nShared = counts.nShared;
    pair.nEntriesFirst = m_tree.At(a).nEntries;
    pair.nEntriesSecond = m_tree.At(b).nEntries;
    if (m_bContentsKnown)
        pair.nIdentical = counts.nIdentical;
    return pair;
}

void CFolderPairs::SortRows() {
    struct Row {
        CFolderPair pair;
        std::string first;
        std::string second;
    };
    std::vector<Row> rows;
    rows.reserve(m_pairs.size());
    for (const CFolderPair& pair : m_pairs)
        rows.push_back({pair, m_tree.Text(pair.nFirst), m_tree.Text(pair.nSecond)});
    std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) {
        if (x.pair.nShared != y.pair.nShared)
            return x.pair.nShared > y.pair.nShared;
        if (x.pair.Likeness() != y.pair.Likeness())
            return x.pair.Likeness() > y.pair.Likeness();
        if (const int nOrder = lstrcmp(x.first, y.first); nOrder != 0)
            return nOrder < 0;
        return lstrcmp(x.second, y.second) < 0;
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_pairs[i] = rows[i].pair;
}

// Walks the two subtrees side by side, through the directories of the same
// names, and visits the files of the same names in each pair of
// directories met.
template <class Visit>
void CFolderPairs::VisitShared(std::uint32_t a, std::uint32_t b, Visit&& visit) const {
    std::vector<CFolderTree::CNamedFile> filesA;
    std::vector<CFolderTree::CNamedFile> filesB;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending{{a, b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (std::uint32_t c = m_tree.At(x).nFirstChild; c != CFolderTree::kNone;
             c = m_tree.At(c).nNextSibling) {
            const std::uint32_t d = m_tree.ChildNamed(y, m_tree.At(c).name, m_tree.At(c).nNameHash);
            if (d != CFolderTree::kNone)
                pending.emplace_back(c, d);
        }
        if (m_tree.At(x).nBlocks == 0 || m_tree.At(y).nBlocks == 0)
            continue;
        m_tree.CollectFiles(x, filesA);
        m_tree.CollectFiles(y, filesB);
        auto itB = filesB.begin();
        for (const CFolderTree::CNamedFile& fileA : filesA) {
            int nOrder = -1;
            while (itB != filesB.end() && (nOrder = CFolderTree::CompareNames(*itB, fileA)) < 0)
                ++itB;
            if (itB != filesB.end() && nOrder == 0)
                visit(*fileA.pRecord, *itB->pRecord);
        }
    }
}

void CFolderPairs::ForEachSharedEntry(
    const CFolderPair& pair,
    const std::function<void(const CFileInfo&, const CFileInfo&)>& visit) const {
    VisitShared(pair.nFirst, pair.nSecond, visit);
}

std::vector<const CFileInfo*> HighlightSharedCopies(CVeltraneDoc& doc, const CFolderPairs& pairs,
                                                    const CFolderPair& pair, PairSide side) {
    std::vector<const CFileInfo*> chosen;
    if (!pairs.IsCurrentFor(doc))
        return chosen;
    pairs.ForEachSharedEntry(pair, [&](const CFileInfo& first, const CFileInfo& second) {
        const CFileInfo& file = side == PairSide::first ? first : second;
        if (!AreIdentical(first, second) || doc.IsProtected(file))
            return;
        chosen.push_back(&file);
        // The pairs name the catalogue's records, which the caller may change.
        doc.SetHighlighted(const_cast<CFileInfo&>(file), true);
    });
    return chosen;
}
