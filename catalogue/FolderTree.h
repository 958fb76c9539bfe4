#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

class CFileInfo;
class CRecordBlock;
struct CFolder;

// The directories the catalogue's files lie in, as one tree from the
// filesystem's root by their native paths: every folder that holds a live
// record, and the directories above it. Nodes come parents first. Each
// node knows its own files (the record blocks they lie in), how many files
// its subtree holds, its drive, and where its subtree's nodes are numbered,
// so that whether one lies in another is one comparison. The tree refers to
// the catalogue's folders and records and holds while they stay.
class CFolderTree {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    struct Node {
        std::uint32_t nParent = kNone;
        std::uint32_t nFirstChild = kNone;
        std::uint32_t nNextSibling = kNone;
        std::uint32_t nPreorder = 0;
        std::uint32_t nSubtreeNodes = 1;  // itself included
        std::uint32_t nDepth = 0;
        std::uint32_t nEntries = 0;     // files in its subtree
        std::uint32_t nFirstBlock = 0;  // its own files' blocks, in m_blocksOfNodes
        std::uint32_t nBlocks = 0;
        std::uint64_t nNameHash = 0;
        std::string_view name;             // its native name, in a folder's native path
        const CFolder* pFolder = nullptr;  // the catalogue's folder, when it holds files
        char cDrive = 0;                   // the drive it lies on; 0 above the drives' roots
        bool bDriveRoot = false;
    };

    CFolderTree() = default;
    explicit CFolderTree(const std::deque<CRecordBlock>& blocks);

    std::size_t Size() const { return m_nodes.size(); }
    const Node& At(std::uint32_t nNode) const { return m_nodes[nNode]; }
    // The node of a folder of the catalogue; kNone for one not in the tree
    // (no native path), or once the folders were let go.
    std::uint32_t NodeOf(const CFolder& folder) const;
    void LetFoldersGo();
    std::uint32_t ChildNamed(std::uint32_t nParent, std::string_view name,
                             std::uint64_t nNameHash) const;
    // Whether inner lies in outer's subtree, or is outer.
    bool Contains(std::uint32_t nOuter, std::uint32_t nInner) const;
    bool AreNested(std::uint32_t a, std::uint32_t b) const {
        return Contains(a, b) || Contains(b, a);
    }
    // As the list shows directories ("c:\photos\2019\"), and the native path.
    std::string Text(std::uint32_t nNode) const;
    std::string Path(std::uint32_t nNode) const;
    // A file of a node, with the first eight bytes of its native name as a
    // number in their order, so that most comparisons of names read no name.
    struct CNamedFile {
        std::uint64_t nPrefix;
        const CFileInfo* pRecord;
    };
    // The live records of the node's own files, by native name.
    void CollectFiles(std::uint32_t nNode, std::vector<CNamedFile>& files) const;
    // <0, 0, >0 as the two files' native names compare, byte by byte.
    static int CompareNames(const CNamedFile& a, const CNamedFile& b);

private:
    // Node numbers by a 64-bit key, open-addressed: the folders by their
    // address, the children by their parent and name's hash. A key may be
    // shared; the caller tells its nodes apart.
    class CKeyTable {
    public:
        template <class Matches>
        std::uint32_t Find(std::uint64_t nKey, Matches matches) const;
        void Insert(std::uint64_t nKey, std::uint32_t nNode);
        void Clear() { m_slots = {}; }

    private:
        struct Slot {
            std::uint64_t nKey = 0;
            std::uint32_t nNode = kNone;
        };
        void Grow();
        std::vector<Slot> m_slots;
        std::size_t m_nUsed = 0;
    };

    std::uint32_t NodeOfPath(std::string_view path);
    std::uint32_t ChildOrNew(std::uint32_t nParent, std::string_view name);
    void MarkDriveRoot(std::uint32_t nNode, const CFolder& folder);
    void Number();

    const std::deque<CRecordBlock>* m_pBlocks = nullptr;
    std::vector<Node> m_nodes;
    std::vector<std::uint32_t> m_blocksOfNodes;  // indices into *m_pBlocks, by node
    CKeyTable m_children;
    CKeyTable m_folders;
    // The path met last, and its nodes with where each one's name ends:
    // folders come in the walk's order, so the next path most often
    // starts with all of it but its last name.
    std::string_view m_lastPath;
    std::vector<std::pair<std::size_t, std::uint32_t>> m_lastNodes;
};
