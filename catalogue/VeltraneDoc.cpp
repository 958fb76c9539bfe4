#include "catalogue/VeltraneDoc.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "catalogue/ContentMarks.h"
#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "platform/core/Archive.h"
#include "platform/core/Text.h"

IMPLEMENT_DYNCREATE(CVeltraneDoc, CDocument)

namespace {

constexpr int kBlockSize = 10;

CObList& NameList(CObject* pValue) {
    return *static_cast<CObList*>(pValue);
}

std::vector<CFileInfo*> RecordsOf(const CObList& records) {
    std::vector<CFileInfo*> group;
    group.reserve(static_cast<std::size_t>(records.GetCount()));
    for (POSITION pos = records.GetHeadPosition(); pos != nullptr;)
        group.push_back(static_cast<CFileInfo*>(records.GetNext(pos)));
    return group;
}

}  // namespace

CVeltraneDoc::CVeltraneDoc() : m_mapNames(kBlockSize), m_listDuplicates(kBlockSize) {}

CVeltraneDoc::~CVeltraneDoc() {
    EmptyCatalogue();
}

const CFolder& CVeltraneDoc::AddFolder(std::string text, CNativeDirectory native) {
    return m_folders.emplace_back(CFolder{std::move(text), std::move(native)});
}

void CVeltraneDoc::AddFile(const FoundEntry& entry, const CFolder& folder) {
    // Memory may run out at any allocation: the catalogue stays whole.
    auto pRecord = std::make_unique<CFileInfo>(std::string(entry.name), entry.time, entry.date,
                                               entry.size, folder, false);
    const std::string* pKey = nullptr;
    CObject*& rValue = m_mapNames.LookupOrAdd(entry.name, pKey);
    if (rValue == nullptr) {
        try {
            rValue = new CObList(kBlockSize);
        } catch (...) {
            m_mapNames.RemoveKey(entry.name);
            throw;
        }
    }
    pRecord->SetOrigin(pKey, entry.inode, entry.mtimeNs);
    NameList(rValue).AddHead(pRecord.get());
    pRecord.release();
}

void CVeltraneDoc::EmptyCatalogue() {
    ForgetDuplicateCursor();
    m_listDuplicates.RemoveAll();
    POSITION pos = m_mapNames.GetStartPosition();
    while (pos != nullptr) {
        const std::string* pKey = nullptr;
        CObject* pValue = nullptr;
        m_mapNames.GetNextAssoc(pos, pKey, pValue);
        CObList& records = NameList(pValue);
        for (POSITION rec = records.GetHeadPosition(); rec != nullptr;)
            delete records.GetNext(rec);
        delete &records;
    }
    m_mapNames.RemoveAll();
    m_folders.clear();
    m_bContentsCompared = false;
}

void CVeltraneDoc::RemoveRecord(POSITION pos) {
    auto* pRecord = static_cast<CFileInfo*>(m_listDuplicates.GetAt(pos));
    ForgetDuplicateCursor();
    m_listDuplicates.RemoveAt(pos);
    // The record is found by its identity in the list of the name it was
    // filed under, whatever has become of the case of m_strName since.
    CObject* pValue = nullptr;
    if (m_mapNames.Lookup(pRecord->NativeName(), pValue)) {
        CObList& records = NameList(pValue);
        if (POSITION own = records.Find(pRecord); own != nullptr)
            records.RemoveAt(own);
        if (m_bContentsCompared)
            NumberContentSets(RecordsOf(records));
    }
    delete pRecord;
}

void CVeltraneDoc::BuildDuplicateList() {
    struct Group {
        const std::string* pName;
        const CObList* pRecords;
    };
    std::vector<Group> groups;
    POSITION pos = m_mapNames.GetStartPosition();
    while (pos != nullptr) {
        const std::string* pKey = nullptr;
        CObject* pValue = nullptr;
        m_mapNames.GetNextAssoc(pos, pKey, pValue);
        if (NameList(pValue).GetCount() >= 2)
            groups.push_back({pKey, &NameList(pValue)});
    }
    // Keys are distinct and the comparison is zero only for identical names,
    // so the order is total and no stable sort is needed.
    std::sort(groups.begin(), groups.end(), [](const Group& left, const Group& right) {
        return lstrcmp(*left.pName, *right.pName) < 0;
    });
    ForgetDuplicateCursor();
    for (const Group& group : groups)
        m_listDuplicates.AddTail(group.pRecords);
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
