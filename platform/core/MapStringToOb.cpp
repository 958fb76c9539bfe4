/*
 * Files object pointers under string keys in two structures: entries lie in blocks in the order of
 * adding, and a table of slots, probed one after the other from a place the hash gives, leads to
 * them. Adding may first rebuild the table, which leaves the entries where they are. Removal marks
 * both the slot and the entry: the slot's mark goes when it is reused or the table is rebuilt, the
 * entry's place is given back when the map is emptied.
 */
#include "platform/core/MapStringToOb.h"

#include <algorithm>
#include <cassert>
#include <cstring>

// Not thread-safe, like the rest of the framework's collections; HashKey
// alone may be called from any thread.

namespace {

constexpr std::uint64_t kInitialSlots = 16;  // a power of two; the table doubles
constexpr std::uint32_t kMinEntryBlock = 512;
constexpr std::size_t kKeyChunkBytes = 64 * 1024;

// MurmurHash64A (Austin Appleby, public domain): eight bytes a step, good
// spread in the low bits that pick the slot, fast on short file names.
std::uint64_t Murmur64A(std::string_view key) {
    constexpr std::uint64_t m = 0xc6a4a7935bd1e995ULL;
    constexpr int r = 47;
    const std::size_t len = key.size();
    const unsigned char* data = reinterpret_cast<const unsigned char*>(key.data());
    std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ (len * m);

    // The eight-byte steps end here: a 13-byte key takes one step and leaves 5 bytes to the switch
    // below.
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
    return h;
}

// One is added so that entry 0 does not become the null position, which ends a walk.
inline POSITION ToPosition(std::uint32_t nEntry) {
    return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(nEntry) + 1);
}

inline std::uint32_t EntryOf(POSITION position) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(position) - 1);
}

}  // namespace

IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)

CMapStringToOb::CMapStringToOb(int nBlockSize) : m_nBlockShift(0) {
    // Rounded up to a power of two, so EntryAt can shift and mask: the default 10 becomes 512
    // (shift 9), 1000 becomes 1024 (shift 10).
    const std::uint32_t nWanted =
        std::max<std::uint32_t>(kMinEntryBlock, nBlockSize > 0 ? nBlockSize : 1);
    while ((std::uint32_t(1) << m_nBlockShift) < nWanted)
        ++m_nBlockShift;
}

CMapStringToOb::~CMapStringToOb() {
    RemoveAll();
}

std::uint64_t CMapStringToOb::HashKey(std::string_view key) {
    return Murmur64A(key);
}

bool CMapStringToOb::Lookup(std::string_view key, CObject*& rValue) const {
    if (m_pSlots == nullptr)
        return false;
    const CSlot* pSlot = FindSlot(key, HashKey(key));
    // For a missing key FindSlot gives the place it would take, a free slot or a tombstone; rValue
    // is then left untouched.
    if (pSlot->nEntry == 0 || pSlot->nEntry == kTombstone)
        return false;
    rValue = EntryAt(pSlot->nEntry - 1).value;
    return true;
}

std::optional<std::string_view> CMapStringToOb::LookupKey(std::string_view key) const {
    if (m_pSlots == nullptr)
        return std::nullopt;
    const CSlot* pSlot = FindSlot(key, HashKey(key));
    if (pSlot->nEntry == 0 || pSlot->nEntry == kTombstone)
        return std::nullopt;
    return EntryAt(pSlot->nEntry - 1).key;
}

std::string_view CMapStringToOb::SetAt(std::string_view key, CObject* newValue) {
    LookupOrAdd(key) = newValue;
    return *LookupKey(key);
}

CObject*& CMapStringToOb::LookupOrAdd(std::string_view key) {
    const std::uint64_t hash = HashKey(key);
    if (m_pSlots != nullptr) {
        CSlot* pSlot = FindSlot(key, hash);
        if (pSlot->nEntry != 0 && pSlot->nEntry != kTombstone)
            return EntryAt(pSlot->nEntry - 1).value;
    }
    // Copied first, so a failure leaves the map as it was.
    const char* pKey = CopyKey(key);
    bool bAdded = false;
    // Looks the slot up again, since adding may rebuild the table and move it.
    return LookupOrAddKept(std::string_view(pKey, key.size()), hash, bAdded);
}

void CMapStringToOb::AddEntryBlock() {
    // Entries start uninitialised; m_nEntries tells how many have been filled. A block stays in
    // place when m_blocks grows, so references to values stay good as keys are added.
    m_blocks.push_back(std::make_unique_for_overwrite<CEntry[]>(std::size_t(1) << m_nBlockShift));
}

