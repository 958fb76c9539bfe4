#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/os/DirectoryDescriptor.h"
#include "platform/os/FileIdentity.h"
#include "platform/os/NativeDirectory.h"

// How what a found file's name holds now differs from the file found.
enum class FoundChange {
    none,
    folder,    // its folder is gone, or is no longer the one searched
    gone,      // nothing has its name
    link,      // a symbolic link has its name
    replaced,  // another file, or something that is not a file, has its name
    changed,   // the same file, but its size or its times moved
};

// How status, taken without following a link, differs from identity.
FoundChange ChangeOf(const struct stat& status, const CFileIdentity& identity);

// A found file opened read-only through its folder's descriptor, the folder
// opened without following a link as its last component, and the open file
// checked against the identity found. Both stay open for as long as the
// object lives, so that what is done next is done to the file checked.
class COpenFoundFile {
public:
    COpenFoundFile(const CNativeDirectory& dir, std::string_view name,
                   const CFileIdentity& identity);
    ~COpenFoundFile();
    COpenFoundFile(const COpenFoundFile&) = delete;
    COpenFoundFile& operator=(const COpenFoundFile&) = delete;

    // Open, and the file the search found.
    bool IsStillFound() const { return m_fd >= 0 && m_change == FoundChange::none && m_error == 0; }
    // Why it is not the file found; none when the system refused to open it.
    FoundChange Change() const { return m_change; }
    // The system's error (errno) when it refused to open the file or its
    // folder for another reason than a change; else 0.
    int Error() const { return m_error; }

    int DirectoryFd() const { return m_dir.Fd(); }
    const struct stat& DirectoryStatus() const { return m_dirStatus; }
    int Fd() const { return m_fd; }
    const std::string& Name() const { return m_name; }
    // The open file's status, as last taken.
    const struct stat& Status() const { return m_status; }
    // Takes the open file's status again; false, with errno, on an error.
    bool TakeStatus();

private:
    void Open(const CFileIdentity& identity);

    CDirectoryDescriptor m_dir;
    std::string m_name;
    struct stat m_dirStatus {};
    struct stat m_status {};
    int m_fd = -1;
    FoundChange m_change = FoundChange::none;
    int m_error = 0;
};
