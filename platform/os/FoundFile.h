#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/os/DirectoryDescriptor.h"
#include "platform/os/FileIdentity.h"
#include "platform/os/NativeDirectory.h"

// True when status, taken without following a link, is of a regular file
// with the identity given: same device and inode, size, modification time
// and, where the identity checks it, status-change time.
bool HasIdentity(const struct stat& status, const CFileIdentity& identity);

// True when name stands for one entry of its directory: not empty, not "."
// or "..", and without a slash or a null byte.
bool IsEntryName(std::string_view name);

// A file the search found, looked up again in its directory before anything
// is done to it: the directory is opened without following a link as its
// last component and must still be the one found, and the name in it is
// looked at without following a link.
class CFoundFile {
public:
    CFoundFile(const CNativeDirectory& dir, std::string_view name, const CFileIdentity& identity);

    // The directory and the file are still what the search found.
    bool IsStillFound() const { return m_bFound; }
    // The directory search's read-only rule, for the user this process runs
    // as: it holds for every user, root included.
    bool IsReadOnly() const;
    // The open directory, for acting on the file by its name in it.
    int DirectoryFd() const { return m_dir.Fd(); }
    const std::string& Name() const { return m_name; }

private:
    CDirectoryDescriptor m_dir;
    std::string m_name;
    struct stat m_status {};
    bool m_bFound = false;
};
