#include "catalogue/VeltraneDoc.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "catalogue/CollationPrefix.h"
#include "catalogue/ContentMarks.h"
#include "catalogue/CopyNames.h"
#include "catalogue/DriveScan.h"
#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/RecordBlock.h"
#include "catalogue/RecordLineWriter.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

IMPLEMENT_DYNCREATE(CVeltraneDoc, CDocument)

namespace {

constexpr int kBlockSize = 10;
// How many groups ahead of the one the collation lists the value of its
// map entry, its newest record, the one before it, and so on, are brought
// into the cache.
constexpr std::size_t kEntryAhead = 16;
constexpr std::size_t kRecordAhead[] = {12, 9, 6, 3};

}  // namespace

CVeltraneDoc::CVeltraneDoc() : m_mapNames(kBlockSize), m_listDuplicates(kBlockSize) {}

CVeltraneDoc::~CVeltraneDoc() {
    EmptyCatalogue();
}

std::vector<CFileInfo*> CVeltraneDoc::RecordsNamed(std::string_view name) const {
    std::vector<CFileInfo*> records;
    CObject* pValue = nullptr;
    if (!m_mapNames.Lookup(name, pValue))
        return records;
    for (auto* pRecord = static_cast<CFileInfo*>(pValue); pRecord != nullptr;
         pRecord = pRecord->m_pFiledBefore) {
        records.push_back(pRecord);
    }
    return records;
}

const CObList* CVeltraneDoc::NameListOf(std::string_view name) {
    CObject* pNewest = nullptr;
    if (!m_mapNames.Lookup(name, pNewest))
        return nullptr;
    CObject*& rNewest = m_mapNames.LookupOrAdd(name);
    const auto [it, bMade] = m_nameLists.try_emplace(&rNewest, kBlockSize);
    if (bMade) {
        try {
            for (auto* pRecord = static_cast<CFileInfo*>(rNewest); pRecord != nullptr;
                 pRecord = pRecord->m_pFiledBefore) {
                it->second.AddTail(pRecord);
            }
        } catch (...) {
            m_nameLists.erase(it);
            throw;
        }
    }
    return &it->second;
}

const CFolder& CVeltraneDoc::AddFolder(std::string text, CNativeDirectory native) {
    return *m_folders.emplace_back(
        std::make_unique<CFolder>(CFolder{std::move(text), std::move(native)}));
}

void CVeltraneDoc::AddFile(const FoundEntry& entry, const CFolder& folder) {
    FoundEntry file = entry;
    file.attribute &= static_cast<std::uint8_t>(~kAttrDirectory);
    CRecordBlock* pBlock =
        AdoptRecords(CRecordBlock(m_arena, folder, std::vector<FoundEntry>{file}));
    CFileInfo& record = pBlock->Record(0);
    const std::string_view name = record.NativeName();
    FileRecord(record, name, CMapStringToOb::HashKey(name), CollationPrefix(name));
}

CRecordBlock* CVeltraneDoc::AdoptRecords(std::optional<CRecordBlock> records) {
    if (!records)
        return nullptr;
    return &m_blocks.emplace_back(std::move(*records));
}

void CVeltraneDoc::AdoptCopiedNames(std::vector<std::string> names) {
    m_copiedNames.push_back(std::move(names));
}

std::string_view CVeltraneDoc::FilingNameOf(const CFileInfo& record, std::string& storage) const {
    return FilingName(record.NativeName(), m_bCopiesJoined, storage);
}

void CVeltraneDoc::EmptyCatalogue() {
    ++m_nListVersion;
    ForgetDuplicateCursor();
    m_listDuplicates.RemoveAll();
    m_nameLists.clear();
    m_repeatedNames.clear();
    m_repeatedNames.shrink_to_fit();
    m_mapNames.RemoveAll();
    m_copiedNames.clear();
    m_blocks.clear();
    m_arena = CRecordArena();
    m_folders.clear();
    m_bContentsCompared = false;
    m_folders.shrink_to_fit();
    m_nRecords = 0;
}

