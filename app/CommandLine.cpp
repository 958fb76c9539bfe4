/*
 * Turns the program's arguments into a run: a help or version text, a reported mistake, or the
 * main window. VeltraneMain hands the arguments to ParseCommandLine, which collects the folders
 * and the search options and throws at the first argument it cannot take. A thrown error ends in
 * ReportBadCommandLine and exit status 2. Otherwise the result is stored in the application object
 * before AfxWinMain starts, because the object's start-up reads it from there.
 */
#include "app/CommandLine.h"

#include <iostream>
#include <string_view>

#include "app/VeltraneApp.h"
#include "platform/os/DriveArguments.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WindowSystemOptions.h"

namespace {

// The exit statuses given here; a run with the window returns what AfxWinMain returns instead.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;

// Printed as it stands by --help. Nothing ties this text to the parser, so a change to an option
// has to be made in both.
constexpr const char* kUsage =
    "Usage: veltrane [--exclude PATTERN]... [--only PATTERN]... [--min-size SIZE]\n"
    "                [--sort name|size] [--copy-names] [--keep RULE]\n"
    "                [--protect DIR]... [X=]DIR...\n"
    "\n"
    "Finds files that share a name across the drives you choose, in a window.\n"
    "\n"
    "Without arguments the drives are those of the [Drives] section of\n"
    "VELTRANE.INI in your configuration directory (~/.config), or, when it has\n"
    "none, the mounted disks: / is C, the others follow as D, E, ...\n"
    "\n"
    "Each DIR becomes a drive for this run instead: the first one without a\n"
    "letter is C, the next D, and so on; X=DIR binds it to the letter X. These\n"
    "drives start chosen and are searched at once, as File > Search would, and\n"
    "nothing of them is written to VELTRANE.INI.\n"
    "\n"
    "The options below hold for this run instead of those Filters..., the\n"
    "View menu and Compare > Keep keep in VELTRANE.INI, and are not written there:\n"
    "\n"
    "  --exclude PATTERN  leave out files and directories of matching names\n"
    "                     (node_modules, *.tmp; nothing below such a directory\n"
    "                     is read), or an absolute folder and all below it\n"
    "                     (/home/ann/Backup); once for each pattern\n"
    "  --only PATTERN     list only files of matching names (*.jpg); once for\n"
    "                     each pattern\n"
    "  --min-size SIZE    leave out smaller files: 500, 4K, 1m, 2G (powers of 1024)\n"
    "  --sort ORDER       name, or size: the names whose copies take most space first\n"
    "  --copy-names       list copies (report - Copy.docx, report (1).docx, Copy of\n"
    "                     report.docx, ...) under the name they copy\n"
    "  --keep RULE        the copy of each set that is kept: oldest, newest,\n"
    "                     first-drive or shortest-path, as Compare > Keep\n"
    "  --protect DIR      protect the folder DIR for this run, besides those\n"
    "                     Protect... keeps: its files are searched and listed,\n"
    "                     but no command removes or changes them\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "  --                 take every later argument as a DIR\n"
    "\n"
    "The window system's standard options (-platform NAME, -style NAME, ...)\n"
    "are accepted as well.\n";

// One line on standard error, and the same in a message box when there is
// a display to show it on.
int ReportBadCommandLine(int argc, char** argv, const std::string& line) {
    // Written and flushed before the window system is touched, so the line is out even if starting
    // the display fails.
    std::cerr << line << '\n' << std::flush;
    // The display test comes first, so without a display AfxWinInit is not tried. AfxWinTerm then
    // pairs with an AfxWinInit that succeeded.
    if (AfxHasDisplay() && AfxWinInit(argc, argv)) {
        AfxMessageBox(line, MB_ICONEXCLAMATION);
        AfxWinTerm();
    }
    return kExitUsage;
}

}  // namespace

// Folders are gathered in order and bound to letters at the end; options go straight into
// commandLine.search. For example, "--sort size /data X=/old" leaves two folders for the binding,
// the second asking for the letter X.
CCommandLine ParseCommandLine(const std::vector<std::string>& args, const CFolderLookup& lookup) {
    CCommandLine commandLine;
    std::vector<CDriveArgument> dirs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Returns at once, so what follows is not looked at: "--help --bogus" gives the help,
        // while "--bogus --help" fails at its first argument. The drives stay empty.
        if (arg == "--help") {
            commandLine.action = CCommandLine::Action::Help;
            return commandLine;
        }
        if (arg == "--version") {
            commandLine.action = CCommandLine::Action::Version;
            return commandLine;
        }
        if (arg == "--") {
            // Uses up the rest of the arguments, so a folder whose name begins with "-" can be
            // given here. The outer loop then ends too, since i is already past the last one.
            for (++i; i < args.size(); ++i)
                dirs.push_back(ParseDriveArgument(args[i]));
        } else if (TakeSearchArgument(args, i, commandLine.search, lookup.folder)) {
            continue;
        } else if (!arg.empty() && arg[0] == '-') {
            // Reached when neither the texts above nor the search options took the argument. The
            // empty check guards arg[0]; an empty argument goes on to ParseDriveArgument.
            throw CCommandLineError("unknown option '" + arg + "'");
        } else {
            dirs.push_back(ParseDriveArgument(arg));
        }
    }
    // Waits for the whole list, as the letter of a folder given without one depends on the others.
    commandLine.drives = BindDriveArguments(dirs, lookup.drive);
    return commandLine;
}

int VeltraneMain(CVeltraneApp& app, int argc, char** argv) {
    CCommandLine commandLine;
    // Handlers are tried in order, so the narrower one stands first; the general one adds the hint
    // to the help.
    try {
        commandLine = ParseCommandLine(ProgramArguments(argc, argv));
    } catch (const CBadOptionValue& e) {  // the line says it all
        return ReportBadCommandLine(argc, argv, std::string("veltrane: ") + e.what());
    } catch (const std::runtime_error& e) {  // CCommandLineError, CDriveArgumentError, ...
        return ReportBadCommandLine(
            argc, argv, std::string("veltrane: ") + e.what() + " (see veltrane --help)");
    }
    // Help and version return before the application object or the display is used, so they work
    // on a plain terminal.
    switch (commandLine.action) {
        case CCommandLine::Action::Help:
            std::cout << kUsage;
            return kExitOk;
        case CCommandLine::Action::Version:
            std::cout << "veltrane " VELTRANE_VERSION "\n";
            return kExitOk;
        case CCommandLine::Action::Run:
            break;
    }
    app.SetCommandLineDrives(commandLine.drives);
    app.SetCommandLineSearch(commandLine.search);
    app.SetCommandLineProtect(commandLine.search.protect);
    return AfxWinMain(argc, argv);
}
