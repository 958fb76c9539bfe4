#pragma once

// System calls that fail, or that a test's own function stands in for, in a
// child process (tests/support/ChildProcess.h), through a seccomp filter:
// the set-up functions here are for RunInChild, since a filter lasts for the
// rest of the process. Each returns false where the system has no filters
// (the child's test is then skipped).

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__x86_64__)
inline constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
inline constexpr std::uint32_t kAuditArch = 0;  // no filters here
#endif

// A system call (__NR_...) that fails with error; with a mask, only when its
// argument of that index has one of the mask's bits (in its low 32 bits).
struct CSystemCallFault {
    long number;
    int error;
    int argument = -1;
    std::uint32_t mask = 0;
};

inline bool InstallFilter(std::vector<sock_filter> program) {
    if (kAuditArch == 0)
        return false;
    // Calls of another architecture's numbering pass.
    program.insert(program.begin(),
                   {BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
                    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
                    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)});
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

inline sock_filter LoadCallNumber() {
    return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
}

// For RunInChild: the calls fail as given.
inline bool FailSystemCalls(const std::vector<CSystemCallFault>& faults) {
    std::vector<sock_filter> program;
    for (const CSystemCallFault& fault : faults) {
        const sock_filter fail =
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (fault.error & SECCOMP_RET_DATA));
        const auto number = static_cast<std::uint32_t>(fault.number);
        program.push_back(LoadCallNumber());
        if (fault.argument < 0) {
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1));
        } else {
            const auto low = static_cast<std::uint32_t>(offsetof(seccomp_data, args) +
                                                        8 * static_cast<unsigned>(fault.argument));
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 3));
            program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, low));
            program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, fault.mask, 0, 1));
        }
        program.push_back(fail);
    }
    return InstallFilter(program);
}

// Stands in for a trapped call: its arguments in, its result (or -errno) out.
using SystemCallStandIn = long (*)(const long* arguments);
inline SystemCallStandIn g_standIn = nullptr;

inline void RunStandIn(int, siginfo_t*, void* context) {
    auto* machine = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
    greg_t* registers = machine->uc_mcontext.gregs;
    const long arguments[6] = {registers[REG_RDI], registers[REG_RSI], registers[REG_RDX],
                               registers[REG_R10], registers[REG_R8],  registers[REG_R9]};
    registers[REG_RAX] = g_standIn(arguments);
#elif defined(__aarch64__)
    auto& registers = machine->uc_mcontext.regs;
    const long arguments[6] = {static_cast<long>(registers[0]), static_cast<long>(registers[1]),
                               static_cast<long>(registers[2]), static_cast<long>(registers[3]),
                               static_cast<long>(registers[4]), static_cast<long>(registers[5])};
    registers[0] = static_cast<unsigned long long>(g_standIn(arguments));
#else
    (void)machine;
#endif
}

// For RunInChild: standIn runs, in a signal handler, in place of the call.
inline bool StandInForSystemCall(long number, SystemCallStandIn standIn) {
    g_standIn = standIn;
    struct sigaction action {};
    action.sa_sigaction = RunStandIn;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGSYS, &action, nullptr) == 0 &&
           InstallFilter(
               {LoadCallNumber(),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(number), 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP)});
}

// For RunInChild: writes past bytes fail with EFBIG, as on a full disk.
inline bool LimitFileSize(rlim_t bytes) {
    const struct rlimit limit { bytes, bytes };
    return ::signal(SIGXFSZ, SIG_IGN) != SIG_ERR && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The calls that rename, whichever of them the C library makes.
inline std::vector<CSystemCallFault> RenamesFail(int error) {
    std::vector<CSystemCallFault> faults = {{__NR_renameat, error}, {__NR_renameat2, error}};
#ifdef __NR_rename
    faults.push_back({__NR_rename, error});
#endif
    return faults;
}

// What one fsync saw: whether it synced a directory, the inode it synced,
// and the inode the target's path had at that moment (0 for none).
struct CSync {
    bool directory;
    ino_t synced;
    ino_t targetThen;
};
inline std::array<CSync, 8> g_syncs{};
inline std::size_t g_syncCount = 0;
inline char g_syncTarget[PATH_MAX] = {};

inline long RecordSync(const long* arguments) {
    struct stat synced {};
    struct stat target {};
    if (::fstat(static_cast<int>(arguments[0]), &synced) != 0)
        return -EBADF;
    if (::stat(g_syncTarget, &target) != 0)
        target.st_ino = 0;
    if (g_syncCount < g_syncs.size())
        g_syncs[g_syncCount] = {S_ISDIR(synced.st_mode), synced.st_ino, target.st_ino};
    ++g_syncCount;
    return 0;
}

// For RunInChild: every fsync is recorded (and does nothing more).
inline bool RecordSyncs(const std::string& target) {
    std::strncpy(g_syncTarget, target.c_str(), sizeof g_syncTarget - 1);
    return StandInForSystemCall(__NR_fsync, RecordSync);
}

// Empty when the recorded syncs were those of a save done right: the new
// file, while target still had its old inode (0 for none), then target's
// directory, once the new file had taken target's place.
inline std::string SyncOrderReport(const std::string& target, ino_t oldInode) {
    struct stat now {};
    struct stat directory {};
    if (::stat(target.c_str(), &now) != 0 ||
        ::stat(target.substr(0, target.rfind('/')).c_str(), &directory) != 0)
        return "no target after the save";
    if (g_syncCount != 2)
        return std::to_string(g_syncCount) + " syncs instead of 2";
    const CSync& file = g_syncs[0];
    const CSync& folder = g_syncs[1];
    if (file.directory || file.synced != now.st_ino || file.targetThen != oldInode)
        return "the new file was not synced first, before it took the target's place";
    if (!folder.directory || folder.synced != directory.st_ino || folder.targetThen != now.st_ino)
        return "the directory was not synced after the rename";
    return "";
}
