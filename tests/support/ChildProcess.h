#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>

// Runs body in a child process and returns what it reports: empty for
// success, kSkipped when the child could not take the situation on,
// otherwise the failure. setUp runs first in the child (to drop privileges,
// take a mount namespace, limit its resources or make system calls fail) and
// returns false when it cannot.
inline constexpr std::string_view kSkipped = "skipped";
inline std::string RunInChild(const std::function<bool()>& setUp,
                              const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        ::close(pipeFds[0]);
        const std::string report = setUp() ? body() : std::string(kSkipped);
        ssize_t written = ::write(pipeFds[1], report.data(), report.size());
        (void)written;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, got);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child failed: " + report;
    return report;
}

// For RunInChild: nothing to set up.
inline bool NoSetUp() {
    return true;
}

// Expects an empty report, or skips the test; takes a message with <<.
#define EXPECT_CHILD_OK(report)                                                \
    switch (0)                                                                 \
    case 0:                                                                    \
    default:                                                                   \
        if (const std::string childReport = (report); childReport == kSkipped) \
            GTEST_SKIP() << "the child cannot set the situation up here";      \
        else                                                                   \
            EXPECT_EQ(childReport, "")
