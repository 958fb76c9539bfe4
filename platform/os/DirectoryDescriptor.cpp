#include "platform/os/DirectoryDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

namespace {

// The longest path one open call takes, its terminating null excluded.
constexpr std::size_t kMaxStep = PATH_MAX - 1;

void CloseKeepingErrno(int fd) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// Opens path a run of whole components at a time, each run relative to the
// directory the last one reached. Components before the last are followed as
// a single open would follow them; lastFlags applies to the final run.
int OpenInSteps(const std::string& path, int flags, int lastFlags) {
    int base = AT_FDCWD;
    std::size_t pos = 0;
    std::string step;
    while (pos < path.size()) {
        std::size_t end = path.size();
        if (end - pos > kMaxStep) {
            end = path.rfind('/', pos + kMaxStep);
            if (end == std::string::npos || end <= pos) {
                if (base != AT_FDCWD)
                    CloseKeepingErrno(base);
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        step.assign(path, pos, end - pos);
        const int next = ::openat(base, step.c_str(), end == path.size() ? lastFlags : flags);
        if (base != AT_FDCWD)
            CloseKeepingErrno(base);
        if (next < 0)
            return -1;
        base = next;
        // The next run must not start with a slash, which would make it absolute.
        pos = path.find_first_not_of('/', end);
        if (pos == std::string::npos)
            pos = path.size();
    }
    if (base == AT_FDCWD)
        errno = ENOENT;
    return base == AT_FDCWD ? -1 : base;
}

}  // namespace

CDirectoryDescriptor::CDirectoryDescriptor(const std::string& path, LastComponent last) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const int lastFlags = last == LastComponent::noFollow ? flags | O_NOFOLLOW : flags;
    m_fd = ::open(path.c_str(), lastFlags);
    if (m_fd < 0 && errno == ENAMETOOLONG)
        m_fd = OpenInSteps(path, flags, lastFlags);
}

CDirectoryDescriptor::CDirectoryDescriptor(const CDirectoryDescriptor& parent,
                                           const std::string& name)
    : m_fd(::openat(parent.Fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {}

CDirectoryDescriptor::CDirectoryDescriptor(CDirectoryDescriptor&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)) {}

bool CDirectoryDescriptor::IsStill(const CNativeDirectory& dir, struct stat& st) const {
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == dir.device &&
           st.st_ino == dir.inode;
}

CDirectoryDescriptor::~CDirectoryDescriptor() {
    if (m_fd >= 0)
        ::close(m_fd);
}
