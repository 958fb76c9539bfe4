#pragma once

#include <string>
#include <vector>

#include "app/list/ListReport.h"

// What one run of the report gave.
struct ReportOutcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the report in this process, its output into strings; a terminal
// stream is pretended where asked.
ReportOutcome RunReport(const std::vector<std::string>& args, bool bOutIsTerminal = false,
                        bool bErrIsTerminal = false);
ReportOutcome RunReportWith(const std::vector<std::string>& args, const ReportSearch& search,
                            bool bErrIsTerminal = false);
