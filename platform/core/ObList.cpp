/*
 * Implements a doubly linked list of object pointers whose nodes come from pools shared by all
 * lists with the same block size. Adding takes a node through NewNode, which asks the pool found
 * by Pool(), and then links it in. Removing unlinks the node before FreeNode hands it back. A
 * POSITION is the node's address in another type, so moving along the list or editing at a
 * position needs no search. An empty list has both end pointers null, and every change keeps the
 * ends, the links and the count in step.
 */
#include "platform/core/ObList.h"

#include <cassert>
#include <cstdint>
#include <map>
#include <new>

#include "platform/core/Archive.h"

// Not thread-safe: the lists, and the node pools they share, belong to the
// program's one thread.

struct CObList::CNode {
    // Serves two uses: the next node while in a list, and the next free node while in the pool.
    // Release overwrites it, so read it before freeing the node.
    CNode* pNext;
    CNode* pPrev;
    CObject* data;
};

// The nodes of every list with one block size. Nodes are carved nBlockSize at
// a time from blocks and kept on a free list when released; when the last node
// in use comes back, every block is returned to the system, so the memory of
// an emptied catalogue does not stay behind. Blocks are cut from slabs of a
// few dozen, so a million nodes cost a few thousand allocations, not a
// hundred thousand, each with its own overhead.
class CObList::CNodePool {
public:
    explicit CNodePool(int nBlockSize) : m_nBlockSize(nBlockSize) {}
    CNodePool(const CNodePool&) = delete;
    CNodePool& operator=(const CNodePool&) = delete;

    // The pool for a block size; pools live until the program ends (they are
    // never destroyed, so lists with static storage duration may outlive any
    // other static object).
    static CNodePool* ForBlockSize(int nBlockSize) {
        // Allocated and never deleted, so a static list destroyed late in program exit can still
        // release its nodes here.
        static auto* pools = new std::map<int, CNodePool*>;
        static CNodePool* lastPool = nullptr;
        // Remembers the last pool used, since each node added or freed comes through here; runs of
        // calls with one block size skip the map lookup.
        if (lastPool != nullptr && lastPool->m_nBlockSize == nBlockSize)
            return lastPool;
        // A new block size gets a null entry, filled just below. The reference writes the new pool
        // into the map itself.
        CNodePool*& pool = (*pools)[nBlockSize];
        if (pool == nullptr)
            pool = new CNodePool(nBlockSize);
        lastPool = pool;
        return pool;
    }

    CNode* Allocate() {
        // If AddBlock throws for lack of memory, neither the free list nor m_nInUse has changed
        // yet.
        if (m_pFreeList == nullptr)
            AddBlock();
        CNode* pNode = m_pFreeList;
        m_pFreeList = pNode->pNext;
        ++m_nInUse;
        return pNode;
    }

    void Release(CNode* pNode) {
        pNode->pNext = m_pFreeList;
        m_pFreeList = pNode;
        // The count covers all lists sharing the pool, so at zero no list holds a node and the
        // blocks can go. The node just released may lie in freed memory once this returns.
        if (--m_nInUse == 0)
            FreeBlocks();
    }

private:
    struct CBlock {
        CBlock* pNext;
        CNode* Nodes() { return reinterpret_cast<CNode*>(this + 1); }
    };
    // Nodes start directly after the header, so its size must be a multiple of their alignment.
    static_assert(sizeof(CBlock) % alignof(CNode) == 0);
    static_assert(sizeof(CNode) == 3 * sizeof(void*), "a list node is three pointers: 24 bytes");

    static constexpr std::size_t kBlocksPerSlab = 64;

    // With 8-byte pointers and a block size of 10, this is 8 + 10 * 24 = 248 bytes, and a slab
    // takes 8 + 64 * 248 = 15,880 bytes.
    std::size_t BlockBytes() const {
        return sizeof(CBlock) + sizeof(CNode) * std::size_t(m_nBlockSize);
    }

