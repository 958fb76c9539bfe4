#include "platform/os/RemoveFoundFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/DirectoryDescriptor.h"
#include "platform/os/FileAccess.h"

namespace {

using LastComponent = CDirectoryDescriptor::LastComponent;

}  // namespace

bool RemoveFoundFile(const CNativeDirectory& dir, std::string_view name,
                     const CFileIdentity& identity) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
        return false;
    }
    const CDirectoryDescriptor opened(dir.path, LastComponent::noFollow);
    struct stat self;
    if (!opened.IsStill(dir, self))
        return false;

    const std::string fileName(name);
    struct stat st;
    if (::fstatat(opened.Fd(), fileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const bool isFound =
        S_ISREG(st.st_mode) && st.st_dev == identity.device && st.st_ino == identity.inode &&
        static_cast<std::uint64_t>(st.st_size) == identity.size &&
        NanosecondsOf(st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec)) ==
            identity.mtimeNs;
    if (!isFound)
        return false;
    if (IsReadOnlyForUser(st))
        return false;
    return ::unlinkat(opened.Fd(), fileName.c_str(), 0) == 0;
}
