#include "platform/core/MapStringToOb.h"

#include <cassert>
#include <cstring>
#include <new>

// Not thread-safe, like the rest of the framework's collections.

struct CMapStringToOb::CAssoc {
    CAssoc* pNext;      // the next in its bucket, or the next free association
    std::size_t nHash;  // the key's full hash, so growing never hashes again
    CObject* value;
    std::string key;
};

// A block of nBlockSize associations, allocated at once. Its associations
// stay constructed (empty keys while free) until the block is freed, and never
// move, so a stored key keeps its address while its entry exists.
struct CMapStringToOb::CBlock {
    CBlock* pNext;
    CAssoc* Assocs() { return reinterpret_cast<CAssoc*>(this + 1); }
};

namespace {

constexpr std::size_t kInitialTableSize = 16;  // a power of two; the table doubles

// MurmurHash64A (Austin Appleby, public domain): eight bytes a step, good
// spread in the low bits that pick the bucket, fast on short file names.
std::size_t HashKey(std::string_view key) {
    constexpr std::uint64_t m = 0xc6a4a7935bd1e995ULL;
    constexpr int r = 47;
    const std::size_t len = key.size();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(key.data());
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ (len * m);

    const unsigned char* const end = data + (len & ~std::size_t(7));
    for (; data != end; data += 8) {
        std::uint64_t k;
        std::memcpy(&k, data, 8);
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    switch (len & 7) {
        case 7:
            h ^= std::uint64_t(data[6]) << 48;
            [[fallthrough]];
        case 6:
            h ^= std::uint64_t(data[5]) << 40;
            [[fallthrough]];
        case 5:
            h ^= std::uint64_t(data[4]) << 32;
            [[fallthrough]];
        case 4:
            h ^= std::uint64_t(data[3]) << 24;
            [[fallthrough]];
        case 3:
            h ^= std::uint64_t(data[2]) << 16;
            [[fallthrough]];
        case 2:
            h ^= std::uint64_t(data[1]) << 8;
            [[fallthrough]];
        case 1:
            h ^= std::uint64_t(data[0]);
            h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return static_cast<std::size_t>(h);
}

inline POSITION ToPosition(const void* pAssoc) {
    return reinterpret_cast<POSITION>(const_cast<void*>(pAssoc));
}

}  // namespace

IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)

CMapStringToOb::CMapStringToOb(int nBlockSize) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 1) {}

CMapStringToOb::~CMapStringToOb() {
    RemoveAll();
}

CMapStringToOb::CAssoc* CMapStringToOb::Find(std::string_view key, std::size_t hash) const {
    if (m_pHashTable == nullptr)
        return nullptr;
    for (CAssoc* pAssoc = m_pHashTable[hash & (m_nHashTableSize - 1)]; pAssoc != nullptr;
         pAssoc = pAssoc->pNext) {
        if (pAssoc->nHash == hash && pAssoc->key.size() == key.size() &&
            std::memcmp(pAssoc->key.data(), key.data(), key.size()) == 0) {
            return pAssoc;
        }
    }
    return nullptr;
}

bool CMapStringToOb::Lookup(std::string_view key, CObject*& rValue) const {
    const CAssoc* pAssoc = Find(key, HashKey(key));
    if (pAssoc == nullptr)
        return false;
    rValue = pAssoc->value;
    return true;
}

const std::string* CMapStringToOb::LookupKey(std::string_view key) const {
    const CAssoc* pAssoc = Find(key, HashKey(key));
    return pAssoc != nullptr ? &pAssoc->key : nullptr;
}

const std::string& CMapStringToOb::SetAt(std::string_view key, CObject* newValue) {
    const std::string* pKey = nullptr;
    LookupOrAdd(key, pKey) = newValue;
    return *pKey;
}

CObject*& CMapStringToOb::LookupOrAdd(std::string_view key, const std::string*& rpKey) {
    const std::size_t hash = HashKey(key);
    if (CAssoc* pAssoc = Find(key, hash)) {
        rpKey = &pAssoc->key;
        return pAssoc->value;
    }
    if (m_pHashTable == nullptr || std::size_t(m_nCount) >= m_nHashTableSize)
        GrowTable();
    CAssoc* pAssoc = NewAssoc();
    try {
        pAssoc->key.assign(key.data(), key.size());
    } catch (...) {
        FreeAssoc(pAssoc);
        throw;
    }
    pAssoc->nHash = hash;
    pAssoc->value = nullptr;
    CAssoc*& bucket = m_pHashTable[hash & (m_nHashTableSize - 1)];
    pAssoc->pNext = bucket;
    bucket = pAssoc;
    rpKey = &pAssoc->key;
    return pAssoc->value;
}

