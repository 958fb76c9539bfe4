/*
 * Runs other programs for the benchmarks and reads or changes the state of the machine they run
 * on. RunProcess forks, execs and takes its figures from wait4; CountFutexCalls puts perf in front
 * of the command, sends it through RunProcess and parses the file perf leaves. The failures tested
 * for come back as values: figures with bSucceeded false, an empty optional, "unknown" or false.
 */
#include "bench/ProcessRun.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

CProcessFigures RunProcess(const std::vector<std::string>& argv, const std::vector<int>& cpus) {
    // Built before the fork, so the child has no list to allocate. The pointers borrow argv's
    // strings, and execvp needs the null at the end.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    CProcessFigures figures;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return figures;
    if (pid == 0) {
        if (!cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : cpus)
                CPU_SET(cpu, &set);
            // Pid 0 means the calling process, here the child. The mask survives execvp, so the
            // program starts already pinned. The exit codes 126 and 127 in this branch are
            // non-zero and so reach the parent as a failed run.
            if (::sched_setaffinity(0, sizeof set, &set) != 0)
                ::_exit(126);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    // wait4 gives the usage of this child alone, where getrusage for children would mix in earlier
    // runs.
    if (::wait4(pid, &status, 0, &usage) != pid)
        return figures;
    figures.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Linux gives ru_maxrss in KiB: 204,800 becomes 200 MiB.
    figures.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    figures.nContextSwitches = usage.ru_nvcsw + usage.ru_nivcsw;
    // A program ended by a signal fails the first test, whatever its status bits hold.
    figures.bSucceeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

std::optional<long long> CountFutexCalls(const std::vector<std::string>& argv,
                                         const std::vector<int>& cpus) {
    if (!ProgramExists("perf"))
        return std::nullopt;
    char path[] = "/tmp/veltrane-bench-perf-XXXXXX";
    // mkstemp writes the chosen name into path itself, so path must be a writable array. perf
    // opens the file by that name, so the descriptor isn't needed.
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    std::vector<std::string> counted{"perf", "stat", "-x", ",", "-e", "syscalls:sys_enter_futex",
                                     "-o",   path,   "--"};
    counted.insert(counted.end(), argv.begin(), argv.end());
    const bool bRan = RunProcess(counted, cpus).bSucceeded;
    std::ifstream output(path);
    std::string line;
    std::optional<long long> count;
    // "695179,,syscalls:sys_enter_futex,..."; "<not supported>" where it cannot be read
    while (bRan && std::getline(output, line)) {
        // The first character that is no digit must be the comma itself. In "695179,," both
        // positions are 6; "<not supported>" gives 0, which isn't the comma's place. An empty
        // count has its comma at 0 and is turned away separately.
        const std::size_t comma = line.find(',');
        if (line.find("syscalls:sys_enter_futex") == std::string::npos || comma == 0 ||
            comma == std::string::npos || line.find_first_not_of("0123456789") != comma) {
            continue;
        }
        count = std::stoll(line.substr(0, comma));
    }
    ::unlink(path);
    return count;
}

std::string LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(loadavg >> one >> five >> fifteen))
        return "unknown";
    return one + " " + five + " " + fifteen;
}

// The sync comes first because the kernel drops only clean pages; unwritten ones would stay
// cached.
bool DropCaches() {
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bWritten = ::write(fd, "3\n", 2) == 2;
    ::close(fd);
    return bWritten;
}

bool ProgramExists(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path != nullptr ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Empty PATH entries are skipped instead of being read as the current directory.
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    }
    return false;
}
