#pragma once

#include <cstddef>

#include "platform/core/Object.h"

// A position in a CObList: the node it stands for. It stays valid until that
// node itself is removed, whatever else is added or removed.
struct __POSITION;
using POSITION = __POSITION*;

// A doubly linked list of object references. The list does not own the
// objects. Nodes are allocated nBlockSize at a time; nodes of every list with
// the same block size share one pool, so a list of one element does not hold
// a whole block of its own.
class CObList : public CObject {
    DECLARE_DYNAMIC(CObList)

public:
    explicit CObList(int nBlockSize = 10);
    ~CObList() override;
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    CObject*& GetHead();
    CObject* GetHead() const;
    CObject*& GetTail();
    CObject* GetTail() const;

    POSITION AddHead(CObject* newElement);
    POSITION AddTail(CObject* newElement);
    // Adds every element of pNewList, in its order, before the head or after the tail.
    void AddHead(const CObList* pNewList);
    void AddTail(const CObList* pNewList);

    CObject* RemoveHead();
    CObject* RemoveTail();
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // Returns the element at rPosition and moves rPosition to the next (or
    // previous) node, null past the end.
    CObject*& GetNext(POSITION& rPosition);
    CObject* GetNext(POSITION& rPosition) const;
    CObject*& GetPrev(POSITION& rPosition);
    CObject* GetPrev(POSITION& rPosition) const;

    CObject*& GetAt(POSITION position);
    CObject* GetAt(POSITION position) const;
    void SetAt(POSITION pos, CObject* newElement);
    void RemoveAt(POSITION position);

    POSITION InsertBefore(POSITION position, CObject* newElement);
    POSITION InsertAfter(POSITION position, CObject* newElement);

    // The node holding searchValue, searching forward from the node after
    // startAfter (from the head when startAfter is null); null if none.
    POSITION Find(CObject* searchValue, POSITION startAfter = nullptr) const;
    // The node at a zero-based index; null if the index is out of range.
    POSITION FindIndex(int nIndex) const;

    // Storing: the count as a 16-bit value, then each element through
    // WriteObject. Loading: the count, then each element through ReadObject,
    // added at the tail.
    void Serialize(CArchive& ar) override;

private:
    struct CNode;
    class CNodePool;

    CNodePool* Pool() const;
    CNode* NewNode(CNode* pPrev, CNode* pNext);
    void FreeNode(CNode* pNode);

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    // The pool is found by it: a catalogue has a list for each name found
    // twice, and a pointer more in each would be as much again as its nodes' overhead.
    int m_nBlockSize;
};
