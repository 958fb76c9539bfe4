#include "catalogue/VeltraneDoc.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "catalogue/CollationPrefix.h"
#include "catalogue/ContentMarks.h"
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
// How many groups ahead of the one the collation copies its list, the
// list's first node and its second node are brought into the cache.
constexpr std::size_t kListAhead = 12;
constexpr std::size_t kFirstNodeAhead = 6;
constexpr std::size_t kSecondNodeAhead = 3;

std::vector<CFileInfo*> RecordsOf(const CObList& records) {
    std::vector<CFileInfo*> group;
    group.reserve(static_cast<std::size_t>(records.GetCount()));
    for (POSITION pos = records.GetHeadPosition(); pos != nullptr;)
        group.push_back(static_cast<CFileInfo*>(records.GetNext(pos)));
    return group;
}

}  // namespace

CVeltraneDoc::CVeltraneDoc() : m_mapNames(kBlockSize), m_listDuplicates(kBlockSize) {}

CVeltraneDoc::CNameList::CNameList(std::uint64_t nPrefix) : records(kBlockSize), prefix(nPrefix) {}

CVeltraneDoc::~CVeltraneDoc() {
    EmptyCatalogue();
}

CObList* CVeltraneDoc::NameListOf(CObject* pValue) {
    return pValue != nullptr && pValue->IsKindOf(RUNTIME_CLASS(CObList))
               ? static_cast<CObList*>(pValue)
               : nullptr;
}

std::vector<CFileInfo*> CVeltraneDoc::RecordsNamed(std::string_view name) const {
    std::vector<CFileInfo*> records;
    CObject* pValue = nullptr;
    if (!m_mapNames.Lookup(name, pValue))
        return records;
    const CObList* pList = NameListOf(pValue);
    if (pList == nullptr) {
        records.push_back(static_cast<CFileInfo*>(pValue));
        return records;
    }
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
        records.push_back(static_cast<CFileInfo*>(pList->GetNext(pos)));
    return records;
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

void CVeltraneDoc::FileRecord(CFileInfo& record, std::string_view name, std::uint64_t hash,
                              std::uint64_t prefix) {
    // Memory may run out at any allocation: the catalogue stays whole, and a
    // record not filed stays in its block until the catalogue is emptied.
    bool bAdded = false;
    CObject*& rValue = m_mapNames.LookupOrAddKept(name, hash, bAdded);
    ++m_nRecords;
    if (bAdded) {
        rValue = &record;
        return;
    }
    if (CObList* pList = NameListOf(rValue)) {
        pList->AddHead(&record);
        return;
    }
    // The name's second record: now it gets its name list.
    CObList& list = m_nameLists.emplace_back(prefix).records;
    list.AddHead(rValue);
    list.AddHead(&record);
    rValue = &list;
}

void CVeltraneDoc::EmptyCatalogue() {
    ForgetDuplicateCursor();
    m_listDuplicates.RemoveAll();
    m_nameLists.clear();
    m_mapNames.RemoveAll();
    m_blocks.clear();
    m_arena = CRecordArena();
    m_folders.clear();
    m_bContentsCompared = false;
    m_folders.shrink_to_fit();
    m_nRecords = 0;
}

void CVeltraneDoc::RemoveRecord(POSITION pos) {
    auto* pRecord = static_cast<CFileInfo*>(m_listDuplicates.GetAt(pos));
    ForgetDuplicateCursor();
    m_listDuplicates.RemoveAt(pos);
    // The record is found by its identity among the records of the name it
    // was filed under, whatever has become of the case of m_strName since.
    CObject* pValue = nullptr;
    if (m_mapNames.Lookup(pRecord->NativeName(), pValue)) {
        if (CObList* pList = NameListOf(pValue)) {
            if (POSITION own = pList->Find(pRecord); own != nullptr)
                pList->RemoveAt(own);
            if (m_bContentsCompared)
                NumberContentSets(RecordsOf(*pList));
        } else if (pValue == pRecord) {
            // The entry stays, with an empty name list.
            m_mapNames.SetAt(
                pRecord->NativeName(),
                &m_nameLists.emplace_back(CollationPrefix(pRecord->NativeName())).records);
        }
    }
    CRecordBlock::DestroyRecord(*pRecord);
}

void CVeltraneDoc::BuildDuplicateList() {
    struct Group {
        std::uint64_t prefix;
        const CObList* pRecords;
        std::string_view Name() const {
            return static_cast<const CFileInfo*>(pRecords->GetHead())->NativeName();
        }
    };
    std::vector<Group> groups;
    groups.reserve(m_nameLists.size());
    // Only a name found again has a name list; its records share its name.
    for (const CNameList& named : m_nameLists) {
        if (named.records.GetCount() >= 2)
            groups.push_back({named.prefix, &named.records});
    }
    // Keys are distinct and the comparison is zero only for identical names,
    // so the order is total and no stable sort is needed.
    std::sort(groups.begin(), groups.end(), [](const Group& left, const Group& right) {
        if (left.prefix != right.prefix)
            return left.prefix < right.prefix;
        return lstrcmp(left.Name(), right.Name()) < 0;
    });
    ForgetDuplicateCursor();
    // In name order the lists lie anywhere in memory: each list, then its
    // first node, then its second, is brought into the cache a few groups
    // before it is copied.
    for (std::size_t g = 0; g < groups.size(); ++g) {
        if (g + kListAhead < groups.size())
            __builtin_prefetch(groups[g + kListAhead].pRecords);
        if (g + kFirstNodeAhead < groups.size())
            __builtin_prefetch(groups[g + kFirstNodeAhead].pRecords->GetHeadPosition());
        if (g + kSecondNodeAhead < groups.size()) {
            const CObList& ahead = *groups[g + kSecondNodeAhead].pRecords;
            POSITION pos = ahead.GetHeadPosition();
            ahead.GetNext(pos);
            __builtin_prefetch(pos);
        }
        m_listDuplicates.AddTail(groups[g].pRecords);
    }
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
           std::to_string(m_listDuplicates.GetCount()) + " duplicated files";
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
    if (ar.ReadCount() != 0)
        throw CArchiveException(CArchiveException::badClass);
}