    // Memory for one more block, from the last slab or a new one.
    void* BlockMemory() {
        if (m_nSlabBlocksLeft == 0) {
            void* slab = ::operator new(sizeof(CBlock) + kBlocksPerSlab * BlockBytes());
            // The slab's own header links it to the earlier slabs; its first block begins right
            // after that header.
            m_pSlabs = new (slab) CBlock{m_pSlabs};
            m_pNextInSlab = reinterpret_cast<unsigned char*>(m_pSlabs + 1);
            m_nSlabBlocksLeft = kBlocksPerSlab;
        }
        void* memory = m_pNextInSlab;
        m_pNextInSlab += BlockBytes();
        --m_nSlabBlocksLeft;
        return memory;
    }

    void AddBlock() {
        void* memory = BlockMemory();
        CBlock* pBlock = new (memory) CBlock{m_pBlocks};
        m_pBlocks = pBlock;
        CNode* nodes = new (pBlock->Nodes()) CNode[std::size_t(m_nBlockSize)];
        // Chained so that the first node of the block is handed out first.
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            // Runs only when the free list is empty, so the block's last node ends the chain with
            // null.
            nodes[i].pNext = m_pFreeList;
            m_pFreeList = &nodes[i];
        }
    }

    void FreeBlocks() {
        // Blocks lie inside slabs, so deleting the slabs frees them too. Nodes and headers hold
        // only pointers and need no destructor calls.
        while (m_pSlabs != nullptr) {
            CBlock* pNext = m_pSlabs->pNext;
            ::operator delete(m_pSlabs);
            m_pSlabs = pNext;
        }
        // All of these point into freed memory by now. Clearing them makes the next Allocate start
        // again with a new slab.
        m_pBlocks = nullptr;
        m_pNextInSlab = nullptr;
        m_nSlabBlocksLeft = 0;
        m_pFreeList = nullptr;
    }

    const int m_nBlockSize;
    CNode* m_pFreeList = nullptr;
    CBlock* m_pBlocks = nullptr;
    CBlock* m_pSlabs = nullptr;  // each a CBlock header, then its blocks
    unsigned char* m_pNextInSlab = nullptr;
    std::size_t m_nSlabBlocksLeft = 0;
    std::size_t m_nInUse = 0;
};

namespace {

// Null stays null, which is how an empty list or the step past either end is reported to callers.
inline POSITION ToPosition(const void* pNode) {
    return reinterpret_cast<POSITION>(const_cast<void*>(pNode));
}

}  // namespace

// Gives the class no schema and no creation function, so IsSerializable() is false and
// CreateObject() returns null, although Serialize can be called on a list directly.
IMPLEMENT_DYNAMIC(CObList, CObject)

CObList::CObList(int nBlockSize) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1) {}

CObList::CNodePool* CObList::Pool() const {
    // A node must return to the pool it came from; that holds because the block size is fixed at
    // construction.
    return CNodePool::ForBlockSize(m_nBlockSize);
}

CObList::~CObList() {
    RemoveAll();
}

CObList::CNode* CObList::NewNode(CNode* pPrev, CNode* pNext) {
    // Comes before any link or count changes, so a failed allocation leaves the list as it was.
    CNode* pNode = Pool()->Allocate();
    pNode->pPrev = pPrev;
    pNode->pNext = pNext;
    pNode->data = nullptr;
    ++m_nCount;
    return pNode;
}

void CObList::FreeNode(CNode* pNode) {
    // The caller must have unlinked the node and copied what it needs from it, as Release reuses
    // pNext and may free the memory.
    Pool()->Release(pNode);
    --m_nCount;
}

CObject*& CObList::GetHead() {
    assert(m_pNodeHead != nullptr && "the list is not empty");
    // The reference is to the slot in the node: assigning through it replaces the element, and it
    // is good only until that node is removed.
    return m_pNodeHead->data;
}

CObject* CObList::GetHead() const {
    assert(m_pNodeHead != nullptr && "the list is not empty");
    return m_pNodeHead->data;
}

CObject*& CObList::GetTail() {
    assert(m_pNodeTail != nullptr && "the list is not empty");
    return m_pNodeTail->data;
}

CObject* CObList::GetTail() const {
    assert(m_pNodeTail != nullptr && "the list is not empty");
    return m_pNodeTail->data;
}