bool CMapStringToOb::RemoveKey(std::string_view key) {
    if (m_pHashTable == nullptr)
        return false;
    const std::size_t hash = HashKey(key);
    for (CAssoc** ppLink = &m_pHashTable[hash & (m_nHashTableSize - 1)]; *ppLink != nullptr;
         ppLink = &(*ppLink)->pNext) {
        CAssoc* pAssoc = *ppLink;
        if (pAssoc->nHash == hash && pAssoc->key == key) {
            *ppLink = pAssoc->pNext;
            FreeAssoc(pAssoc);
            return true;
        }
    }
    return false;
}

void CMapStringToOb::RemoveAll() {
    while (m_pBlocks != nullptr) {
        CBlock* pNext = m_pBlocks->pNext;
        CAssoc* assocs = m_pBlocks->Assocs();
        for (int i = 0; i < m_nBlockSize; ++i)
            assocs[i].~CAssoc();
        ::operator delete(m_pBlocks);
        m_pBlocks = pNext;
    }
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    m_nHashTableSize = 0;
    m_pFreeList = nullptr;
    m_nCount = 0;
}

CMapStringToOb::CAssoc* CMapStringToOb::FirstFrom(std::size_t bucket) const {
    for (; bucket < m_nHashTableSize; ++bucket) {
        if (m_pHashTable[bucket] != nullptr)
            return m_pHashTable[bucket];
    }
    return nullptr;
}

POSITION CMapStringToOb::GetStartPosition() const {
    return m_nCount == 0 ? nullptr : ToPosition(FirstFrom(0));
}

void CMapStringToOb::GetNextAssoc(POSITION& rNextPosition, const std::string*& rpKey,
                                  CObject*& rValue) const {
    const CAssoc* pAssoc = reinterpret_cast<const CAssoc*>(rNextPosition);
    assert(pAssoc != nullptr && "a position in the map, not past its end");
    rpKey = &pAssoc->key;
    rValue = pAssoc->value;
    const CAssoc* pNext = pAssoc->pNext;
    if (pNext == nullptr)
        pNext = FirstFrom((pAssoc->nHash & (m_nHashTableSize - 1)) + 1);
    rNextPosition = ToPosition(pNext);
}

void CMapStringToOb::GetNextAssoc(POSITION& rNextPosition, std::string& rKey,
                                  CObject*& rValue) const {
    const std::string* pKey = nullptr;
    GetNextAssoc(rNextPosition, pKey, rValue);
    rKey = *pKey;
}

CMapStringToOb::CAssoc* CMapStringToOb::NewAssoc() {
    static_assert(sizeof(CBlock) % alignof(CAssoc) == 0);
    if (m_pFreeList == nullptr) {
        void* memory = ::operator new(sizeof(CBlock) + sizeof(CAssoc) * std::size_t(m_nBlockSize));
        CBlock* pBlock = new (memory) CBlock{m_pBlocks};
        m_pBlocks = pBlock;
        CAssoc* assocs = pBlock->Assocs();
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            new (&assocs[i]) CAssoc{m_pFreeList, 0, nullptr, std::string()};
            m_pFreeList = &assocs[i];
        }
    }
    CAssoc* pAssoc = m_pFreeList;
    m_pFreeList = pAssoc->pNext;
    ++m_nCount;
    return pAssoc;
}

void CMapStringToOb::FreeAssoc(CAssoc* pAssoc) {
    std::string().swap(pAssoc->key);  // gives back a long key's memory
    pAssoc->value = nullptr;
    pAssoc->pNext = m_pFreeList;
    m_pFreeList = pAssoc;
    // The last entry gone: everything goes back, as after RemoveAll.
    if (--m_nCount == 0)
        RemoveAll();
}

void CMapStringToOb::GrowTable() {
    const std::size_t newSize = m_nHashTableSize == 0 ? kInitialTableSize : m_nHashTableSize * 2;
    CAssoc** newTable = new CAssoc*[newSize]();
    for (std::size_t bucket = 0; bucket < m_nHashTableSize; ++bucket) {
        CAssoc* pAssoc = m_pHashTable[bucket];
        while (pAssoc != nullptr) {
            CAssoc* pNext = pAssoc->pNext;
            CAssoc*& newBucket = newTable[pAssoc->nHash & (newSize - 1)];
            pAssoc->pNext = newBucket;
            newBucket = pAssoc;
            pAssoc = pNext;
        }
    }
    delete[] m_pHashTable;
    m_pHashTable = newTable;
    m_nHashTableSize = newSize;
}
