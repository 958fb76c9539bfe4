#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "catalogue/PreparedListing.h"
#include "platform/os/NativeDirectory.h"

// A directory for the read-ahead to list: the native directory, the spec the
// walk shows for it, and its place in the walk's order (its parent's job and
// its number among the parent's subdirectories), by which the workers take
// first the directories the walk will reach first. What the read-ahead
// changes of it (state, result) is guarded by the read-ahead's lock.
struct CListingJob {
    enum class State {
        queued,     // waiting to be listed
        listing,    // being listed, by a worker or by the walk
        done,       // listed by a worker; pResult holds the listing, or failure why not
        skipped,    // a worker met the directory elsewhere first; the walk lists it
        abandoned,  // the walk will never enter it
        taken,      // handed to the walk
    };

    // A subdirectory's job holds its name, device and inode; whoever lists
    // it makes its path and spec from its parent's, so that the thousands of
    // jobs that wait hold no strings of their own.
    std::string name;
    CNativeDirectory native;
    std::string strSpec;  // lower case: "c:\dos\*.*"; the lister's until the job is listed
    bool bDriveRoot = false;
    std::shared_ptr<const CListingJob> parent;  // null for a drive's root
    std::uint32_t nIndex = 0;                   // among the parent's subdirectories
    std::uint32_t nDepth = 0;

    State state = State::queued;
    // Set, besides the state, when a worker's listing is done: the walk
    // looks at it without the lock while it waits a moment for the listing.
    std::atomic<bool> bListed = false;
    std::unique_ptr<CPreparedListing> pResult;  // made only when listed: most jobs wait unlisted
    // A worker that could not hand its listing over (memory ran out) leaves
    // the failure here instead, for the walk to meet when it enters the job.
    std::exception_ptr failure;
};

// True when the walk reaches a's directory before b's: depth first, a
// parent before its subdirectories, subdirectories in their order.
bool WalkReachesFirst(const CListingJob& a, const CListingJob& b);
