/*
 * Links copies to their kept files one pair at a time: the caller runs Link for each pair and End
 * once after the last. Link looks up what both files are now, leaves the work to LinkFoundCopy and
 * turns its outcome into a step, counted as linked, as skipped, or not at all when the two were
 * one file already. m_identities carries the identities a link leaves behind to the later links of
 * the run, and through End to the other records of the list. The sets of devices keep a refusal
 * that holds for a whole filesystem from being tried or told twice.
 */
#include "catalogue/CopyLinker.h"

#include <cstring>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/SizeText.h"
#include "platform/os/LocalTimeTable.h"
#include "platform/os/MountInfo.h"

namespace {

using Kind = CLinkOutcome::Kind;
using File = CLinkOutcome::File;

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

std::string ErrorText(int error) {
    return std::strerror(error);
}

// What became of the copy since it was compared, said of it.
std::string CopyChangeText(FoundChange change) {
    // No default here or in the switches like it, so a compiler that checks enumerations can point
    // out a value added later. The last two cases leave the switch for the general wording below
    // it.
    switch (change) {
        case FoundChange::folder:
            return "its folder is no longer the one searched";
        case FoundChange::gone:
            return "it is no longer there";
        case FoundChange::link:
            return "it is a symbolic link now";
        case FoundChange::replaced:
            return "another file has taken its name";
        case FoundChange::changed:
        case FoundChange::none:
            break;
    }
    return "it changed after the comparison";
}

// The same of the kept file, after "its kept copy PATH".
std::string KeptChangeText(FoundChange change) {
    switch (change) {
        case FoundChange::folder:
            return "is in a folder that is no longer the one searched";
        case FoundChange::gone:
            return "is no longer there";
        case FoundChange::link:
            return "is a symbolic link now";
        case FoundChange::replaced:
            return "was replaced by another file";
        case FoundChange::changed:
        case FoundChange::none:
            break;
    }
    return "changed after the comparison";
}

// Why a copy was left as it is, after "PATH was left as it is: ".
std::string CauseText(const CLinkOutcome& outcome, LinkMethod method, const std::string& keptPath) {
    const std::string kept = "its kept copy " + keptPath;
    switch (outcome.kind) {
        // The subject says which of the two files no longer matched; the kept one must be named by
        // its path, since the sentence began with the copy's.
        case Kind::notAsFound:
            return outcome.subject == File::copy ? CopyChangeText(outcome.change)
                                                 : kept + " " + KeptChangeText(outcome.change);
        case Kind::bytesDiffer:
            return "its bytes and those of " + kept + " differ now";
        case Kind::cannotShare:
            return "its filesystem could not share its blocks with " + kept + " (" +
                   ErrorText(outcome.error) + ")";
        case Kind::twoFilesystems:
            return kept + " is on another filesystem";
        // Sharing blocks writes into the copy itself, so its owner and write permission count. A
        // hard link replaces a name in the folder, so there the folder's sticky bit counts.
        case Kind::notPermitted:
            return method == LinkMethod::shareBlocks
                       ? "you neither own it nor may write to it"
                       : "its folder is sticky and you own neither it nor the folder";
        case Kind::readOnly:
            return "it is read-only";
        // Names of one inode have one owner, group and mode: after a hard link the copy's name
        // would show those of the kept file. Hence this refusal and the two after it.
        case Kind::ownerDiffers:
            return "its owner is not that of " + kept + ", and a link would lose it";
        case Kind::groupDiffers:
            return "its group is not that of " + kept + ", and a link would lose it";
        case Kind::modeDiffers:
            return "its permissions are not those of " + kept + ", and a link would lose them";
        case Kind::linkRefused:
            return "the system refused a link to " + kept + " (fs.protected_hardlinks)";
        case Kind::tooManyLinks:
            return kept + " has as many links as its filesystem allows";
        case Kind::failed:
            return outcome.subject == File::copy
                       ? "the system refused (" + ErrorText(outcome.error) + ")"
                       : "the system refused " + kept + " (" + ErrorText(outcome.error) + ")";
        // Link answers these two itself and does not come here with them.
        case Kind::linked:
        case Kind::alreadyOneFile:
            break;
    }
    return "the system refused";
}

// The packed local time of a moment in nanoseconds, rounded down to the second.
CPackedTime PackedTimeOf(const CLocalTimeTable& localTime, std::int64_t nanoseconds) {
    std::int64_t seconds = nanoseconds / kNanosecondsPerSecond;
    // Division rounds toward zero, which is up for moments before 1970. -1,500,000,000 ns gives -1
    // with a negative remainder, and the step down makes it -2; -2,000,000,000 ns leaves no
    // remainder and stays -2.
    if (nanoseconds % kNanosecondsPerSecond < 0)
        --seconds;
    return localTime.Pack(seconds);
}

// The record takes what its file is now; the date shown follows its time.
void TakeIdentity(const CLocalTimeTable& localTime, CFileInfo& record,
                  const CFileIdentity& identity) {
    // The comparison needs the record's old time, so it comes before SetOrigin. While the time is
    // the same, the date shown is left alone.
    if (identity.mtimeNs != record.Identity().mtimeNs) {
        const CPackedTime packed = PackedTimeOf(localTime, identity.mtimeNs);
        record.m_wTime = packed.time;
        record.m_wDate = packed.date;
    }
    record.SetOrigin(identity.inode, identity.mtimeNs, identity.ctimeNs);
}

}  // namespace

