#pragma once

#include <cstddef>
#include <memory>

// Memory for record blocks, cut from large chunks: one thread's arena. A
// block keeps its chunk alive, so a chunk goes when the last block cut from
// it goes, on whatever thread. Large chunks matter for the workers: growing
// a thread's heap a page at a time takes a lock of the whole process, which
// would make the workers wait for each other.
class CRecordArena {
public:
    struct CPiece {
        std::shared_ptr<std::byte[]> chunk;  // keeps the memory alive
        std::byte* pMemory = nullptr;        // aligned for any record
    };

    // bytes of memory, valid while the piece's chunk is held.
    CPiece Allocate(std::size_t bytes);

private:
    std::shared_ptr<std::byte[]> m_chunk;
    std::size_t m_nUsed = 0;
    std::size_t m_nSize = 0;
};
