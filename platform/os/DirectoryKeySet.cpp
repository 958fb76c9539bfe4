/*
 * An open-addressing hash set with linear probing: Insert makes room first, then walks from the
 * key's hashed slot to the key itself or a free slot. Keys are never removed, so the first free
 * slot proves a key absent.
 */
#include "platform/os/DirectoryKeySet.h"

#include <limits>

namespace {

// No directory has this identity: inode numbers never reach it.
constexpr CDirectoryKey kEmpty{std::numeric_limits<std::uint64_t>::max(),
                               std::numeric_limits<std::uint64_t>::max()};
constexpr std::size_t kInitialSlots = 64;

}  // namespace

bool CDirectoryKeySet::Insert(const CDirectoryKey& key) {
    // Keeps the table at most half full, so a probe always meets a free slot and ends: with 64
    // slots and 32 keys, 33 * 2 exceeds 64 and it doubles.
    if ((m_nSize + 1) * 2 > m_slots.size())
        Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = CDirectoryKeyHash{}(key)&mask;; i = (i + 1) & mask) {
        if (m_slots[i] == key)
            return false;
        if (m_slots[i] == kEmpty) {
            m_slots[i] = key;
            ++m_nSize;
            return true;
        }
    }
}

void CDirectoryKeySet::Grow() {
    std::vector<CDirectoryKey> old(m_slots.empty() ? kInitialSlots : 2 * m_slots.size(), kEmpty);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const CDirectoryKey& key : old) {
        if (key == kEmpty)
            continue;
        std::size_t i = CDirectoryKeyHash{}(key)&mask;
        // The old keys are distinct, so only a free slot is looked for.
        while (m_slots[i] != kEmpty)
            i = (i + 1) & mask;
        m_slots[i] = key;
    }
}
