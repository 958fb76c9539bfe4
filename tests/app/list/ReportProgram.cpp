/*
 * Runs the built veltrane-list as a child process, for what needs real descriptors: a device that
 * refuses writes, and a terminal. The child's side of fork ends in Exec or _exit and never returns
 * to the test. The parent reads the child's output to its end with ReadAll and then collects it
 * with ExitStatus, in that order, so a child with more to say than a pipe or terminal buffers is
 * not left blocked while the parent waits.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/app/list/OddTree.h"

namespace {

struct ProgramOutcome {
    int status;  // the exit status, or -1 when the program did not exit
    std::string err;
};

// Reads fd to its end; a terminal's end is EIO once the other side closes.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero is the end of a pipe and a negative value the end of a terminal; either way the
        // text read so far is returned.
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

int ExitStatus(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit status and gives -1, which matches none of the
    // statuses expected here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// argv borrows the strings of args, which must live until execv replaces the process. execv
// returns only when it fails; _exit then leaves without running the exit handlers and buffers
// copied from the test.
[[noreturn]] void Exec(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VELTRANE_LIST_PROGRAM));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(VELTRANE_LIST_PROGRAM, argv.data());
    ::_exit(127);
}

// Runs the real veltrane-list with standard output on the file at outPath.
ProgramOutcome RunWithOutputOn(const std::string& outPath, const std::vector<std::string>& args) {
    int errPipe[2];
    EXPECT_EQ(::pipe(errPipe), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(errPipe[1], STDERR_FILENO) < 0)
            ::_exit(126);
        Exec(args);
    }
    ::close(errPipe[1]);
    // The parent's own write end has to be closed before this, or the pipe would never reach its
    // end and the read would wait forever.
    std::string err = ReadAll(errPipe[0]);
    ::close(errPipe[0]);
    return {ExitStatus(pid), err};
}

// On Linux, /dev/full opens like a file but fails each write with ENOSPC, which gives the message
// expected below.
TEST(ReportProgram, AFullDiskOnStandardOutputIsAFailureSaidInOneLine) {
    const COddTree tree;
    for (const char* format : {"lines", "tsv", "json", "paths0"}) {
        std::vector<std::string> args = {"--format", format};
        const std::vector<std::string> drives = tree.Drives();
        args.insert(args.end(), drives.begin(), drives.end());
        const ProgramOutcome run = RunWithOutputOn("/dev/full", args);
        EXPECT_EQ(run.status, 1) << format;
        EXPECT_EQ(run.err, "veltrane-list: standard output: No space left on device\n") << format;
    }
    const ProgramOutcome help = RunWithOutputOn("/dev/full", {"--help"});
    EXPECT_EQ(help.status, 1);
    EXPECT_EQ(help.err, "veltrane-list: standard output: No space left on device\n");
}

TEST(ReportProgram, OnATerminalNothingFromDiskReachesItRaw) {
    const COddTree tree;
    int terminal = -1;
    // forkpty makes the terminal the child's standard input, output and error, so the text read
    // holds the list and the progress line together.
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0)
        Exec(tree.Drives());
    const std::string shown = ReadAll(terminal);
    ::close(terminal);
    EXPECT_EQ(ExitStatus(pid), 0) << shown;
    EXPECT_NE(shown.find("esc\\x1b]0;owned\\x07"), std::string::npos) << shown;
    EXPECT_NE(shown.find("bad\\xff"), std::string::npos) << shown;
    // The progress line's own erase sequence is the one escape on the screen.
    std::string rest = shown;
    for (std::size_t at; (at = rest.find("\033[K")) != std::string::npos;)
        rest.erase(at, 3);
    EXPECT_EQ(rest.find('\033'), std::string::npos) << shown;
    EXPECT_EQ(rest.find('\a'), std::string::npos) << shown;
}

}  // namespace
