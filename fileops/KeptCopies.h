#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/os/FileIdentity.h"

class CFileInfo;
class CVeltraneDoc;

// What removing the highlighted files must leave on disk, for one run of a
// command. Each set of identical files that, when the command starts, has a
// member not highlighted, or one in a protected folder, keeps a copy: those
// members stand for it, and so does every member the command then leaves
// where it is (answered No, refused, or kept as the last copy). A set wholly
// highlighted outside protected folders goes as the user chose.
class CKeptCopies {
public:
    explicit CKeptCopies(CVeltraneDoc& doc);

    // The identity to check the record's file by now: without its
    // status-change time once another name of its inode was removed in this
    // command, since that changed it.
    CFileIdentity IdentityNow(const CFileInfo& record) const;
    // True when the record's file is still the one found but none of the
    // files that stand for its set is: removing it would remove the last copy.
    bool IsLastCopy(const CFileInfo& record) const;
    // The record's file stays where it is: it stands for its set from now on.
    void Kept(const CFileInfo& record);
    // The record's file left the disk; the record goes next.
    void Removed(const CFileInfo& record);
    // Marks the members of the record's set unknown: what was found is no
    // longer all there.
    void ForgetSetOf(const CFileInfo& record);

private:
    struct CSet {
        std::vector<CFileInfo*> members;         // still in the list
        std::vector<const CFileInfo*> standFor;  // never removed in this run
    };
    bool IsStillFound(const CFileInfo& record) const;

    CVeltraneDoc& m_doc;
    std::vector<CSet> m_sets;
    // A highlighted member of a set that keeps a copy -> its set in m_sets.
    std::unordered_map<const CFileInfo*, std::size_t> m_setOf;
    // (device, inode) of every file removed in this run.
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_removedFiles;
};
