// CAtomicFile on real files: the order in which a save reaches the disk, its
// temporary files, failures at each step, links, and targets that are not
// regular files.
#include "platform/os/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/TempTree.h"

namespace {

using Names = std::set<std::string>;

constexpr std::string_view kNew = "new contents";

// The flag bit of an unnamed file (O_TMPFILE includes O_DIRECTORY).
constexpr std::uint32_t kUnnamedFileBit = O_TMPFILE & ~O_DIRECTORY;

// How a child makes its temporary files: unnamed, as the test's filesystem
// allows, or named, as where open refuses O_TMPFILE with the given error.
struct TemporaryKind {
    const char* name;
    // Run in the child ahead of the save; false means that the fault could not be set up.
    std::function<bool()> setUp;
    bool unnamed;
};

// Argument 2 of openat, counted from zero, holds the flags. Tying the fault to the unnamed bit
// leaves ordinary opens, which the named way needs, to go through.
std::function<bool()> NoUnnamedFiles(int error) {
    return [error] { return FailSystemCalls({{__NR_openat, error, 2, kUnnamedFileBit}}); };
}

const TemporaryKind kUnnamed{"unnamed", NoSetUp, true};
const TemporaryKind kNamed{"named", NoUnnamedFiles(EOPNOTSUPP), false};

std::string Describe(const CFileException& e) {
    return std::string(e.what()) + " (cause " + std::to_string(e.m_cause) + ", errno " +
           std::to_string(e.m_lOsError) + ") for " + e.m_strFileName;
}

// What a save of bytes to path threw; nothing when it succeeded.
std::optional<CFileException> SaveFailure(const std::string& path, std::string_view bytes = kNew) {
    // Leaving the try block by an exception destroys out before the handler runs, so callers look
    // at the directory after its destructor has done its work.
    try {
        CAtomicFile out(path);
        out.File().Write(bytes.data(), bytes.size());
        out.Commit();
        return std::nullopt;
    } catch (const CFileException& e) {
        return e;
    }
}

// Empty when the save succeeds, else what it threw.
std::string Save(const std::string& path) {
    // The empty string for success is what a child's body returns when all is well, so this can
    // serve as the whole body or as the start of a longer report.
    const std::optional<CFileException> failure = SaveFailure(path);
    return failure ? Describe(*failure) : "";
}

// Empty when the save fails with cause, naming path.
std::string SaveFails(const std::string& path, CFileException::Cause cause) {
    const std::optional<CFileException> failure = SaveFailure(path);
    if (!failure)
        return "the save succeeded";
    // The name must be the path the caller gave, not that of a temporary file or of the file a
    // link leads to.
    if (failure->m_cause != cause || failure->m_strFileName != path)
        return Describe(*failure);
    return "";
}

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    // Follows links. 0 stands for a path that stat cannot look up.
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Looks into the directory between Write and Commit, the one moment when a named temporary file
// can be seen, for a target that exists and for one that does not. The three named kinds differ
// only in the error by which open refuses O_TMPFILE, and each must lead to the same fallback.
TEST(AtomicFile, TemporaryFilesAreShortAndUnnamedWhereTheFilesystemAllows) {
    const TemporaryKind kinds[] = {
        kUnnamed,
        kNamed,
        {"named, O_TMPFILE is a directory", NoUnnamedFiles(EISDIR), false},
        {"named, O_TMPFILE is invalid", NoUnnamedFiles(EINVAL), false}};
    // The longest name a filesystem takes; a temporary name derived from it would not fit.
    const std::string existing(255, 'o');
    const std::string created(255, 'n');
    for (const TemporaryKind& kind : kinds) {
        TempTree tree;
        tree.MakeFile(existing, "old");
        // The faults are set up in a child, so that they end with it and the next kind starts
        // without them.
        EXPECT_CHILD_OK(RunInChild(kind.setUp, [&]() -> std::string {
            for (const std::string& name : {existing, created}) {
                try {
                    CAtomicFile out(tree.Path(name));
                    out.File().Write(kNew.data(), kNew.size());
                    Names temporaries = tree.Entries();
                    // Both targets are taken out of the listing, whether or not they exist yet: in
                    // the second round the first is already saved. What is left can only be
                    // temporary.
                    temporaries.erase(existing);
                    temporaries.erase(created);
                    if (kind.unnamed && !temporaries.empty())
                        return "a named temporary file: " + *temporaries.begin();
                    // A named save must show exactly one entry, beginning with a dot and at most
                    // 32 bytes long, however long the target's name is.
                    if (!kind.unnamed &&
                        (temporaries.size() != 1 || temporaries.begin()->size() > 32 ||
                         temporaries.begin()->front() != '.')) {
                        return "not one short hidden temporary file";
                    }
                    out.Commit();
                } catch (const CFileException& e) {
                    return Describe(e);
                }
            }
            return "";
        })) << kind.name;
        EXPECT_EQ(tree.Entries(), Names({existing, created})) << kind.name;
        EXPECT_EQ(tree.ReadFile(existing), kNew) << kind.name;
        EXPECT_EQ(tree.ReadFile(created), kNew) << kind.name;
    }
}

// The old inode number is read before the save, because afterwards the path leads to the new file;
// the report needs it to tell whether a sync came before or after the replacement.
TEST(AtomicFile, SyncsTheNewFileBeforeItTakesThePlaceOfTheOldAndTheDirectoryAfter) {
    for (const TemporaryKind& kind : {kUnnamed, kNamed}) {
        TempTree tree;
        tree.MakeFile("list.lst", "old");
        const std::string path = tree.Path("list.lst");
        const ino_t old = InodeOf(path);
        EXPECT_CHILD_OK(RunInChild([&] { return kind.setUp() && RecordSyncs(path); },
                                   [&] {
                                       const std::string saved = Save(path);
                                       // Both parts are empty when all is well, so the sum fails
                                       // if either the save or the order of syncs is wrong.
                                       return saved + SyncOrderReport(path, old);
                                   }))
            << kind.name;
        EXPECT_EQ(tree.ReadFile("list.lst"), kNew) << kind.name;
    }
}

// Takes the place of fsync and gets its raw arguments, the descriptor first. It answers as the
// kernel does, with a negative errno, and reports success for anything but a directory without
// syncing it. Should fstat fail, the zeroed mode counts as no directory.
long FailDirectorySync(const long* arguments) {
    struct stat st {};
    ::fstat(static_cast<int>(arguments[0]), &st);
    return S_ISDIR(st.st_mode) ? -EIO : 0;
}

// Runs each fault with both kinds of temporary file. Whatever step fails, the directory must hold
// the old file alone, with its old contents, and the exception must carry the cause that fits the
// error.
TEST(AtomicFile, AFailedSaveSaysWhyAndLeavesTheOldFileAndNoTemporary) {
    struct Row {
        const char* fault;
        std::function<bool()> setUp;
        CFileException::Cause cause;
        // For a fault in a step that only the unnamed kind takes: linkat gives the unnamed file
        // its name.
        bool unnamedOnly = false;
    };
    // The file size limit of 4 bytes is below the 12 of kNew, so the write cannot be completed.
    const Row rows[] = {
        {"the file cannot be synced",
         [] {
             return FailSystemCalls({{__NR_fsync, EIO}});
         },
         CFileException::hardIO},
        {"the disk fills up", [] { return LimitFileSize(4); }, CFileException::diskFull},
        {"the rename fails", [] { return FailSystemCalls(RenamesFail(EIO)); },
         CFileException::hardIO},
        {"the unnamed file cannot be named",
         [] {
             return FailSystemCalls({{__NR_linkat, ENOSPC}});
         },
         CFileException::diskFull, true},
    };
    for (const TemporaryKind& kind : {kUnnamed, kNamed}) {
        for (const Row& row : rows) {
            if (row.unnamedOnly && !kind.unnamed)
                continue;
            TempTree tree;
            tree.MakeFile("list.lst", "old");
            const std::string path = tree.Path("list.lst");
            // The kind's fault and the row's are both in force during the save; if either cannot
            // be set up, the body has no valid case to test.
            EXPECT_CHILD_OK(RunInChild([&] { return kind.setUp() && row.setUp(); },
                                       [&] { return SaveFails(path, row.cause); }))
                << kind.name << ": " << row.fault;
            EXPECT_EQ(tree.Entries(), Names({"list.lst"})) << kind.name << ": " << row.fault;
            EXPECT_EQ(tree.ReadFile("list.lst"), "old") << kind.name << ": " << row.fault;
        }
    }
}

// The directory is synced after the new file has taken its place, so this failure comes too late
// to keep the old contents. The caller gets an exception, yet the path already holds the new
// bytes, unlike the failures in the table above.
TEST(AtomicFile, ADirectoryThatCannotBeSyncedFailsTheSaveThoughTheFileIsInPlace) {
    TempTree tree;
    tree.MakeFile("list.lst", "old");
    const std::string path = tree.Path("list.lst");
    EXPECT_CHILD_OK(RunInChild([] { return StandInForSystemCall(__NR_fsync, FailDirectorySync); },
                               [&] { return SaveFails(path, CFileException::hardIO); }));
    EXPECT_EQ(tree.Entries(), Names({"list.lst"}));
    EXPECT_EQ(tree.ReadFile("list.lst"), kNew);
}

// How a child that saves and then takes signal ended.
int SignalEndingASave(const std::string& path, int signal) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The named kind is forced, because an unnamed file vanishes with its process and would
        // prove nothing about the removal.
        if (!NoUnnamedFiles(EOPNOTSUPP)())
            ::_exit(2);
        ::signal(signal, SIG_DFL);  // as a program started from a terminal has it
        // Comes after the reset to SIG_DFL, which would otherwise undo the handlers, and before
        // the temporary file exists, so that the signal finds them in place.
        CAtomicFile::RemoveTemporaryOnSignals();
        CAtomicFile out(path);
        // No Commit follows: the signal arrives while the temporary file is still in the directory
        // and the target untouched.
        out.File().Write(kNew.data(), kNew.size());
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(AtomicFile, AnInterruptOrTerminationRemovesTheNamedTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        TempTree tree;
        tree.MakeFile("list.lst", "old");
        const int status = SignalEndingASave(tree.Path("list.lst"), signal);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "no system call filters here";
        // Cleaning up is not enough: the child must still die of the signal itself, so that its
        // parent, such as a shell, sees an interrupted program and not a normal exit.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(tree.Entries(), Names({"list.lst"})) << signal;
        EXPECT_EQ(tree.ReadFile("list.lst"), "old") << signal;
    }
}

