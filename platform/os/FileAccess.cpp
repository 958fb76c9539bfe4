/*
 * Works out from a file's stat fields whether the running user may write it, and holds small
 * helpers for times and access tests. IsReadOnlyForUser passes the effective uid and a fresh
 * UserGroups list to IsReadOnlyFor, which decides. Nothing is cached, so each call asks for the
 * groups again.
 */
#include "platform/os/FileAccess.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

std::vector<unsigned> UserGroups() {
    std::vector<unsigned> groups{static_cast<unsigned>(::getegid())};
    const int count = ::getgroups(0, nullptr);
    if (count > 0) {
        std::vector<gid_t> supplementary(static_cast<std::size_t>(count));
        const int got = ::getgroups(count, supplementary.data());
        if (got > 0)
            groups.insert(groups.end(), supplementary.begin(), supplementary.begin() + got);
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    return groups;
}

bool IsReadOnlyFor(unsigned mode, unsigned ownerUid, unsigned ownerGid, unsigned euid,
                   const std::vector<unsigned>& groups) {
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    if (euid == 0)
        return false;
    // The first class that matches decides alone: for its owner, mode 0477 is read-only although
    // everyone else may write.
    if (ownerUid == euid)
        return (mode & S_IWUSR) == 0;
    if (std::binary_search(groups.begin(), groups.end(), ownerGid))
        return (mode & S_IWGRP) == 0;
    return (mode & S_IWOTH) == 0;
}

bool IsReadOnlyForUser(const struct stat& status) {
    return IsReadOnlyFor(status.st_mode, status.st_uid, status.st_gid, ::geteuid(), UserGroups());
}

std::int64_t NanosecondsOf(std::int64_t seconds, std::uint32_t nanoseconds) {
    constexpr std::int64_t kPerSecond = 1'000'000'000;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // The bound itself saturates too: 9223372036 seconds fit, but adding more than 854775807
    // nanoseconds would overflow.
    if (seconds >= kMax / kPerSecond)
        return kMax;
    if (seconds <= kMin / kPerSecond)
        return kMin;
    return seconds * kPerSecond + static_cast<std::int64_t>(nanoseconds);
}

int AccessPath(const std::string& path, int mode) {
    // Other mode bits are masked off; access() judges by the real ids, not the effective ones used
    // above.
    return ::access(path.c_str(), mode & (R_OK | W_OK)) == 0 ? 0 : -1;
}
