#include "platform/os/LinkFoundCopy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/os/FileAccess.h"

namespace {

using Kind = CLinkOutcome::Kind;
using File = CLinkOutcome::File;

// Bytes asked of one sharing call: Btrfs shares at most this much a call,
// and it is a multiple of every block size there is.
constexpr std::uint64_t kShareStep = 16u << 20;
// Bytes read from each file at a time when the bytes are compared again.
constexpr std::size_t kCompareBuffer = 1u << 18;
// Names tried for the link before the folder is taken to have none free.
constexpr int kFreeNameTries = 64;
// The magic numbers statfs gives the filesystems that share blocks.
constexpr std::array<std::uint32_t, 3> kSharingFilesystems = {
    0x9123683E,  // Btrfs
    0x58465342,  // XFS
    0xCA451A4E,  // bcachefs
};

CLinkOutcome Outcome(Kind kind, File subject = File::copy) {
    CLinkOutcome outcome;
    outcome.kind = kind;
    outcome.subject = subject;
    return outcome;
}

CLinkOutcome Failed(File subject, int error) {
    CLinkOutcome outcome = Outcome(Kind::failed, subject);
    outcome.error = error;
    return outcome;
}

CLinkOutcome NotAsFound(File subject, FoundChange change) {
    CLinkOutcome outcome = Outcome(Kind::notAsFound, subject);
    outcome.change = change;
    return outcome;
}

CFileIdentity IdentityOf(const struct stat& status) {
    return {
        status.st_dev,
        status.st_ino,
        static_cast<std::uint64_t>(status.st_size),
        NanosecondsOf(status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec)),
        NanosecondsOf(status.st_ctim.tv_sec, static_cast<std::uint32_t>(status.st_ctim.tv_nsec)),
        true};
}

std::optional<CLinkOutcome> RefusalOf(const COpenFoundFile& file, File subject) {
    if (file.IsStillFound())
        return std::nullopt;
    if (file.Change() != FoundChange::none)
        return NotAsFound(subject, file.Change());
    return Failed(subject, file.Error());
}

// The identities both files have now. fstat of an open descriptor does not
// fail; were it to, the status taken last still names the right inode.
CLinkOutcome Linked(COpenFoundFile& copy, COpenFoundFile& kept, LinkMethod method) {
    (void)kept.TakeStatus();
    CLinkOutcome outcome = Outcome(Kind::linked);
    outcome.kept = IdentityOf(kept.Status());
    if (method == LinkMethod::hardLink) {
        outcome.copy = outcome.kept;
    } else {
        (void)copy.TakeStatus();
        outcome.copy = IdentityOf(copy.Status());
    }
    return outcome;
}

// --- Sharing blocks

CLinkOutcome ShareRefusal(int error, bool bFirstCall, File subject) {
    if (error == EXDEV)
        return Outcome(Kind::twoFilesystems, subject);
    // Only the first call on a pair tells whether the filesystem can share:
    // later, the same errors are failures of a filesystem that could.
    if (bFirstCall && (error == EOPNOTSUPP || error == EINVAL || error == ENOTTY)) {
        CLinkOutcome outcome = Outcome(Kind::cannotShare, subject);
        outcome.error = error;
        return outcome;
    }
    if (error == EPERM || error == EACCES)
        return Outcome(Kind::notPermitted, File::copy);
    return Failed(subject, error);
}

// The largest multiple of the file's block size that is at most kShareStep,
// so that every range but the last starts and ends on a block.
std::uint64_t ShareStepFor(const struct stat& status) {
    const auto block = static_cast<std::uint64_t>(status.st_blksize);
    if (block == 0 || block > kShareStep)
        return kShareStep;
    return kShareStep - kShareStep % block;
}

CLinkOutcome ShareBlocks(COpenFoundFile& copy, COpenFoundFile& kept) {
    // One range and one destination: the kernel's structure ends in an
    // array of destinations, so it is laid out in storage of its own.
    std::array<std::uint64_t, (sizeof(file_dedupe_range) + sizeof(file_dedupe_range_info) + 7) / 8>
        storage{};
    auto* pRange = reinterpret_cast<file_dedupe_range*>(storage.data());
    file_dedupe_range_info& info = pRange->info[0];
    const auto size = static_cast<std::uint64_t>(kept.Status().st_size);
    const std::uint64_t step = ShareStepFor(copy.Status());
    for (std::uint64_t offset = 0; offset < size;) {
        const std::uint64_t length = std::min(step, size - offset);
        storage.fill(0);
        pRange->src_offset = offset;
        pRange->src_length = length;
        pRange->dest_count = 1;
        info.dest_fd = copy.Fd();
        info.dest_offset = offset;
        if (::ioctl(kept.Fd(), FIDEDUPERANGE, pRange) != 0)
            return ShareRefusal(errno, offset == 0, File::kept);
        if (info.status == FILE_DEDUPE_RANGE_DIFFERS)
            return Outcome(Kind::bytesDiffer);
        if (info.status < 0)
            return ShareRefusal(-info.status, offset == 0, File::copy);
        // A call that shares nothing would be asked the same forever.
        if (info.bytes_deduped == 0 || info.bytes_deduped > length)
            return Failed(File::copy, EIO);
        offset += info.bytes_deduped;
    }
    return Linked(copy, kept, LinkMethod::shareBlocks);
}