POSITION CObList::AddHead(CObject* newElement) {
    CNode* pNode = NewNode(nullptr, m_pNodeHead);
    pNode->data = newElement;
    if (m_pNodeHead != nullptr) {
        m_pNodeHead->pPrev = pNode;
    } else {
        // The first element is both head and tail.
        m_pNodeTail = pNode;
    }
    m_pNodeHead = pNode;
    return ToPosition(pNode);
}

POSITION CObList::AddTail(CObject* newElement) {
    CNode* pNode = NewNode(m_pNodeTail, nullptr);
    pNode->data = newElement;
    if (m_pNodeTail != nullptr) {
        m_pNodeTail->pNext = pNode;
    } else {
        m_pNodeHead = pNode;
    }
    m_pNodeTail = pNode;
    return ToPosition(pNode);
}

void CObList::AddHead(const CObList* pNewList) {
    assert(pNewList != nullptr && "a list to add");
    // From the other list's tail backwards, so its order is kept. Counted, so
    // that adding a list to itself ends.
    const CNode* pNode = pNewList->m_pNodeTail;
    for (int n = pNewList->m_nCount; n > 0; --n) {
        // Read before AddHead, which changes the old head's pPrev when a list is added to itself.
        const CNode* pPrev = pNode->pPrev;
        AddHead(pNode->data);
        pNode = pPrev;
    }
}

void CObList::AddTail(const CObList* pNewList) {
    assert(pNewList != nullptr && "a list to add");
    const CNode* pNode = pNewList->m_pNodeHead;
    // The count is taken once, before anything is added: a list A, B added to itself becomes A, B,
    // A, B and stops there.
    for (int n = pNewList->m_nCount; n > 0; --n) {
        const CNode* pNext = pNode->pNext;
        AddTail(pNode->data);
        pNode = pNext;
    }
}

CObject* CObList::RemoveHead() {
    assert(m_pNodeHead != nullptr && "the list is not empty");
    CNode* pOld = m_pNodeHead;
    CObject* value = pOld->data;
    m_pNodeHead = pOld->pNext;
    if (m_pNodeHead != nullptr) {
        m_pNodeHead->pPrev = nullptr;
    } else {
        m_pNodeTail = nullptr;
    }
    FreeNode(pOld);
    return value;
}

CObject* CObList::RemoveTail() {
    assert(m_pNodeTail != nullptr && "the list is not empty");
    CNode* pOld = m_pNodeTail;
    CObject* value = pOld->data;
    m_pNodeTail = pOld->pPrev;
    if (m_pNodeTail != nullptr) {
        m_pNodeTail->pNext = nullptr;
    } else {
        m_pNodeHead = nullptr;
    }
    FreeNode(pOld);
    return value;
}

