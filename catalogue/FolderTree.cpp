/*
 * Builds a directory tree from the catalogue's record blocks in one constructor pass, then answers
 * lookups on it. The constructor finds each block's node by its folder's address and, for a folder
 * not met before, by its path, which creates any directories that are new. The blocks are grouped
 * by node and Number runs once all nodes exist; nesting tests and subtree totals mean nothing
 * before that. Nodes refer to each other by index, since the vector holding them moves as it
 * grows. Their names are views into the folders' path strings, which must therefore stay unchanged
 * while the tree is used.
 */
#include "catalogue/FolderTree.h"

#include <algorithm>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/RecordBlock.h"
#include "platform/core/MapStringToOb.h"
#include "platform/core/Text.h"

namespace {

// An empty native name marks a record that neither the file totals nor CollectFiles take in.
bool IsLive(const CFileInfo& record) {
    return !record.NativeName().empty();
}

// The directories below the drive's root that a folder's text names:
// "c:\" none, "c:\a\b\" two.
std::uint32_t DepthOfText(const std::string& text) {
    const auto nSeparators = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\\'));
    // Text without a backslash gives 0, because taking one from an unsigned zero would wrap to
    // about four billion levels.
    return nSeparators == 0 ? 0 : nSeparators - 1;
}

// The first eight bytes of a name, the first the highest, zeros past its end.
std::uint64_t PrefixOf(std::string_view name) {
    std::uint64_t nPrefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        // The unsigned cast ranks bytes from 0x80 up above ASCII, as a byte by byte comparison
        // does. "ab" gives 0x6162000000000000.
        const auto byte = i < name.size() ? static_cast<unsigned char>(name[i]) : 0U;
        nPrefix = nPrefix << 8 | byte;
    }
    return nPrefix;
}

std::uint64_t Mixed(std::uint64_t n) {
    n ^= n >> 33;
    n *= 0xFF51AFD7ED558CCDULL;
    return n ^ n >> 33;
}

// Adding one keeps node 0 from mixing to 0, which would leave the keys of the root's children as
// bare name hashes.
std::uint64_t ChildKey(std::uint32_t nParent, std::uint64_t nNameHash) {
    return nNameHash ^ Mixed(nParent + 1);
}

std::uint64_t FolderKey(const CFolder& folder) {
    return reinterpret_cast<std::uintptr_t>(&folder);
}

}  // namespace

template <class Matches>
std::uint32_t CFolderTree::CKeyTable::Find(std::uint64_t nKey, Matches matches) const {
    if (m_slots.empty())
        return kNone;
    const std::size_t nMask = m_slots.size() - 1;
    // Probes slot after slot, wrapping at the end. The mask can replace a modulo because the size
    // is a power of two, and the loop ends because Insert keeps at least half the slots empty.
    for (std::size_t i = Mixed(nKey) & nMask;; i = (i + 1) & nMask) {
        const Slot& slot = m_slots[i];
        if (slot.nNode == kNone)
            return kNone;
        if (slot.nKey == nKey && matches(slot.nNode))
            return slot.nNode;
    }
}

// Does not look for an entry already there, so callers search first. With 64 slots the table takes
// 32 nodes, and the 33rd doubles it.
void CFolderTree::CKeyTable::Insert(std::uint64_t nKey, std::uint32_t nNode) {
    if (2 * (m_nUsed + 1) > m_slots.size())
        Grow();
    const std::size_t nMask = m_slots.size() - 1;
    std::size_t i = Mixed(nKey) & nMask;
    while (m_slots[i].nNode != kNone)
        i = (i + 1) & nMask;
    m_slots[i] = {nKey, nNode};
    ++m_nUsed;
}

void CFolderTree::CKeyTable::Grow() {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
    // The Insert calls below count the nodes afresh, and cannot grow the table again because it
    // now has twice the slots.
    m_nUsed = 0;
    for (const Slot& slot : old) {
        if (slot.nNode != kNone)
            Insert(slot.nKey, slot.nNode);
    }
}

