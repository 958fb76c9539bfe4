#pragma once

#include <sys/types.h>
#include <optional>
#include <string>
#include <string_view>

// One line of the system's mount table (mountinfo), the fields this program
// uses, with their octal escapes ("\040" for a space) decoded.
struct CMountEntry {
    std::string device;  // "major:minor"
    std::string mountPoint;
    std::string type;
    std::string source;
};

// "id parent major:minor root mountpoint options [optional...] - type source superoptions";
// nothing for a line that does not have those fields, or whose mount point is
// no absolute path.
std::optional<CMountEntry> ParseMountInfoLine(std::string_view line);

// The mount point of the mount that holds path (an absolute path without
// links, as the system reports an open directory's), from mountInfo: the
// longest mount point that is path or one of its ancestors, the one mounted
// last where several share it. Nothing unless that mount is of device.
std::optional<std::string> MountPointHolding(std::string_view path, dev_t device,
                                             std::string_view mountInfo);

// This process's mount table; empty when it cannot be read.
std::string ReadMountInfo();
