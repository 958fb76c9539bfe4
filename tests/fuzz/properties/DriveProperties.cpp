/*
 * Properties for a fuzz test: each check runs a function handed in by the caller on one input and
 * returns a description of the first broken rule, or nullopt when none is found. The three checks
 * that yield drives first judge what is special to their source, mainly the roots, then pass the
 * list to CheckLetters, which walks the letters and calls CheckLabel for each drive. The mount
 * point check stands apart and compares two paths. For command lines, CFakeDirectories stands in
 * for the file system and records what it returned, so the roots can be compared with that record
 * after the parse.
 */
#include "tests/fuzz/properties/DriveProperties.h"

#include <algorithm>
#include <exception>

#include "tests/fuzz/properties/Utf8.h"

namespace {

std::string DriveNamed(const CDrive& drive) {
    return std::string("drive ") + drive.letter + " " + Shown(drive.root) + " " +
           Shown(drive.label);
}

Finding CheckLabel(const CDrive& drive) {
    const std::string_view label = drive.label;
    // Twelve bytes is eight, a dot and three; the size counts bytes, so a two-byte character uses
    // up two of them.
    if (label.size() > 12)
        return DriveNamed(drive) + " has a label longer than 8.3";
    // Just ASCII letters are judged; bytes of multi-byte characters lie outside a to z and pass.
    if (std::any_of(label.begin(), label.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return DriveNamed(drive) + " has a label that is not upper case";
    // A root that is itself not UTF-8 may give such a label, so the label is held to UTF-8 only
    // when the root is.
    if (IsValidUtf8(drive.root) && !IsValidUtf8(label))
        return DriveNamed(drive) + " has a label cut inside a character";
    return std::nullopt;
}

// Letters from first on in order, none twice, none past Z; with
// RootsOnce::yes, no root twice either.
enum class RootsOnce { no, yes };

Finding CheckLetters(const std::vector<CDrive>& drives, char first, RootsOnce roots) {
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const CDrive& drive = drives[i];
        if (drive.letter < first || drive.letter > 'z')
            return DriveNamed(drive) + " has a letter out of its range";
        // Strictly rising letters rule out duplicates too, but gaps are allowed: c, e passes,
        // while c, c and d, c fail.
        if (i > 0 && drive.letter <= drives[i - 1].letter)
            return DriveNamed(drive) + " is out of letter order or given twice";
        for (std::size_t j = 0; j < i && roots == RootsOnce::yes; ++j) {
            if (drives[j].root == drive.root)
                return DriveNamed(drive) + " has the root of drive " + drives[j].letter;
        }
        if (Finding finding = CheckLabel(drive))
            return finding;
    }
    return std::nullopt;
}

// The path with "." and ".." taken away and no slash twice or at its end.
std::string Normal(const std::string& path) {
    // The parts are views into path, so no component is copied until the result is joined.
    std::vector<std::string_view> parts;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = std::min(rest.find('/'), rest.size());
        const std::string_view part = rest.substr(0, slash);
        if (part == "..") {
            // A ".." with nothing left to remove stays at the root: "/../srv" gives "/srv".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        // The last component has no slash after it, so the step is capped at what remains;
        // removing more than that is undefined.
        rest.remove_prefix(std::min(slash + 1, rest.size()));
    }
    std::string normal;
    for (const std::string_view part : parts)
        (normal += '/') += part;
    return normal.empty() ? "/" : normal;
}

}  // namespace

Finding CheckMountedDrives(std::string_view mountInfo, const MountReader& read) {
    const std::vector<CDrive> drives = read(mountInfo);
    // The test for an empty list must come first, since drives[0] is read right after it.
    if (drives.empty() || drives[0].letter != 'c' || drives[0].root != "/")
        return "the mount table " + Shown(mountInfo.substr(0, 200)) + " gives no drive C at /";
    for (const CDrive& drive : drives) {
        if (drive.root.empty() || drive.root[0] != '/' ||
            drive.root.find('\0') != std::string::npos) {
            return DriveNamed(drive) + " has a root that is no absolute path";
        }
    }
    return CheckLetters(drives, 'c', RootsOnce::yes);
}

Finding CheckMountPointHolding(std::string_view mountInfo, std::string_view path,
                               const MountPointFinder& find) {
    const std::optional<std::string> point = find(path, mountInfo);
    if (!point)
        return std::nullopt;
    // The match must end at a component boundary: "/home/an" is a prefix of "/home/ann", but the
    // next byte is 'n', not '/', so it does not hold it. "/" needs its own case because its slash
    // is already part of the prefix.
    const bool bAncestor =
        *point == "/" || (path.substr(0, point->size()) == *point &&
                          (path.size() == point->size() || path[point->size()] == '/'));
    // An empty point would pass the prefix test for an absolute path, so it is refused here,
    // before front() is called.
    if (point->empty() || point->front() != '/' || !bAncestor)
        return "the mount point " + Shown(*point) + " does not hold " + Shown(path);
    return std::nullopt;
}

Finding CheckProfileDrives(std::string_view profile, const ProfileDriveReader& read) {
    const std::vector<CDrive> drives = read(profile);
    for (const CDrive& drive : drives) {
        const std::string& root = drive.root;
        if (!root.empty() && (root[0] != '/' || root.find('\0') != std::string::npos ||
                              (root.size() > 1 && root.back() == '/'))) {
            return DriveNamed(drive) + " has a root that is no absolute directory";
        }
    }
    return CheckLetters(drives, 'a', RootsOnce::no);
}

std::string CFakeDirectories::operator()(const std::string& path) {
    static const std::vector<std::string> kDirectories = {
        "/", "/home", "/home/ann", "/home/ann/Documents", "/media/backup", "/srv"};
    if (path.empty() || path.find('\0') != std::string::npos)
        throw CDriveArgumentError(path + ": No such file or directory");
    // The path is known not to be empty here. A relative one is joined before normalizing, so ".."
    // can climb out of the working directory: "../ann/Documents" becomes "/home/ann/Documents".
    const std::string real = Normal(path[0] == '/' ? path : "/home/ann/" + path);
    // The prefix is tested on the normalized path, so "/d/x/../../srv" counts as "/srv", and "/d/"
    // is refused because it has become "/d".
    if (std::find(kDirectories.begin(), kDirectories.end(), real) == kDirectories.end() &&
        real.rfind("/d/", 0) != 0) {
        throw CDriveArgumentError(path + ": No such file or directory");
    }
    m_given.push_back(real);
    return real;
}

bool CFakeDirectories::Gave(const std::string& realPath) const {
    return std::find(m_given.begin(), m_given.end(), realPath) != m_given.end();
}

Finding CheckCommandLine(const std::vector<std::string>& args, const CommandLineParse& parse) {
    CFakeDirectories directories;
    std::variant<std::vector<CDrive>, CRefusal> outcome;
    try {
        // Passing a reference makes the lookups fill the m_given of this object; a copy would keep
        // its own list and Gave would then deny every root.
        outcome = parse(args, std::ref(directories));
    } catch (const std::exception& e) {
        // A refusal must come back as a CRefusal value, so an exception that leaves the parse is a
        // finding, whatever its type.
        return std::string("the parse failed with no refusal: ") + e.what();
    } catch (...) {
        return "the parse threw what is no exception";
    }
    if (const CRefusal* refusal = std::get_if<CRefusal>(&outcome)) {
        if (refusal->reason.empty())
            return "a refusal without a reason";
        return std::nullopt;
    }
    const std::vector<CDrive>& drives = std::get<std::vector<CDrive>>(outcome);
    for (const CDrive& drive : drives) {
        // Roots are compared in normalized form, so a parse that returns the argument as typed,
        // such as "Documents", fails here.
        if (!directories.Gave(drive.root))
            return DriveNamed(drive) + " has a root the file system did not give";
    }
    // A directory named twice is two drives: the search enters it once.
    return CheckLetters(drives, 'a', RootsOnce::no);
}
