#include "catalogue/FolderPairs.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "catalogue/ContentMarks.h"
#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/KeptCopy.h"
#include "catalogue/RecordBlock.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Text.h"

namespace {

using FileList = std::vector<std::pair<std::string_view, const CFileInfo*>>;

bool IsLive(const CFileInfo& record) {
    return !record.NativeName().empty();
}

// The directories below the drive's root that a folder's text names:
// "c:\" none, "c:\a\b\" two.
std::uint32_t DepthOfText(const std::string& text) {
    const auto nSeparators = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\\'));
    return nSeparators == 0 ? 0 : nSeparators - 1;
}

// Whether every file's content mark is final: a comparison has run.
bool ContentsKnown(const CVeltraneDoc& doc) {
    return doc.m_bContentsCompared && !doc.IsComparing();
}

// Whether the two files of a shared entry are copies of each other.
bool AreIdentical(const CFileInfo& a, const CFileInfo& b) {
    return IsInCopySet(a) && IsInCopySet(b) && a.m_nContentSet == b.m_nContentSet;
}

// Whether a shared entry of nShared shows a pair of folders of those many
// entries: at least kLeastShared, and at least one half of the entries in
// either (shared / (a + b - shared) >= 1/2).
bool Holds(std::uint64_t nShared, std::uint64_t nEntriesA, std::uint64_t nEntriesB) {
    return nShared >= CFolderPairs::kLeastShared && 3 * nShared >= nEntriesA + nEntriesB;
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
      m_bContentsKnown(ContentsKnown(doc)) {
    if (doc.IsSearching() || doc.m_listDuplicates.IsEmpty())
        return;
    BuildTree(doc.RecordBlocks());
    std::vector<Candidate> candidates = FindCandidates(doc);
    ChooseShownPairs(std::move(candidates), m_bContentsKnown);
    SortRows();
    // Only the pairs' walks need the folders' lookup from now on.
    m_folderNodes = {};
    m_components = {};
}

bool CFolderPairs::IsCurrentFor(const CVeltraneDoc& doc) const {
    return m_pBlocks == &doc.RecordBlocks() && m_nListVersion == doc.ListVersion() &&
           m_bContentsKnown == ContentsKnown(doc);
}

std::uint64_t CFolderPairs::KeyOf(std::uint32_t a, std::uint32_t b) {
    if (a > b)
        std::swap(a, b);
    return std::uint64_t{a} << 32 | b;
}

// The tree of every folder that holds a live record, with the directories
// above them; each node's own files and the blocks they are in.
void CFolderPairs::BuildTree(const std::deque<CRecordBlock>& blocks) {
    m_nodes.assign(1, Node{});
    std::vector<std::pair<std::uint32_t, std::uint32_t>> owned;  // (node, block)
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const CRecordBlock& block = blocks[i];
        const CFolder* pFolder = nullptr;
        std::uint32_t nFiles = 0;
        for (std::size_t r = 0; r < block.Count(); ++r) {
            const CFileInfo& record = block.Record(r);
            if (!IsLive(record))
                continue;
            ++nFiles;
            pFolder = &record.Folder();
        }
        if (pFolder == nullptr)
            continue;
        const auto [it, bNew] = m_folderNodes.try_emplace(pFolder, kNone);
        if (bNew) {
            it->second = NodeOfPath(pFolder->m_native.path);
            if (it->second != kNone) {
                m_nodes[it->second].pFolder = pFolder;
                MarkDriveRoot(it->second, *pFolder);
            }
        }
        if (it->second == kNone)
            continue;
        m_nodes[it->second].nEntries += nFiles;
        owned.emplace_back(it->second, static_cast<std::uint32_t>(i));
    }
    // The blocks by node, in one array.
    for (const auto& [nNode, nBlock] : owned)
        ++m_nodes[nNode].nBlocks;
    std::uint32_t nNext = 0;
    for (Node& node : m_nodes) {
        node.nFirstBlock = nNext;
        nNext += node.nBlocks;
        node.nBlocks = 0;
    }
    m_blocksOfNodes.resize(owned.size());
    for (const auto& [nNode, nBlock] : owned) {
        Node& node = m_nodes[nNode];
        m_blocksOfNodes[node.nFirstBlock + node.nBlocks++] = nBlock;
    }
    NumberTree();
}

// The node of an absolute native path, made with the nodes above it where
// they are new; kNone for a path that is not absolute.
std::uint32_t CFolderPairs::NodeOfPath(std::string_view path) {
    if (path.empty() || path.front() != '/')
        return kNone;
    std::uint32_t nNode = 0;
    std::size_t nAt = 0;
    while (nAt < path.size()) {
        const std::size_t nSlash = path.find('/', nAt);
        const std::size_t nEnd = nSlash == std::string_view::npos ? path.size() : nSlash;
        if (nEnd > nAt) {
            const std::string_view name = path.substr(nAt, nEnd - nAt);
            const auto [itName, bNewName] =
                m_components.try_emplace(name, static_cast<std::uint32_t>(m_components.size()));
            const std::uint32_t nComponent = itName->second;
            const auto [itChild, bNewChild] =
                m_children.try_emplace(std::uint64_t{nNode} << 32 | nComponent,
                                       static_cast<std::uint32_t>(m_nodes.size()));
            if (bNewChild) {
                Node child;
                child.nParent = nNode;
                child.nComponent = nComponent;
                child.name = name;
                child.nNextSibling = m_nodes[nNode].nFirstChild;
                m_nodes[nNode].nFirstChild = itChild->second;
                m_nodes.push_back(child);
            }
            nNode = itChild->second;
        }
        nAt = nEnd + 1;
    }
    return nNode;
}

// The folder's text says how far below its drive's root it lies.
void CFolderPairs::MarkDriveRoot(std::uint32_t nNode, const CFolder& folder) {
    if (folder.m_strText.empty())
        return;
    for (std::uint32_t nUp = DepthOfText(folder.m_strText); nUp > 0; --nUp) {
        nNode = m_nodes[nNode].nParent;
        if (nNode == kNone)
            return;
    }
    m_nodes[nNode].bDriveRoot = true;
    m_nodes[nNode].cDrive = folder.m_strText.front();
}

// Depths, drives, subtree sizes and counts, and the order in which a
// subtree's nodes are numbered one after the other. Parents come before
// their children in m_nodes.
void CFolderPairs::NumberTree() {
    for (std::size_t n = 1; n < m_nodes.size(); ++n) {
        Node& node = m_nodes[n];
        const Node& parent = m_nodes[node.nParent];
        node.nDepth = parent.nDepth + 1;
        if (!node.bDriveRoot)
            node.cDrive = parent.cDrive;
    }
    for (std::size_t n = m_nodes.size() - 1; n > 0; --n) {
        Node& parent = m_nodes[m_nodes[n].nParent];
        parent.nSubtreeNodes += m_nodes[n].nSubtreeNodes;
        parent.nEntries += m_nodes[n].nEntries;
    }
    std::vector<std::uint32_t> nextFree(m_nodes.size());
    nextFree[0] = 1;
    for (std::size_t n = 1; n < m_nodes.size(); ++n) {
        Node& node = m_nodes[n];
        node.nPreorder = nextFree[node.nParent];
        nextFree[node.nParent] += node.nSubtreeNodes;
        nextFree[n] = node.nPreorder + 1;
    }
}

bool CFolderPairs::Contains(std::uint32_t nOuter, std::uint32_t nInner) const {
    const Node& outer = m_nodes[nOuter];
    const std::uint32_t nAt = m_nodes[nInner].nPreorder;
    return nAt >= outer.nPreorder && nAt < outer.nPreorder + outer.nSubtreeNodes;
}

bool CFolderPairs::AreNested(std::uint32_t a, std::uint32_t b) const {
    return Contains(a, b) || Contains(b, a);
}

std::uint32_t CFolderPairs::ChildNamed(std::uint32_t nParent, std::uint32_t nComponent) const {
    const auto it = m_children.find(std::uint64_t{nParent} << 32 | nComponent);
    return it == m_children.end() ? kNone : it->second;
}

// Every pair of folders that shares an entry of a name found in few
// folders, with how many such entries it shares. Two files of one name in
// folders a and b are one entry shared by a and b, and by their parents as
// long as the directories passed on the way up have the same names.
std::vector<CFolderPairs::Candidate> CFolderPairs::FindCandidates(const CVeltraneDoc& doc) {
    std::vector<std::uint64_t> keys;
    std::vector<CFileInfo*> group;
    std::vector<std::uint32_t> nodes;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        pos = NextNameGroup(doc.m_listDuplicates, pos, group);
        nodes.clear();
        for (const CFileInfo* pRecord : group) {
            const auto it = m_folderNodes.find(&pRecord->Folder());
            if (it != m_folderNodes.end() && it->second != kNone && m_nodes[it->second].cDrive != 0)
                nodes.push_back(it->second);
        }
        if (nodes.size() > kCommonNameFolders) {
            for (const std::uint32_t nNode : nodes)
                ++m_nodes[nNode].nCommonEntries;
            continue;
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            for (std::size_t j = i + 1; j < nodes.size(); ++j) {
                if (!AreNested(nodes[i], nodes[j]))
                    keys.push_back(KeyOf(nodes[i], nodes[j]));
            }
        }
    }
    for (std::size_t n = m_nodes.size() - 1; n > 0; --n)
        m_nodes[m_nodes[n].nParent].nCommonEntries += m_nodes[n].nCommonEntries;

