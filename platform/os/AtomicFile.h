#pragma once

#include <optional>
#include <string>

#include "platform/core/File.h"
#include "platform/core/ReplacementFile.h"

// A file written whole before it takes the place of the one it replaces, so
// a failure part-way leaves the old file as it was: a temporary file beside
// the target, on the disk before Commit renames it over the target. A
// symbolic link is written through and stays, even one whose file does not
// exist yet. Only a regular file is replaced; a character device (/dev/null,
// /dev/full) is written in place.
class CAtomicFile {
public:
    // Throws CFileException naming path: isDirectory for a directory,
    // notRegularFile for a pipe, socket or block device, accessDenied for an
    // existing file that is read-only (no write bit, or the user may not
    // write it; for root too), else the cause of the failure to create the
    // temporary file.
    explicit CAtomicFile(const std::string& path);
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    CFile& File() { return m_replacement ? m_replacement->File() : m_inPlace; }
    // Closes the file and puts it in place of the target; throws
    // CFileException naming the path when it cannot (the file not synced to
    // the disk among the causes).
    void Commit();

    // For programs that may be interrupted: SIGINT and SIGTERM remove the
    // named temporary file of a save under way before they end the program.
    static void RemoveTemporaryOnSignals();

private:
    std::optional<CReplacementFile> m_replacement;  // none when a device is written in place
    CFile m_inPlace;
};