// A save through a dangling link must create the file at the end of the chain and leave every link
// on the way as it was. Each row saves through its first link.
TEST(AtomicFile, WritesThroughALinkWhoseFileDoesNotExistYetAndKeepsTheLink) {
    struct Row {
        const char* link;
        std::vector<std::pair<std::string, std::string>> links;  // (path, what it names)
        const char* file;                                        // the file the save creates
    };
    const Row rows[] = {
        {"absolute link", {{"list.lst", "/data/real.lst"}}, "data/real.lst"},
        {"relative link, read from its own directory",
         {{"links/list.lst", "../data/real.lst"}},
         "data/real.lst"},
        {"link to a link",
         {{"list.lst", "hop.lst"}, {"hop.lst", "data/real.lst"}},
         "data/real.lst"},
    };
    for (const Row& row : rows) {
        TempTree tree;
        tree.MakeDir("data");
        // A target with a leading slash is moved under the tree, so "/data/real.lst" becomes the
        // absolute path of data/real.lst there. Other targets are stored as written, to be
        // resolved from the link's own directory.
        for (const auto& [path, target] : row.links)
            tree.MakeSymlink(target.front() == '/' ? tree.Path(target.substr(1)) : target, path);
        const std::string first = row.links.front().first;
        EXPECT_EQ(Save(tree.Path(first)), "") << row.link;
        EXPECT_EQ(tree.ReadFile(row.file), kNew) << row.link;
        for (const auto& [path, target] : row.links) {
            struct stat st {};
            // lstat looks at the link itself; stat would follow it and see a regular file.
            ASSERT_EQ(::lstat(tree.Path(path).c_str(), &st), 0) << row.link;
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << row.link << ": " << path << " stays a link";
        }
    }

    TempTree tree;
    // Here the directory the link points into is missing as well. The save must fail and not
    // create it, and the link stays the only entry.
    tree.MakeSymlink("missing/real.lst", "list.lst");
    EXPECT_EQ(SaveFails(tree.Path("list.lst"), CFileException::fileNotFound), "");
    EXPECT_EQ(tree.Entries(), Names({"list.lst"}));
}

