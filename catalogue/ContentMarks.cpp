#include "catalogue/ContentMarks.h"

#include <cstdint>
#include <unordered_map>

#include "catalogue/FileInfo.h"
#include "catalogue/VeltraneDoc.h"

namespace {

// The highest set number a mark shows in full.
constexpr std::uint32_t kWidestMark = 99;

bool IsInSet(const CFileInfo& record) {
    return record.m_nContentSet != CFileInfo::kContentUnique &&
           record.m_nContentSet != CFileInfo::kContentUnknown;
}

CFileInfo* RecordAt(const CObList& list, POSITION pos) {
    return static_cast<CFileInfo*>(list.GetAt(pos));
}

// "=12", appended rather than concatenated: GCC 12 takes a literal plus a
// string for an overlapping copy when it optimizes (-Wrestrict).
std::string SetNumberText(std::uint32_t nSet) {
    std::string text(1, '=');
    text += std::to_string(nSet);
    return text;
}

}  // namespace

POSITION NextNameGroup(const CObList& list, POSITION pos, std::vector<CFileInfo*>& group) {
    group.clear();
    if (pos == nullptr)
        return nullptr;
    // The records of one name stand together in the list.
    const std::string_view name = RecordAt(list, pos)->NativeName();
    while (pos != nullptr && RecordAt(list, pos)->NativeName() == name)
        group.push_back(static_cast<CFileInfo*>(list.GetNext(pos)));
    return pos;
}

CCopySetCounts NumberContentSets(const std::vector<CFileInfo*>& group) {
    struct Set {
        int nMembers = 0;
        std::uint32_t nNumber = 0;
    };
    std::unordered_map<std::uint32_t, Set> sets;
    for (const CFileInfo* pRecord : group) {
        if (IsInSet(*pRecord))
            ++sets[pRecord->m_nContentSet].nMembers;
    }
    CCopySetCounts counts;
    std::uint32_t nNext = 0;
    for (CFileInfo* pRecord : group) {
        if (!IsInSet(*pRecord))
            continue;
        Set& set = sets[pRecord->m_nContentSet];
        if (set.nMembers < 2) {
            pRecord->m_nContentSet = CFileInfo::kContentUnique;
            continue;
        }
        if (set.nNumber == 0) {
            set.nNumber = ++nNext;
            ++counts.nSets;
        } else {
            ++counts.nCopies;
        }
        pRecord->m_nContentSet = set.nNumber;
    }
    return counts;
}

std::string ContentMarkText(const CFileInfo& record) {
    if (record.m_nContentSet == CFileInfo::kContentUnknown)
        return "?";
    if (record.m_nContentSet == CFileInfo::kContentUnique)
        return {};
    if (record.m_nContentSet > kWidestMark)
        return "=+";
    return SetNumberText(record.m_nContentSet);
}

std::string ContentMarkTip(const CFileInfo& record) {
    if (!IsInSet(record) || record.m_nContentSet <= kWidestMark)
        return {};
    return SetNumberText(record.m_nContentSet);
}

int HighlightCopies(CVeltraneDoc& doc) {
    int nHighlighted = 0;
    std::vector<CFileInfo*> group;
    std::unordered_map<std::uint32_t, const CFileInfo*> kept;  // set -> its oldest file
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        pos = NextNameGroup(doc.m_listDuplicates, pos, group);
        kept.clear();
        for (const CFileInfo* pRecord : group) {
            if (!IsInSet(*pRecord))
                continue;
            const CFileInfo*& pKept = kept[pRecord->m_nContentSet];
            if (pKept == nullptr || pRecord->Identity().mtimeNs < pKept->Identity().mtimeNs)
                pKept = pRecord;
        }
        for (CFileInfo* pRecord : group) {
            if (!IsInSet(*pRecord) || pRecord->m_bHighlighted ||
                kept[pRecord->m_nContentSet] == pRecord) {
                continue;
            }
            pRecord->m_bHighlighted = true;
            ++nHighlighted;
        }
    }
    doc.m_nHighlighted += nHighlighted;
    return nHighlighted;
}

void ClearHighlights(CVeltraneDoc& doc) {
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;)
        static_cast<CFileInfo*>(doc.m_listDuplicates.GetNext(pos))->m_bHighlighted = false;
    doc.m_nHighlighted = 0;
}
