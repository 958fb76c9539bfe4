/*
 * Opens a found file in steps: the entry name, the folder, the entry's status before opening, then
 * the status of the open descriptor. The first step that fails ends the work and leaves either a
 * FoundChange or an errno behind. When the last check finds a change the descriptor is open all
 * the same, so an open Fd() alone does not mean the file is the one found.
 */
#include "platform/os/OpenFoundFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/FoundFile.h"

// The order decides the answer: a link is reported before its inode is compared, and HasIdentity
// is asked only once type, device and inode agree.
FoundChange ChangeOf(const struct stat& status, const CFileIdentity& identity) {
    if (S_ISLNK(status.st_mode))
        return FoundChange::link;
    if (!S_ISREG(status.st_mode) || status.st_dev != identity.device ||
        status.st_ino != identity.inode) {
        return FoundChange::replaced;
    }
    return HasIdentity(status, identity) ? FoundChange::none : FoundChange::changed;
}

COpenFoundFile::COpenFoundFile(const CNativeDirectory& dir, std::string_view name,
                               const CFileIdentity& identity)
    : m_dir(dir.path, CDirectoryDescriptor::LastComponent::noFollow), m_name(name) {
    if (!IsEntryName(name)) {
        m_change = FoundChange::gone;
    } else if (!m_dir.IsOpen()) {
        // These errors mean that the folder is missing or something else has its name; another,
        // such as EACCES, does not show a change and is kept as an error.
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP)
            m_change = FoundChange::folder;
        else
            m_error = errno;
    } else if (!m_dir.IsStill(dir, m_dirStatus)) {
        m_change = FoundChange::folder;
    } else {
        Open(identity);
    }
}

COpenFoundFile::~COpenFoundFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool COpenFoundFile::TakeStatus() {
    return ::fstat(m_fd, &m_status) == 0;
}

void COpenFoundFile::Open(const CFileIdentity& identity) {
    // Looked at before it is opened, so that nothing but the regular file
    // found (a device, say) is ever opened.
    if (::fstatat(m_dir.Fd(), m_name.c_str(), &m_status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            m_change = FoundChange::gone;
        else
            m_error = errno;
        return;
    }
    m_change = ChangeOf(m_status, identity);
    if (m_change != FoundChange::none)
        return;
    // Non-blocking, so that a pipe put in its place in the meantime cannot
    // hold the open; without an access time where the user may keep it.
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    m_fd = ::openat(m_dir.Fd(), m_name.c_str(), kFlags | O_NOATIME);
    // Linux grants O_NOATIME only to the file's owner or a privileged process; others get EPERM
    // and open without it.
    if (m_fd < 0 && errno == EPERM)
        m_fd = ::openat(m_dir.Fd(), m_name.c_str(), kFlags);
    if (m_fd < 0) {
        if (errno == ENOENT)
            m_change = FoundChange::gone;
        else if (errno == ELOOP)
            m_change = FoundChange::link;
        else if (errno == ENXIO)
            m_change = FoundChange::replaced;
        else
            m_error = errno;
        return;
    }
    if (!TakeStatus()) {
        m_error = errno;
        return;
    }
    // The name may have passed to another file between fstatat and openat, so the verdict is taken
    // again from the descriptor, which stays with one file.
    m_change = ChangeOf(m_status, identity);
}
