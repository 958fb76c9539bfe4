#pragma once

#include <cstdint>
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
    // brought: the slot the key is looked for first; then, when that slot
    // holds an entry of the same hash, the entry; then the entry's key bytes
    // and the object its value points to.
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
    struct CEntry;
    struct CSlot {
        std::uint32_t nEntry;  // the entry's number + 1; 0 for a free slot
        std::uint32_t tag;     // the key's hash folded to 32 bits; the slot's number comes from it
    };

    // The slot of key's entry, or the free slot where it would go.
    CSlot* FindSlot(std::string_view key, std::uint64_t hash) const;
    CObject*& Add(CSlot* pSlot, std::string_view key, std::uint64_t hash);
    CEntry& EntryAt(std::uint32_t nEntry) const;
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

inline void CMapStringToOb::Prefetch(std::uint64_t hash) const {
    if (m_pSlots != nullptr)
        __builtin_prefetch(&m_pSlots[(hash ^ (hash >> 32)) & m_nMask]);
}
