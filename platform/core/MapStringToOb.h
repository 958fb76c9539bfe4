#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ObList.h"

// A hash map from case-sensitive strings to object references. The map does
// not own the objects. Keys are C strings, as the framework's strings are:
// they hold no null byte. Keys are copied into the map's own storage, unless
// they are added as kept keys, whose bytes their owner keeps unchanged for as
// long as the map holds them (names that a catalogue already stores once).
//
// Built for millions of short keys filed by one thread: entries lie in
// blocks in the order they were added, and an open-addressing table of
// eight-byte slots (a part of each key's hash beside its entry's number)
// finds them, so a lookup compares key bytes only when the hashes agree. A
// caller that hashes its keys elsewhere (on other threads) passes the hash
// in and prefetches the slot before it files.
class CMapStringToOb : public CObject {
    DECLARE_DYNAMIC(CMapStringToOb)

public:
    // nBlockSize: the entries allocated at a time, at least 10.
    explicit CMapStringToOb(int nBlockSize = 10);
    ~CMapStringToOb() override;
    CMapStringToOb(const CMapStringToOb&) = delete;
    CMapStringToOb& operator=(const CMapStringToOb&) = delete;

    // The hash the map files key under; the same on every thread.
    static std::uint64_t HashKey(std::string_view key);

    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    bool Lookup(std::string_view key, CObject*& rValue) const;
    // The stored key equal to key, or nothing: its bytes stay where they are
    // for as long as the entry exists.
    std::optional<std::string_view> LookupKey(std::string_view key) const;
    // Sets the value of key, adding the entry when it is new; returns the stored key.
    std::string_view SetAt(std::string_view key, CObject* newValue);
    // The value of key, added as null when the key is new. One hash for what
    // Lookup and SetAt would do in two.
    CObject*& LookupOrAdd(std::string_view key);
    // The same with the key's hash known, the key kept by the caller (not
    // copied: its bytes, followed by a null, must outlive the entry), and
    // bAdded saying whether the entry is new.
    CObject*& LookupOrAddKept(std::string_view key, std::uint64_t hash, bool& bAdded);
    // Brings what filing a key of this hash will read into the cache, in
    // steps a few keys apart, each step reading what the one before
    // brought: the first slots the key is looked for in; then, when one of
    // them holds an entry of the same hash, the entry; then the entry's key bytes
    // and the object its value points to. Always inlined: GCC finds no
    // effect in a function that only prefetches, and drops a call to it.
    void Prefetch(std::uint64_t hash) const;
    void PrefetchEntry(std::uint64_t hash) const;
    void PrefetchKeyAndValue(std::uint64_t hash) const;
    bool RemoveKey(std::string_view key);
    void RemoveAll();

    // Walks every entry once, in the map's own order (the order of adding).
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& rNextPosition, std::string& rKey, CObject*& rValue) const;
    // The same walk without copying the key.
    void GetNextAssoc(POSITION& rNextPosition, std::string_view& rKey, CObject*& rValue) const;

private:
    // Sixteen bytes: the key is a C string (its end is its null), null once removed.
    struct CEntry {
        const char* key;
        CObject* value;
    };
    struct CSlot {
        std::uint32_t nEntry;  // the entry's number + 1; 0 for a free slot
        std::uint32_t tag;     // the key's hash folded to 32 bits; the slot's number comes from it
    };
    static constexpr std::uint32_t kTombstone = 0xFFFFFFFF;
    // Half a cache line of slots: how far past its first slot a prefetch
    // reaches for a key.
    static constexpr std::uint32_t kSlotsProbedAhead = 4;

    // The same folding as Prefetch's.
    static std::uint32_t TagOf(std::uint64_t hash) {
        return static_cast<std::uint32_t>(hash ^ (hash >> 32));
    }
    static bool IsLive(const CSlot& slot) { return slot.nEntry != 0 && slot.nEntry != kTombstone; }
    // The slot of key's entry, or the free slot where it would go. Inline,
    // as what a catalogue's walk does for every file.
    CSlot* FindSlot(std::string_view key, std::uint64_t hash) const;
    CObject*& Add(CSlot* pSlot, std::string_view key, std::uint64_t hash);
    void AddEntryBlock();
    CEntry& EntryAt(std::uint32_t nEntry) const {
        return m_blocks[nEntry >> m_nBlockShift]
                       [nEntry & ((std::uint32_t(1) << m_nBlockShift) - 1)];
    }
    const CEntry* FirstEntryOf(std::uint64_t hash) const;
    const char* CopyKey(std::string_view key);
    void Grow();
    // The first live entry at or after nEntry, as a position.
    POSITION PositionFrom(std::uint32_t nEntry) const;

    CSlot* m_pSlots = nullptr;
    std::uint64_t m_nMask = 0;       // slots - 1; the slots are a power of two
    std::uint32_t m_nUsedSlots = 0;  // live entries and removed ones' tombstones
    int m_nCount = 0;
    std::uint32_t m_nEntries = 0;  // entries ever added, removed ones included
    std::uint32_t m_nBlockShift;   // entries per block: a power of two
    std::vector<std::unique_ptr<CEntry[]>> m_blocks;
    std::vector<std::unique_ptr<char[]>> m_keyChunks;  // copied keys
    char* m_pKeyNext = nullptr;  // where the next copied key goes in the last chunk
    std::size_t m_nKeyChunkFree = 0;
};