CCopyLinker::CCopyLinker(CVeltraneDoc& doc, LinkMethod method) : m_doc(doc), m_method(method) {}

// A record may be older than the last link made to its inode. If K and K2 name one file and a copy
// is hard-linked to K, the file's ctime moves on while K2's record still holds the old one; the
// entry under device and inode supplies the new one. Files this run has not touched go by their
// records.
CFileIdentity CCopyLinker::IdentityNow(const CFileInfo& record) const {
    const CFileIdentity identity = record.Identity();
    const auto it = m_identities.find({identity.device, identity.inode});
    return it != m_identities.end() ? it->second : identity;
}

CCopyLinker::CStep CCopyLinker::Link(CFileInfo& copy, CFileInfo& kept) {
    const CFileIdentity copyIdentity = IdentityNow(copy);
    const CFileIdentity keptIdentity = IdentityNow(kept);
    // Earlier links of the run can have brought this about. Neither count changes, and the disk is
    // not touched.
    if (copyIdentity.device == keptIdentity.device && copyIdentity.inode == keptIdentity.inode)
        return {CStep::Kind::oneFile, {}};
    if (m_method == LinkMethod::shareBlocks &&
        (m_cannotShareOn.contains(copyIdentity.device) ||
         m_apartSaid.contains({copyIdentity.device, keptIdentity.device}))) {
        // No message, as it was given when the device or the pair entered its set, but the copy
        // still counts: ten copies on a filesystem that cannot share give one message and a
        // skipped count of ten.
        return Skipped({});
    }
    const CNativeDirectory& copyDir = copy.Folder().m_native;
    const CNativeDirectory& keptDir = kept.Folder().m_native;
    // Both folders are watched before the link, since the space gained is a difference from what
    // was free before it.
    m_freed.Watch(copyDir);
    m_freed.Watch(keptDir);
    const CLinkOutcome outcome = LinkFoundCopy(m_method, {copyDir, copy.NativeName(), copyIdentity},
                                               {keptDir, kept.NativeName(), keptIdentity});
    switch (outcome.kind) {
        case Kind::linked:
            Linked(copy, copyIdentity, kept, outcome);
            return {CStep::Kind::linked, {}};
        case Kind::alreadyOneFile:
            return {CStep::Kind::oneFile, {}};
        case Kind::cannotShare:
            // Where a link has already been made on this device, the filesystem can share, so the
            // failure is this pair's own: it gets its own message, and later copies are still
            // tried.
            if (m_linkedOn.contains(copyIdentity.device))
                break;
            m_cannotShareOn.insert(copyIdentity.device);
            return Skipped("The filesystem at " + FilesystemOf(copy.Folder()) +
                           " cannot share blocks: its copies were left as they are.");
        case Kind::twoFilesystems:
            if (m_method != LinkMethod::shareBlocks)
                break;
            // The order within the pair matters: copies on device 5 with kept files on 7 say
            // nothing about copies on 7 with kept files on 5.
            m_apartSaid.insert({copyIdentity.device, keptIdentity.device});
            return Skipped("The copies on the filesystem at " + FilesystemOf(copy.Folder()) +
                           " were left as they are: their kept copies are on another "
                           "filesystem, at " +
                           FilesystemOf(kept.Folder()) + ".");
        default:
            break;
    }
    return Refused(outcome, copy, kept);
}

