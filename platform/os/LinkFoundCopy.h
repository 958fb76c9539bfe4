#pragma once

#include <string_view>

#include "platform/os/FileIdentity.h"
#include "platform/os/NativeDirectory.h"
#include "platform/os/OpenFoundFile.h"

// Making an identical copy share the bytes of the file kept for it, so that
// its path keeps working but its bytes are paid for once.
//
// One call acts on one (copy, kept) pair, as the search found and the
// comparison compared them; a caller walks its pairs in its own order (the
// window's highlighted records in list order, the report's sets) and makes
// one call for each. Before acting, both files are opened through the
// directory descriptors they are checked in and checked against their
// identities, as every removal checks them. Whatever the outcome but
// linked, both files are left as they were.
//
// After linked, the caller gives both records the new identities returned:
// the kept file's status-change time moves with every hard link, and a hard-
// linked copy takes the kept file's inode. A record whose other names were
// removed or linked in the same run is passed with bStatusChecked false,
// as for a removal.
//
// Whether a filesystem can share is learnt from the first pair linked on
// it, never from its type: to say it once, the caller notes the device of
// the subject of cannotShare and skips further pairs on it. After a pair
// was linked on a filesystem, a cannotShare there is that file's failure
// alone (error says why). Before each call the caller lets a CFreedSpace
// watch both folders, to tell at the end what the run freed.

enum class LinkMethod {
    // FIDEDUPERANGE: the copy stays a file of its own (inode, owner, mode,
    // times, links) whose blocks are the kept file's; the kernel compares
    // the bytes as it shares them. Never falls back to a hard link.
    shareBlocks,
    // The copy's name is made another name of the kept file: the paths are
    // then one file, and the copy's own owner, mode and times are gone.
    hardLink,
};

// A file as the search found it (its folder and native name, valid for the
// call) and as the comparison compared it (its identity).
struct CComparedFile {
    const CNativeDirectory& dir;
    std::string_view name;
    CFileIdentity identity;
};

struct CLinkOutcome {
    enum class Kind {
        linked,          // the copy shares the kept file's bytes; both identities hold
        alreadyOneFile,  // the two are one inode already: nothing to do
        notAsFound,      // subject is not the file found and compared; change says how
        bytesDiffer,     // their bytes differ now, whatever the comparison found
        cannotShare,     // subject's filesystem cannot share blocks
        twoFilesystems,  // the two are on two filesystems, which neither method joins
        notPermitted,    // the system does not let this user change the copy so: see below
        // Refusals of a hard link, each for a copy that would lose something
        // of its own, or that the kernel will not link:
        readOnly,      // the copy is read-only, by the delete's rule
        ownerDiffers,  // the two have different owners
        groupDiffers,  // ... different groups
        modeDiffers,   // ... different permission bits
        linkRefused,   // the kernel refused the link (fs.protected_hardlinks)
        tooManyLinks,  // the kept file has as many links as its filesystem allows
        failed,        // another refusal of the system: error says which
    };
    enum class File { copy, kept };

    Kind kind = Kind::failed;
    File subject = File::copy;               // the file the outcome is about, for the message
    FoundChange change = FoundChange::none;  // for notAsFound
    int error = 0;                           // errno, for failed and cannotShare
    // For linked: what the two files are now (one inode after a hard link).
    CFileIdentity copy;
    CFileIdentity kept;
};

// Makes copy share the bytes of kept by method, checked at this moment:
// both are still the files found and compared, neither is a link now, and
// for a hard link their bytes are compared once more just before.
//
// shareBlocks opens the copy read-only and asks the kernel to share it with
// the kept file in block-aligned ranges (the last one ending at the end of
// the file), as often as it takes: each call may share less than asked. An
// empty copy has no blocks and is linked at once. notPermitted: this user
// neither owns the copy nor may write it.
//
// hardLink is refused unless both are on one filesystem, the copy is not
// read-only and both have one owner, group and mode. The link is made under
// a free short name in the copy's folder and exchanged with the copy in one
// step, so that the copy's path always names one whole file; the name that
// came out is unlinked only when it is the copy compared, and is otherwise
// exchanged back. No name of its own is left behind on any outcome.
// notPermitted: the copy's folder is sticky and this user owns neither the
// copy nor the folder, so could not take the link's name away again.
CLinkOutcome LinkFoundCopy(LinkMethod method, const CComparedFile& copy, const CComparedFile& kept);

// Whether the filesystem holding the folder is of a kind that shares blocks
// (Btrfs, XFS, bcachefs): a hint for what to offer, never a promise, since
// such a filesystem may have been made without it. Only a link tells.
bool MayShareBlocksIn(const CNativeDirectory& dir);
