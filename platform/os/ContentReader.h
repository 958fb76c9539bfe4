#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/FileIdentity.h"
#include "platform/os/NativeDirectory.h"

// A 128-bit hash of a file's bytes (XXH3-128).
struct CContentDigest {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    friend bool operator==(const CContentDigest&, const CContentDigest&) = default;
    friend auto operator<=>(const CContentDigest&, const CContentDigest&) = default;
};

// How much of a file a read hashes.
enum class ContentExtent {
    none,  // nothing: the file is only checked against its identity
    ends,  // its first and last kEndBlock bytes (the whole of a file of up to twice that)
    whole,
};

// One file to read, as the search found it. It carries copies, so a reader
// needs nothing of the catalogue.
struct CContentRequest {
    CNativeDirectory directory;
    std::string name;  // native bytes
    CFileIdentity identity;
    ContentExtent extent = ContentExtent::whole;
};

struct CContentResult {
    enum class Outcome {
        read,        // the file was the one found before and after reading; digest holds
        changed,     // gone, replaced, a link, or its size or time no longer the ones found
        unreadable,  // the system refused to open or read it
        cancelled,
    };
    Outcome outcome = Outcome::cancelled;
    CContentDigest digest;
    std::uint64_t nBytesRead = 0;
};

// Reads and hashes files, one at a time, through a buffer of its own. Each
// file is opened without following a link, relative to its directory opened
// the same way, and checked against the identity the search found before
// and after its bytes are read. A file is read whole at once (Read), or in
// slices (Begin, then Continue until it says the result is ready), for a
// thread that must not be held long.
class CContentReader {
public:
    static constexpr std::size_t kEndBlock = 4096;  // bytes at each end, for ContentExtent::ends
    static constexpr std::size_t kBufferSize = 1 << 18;  // bytes read at a time

    CContentReader();
    ~CContentReader();
    CContentReader(const CContentReader&) = delete;
    CContentReader& operator=(const CContentReader&) = delete;

    // keepGoing, when given, is asked between reads; false cancels.
    CContentResult Read(const CContentRequest& request,
                        const std::function<bool()>& keepGoing = {});

    // Opens and checks the file and reads what needs no more than its ends;
    // a file read whole waits for Continue. Drops a read begun before.
    void Begin(const CContentRequest& request);
    // Reads on, up to about nBytes more (a buffer at least); true once the
    // result is ready.
    bool Continue(std::size_t nBytes, const std::function<bool()>& keepGoing = {});
    // The read's result once Continue says it is ready; its bytes read so far before.
    const CContentResult& Result() const { return m_result; }

private:
    struct HashState;

    CContentResult::Outcome HashEnds(int fd, std::uint64_t size, CContentResult& result);
    // Reads up to nBytes more of the file read whole; nothing while it is not done.
    std::optional<CContentResult::Outcome> HashMore(std::size_t nBytes,
                                                    const std::function<bool()>& keepGoing);
    // Ends the read: the result says outcome, checked once more against the identity.
    void Finish(CContentResult::Outcome outcome);
    void CloseFile();

    std::vector<unsigned char> m_buffer;
    std::unique_ptr<HashState> m_pState;
    int m_fd = -1;  // the file being read, owned
    CFileIdentity m_identity;
    CContentResult m_result;
    bool m_bDone = true;
};
