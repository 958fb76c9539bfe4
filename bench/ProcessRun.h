#pragma once

#include <optional>
#include <string>
#include <vector>

// One timed run of another program, its output thrown away.
struct CProcessFigures {
    double seconds = 0;         // wall time, from start to exit
    double peakMiB = 0;         // its peak resident memory
    long nContextSwitches = 0;  // voluntary and involuntary, as getrusage counts them
    bool bSucceeded = false;    // started and exited with status 0
};

// Runs argv (argv[0] looked up in PATH), on the processors cpus names when
// it is not empty ("0", "0,1": pinned as taskset pins), with its standard
// output and error sent to /dev/null.
CProcessFigures RunProcess(const std::vector<std::string>& argv, const std::vector<int>& cpus = {});

// The futex calls of one run of argv, as "perf stat -e
// syscalls:sys_enter_futex" counts them (perf from Debian's linux-perf);
// nothing when perf is missing, the tracepoint cannot be read here or the
// run fails.
std::optional<long long> CountFutexCalls(const std::vector<std::string>& argv,
                                         const std::vector<int>& cpus = {});

// The 1, 5 and 15 minute load averages, as /proc/loadavg gives them.
std::string LoadAverage();

// Drops the kernel's page, dentry and inode caches, as
// "echo 3 > /proc/sys/vm/drop_caches" does; false when this machine does not allow it.
bool DropCaches();

// True when program is found in PATH.
bool ProgramExists(const std::string& program);
