/*
 * Runs the list report in this process with both streams caught in strings, and returns them with
 * its status; the second form passes on the caller's search and treats standard output as no
 * terminal.
 */
#include "tests/app/list/ReportRun.h"

#include <sstream>

ReportOutcome RunReport(const std::vector<std::string>& args, bool bOutIsTerminal,
                        bool bErrIsTerminal) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunListReport(args, {out, err, bOutIsTerminal, bErrIsTerminal});
    return {status, out.str(), err.str()};
}

ReportOutcome RunReportWith(const std::vector<std::string>& args, const ReportSearch& search,
                            bool bErrIsTerminal) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunListReport(args, {out, err, false, bErrIsTerminal}, search);
    return {status, out.str(), err.str()};
}
