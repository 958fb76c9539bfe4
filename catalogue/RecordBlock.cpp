/*
 * Builds a directory's file records in one arena piece, in two passes over the entries: the first
 * adds up the size, the second constructs each record and copies its name behind the record array.
 * Records refer to their folder and names by address, so moving a block hands over the piece and
 * never relocates its contents.
 */
#include "catalogue/RecordBlock.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"

CRecordBlock::CRecordBlock(CRecordArena& arena, const CFolder& folder,
                           const std::vector<FoundEntry>& entries)
    : CRecordBlock(arena, &folder, nullptr, entries) {}

CRecordBlock CRecordBlock::WithFolder(CRecordArena& arena, CFolder folder,
                                      const std::vector<FoundEntry>& entries) {
    return CRecordBlock(arena, nullptr, &folder, entries);
}

// pOwnFolder: a folder to move into the block, when pFolder is null.
CRecordBlock::CRecordBlock(CRecordArena& arena, const CFolder* pFolder, CFolder* pOwnFolder,
                           const std::vector<FoundEntry>& entries) {
    std::size_t nFiles = 0;
    std::size_t nNameBytes = 0;
    // Must skip the same entries as the second pass, or the names would overrun the piece. Files
    // "a" and "bc" need 2 + 3 name bytes with their nulls.
    for (const FoundEntry& entry : entries) {
        if ((entry.attribute & kAttrDirectory) == 0) {
            ++nFiles;
            nNameBytes += entry.name.size() + 1;
        }
    }
    const std::size_t folderBytes = pOwnFolder != nullptr ? sizeof(CFolder) : 0;
    m_nBytes = folderBytes + nFiles * sizeof(CFileInfo) + nNameBytes;
    m_memory = arena.Allocate(m_nBytes);
    if (pOwnFolder != nullptr) {
        // Set before any record is made: Records() skips the folder's bytes only once this pointer
        // is set, and the records must refer to the moved folder, not the caller's.
        m_pOwnFolder = new (m_memory.pMemory) CFolder(std::move(*pOwnFolder));
        pFolder = m_pOwnFolder;
    }
    char* pName =
        reinterpret_cast<char*>(m_memory.pMemory + folderBytes + nFiles * sizeof(CFileInfo));
    try {
        for (const FoundEntry& entry : entries) {
            if ((entry.attribute & kAttrDirectory) != 0)
                continue;
            std::memcpy(pName, entry.name.data(), entry.name.size());
            pName[entry.name.size()] = '\0';
            CFileInfo* pRecord = new (Records() + m_nRecords)
                CFileInfo(CFoundName::Found(std::string_view(pName, entry.name.size())), entry.time,
                          entry.date, entry.size, *pFolder, false);
            ++m_nRecords;
            pRecord->SetOrigin(entry.inode, entry.mtimeNs, entry.ctimeNs);
            pName += entry.name.size() + 1;
        }
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the records counted so far
        // and the folder are destroyed here.
        DestroyRecords();
        throw;
    }
}

CRecordBlock::CRecordBlock(CRecordBlock&& other) noexcept
    : m_memory(std::move(other.m_memory)),
      m_pOwnFolder(std::exchange(other.m_pOwnFolder, nullptr)),
      m_nRecords(std::exchange(other.m_nRecords, 0)),
      m_nBytes(std::exchange(other.m_nBytes, 0)) {}

CRecordBlock& CRecordBlock::operator=(CRecordBlock&& other) noexcept {
    if (this != &other) {
        // Must come before the memory is replaced, which may free the chunk under these records.
        DestroyRecords();
        m_memory = std::move(other.m_memory);
        m_pOwnFolder = std::exchange(other.m_pOwnFolder, nullptr);
        m_nRecords = std::exchange(other.m_nRecords, 0);
        m_nBytes = std::exchange(other.m_nBytes, 0);
    }
    return *this;
}

CRecordBlock::~CRecordBlock() {
    DestroyRecords();
}

void CRecordBlock::DestroyRecords() {
    // Taken while m_pOwnFolder is still set, since the offset depends on it. Records go before the
    // folder they refer to.
    CFileInfo* pRecords = Records();
    for (std::size_t i = 0; i < m_nRecords; ++i)
        pRecords[i].~CFileInfo();
    m_nRecords = 0;
    if (m_pOwnFolder != nullptr)
        std::exchange(m_pOwnFolder, nullptr)->~CFolder();
}

void CRecordBlock::DestroyRecord(CFileInfo& record) {
    record.~CFileInfo();
    // DestroyRecords later runs the destructor on every slot, so this one must hold a live object.
    new (&record) CFileInfo();
}
