#include "platform/os/AtomicFile.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>

#include "platform/os/FileAccess.h"

namespace {

constexpr unsigned kWriteFlags = CFile::modeReadWrite | CFile::shareExclusive;

// The file a save replaces: a symbolic link is followed, so the link stays.
std::string ResolvedTarget(const std::string& path) {
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : path;
}

std::optional<struct stat> StatusOf(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

// Renaming would replace a read-only file without asking its permission.
void CheckReplaceable(const std::string& path, const struct stat& existing) {
    if (IsReadOnlyForUser(existing)) {
        throw CFileException(CFileException::accessDenied, EACCES, path);
    }
}

// The permissions of the file replaced, else those of a newly created file.
mode_t ModeFor(const std::optional<struct stat>& existing) {
    if (existing)
        return existing->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A new hidden file beside target; its path.
std::string CreateTemporaryBeside(const std::string& target, const std::string& reported,
                                  mode_t mode) {
    const std::size_t slash = target.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = directory + "/." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        CFileException::ThrowOsError(errno, reported);
    ::fchmod(fd, mode);
    ::close(fd);
    return temporary;
}

}  // namespace

CAtomicFile::CAtomicFile(const std::string& path) : m_strTarget(ResolvedTarget(path)) {
    const std::optional<struct stat> existing = StatusOf(m_strTarget);
    std::string opened = m_strTarget;
    unsigned flags = kWriteFlags | CFile::modeCreate;
    if (existing && !S_ISREG(existing->st_mode)) {
        flags = kWriteFlags;
    } else {
        if (existing)
            CheckReplaceable(path, *existing);
        m_strTemporary = CreateTemporaryBeside(m_strTarget, path, ModeFor(existing));
        opened = m_strTemporary;
    }
    CFileException error(CFileException::none, 0, path);
    if (!m_file.Open(opened, flags, &error)) {
        if (!m_strTemporary.empty())
            ::unlink(m_strTemporary.c_str());
        error.m_strFileName = path;
        throw error;
    }
}

CAtomicFile::~CAtomicFile() {
    m_file.Abort();
    if (!m_strTemporary.empty())
        ::unlink(m_strTemporary.c_str());
}

void CAtomicFile::Commit() {
    m_file.Close();
    if (m_strTemporary.empty())
        return;
    CFile::Rename(m_strTemporary, m_strTarget);
    m_strTemporary.clear();
}
