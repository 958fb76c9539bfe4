#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/os/FileIdentity.h"
#include "platform/os/FreedSpace.h"
#include "platform/os/LinkFoundCopy.h"
#include "platform/os/LocalTimeTable.h"

class CFileInfo;
class CVeltraneDoc;
struct CFolder;

// One run of links, as Link Copies and the report's --dedupe make them: each
// copy made to share the bytes of its kept file (LinkFoundCopy), the records
// of both given their files' new identities, and what could not be done put
// in words that name the files by their native paths.
//
// Whether a filesystem can share is learnt from the first link tried on it:
// where it cannot, that is said once, and its later copies are skipped
// without another try or word. So are, when blocks are shared, the later
// copies whose kept files are on another filesystem than theirs.
class CCopyLinker {
public:
    CCopyLinker(CVeltraneDoc& doc, LinkMethod method);
    CCopyLinker(const CCopyLinker&) = delete;
    CCopyLinker& operator=(const CCopyLinker&) = delete;

    struct CStep {
        enum class Kind {
            linked,
            skipped,  // left as it was; message says why, unless said for its filesystem
            oneFile,  // already one inode with its kept file: nothing to do
        };
        Kind kind = Kind::skipped;
        std::string message;  // one line, unescaped; empty when nothing is to be said
    };
    // Makes copy share the bytes of kept, both checked as they are now (as
    // found and compared, or as earlier links of this run left them).
    CStep Link(CFileInfo& copy, CFileInfo& kept);

    int LinkedCount() const { return m_nLinked; }
    int SkippedCount() const { return m_nSkipped; }
    // The free space gained on every filesystem touched, each synced first;
    // 0 where others wrote more meanwhile.
    std::uint64_t FreedBytes() const;
    // Ends the run: every record of the list whose file a link changed takes
    // its new identity (other names of a kept file too), and what was worked
    // out from the records is to be found again.
    void End();

private:
    using FileKey = std::pair<std::uint64_t, std::uint64_t>;  // device, inode

    CFileIdentity IdentityNow(const CFileInfo& record) const;
    void Linked(CFileInfo& copy, const CFileIdentity& copyBefore, CFileInfo& kept,
                const CLinkOutcome& outcome);
    CStep Skipped(std::string message);
    CStep Refused(const CLinkOutcome& outcome, const CFileInfo& copy, const CFileInfo& kept);
    // The mount point of the folder's filesystem, or the folder where unknown.
    std::string FilesystemOf(const CFolder& folder);
    // The zone the dates of changed files are shown in, as the run began to change them.
    const CLocalTimeTable& LocalTime();

    CVeltraneDoc& m_doc;
    LinkMethod m_method;
    CFreedSpace m_freed;
    // The files this run linked, as they are now; a hard-linked copy's old
    // inode with its status unchecked, since losing a name changed it.
    std::map<FileKey, CFileIdentity> m_identities;
    std::set<std::uint64_t> m_linkedOn;                             // devices where a link was made
    std::set<std::uint64_t> m_cannotShareOn;                        // devices said not to share
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_apartSaid;  // copy's and kept's devices
    std::optional<std::string> m_mountInfo;                         // read when first needed
    std::optional<CLocalTimeTable> m_localTime;                     // made when first needed
    int m_nLinked = 0;
    int m_nSkipped = 0;
};

// "%d copies linked, %s freed", and ", %d skipped" when any were.
std::string CopiesLinkedText(int nLinked, std::uint64_t nFreedBytes, int nSkipped);
// "%d copies shared, %s freed"
std::string CopiesSharedText(int nShared, std::uint64_t nFreedBytes);