// The refusal has to come without waiting and without a trace: same file type and mode, same
// entries. Links are judged by what they lead to, so a link to a pipe is refused like the pipe.
TEST(AtomicFile, RefusesAtOnceWhatIsNotARegularFileButWritesACharacterDeviceInPlace) {
    struct Row {
        const char* kind;
        std::function<bool(const TempTree&)> make;  // makes "target"; false when it cannot
        CFileException::Cause cause;
    };
    // The comma operator drops the helper's result and yields true. Only the block device row
    // passes on the helper's own answer, as making one takes privileges that a test run may lack.
    const Row rows[] = {
        {"pipe", [](const TempTree& t) { return t.MakeFifo("target"), true; },
         CFileException::notRegularFile},
        {"socket", [](const TempTree& t) { return t.MakeSocket("target"), true; },
         CFileException::notRegularFile},
        {"directory", [](const TempTree& t) { return t.MakeDir("target"), true; },
         CFileException::isDirectory},
        {"block device", [](const TempTree& t) { return t.MakeBlockDevice("target"); },
         CFileException::notRegularFile},
        {"link to a pipe",
         [](const TempTree& t) {
             return t.MakeFifo("fifo"), t.MakeSymlink("fifo", "target"), true;
         },
         CFileException::notRegularFile},
        {"link to a directory",
         [](const TempTree& t) { return t.MakeDir("dir"), t.MakeSymlink("dir", "target"), true; },
         CFileException::isDirectory},
    };
    for (const Row& row : rows) {
        TempTree tree;
        if (!row.make(tree)) {
            std::cout << "no " << row.kind << " can be made here\n";
            continue;
        }
        const Names before = tree.Entries();
        struct stat made {};
        // stat follows links, so for the two link rows the modes compared are those of the pipe
        // and the directory behind them.
        ASSERT_EQ(::stat(tree.Path("target").c_str(), &made), 0);
        // Nothing may wait on a pipe: a save that blocks ends the child.
        EXPECT_CHILD_OK(RunInChild([] { return ::alarm(10), true; },
                                   [&] { return SaveFails(tree.Path("target"), row.cause); }))
            << row.kind;
        struct stat after {};
        ASSERT_EQ(::stat(tree.Path("target").c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, made.st_mode) << row.kind << " left as it was";
        EXPECT_EQ(tree.Entries(), before) << row.kind << ": no temporary file";
    }

    // Saved in the test process itself, with no fault in force. Had the save renamed a file over
    // the path, the check below would find a regular file there.
    ASSERT_EQ(Save("/dev/null"), "");
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode)) << "a device is written to, never replaced";
}

}  // namespace
