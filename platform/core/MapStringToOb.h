#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/ObList.h"

// A hash map from case-sensitive strings to object references. The map does
// not own the objects. Associations are allocated nBlockSize at a time.
class CMapStringToOb : public CObject {
    DECLARE_DYNAMIC(CMapStringToOb)

public:
    explicit CMapStringToOb(int nBlockSize = 10);
    ~CMapStringToOb() override;
    CMapStringToOb(const CMapStringToOb&) = delete;
    CMapStringToOb& operator=(const CMapStringToOb&) = delete;

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    bool Lookup(std::string_view key, CObject*& rValue) const;
    // The stored key equal to key, or null: it stays at the same address for
    // as long as the entry exists.
    const std::string* LookupKey(std::string_view key) const;
    // Sets the value of key, adding the entry when it is new; returns the stored key.
    const std::string& SetAt(std::string_view key, CObject* newValue);
    // The value of key, added as null when the key is new; rpKey receives the
    // stored key. One hash for what Lookup and SetAt would do in two.
    CObject*& LookupOrAdd(std::string_view key, const std::string*& rpKey);
    bool RemoveKey(std::string_view key);
    void RemoveAll();

    // Walks every entry once, in the map's own order.
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& rNextPosition, std::string& rKey, CObject*& rValue) const;
    // The same walk without copying the key.
    void GetNextAssoc(POSITION& rNextPosition, const std::string*& rpKey, CObject*& rValue) const;

private:
    struct CAssoc;
    struct CBlock;

    CAssoc* Find(std::string_view key, std::size_t hash) const;
    CAssoc* NewAssoc();
    void FreeAssoc(CAssoc* pAssoc);
    void GrowTable();
    CAssoc* FirstFrom(std::size_t bucket) const;

    CAssoc** m_pHashTable = nullptr;
    std::size_t m_nHashTableSize = 0;
    int m_nCount = 0;
    CAssoc* m_pFreeList = nullptr;
    CBlock* m_pBlocks = nullptr;
    int m_nBlockSize;
};
