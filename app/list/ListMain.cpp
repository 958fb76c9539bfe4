#include <unistd.h>

#include <iostream>

#include "app/list/DescriptorOutput.h"
#include "app/list/ListReport.h"

int main(int argc, char** argv) {
    CDescriptorOutput standardOutput(STDOUT_FILENO, "standard output");
    std::ostream out(&standardOutput);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunListReport(
        args, {out, std::cerr, ::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1});
}