CFolderTree::CFolderTree(const std::deque<CRecordBlock>& blocks) : m_pBlocks(&blocks) {
    m_nodes.emplace_back();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> owned;  // (node, block)
    const CFolder* pLastFolder = nullptr;
    std::uint32_t nLastNode = kNone;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const CRecordBlock& block = blocks[i];
        const CFolder* pFolder = nullptr;
        std::uint32_t nFiles = 0;
        for (std::size_t r = 0; r < block.Count(); ++r) {
            const CFileInfo& record = block.Record(r);
            if (IsLive(record)) {
                ++nFiles;
                // The folder of the last live record stands for the whole block, so a block's
                // records must share one folder.
                pFolder = &record.Folder();
            }
        }
        if (pFolder == nullptr)
            continue;
        if (pFolder != pLastFolder) {
            pLastFolder = pFolder;
            nLastNode = NodeOf(*pFolder);
            if (nLastNode == kNone) {
                // A folder with an unknown address may still have a path that is in the tree, as
                // another folder's parent for instance. It then joins that node, and the first
                // folder to arrive stays its pFolder.
                nLastNode = NodeOfPath(pFolder->m_native.path);
                if (nLastNode != kNone) {
                    m_folders.Insert(FolderKey(*pFolder), nLastNode);
                    if (m_nodes[nLastNode].pFolder == nullptr) {
                        m_nodes[nLastNode].pFolder = pFolder;
                        MarkDriveRoot(nLastNode, *pFolder);
                    }
                }
            }
        }
        if (nLastNode == kNone)
            continue;
        // Holds the node's own files for now; Number adds those of the nodes below.
        m_nodes[nLastNode].nEntries += nFiles;
        owned.emplace_back(nLastNode, static_cast<std::uint32_t>(i));
    }
    // The blocks by node, in one array.
    for (const auto& [nNode, nBlock] : owned)
        ++m_nodes[nNode].nBlocks;
    // Turns the counts into start offsets, then reuses nBlocks as the fill position. If nodes 1
    // and 2 own 2 and 1 blocks, their ranges start at 0 and 2, and nBlocks is back at 2 and 1
    // after filling.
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
    m_lastPath = {};
    m_lastNodes = {};
    Number();
}

std::uint32_t CFolderTree::NodeOf(const CFolder& folder) const {
    return m_folders.Find(FolderKey(folder), [](std::uint32_t) { return true; });
}

// NodeOf finds nothing from here on, but Text and Path still read the folders through pFolder.
void CFolderTree::LetFoldersGo() {
    m_folders.Clear();
}

std::uint32_t CFolderTree::ChildNamed(std::uint32_t nParent, std::string_view name,
                                      std::uint64_t nNameHash) const {
    // Different children can share a key, so the parent and the name are both compared.
    return m_children.Find(ChildKey(nParent, nNameHash), [&](std::uint32_t nChild) {
        return m_nodes[nChild].nParent == nParent && m_nodes[nChild].name == name;
    });
}

std::uint32_t CFolderTree::ChildOrNew(std::uint32_t nParent, std::string_view name) {
    const std::uint64_t nHash = CMapStringToOb::HashKey(name);
    if (const std::uint32_t nChild = ChildNamed(nParent, name, nHash); nChild != kNone)
        return nChild;
    const auto nChild = static_cast<std::uint32_t>(m_nodes.size());
    Node child;
    child.nParent = nParent;
    child.nNameHash = nHash;
    child.name = name;
    // The new child goes to the front of its parent's list, so siblings run newest first. Being
    // appended to m_nodes, it has a higher index than its parent, which Number relies on.
    child.nNextSibling = m_nodes[nParent].nFirstChild;
    m_nodes[nParent].nFirstChild = nChild;
    m_nodes.push_back(child);
    m_children.Insert(ChildKey(nParent, nHash), nChild);
    return nChild;
}

// The node of an absolute native path, made with the nodes above it where
// they are new; kNone for a path that is not absolute.
std::uint32_t CFolderTree::NodeOfPath(std::string_view path) {
    if (path.empty() || path.front() != '/')
        return kNone;
    const std::size_t nCommon = static_cast<std::size_t>(
        std::mismatch(path.begin(), path.end(), m_lastPath.begin(), m_lastPath.end()).first -
        path.begin());
    std::uint32_t nNode = 0;
    std::size_t nAt = 1;
    // Drops remembered nodes until one is a whole leading part of the new path. After
    // "/mnt/c/a/b", the path "/mnt/c/a/x" shares 9 bytes: "b" ends at 10 and goes, "a" ends at 8
    // before a slash, so the walk resumes there. The slash test keeps "/mnt/c/a" from passing as a
    // parent of "/mnt/c/ab".
    while (!m_lastNodes.empty()) {
        const auto [nEnd, nLastNode] = m_lastNodes.back();
        if (nEnd <= nCommon && (nEnd == path.size() || path[nEnd] == '/')) {
            nNode = nLastNode;
            nAt = nEnd + 1;
            break;
        }
        m_lastNodes.pop_back();
    }
    while (nAt < path.size()) {
        const std::size_t nSlash = path.find('/', nAt);
        const std::size_t nEnd = nSlash == std::string_view::npos ? path.size() : nSlash;
        // Empty names are skipped, so "/a//b/" and "/a/b" reach the same node.
        if (nEnd > nAt) {
            nNode = ChildOrNew(nNode, path.substr(nAt, nEnd - nAt));
            m_lastNodes.emplace_back(nEnd, nNode);
        }
        nAt = nEnd + 1;
    }
    m_lastPath = path;
    return nNode;
}

// The folder's text says how far below its drive's root it lies.
void CFolderTree::MarkDriveRoot(std::uint32_t nNode, const CFolder& folder) {
    if (folder.m_strText.empty())
        return;
    // Climbs one parent for each directory in the text: "c:\a\b\" at "/mnt/c/a/b" climbs two and
    // marks "/mnt/c". Text deeper than the path runs off the root and marks nothing.
    for (std::uint32_t nUp = DepthOfText(folder.m_strText); nUp > 0; --nUp) {
        nNode = m_nodes[nNode].nParent;
        if (nNode == kNone)
            return;
    }
    m_nodes[nNode].bDriveRoot = true;
    m_nodes[nNode].cDrive = folder.m_strText.front();
}

