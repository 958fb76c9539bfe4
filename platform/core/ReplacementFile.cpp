#include "platform/core/ReplacementFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr int kMaxLinks = 40;  // as many as the system follows in one path

// Temporary names: hidden, short whatever the target's name, and random, since
// no system call makes a fresh name relative to a directory descriptor or
// links a file to one.
constexpr std::size_t kMaxTemporaryName = 32;
constexpr std::string_view kTemporaryPrefix = ".saving-";
constexpr std::size_t kRandomLetters = 12;
static_assert(kTemporaryPrefix.size() + kRandomLetters <= kMaxTemporaryName);
constexpr int kNameAttempts = 100;

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastComponentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == npos ? path : path.substr(slash + 1);
}

// What the link names, read against the link's directory when it is relative.
std::string LinkTargetOf(const std::string& link, const std::string& reported) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length < 0)
        CFileException::ThrowOsError(errno, reported);
    if (static_cast<std::size_t>(length) == target.size())
        CFileException::ThrowOsError(ENAMETOOLONG, reported);
    target.resize(static_cast<std::size_t>(length));
    const std::size_t slash = link.rfind('/');
    if (target.empty() || target.front() == '/' || slash == npos)
        return target;
    return link.substr(0, slash + 1) + target;
}

// The permissions of the file replaced, else those of a newly created file.
mode_t ModeFor(const std::optional<struct stat>& existing) {
    if (existing)
        return existing->st_mode & 07777;
    const mode_t mask = ::umask(0);  // one thread creates files: the mask is back at once
    ::umask(mask);
    return 0666 & ~mask;
}

// Files are created under the umask; the replaced file's bits are put back.
// Some filesystems (vfat) keep no permissions and refuse to set them, which
// is no reason to fail the save.
void SetMode(int fd, mode_t mode) {
    (void)::fchmod(fd, mode);
}

std::string RandomTemporaryName(const std::string& reported) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kRandomLetters];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        CFileException::ThrowOsError(errno, reported);
    std::string name(kTemporaryPrefix);
    for (const unsigned char byte : random)
        name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

// Tries fresh names until take(name) succeeds; take sets errno when it fails.
template <typename Take>
std::string TakeFreshName(const std::string& reported, Take take) {
    for (int attempt = 1;; ++attempt) {
        std::string name = RandomTemporaryName(reported);
        if (take(name))
            return name;
        if (errno != EEXIST || attempt == kNameAttempts)
            CFileException::ThrowOsError(errno, reported);
    }
}

