#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os/DriveTable.h"

// Why a drive argument of a command line cannot be taken, in one line.
class CDriveArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A directory named on a command line, as "DIR" or "X=DIR".
struct CDriveArgument {
    char letter;  // lower case; 0 when the next free one is to be given
    std::string path;
};

// Parses one argument; a letter must be A to Z in either case and a
// directory must follow the "=".
CDriveArgument ParseDriveArgument(const std::string& arg);

// The real path of path, a directory that can be read; throws
// CDriveArgumentError ("path: why") when it is none. The file system's is
// ReadableDirectory; a stand-in lets a command line be parsed without one.
using DirectoryLookup = std::function<std::string(const std::string& path)>;
std::string ReadableDirectory(const std::string& path);

// The drives the arguments bind, in letter order: the letters given first,
// then C, D, ... for the others in argument order. Each directory must exist
// and be readable; a drive's root is its real path. Labels are the
// upper-cased last component, as for a drive of the profile.
std::vector<CDrive> BindDriveArguments(const std::vector<CDriveArgument>& arguments,
                                       const DirectoryLookup& lookup = ReadableDirectory);

// A folder named on a command line for another use than a drive (one to
// protect): its real path, so that a relative one is taken from the working
// directory. It must be a directory.
std::string FolderArgument(const std::string& path);

// How a command line's folders are looked up, the file system's way by
// default: a drive's, which must be read, and a folder of another use.
struct CFolderLookup {
    DirectoryLookup drive = ReadableDirectory;
    DirectoryLookup folder = FolderArgument;
};
