#include "platform/os/DriveTable.h"

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/core/ProfileFile.h"
#include "platform/core/Text.h"
#include "platform/os/MountInfo.h"

namespace {

using Labels = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view kDrivesSection = "Drives";

// Besides block devices, the filesystems a user would call disks: network
// and shared-folder filesystems, and ZFS, whose sources are no devices.
// FUSE filesystems count as well (IsDisk).
constexpr std::array<std::string_view, 11> kDiskTypes = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "ceph", "virtiofs", "vboxsf", "zfs", "fuseblk"};

// Never disks, whatever their source: pseudo and memory filesystems, container
// layers, packaged software images (snaps and the like), and the desktop's own
// FUSE services.
constexpr std::array<std::string_view, 32> kNeverDiskTypes = {
    "proc",          "sysfs",
    "cgroup",        "cgroup2",
    "devtmpfs",      "devpts",
    "tmpfs",         "ramfs",
    "mqueue",        "debugfs",
    "tracefs",       "securityfs",
    "pstore",        "bpf",
    "configfs",      "hugetlbfs",
    "autofs",        "binfmt_misc",
    "overlay",       "squashfs",
    "fusectl",       "nsfs",
    "efivarfs",      "rpc_pipefs",
    "nfsd",          "selinuxfs",
    "devfs",         "fuse.portal",
    "fuse.lxcfs",    "fuse.gvfsd-fuse",
    "fuse.snapfuse", "fuse.gvfs-fuse-daemon"};

// What the live system can tell about mounts beyond their text; empty
// functions when there is only the text.
struct CMountProbe {
    std::function<bool(const std::string&)> isDirectory;
    std::function<std::string(const std::string&)> realDevice;
};

