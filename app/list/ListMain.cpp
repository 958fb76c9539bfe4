#include <unistd.h>

#include <iostream>

#include "app/list/DescriptorOutput.h"
#include "app/list/ListReport.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/os/AtomicFile.h"

int main(int argc, char** argv) {
    // Interrupted while it saves, the report leaves no temporary file behind.
    CAtomicFile::RemoveTemporaryOnSignals();
    CDescriptorOutput standardOutput(STDOUT_FILENO, "standard output");
    std::ostream out(&standardOutput);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The catalogue stays until the process ends, which gives its memory
    // back at once: taking a million records apart one by one would cost a
    // tenth of the search.
    static CVeltraneDoc& catalogue = *new CVeltraneDoc;
    return RunListReport(
        args, {out, std::cerr, ::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1},
        catalogue);
}
