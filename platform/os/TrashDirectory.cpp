#include "platform/os/TrashDirectory.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/os/MountInfo.h"
#include "platform/os/TrashInfoPath.h"

namespace {

using Found = CTrashDirectory::Found;

constexpr std::string_view kInfoSuffix = ".trashinfo";
// A name taken already gets a number before its extension (COPY.2.TXT) up
// to kCountedNames, then eight random hex digits: the same name trashed
// thousands of times (what a duplicate finder does) still finds a free one
// in a few tries, where counting on would try every name before it.
constexpr int kCountedNames = 9;
constexpr int kNameAttempts = 40;
constexpr std::size_t kLongestTag = 9;         // ".", then eight hex digits
constexpr std::size_t kLongestExtension = 16;  // past this, a dot starts no extension

std::string SystemWords(int error) {
    return std::strerror(error);
}

Found NoTrash(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

// The user's data directory: $XDG_DATA_HOME when it is absolute, else
// ~/.local/share; empty when the home directory is unknown.
std::string DataHome() {
    const char* dataHome = ::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return dataHome;
    std::string home;
    if (const char* env = ::getenv("HOME"); env != nullptr && env[0] == '/') {
        home = env;
    } else {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* pEntry = nullptr;
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &pEntry) == 0 &&
            pEntry != nullptr && pEntry->pw_dir != nullptr && pEntry->pw_dir[0] == '/') {
            home = pEntry->pw_dir;
        }
    }
    return home.empty() ? home : home + "/.local/share";
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The filesystem of path, or of the nearest of its ancestors that exists.
std::optional<dev_t> DeviceOfNearest(std::string path) {
    struct stat status;
    while (::stat(path.c_str(), &status) != 0) {
        if (path == "/")
            return std::nullopt;
        path = ParentOf(path);
    }
    return status.st_dev;
}

// Makes path and the directories above it that are missing, for the user alone.
bool MakeDirectories(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    if (errno != ENOENT || path == "/")
        return false;
    return MakeDirectories(ParentOf(path)) && (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST);
}

// name in parent, made for the user alone if missing. Nothing, with errno
// set, when it cannot be opened or made.
std::optional<CDirectoryDescriptor> OpenOrMake(const CDirectoryDescriptor& parent,
                                               const std::string& name) {
    if (CDirectoryDescriptor dir(parent, name); dir.IsOpen())
        return dir;
    if (errno != ENOENT || (::mkdirat(parent.Fd(), name.c_str(), 0700) != 0 && errno != EEXIST))
        return std::nullopt;
    CDirectoryDescriptor dir(parent, name);
    if (!dir.IsOpen())
        return std::nullopt;
    return dir;
}

// As OpenOrMake, for a directory where others may make names: one someone
// else made is never taken. It must belong to the user, and no one else may
// write in it.
std::optional<CDirectoryDescriptor> OpenOrMakeOwn(const CDirectoryDescriptor& parent,
                                                  const std::string& name) {
    std::optional<CDirectoryDescriptor> dir = OpenOrMake(parent, name);
    struct stat status;
    if (dir && (::fstat(dir->Fd(), &status) != 0 || status.st_uid != ::geteuid() ||
                (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)) {
        errno = EPERM;
        return std::nullopt;
    }
    return dir;
}

bool IsOnDevice(const CDirectoryDescriptor& dir, dev_t device) {
    struct stat status;
    return ::fstat(dir.Fd(), &status) == 0 && status.st_dev == device;
}

// "files" and "info" in trash: the trash, or why it cannot be used.
Found TrashIn(const CDirectoryDescriptor& trash, bool bCheckOwner,
              std::optional<std::string> topDir) {
    const auto open = bCheckOwner ? &OpenOrMakeOwn : &OpenOrMake;
    std::optional<CDirectoryDescriptor> files = open(trash, "files");
    std::optional<CDirectoryDescriptor> info = files ? open(trash, "info") : std::nullopt;
    if (!info)
        return NoTrash("The trash cannot be used: " + SystemWords(errno));
    return {CTrashDirectory(std::move(*files), std::move(*info), std::move(topDir)), {}};
}

// The home trash, when it is on the filesystem device; nothing when it is not.
std::optional<Found> HomeTrash(dev_t device) {
    const std::string dataHome = DataHome();
    if (dataHome.empty())
        return std::nullopt;
    const std::string path = dataHome + "/Trash";
    if (DeviceOfNearest(path) != device)
        return std::nullopt;
    if (!MakeDirectories(path))
        return NoTrash("The trash cannot be made: " + SystemWords(errno));
    const CDirectoryDescriptor trash(path, CDirectoryDescriptor::LastComponent::noFollow);
    if (!trash.IsOpen())
        return NoTrash("The trash cannot be opened: " + SystemWords(errno));
    if (!IsOnDevice(trash, device))
        return std::nullopt;
    return TrashIn(trash, false, std::nullopt);
}

// The trash at the top of the mount that holds directoryPath.
Found TopDirectoryTrash(dev_t device, std::string_view directoryPath) {
    const std::optional<std::string> topDir =
        MountPointHolding(directoryPath, device, ReadMountInfo());
    if (!topDir)
        return NoTrash("The mount that holds the file is not in the system's mount table.");
    const CDirectoryDescriptor top(*topDir, CDirectoryDescriptor::LastComponent::noFollow);
    if (!top.IsOpen() || !IsOnDevice(top, device))
        return NoTrash("The top of the file's mount cannot be opened.");
    const std::string uid = std::to_string(::geteuid());
    // The administrator's shared trash counts only while it is sticky, so
    // that no user can take another's trash away or put one in its place.
    const CDirectoryDescriptor shared(top, ".Trash");
    struct stat status;
    if (shared.IsOpen() && ::fstat(shared.Fd(), &status) == 0 && (status.st_mode & S_ISVTX)) {
        if (const std::optional<CDirectoryDescriptor> own = OpenOrMakeOwn(shared, uid)) {
            if (Found found = TrashIn(*own, true, *topDir); found.trash)
                return found;
        }
    }
    const std::optional<CDirectoryDescriptor> own = OpenOrMakeOwn(top, ".Trash-" + uid);
    if (!own) {
        return NoTrash("No trash can be made at the top of the file's mount: " +
                       SystemWords(errno));
    }
    return TrashIn(*own, true, *topDir);
}

// Local time, as the restore record gives it: 2004-08-31T22:32:08.
std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string RandomTag() {
    std::uint32_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != sizeof value)
        value = static_cast<std::uint32_t>(
            std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid());
    char text[kLongestTag + 1];
    std::snprintf(text, sizeof text, ".%08x", value);
    return text;
}

// text cut to at most length bytes, at a character's start where it is UTF-8.
std::string_view CutTo(std::string_view text, std::size_t length) {
    if (text.size() <= length)
        return text;
    std::size_t cut = length;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut > 0 ? cut : length);
}