template <std::size_t N>
bool IsOneOf(std::string_view text, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsDisk(const CMountEntry& mount) {
    if (IsOneOf(mount.type, kNeverDiskTypes))
        return false;
    if (StartsWith(mount.source, "/dev/"))
        return true;
    if (IsOneOf(mount.type, kDiskTypes))
        return true;
    return mount.type == "fuse" || StartsWith(mount.type, "fuse.");
}

// A source that names one filesystem; "none" names many.
bool IsIdentifyingSource(std::string_view source) {
    return !source.empty() && source != "none";
}

// The last component of a path, without trailing slashes; empty for "/".
std::string_view LastComponentOf(std::string_view path) {
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A value of the Drives section that can be a drive's root. A NUL byte would
// cut the path short on its way to the system.
bool IsAbsoluteDirectoryPath(std::string_view value) {
    return !value.empty() && value.front() == '/' && value.find('\0') == std::string_view::npos;
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::optional<std::string> LabelOf(const CMountEntry& mount, const Labels& labels,
                                   const CMountProbe& probe) {
    const auto find = [&](const std::string& device) -> std::optional<std::string> {
        for (const auto& [labelDevice, label] : labels) {
            if (labelDevice == device)
                return label;
        }
        return std::nullopt;
    };
    if (auto label = find(mount.source))
        return label;
    if (probe.realDevice && StartsWith(mount.source, "/dev/"))
        return find(probe.realDevice(mount.source));
    return std::nullopt;
}

CDriveTable DrivesOfMounts(std::string_view mountInfo, const Labels& labels,
                           const CMountProbe& probe) {
    // One mount per mount point, the last one mounted there (the one seen),
    // in mount-point order.
    std::map<std::string, CMountEntry> mounts;
    for (std::size_t pos = 0; pos < mountInfo.size();) {
        const std::size_t end = std::min(mountInfo.find('\n', pos), mountInfo.size());
        if (auto mount = ParseMountInfoLine(mountInfo.substr(pos, end - pos))) {
            std::string point = mount->mountPoint;
            mounts.insert_or_assign(std::move(point), std::move(*mount));
        }
        pos = end + 1;
    }

    std::set<std::string> devices;
    std::set<std::string> sources;
    const auto take = [&](const CMountEntry& mount) {
        devices.insert(mount.device);
        if (IsIdentifyingSource(mount.source))
            sources.insert(mount.source);
    };
    const auto isTaken = [&](const CMountEntry& mount) {
        return devices.count(mount.device) != 0 ||
               (IsIdentifyingSource(mount.source) && sources.count(mount.source) != 0);
    };

    std::vector<CDrive> drives;
    CDrive root{'c', "/", {}};
    if (const auto found = mounts.find("/"); found != mounts.end()) {
        take(found->second);
        root.label = LabelIn83Form(LabelOf(found->second, labels, probe).value_or(""));
    }
    drives.push_back(std::move(root));

    char letter = 'd';
    for (const auto& [point, mount] : mounts) {
        if (letter > 'z')
            break;
        if (point == "/" || !IsDisk(mount) || isTaken(mount))
            continue;
        // A file bound over a file (as containers bind /etc/hosts) is no
        // drive. Only local devices are asked: a network filesystem that
        // does not answer would hold the caller up.
        if (probe.isDirectory && StartsWith(mount.source, "/dev/") && !probe.isDirectory(point))
            continue;
        take(mount);
        const std::optional<std::string> label = LabelOf(mount, labels, probe);
        drives.push_back(
            {letter++, point, LabelIn83Form(label ? *label : std::string(LastComponentOf(point)))});
    }
    return CDriveTable(std::move(drives));
}

std::string RealPath(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : path;
}

// A name of /dev/disk/by-label with its escapes ("\x20" for a space) decoded.
std::string LabelFromLinkName(std::string_view name) {
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            HexDigitValue(name[i + 2]) >= 0 && HexDigitValue(name[i + 3]) >= 0) {
            label.push_back(
                static_cast<char>(HexDigitValue(name[i + 2]) << 4 | HexDigitValue(name[i + 3])));
            i += 3;
        } else {
            label.push_back(name[i]);
        }
    }
    return label;
}

// The filesystem labels the system knows, by the real path of their device.
Labels SystemLabels() {
    Labels labels;
    const std::string directory = "/dev/disk/by-label";
    DIR* links = ::opendir(directory.c_str());
    if (links == nullptr)
        return labels;
    while (const struct dirent* link = ::readdir(links)) {
        if (link->d_name[0] == '.')
            continue;
        labels.emplace_back(RealPath(directory + "/" + link->d_name),
                            LabelFromLinkName(link->d_name));
    }
    ::closedir(links);
    return labels;
}

bool IsDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The drives of the filesystems mounted now.
CDriveTable MountedDrives() {
    return DrivesOfMounts(ReadMountInfo(), SystemLabels(), CMountProbe{IsDirectory, RealPath});
}

bool IsSameDirectory(const std::string& a, const std::string& b) {
    struct stat stA;
    struct stat stB;
    if (::stat(a.c_str(), &stA) == 0 && ::stat(b.c_str(), &stB) == 0)
        return stA.st_dev == stB.st_dev && stA.st_ino == stB.st_ino;
    return WithoutTrailingSlashes(a) == WithoutTrailingSlashes(b);
}

bool WriteDriveKey(const std::string& profilePath, char letter, const std::string& directory) {
    const char key = static_cast<char>(letter - 'a' + 'A');
    return WritePrivateProfileString(kDrivesSection, std::string_view(&key, 1), &directory,
                                     profilePath);
}

std::string& DrivesProfile() {
    static std::string path;
    return path;
}

std::optional<CDriveTable>& BoundTable() {
    static std::optional<CDriveTable> table;
    return table;
}

// The length of the longest prefix of text of at most limit bytes that does
// not end inside a UTF-8 sequence (it backs off over at most three
// continuation bytes).
std::size_t CutAt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit)
        return text.size();
    std::size_t cut = limit;
    const auto isContinuation = [&](std::size_t at) {
        return (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    while (cut > 0 && limit - cut < 3 && isContinuation(cut))
        --cut;
    return isContinuation(cut) ? limit : cut;
}

}  // namespace

CDriveTable::CDriveTable(std::vector<CDrive> drives) : m_drives(std::move(drives)) {
    std::stable_sort(m_drives.begin(), m_drives.end(),
                     [](const CDrive& a, const CDrive& b) { return a.letter < b.letter; });
}

