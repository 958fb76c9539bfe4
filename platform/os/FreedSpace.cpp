#include "platform/os/FreedSpace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "platform/os/DirectoryDescriptor.h"
#include "platform/os/MountInfo.h"

#ifndef STATX_MNT_ID
#define STATX_MNT_ID 0x00001000U
#endif

namespace {

// Bytes free to the user on fd's filesystem, once it has written out what
// it holds.
std::optional<std::int64_t> FreeBytesAfterSync(int fd) {
    struct statvfs status;
    if (::syncfs(fd) != 0 || ::fstatvfs(fd, &status) != 0)
        return std::nullopt;
    return static_cast<std::int64_t>(status.f_bavail * status.f_frsize);
}

// The device of the superblock under fd's mount, "major:minor" as the
// mount table gives it: subvolumes of one filesystem each show a device of
// their own to stat, but share this. Empty where it cannot be told.
std::string SuperblockOf(int fd) {
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &status) != 0 ||
        (status.stx_mask & STATX_MNT_ID) == 0) {
        return {};
    }
    std::istringstream mounts(ReadMountInfo());
    const std::string id = std::to_string(status.stx_mnt_id);
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string mountId, parentId, device;
        if (fields >> mountId >> parentId >> device && mountId == id)
            return device;
    }
    return {};
}

}  // namespace

CFreedSpace::~CFreedSpace() {
    for (const CFilesystem& filesystem : m_filesystems) {
        if (filesystem.fd >= 0)
            ::close(filesystem.fd);
    }
}

bool CFreedSpace::Watch(const CNativeDirectory& dir) {
    const auto isDevice = [&dir](const CFilesystem& f) { return f.device == dir.device; };
    if (std::any_of(m_filesystems.begin(), m_filesystems.end(), isDevice))
        return true;
    const CDirectoryDescriptor descriptor(dir.path, CDirectoryDescriptor::LastComponent::noFollow);
    struct stat status;
    if (!descriptor.IsStill(dir, status))
        return false;
    CFilesystem filesystem;
    filesystem.device = dir.device;
    filesystem.superblock = SuperblockOf(descriptor.Fd());
    const auto isSuperblock = [&filesystem](const CFilesystem& f) {
        return !f.superblock.empty() && f.superblock == filesystem.superblock;
    };
    // Another face of a filesystem measured already: noted, never counted.
    if (std::any_of(m_filesystems.begin(), m_filesystems.end(), isSuperblock)) {
        m_filesystems.push_back(filesystem);
        return true;
    }
    const std::optional<std::int64_t> nFree = FreeBytesAfterSync(descriptor.Fd());
    if (!nFree)
        return false;
    filesystem.fd = ::fcntl(descriptor.Fd(), F_DUPFD_CLOEXEC, 0);
    if (filesystem.fd < 0)
        return false;
    filesystem.nFreeBefore = *nFree;
    m_filesystems.push_back(filesystem);
    return true;
}

std::int64_t CFreedSpace::FreedBytes() const {
    std::int64_t nFreed = 0;
    for (const CFilesystem& filesystem : m_filesystems) {
        if (filesystem.fd < 0)
            continue;
        if (const std::optional<std::int64_t> nFree = FreeBytesAfterSync(filesystem.fd))
            nFreed += *nFree - filesystem.nFreeBefore;
    }
    return nFreed;
}