// Depths, drives, subtree sizes and files, and the numbering in which a
// subtree's nodes follow each other. Parents come before their children.
void CFolderTree::Number() {
    for (std::size_t n = 1; n < m_nodes.size(); ++n) {
        Node& node = m_nodes[n];
        const Node& parent = m_nodes[node.nParent];
        node.nDepth = parent.nDepth + 1;
        if (!node.bDriveRoot)
            node.cDrive = parent.cDrive;
    }
    // Runs backwards so that a node's own sums are complete before they are added to its parent.
    for (std::size_t n = m_nodes.size() - 1; n > 0; --n) {
        Node& parent = m_nodes[m_nodes[n].nParent];
        parent.nSubtreeNodes += m_nodes[n].nSubtreeNodes;
        parent.nEntries += m_nodes[n].nEntries;
    }
    // nextFree holds the next unused number within a node's subtree, and each child reserves as
    // many as its subtree has nodes. If the root's children have subtrees of 3 and 1 nodes, they
    // get 1 and 4, and 2 and 3 go to the nodes below the first.
    std::vector<std::uint32_t> nextFree(m_nodes.size());
    nextFree[0] = 1;
    for (std::size_t n = 1; n < m_nodes.size(); ++n) {
        Node& node = m_nodes[n];
        node.nPreorder = nextFree[node.nParent];
        nextFree[node.nParent] += node.nSubtreeNodes;
        nextFree[n] = node.nPreorder + 1;
    }
}

bool CFolderTree::Contains(std::uint32_t nOuter, std::uint32_t nInner) const {
    const Node& outer = m_nodes[nOuter];
    const std::uint32_t nAt = m_nodes[nInner].nPreorder;
    // A subtree fills one unbroken range of numbers: an outer node at 1 with 3 nodes covers 1 to
    // 3, and 4 lies outside.
    return nAt >= outer.nPreorder && nAt < outer.nPreorder + outer.nSubtreeNodes;
}

std::string CFolderTree::Text(std::uint32_t nNode) const {
    const Node& node = m_nodes[nNode];
    if (node.pFolder != nullptr)
        return node.pFolder->m_strText;
    // A folder that holds only folders: its text as the search would have
    // made it, below its drive's root.
    std::vector<std::string_view> names;
    // Collects names from the bottom up, hence the reversed loop below. The drive's root adds no
    // name, as the letter stands for it.
    for (std::uint32_t n = nNode; n != kNone && !m_nodes[n].bDriveRoot; n = m_nodes[n].nParent)
        names.push_back(m_nodes[n].name);
    std::string text{node.cDrive, ':', '\\'};
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        text.append(*it).push_back('\\');
    AnsiLower(text);
    return text;
}

std::string CFolderTree::Path(std::uint32_t nNode) const {
    if (const CFolder* pFolder = m_nodes[nNode].pFolder)
        return pFolder->m_native.path;
    std::vector<std::string_view> names;
    // Stops at node 0, which has no name; asked for that node itself, the path stays empty and
    // becomes "/".
    for (std::uint32_t n = nNode; n != 0; n = m_nodes[n].nParent)
        names.push_back(m_nodes[n].name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path.append("/").append(*it);
    return path.empty() ? "/" : path;
}

void CFolderTree::CollectFiles(std::uint32_t nNode, std::vector<CNamedFile>& files) const {
    files.clear();
    const Node& node = m_nodes[nNode];
    std::size_t nFiles = 0;
    // An upper bound, since Count takes in records that are not live.
    for (std::uint32_t i = 0; i < node.nBlocks; ++i)
        nFiles += (*m_pBlocks)[m_blocksOfNodes[node.nFirstBlock + i]].Count();
    if (nFiles > files.capacity()) {
        // The room at once, with no copy and no spare room beside it.
        files = {};
        files.reserve(nFiles);
    }
    for (std::uint32_t i = 0; i < node.nBlocks; ++i) {
        const CRecordBlock& block = (*m_pBlocks)[m_blocksOfNodes[node.nFirstBlock + i]];
        for (std::size_t r = 0; r < block.Count(); ++r) {
            const CFileInfo& record = block.Record(r);
            if (IsLive(record))
                files.push_back({PrefixOf(record.NativeName()), &record});
        }
    }
    std::sort(files.begin(), files.end(),
              [](const CNamedFile& x, const CNamedFile& y) { return CompareNames(x, y) < 0; });
}

int CFolderTree::CompareNames(const CNamedFile& a, const CNamedFile& b) {
    // Differing prefixes settle the order, as with "DSC_0001.JPG" and "DSC_0002.JPG", which part
    // at the eighth byte. Equal ones decide nothing, so the whole names are compared.
    if (a.nPrefix != b.nPrefix)
        return a.nPrefix < b.nPrefix ? -1 : 1;
    return a.pRecord->NativeName().compare(b.pRecord->NativeName());
}