std::optional<CDriveTable> CDriveTable::FromProfile(const std::string& profilePath) {
    const CProfileFile profile = CProfileFile::Read(profilePath);
    if (!profile.HasSection(kDrivesSection))
        return std::nullopt;
    std::vector<CDrive> drives;
    for (char key = 'A'; key <= 'Z'; ++key) {
        const std::optional<std::string> value =
            profile.Get(kDrivesSection, std::string_view(&key, 1));
        if (!value)
            continue;
        const char letter = static_cast<char>(key - 'A' + 'a');
        // The value as the profile reads it: blanks around it are gone, and
        // a quoted one keeps those inside its quotes (a folder's own name).
        const std::string_view path = *value;
        if (!IsAbsoluteDirectoryPath(path)) {
            drives.push_back({letter, {}, {}});
            continue;
        }
        std::string root = WithoutTrailingSlashes(std::string(path));
        std::string label = LabelIn83Form(LastComponentOf(root));
        drives.push_back({letter, std::move(root), std::move(label)});
    }
    return CDriveTable(std::move(drives));
}

CDriveTable CDriveTable::FromMounts(std::string_view mountInfo, const Labels& labelsByDevice) {
    return DrivesOfMounts(mountInfo, labelsByDevice, CMountProbe{});
}

const CDrive* CDriveTable::Find(char letter) const {
    const char lower =
        letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    for (const CDrive& drive : m_drives) {
        if (drive.letter == lower)
            return &drive;
    }
    return nullptr;
}

const CDrive* CDriveTable::FindRoot(const std::string& directory) const {
    for (const CDrive& drive : m_drives) {
        if (IsSameDirectory(drive.root, directory))
            return &drive;
    }
    return nullptr;
}

char CDriveTable::FirstFreeLetter() const {
    for (char letter = 'c'; letter <= 'z'; ++letter) {
        if (Find(letter) == nullptr)
            return letter;
    }
    return 0;
}

CDriveTable CDriveTable::With(CDrive drive) const {
    std::vector<CDrive> drives = m_drives;
    std::erase_if(drives, [&](const CDrive& known) { return known.letter == drive.letter; });
    drives.push_back(std::move(drive));
    return CDriveTable(std::move(drives));
}

CDriveTable CurrentDrives() {
    if (BoundTable())
        return *BoundTable();
    if (!DrivesProfile().empty()) {
        if (std::optional<CDriveTable> table = CDriveTable::FromProfile(DrivesProfile()))
            return std::move(*table);
    }
    return MountedDrives();
}

void BindDrives(CDriveTable table) {
    BoundTable() = std::move(table);
}

bool DrivesAreBound() {
    return BoundTable().has_value();
}

void UnbindDrives() {
    BoundTable().reset();
}

bool AddDriveToProfile(const std::string& profilePath, char letter, const std::string& directory) {
    if (!CDriveTable::FromProfile(profilePath)) {
        const CDriveTable mounted = MountedDrives();
        for (const CDrive& drive : mounted.Drives()) {
            if (!WriteDriveKey(profilePath, drive.letter, drive.root))
                return false;
        }
    }
    return WriteDriveKey(profilePath, letter, directory);
}

CDrive DirectoryDrive(char letter, std::string directory) {
    std::string root = WithoutTrailingSlashes(std::move(directory));
    std::string label = LabelIn83Form(LastComponentOf(root));
    return {letter, std::move(root), std::move(label)};
}

void SetDrivesProfile(std::string profilePath) {
    DrivesProfile() = std::move(profilePath);
}

std::string DriveEntryText(char letter) {
    return std::string("[-") + letter + "-]";
}

std::string LabelIn83Form(std::string_view name) {
    std::string upper(name);
    AnsiUpper(upper);
    const std::string_view text(upper);
    const std::size_t head = CutAt(text, 8);
    if (head == text.size())
        return upper;
    const std::string_view rest = text.substr(head);
    return std::string(text.substr(0, head)) + "." + std::string(rest.substr(0, CutAt(rest, 3)));
}
