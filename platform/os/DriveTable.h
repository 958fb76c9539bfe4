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
    // The drive whose root is directory: the same directory (device and
    // inode) where both can be looked at, else the same path.
    const CDrive* FindRoot(const std::string& directory) const;
    // The first letter from C on that no drive has; 0 when C to Z are taken.
    char FirstFreeLetter() const;
    // This table with drive added (it takes the place of one of its letter).
    CDriveTable With(CDrive drive) const;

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
// Whether a table is bound with BindDrives.
bool DrivesAreBound();
// Ends the binding: the profile's or the mounted drives are the drives again.
void UnbindDrives();
// Binds letter to directory in the "Drives" section of the profile. While
// the section binds no drive, the drives are the mounted filesystems; they
// are written into it first, so that none of them disappears. False when
// the profile cannot be written.
bool AddDriveToProfile(const std::string& profilePath, char letter, const std::string& directory);

// A drive bound to a directory, as the profile binds one: its label is the
// upper-cased last component of the directory.
CDrive DirectoryDrive(char letter, std::string directory);

// The drive entry of the drive list: "[-c-]".
std::string DriveEntryText(char letter);
// A label in 8.3 label form: upper case, up to eleven characters, a dot after
// the eighth when there are more than eight.
std::string LabelIn83Form(std::string_view name);
