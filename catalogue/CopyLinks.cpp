/*
 * Pairs copies with the file their set keeps, going through the list of duplicates one name group
 * at a time and sorting each group into its sets of identical files. The two functions for
 * highlighted files share one walk, which passes over groups without a highlighted row and can
 * stop early; EveryCopyLink walks all groups itself. The links point at the document's own
 * records, so they are good only as long as those records exist.
 */
#include "catalogue/CopyLinks.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "catalogue/ContentMarks.h"
#include "catalogue/FileInfo.h"
#include "catalogue/KeepRule.h"
#include "catalogue/VeltraneDoc.h"

namespace {

bool IsHighlighted(const CFileInfo* pRecord) {
    return pRecord->m_bHighlighted;
}

// The members of each set of identical files of a name group, in list order.
using SetsOfGroup = std::unordered_map<std::uint32_t, std::vector<CFileInfo*>>;

// Sets of earlier groups are emptied, not erased, so that their memory serves again. The map
// therefore holds empty sets as well, and whoever goes through it must allow for them.
void CollectSets(const std::vector<CFileInfo*>& group, SetsOfGroup& sets) {
    for (auto& [nSet, members] : sets)
        members.clear();
    for (CFileInfo* pRecord : group) {
        if (IsInCopySet(*pRecord))
            sets[pRecord->m_nContentSet].push_back(pRecord);
    }
}

// The member the set keeps among those not highlighted; null when every
// member is highlighted.
CFileInfo* KeptOfHighlighted(const std::vector<CFileInfo*>& members, const CVeltraneDoc& doc,
                             const ProtectedTest& isProtected) {
    std::vector<CFileInfo*> candidates;
    std::copy_if(members.begin(), members.end(), std::back_inserter(candidates),
                 [](const CFileInfo* pMember) { return !IsHighlighted(pMember); });
    if (candidates.empty())
        return nullptr;
    // KeptCopyOf returns an index into the list it was given, here the candidates. With A, B and C
    // in the set and A highlighted, index 1 means C, not B.
    return candidates[KeptCopyOf(candidates, doc.m_keepRule, isProtected)];
}

// Calls visit(group, sets) for each name group that has a highlighted
// member, in list order, until it returns false.
template <typename Visit>
void ForEachHighlightedGroup(const CVeltraneDoc& doc, Visit visit) {
    std::vector<CFileInfo*> group;
    SetsOfGroup sets;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        pos = NextNameGroup(doc, pos, group);
        if (std::none_of(group.begin(), group.end(), IsHighlighted))
            continue;
        CollectSets(group, sets);
        if (!visit(group, sets))
            return;
    }
}

}  // namespace

bool IsOneFileWith(const CFileInfo& copy, const CFileInfo& kept) {
    const CFileIdentity copyIdentity = copy.Identity();
    const CFileIdentity keptIdentity = kept.Identity();
    // Inode numbers are unique only within one device, so both must match.
    return copyIdentity.device == keptIdentity.device && copyIdentity.inode == keptIdentity.inode;
}

CHighlightedLinks HighlightedCopyLinks(const CVeltraneDoc& doc) {
    CHighlightedLinks result;
    if (!doc.HasHighlights())
        return result;
    const ProtectedTest isProtected = doc.ProtectedRecords();
    ForEachHighlightedGroup(doc, [&](const std::vector<CFileInfo*>& group, SetsOfGroup& sets) {
        for (CFileInfo* pRecord : group) {
            if (!pRecord->m_bHighlighted)
                continue;
            // The order of the tests decides where a file is counted, and each is counted once. Of
            // five highlighted files, one protected, one with unique contents and one already one
            // inode with its kept file, two become links.
            if (doc.IsProtected(*pRecord)) {
                ++result.nProtected;
                continue;
            }
            CFileInfo* pKept =
                IsInCopySet(*pRecord)
                    ? KeptOfHighlighted(sets[pRecord->m_nContentSet], doc, isProtected)
                    : nullptr;
            if (pKept == nullptr) {
                ++result.nWithoutKept;
                continue;
            }
            if (IsOneFileWith(*pRecord, *pKept)) {
                ++result.nOneFile;
                continue;
            }
            result.links.push_back({pRecord, pKept});
            result.nBytes += pRecord->m_dwSize;
        }
        return true;
    });
    return result;
}

// Asks less than HighlightedCopyLinks: protection and shared inodes are not looked at, which
// spares choosing a kept file.
bool HasHighlightedCopyToLink(const CVeltraneDoc& doc) {
    if (!doc.m_bContentsCompared || !doc.HasHighlights())
        return false;
    bool bFound = false;
    ForEachHighlightedGroup(doc, [&](const std::vector<CFileInfo*>&, SetsOfGroup& sets) {
        bFound = std::any_of(sets.begin(), sets.end(), [](const auto& set) {
            const std::vector<CFileInfo*>& members = set.second;
            // The any_of also turns away the empty sets left from earlier groups, as it is false
            // for them.
            return std::any_of(members.begin(), members.end(), IsHighlighted) &&
                   !std::all_of(members.begin(), members.end(), IsHighlighted);
        });
        return !bFound;
    });
    return bFound;
}

std::vector<CCopyLink> EveryCopyLink(const CVeltraneDoc& doc) {
    std::vector<CCopyLink> links;
    const ProtectedTest isProtected = doc.ProtectedRecords();
    std::vector<CFileInfo*> group;
    SetsOfGroup sets;
    std::unordered_map<std::uint32_t, CFileInfo*> keptOf;  // set -> its kept member
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        pos = NextNameGroup(doc, pos, group);
        CollectSets(group, sets);
        // The kept file of each set, then the links in list order.
        keptOf.clear();
        for (const auto& [nSet, members] : sets) {
            // An empty set has no member for an index to name.
            if (!members.empty())
                keptOf[nSet] = members[KeptCopyOf(members, doc.m_keepRule, isProtected)];
        }
        for (CFileInfo* pRecord : group) {
            if (!IsInCopySet(*pRecord) || doc.IsProtected(*pRecord))
                continue;
            // The entry is there and not null: the same test put this record into a set above, so
            // that set was not empty and has its kept member.
            CFileInfo* pKept = keptOf[pRecord->m_nContentSet];
            // The kept member is passed over, being its own kept file. A set of A, B and C that
            // keeps B gives the links A to B and C to B.
            if (pKept != pRecord && !IsOneFileWith(*pRecord, *pKept))
                links.push_back({pRecord, pKept});
        }
    }
    return links;
}
