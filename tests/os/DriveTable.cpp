/*
 * Checks how drive letters are bound to directories: from the text of the system's mount table,
 * from the [Drives] section of a profile, or from a table bound directly. FromMounts and
 * FromProfile each yield a CDriveTable in letter order, which ExpectDrives compares with the
 * expected letters, roots and labels. An empty root is a drive with no disk in it, which OpenRoot
 * then refuses. CurrentDrives chooses between the sources; its profile path and bound table are
 * state of the whole process, so its steps share one test and the binding comes last.
 */
#include "platform/os/DriveTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/DirectorySearch.h"
#include "tests/support/TempTree.h"

namespace {

using Labels = std::vector<std::pair<std::string, std::string>>;

// One expected row: the label is given as it comes out, in capitals and 8.3 form, and an empty
// root means a drive without a disk.
struct ExpectedDrive {
    char letter;
    std::string root;
    std::string label;
};

void ExpectDrives(const CDriveTable& table, const std::vector<ExpectedDrive>& expected) {
    // A difference in size ends this helper before the loop could index past the shorter list. It
    // ends only the helper; the calling test goes on.
    ASSERT_EQ(table.Drives().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CDrive& drive = table.Drives()[i];
        EXPECT_EQ(drive.letter, expected[i].letter) << "drive " << i;
        EXPECT_EQ(drive.root, expected[i].root) << "drive " << i;
        EXPECT_EQ(drive.label, expected[i].label) << "drive " << i;
    }
}

// mountinfo lines: "id parent major:minor root mountpoint options [optional] - type source
// superoptions"
std::string MountLine(const std::string& device, const std::string& mountPoint,
                      const std::string& type, const std::string& source,
                      const std::string& root = "/") {
    // The ids are the same on each line, so no result can hang on them. "shared:1" is an optional
    // field, so the type and source have to be found after the lone hyphen and not at a fixed
    // position.
    return "30 1 " + device + " " + root + " " + mountPoint + " rw,relatime shared:1 - " + type +
           " " + source + " rw\n";
}

TEST(DriveTableFromMounts, MakesDisksOfRealFilesystemsOnly) {
    struct Row {
        const char* fault;  // what a wrong result would show
        std::string line;
    };
    // What makes a disk depends on several fields at once. The tmpfs with source /dev/shm shows
    // that a /dev/ source is not enough, and fuse.sshfs against fuse.portal that "fuse" in the
    // type does not settle it. The root is taken as C although it is an overlay. Of mounts sharing
    // a device number (8:17) or a source (/dev/sdd1) only one becomes a drive.
    const Row rows[] = {
        {"root in a container", MountLine("0:50", "/", "overlay", "overlay")},
        {"pseudo filesystem", MountLine("0:21", "/proc", "proc", "proc")},
        {"pseudo filesystem", MountLine("0:22", "/sys", "sysfs", "sysfs")},
        {"pseudo filesystem", MountLine("0:30", "/sys/fs/cgroup", "cgroup2", "cgroup2")},
        {"device nodes", MountLine("0:6", "/dev", "devtmpfs", "devtmpfs")},
        {"memory filesystem", MountLine("0:24", "/run", "tmpfs", "tmpfs")},
        {"memory filesystem with a device-like source",
         MountLine("0:25", "/dev/shm", "tmpfs", "/dev/shm")},
        {"block device", MountLine("8:17", "/media/usb", "vfat", "/dev/sdb1")},
        {"bind mount of the same filesystem",
         MountLine("8:17", "/mnt/usb-again", "vfat", "/dev/sdb1", "/sub")},
        {"escaped space", MountLine("8:33", "/media/My\\040Disk", "ext4", "/dev/sdc1")},
        {"filesystem label", MountLine("8:49", "/srv/data", "xfs", "/dev/sdd1")},
        {"second subvolume of one filesystem",
         MountLine("0:60", "/srv/data2", "btrfs", "/dev/sdd1")},
        {"network filesystem", MountLine("0:70", "/net/share", "nfs4", "server:/export")},
        {"FUSE filesystem", MountLine("0:71", "/home/ann/remote", "fuse.sshfs", "ann@host:/home")},
        {"FUSE control", MountLine("0:40", "/sys/fs/fuse/connections", "fusectl", "fusectl")},
        {"desktop FUSE service", MountLine("0:72", "/run/user/1000/doc", "fuse.portal", "portal")},
        {"packaged software image", MountLine("7:0", "/snap/core/100", "squashfs", "/dev/loop0")},
        {"container layer",
         MountLine("0:80", "/var/lib/docker/overlay2/x/merged", "overlay", "overlay")},
        {"automount trap", MountLine("0:45", "/proc/sys/fs/binfmt_misc", "autofs", "systemd-1")},
    };
    std::string mountInfo;
    for (const Row& row : rows)
        mountInfo += row.line;
    // Labels are looked up by source device. The second one belongs to no mount here and must not
    // produce a drive.
    const Labels labels = {{"/dev/sdd1", "DataDisk001"}, {"/dev/sdx9", "UNUSED"}};
    // Letters follow the order of the mount points as text, not of the lines: /home/ann/remote
    // comes first though its line is among the last. Without a file system label the last part of
    // the mount point serves, so \040 turns into the blank of "MY DISK"; with one, "DataDisk001"
    // becomes "DATADISK.001".
    ExpectDrives(CDriveTable::FromMounts(mountInfo, labels), {{'c', "/", ""},
                                                              {'d', "/home/ann/remote", "REMOTE"},
                                                              {'e', "/media/My Disk", "MY DISK"},
                                                              {'f', "/media/usb", "USB"},
                                                              {'g', "/net/share", "SHARE"},
                                                              {'h', "/srv/data", "DATADISK.001"}});
}

// /home has the root's device number and /var/snapshot only its source, /dev/vda; either match is
// enough to leave a mount out. /boot is on another device and becomes D.
TEST(DriveTableFromMounts, TakesNothingTheRootFilesystemAlreadyIs) {
    const std::string mountInfo = MountLine("254:0", "/", "ext4", "/dev/vda") +
                                  MountLine("254:0", "/home", "ext4", "/dev/vda", "/home") +
                                  MountLine("0:99", "/var/snapshot", "btrfs", "/dev/vda") +
                                  MountLine("8:1", "/boot", "ext4", "/dev/sda1");
    ExpectDrives(CDriveTable::FromMounts(mountInfo, {{"/dev/vda", "system"}}),
                 {{'c', "/", "SYSTEM"}, {'d', "/boot", "BOOT"}});
}

// The later line covers the earlier one at the same mount point, so only /dev/sda2 can be reached
// there. Its label proves which of the two was taken.
TEST(DriveTableFromMounts, TakesTheMountOnTopOfAMountPoint) {
    const std::string mountInfo = MountLine("254:0", "/", "ext4", "/dev/vda") +
                                  MountLine("8:1", "/media/disk", "ext4", "/dev/sda1") +
                                  MountLine("8:2", "/media/disk", "ext4", "/dev/sda2");
    ExpectDrives(CDriveTable::FromMounts(mountInfo, {{"/dev/sda2", "upper"}}),
                 {{'c', "/", ""}, {'d', "/media/disk", "UPPER"}});
}

// C at "/" exists whatever the text holds, so lines that cannot be read neither fail nor leave the
// table empty.
TEST(DriveTableFromMounts, GivesDriveCEvenWithoutARootLine) {
    ExpectDrives(CDriveTable::FromMounts("", {}), {{'c', "/", ""}});
    ExpectDrives(CDriveTable::FromMounts("not a mountinfo line\n\n", {}), {{'c', "/", ""}});
}

// \000 decodes to a null byte, at which a system call would stop and take "/media/cut" instead.
// The rejected mounts use up no letter: the valid one still becomes D.
TEST(DriveTableFromMounts, TakesNoMountPointThatIsNoAbsolutePath) {
    const std::string mountInfo = MountLine("254:0", "/", "ext4", "/dev/vda") +
                                  MountLine("8:1", "media", "ext4", "/dev/sda1") +
                                  MountLine("8:2", "/media/cut\\000short", "ext4", "/dev/sda2") +
                                  MountLine("8:3", "/media/disk", "ext4", "/dev/sda3");
    ExpectDrives(CDriveTable::FromMounts(mountInfo, {}),
                 {{'c', "/", ""}, {'d', "/media/disk", "DISK"}});
}

TEST(DriveTableFromMounts, StopsAtDriveZ) {
    std::string mountInfo = MountLine("254:0", "/", "ext4", "/dev/vda");
    for (int i = 0; i < 30; ++i) {
        // Numbers from 10 to 39 all have two digits, so their order as text is also their order as
        // numbers.
        const std::string n = std::to_string(10 + i);
        mountInfo += MountLine("8:" + n, "/media/d" + n, "ext4", "/dev/sd" + n);
    }
    const CDriveTable table = CDriveTable::FromMounts(mountInfo, {});
    // C to Z are 24 letters. C is the root, which leaves 23 for the mounts d10 to d32; the other
    // seven are dropped.
    ASSERT_EQ(table.Drives().size(), 24u);
    EXPECT_EQ(table.Drives().back().letter, 'z');
    EXPECT_EQ(table.Drives().back().root, "/media/d32");
}

TEST(LabelIn83Form, CutsAndDotsLongLabels) {
    struct Row {
        const char* name;
        const char* label;
    };
    // The first eight bytes, a dot, then at most three more, all in capitals:
    // "A-VERY-LONG-VOLUME-NAME" gives "A-VERY-L" and "ONG", and the rest is lost. No dot is added
    // when eight are enough. In the last row the two-byte letter would fill bytes eight and nine,
    // so it moves whole behind the dot, where it and X use up the three bytes.
    const Row rows[] = {
        {"DATADISK001", "DATADISK.001"},
        {"DATA", "DATA"},
        {"datadisk", "DATADISK"},
        {"DataDisk1", "DATADISK.1"},
        {"A-VERY-LONG-VOLUME-NAME", "A-VERY-L.ONG"},
        {"", ""},
        {"caf\xc3\xa9", "CAF\xc3\x89"},
        // A letter of two bytes across the eighth byte is not cut in two.
        {"ABCDEFG\xc3\xa9XYZ", "ABCDEFG.\xc3\x89X"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LabelIn83Form(row.name), row.label) << row.name;
}

TEST(DriveEntryText, IsTheLetterInBracketsAndHyphens) {
    EXPECT_EQ(DriveEntryText('c'), "[-c-]");
    EXPECT_EQ(DriveEntryText('z'), "[-z-]");
}

// Given as E, C, the drives come out as C, E. Find takes a letter in either case and returns null
// for one that is not in the table.
TEST(DriveTable, KeepsLetterOrderAndFindsEitherCase) {
    const CDriveTable table({{'e', "/e", ""}, {'c', "/c", "C"}});
    ASSERT_EQ(table.Drives().size(), 2u);
    EXPECT_EQ(table.Drives()[0].letter, 'c');
    ASSERT_NE(table.Find('E'), nullptr);
    EXPECT_EQ(table.Find('E')->root, "/e");
    ASSERT_NE(table.Find('c'), nullptr);
    EXPECT_EQ(table.Find('c')->label, "C");
    EXPECT_EQ(table.Find('d'), nullptr);
}

TEST(DriveTableFromProfile, BindsLettersToTheDirectoriesOfTheDrivesSection) {
    TempTree tree;
    // Covers the forms an entry can take: keys in either case, a trailing slash that is dropped
    // except when the path is just "/", blanks trimmed unless quotes keep them, and a relative
    // path that leaves a drive without a disk. "AA" is no single letter and is ignored.
    tree.MakeFile("VELTRANE.INI",
                  "[Recent File List]\n"
                  "File1=/home/ann/list.txt\n"
                  "[Drives]\n"
                  "; the test trees\n"
                  "c=/home/ann\n"
                  "D=/srv/data-disk-number-one/\n"
                  "E=relative/dir\n"
                  "F=/\n"
                  "G=\"/media/ann/ends in a blank \"\n"
                  "H=  /srv/padded  \n"
                  "Z=/no/such/directory\n"
                  "AA=/ignored\n");
    const std::optional<CDriveTable> table = CDriveTable::FromProfile(tree.Path("VELTRANE.INI"));
    ASSERT_TRUE(table);
    ExpectDrives(*table, {{'c', "/home/ann", "ANN"},
                          {'d', "/srv/data-disk-number-one", "DATA-DIS.K-N"},
                          {'e', "", ""},
                          {'f', "/", ""},
                          {'g', "/media/ann/ends in a blank ", "ENDS IN .A B"},
                          {'h', "/srv/padded", "PADDED"},
                          {'z', "/no/such/directory", "DIRECTOR.Y"}});
    // A drive whose directory is missing has no disk in it.
    CDirectorySearch search;
    // Reading the profile does not test whether a directory exists, so Z keeps its path and the
    // absence shows only when the root is opened.
    EXPECT_FALSE(search.OpenRoot(table->Find('z')->root));
}

TEST(DriveTableFromProfile, AnInvalidEntryIsADriveWithNoDiskNotTheWholeSystem) {
    struct Row {
        const char* fault;
        std::string text;
        std::vector<ExpectedDrive> drives;
    };
    // The null byte row passes its length, 19, because a plain literal would end at the null and
    // test "/tmp" instead. A bad value keeps its letter with an empty root and leaves its
    // neighbours alone. The last two rows give a table without drives, which is still a table and
    // not the absence of one.
    const Row rows[] = {
        {"relative directory", "[Drives]\nC=relative/dir\n", {{'c', "", ""}}},
        {"empty value", "[Drives]\nC=\n", {{'c', "", ""}}},
        {"blank value", "[Drives]\nC=\"  \"\n", {{'c', "", ""}}},
        {"NUL byte, not cut short", std::string("[Drives]\nC=/tmp\0/x\n", 19), {{'c', "", ""}}},
        {"invalid beside valid",
         "[Drives]\nC=/home/ann\nD=data\n",
         {{'c', "/home/ann", "ANN"}, {'d', "", ""}}},
        {"byte order mark before the section",
         "\xEF\xBB\xBF[Drives]\nC=/home/ann\n",
         {{'c', "/home/ann", "ANN"}}},
        {"no drive key at all", "[Drives]\nCD=/media/cdrom\n1=/one\n", {}},
        {"an empty section", "[Drives]\n", {}},
    };
    for (const Row& row : rows) {
        TempTree tree;
        tree.MakeFile("VELTRANE.INI", row.text);
        const std::optional<CDriveTable> table =
            CDriveTable::FromProfile(tree.Path("VELTRANE.INI"));
        // Must hold before the table is dereferenced below. No table would mean falling back to
        // the mounts, which would show the whole system to a user who had meant to narrow it.
        ASSERT_TRUE(table) << row.fault << ": the mounted filesystems were taken";
        SCOPED_TRACE(row.fault);
        ExpectDrives(*table, row.drives);
        for (const CDrive& drive : table->Drives()) {
            if (drive.root.empty()) {
                CDirectorySearch search;
                EXPECT_FALSE(search.OpenRoot(drive.root)) << row.fault << ": no disk in it";
            }
        }
    }
}

// A key C under another section does not count, so both a file without [Drives] and a missing file
// yield no table.
TEST(DriveTableFromProfile, IsNothingOnlyWithoutADrivesSection) {
    TempTree tree;
    tree.MakeFile("none.ini", "[Settings]\nC=/home\n");
    EXPECT_FALSE(CDriveTable::FromProfile(tree.Path("none.ini")));
    EXPECT_FALSE(CDriveTable::FromProfile(tree.Path("missing.ini")));
}

// One test, as the binding lasts for the rest of the process.
TEST(CurrentDrives, TakesTheBoundTableThenTheProfileThenTheMounts) {
    TempTree tree;
    // Only the path is set here, before the file exists. Each call of CurrentDrives below must see
    // the file as last written, so its contents cannot be kept from an earlier call.
    SetDrivesProfile(tree.Path("VELTRANE.INI"));

    tree.MakeFile("VELTRANE.INI", "[Drives]\nD=" + tree.Path("data") + "\n");
    ExpectDrives(CurrentDrives(), {{'d', tree.Path("data"), "DATA"}});

    // An entry that is no directory is a drive with no disk, not the whole system.
    tree.MakeFile("VELTRANE.INI", "[Drives]\nC=relative/dir\n");
    ExpectDrives(CurrentDrives(), {{'c', "", ""}});

    tree.MakeFile("VELTRANE.INI", "[Settings]\n");
    // Without a [Drives] section the real mounts of the machine are used. They differ from one
    // machine to the next, so only C at "/" is fixed, and the other drives need only be ones that
    // open.
    const CDriveTable mounted = CurrentDrives();
    ASSERT_FALSE(mounted.Drives().empty());
    EXPECT_EQ(mounted.Drives()[0].letter, 'c');
    EXPECT_EQ(mounted.Drives()[0].root, "/");
    for (const CDrive& drive : mounted.Drives()) {
        CDirectorySearch search;
        EXPECT_TRUE(search.OpenRoot(drive.root)) << drive.root;
    }

    // Has to stay the last step: from here on the bound table is what CurrentDrives returns, and
    // the steps above could no longer be seen.
    BindDrives(CDriveTable({{'q', tree.Root(), "BOUND"}}));
    ExpectDrives(CurrentDrives(), {{'q', tree.Root(), "BOUND"}});
}

}  // namespace
