// The mount table: any text shaped like /proc/self/mountinfo gives a drive
// table that holds together, and the mount point that holds a path (where a
// trash directory goes) holds it.

#include <sys/sysmacros.h>

#include <cstddef>
#include <cstdint>

#include "platform/os/DriveTable.h"
#include "platform/os/MountInfo.h"
#include "tests/fuzz/properties/DriveProperties.h"
#include "tests/fuzz/properties/FuzzInput.h"

namespace {

std::vector<CDrive> MountedDrives(std::string_view mountInfo) {
    // Labels as /dev/disk/by-label gives them, one longer than 8.3 and not ASCII.
    static const std::vector<std::pair<std::string, std::string>> kLabels = {
        {"/dev/sda1", "SYSTEM"}, {"/dev/sdb1", "données de sauvegarde"}};
    return CDriveTable::FromMounts(mountInfo, kLabels).Drives();
}

// On the disk the seeds mount in several places.
std::optional<std::string> MountPointOnDisk(std::string_view path, std::string_view mountInfo) {
    return MountPointHolding(path, makedev(8, 17), mountInfo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view mountInfo = InputText(data, size);
    AbortOnFinding(CheckMountedDrives(mountInfo, MountedDrives));
    for (const std::string_view path :
         {"/media/ann/My Backup/photo.jpg", "/home/ann/Photos", "/home/ann/Photos2/x", "/"}) {
        AbortOnFinding(CheckMountPointHolding(mountInfo, path, MountPointOnDisk));
    }
    return 0;
}
