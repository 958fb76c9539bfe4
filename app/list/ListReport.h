#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class CScanProgress;
class CVeltraneDoc;

// Where the report writes, and which of the two streams is a terminal.
struct CReportStreams {
    std::ostream& out;
    std::ostream& err;
    bool bOutIsTerminal = false;
    bool bErrIsTerminal = false;
};

// The whole search the report runs: RunSearch, or a test's in its place.
using ReportSearch = std::function<bool(CVeltraneDoc&, CScanProgress&, unsigned nJobs)>;

// The command-line report: binds each directory argument to a drive, runs
// the search over them as the Search command does, and writes the duplicate
// list to out in the format asked for (with --save FILE, the saved-list file
// instead, or as well when a format is given). The counts text, errors and,
// on a terminal, the progress go to err. Every failure is one line on err.
// Returns the process's exit status: 0 done, 1 a failure (input or output,
// memory, the search), 2 a command line that cannot be run.
int RunListReport(const std::vector<std::string>& args, const CReportStreams& streams);
int RunListReport(const std::vector<std::string>& args, const CReportStreams& streams,
                  const ReportSearch& search);
// The same, filing into catalogue (empty), which the caller keeps: a process
// that ends right after the report may leave its memory to the system.
int RunListReport(const std::vector<std::string>& args, const CReportStreams& streams,
                  CVeltraneDoc& catalogue);
