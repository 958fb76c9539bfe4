/*
 * Checks that a file found earlier is still the same one. The CFoundFile constructor does this
 * once, and IsStillFound and IsReadOnly answer from the result and status it stored, so later
 * changes go unseen.
 */
#include "platform/os/FoundFile.h"

#include <fcntl.h>

#include "platform/os/FileAccess.h"

bool HasIdentity(const struct stat& status, const CFileIdentity& identity) {
    return S_ISREG(status.st_mode) && status.st_dev == identity.device &&
           status.st_ino == identity.inode &&
           static_cast<std::uint64_t>(status.st_size) == identity.size &&
           NanosecondsOf(status.st_mtim.tv_sec,
                         static_cast<std::uint32_t>(status.st_mtim.tv_nsec)) == identity.mtimeNs &&
           (!identity.bStatusChecked ||
            NanosecondsOf(status.st_ctim.tv_sec,
                          static_cast<std::uint32_t>(status.st_ctim.tv_nsec)) == identity.ctimeNs);
}

bool IsEntryName(std::string_view name) {
    // The explicit length 2 keeps the null byte in the searched set.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

CFoundFile::CFoundFile(const CNativeDirectory& dir, std::string_view name,
                       const CFileIdentity& identity)
    : m_dir(dir.path, CDirectoryDescriptor::LastComponent::noFollow), m_name(name) {
    struct stat self;
    // The order matters: the name is looked up only once it is a plain entry name and the
    // directory is confirmed.
    m_bFound = IsEntryName(name) && m_dir.IsStill(dir, self) &&
               ::fstatat(m_dir.Fd(), m_name.c_str(), &m_status, AT_SYMLINK_NOFOLLOW) == 0 &&
               HasIdentity(m_status, identity);
}

bool CFoundFile::IsReadOnly() const {
    return IsReadOnlyForUser(m_status);
}
