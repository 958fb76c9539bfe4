/*
 * Gives MountPointHolding a fixed mount table, a path and a device number, and checks which mount
 * point comes back, or that none does.
 */
#include "platform/os/MountInfo.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <optional>
#include <string>

namespace {

// A mount line starts with its id, its parent's id and the device as major:minor; the fifth field
// is the mount point, with a space written as \040. Mount 33 has 32 as its parent, so it covers it
// at the same place.
constexpr const char* kMounts =
    "21 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 21 8:2 / /mnt/a rw - ext4 /dev/sda2 rw\n"
    "31 21 8:3 / /mnt/my\\040disk rw - vfat /dev/sda3 rw\n"
    "32 21 8:4 / /mnt/twice rw - ext4 /dev/sda4 rw\n"
    "33 32 8:5 / /mnt/twice rw - ext4 /dev/sda5 rw\n"
    "not a mount line\n";

TEST(MountInfo, TheMountPointHoldingAPathIsTheDeepestOneMountedLast) {
    struct Case {
        const char* path;
        dev_t device;
        std::optional<std::string> mountPoint;
    };
    const Case cases[] = {
        {"/mnt/a/x/y", makedev(8, 2), "/mnt/a"},
        {"/mnt/a", makedev(8, 2), "/mnt/a"},
        {"/mnt/ab/x", makedev(8, 1), "/"},  // a prefix of the text is no ancestor
        {"/mnt/my disk/f", makedev(8, 3), "/mnt/my disk"},
        {"/mnt/twice/f", makedev(8, 5), "/mnt/twice"},
        {"/mnt/twice/f", makedev(8, 4), std::nullopt},  // hidden by the later mount
        {"/mnt/a/x", makedev(8, 1), std::nullopt},      // the table says another device
    };
    for (const Case& c : cases)
        EXPECT_EQ(MountPointHolding(c.path, c.device, kMounts), c.mountPoint) << c.path;
}

}  // namespace
