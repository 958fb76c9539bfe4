#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/core/File.h"

// The file a save writes to: the path given, or for a symbolic link the file
// the link names, followed as far as links go (a relative link read against
// the link's directory), so that the link stays a link even when the file it
// names does not exist yet. status is that file's, when it exists.
struct CSaveTarget {
    std::string path;
    std::optional<struct stat> status;
};
// Throws CFileException naming path when the links cannot be followed (a
// loop is badPath) or the path cannot be looked at.
CSaveTarget ResolveSaveTarget(const std::string& path);

// New contents for a regular file, written to a temporary file in the same
// directory and put in the file's place only once complete and on the disk,
// so that neither a failure nor a crash leaves the file other than whole.
// Where the filesystem allows it the temporary file has no name until it is
// complete; elsewhere it has a short hidden name (at most 32 bytes, whatever
// the target's name) and is removed on every failure.
class CReplacementFile {
public:
    // Creates the temporary file, with the permissions of the file replaced,
    // else those of a new file. Every failure here and later throws
    // CFileException naming reportedPath, the path the user gave.
    CReplacementFile(const CSaveTarget& target, const std::string& reportedPath);
    // A temporary file not committed is removed.
    ~CReplacementFile();
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    CFile& File() { return m_file; }
    // Puts the file on the disk, renames it over the target and puts the
    // directory on the disk. The target is as it was unless the rename is done.
    void Commit();

    // Installs handlers of SIGINT and SIGTERM that remove the named
    // temporary files of saves under way, then end the process as the
    // signal would have (a signal ignored stays ignored).
    static void RemoveTemporariesOnSignals();

private:
    // False where the filesystem has no unnamed files.
    bool CreateUnnamed(mode_t mode);
    void CreateNamed(mode_t mode);
    // Gives the unnamed file a temporary name, once it is complete.
    void GiveName();
    void Name(const std::string& name);
    void ForgetName();

    std::string m_strName;  // the target's last component
    std::string m_strReported;
    CFile m_directory;           // the target's directory, open for the calls relative to it
    std::string m_strTemporary;  // the temporary file's name there; empty while it has none
    int m_nSignalSlot = -1;      // where the signal handlers find that name; -1 for none
    CFile m_file;
};