// The named temporary files of the saves under way, where a signal handler
// can find them. A slot is claimed while its name is written and published
// with the directory's descriptor, so a handler reads only whole entries.
constexpr int kFreeSlot = -1;
constexpr int kClaimedSlot = -2;
struct CTemporarySlot {
    std::atomic<int> directory{kFreeSlot};
    char name[kMaxTemporaryName + 1] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
std::array<CTemporarySlot, 8> g_temporaries;

// The slot now holding name, or -1 when more saves are under way than there
// are slots (that one's temporary file is then not removed on a signal).
int RegisterTemporary(int directory, const std::string& name) {
    for (std::size_t i = 0; i < g_temporaries.size(); ++i) {
        CTemporarySlot& slot = g_temporaries[i];
        int expected = kFreeSlot;
        if (slot.directory.compare_exchange_strong(expected, kClaimedSlot)) {
            std::memcpy(slot.name, name.c_str(), name.size() + 1);
            slot.directory.store(directory);
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Runs in a signal handler: async-signal-safe calls only.
void RemoveTemporariesAndRaise(int signal) {
    for (const CTemporarySlot& slot : g_temporaries) {
        const int directory = slot.directory.load();
        if (directory >= 0)
            ::unlinkat(directory, slot.name, 0);
    }
    // The action was reset to the default on entry; the signal, blocked
    // while this runs, takes effect as this returns.
    ::raise(signal);
}

bool IsIgnored(int signal) {
    struct sigaction current {};
    return ::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_IGN;
}

int OpenRetrying(int directory, const char* name, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::openat(directory, name, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

CSaveTarget ResolveSaveTarget(const std::string& path) {
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return {current, std::nullopt};
            CFileException::ThrowOsError(errno, path);
        }
        if (!S_ISLNK(st.st_mode))
            return {current, st};
        if (links == kMaxLinks)
            CFileException::ThrowOsError(ELOOP, path);
        current = LinkTargetOf(current, path);
    }
}

CReplacementFile::CReplacementFile(const CSaveTarget& target, const std::string& reportedPath)
    : m_strName(LastComponentOf(target.path)), m_strReported(reportedPath) {
    // A path ending in a slash names a directory.
    if (m_strName.empty())
        throw CFileException(CFileException::isDirectory, EISDIR, reportedPath);
    const int directory = OpenRetrying(AT_FDCWD, DirectoryOf(target.path).c_str(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (directory < 0)
        CFileException::ThrowOsError(errno, reportedPath);
    m_directory.Attach(directory, reportedPath);
    const mode_t mode = ModeFor(target.status);
    if (!CreateUnnamed(mode))
        CreateNamed(mode);
}

CReplacementFile::~CReplacementFile() {
    m_file.Abort();
    if (!m_strTemporary.empty())
        ::unlinkat(m_directory.GetHandle(), m_strTemporary.c_str(), 0);
    ForgetName();
}

bool CReplacementFile::CreateUnnamed(mode_t mode) {
    // Naming it later goes through /proc; without /proc it could not be named.
    if (::access("/proc/self/fd", X_OK) != 0)
        return false;
    const int fd = OpenRetrying(m_directory.GetHandle(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) {
        // The filesystem (or the kernel) has no unnamed files.
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return false;
        CFileException::ThrowOsError(errno, m_strReported);
    }
    m_file.Attach(fd, m_strReported);
    SetMode(fd, mode);
    return true;
}

void CReplacementFile::CreateNamed(mode_t mode) {
    int fd = -1;
    const std::string name = TakeFreshName(m_strReported, [&](const std::string& candidate) {
        fd = OpenRetrying(m_directory.GetHandle(), candidate.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return fd >= 0;
    });
    m_file.Attach(fd, m_strReported);
    Name(name);
    SetMode(fd, mode);
}

void CReplacementFile::GiveName() {
    const std::string self = "/proc/self/fd/" + std::to_string(m_file.GetHandle());
    Name(TakeFreshName(m_strReported, [&](const std::string& candidate) {
        return ::linkat(AT_FDCWD, self.c_str(), m_directory.GetHandle(), candidate.c_str(),
                        AT_SYMLINK_FOLLOW) == 0;
    }));
}

void CReplacementFile::Name(const std::string& name) {
    m_strTemporary = name;
    m_nSignalSlot = RegisterTemporary(m_directory.GetHandle(), name);
}

void CReplacementFile::ForgetName() {
    if (m_nSignalSlot >= 0)
        g_temporaries[static_cast<std::size_t>(m_nSignalSlot)].directory.store(kFreeSlot);
    m_nSignalSlot = -1;
    m_strTemporary.clear();
}

void CReplacementFile::Commit() {
    // The bytes reach the disk before any name leads to them.
    m_file.Flush();
    if (m_strTemporary.empty())
        GiveName();
    m_file.Close();
    const int directory = m_directory.GetHandle();
    if (::renameat(directory, m_strTemporary.c_str(), directory, m_strName.c_str()) != 0)
        CFileException::ThrowOsError(errno, m_strReported);
    ForgetName();  // the temporary name is the target's now
    // And the rename reaches the disk.
    m_directory.Flush();
}

void CReplacementFile::RemoveTemporariesOnSignals() {
    for (const int signal : {SIGINT, SIGTERM}) {
        if (IsIgnored(signal))
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporariesAndRaise;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}
