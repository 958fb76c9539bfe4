#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/KeepRule.h"
#include "catalogue/SearchOptions.h"
#include "platform/os/DriveArguments.h"
#include "platform/os/DriveTable.h"

// What the report writes to standard output.
enum class ListFormat { lines, tsv, json, paths0 };

// Why a command line cannot be run, in one line.
class CUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command line of the report, taken apart.
struct CReportRequest {
    bool bHelp = false;
    bool bVersion = false;
    ListFormat format = ListFormat::lines;
    bool bFormatGiven = false;  // with --save, the list goes to standard output only when asked for
    bool bContent = false;      // compare contents and write the "copy" column
    bool bFolders = false;      // the copied folders instead of the files
    bool bDedupe = false;       // identical files made to share the kept one's blocks
    KeepRule keep = KeepRule::oldest;  // which file of a set is kept
    std::vector<std::string> protect;  // folders whose files are never changed (real paths)
    std::optional<unsigned> nJobs;  // worker threads asked for; none leaves the choice to the scan
    std::optional<std::string> savePath;
    CSearchOptions searchOptions;  // what the search leaves out, files and orders
    std::vector<CDrive> drives;
};

// Options in either form, "--format tsv" or "--format=tsv"; the last of
// each counts, but every --exclude and --only adds a pattern. --help and
// --version win over everything else. Throws CUsageError, CBadOptionValue
// or CMissingOptionValue (SearchArguments.h), or CDriveArgumentError for a
// directory argument. The folders are looked up with lookup.
CReportRequest ParseReportRequest(const std::vector<std::string>& args,
                                  const CFolderLookup& lookup = {});
