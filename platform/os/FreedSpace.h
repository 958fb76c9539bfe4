#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/NativeDirectory.h"

// The space a run of links freed: the change of the free space of each
// filesystem touched, each synced (syncfs) before it is first measured and
// again before it is measured at the end, so that space the filesystem
// frees late is counted. A filesystem is known by its superblock, so that
// two subvolumes of one filesystem are measured once.
class CFreedSpace {
public:
    CFreedSpace() = default;
    ~CFreedSpace();
    CFreedSpace(const CFreedSpace&) = delete;
    CFreedSpace& operator=(const CFreedSpace&) = delete;

    // Measures dir's filesystem, the first time a file in dir is about to be
    // changed; a filesystem already measured is not measured again. False
    // when dir cannot be opened or measured: its space is then not counted.
    bool Watch(const CNativeDirectory& dir);
    // Bytes freed on every filesystem watched, since each was first watched.
    // Negative when others wrote more than the run freed.
    std::int64_t FreedBytes() const;

private:
    struct CFilesystem {
        std::uint64_t device = 0;      // the directory's, as stat gives it
        std::string superblock;        // its mount's major:minor, or empty where unknown
        int fd = -1;                   // a directory on it, held open to measure it again
        std::int64_t nFreeBefore = 0;  // bytes free to the user when first watched
    };

    std::vector<CFilesystem> m_filesystems;
};
