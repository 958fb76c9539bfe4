#pragma once

// A child process (tests/support/ChildProcess.h) that may start only a few
// processes and threads: the system's limit counts every process and thread
// of the user, and does not bind root, so the child first becomes a user id
// that no process uses.

#include <dirent.h>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

// The real user ids of the processes running now.
inline std::set<uid_t> UsersOfProcesses() {
    std::set<uid_t> users;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return users;
    while (const dirent* entry = ::readdir(processes)) {
        std::ifstream status(std::string("/proc/") + entry->d_name + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Uid:", 0) == 0) {
                std::istringstream ids(line.substr(4));
                uid_t real = 0;
                if (ids >> real)
                    users.insert(real);
                break;
            }
        }
    }
    ::closedir(processes);
    return users;
}

// For RunInChild: become a user id no process uses, then allow that user
// nProcesses processes and threads, this child included. Only root can.
inline bool BecomeAnUnusedUserWithProcesses(rlim_t nProcesses) {
    if (::geteuid() != 0)
        return false;
    // Children of tests run at once start from different ids.
    const std::set<uid_t> used = UsersOfProcesses();
    uid_t user = 61000 + static_cast<uid_t>(::getpid()) % 4000;
    while (used.count(user) != 0)
        ++user;
    const rlimit limit{nProcesses, nProcesses};
    return ::setgroups(0, nullptr) == 0 && ::setresgid(user, user, user) == 0 &&
           ::setresuid(user, user, user) == 0 && ::setrlimit(RLIMIT_NPROC, &limit) == 0;
}

// Why a test of the limit is skipped where it cannot run.
inline constexpr const char* kProcessLimitNeedsRoot =
    "needs root: the process limit binds only a user that runs nothing else, and "
    "only root can become one";
