/*
 * Turns failures of file operations into exceptions that carry a cause, a system error number and
 * a file name. An errno value is mapped to its cause and thrown at once, while a file refused for
 * its type gets its cause from the mode bits and is handed back for the caller to throw. The
 * message is picked from the cause alone when it is asked for.
 */
#include "platform/core/FileException.h"

#include <sys/stat.h>

#include <cerrno>

// Several errno values share a cause, so the mapping cannot be reversed; the exception keeps the
// number beside it. An errno not listed becomes generic.
CFileException::Cause CFileException::OsErrorToCause(int osError) {
    switch (osError) {
        case 0:
            return none;
        case ENOENT:
            return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return badPath;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
            return accessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return diskFull;
        case EMFILE:
        case ENFILE:
            return tooManyOpenFiles;
        case EIO:
            return hardIO;
        case EBADF:
            return invalidFile;
        case ESPIPE:
            return badSeek;
        case EWOULDBLOCK:  // the share lock is held by another
            return sharingViolation;
        default:
            return generic;
    }
}

void CFileException::ThrowOsError(int osError, const std::string& fileName) {
    throw CFileException(OsErrorToCause(osError), osError, fileName);
}

CFileException CFileException::NotRegularFile(mode_t mode, const std::string& fileName) {
    // The cause is set directly: sent through OsErrorToCause, EISDIR would come out as
    // accessDenied.
    if (S_ISDIR(mode))
        return CFileException(isDirectory, EISDIR, fileName);
    return CFileException(notRegularFile, 0, fileName);
}

// Returns string literals, so nothing is allocated and the pointer outlives the exception.
const char* CFileException::what() const noexcept {
    switch (m_cause) {
        case none:
            return "No error occurred.";
        case generic:
            return "An unexpected error occurred.";
        case fileNotFound:
            return "The file was not found.";
        case badPath:
            return "The path is invalid.";
        case tooManyOpenFiles:
            return "Too many files are open.";
        case accessDenied:
            return "Access to the file was denied.";
        case invalidFile:
            return "An invalid file handle was used.";
        case removeCurrentDir:
            return "The current working directory cannot be removed.";
        case directoryFull:
            return "There are no more directory entries.";
        case badSeek:
            return "Error setting the file pointer.";
        case hardIO:
            return "A hardware I/O error occurred.";
        case sharingViolation:
            return "A sharing violation occurred.";
        case lockViolation:
            return "A locking violation occurred.";
        case diskFull:
            return "Destination disk drive is full.";
        case endOfFile:
            return "An attempt was made to access beyond the end of the file.";
        case isDirectory:
            return "The path names a directory, not a file.";
        case notRegularFile:
            return "The path names a device, pipe or socket, not a file.";
    }
    // Reached for a value outside the enumerators; with no default above, a compiler can warn when
    // a new cause lacks its text.
    return "An unexpected error occurred.";
}