void CCopyLinker::Linked(CFileInfo& copy, const CFileIdentity& copyBefore, CFileInfo& kept,
                         const CLinkOutcome& outcome) {
    ++m_nLinked;
    // Link relies on this to tell a filesystem that cannot share from a single pair that could
    // not.
    m_linkedOn.insert(copyBefore.device);
    if (m_method == LinkMethod::hardLink) {
        // Other names of the copy's old inode, if any, lost a link.
        CFileIdentity oldInode = copyBefore;
        // Losing a name changed the old inode's status, and its new values are not known here.
        // Unchecked, it can still be matched by its other names later in the run, and End passes
        // it over.
        oldInode.bStatusChecked = false;
        m_identities[{copyBefore.device, copyBefore.inode}] = oldInode;
    } else {
        m_identities[{outcome.copy.device, outcome.copy.inode}] = outcome.copy;
    }
    // A hard link changes the kept file's status too. The copy's name then leads to this same
    // inode, so this one entry serves both.
    m_identities[{outcome.kept.device, outcome.kept.inode}] = outcome.kept;
    // Both records are updated at once, not left for End, so that the next Link looks them up by
    // the inode they have now.
    TakeIdentity(LocalTime(), copy, outcome.copy);
    TakeIdentity(LocalTime(), kept, outcome.kept);
}

CCopyLinker::CStep CCopyLinker::Skipped(std::string message) {
    ++m_nSkipped;
    return {CStep::Kind::skipped, std::move(message)};
}

CCopyLinker::CStep CCopyLinker::Refused(const CLinkOutcome& outcome, const CFileInfo& copy,
                                        const CFileInfo& kept) {
    return Skipped(copy.NativePath() +
                   " was left as it is: " + CauseText(outcome, m_method, kept.NativePath()) + ".");
}

const CLocalTimeTable& CCopyLinker::LocalTime() {
    if (!m_localTime)
        m_localTime.emplace(CLocalTimeTable::ForCurrentZone());
    return *m_localTime;
}

std::string CCopyLinker::FilesystemOf(const CFolder& folder) {
    // Read once for the run, so every message goes by the same mount table.
    if (!m_mountInfo)
        m_mountInfo = ReadMountInfo();
    const CNativeDirectory& dir = folder.m_native;
    return MountPointHolding(dir.path, static_cast<dev_t>(dir.device), *m_mountInfo)
        .value_or(dir.path);
}

std::uint64_t CCopyLinker::FreedBytes() const {
    const std::int64_t nFreed = m_freed.FreedBytes();
    // The difference is signed and can fall below zero; cast as it is, -4096 would become a number
    // close to 2^64.
    return nFreed > 0 ? static_cast<std::uint64_t>(nFreed) : 0;
}

void CCopyLinker::End() {
    // Skipped copies leave their records as they were, so without a link there is nothing to pass
    // on.
    if (m_nLinked == 0)
        return;
    for (POSITION pos = m_doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        auto* pRecord = static_cast<CFileInfo*>(m_doc.m_listDuplicates.GetNext(pos));
        const CFileIdentity identity = pRecord->Identity();
        const auto it = m_identities.find({identity.device, identity.inode});
        // Link updated just the two records it was given; this reaches the other names of the same
        // inodes. Names left on a hard-linked copy's old inode keep their recorded identity, since
        // its present status is unknown.
        if (it != m_identities.end() && it->second.bStatusChecked)
            TakeIdentity(LocalTime(), *pRecord, it->second);
    }
    // Comes after the loop, so that what is worked out anew starts from records that are all up to
    // date.
    m_doc.RecordsChanged();
}

std::string CopiesLinkedText(int nLinked, std::uint64_t nFreedBytes, int nSkipped) {
    std::string text =
        std::to_string(nLinked) + " copies linked, " + SizeForPeople(nFreedBytes) + " freed";
    if (nSkipped > 0)
        text += ", " + std::to_string(nSkipped) + " skipped";
    return text;
}

std::string CopiesSharedText(int nShared, std::uint64_t nFreedBytes) {
    return std::to_string(nShared) + " copies shared, " + SizeForPeople(nFreedBytes) + " freed";
}
