/*
 * Tracks, over one run of removals, which highlighted files can go without their set losing its
 * last copy on disk. The constructor reads the sets once and maps each highlighted, unprotected
 * member to its set if that set keeps a copy. Kept and Removed must report outcomes as they
 * happen, since later answers of IsLastCopy and IdentityNow depend on them. Records are known by
 * address, so Removed must be called while the record still exists.
 */
#include "fileops/KeptCopies.h"

#include <algorithm>

#include "catalogue/ContentMarks.h"
#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/os/FoundFile.h"

CKeptCopies::CKeptCopies(CVeltraneDoc& doc) : m_doc(doc) {
    // Without compared contents there are no sets to guard: m_setOf stays empty and IsLastCopy is
    // false for every record.
    if (!doc.m_bContentsCompared)
        return;
    std::vector<CFileInfo*> group;
    std::unordered_map<std::uint32_t, std::size_t> setOfNumber;  // within the group
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        // Set numbers are matched within one name group only, so the map is cleared for each group
        // while m_sets keeps growing.
        pos = NextNameGroup(doc, pos, group);
        setOfNumber.clear();
        const std::size_t nFirst = m_sets.size();
        for (CFileInfo* pRecord : group) {
            if (!IsInCopySet(*pRecord))
                continue;
            // The index stored is the one the new set gets just below. With 4 sets so far, members
            // numbered 1, 1, 2 go to indexes 4, 4 and 5.
            const auto [it, bNew] = setOfNumber.try_emplace(pRecord->m_nContentSet, m_sets.size());
            if (bNew)
                m_sets.emplace_back();
            CSet& set = m_sets[it->second];
            set.members.push_back(pRecord);
            // A protected file is never removed, highlighted or not.
            if (!pRecord->m_bHighlighted || doc.IsProtected(*pRecord))
                set.standFor.push_back(pRecord);
        }
        // Needs its own pass: a highlighted member may come before the one that stands for its
        // set, so standFor is complete only after the whole group was seen.
        for (CFileInfo* pRecord : group) {
            if (!pRecord->m_bHighlighted || !IsInCopySet(*pRecord) || doc.IsProtected(*pRecord))
                continue;
            const std::size_t nSet = setOfNumber[pRecord->m_nContentSet];
            if (!m_sets[nSet].standFor.empty())
                m_setOf.emplace(pRecord, nSet);
        }
        // Sets wholly highlighted need nothing kept.
        for (std::size_t i = nFirst; i < m_sets.size(); ++i) {
            // Only the members are cleared; erasing the set would shift the indexes that m_setOf
            // holds.
            if (m_sets[i].standFor.empty())
                m_sets[i].members.clear();
        }
    }
}

CFileIdentity CKeptCopies::IdentityNow(const CFileInfo& record) const {
    CFileIdentity identity = record.Identity();
    identity.bStatusChecked = !m_removedFiles.contains({identity.device, identity.inode});
    return identity;
}

bool CKeptCopies::IsStillFound(const CFileInfo& record) const {
    return CFoundFile(record.Folder().m_native, record.NativeName(), IdentityNow(record))
        .IsStillFound();
}

bool CKeptCopies::IsLastCopy(const CFileInfo& record) const {
    const auto it = m_setOf.find(&record);
    if (it == m_setOf.end())
        return false;
    // A file that is itself gone or changed is refused by its own check, and
    // said so in its own words.
    if (!IsStillFound(record))
        return false;
    // The files are checked on disk at this moment, so a kept copy that was deleted or changed
    // since the search does not count.
    const std::vector<const CFileInfo*>& standFor = m_sets[it->second].standFor;
    return std::none_of(standFor.begin(), standFor.end(),
                        [this](const CFileInfo* pKept) { return IsStillFound(*pKept); });
}

void CKeptCopies::Kept(const CFileInfo& record) {
    if (const auto it = m_setOf.find(&record); it != m_setOf.end())
        m_sets[it->second].standFor.push_back(&record);
}

void CKeptCopies::Removed(const CFileInfo& record) {
    const CFileIdentity identity = record.Identity();
    // Noted for records without a set too, since another record may be a further name of the same
    // inode.
    m_removedFiles.emplace(identity.device, identity.inode);
    const auto it = m_setOf.find(&record);
    if (it == m_setOf.end())
        return;
    std::vector<CFileInfo*>& members = m_sets[it->second].members;
    // The pointer must leave the set before the record goes, or ForgetSetOf, called for another
    // member, would write through it.
    members.erase(std::remove(members.begin(), members.end(), &record), members.end());
    m_setOf.erase(it);
}

void CKeptCopies::ForgetSetOf(const CFileInfo& record) {
    const auto it = m_setOf.find(&record);
    if (it == m_setOf.end())
        return;
    for (CFileInfo* pMember : m_sets[it->second].members)
        pMember->m_nContentSet = CFileInfo::kContentUnknown;
    // The group's other sets are numbered again without these.
    std::string storage;
    NumberContentSets(m_doc.RecordsNamed(m_doc.FilingNameOf(record, storage)));
}
