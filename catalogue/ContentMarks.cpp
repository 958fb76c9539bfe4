/*
 * Turns the set value each record carries in m_nContentSet into final numbers, counts, display
 * marks and highlights. The duplicate list is walked one name group at a time through
 * NextNameGroup, since a set number has meaning only within its group. NumberContentSets rewrites
 * the values a group comes with, and CountCopySets, the mark texts and HighlightCopies rely on the
 * form it leaves: numbers from 1, and no set of a single record.
 */
#include "catalogue/ContentMarks.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "catalogue/FileInfo.h"
#include "catalogue/KeepRule.h"
#include "catalogue/VeltraneDoc.h"

namespace {

// The highest set number a mark shows in full.
constexpr std::uint32_t kWidestMark = 99;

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

std::string CopiesText(const CCopySetCounts& counts) {
    return std::to_string(counts.nCopies) + " copies in " + std::to_string(counts.nSets) + " sets";
}

// Three values are reserved for files outside a set; every other value counts as a set number.
// Before NumberContentSets has run, this is therefore also true of a record alone under its
// number.
bool IsInCopySet(const CFileInfo& record) {
    return record.m_nContentSet != CFileInfo::kContentUnique &&
           record.m_nContentSet != CFileInfo::kContentUnknown &&
           record.m_nContentSet != CFileInfo::kContentNotCompared;
}

CCopySetCounts CountCopySets(const CVeltraneDoc& doc) {
    CCopySetCounts counts;
    std::vector<CFileInfo*> group;
    std::unordered_set<std::uint32_t> sets;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        pos = NextNameGroup(doc, pos, group);
        // Numbers start again at 1 in the next group, so those seen must not carry over.
        sets.clear();
        for (const CFileInfo* pRecord : group) {
            if (!IsInCopySet(*pRecord))
                continue;
            // The first record with a number stands for the set, and each later one is a copy:
            // marks 1, 2, 1, 1, 2 give two sets and three copies.
            if (sets.insert(pRecord->m_nContentSet).second) {
                ++counts.nSets;
            } else {
                ++counts.nCopies;
            }
        }
    }
    return counts;
}

POSITION NextNameGroup(const CVeltraneDoc& doc, POSITION pos, std::vector<CFileInfo*>& group) {
    group.clear();
    if (pos == nullptr)
        return nullptr;
    const CObList& list = doc.m_listDuplicates;
    // The records of one name stand together in the list.
    std::string first;
    std::string other;
    // The name may be a view into first, so the loop fills a separate buffer; sharing one could
    // overwrite the name while it is being compared.
    const std::string_view name = doc.FilingNameOf(*RecordAt(list, pos), first);
    // The record at pos matches its own name, so a group gets at least one record and pos moves
    // on, which is what ends the callers' loops.
    while (pos != nullptr && doc.FilingNameOf(*RecordAt(list, pos), other) == name)
        group.push_back(static_cast<CFileInfo*>(list.GetNext(pos)));
    return pos;
}

CCopySetCounts NumberContentSets(const std::vector<CFileInfo*>& group) {
    struct Set {
        int nMembers = 0;
        std::uint32_t nNumber = 0;
    };
    std::unordered_map<std::uint32_t, Set> sets;
    // Sizes of the files whose contents are unknown: any of them may be the
    // copy of a file of its size.
    std::unordered_set<std::uint64_t> unknownSizes;
    // Members are counted before any mark is rewritten, because whether a set survives depends on
    // records further down the group.
    for (const CFileInfo* pRecord : group) {
        if (IsInCopySet(*pRecord)) {
            ++sets[pRecord->m_nContentSet].nMembers;
        } else if (pRecord->m_nContentSet == CFileInfo::kContentUnknown) {
            unknownSizes.insert(pRecord->m_dwSize);
        }
    }
    CCopySetCounts counts;
    std::uint32_t nNext = 0;
    for (CFileInfo* pRecord : group) {
        if (!IsInCopySet(*pRecord))
            continue;
        // Looked up by the number the record came with, before its mark is replaced below.
        // Incoming 5, 3, 5, 3, 7 become 1, 2, 1, 2 and a lone record, which counts as two sets and
        // two copies.
        Set& set = sets[pRecord->m_nContentSet];
        if (set.nMembers < 2) {
            pRecord->m_nContentSet = unknownSizes.contains(pRecord->m_dwSize)
                                         ? CFileInfo::kContentUnknown
                                         : CFileInfo::kContentUnique;
            continue;
        }
        // Zero means the set has no number yet, which is why numbering starts at 1.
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
    if (record.m_nContentSet == CFileInfo::kContentNotCompared)
        return "-";
    if (record.m_nContentSet == CFileInfo::kContentUnique)
        return {};
    // The reserved values have returned above, so only real set numbers reach this test: 99 shows
    // in full, 100 does not.
    if (record.m_nContentSet > kWidestMark)
        return "=+";
    return SetNumberText(record.m_nContentSet);
}

std::string ContentMarkTip(const CFileInfo& record) {
    if (!IsInCopySet(record) || record.m_nContentSet <= kWidestMark)
        return {};
    return SetNumberText(record.m_nContentSet);
}

int HighlightCopies(CVeltraneDoc& doc) {
    const int nBefore = doc.m_nHighlighted;
    const ProtectedTest isProtected = doc.ProtectedRecords();
    std::vector<CFileInfo*> group;
    // set -> its members in list order, within the group
    std::unordered_map<std::uint32_t, std::vector<CFileInfo*>> sets;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        pos = NextNameGroup(doc, pos, group);
        // The vectors are emptied but their keys stay, so a number used by an earlier group may
        // have no members here; the loop below skips those before asking which copy to keep.
        for (auto& [nSet, members] : sets)
            members.clear();
        for (CFileInfo* pRecord : group) {
            if (IsInCopySet(*pRecord))
                sets[pRecord->m_nContentSet].push_back(pRecord);
        }
        for (const auto& [nSet, members] : sets) {
            if (members.empty())
                continue;
            const std::size_t nKept = KeptCopyOf(members, doc.m_keepRule, isProtected);
            for (std::size_t i = 0; i < members.size(); ++i) {
                // isProtected may hold no test, in which case nothing is protected and it must not
                // be called.
                if (i != nKept && !(isProtected && isProtected(*members[i])))
                    doc.SetHighlighted(*members[i], true);
            }
        }
    }
    return doc.m_nHighlighted - nBefore;
}

void ClearHighlights(CVeltraneDoc& doc) {
    // The flags are cleared on the records directly, not through SetHighlighted, and the catalogue
    // is told once at the end.
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;)
        static_cast<CFileInfo*>(doc.m_listDuplicates.GetNext(pos))->m_bHighlighted = false;
    doc.ForgetHighlights();
}
