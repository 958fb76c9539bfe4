#pragma once

#include <string>
#include <vector>

// What a program run to its end gave: its exit status (-1 when it did not
// exit by itself) and everything it wrote.
struct ProgramOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs program with args, the environment less the variables named in
// unset, standard input empty, and waits for it.
ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& unset = {});