[[gnu::always_inline]] inline void CMapStringToOb::Prefetch(std::uint64_t hash) const {
    if (m_pSlots == nullptr)
        return;
    const std::uint64_t nHome = TagOf(hash) & m_nMask;
    __builtin_prefetch(&m_pSlots[nHome]);
    // A key's probe runs on a few slots past its first, often into the next line.
    __builtin_prefetch(&m_pSlots[(nHome + kSlotsProbedAhead) & m_nMask]);
}

// The entry filed under a hash among the first slots a key of that hash is
// looked for in (those Prefetch brings), if one of them holds it; else null.
[[gnu::always_inline]] inline const CMapStringToOb::CEntry* CMapStringToOb::FirstEntryOf(
    std::uint64_t hash) const {
    if (m_pSlots == nullptr)
        return nullptr;
    const std::uint32_t tag = TagOf(hash);
    std::uint64_t i = tag & m_nMask;
    for (std::uint32_t n = 0; n <= kSlotsProbedAhead; ++n, i = (i + 1) & m_nMask) {
        const CSlot& slot = m_pSlots[i];
        if (slot.nEntry == 0)
            return nullptr;
        if (slot.nEntry != kTombstone && slot.tag == tag)
            return &EntryAt(slot.nEntry - 1);
    }
    return nullptr;
}

[[gnu::always_inline]] inline void CMapStringToOb::PrefetchEntry(std::uint64_t hash) const {
    if (const CEntry* pEntry = FirstEntryOf(hash))
        __builtin_prefetch(pEntry);
}

[[gnu::always_inline]] inline void CMapStringToOb::PrefetchKeyAndValue(std::uint64_t hash) const {
    if (const CEntry* pEntry = FirstEntryOf(hash)) {
        __builtin_prefetch(pEntry->key);
        __builtin_prefetch(pEntry->value);
    }
}

inline CMapStringToOb::CSlot* CMapStringToOb::FindSlot(std::string_view key,
                                                       std::uint64_t hash) const {
    const std::uint32_t tag = TagOf(hash);
    CSlot* pFree = nullptr;
    for (std::uint64_t i = tag & m_nMask;; i = (i + 1) & m_nMask) {
        CSlot& slot = m_pSlots[i];
        if (slot.nEntry == 0)
            return pFree != nullptr ? pFree : &slot;
        if (slot.nEntry == kTombstone) {
            if (pFree == nullptr)
                pFree = &slot;
            continue;
        }
        if (slot.tag != tag)
            continue;
        const CEntry& entry = EntryAt(slot.nEntry - 1);
        if (std::strncmp(entry.key, key.data(), key.size()) == 0 && entry.key[key.size()] == '\0')
            return &slot;
    }
}

inline CObject*& CMapStringToOb::LookupOrAddKept(std::string_view key, std::uint64_t hash,
                                                 bool& bAdded) {
    if (m_pSlots == nullptr || std::uint64_t(m_nUsedSlots + 1) * 5 > (m_nMask + 1) * 4)
        Grow();
    CSlot* pSlot = FindSlot(key, hash);
    bAdded = !IsLive(*pSlot);
    if (!bAdded)
        return EntryAt(pSlot->nEntry - 1).value;
    return Add(pSlot, key, hash);
}

inline CObject*& CMapStringToOb::Add(CSlot* pSlot, std::string_view key, std::uint64_t hash) {
    assert(key.data()[key.size()] == '\0' && key.find('\0') == std::string_view::npos &&
           "a key is a C string");
    if ((m_nEntries & ((std::uint32_t(1) << m_nBlockShift) - 1)) == 0 &&
        (m_nEntries >> m_nBlockShift) == m_blocks.size()) {
        AddEntryBlock();
    }
    const std::uint32_t nEntry = m_nEntries++;
    CEntry& entry = EntryAt(nEntry);
    entry = {key.data(), nullptr};
    if (pSlot->nEntry == 0)
        ++m_nUsedSlots;
    *pSlot = {nEntry + 1, TagOf(hash)};
    ++m_nCount;
    return entry.value;
}