void CVeltraneDoc::RemoveRecord(POSITION pos) {
    auto* pRecord = static_cast<CFileInfo*>(m_listDuplicates.GetAt(pos));
    ++m_nListVersion;
    ForgetDuplicateCursor();
    m_listDuplicates.RemoveAt(pos);
    // The record is found by its identity among the records of the name it
    // was filed under, whatever has become of the case of m_strName since.
    std::string storage;
    const std::string_view name = FilingNameOf(*pRecord, storage);
    CObject* pNewest = nullptr;
    if (m_mapNames.Lookup(name, pNewest)) {
        // The entry stays, with no record when this was its last.
        CObject*& rNewest = m_mapNames.LookupOrAdd(name);
        if (rNewest == pRecord) {
            rNewest = pRecord->m_pFiledBefore;
        } else {
            for (auto* pLater = static_cast<CFileInfo*>(rNewest); pLater != nullptr;
                 pLater = pLater->m_pFiledBefore) {
                if (pLater->m_pFiledBefore == pRecord) {
                    pLater->m_pFiledBefore = pRecord->m_pFiledBefore;
                    break;
                }
            }
        }
        if (const auto it = m_nameLists.find(&rNewest); it != m_nameLists.end()) {
            if (POSITION own = it->second.Find(pRecord); own != nullptr)
                it->second.RemoveAt(own);
        }
        if (m_bContentsCompared)
            NumberContentSets(RecordsNamed(name));
    }
    CRecordBlock::DestroyRecord(*pRecord);
}

void CVeltraneDoc::BuildDuplicateList() {
    ++m_nListVersion;
    struct Group {
        std::uint64_t prefix;
        CObject* const* pNewest;
        const std::string* pCopied;  // with copies joined, the name filed under
        std::string_view Name() const {
            return pCopied != nullptr ? *pCopied
                                      : static_cast<const CFileInfo*>(*pNewest)->NativeName();
        }
    };
    std::vector<Group> groups;
    groups.reserve(m_repeatedNames.size());
    // Only a name found again is a group; it may have lost records since.
    for (const CRepeatedName& repeated : m_repeatedNames) {
        const auto* pNewest = static_cast<const CFileInfo*>(*repeated.pNewest);
        if (pNewest != nullptr && pNewest->m_pFiledBefore != nullptr)
            groups.push_back({repeated.prefix, repeated.pNewest, nullptr});
    }
    // A group of joined copies is named by the name they copy, which its
    // newest record's own name need not be.
    std::vector<std::string> copiedNames;
    if (m_bCopiesJoined) {
        copiedNames.resize(groups.size());
        for (std::size_t g = 0; g < groups.size(); ++g) {
            std::string storage;
            copiedNames[g] =
                FilingNameOf(*static_cast<const CFileInfo*>(*groups[g].pNewest), storage);
            groups[g].pCopied = &copiedNames[g];
        }
    }
    // The comparison is zero only for identical names, so no stable sort is
    // needed; a name counted twice is one group.
    std::sort(groups.begin(), groups.end(), [](const Group& left, const Group& right) {
        if (left.prefix != right.prefix)
            return left.prefix < right.prefix;
        return lstrcmp(left.Name(), right.Name()) < 0;
    });
    groups.erase(std::unique(groups.begin(), groups.end(),
                             [](const Group& a, const Group& b) { return a.pNewest == b.pNewest; }),
                 groups.end());
    ForgetDuplicateCursor();
    // In name order the groups' records lie anywhere in memory: each map
    // entry's value, then its records one after the other, are brought into
    // the cache a few groups before they are listed, each step reading what
    // the one before brought.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g + kEntryAhead < groups.size())
            __builtin_prefetch(groups[g + kEntryAhead].pNewest);
        for (std::size_t nDepth = 0; nDepth < std::size(kRecordAhead); ++nDepth) {
            if (g + kRecordAhead[nDepth] < groups.size())
                PrefetchRecordAt(*groups[g + kRecordAhead[nDepth]].pNewest, nDepth);
        }
        for (auto* pRecord = static_cast<CFileInfo*>(*groups[g].pNewest); pRecord != nullptr;
             pRecord = pRecord->m_pFiledBefore) {
            m_listDuplicates.AddTail(pRecord);
        }
    }
}

