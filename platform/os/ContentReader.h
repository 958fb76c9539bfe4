#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
// and after its bytes are read.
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

private:
    struct HashState;

    CContentResult::Outcome HashEnds(int fd, std::uint64_t size, CContentResult& result);
    CContentResult::Outcome HashWhole(int fd, std::uint64_t size,
                                      const std::function<bool()>& keepGoing,
                                      CContentResult& result);

    std::vector<unsigned char> m_buffer;
    std::unique_ptr<HashState> m_pState;
};
