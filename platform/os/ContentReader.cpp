#include "platform/os/ContentReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/os/DirectoryDescriptor.h"
#include "platform/os/FoundFile.h"

using Outcome = CContentResult::Outcome;

struct CContentReader::HashState {
    HashState() : pState(XXH3_createState()) {
        if (pState == nullptr)
            throw std::bad_alloc();
    }
    ~HashState() { XXH3_freeState(pState); }
    HashState(const HashState&) = delete;
    HashState& operator=(const HashState&) = delete;

    XXH3_state_t* pState;
};

namespace {

// A descriptor closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd) : m_fd(fd) {}
    ~OpenFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// Whether a failed open means the file is no longer there as it was found
// (gone, replaced by a link or by something that is not a file), rather
// than a refusal to read it.
bool IsGoneOrReplaced(int error) {
    return error == ENOENT || error == ELOOP || error == ENOTDIR || error == ENXIO ||
           error == EISDIR;
}

bool IsStillFound(int fd, const CFileIdentity& identity) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && HasIdentity(status, identity);
}

// Reads exactly length bytes at offset; false on an error or a short read.
bool ReadAt(int fd, unsigned char* pBuffer, std::size_t length, std::uint64_t offset,
            Outcome& failure) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd, pBuffer + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            failure = got < 0 ? Outcome::unreadable : Outcome::changed;
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

CContentReader::CContentReader() : m_buffer(kBufferSize), m_pState(std::make_unique<HashState>()) {}

CContentReader::~CContentReader() = default;

CContentResult CContentReader::Read(const CContentRequest& request,
                                    const std::function<bool()>& keepGoing) {
    CContentResult result;
    result.outcome = Outcome::changed;
    const CDirectoryDescriptor dir(request.directory.path,
                                   CDirectoryDescriptor::LastComponent::noFollow);
    struct stat dirStatus;
    if (!IsEntryName(request.name) || !dir.IsStill(request.directory, dirStatus))
        return result;
    // Non-blocking, so that a pipe put in the file's place cannot hold the
    // reader; it has no effect on a regular file.
    const OpenFile file(::openat(dir.Fd(), request.name.c_str(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Fd() < 0) {
        result.outcome = IsGoneOrReplaced(errno) ? Outcome::changed : Outcome::unreadable;
        return result;
    }
    if (!IsStillFound(file.Fd(), request.identity))
        return result;
    const std::uint64_t size = request.identity.size;
    Outcome outcome = Outcome::read;
    if (request.extent == ContentExtent::ends) {
        outcome = HashEnds(file.Fd(), size, result);
    } else if (request.extent == ContentExtent::whole) {
        outcome = HashWhole(file.Fd(), size, keepGoing, result);
    }
    if (outcome == Outcome::read && !IsStillFound(file.Fd(), request.identity))
        outcome = Outcome::changed;
    result.outcome = outcome;
    return result;
}

Outcome CContentReader::HashEnds(int fd, std::uint64_t size, CContentResult& result) {
    XXH3_128bits_reset(m_pState->pState);
    const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndBlock));
    const std::uint64_t tailStart =
        std::max<std::uint64_t>(head, size - std::min<std::uint64_t>(size, kEndBlock));
    const std::size_t tail = static_cast<std::size_t>(size - tailStart);
    Outcome failure = Outcome::read;
    if (!ReadAt(fd, m_buffer.data(), head, 0, failure) ||
        !ReadAt(fd, m_buffer.data() + head, tail, tailStart, failure)) {
        return failure;
    }
    XXH3_128bits_update(m_pState->pState, m_buffer.data(), head + tail);
    const XXH128_hash_t hash = XXH3_128bits_digest(m_pState->pState);
    result.digest = {hash.low64, hash.high64};
    result.nBytesRead = head + tail;
    return Outcome::read;
}

Outcome CContentReader::HashWhole(int fd, std::uint64_t size,
                                  const std::function<bool()>& keepGoing, CContentResult& result) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    XXH3_128bits_reset(m_pState->pState);
    std::uint64_t total = 0;
    for (;;) {
        if (keepGoing && !keepGoing())
            return Outcome::cancelled;
        const ssize_t got = ::read(fd, m_buffer.data(), m_buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Outcome::unreadable;
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
        result.nBytesRead = total;
        // A file that grows while it is read is not the one found.
        if (total > size)
            return Outcome::changed;
        XXH3_128bits_update(m_pState->pState, m_buffer.data(), static_cast<std::size_t>(got));
    }
    if (total != size)
        return Outcome::changed;
    const XXH128_hash_t hash = XXH3_128bits_digest(m_pState->pState);
    result.digest = {hash.low64, hash.high64};
    return Outcome::read;
}
