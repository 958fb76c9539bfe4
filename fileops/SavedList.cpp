#include "SavedList.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "Archive.h"
#include "File.h"
#include "VeltraneDoc.h"

namespace {

constexpr unsigned kCreateFlags = CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive;

// The permissions the saved file gets: those of the file it replaces, else
// what a newly created file would have.
mode_t ModeFor(const struct stat* pExisting) {
    if (pExisting != nullptr)
        return pExisting->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Renaming would replace a read-only file without asking its permission, so
// an existing target must be writable (for root too: no write bit, no write).
void CheckReplaceable(const std::string& path, const struct stat& existing) {
    if ((existing.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
        throw CFileException(CFileException::accessDenied, EACCES, path);
    }
}

// The file a save replaces: a symbolic link is saved through, so the link stays.
std::string ResolvedTarget(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat link;
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        ::realpath(path.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return path;
}

// A new, empty file beside path with a name of its own; its path is returned.
std::string CreateTemporaryBeside(const std::string& path, const struct stat* pExisting) {
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        CFileException::ThrowOsError(errno, path);
    ::fchmod(fd, ModeFor(pExisting));
    ::close(fd);
    return name.data();
}

// Stores the catalogue through an archive on the file at filePath; failures
// name reportedPath, the file the user chose.
void WriteArchive(CVeltraneDoc& doc, const std::string& filePath, const std::string& reportedPath) {
    CFile file;
    CFileException error(CFileException::none, 0, reportedPath);
    if (!file.Open(filePath, kCreateFlags, &error)) {
        error.m_strFileName = reportedPath;
        throw error;
    }
    CArchive ar(&file, CArchive::store);
    try {
        doc.Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CFileException& e) {
        ar.Abort();
        file.Abort();
        e.m_strFileName = reportedPath;
        throw;
    } catch (...) {
        ar.Abort();
        file.Abort();
        throw;
    }
}

}  // namespace

void WriteSavedList(CVeltraneDoc& doc, const std::string& path) {
    const std::string target = ResolvedTarget(path);
    struct stat existing;
    const bool bExists = ::stat(target.c_str(), &existing) == 0;
    if (bExists && !S_ISREG(existing.st_mode)) {
        // A device or pipe is written as it is: renaming over it would replace it.
        WriteArchive(doc, target, path);
        return;
    }
    if (bExists)
        CheckReplaceable(path, existing);
    const std::string tempPath = CreateTemporaryBeside(target, bExists ? &existing : nullptr);
    try {
        WriteArchive(doc, tempPath, path);
        CFile::Rename(tempPath, target);
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
}
