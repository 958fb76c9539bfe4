// The mount table: any text shaped like /proc/self/mountinfo gives a drive
// table that holds together.

#include <cstddef>
#include <cstdint>

#include "platform/os/DriveTable.h"
#include "tests/fuzz/properties/DriveProperties.h"
#include "tests/fuzz/properties/FuzzInput.h"

namespace {

std::vector<CDrive> MountedDrives(std::string_view mountInfo) {
    // Labels as /dev/disk/by-label gives them, one longer than 8.3 and not ASCII.
    static const std::vector<std::pair<std::string, std::string>> kLabels = {
        {"/dev/sda1", "SYSTEM"}, {"/dev/sdb1", "données de sauvegarde"}};
    return CDriveTable::FromMounts(mountInfo, kLabels).Drives();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AbortOnFinding(CheckMountedDrives(InputText(data, size), MountedDrives));
    return 0;
}
