/*
 * Finds the mount point that a path lies under by reading the kernel's mount table as text. The
 * table is read whole into a string, split into lines, and each line is parsed into an entry; the
 * deepest entry holding the path is then accepted only if its device is the one the caller gave.
 * Parsing and lookup work on text passed in, so they need no access to /proc themselves.
 */
#include "platform/os/MountInfo.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace {

std::string Unescaped(std::string_view field) {
    const auto isOctal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash and three octal digits stand for one byte: "\040" gives 0 << 6 | 4 << 3 | 0
        // = 32, a space. Anything shorter is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(i + 1) && isOctal(i + 2) &&
            isOctal(i + 3)) {
            text.push_back(static_cast<char>((field[i + 1] - '0') << 6 | (field[i + 2] - '0') << 3 |
                                             (field[i + 3] - '0')));
            i += 3;
        } else {
            text.push_back(field[i]);
        }
    }
    return text;
}

// Whether mountPoint is path or one of its ancestors, component by
// component: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
bool Holds(std::string_view mountPoint, std::string_view path) {
    if (mountPoint == "/")
        return !path.empty() && path.front() == '/';
    return path.substr(0, mountPoint.size()) == mountPoint &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

}  // namespace

// Fields are split while still escaped, so a space inside a mount point cannot break it in two.
std::optional<CMountEntry> ParseMountInfoLine(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t end = std::min(line.find(' ', pos), line.size());
        if (end > pos)
            fields.push_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    // The number of optional fields before the "-" varies, so it is searched for, from index 6 on,
    // past the fixed fields. The min keeps the start within a short line.
    const auto separator = std::find(fields.begin() + std::min<std::size_t>(6, fields.size()),
                                     fields.end(), std::string_view("-"));
    // The separator and two fields after it must exist. As it sits at index 6 or later, this also
    // makes fields[2] and fields[4] valid.
    if (fields.end() - separator < 3)
        return std::nullopt;
    CMountEntry mount{std::string(fields[2]), Unescaped(fields[4]), Unescaped(separator[1]),
                      Unescaped(separator[2])};
    // The kernel writes no mount point that is not an absolute path; one
    // would root a drive in the working directory, or cut it short at a NUL.
    if (mount.mountPoint.front() != '/' || mount.mountPoint.find('\0') != std::string::npos)
        return std::nullopt;
    return mount;
}

std::optional<std::string> MountPointHolding(std::string_view path, dev_t device,
                                             std::string_view mountInfo) {
    std::optional<CMountEntry> holder;
    for (std::size_t pos = 0; pos < mountInfo.size();) {
        const std::size_t end = std::min(mountInfo.find('\n', pos), mountInfo.size());
        std::optional<CMountEntry> mount = ParseMountInfoLine(mountInfo.substr(pos, end - pos));
        pos = end + 1;
        // On equal length the later line wins, since a mount made over the same point hides the
        // earlier one.
        if (mount && Holds(mount->mountPoint, path) &&
            (!holder || mount->mountPoint.size() >= holder->mountPoint.size())) {
            holder = std::move(mount);
        }
    }
    const std::string deviceText =
        std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // Only the deepest holder is compared; a shallower mount with the right device is not tried.
    if (!holder || holder->device != deviceText)
        return std::nullopt;
    return holder->mountPoint;
}

std::string ReadMountInfo() {
    std::string text;
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[16384];
    while (true) {
        // Read until end of file, because /proc reports no usable size beforehand. An error other
        // than EINTR ends the loop and keeps what was read.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}