// The name-th name a file called name may take in the trash: its own name,
// then names with a tag before the extension; each short enough that
// ".trashinfo" still fits after it.
std::string TrashName(std::string_view name, int nName) {
    constexpr std::size_t kLongest = NAME_MAX - kInfoSuffix.size();
    if (nName == 0)
        return std::string(CutTo(name, kLongest));
    const std::size_t dot = name.rfind('.');
    const bool bExtension =
        dot != std::string_view::npos && dot > 0 && name.size() - dot <= kLongestExtension;
    const std::string_view extension = bExtension ? name.substr(dot) : std::string_view();
    const std::string_view stem = name.substr(0, name.size() - extension.size());
    const std::string tag = nName < kCountedNames ? "." + std::to_string(nName + 1) : RandomTag();
    std::string trashName(CutTo(stem, kLongest - kLongestTag - extension.size()));
    return trashName + tag + std::string(extension);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

CTrashDirectory::CTrashDirectory(CDirectoryDescriptor files, CDirectoryDescriptor info,
                                 std::optional<std::string> topDir)
    : m_files(std::move(files)), m_info(std::move(info)), m_topDir(std::move(topDir)) {}

Found CTrashDirectory::For(dev_t device, std::string_view directoryPath) {
    if (std::optional<Found> home = HomeTrash(device))
        return std::move(*home);
    return TopDirectoryTrash(device, directoryPath);
}

std::string CTrashDirectory::RecordedPath(std::string_view path) const {
    if (!m_topDir)
        return EncodeTrashInfoPath(path);
    std::string_view relative = path.substr(*m_topDir == "/" ? 0 : m_topDir->size());
    while (!relative.empty() && relative.front() == '/')
        relative.remove_prefix(1);
    return EncodeTrashInfoPath(relative);
}

std::optional<std::string> CTrashDirectory::AddRecord(std::string_view name, std::string_view path,
                                                      std::string& reason) const {
    const std::string record =
        "[Trash Info]\nPath=" + RecordedPath(path) + "\nDeletionDate=" + DeletionDate() + "\n";
    for (int nName = 0; nName < kNameAttempts; ++nName) {
        std::string trashName = TrashName(name, nName);
        // A file may have been left in the trash without its record.
        struct stat status;
        if (::fstatat(m_files.Fd(), trashName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        const std::string infoName = trashName + std::string(kInfoSuffix);
        const int fd = ::openat(m_info.Fd(), infoName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            reason = "The trash's record cannot be written: " + SystemWords(errno);
            return std::nullopt;
        }
        const bool bWritten = WriteAll(fd, record);
        int error = errno;
        const bool bClosed = ::close(fd) == 0;
        if (bWritten && !bClosed)
            error = errno;
        if (!bWritten || !bClosed) {
            ::unlinkat(m_info.Fd(), infoName.c_str(), 0);
            reason = "The trash's record cannot be written: " + SystemWords(error);
            return std::nullopt;
        }
        return trashName;
    }
    reason = "The trash has no free name for the file.";
    return std::nullopt;
}

void CTrashDirectory::RemoveRecord(const std::string& trashName) const {
    ::unlinkat(m_info.Fd(), (trashName + std::string(kInfoSuffix)).c_str(), 0);
}
