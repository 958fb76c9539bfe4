/*
 * Hashes a found file with 128-bit XXH3, whole or only its two ends, and reports it as changed
 * when it is no longer the one found. Begin checks the directory, opens the entry and either
 * finishes at once or leaves a whole read pending, which Continue advances in portions and Read
 * drives to its end. Descriptor, hash state, buffer and result are members, so a reader handles
 * one file at a time.
 */
#include "platform/os/ContentReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>

#include "platform/os/DirectoryDescriptor.h"
#include "platform/os/FoundFile.h"

using Outcome = CContentResult::Outcome;

// Owns the XXH3 state, freed once because copying is deleted. A failed allocation throws, so
// pState is not null afterwards.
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
    // pread may return fewer bytes than asked, so the loop resumes at done. End of file before
    // length means the file shrank since it was found, hence changed.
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

CContentReader::~CContentReader() {
    CloseFile();
}

CContentResult CContentReader::Read(const CContentRequest& request,
                                    const std::function<bool()>& keepGoing) {
    Begin(request);
    while (!Continue(std::numeric_limits<std::size_t>::max(), keepGoing)) {
    }
    return m_result;
}

void CContentReader::Begin(const CContentRequest& request) {
    CloseFile();
    m_result = {};
    // Set before the checks, so an early return leaves a finished read, and Continue then returns
    // true without using a descriptor.
    m_result.outcome = Outcome::changed;
    m_bDone = true;
    m_identity = request.identity;
    const CDirectoryDescriptor dir(request.directory.path,
                                   CDirectoryDescriptor::LastComponent::noFollow);
    struct stat dirStatus;
    if (!IsEntryName(request.name) || !dir.IsStill(request.directory, dirStatus))
        return;
    // Non-blocking, so that a pipe put in the file's place cannot hold the
    // reader; it has no effect on a regular file.
    m_fd = ::openat(dir.Fd(), request.name.c_str(),
                    O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0) {
        m_result.outcome = IsGoneOrReplaced(errno) ? Outcome::changed : Outcome::unreadable;
        return;
    }
    // The name may have passed to another file since it was found; the open descriptor cannot be
    // redirected by a later rename.
    if (!IsStillFound(m_fd, m_identity)) {
        CloseFile();
        return;
    }
    if (request.extent == ContentExtent::whole) {
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        XXH3_128bits_reset(m_pState->pState);
        m_bDone = false;
        return;
    }
    // An extent that is neither whole nor ends reads no content and only confirms that the file
    // opens and keeps its identity.
    Finish(request.extent == ContentExtent::ends ? HashEnds(m_fd, m_identity.size, m_result)
                                                 : Outcome::read);
}

bool CContentReader::Continue(std::size_t nBytes, const std::function<bool()>& keepGoing) {
    if (!m_bDone) {
        if (const std::optional<Outcome> outcome = HashMore(nBytes, keepGoing))
            Finish(*outcome);
    }
    return m_bDone;
}

void CContentReader::Finish(Outcome outcome) {
    // Checked again because the file may have been altered during the read. It needs m_fd, so it
    // comes before CloseFile.
    if (outcome == Outcome::read && !IsStillFound(m_fd, m_identity))
        outcome = Outcome::changed;
    m_result.outcome = outcome;
    m_bDone = true;
    CloseFile();
}

void CContentReader::CloseFile() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

Outcome CContentReader::HashEnds(int fd, std::uint64_t size, CContentResult& result) {
    XXH3_128bits_reset(m_pState->pState);
    const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(size, kEndBlock));
    // The tail starts no earlier than the head ends, so no byte is hashed twice. If kEndBlock were
    // 100, size 150 would give head 100, tailStart max(100, 50) = 100 and tail 50; size 80 would
    // give head 80 and tail 0. The buffer must hold two blocks.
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

std::optional<Outcome> CContentReader::HashMore(std::size_t nBytes,
                                                const std::function<bool()>& keepGoing) {
    const std::uint64_t size = m_identity.size;
    std::size_t nThisTime = 0;
    // The budget is tested only between reads, so a call may overrun it by part of a buffer.
    while (nThisTime < nBytes) {
        if (keepGoing && !keepGoing())
            return Outcome::cancelled;
        const ssize_t got = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Outcome::unreadable;
        // Only a read of zero bytes shows the end, so a budget used up exactly at the last byte
        // needs one more call to get the digest.
        if (got == 0) {
            if (m_result.nBytesRead != size)
                return Outcome::changed;
            const XXH128_hash_t hash = XXH3_128bits_digest(m_pState->pState);
            m_result.digest = {hash.low64, hash.high64};
            return Outcome::read;
        }
        nThisTime += static_cast<std::size_t>(got);
        m_result.nBytesRead += static_cast<std::uint64_t>(got);
        // A file that grows while it is read is not the one found.
        if (m_result.nBytesRead > size)
            return Outcome::changed;
        XXH3_128bits_update(m_pState->pState, m_buffer.data(), static_cast<std::size_t>(got));
    }
    return std::nullopt;
}