    // The pairs of the files' own folders, counted once each, then carried
    // up the trees.
    std::sort(keys.begin(), keys.end());
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i + 1;
        while (j < keys.size() && keys[j] == keys[i])
            ++j;
        candidates.push_back({static_cast<std::uint32_t>(keys[i] >> 32),
                              static_cast<std::uint32_t>(keys[i]),
                              static_cast<std::uint32_t>(j - i)});
        i = j;
    }
    keys = {};
    const std::size_t nOwnFolders = candidates.size();
    for (std::size_t i = 0; i < nOwnFolders; ++i) {
        std::uint32_t a = candidates[i].a;
        std::uint32_t b = candidates[i].b;
        const std::uint32_t nShared = candidates[i].nShared;
        while (m_nodes[a].nComponent == m_nodes[b].nComponent && !m_nodes[a].bDriveRoot &&
               !m_nodes[b].bDriveRoot) {
            a = m_nodes[a].nParent;
            b = m_nodes[b].nParent;
            if (AreNested(a, b))
                break;
            candidates.push_back({std::min(a, b), std::max(a, b), nShared});
        }
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    std::size_t nKept = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (nKept > 0 && candidates[nKept - 1].a == candidates[i].a &&
            candidates[nKept - 1].b == candidates[i].b) {
            candidates[nKept - 1].nShared += candidates[i].nShared;
        } else {
            candidates[nKept++] = candidates[i];
        }
    }
    candidates.resize(nKept);
    return candidates;
}

