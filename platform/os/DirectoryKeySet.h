#pragma once

#include <cstddef>
#include <vector>

#include "platform/os/NativeDirectory.h"

// The directories a search has met, by identity: one flat table, so that a
// set of a hundred thousand directories is one block of memory (given back
// whole when the set goes) rather than a hundred thousand nodes.
class CDirectoryKeySet {
public:
    // Adds key; false when it was there already.
    bool Insert(const CDirectoryKey& key);
    std::size_t Size() const { return m_nSize; }

private:
    void Grow();

    std::vector<CDirectoryKey> m_slots;  // a power of two of them; kEmpty where free
    std::size_t m_nSize = 0;
};
