#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A drive: a letter bound to a directory, its root.
struct CDrive {
    char letter;        // lower case, 'a' to 'z'
    std::string root;   // native absolute path; empty for a drive with no disk in it
    std::string label;  // volume label in 8.3 label form ("DATADISK.001"), empty for none
};

// The drives of the machine, in letter order.
class CDriveTable {
public:
    CDriveTable() = default;
    explicit CDriveTable(std::vector<CDrive> drives);

    // The profile's section "Drives" (keys A to Z, values absolute
    // directories); labels are the upper-cased last component of each
    // directory. A key whose value is no absolute path (relative, empty, with
    // a NUL byte) is a drive with no disk in it: no root, no label. Nothing
    // only when the profile has no such section.
    static std::optional<CDriveTable> FromProfile(const std::string& profilePath);
    // The mounted filesystems a user calls disks, from mountinfo text: "/" is
    // C, then D, E, ... for the other real filesystems in mount-point order,
    // each filesystem once. labelsByDevice maps a block device path to its
    // filesystem label.
    static CDriveTable FromMounts(
        std::string_view mountInfo,
        const std::vector<std::pair<std::string, std::string>>& labelsByDevice);

    const std::vector<CDrive>& Drives() const { return m_drives; }
    const CDrive* Find(char letter) const;  // either case

private:
    std::vector<CDrive> m_drives;
};

// The drives as they stand now: a table bound with BindDrives, else the
// "Drives" section of the profile set with SetDrivesProfile, else the
// mounted filesystems. Read afresh each call.
CDriveTable CurrentDrives();
// The profile file whose "Drives" section binds the drives; none until set.
void SetDrivesProfile(std::string profilePath);
// Binds the drives to a table for the rest of the process (the command-line
// report binds its directories; tests bind trees they made).
void BindDrives(CDriveTable table);

// The drive entry of the drive list: "[-c-]".
std::string DriveEntryText(char letter);
// A label in 8.3 label form: upper case, up to eleven characters, a dot after
// the eighth when there are more than eight.
std::string LabelIn83Form(std::string_view name);