// Whether the pair may hold once the names of many folders count as well:
// at most as many more shared entries as the fewer side has of them.
bool CFolderPairs::MayBeShown(const Candidate& candidate) const {
    const Node& a = m_nodes[candidate.a];
    const Node& b = m_nodes[candidate.b];
    const std::uint64_t nMost =
        std::uint64_t{candidate.nShared} + std::min(a.nCommonEntries, b.nCommonEntries);
    return Holds(nMost, a.nEntries, b.nEntries);
}

// Pairs nearer the drives' roots come first, so a shown pair is known
// before the pairs inside it are looked at.
void CFolderPairs::ChooseShownPairs(std::vector<Candidate> candidates, bool bContentsKnown) {
    std::erase_if(candidates, [this](const Candidate& c) { return !MayBeShown(c); });
    std::sort(candidates.begin(), candidates.end(), [this](const Candidate& x, const Candidate& y) {
        const std::uint32_t nDepthX = m_nodes[x.a].nDepth + m_nodes[x.b].nDepth;
        const std::uint32_t nDepthY = m_nodes[y.a].nDepth + m_nodes[y.b].nDepth;
        if (nDepthX != nDepthY)
            return nDepthX < nDepthY;
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
    std::unordered_map<std::uint64_t, bool> shown;
    std::vector<bool> inShown(m_nodes.size());
    for (const Candidate& candidate : candidates) {
        if (IsHidden(candidate.a, candidate.b, shown, inShown))
            continue;
        const SharedCounts counts = CountShared(candidate.a, candidate.b, bContentsKnown);
        if (!Holds(counts.nShared, m_nodes[candidate.a].nEntries, m_nodes[candidate.b].nEntries))
            continue;
        shown.emplace(KeyOf(candidate.a, candidate.b), true);
        inShown[candidate.a] = true;
        inShown[candidate.b] = true;
        m_pairs.push_back(PairOf(candidate.a, candidate.b, counts, bContentsKnown));
    }
}

// Whether a shown pair has a and b inside its two sides (or is theirs).
bool CFolderPairs::IsHidden(std::uint32_t a, std::uint32_t b,
                            const std::unordered_map<std::uint64_t, bool>& shown,
                            const std::vector<bool>& inShown) const {
    for (std::uint32_t x = a; x != kNone && m_nodes[x].cDrive != 0; x = m_nodes[x].nParent) {
        if (!inShown[x])
            continue;
        for (std::uint32_t y = b; y != kNone && m_nodes[y].cDrive != 0; y = m_nodes[y].nParent) {
            if (shown.contains(KeyOf(x, y)))
                return true;
        }
    }
    return false;
}

CFolderPairs::SharedCounts CFolderPairs::CountShared(std::uint32_t a, std::uint32_t b,
                                                     bool bContentsKnown) const {
    SharedCounts counts;
    VisitShared(a, b, [&](const CFileInfo& fileA, const CFileInfo& fileB) {
        ++counts.nShared;
        if (bContentsKnown && AreIdentical(fileA, fileB))
            ++counts.nIdentical;
        if (IsKeptBefore(fileA, fileB)) {
            ++counts.nKeptOfA;
        } else if (IsKeptBefore(fileB, fileA)) {
            ++counts.nKeptOfB;
        }
    });
    return counts;
}

// The first side is the one that holds more of the files the keep rule
// keeps; on a tie, the one on the lower drive letter, then the lower text.
CFolderPair CFolderPairs::PairOf(std::uint32_t a, std::uint32_t b, const SharedCounts& counts,
                                 bool bContentsKnown) const {
    bool bAFirst = counts.nKeptOfA > counts.nKeptOfB;
    if (counts.nKeptOfA == counts.nKeptOfB) {
        const char cDriveA = m_nodes[a].cDrive;
        const char cDriveB = m_nodes[b].cDrive;
        bAFirst =
            cDriveA != cDriveB ? cDriveA < cDriveB : lstrcmp(FolderText(a), FolderText(b)) <= 0;
    }
    if (!bAFirst)
        std::swap(a, b);
    CFolderPair pair;
    pair.nFirst = a;
    pair.nSecond = b;
    pair.nShared = counts.nShared;
    pair.nEntriesFirst = m_nodes[a].nEntries;
    pair.nEntriesSecond = m_nodes[b].nEntries;
    if (bContentsKnown)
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
        rows.push_back({pair, FolderText(pair.nFirst), FolderText(pair.nSecond)});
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

std::string CFolderPairs::FolderText(std::uint32_t nFolder) const {
    const Node& node = m_nodes[nFolder];
    if (node.pFolder != nullptr)
        return node.pFolder->m_strText;
    // A folder that holds only folders: its text as the search would have
    // made it, below its drive's root.
    std::vector<std::string_view> names;
    for (std::uint32_t n = nFolder; n != kNone && !m_nodes[n].bDriveRoot; n = m_nodes[n].nParent)
        names.push_back(m_nodes[n].name);
    std::string text{node.cDrive, ':', '\\'};
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        text.append(*it).push_back('\\');
    AnsiLower(text);
    return text;
}

std::string CFolderPairs::FolderPath(std::uint32_t nFolder) const {
    if (const CFolder* pFolder = m_nodes[nFolder].pFolder)
        return pFolder->m_native.path;
    std::vector<std::string_view> names;
    for (std::uint32_t n = nFolder; n != 0; n = m_nodes[n].nParent)
        names.push_back(m_nodes[n].name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path.append("/").append(*it);
    return path.empty() ? "/" : path;
}

void CFolderPairs::CollectFiles(std::uint32_t nNode, FileList& files) const {
    files.clear();
    const Node& node = m_nodes[nNode];
    for (std::uint32_t i = 0; i < node.nBlocks; ++i) {
        const CRecordBlock& block = (*m_pBlocks)[m_blocksOfNodes[node.nFirstBlock + i]];
        for (std::size_t r = 0; r < block.Count(); ++r) {
            const CFileInfo& record = block.Record(r);
            if (IsLive(record))
                files.emplace_back(record.NativeName(), &record);
        }
    }
    std::sort(files.begin(), files.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
}

// Walks the two subtrees side by side, through the directories of the same
// names, and visits the files of the same names in each pair of
// directories met.
template <class Visit>
void CFolderPairs::VisitShared(std::uint32_t a, std::uint32_t b, Visit&& visit) const {
    FileList filesA;
    FileList filesB;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pending{{a, b}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (std::uint32_t c = m_nodes[x].nFirstChild; c != kNone; c = m_nodes[c].nNextSibling) {
            const std::uint32_t d = ChildNamed(y, m_nodes[c].nComponent);
            if (d != kNone)
                pending.emplace_back(c, d);
        }
        if (m_nodes[x].nBlocks == 0 || m_nodes[y].nBlocks == 0)
            continue;
        CollectFiles(x, filesA);
        CollectFiles(y, filesB);
        auto itB = filesB.begin();
        for (const auto& [name, pFile] : filesA) {
            while (itB != filesB.end() && itB->first < name)
                ++itB;
            if (itB != filesB.end() && itB->first == name)
                visit(*pFile, *itB->second);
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
        if (!AreIdentical(first, second) || IsProtected(file))
            return;
        chosen.push_back(&file);
        // The pairs name the catalogue's records, which the caller may change.
        auto& record = const_cast<CFileInfo&>(file);
        if (!record.m_bHighlighted) {
            record.m_bHighlighted = true;
            ++doc.m_nHighlighted;
        }
    });
    return chosen;
}
