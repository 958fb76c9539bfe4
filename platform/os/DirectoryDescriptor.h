#pragma once

#include <string>

#include "platform/os/NativeDirectory.h"

struct stat;

// An open directory, closed when the object goes. It is opened by its path,
// whatever the path's length: a path the system finds too long is opened in
// steps, each relative to the last, with at most two descriptors open at a
// time (the one it opens from and the one it opens).
class CDirectoryDescriptor {
public:
    enum class LastComponent { follow, noFollow };

    // Opens path as a directory (read only, close on exec). With noFollow a
    // symbolic link as the last component is refused. Invalid on failure,
    // with errno set.
    CDirectoryDescriptor(const std::string& path, LastComponent last);
    // Opens name in the open directory parent the same way, never following
    // a link. Invalid on failure, with errno set.
    CDirectoryDescriptor(const CDirectoryDescriptor& parent, const std::string& name);
    ~CDirectoryDescriptor();
    CDirectoryDescriptor(CDirectoryDescriptor&& other) noexcept;
    CDirectoryDescriptor(const CDirectoryDescriptor&) = delete;
    CDirectoryDescriptor& operator=(const CDirectoryDescriptor&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // True when the descriptor is open on dir as the search found it (same
    // device and inode, still a directory); st receives its status.
    bool IsStill(const CNativeDirectory& dir, struct stat& st) const;
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};
