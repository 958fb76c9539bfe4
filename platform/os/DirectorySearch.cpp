#include "platform/os/DirectorySearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/core/FileException.h"
#include "platform/os/DirectoryDescriptor.h"
#include "platform/os/FileAccess.h"

namespace {

using LastComponent = CDirectoryDescriptor::LastComponent;

// Each read of a directory asks for at least this much.
constexpr std::size_t kBatchBytes = 64 * 1024;
// A stop request is looked at after this many entries: soon, and seldom enough to cost nothing.
constexpr std::size_t kStopCheckInterval = 64;
constexpr unsigned kEntryFields = STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_SIZE |
                                  STATX_MTIME | STATX_CTIME | STATX_INO;

const struct dirent64& EntryAt(const std::vector<char>& buffer, std::size_t offset) {
    return *reinterpret_cast<const struct dirent64*>(buffer.data() + offset);
}

bool IsHidden(const char* name) {
    return name[0] == '.';
}

// False when the entry's type, as the directory gives it, is surely neither
// a regular file nor a directory (links, pipes, sockets, devices).
bool MayBeFileOrDirectory(unsigned char type) {
    return type == DT_REG || type == DT_DIR || type == DT_UNKNOWN;
}

// Reads the directory open as fd whole into buffer, whose first used bytes
// then hold its entries. False when it cannot be read.
bool ReadWhole(int fd, std::vector<char>& buffer, std::size_t& used) {
    used = 0;
    while (true) {
        if (buffer.size() - used < kBatchBytes) {
            buffer.resize(std::max(2 * buffer.size(), used + kBatchBytes));
        }
        const ssize_t got = ::getdents64(fd, buffer.data() + used, buffer.size() - used);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        used += static_cast<std::size_t>(got);
    }
}

bool IsSameDirectory(const struct stat& st, const CNativeDirectory& dir) {
    return S_ISDIR(st.st_mode) && st.st_dev == dir.device && st.st_ino == dir.inode;
}

// A directory that cannot be read for want of descriptors or memory is no
// empty directory: the program has failed, not the disk, and the search
// must not go on as if the directory held nothing.
void ThrowIfOutOfResources(int error, const std::string& path) {
    if (error == ENOMEM)
        throw std::bad_alloc();
    if (error == EMFILE || error == ENFILE)
        throw CFileException(CFileException::tooManyOpenFiles, error, path);
}

// fstat, where only a failure of the program throws.
bool StatusOf(int fd, const std::string& path, struct stat& st) {
    if (::fstat(fd, &st) == 0)
        return true;
    ThrowIfOutOfResources(errno, path);
    return false;
}

bool IsOnReadOnlyVolume(int fd) {
    struct statvfs volume;
    return ::fstatvfs(fd, &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
}

}  // namespace

CNativeDirectory CDirectoryListing::Subdirectory(const CNativeDirectory& parent,
                                                 const FoundEntry& entry) const {
    return {SubdirectoryPath(parent.path, entry.name), m_device, entry.inode};
}

std::string CDirectoryListing::SubdirectoryPath(const std::string& parentPath,
                                                std::string_view name) {
    std::string path;
    const bool endsInSlash = !parentPath.empty() && parentPath.back() == '/';
    path.reserve(parentPath.size() + 1 + name.size());
    path.append(parentPath);
    if (!endsInSlash)
        path.push_back('/');
    path.append(name);
    return path;
}

void CDirectoryListing::Clear() {
    m_entries.clear();
    m_names.clear();
    m_device = 0;
}

CDirectorySearch::CDirectorySearch()
    : m_pOwnLocalTime(std::make_unique<const CLocalTimeTable>(CLocalTimeTable::ForCurrentZone())),
      m_pLocalTime(m_pOwnLocalTime.get()),
      m_euid(::geteuid()),
      m_groups(UserGroups()) {}

CDirectorySearch::CDirectorySearch(const CLocalTimeTable& localTime)
    : m_pLocalTime(&localTime), m_euid(::geteuid()), m_groups(UserGroups()) {}

std::optional<CNativeDirectory> CDirectorySearch::OpenRoot(const std::string& rootPath) {
    // The real path, so that every path built below it is free of symbolic links.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(rootPath.c_str(), nullptr),
                                                           &std::free);
    if (!real) {
        ThrowIfOutOfResources(errno, rootPath);
        return std::nullopt;
    }
    CNativeDirectory root{real.get(), 0, 0};
    CDirectoryDescriptor opened(root.path, LastComponent::follow);
    if (!opened.IsOpen()) {
        ThrowIfOutOfResources(errno, root.path);
        return std::nullopt;
    }
    struct stat st;
    if (!StatusOf(opened.Fd(), root.path, st) || !S_ISDIR(st.st_mode))
        return std::nullopt;
    root.device = st.st_dev;
    root.inode = st.st_ino;
    return root;
}

bool CDirectorySearch::List(const CNativeDirectory& dir, bool isRoot, CDirectoryListing& out) {
    out.Clear();
    out.m_device = dir.device;
    const CDirectoryDescriptor opened(dir.path, LastComponent::noFollow);
    if (!opened.IsOpen()) {
        ThrowIfOutOfResources(errno, dir.path);
        return false;
    }
    struct stat self;
    if (!StatusOf(opened.Fd(), dir.path, self) || !IsSameDirectory(self, dir))
        return false;
    if (!Enter(dir))
        return false;
    return ReadOpened(opened.Fd(), dir, self, isRoot, out, {}) == Outcome::listed;
}

