#include "platform/core/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

// Only a regular file can be emptied: a device or a pipe is written as it is.
bool IsRegularFile(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

[[noreturn]] void ThrowErrno(const std::string& fileName) {
    CFileException::ThrowOsError(errno, fileName);
}

CFileException OsFailure(int error, const std::string& fileName) {
    return CFileException(CFileException::OsErrorToCause(error), error, fileName);
}

int SystemFlagsFor(unsigned openFlags) {
    int flags = O_CLOEXEC;
    if (openFlags & CFile::modeReadWrite) {
        flags |= O_RDWR;
    } else if (openFlags & CFile::modeWrite) {
        flags |= O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    if (openFlags & CFile::modeCreate) {
        flags |= O_CREAT;
        // Emptied only once the lock is held, so a file another holds is left alone.
        if (!(openFlags & CFile::shareExclusive))
            flags |= O_TRUNC;
    }
    // Opening a pipe would wait for its other end.
    if (openFlags & CFile::regularFileOnly)
        flags |= O_NONBLOCK;
    return flags;
}

// The failure to open fileName. Asked for a regular file, what the path names
// comes first: a socket cannot be opened at all, a device may refuse access.
CFileException OpenFailure(int error, unsigned openFlags, const std::string& fileName) {
    struct stat st;
    if ((openFlags & CFile::regularFileOnly) && ::stat(fileName.c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode)) {
        return CFileException::NotRegularFile(st.st_mode, fileName);
    }
    return OsFailure(error, fileName);
}

// Refuses fd unless it is a regular file, then lets it block as usual.
std::optional<CFileException> RefuseUnlessRegular(int fd, const std::string& fileName) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return OsFailure(errno, fileName);
    if (!S_ISREG(st.st_mode))
        return CFileException::NotRegularFile(st.st_mode, fileName);
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        return OsFailure(errno, fileName);
    return std::nullopt;
}

// Takes the exclusive lock, then empties the file when asked to create it.
std::optional<CFileException> LockExclusively(int fd, bool create, const std::string& fileName) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == EWOULDBLOCK)
            return CFileException(CFileException::sharingViolation, errno, fileName);
        return OsFailure(errno, fileName);
    }
    if (create && IsRegularFile(fd) && ::ftruncate(fd, 0) != 0)
        return OsFailure(errno, fileName);
    return std::nullopt;
}

}  // namespace

CFile::CFile(const std::string& fileName, unsigned openFlags) {
    CFileException error(CFileException::none, 0, fileName);
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile() {
    Abort();
}

bool CFile::Open(const std::string& fileName, unsigned openFlags, CFileException* pError) {
    Abort();
    m_strFileName = fileName;

    int fd;
    do {
        fd = ::open(fileName.c_str(), SystemFlagsFor(openFlags), 0666);
    } while (fd < 0 && errno == EINTR);

    std::optional<CFileException> failure;
    if (fd < 0) {
        failure = OpenFailure(errno, openFlags, fileName);
    } else {
        if (openFlags & regularFileOnly)
            failure = RefuseUnlessRegular(fd, fileName);
        if (!failure && (openFlags & shareExclusive))
            failure = LockExclusively(fd, (openFlags & modeCreate) != 0, fileName);
        if (failure)
            ::close(fd);
    }

    if (failure) {
        if (pError != nullptr)
            *pError = std::move(*failure);
        return false;
    }
    m_hFile = fd;
    return true;
}

void CFile::Close() {
    if (m_hFile < 0)
        return;
    const int fd = m_hFile;
    m_hFile = -1;
    // The descriptor is gone whatever close() returns; a failure here (a full
    // disk or a network filesystem reporting a delayed write error) is real.
    // EINTR is not: on Linux the descriptor is closed and retrying is wrong.
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(m_strFileName);
}

void CFile::Abort() {
    if (m_hFile < 0)
        return;
    ::close(m_hFile);
    m_hFile = -1;
}

void CFile::Attach(int hFile, const std::string& fileName) {
    Abort();
    m_hFile = hFile;
    m_strFileName = fileName;
}

std::size_t CFile::Read(void* lpBuf, std::size_t nCount) {
    char* p = static_cast<char*>(lpBuf);
    std::size_t done = 0;
    while (done < nCount) {
        const ssize_t n = ::read(m_hFile, p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(m_strFileName);
        }
        if (n == 0)
            break;  // the end of the file
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, std::size_t nCount) {
    const char* p = static_cast<const char*>(lpBuf);
    while (nCount > 0) {
        const ssize_t n = ::write(m_hFile, p, nCount);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(m_strFileName);
        }
        if (n == 0)
            CFileException::ThrowOsError(ENOSPC, m_strFileName);
        p += n;
        nCount -= static_cast<std::size_t>(n);
    }
}

void CFile::Flush() {
    if (m_hFile < 0)
        CFileException::ThrowOsError(EBADF, m_strFileName);
    // To the disk, so that a file renamed into place afterwards is complete.
    // Files that cannot be synchronized (pipes, some devices) need not be.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(m_strFileName);
}

std::uint64_t CFile::GetLength() const {
    struct stat st;
    if (::fstat(m_hFile, &st) != 0)
        ThrowErrno(m_strFileName);
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::Remove(const std::string& fileName) {
    if (::unlink(fileName.c_str()) != 0)
        ThrowErrno(fileName);
}

void CFile::Rename(const std::string& oldName, const std::string& newName) {
    if (::rename(oldName.c_str(), newName.c_str()) != 0)
        ThrowErrno(oldName);
}