// --- Hard links

// Reads exactly length bytes at offset; on failure, the outcome to give.
std::optional<CLinkOutcome> ReadAt(int fd, unsigned char* pBuffer, std::size_t length,
                                   std::uint64_t offset, File subject) {
    for (std::size_t done = 0; done < length;) {
        const ssize_t got =
            ::pread(fd, pBuffer + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Failed(subject, errno);
        if (got == 0)
            return NotAsFound(subject, FoundChange::changed);
        done += static_cast<std::size_t>(got);
    }
    return std::nullopt;
}

std::optional<CLinkOutcome> StillAsCompared(COpenFoundFile& file, const CFileIdentity& identity,
                                            File subject) {
    if (!file.TakeStatus())
        return Failed(subject, errno);
    const FoundChange change = ChangeOf(file.Status(), identity);
    if (change != FoundChange::none)
        return NotAsFound(subject, change);
    return std::nullopt;
}

// Compares the two files' bytes, then checks that neither changed while
// they were read.
std::optional<CLinkOutcome> CompareBytes(COpenFoundFile& copy, const CFileIdentity& copyIdentity,
                                         COpenFoundFile& kept, const CFileIdentity& keptIdentity) {
    std::vector<unsigned char> copyBytes(kCompareBuffer);
    std::vector<unsigned char> keptBytes(kCompareBuffer);
    const std::uint64_t size = copyIdentity.size;
    for (std::uint64_t offset = 0; offset < size;) {
        const auto length =
            static_cast<std::size_t>(std::min<std::uint64_t>(kCompareBuffer, size - offset));
        if (auto failure = ReadAt(copy.Fd(), copyBytes.data(), length, offset, File::copy))
            return failure;
        if (auto failure = ReadAt(kept.Fd(), keptBytes.data(), length, offset, File::kept))
            return failure;
        if (std::memcmp(copyBytes.data(), keptBytes.data(), length) != 0)
            return Outcome(Kind::bytesDiffer);
        offset += length;
    }
    if (auto change = StillAsCompared(copy, copyIdentity, File::copy))
        return change;
    return StillAsCompared(kept, keptIdentity, File::kept);
}

std::optional<CLinkOutcome> HardLinkRefusal(const COpenFoundFile& copy,
                                            const COpenFoundFile& kept) {
    const struct stat& copyStatus = copy.Status();
    const struct stat& keptStatus = kept.Status();
    if (copyStatus.st_dev != keptStatus.st_dev)
        return Outcome(Kind::twoFilesystems);
    if (IsReadOnlyForUser(copyStatus))
        return Outcome(Kind::readOnly);
    if (copyStatus.st_uid != keptStatus.st_uid)
        return Outcome(Kind::ownerDiffers);
    if (copyStatus.st_gid != keptStatus.st_gid)
        return Outcome(Kind::groupDiffers);
    if ((copyStatus.st_mode & 07777) != (keptStatus.st_mode & 07777))
        return Outcome(Kind::modeDiffers);
    // In a sticky folder only the owner of a name (or of the folder) may
    // take it away: checked now, since the link's own name could otherwise
    // not be removed again.
    const struct stat& dirStatus = copy.DirectoryStatus();
    const uid_t user = ::geteuid();
    if ((dirStatus.st_mode & S_ISVTX) != 0 && user != 0 && user != copyStatus.st_uid &&
        user != dirStatus.st_uid) {
        return Outcome(Kind::notPermitted);
    }
    return std::nullopt;
}

std::string CandidateName() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    char name[16];
    std::snprintf(name, sizeof name, ".vt%08x", static_cast<unsigned>(generator()));
    return name;
}

// Makes another name of the open file in dir. Without the privilege that
// links a descriptor itself, the link goes through the descriptor's name in
// /proc, which the kernel checks just the same.
int LinkOpenFile(int fd, int dirFd, const std::string& name) {
    if (::linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno != ENOENT)
        return -1;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), dirFd, name.c_str(), AT_SYMLINK_FOLLOW);
}

