#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/RecordArena.h"
#include "platform/os/FoundEntry.h"

// The records of one directory's files, made together: one piece of an arena
// holds the records and their native names, so a million records cost a few
// dozen allocations, not millions. A block may be made on any thread; the
// catalogue adopts it with the records it files, and the records live until
// the block goes.
class CRecordBlock {
public:
    // A record for each entry that is not a directory, in the entries'
    // order, found in folder (which must outlive the block), in memory from arena.
    CRecordBlock(CRecordArena& arena, const CFolder& folder,
                 const std::vector<FoundEntry>& entries);
    // The same with the folder kept in the block, before its records.
    static CRecordBlock WithFolder(CRecordArena& arena, CFolder folder,
                                   const std::vector<FoundEntry>& entries);
    ~CRecordBlock();
    // Moving a block leaves its records where they are.
    CRecordBlock(CRecordBlock&& other) noexcept;
    CRecordBlock& operator=(CRecordBlock&& other) noexcept;
    CRecordBlock(const CRecordBlock&) = delete;
    CRecordBlock& operator=(const CRecordBlock&) = delete;

    std::size_t Count() const { return m_nRecords; }
    CFileInfo& Record(std::size_t nIndex) { return Records()[nIndex]; }
    const CFileInfo& Record(std::size_t nIndex) const { return Records()[nIndex]; }
    // The memory the block holds, in bytes.
    std::size_t Bytes() const { return m_nBytes; }

    // Destroys one record of a block. Its memory is the block's: an empty
    // record stands in its place until the block goes.
    static void DestroyRecord(CFileInfo& record);

private:
    CRecordBlock(CRecordArena& arena, const CFolder* pFolder, CFolder* pOwnFolder,
                 const std::vector<FoundEntry>& entries);
    CFileInfo* Records() const {
        const std::size_t folderBytes = m_pOwnFolder != nullptr ? sizeof(CFolder) : 0;
        return std::launder(reinterpret_cast<CFileInfo*>(m_memory.pMemory + folderBytes));
    }
    void DestroyRecords();

    // Its own folder if it keeps one, the records, then their names, each
    // ended by a null.
    CRecordArena::CPiece m_memory;
    CFolder* m_pOwnFolder = nullptr;  // in m_memory
    std::size_t m_nRecords = 0;       // records made so far
    std::size_t m_nBytes = 0;
};
