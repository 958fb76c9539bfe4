#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct stat;

// Every group the user is in, the effective group included; sorted.
std::vector<unsigned> UserGroups();

// The read-only rule of the directory search, for an entry of the given mode,
// owner and group: read-only when it has no write permission bit at all, or
// when the user (effective uid euid, in the sorted groups) may not write it
// by its owner, group and other bits. Root may write anything with a write bit.
bool IsReadOnlyFor(unsigned mode, unsigned ownerUid, unsigned ownerGid, unsigned euid,
                   const std::vector<unsigned>& groups);

// The same rule for a file as stat gave it, and the user this process runs as.
bool IsReadOnlyForUser(const struct stat& status);

// A modification time in nanoseconds since the epoch, held to what 64 bits
// can count (about the years 1678 to 2262).
std::int64_t NanosecondsOf(std::int64_t seconds, std::uint32_t nanoseconds);

// The access test of the C run time: 0 when path exists and allows mode
// (2 write, 4 read, 6 both; 0 existence only), else -1.
int AccessPath(const std::string& path, int mode);
