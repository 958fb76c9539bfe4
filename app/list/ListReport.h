#pragma once

#include <ostream>
#include <string>
#include <vector>

// The command-line report: binds each directory argument to a drive, runs
// the search over them as the Search command does, and writes the duplicate
// list's record lines to out (or, with --save FILE, the saved-list file).
// The counts text, errors and, when bShowProgress, the progress go to err.
// Returns the process's exit status.
int RunListReport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  bool bShowProgress);
