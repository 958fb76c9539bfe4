#include "tests/support/ProgramRun.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "tests/support/TempTree.h"

extern char** environ;

namespace {

// The environment's entries less the variables named.
std::vector<char*> EnvironmentWithout(const std::vector<std::string>& unset) {
    std::vector<char*> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        if (std::find(unset.begin(), unset.end(), name) == unset.end())
            env.push_back(*entry);
    }
    env.push_back(nullptr);
    return env;
}

}  // namespace

ProgramOutcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& unset) {
    // The output goes to files, so that neither stream can fill up and stop
    // the child while the other is read.
    const TempTree tree;
    const std::string outPath = tree.Path("out");
    const std::string errPath = tree.Path("err");
    std::vector<std::string> argvText = args;
    argvText.insert(argvText.begin(), program);
    std::vector<char*> argv;
    for (std::string& arg : argvText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Made before the fork: the child of a program with threads may only
    // make calls that take no locks.
    std::vector<char*> env = EnvironmentWithout(unset);

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0)
            ::_exit(127);
        ::execve(program.c_str(), argv.data(), env.data());
        ::_exit(127);
    }
    ProgramOutcome outcome;
    int wstatus = 0;
    if (pid < 0 || ::waitpid(pid, &wstatus, 0) != pid) {
        ADD_FAILURE() << "cannot run " << program;
        return outcome;
    }
    outcome.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    outcome.out = ReadWholeFile(outPath);
    outcome.err = ReadWholeFile(errPath);
    return outcome;
}
