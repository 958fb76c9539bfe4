#include "app/list/ListReport.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "catalogue/FileInfo.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/SavedList.h"
#include "platform/core/Archive.h"
#include "platform/core/FileException.h"
#include "platform/core/Text.h"
#include "platform/os/DriveArguments.h"
#include "platform/os/DriveTable.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "Usage: veltrane-list [--save FILE] [X=]DIR...\n"
    "\n"
    "Lists every file whose name occurs at least twice in the given directories\n"
    "and all their subdirectories, sorted by name, one line per file: name,\n"
    "date and time, size in kilobytes, directory.\n"
    "\n"
    "Each DIR becomes a drive: the first one without a letter is C, the next D,\n"
    "and so on; X=DIR binds it to the letter X instead. Drives are searched in\n"
    "letter order, as when they are chosen together in Veltrane's Drives dialog;\n"
    "directories are shown as on those drives (c:\\docs\\).\n"
    "\n"
    "  --save FILE  write the list to FILE in Veltrane's saved-list format,\n"
    "               the same bytes Save File List writes, instead of printing it\n"
    "  --jobs N     use N threads to read the directories (1: one thread; by\n"
    "               default as many as there are processors, up to 16)\n"
    "  --help       show this help\n"
    "\n"
    "The counts line goes to standard error, and so does the progress when\n"
    "standard error is a terminal.\n";

// Why the command line cannot be run, in one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Request {
    bool bHelp = false;
    std::optional<std::string> savePath;
    unsigned nJobs = 0;  // 0: the default
    std::vector<CDrive> drives;
};

// A number of threads from 1 to 1024.
unsigned ParseJobs(const std::string& text) {
    unsigned long n = 0;
    const bool bDigits = !text.empty() && text.size() <= 4 &&
                         text.find_first_not_of("0123456789") == std::string::npos;
    if (bDigits)
        n = std::stoul(text);
    if (n < 1 || n > 1024)
        throw UsageError("--jobs takes a number of threads from 1 to 1024, not '" + text + "'");
    return static_cast<unsigned>(n);
}

Request ParseRequest(const std::vector<std::string>& args) {
    Request request;
    std::vector<CDriveArgument> dirs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            request.bHelp = true;
            return request;
        }
        if (arg == "--save") {
            if (i + 1 == args.size())
                throw UsageError("--save needs a file name");
            request.savePath = args[++i];
        } else if (arg.rfind("--save=", 0) == 0) {
            request.savePath = arg.substr(7);
        } else if (arg == "--jobs") {
            if (i + 1 == args.size())
                throw UsageError("--jobs needs a number of threads");
            request.nJobs = ParseJobs(args[++i]);
        } else if (arg.rfind("--jobs=", 0) == 0) {
            request.nJobs = ParseJobs(arg.substr(7));
        } else if (arg == "--") {
            for (++i; i < args.size(); ++i)
                dirs.push_back(ParseDriveArgument(args[i]));
        } else if (!arg.empty() && arg[0] == '-') {
            throw UsageError("unknown option '" + arg + "'");
        } else {
            dirs.push_back(ParseDriveArgument(arg));
        }
    }
    if (request.savePath && request.savePath->empty())
        throw UsageError("--save needs a file name");
    if (dirs.empty())
        throw UsageError("no directory given");
    request.drives = BindDriveArguments(dirs);
    return request;
}

// The search's texts on one terminal line, a few times a second at most;
// with no terminal, nothing.
class ProgressLine : public CScanProgress {
public:
    ProgressLine(std::ostream& err, bool bShown) : m_err(err), m_bEnabled(bShown) {}

    void ShowText(std::string_view text) override {
        if (!m_bEnabled)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < std::chrono::milliseconds(100))
            return;
        m_last = now;
        m_err << "\r\033[K" << text << std::flush;
        m_bShown = true;
    }
    void Clear() {
        if (m_bShown)
            m_err << "\r\033[K" << std::flush;
    }

private:
    std::ostream& m_err;
    bool m_bEnabled;
    std::chrono::steady_clock::time_point m_last{};
    bool m_bShown = false;
};

std::string ChosenDrives(const std::vector<CDrive>& drives) {
    std::string chosen;
    for (const CDrive& drive : drives)
        (chosen += drive.letter) += '\n';
    return chosen;
}

void WriteRecordLines(const CVeltraneDoc& doc, std::ostream& out, unsigned nJobs) {
    doc.WriteRecordLines(out, nJobs);
    out.flush();
}

std::string SaveFailureText(const std::string& path) {
    try {
        throw;
    } catch (const CArchiveException&) {
        return path + ": Unexpected file format. (a saved list holds at most 16,380 files)";
    } catch (const CFileException& e) {
        return path + ": " + (e.m_lOsError != 0 ? std::strerror(e.m_lOsError) : e.what());
    }
}

}  // namespace

int RunListReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  bool bShowProgress) {
    Request request;
    try {
        request = ParseRequest(args);
    } catch (const std::runtime_error& e) {  // UsageError, CDriveArgumentError
        err << "veltrane-list: " << e.what() << " (see veltrane-list --help)\n";
        return kExitUsage;
    }
    if (request.bHelp) {
        out << kUsage;
        return kExitOk;
    }

    BindDrives(CDriveTable(request.drives));
    CVeltraneDoc doc;
    doc.m_strDrives = ChosenDrives(request.drives);
    doc.m_bDrivesChosen = true;
    ProgressLine progress(err, bShowProgress);
    RunSearch(doc, progress, request.nJobs);
    progress.Clear();

    if (request.savePath) {
        try {
            WriteSavedList(doc, *request.savePath);
        } catch (const CException&) {
            err << "veltrane-list: " << SaveFailureText(*request.savePath) << "\n";
            return kExitFailure;
        }
    } else {
        WriteRecordLines(doc, out, request.nJobs);
    }
    err << doc.CountsText() << "\n";
    return kExitOk;
}