void CVeltraneDoc::PrefetchRecordAt(const CObject* pNewest, std::size_t nDepth) {
    const auto* pRecord = static_cast<const CFileInfo*>(pNewest);
    for (; nDepth > 0 && pRecord != nullptr; --nDepth)
        pRecord = pRecord->m_pFiledBefore;
    if (pRecord != nullptr)
        __builtin_prefetch(pRecord);
}

POSITION CVeltraneDoc::DuplicateAt(int nIndex) {
    const int nCount = m_listDuplicates.GetCount();
    if (nIndex < 0 || nIndex >= nCount)
        return nullptr;
    const int nFromCursor = m_posCursor != nullptr ? std::abs(nIndex - m_nCursor) : nCount;
    if (nFromCursor > std::min(nIndex, nCount - 1 - nIndex)) {
        m_posCursor = m_listDuplicates.FindIndex(nIndex);
    } else {
        while (m_nCursor < nIndex) {
            m_listDuplicates.GetNext(m_posCursor);
            ++m_nCursor;
        }
        while (m_nCursor > nIndex) {
            m_listDuplicates.GetPrev(m_posCursor);
            --m_nCursor;
        }
    }
    m_nCursor = nIndex;
    return m_posCursor;
}

std::string CVeltraneDoc::CountsText() const {
    return std::to_string(m_mapNames.GetCount()) + " file names found, " +
           std::to_string(m_listDuplicates.GetCount()) + " duplicated files" +
           (m_bFiltered ? " (filtered)" : "");
}

void CVeltraneDoc::WriteRecordLines(std::ostream& out, unsigned nJobs) const {
    POSITION pos = m_listDuplicates.GetHeadPosition();
    const RecordSource next = [&](std::vector<const CFileInfo*>& records, std::size_t nMax) {
        std::size_t n = 0;
        for (; n < nMax && pos != nullptr; ++n)
            records.push_back(static_cast<const CFileInfo*>(m_listDuplicates.GetNext(pos)));
        return n;
    };
    ::WriteRecordLines(next, out, (nJobs == 0 ? DefaultSearchJobs() : nJobs) - 1);
}

bool CVeltraneDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument())
        return false;
    m_sizeDoc = CSize{0, 0};
    return true;
}

bool CVeltraneDoc::OnOpenDocument(const std::string& pathName) {
    const bool bWasModified = IsModified();
    if (CDocument::OnOpenDocument(pathName)) {
        m_bContentsCompared = false;
        return true;
    }
    SetModifiedFlag(bWasModified);
    return false;
}

void CVeltraneDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_listDuplicates.Serialize(ar);
        return;
    }
    // A record's line cannot be read back, so only an empty list loads; a
    // list of records is refused before anything of it enters the catalogue.
    // Nothing may follow the count: a file that merely begins with two zero
    // bytes (an icon does) is no empty list.
    char after;
    if (ar.ReadCount() != 0 || ar.Read(&after, 1) != 0)
        throw CArchiveException(CArchiveException::badClass);
}

void CVeltraneDoc::SetHighlighted(CFileInfo& record, bool bHighlighted) {
    if (record.m_bHighlighted == bHighlighted)
        return;
    record.m_bHighlighted = bHighlighted;
    if (bHighlighted) {
        ++m_nHighlighted;
        m_nHighlightedBytes += record.m_dwSize;
    } else {
        --m_nHighlighted;
        m_nHighlightedBytes -= std::min(m_nHighlightedBytes, record.m_dwSize);
    }
}

void CVeltraneDoc::SetProtectedFolders(std::vector<std::string> folders) {
    m_protectedAsListed = std::move(folders);
    ResolveProtectedFolders();
}

void CVeltraneDoc::ResolveProtectedFolders() {
    m_protectedFolders = CListedFolders(m_protectedAsListed);
}

bool CVeltraneDoc::IsProtected(const CFileInfo& record) const {
    return !m_protectedFolders.IsEmpty() && m_protectedFolders.Holds(record.Folder().m_native.path);
}

ProtectedTest CVeltraneDoc::ProtectedRecords() const {
    if (!HasProtectedFolders())
        return {};
    return [this](const CFileInfo& record) { return IsProtected(record); };
}