// Links the kept file under a free short name in the copy's folder: short,
// since the copy's own name may already be as long as a name can be.
std::optional<CLinkOutcome> LinkUnderFreeName(COpenFoundFile& kept, const COpenFoundFile& copy,
                                              std::string& name) {
    for (int tries = 0; tries < kFreeNameTries; ++tries) {
        name = CandidateName();
        if (LinkOpenFile(kept.Fd(), copy.DirectoryFd(), name) == 0)
            return std::nullopt;
        const int error = errno;
        switch (error) {
            case EEXIST:
                continue;
            case EXDEV:
                return Outcome(Kind::twoFilesystems);
            case EPERM:
                return Outcome(Kind::linkRefused, File::kept);
            case EMLINK:
                return Outcome(Kind::tooManyLinks, File::kept);
            case ENOENT:
                // No /proc, or the kept file lost its last name since it was opened.
                if (kept.TakeStatus() && kept.Status().st_nlink == 0)
                    return NotAsFound(File::kept, FoundChange::gone);
                return Failed(File::kept, error);
            default:
                return Failed(File::copy, error);
        }
    }
    return Failed(File::copy, EEXIST);
}

int ExchangeNames(int dirFd, const std::string& one, const std::string& other) {
    return ::renameat2(dirFd, one.c_str(), dirFd, other.c_str(), RENAME_EXCHANGE);
}

// Removes the link made, provided name still is one of the kept file.
void RemoveLink(int dirFd, const std::string& name, const struct stat& keptStatus) {
    struct stat status;
    if (::fstatat(dirFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        status.st_dev == keptStatus.st_dev && status.st_ino == keptStatus.st_ino) {
        ::unlinkat(dirFd, name.c_str(), 0);
    }
}

// What came out of the exchange under name, against the copy as it was
// compared (compared: its status then). The exchange itself moves the
// copy's status-change time, so only its size and modification time tell.
FoundChange CameOut(int dirFd, const std::string& name, const struct stat& compared) {
    struct stat status;
    if (::fstatat(dirFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return FoundChange::gone;
    CFileIdentity identity = IdentityOf(compared);
    identity.bStatusChecked = false;
    return ChangeOf(status, identity);
}

CLinkOutcome HardLink(COpenFoundFile& copy, const CFileIdentity& copyIdentity, COpenFoundFile& kept,
                      const CFileIdentity& keptIdentity) {
    if (auto refusal = HardLinkRefusal(copy, kept))
        return *refusal;
    if (auto failure = CompareBytes(copy, copyIdentity, kept, keptIdentity))
        return *failure;
    const struct stat compared = copy.Status();
    const int dirFd = copy.DirectoryFd();
    std::string linkName;
    if (auto failure = LinkUnderFreeName(kept, copy, linkName))
        return *failure;
    if (ExchangeNames(dirFd, linkName, copy.Name()) != 0) {
        const int error = errno;
        RemoveLink(dirFd, linkName, kept.Status());
        return Failed(File::copy, error);
    }
    const FoundChange change = CameOut(dirFd, linkName, compared);
    if (change == FoundChange::none && ::unlinkat(dirFd, linkName.c_str(), 0) == 0)
        return Linked(copy, kept, LinkMethod::hardLink);
    const int error = errno;
    // The copy's name gets back what it had; the link goes.
    if (change != FoundChange::gone && ExchangeNames(dirFd, linkName, copy.Name()) == 0)
        RemoveLink(dirFd, linkName, kept.Status());
    if (change != FoundChange::none)
        return NotAsFound(File::copy, change);
    return Failed(File::copy, error);
}

}  // namespace

CLinkOutcome LinkFoundCopy(LinkMethod method, const CComparedFile& copy,
                           const CComparedFile& kept) {
    if (copy.identity.device == kept.identity.device && copy.identity.inode == kept.identity.inode)
        return Outcome(Kind::alreadyOneFile);
    COpenFoundFile copyFile(copy.dir, copy.name, copy.identity);
    if (auto refusal = RefusalOf(copyFile, File::copy))
        return *refusal;
    COpenFoundFile keptFile(kept.dir, kept.name, kept.identity);
    if (auto refusal = RefusalOf(keptFile, File::kept))
        return *refusal;
    if (copy.identity.size != kept.identity.size)
        return Outcome(Kind::bytesDiffer);
    if (method == LinkMethod::shareBlocks)
        return ShareBlocks(copyFile, keptFile);
    return HardLink(copyFile, copy.identity, keptFile, kept.identity);
}

bool MayShareBlocksIn(const CNativeDirectory& dir) {
    struct statfs status;
    if (::statfs(dir.path.c_str(), &status) != 0)
        return false;
    const auto type = static_cast<std::uint32_t>(status.f_type);
    return std::find(kSharingFilesystems.begin(), kSharingFilesystems.end(), type) !=
           kSharingFilesystems.end();
}
