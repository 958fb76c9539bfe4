/*
 * Cuts pieces from a shared chunk by advancing an offset; each piece co-owns its chunk, so
 * starting a new one leaves earlier pieces valid.
 */
#include "catalogue/RecordArena.h"

#include <algorithm>

namespace {

constexpr std::size_t kChunkBytes = 4 * 1024 * 1024;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

}  // namespace

CRecordArena::CPiece CRecordArena::Allocate(std::size_t bytes) {
    // Rounding up keeps the next piece aligned: at alignment 16, 20 bytes take 32.
    bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
    if (!m_chunk || m_nSize - m_nUsed < bytes) {
        const std::size_t size = std::max(kChunkBytes, bytes);
        m_chunk = std::make_shared_for_overwrite<std::byte[]>(size);
        m_nSize = size;
        m_nUsed = 0;
    }
    CPiece piece{m_chunk, m_chunk.get() + m_nUsed};
    m_nUsed += bytes;
    return piece;
}
