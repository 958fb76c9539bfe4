/*
 * Turns directories named on a command line into a list of drives sorted by letter. Parsing splits
 * an argument into an optional letter and a path; binding resolves the paths through the lookup,
 * places the lettered drives, then gives the others the letters left free. Bad input ends in a
 * CDriveArgumentError.
 */
#include "platform/os/DriveArguments.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool IsTaken(const std::vector<CDrive>& drives, char letter) {
    return std::any_of(drives.begin(), drives.end(),
                       [letter](const CDrive& drive) { return drive.letter == letter; });
}

}  // namespace

// The real path, so that "." or "docs/.." have the label of the directory
// they name.
std::string ReadableDirectory(const std::string& path) {
    // Opening it proves the directory can be read, which resolving its path alone would not.
    DIR* pDir = ::opendir(path.c_str());
    if (pDir == nullptr)
        throw CDriveArgumentError(path + ": " + std::strerror(errno));
    ::closedir(pDir);
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : path;
}

CDriveArgument ParseDriveArgument(const std::string& arg) {
    // Only an "=" in second place marks a letter: "C=/data" gives 'c' and "/data", while "./c=x"
    // is a path as a whole.
    if (arg.size() >= 2 && arg[1] == '=') {
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(arg[0])));
        if (letter < 'a' || letter > 'z')
            throw CDriveArgumentError("bad drive letter in '" + arg + "'");
        if (arg.size() == 2)
            throw CDriveArgumentError("no directory after '" + arg + "'");
        return {letter, arg.substr(2)};
    }
    return {0, arg};
}

std::vector<CDrive> BindDriveArguments(const std::vector<CDriveArgument>& arguments,
                                       const DirectoryLookup& lookup) {
    std::vector<std::string> roots;
    // Every path is looked up before a letter is bound, so a bad directory is reported ahead of a
    // repeated letter; roots[i] belongs to arguments[i].
    for (const CDriveArgument& argument : arguments)
        roots.push_back(lookup(argument.path));
    std::vector<CDrive> drives;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const char letter = arguments[i].letter;
        if (letter == 0)
            continue;
        if (IsTaken(drives, letter))
            throw CDriveArgumentError(std::string("drive ") + letter + " given twice");
        drives.push_back(DirectoryDrive(letter, roots[i]));
    }
    // A and B are bound only when named. For "/x", "d=/y", "/z" the second pass gives C to /x,
    // skips D and gives E to /z.
    char next = 'c';
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i].letter != 0)
            continue;
        while (next <= 'z' && IsTaken(drives, next))
            ++next;
        if (next > 'z')
            throw CDriveArgumentError("more directories than drive letters");
        drives.push_back(DirectoryDrive(next, roots[i]));
    }
    std::sort(drives.begin(), drives.end(),
              [](const CDrive& a, const CDrive& b) { return a.letter < b.letter; });
    return drives;
}

// The directory is not opened here, so one without read permission is accepted, unlike in
// ReadableDirectory.
std::string FolderArgument(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real)
        throw CDriveArgumentError(path + ": " + std::strerror(errno));
    struct stat status {};
    if (::stat(real.get(), &status) != 0)
        throw CDriveArgumentError(path + ": " + std::strerror(errno));
    // The stat succeeded and left no error to report, so the reason is named outright.
    if (!S_ISDIR(status.st_mode))
        throw CDriveArgumentError(path + ": " + std::strerror(ENOTDIR));
    return real.get();
}