const char* CMapStringToOb::CopyKey(std::string_view key) {
    // Not null, which in an entry means removed.
    if (key.empty())
        return "";
    // What is left of the old chunk is given up; a key that does not fit in 64 KiB with its null
    // gets a chunk of just the size it needs.
    if (key.size() + 1 > m_nKeyChunkFree) {
        const std::size_t size = std::max(kKeyChunkBytes, key.size() + 1);
        m_keyChunks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_pKeyNext = m_keyChunks.back().get();
        m_nKeyChunkFree = size;
    }
    char* pKey = m_pKeyNext;
    std::memcpy(pKey, key.data(), key.size());
    pKey[key.size()] = '\0';
    m_pKeyNext += key.size() + 1;
    m_nKeyChunkFree -= key.size() + 1;
    return pKey;
}

bool CMapStringToOb::RemoveKey(std::string_view key) {
    if (m_pSlots == nullptr)
        return false;
    CSlot* pSlot = FindSlot(key, HashKey(key));
    if (pSlot->nEntry == 0 || pSlot->nEntry == kTombstone)
        return false;
    CEntry& entry = EntryAt(pSlot->nEntry - 1);
    // A null key makes walks skip the entry; its number is not used again until the map is
    // emptied.
    entry.key = nullptr;
    entry.value = nullptr;
    // Not 0, which would end a probe here and hide keys filed further along.
    pSlot->nEntry = kTombstone;
    // The last entry gone: everything goes back, as after RemoveAll.
    if (--m_nCount == 0)
        RemoveAll();
    return true;
}

void CMapStringToOb::RemoveAll() {
    delete[] m_pSlots;
    m_pSlots = nullptr;
    m_nMask = 0;
    m_nUsedSlots = 0;
    m_nCount = 0;
    m_nEntries = 0;
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_keyChunks.clear();
    m_keyChunks.shrink_to_fit();
    m_pKeyNext = nullptr;
    m_nKeyChunkFree = 0;
}

void CMapStringToOb::Grow() {
    // Doubles, or rebuilds at the same size when tombstones fill the table.
    const std::uint64_t nOld = m_pSlots == nullptr ? 0 : m_nMask + 1;
    std::uint64_t nNew = std::max(kInitialSlots, nOld);
    // Leaves room for the live keys and one more within three fifths of the table. Take 16 slots
    // with 12 used: if all 12 are live, 13 * 5 = 65 exceeds 48 and the table becomes 32; if 5 are
    // live, 6 * 5 = 30 does not, and the rebuild just drops the tombstones.
    while (std::uint64_t(m_nCount + 1) * 5 > nNew * 3)
        nNew *= 2;
    // Allocated before the old table is touched, so a failure loses nothing; the () zeroes the
    // slots, which makes them free.
    CSlot* pNew = new CSlot[nNew]();
    const std::uint64_t mask = nNew - 1;
    for (std::uint64_t i = 0; i < nOld; ++i) {
        const CSlot& slot = m_pSlots[i];
        if (slot.nEntry == 0 || slot.nEntry == kTombstone)
            continue;
        // The tag alone gives the new place, so no entry or key is read; the keys are all
        // different, so the first free slot will do.
        std::uint64_t j = slot.tag & mask;
        while (pNew[j].nEntry != 0)
            j = (j + 1) & mask;
        pNew[j] = slot;
    }
    delete[] m_pSlots;
    m_pSlots = pNew;
    m_nMask = mask;
    m_nUsedSlots = static_cast<std::uint32_t>(m_nCount);
}

POSITION CMapStringToOb::PositionFrom(std::uint32_t nEntry) const {
    for (; nEntry < m_nEntries; ++nEntry) {
        if (EntryAt(nEntry).key != nullptr)
            return ToPosition(nEntry);
    }
    return nullptr;
}

POSITION CMapStringToOb::GetStartPosition() const {
    return m_nCount == 0 ? nullptr : PositionFrom(0);
}

void CMapStringToOb::GetNextAssoc(POSITION& rNextPosition, std::string_view& rKey,
                                  CObject*& rValue) const {
    assert(rNextPosition != nullptr && "a position in the map, not past its end");
    const std::uint32_t nEntry = EntryOf(rNextPosition);
    const CEntry& entry = EntryAt(nEntry);
    rKey = entry.key;
    rValue = entry.value;
    // Already moved on, so the entry just given out may be removed before the next call; removing
    // the one rNextPosition now names would leave it on a null key.
    rNextPosition = PositionFrom(nEntry + 1);
}

void CMapStringToOb::GetNextAssoc(POSITION& rNextPosition, std::string& rKey,
                                  CObject*& rValue) const {
    std::string_view key;
    GetNextAssoc(rNextPosition, key, rValue);
    rKey.assign(key);
}