void CObList::RemoveAll() {
    CNode* pNode = m_pNodeHead;
    while (pNode != nullptr) {
        // Must be read before FreeNode, which overwrites the link and, for the pool's last node in
        // use, frees the memory.
        CNode* pNext = pNode->pNext;
        FreeNode(pNode);
        pNode = pNext;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
}

POSITION CObList::GetHeadPosition() const {
    return ToPosition(m_pNodeHead);
}

POSITION CObList::GetTailPosition() const {
    return ToPosition(m_pNodeTail);
}

CObject*& CObList::GetNext(POSITION& rPosition) {
    CNode* pNode = reinterpret_cast<CNode*>(rPosition);
    assert(pNode != nullptr && "a position in the list");
    // Moves on before returning, so the caller may remove the node just visited and continue from
    // rPosition.
    rPosition = ToPosition(pNode->pNext);
    return pNode->data;
}

CObject* CObList::GetNext(POSITION& rPosition) const {
    const CNode* pNode = reinterpret_cast<const CNode*>(rPosition);
    assert(pNode != nullptr && "a position in the list");
    rPosition = ToPosition(pNode->pNext);
    return pNode->data;
}

CObject*& CObList::GetPrev(POSITION& rPosition) {
    CNode* pNode = reinterpret_cast<CNode*>(rPosition);
    assert(pNode != nullptr && "a position in the list");
    rPosition = ToPosition(pNode->pPrev);
    return pNode->data;
}

CObject* CObList::GetPrev(POSITION& rPosition) const {
    const CNode* pNode = reinterpret_cast<const CNode*>(rPosition);
    assert(pNode != nullptr && "a position in the list");
    rPosition = ToPosition(pNode->pPrev);
    return pNode->data;
}

CObject*& CObList::GetAt(POSITION position) {
    CNode* pNode = reinterpret_cast<CNode*>(position);
    assert(pNode != nullptr && "a position in the list");
    return pNode->data;
}

CObject* CObList::GetAt(POSITION position) const {
    const CNode* pNode = reinterpret_cast<const CNode*>(position);
    assert(pNode != nullptr && "a position in the list");
    return pNode->data;
}

void CObList::SetAt(POSITION pos, CObject* newElement) {
    CNode* pNode = reinterpret_cast<CNode*>(pos);
    assert(pNode != nullptr && "a position in the list");
    pNode->data = newElement;
}

void CObList::RemoveAt(POSITION position) {
    CNode* pOld = reinterpret_cast<CNode*>(position);
    assert(pOld != nullptr && "a position in the list");
    // The two tests are independent: a sole node passes both, leaving head and tail null, while a
    // middle node joins its two neighbours to each other.
    if (pOld == m_pNodeHead) {
        m_pNodeHead = pOld->pNext;
    } else {
        pOld->pPrev->pNext = pOld->pNext;
    }
    if (pOld == m_pNodeTail) {
        m_pNodeTail = pOld->pPrev;
    } else {
        pOld->pNext->pPrev = pOld->pPrev;
    }
    FreeNode(pOld);
}

POSITION CObList::InsertBefore(POSITION position, CObject* newElement) {
    // With no position to insert before, the element goes to the front; InsertAfter likewise
    // appends.
    if (position == nullptr)
        return AddHead(newElement);
    CNode* pOld = reinterpret_cast<CNode*>(position);
    CNode* pNew = NewNode(pOld->pPrev, pOld);
    pNew->data = newElement;
    if (pOld->pPrev != nullptr) {
        pOld->pPrev->pNext = pNew;
    } else {
        m_pNodeHead = pNew;
    }
    // Done last, because the test above still needs the old predecessor.
    pOld->pPrev = pNew;
    return ToPosition(pNew);
}

POSITION CObList::InsertAfter(POSITION position, CObject* newElement) {
    if (position == nullptr)
        return AddTail(newElement);
    CNode* pOld = reinterpret_cast<CNode*>(position);
    CNode* pNew = NewNode(pOld, pOld->pNext);
    pNew->data = newElement;
    if (pOld->pNext != nullptr) {
        pOld->pNext->pPrev = pNew;
    } else {
        m_pNodeTail = pNew;
    }
    pOld->pNext = pNew;
    return ToPosition(pNew);
}

POSITION CObList::Find(CObject* searchValue, POSITION startAfter) const {
    const CNode* pNode =
        startAfter == nullptr ? m_pNodeHead : reinterpret_cast<const CNode*>(startAfter)->pNext;
    for (; pNode != nullptr; pNode = pNode->pNext) {
        // Compares addresses, not contents. Passing each result back as startAfter visits every
        // occurrence.
        if (pNode->data == searchValue)
            return ToPosition(pNode);
    }
    return nullptr;
}

POSITION CObList::FindIndex(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    // From whichever end is nearer.
    const CNode* pNode;
    // With 10 elements, index 5 takes five steps from the head, and index 6 takes three steps back
    // from index 9.
    if (nIndex <= m_nCount / 2) {
        pNode = m_pNodeHead;
        for (int i = 0; i < nIndex; ++i)
            pNode = pNode->pNext;
    } else {
        pNode = m_pNodeTail;
        for (int i = m_nCount - 1; i > nIndex; --i)
            pNode = pNode->pPrev;
    }
    return ToPosition(pNode);
}

void CObList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::size_t>(m_nCount));
        for (const CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext) {
            ar.WriteObject(pNode->data);
        }
    } else {
        // Loading does not clear the list first: elements read are added after those already
        // there.
        const std::uint32_t count = ar.ReadCount();
        for (std::uint32_t i = 0; i < count; ++i)
            AddTail(ar.ReadObject(nullptr));
    }
}
