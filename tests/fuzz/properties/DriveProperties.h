#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/os/DriveArguments.h"
#include "platform/os/DriveTable.h"
#include "tests/fuzz/properties/Finding.h"

// The drives of a mount table, as the program reads /proc/self/mountinfo.
using MountReader = std::function<std::vector<CDrive>(std::string_view mountInfo)>;

// C is "/", the other letters follow in order up to Z at most; each root is
// an absolute path without a NUL byte, none twice; each label is in 8.3
// label form: upper case, at most twelve bytes, UTF-8 when its root is.
Finding CheckMountedDrives(std::string_view mountInfo, const MountReader& read);

// The mount point of the mount that holds path, from a mount table: none, or
// an absolute path that is path or one of its ancestors, component by
// component.
using MountPointFinder =
    std::function<std::optional<std::string>(std::string_view path, std::string_view mountInfo)>;
Finding CheckMountPointHolding(std::string_view mountInfo, std::string_view path,
                               const MountPointFinder& find);

// The drives of a profile's text, as the program reads its "Drives" section.
using ProfileDriveReader = std::function<std::vector<CDrive>(std::string_view profile)>;

// Letters A to Z in order, none twice; each root empty (a drive with no disk
// in it) or an absolute path without a NUL byte, with no slash at its end but
// the root's own; labels in 8.3 label form.
Finding CheckProfileDrives(std::string_view profile, const ProfileDriveReader& read);

// A file system with only some directories, for parsing command lines
// without touching a real one: "/", "/home", "/home/ann" (the working
// directory), "/home/ann/Documents", "/media/backup", "/srv", and anything
// under "/d/"; a relative path is taken from the working directory. It
// remembers every real path it gave.
class CFakeDirectories {
public:
    std::string operator()(const std::string& path);
    bool Gave(const std::string& realPath) const;

private:
    std::vector<std::string> m_given;
};

// A command line refused with a reason, as the parser declares it may be.
struct CRefusal {
    std::string reason;
};

// The command line's parse, given the directories to look up: the drives of
// a request (none for --help and --version), or a refusal.
using CommandLineParse = std::function<std::variant<std::vector<CDrive>, CRefusal>(
    const std::vector<std::string>& args, const DirectoryLookup& lookup)>;

// The parse gives drives or a refusal with a reason, never any other
// failure; the drives have letters A to Z in order, none twice, and roots
// the directories gave (one may be given twice), with labels in 8.3 label
// form.
Finding CheckCommandLine(const std::vector<std::string>& args, const CommandLineParse& parse);
