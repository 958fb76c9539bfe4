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

void CheckReadableDirectory(const std::string& path) {
    DIR* pDir = ::opendir(path.c_str());
    if (pDir == nullptr)
        throw CDriveArgumentError(path + ": " + std::strerror(errno));
    ::closedir(pDir);
}

// The drive of a directory argument: its root the real path, so that "." or
// "docs/.." have the label of the directory they name.
CDrive ArgumentDrive(char letter, const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    return DirectoryDrive(letter, real ? std::string(real.get()) : path);
}

bool IsTaken(const std::vector<CDrive>& drives, char letter) {
    return std::any_of(drives.begin(), drives.end(),
                       [letter](const CDrive& drive) { return drive.letter == letter; });
}

}  // namespace

CDriveArgument ParseDriveArgument(const std::string& arg) {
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

std::vector<CDrive> BindDriveArguments(const std::vector<CDriveArgument>& arguments) {
    for (const CDriveArgument& argument : arguments)
        CheckReadableDirectory(argument.path);
    std::vector<CDrive> drives;
    for (const CDriveArgument& argument : arguments) {
        if (argument.letter == 0)
            continue;
        if (IsTaken(drives, argument.letter))
            throw CDriveArgumentError(std::string("drive ") + argument.letter + " given twice");
        drives.push_back(ArgumentDrive(argument.letter, argument.path));
    }
    char next = 'c';
    for (const CDriveArgument& argument : arguments) {
        if (argument.letter != 0)
            continue;
        while (next <= 'z' && IsTaken(drives, next))
            ++next;
        if (next > 'z')
            throw CDriveArgumentError("more directories than drive letters");
        drives.push_back(ArgumentDrive(next, argument.path));
    }
    std::sort(drives.begin(), drives.end(),
              [](const CDrive& a, const CDrive& b) { return a.letter < b.letter; });
    return drives;
}

std::string FolderArgument(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real)
        throw CDriveArgumentError(path + ": " + std::strerror(errno));
    struct stat status {};
    if (::stat(real.get(), &status) != 0)
        throw CDriveArgumentError(path + ": " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        throw CDriveArgumentError(path + ": " + std::strerror(ENOTDIR));
    return real.get();
}
