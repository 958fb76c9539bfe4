#pragma once

#include <string>

#include "platform/core/File.h"

// A file written whole before it takes the place of the one it replaces, so
// a failure part-way leaves the old file as it was. The bytes go to a hidden
// temporary file beside the target; Commit renames it over the target. A
// symbolic link is written through (the link stays), and a target that is
// not a regular file (a device, a pipe) is written in place, never replaced.
class CAtomicFile {
public:
    // Throws CFileException naming path: accessDenied for an existing file
    // that is read-only (no write bit, or the user may not write it; for
    // root too), else the cause of the failure to create the temporary file.
    explicit CAtomicFile(const std::string& path);
    // A temporary file not committed is removed.
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    CFile& File() { return m_file; }
    // Closes the file and puts it in place of the target.
    void Commit();

private:
    std::string m_strTarget;     // the file replaced, links resolved
    std::string m_strTemporary;  // empty when the target is written in place
    CFile m_file;
};