CDirectorySearch::Outcome CDirectorySearch::Read(const CNativeDirectory& dir, bool isRoot,
                                                 CDirectoryListing& out, std::stop_token stop) {
    out.Clear();
    out.m_device = dir.device;
    const CDirectoryDescriptor opened(dir.path, LastComponent::noFollow);
    if (!opened.IsOpen()) {
        ThrowIfOutOfResources(errno, dir.path);
        return Outcome::unreachable;
    }
    struct stat self;
    if (!StatusOf(opened.Fd(), dir.path, self) || !IsSameDirectory(self, dir))
        return Outcome::unreachable;
    return ReadOpened(opened.Fd(), dir, self, isRoot, out, stop);
}

// Asked once for each filesystem a search meets: a scan stays on its drive's
// filesystem, and asking costs a system call that sums counters over every
// processor.
bool CDirectorySearch::IsReadOnlyVolume(int fd, std::uint64_t device) {
    const auto known = m_readOnlyVolumes.find(device);
    if (known != m_readOnlyVolumes.end())
        return known->second;
    const bool readOnly = IsOnReadOnlyVolume(fd);
    m_readOnlyVolumes.emplace(device, readOnly);
    return readOnly;
}

bool CDirectorySearch::Enter(const CNativeDirectory& dir) {
    return m_entered.Insert({dir.device, dir.inode});
}

CDirectorySearch::Outcome CDirectorySearch::ReadOpened(int fd, const CNativeDirectory& dir,
                                                       const struct stat& self, bool isRoot,
                                                       CDirectoryListing& out,
                                                       const std::stop_token& stop) {
    std::size_t used = 0;
    if (!ReadWhole(fd, m_buffer, used)) {
        ThrowIfOutOfResources(errno, dir.path);
        return Outcome::unreadable;
    }
    const bool readOnlyVolume = IsReadOnlyVolume(fd, dir.device);

    // Room for every entry and name that may be kept, made before the first
    // is added, so that adding never moves a name an entry points to: no
    // more names than the raw entries' bytes hold, no more entries than the
    // smallest raw entry fits in them. The listing is reused, so this costs
    // no allocation once it has met a directory as large.
    // (A name of one byte and its null, the entry rounded up to eight bytes.)
    constexpr std::size_t kSmallestEntry = (offsetof(struct dirent64, d_name) + 2 + 7) / 8 * 8;
    out.m_entries.reserve(used / kSmallestEntry + 2);
    out.m_names.reserve(used);

    if (!isRoot) {
        // ".." gets its inode when the directory's own entry for it is met.
        const CPackedTime packed = m_pLocalTime->Pack(self.st_mtim.tv_sec);
        const std::int64_t mtimeNs =
            NanosecondsOf(self.st_mtim.tv_sec, static_cast<std::uint32_t>(self.st_mtim.tv_nsec));
        out.m_entries.push_back(
            {kAttrDirectory, packed.time, packed.date, 0, ".", dir.inode, mtimeNs});
        out.m_entries.push_back({kAttrDirectory, packed.time, packed.date, 0, "..", 0, mtimeNs});
    }

    std::size_t nStatted = 0;
    for (std::size_t offset = 0; offset < used; offset += EntryAt(m_buffer, offset).d_reclen) {
        const struct dirent64& entry = EntryAt(m_buffer, offset);
        if (IsHidden(entry.d_name)) {
            if (!isRoot && std::strcmp(entry.d_name, "..") == 0)
                out.m_entries[1].inode = entry.d_ino;
            continue;
        }
        if (!MayBeFileOrDirectory(entry.d_type))
            continue;
        if (++nStatted % kStopCheckInterval == 0 && stop.stop_requested()) {
            out.Clear();
            return Outcome::unreadable;
        }
        struct statx st;
        if (::statx(fd, entry.d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kEntryFields, &st) !=
            0) {
            ThrowIfOutOfResources(errno, dir.path);
            continue;  // gone since the directory was read
        }
        const bool isDirectory = S_ISDIR(st.stx_mode);
        if (!isDirectory && !S_ISREG(st.stx_mode))
            continue;
        // A directory on another device is another drive's.
        if (makedev(st.stx_dev_major, st.stx_dev_minor) != dir.device)
            continue;

        FoundEntry found;
        found.attribute = isDirectory ? kAttrDirectory : kAttrArchive;
        if (readOnlyVolume ||
            IsReadOnlyFor(st.stx_mode, st.stx_uid, st.stx_gid, m_euid, m_groups)) {
            found.attribute |= kAttrReadOnly;
        }
        const CPackedTime packed = m_pLocalTime->Pack(st.stx_mtime.tv_sec);
        found.time = packed.time;
        found.date = packed.date;
        found.size = isDirectory ? 0 : st.stx_size;
        const std::size_t length = std::strlen(entry.d_name);
        const std::size_t at = out.m_names.size();
        out.m_names.insert(out.m_names.end(), entry.d_name, entry.d_name + length);
        found.name = std::string_view(out.m_names.data() + at, length);
        found.inode = st.stx_ino;
        found.mtimeNs = NanosecondsOf(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
        found.ctimeNs = NanosecondsOf(st.stx_ctime.tv_sec, st.stx_ctime.tv_nsec);
        out.m_entries.push_back(found);
    }
    return Outcome::listed;
}
