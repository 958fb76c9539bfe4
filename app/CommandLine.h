#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/SearchArguments.h"
#include "platform/os/DriveArguments.h"
#include "platform/os/DriveTable.h"

class CVeltraneApp;

// Why the command line cannot be run, in one line.
class CCommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the program's own arguments ask for: the window, with the drives
// they name (none: the profile's or the mounted ones), the search's options,
// the keep rule and the folders it protects for the run, or a text.
struct CCommandLine {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::vector<CDrive> drives;
    CSearchArguments search;
};

// Parses "[X=]DIR...", the shared options (SearchArguments.h), "--help",
// "--version" and "--"; throws CCommandLineError, CBadOptionValue,
// CMissingOptionValue or CDriveArgumentError. The folders are looked up
// with lookup.
CCommandLine ParseCommandLine(const std::vector<std::string>& args,
                              const CFolderLookup& lookup = {});

// The program: the help or version text on standard output, or a bad
// command line reported on standard error (and, with a display, in a
// message box, since a program started from a file manager has no
// terminal), or the window on the drives the command line names. The
// result is the exit status.
int VeltraneMain(CVeltraneApp& app, int argc, char** argv);
