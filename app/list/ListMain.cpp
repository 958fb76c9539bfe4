#include <unistd.h>

#include <iostream>

#include "app/list/ListReport.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunListReport(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}
