/*
 * Tests LinkFoundCopy, which makes a duplicate share storage with a kept file, by shared blocks on
 * xfs or by hard links on tmpfs. Each test builds files in a scratch filesystem, finds them as a
 * directory listing would, calls the link and compares the outcome with one expected. Refusals are
 * checked from both sides: the outcome must name the right reason and file, and snapshots taken
 * before and after must match. Cases that need another user or a system call that fails run in a
 * child process, which reports back as text, empty when all went as expected. Files must be found
 * before the change under test, and snapshots taken after it.
 */
#include "platform/os/LinkFoundCopy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/FoundFile.h"
#include "platform/os/FreedSpace.h"
#include "tests/os/OsTestSupport.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchFilesystem.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/TempTree.h"

using Kind = CLinkOutcome::Kind;
using Subject = CLinkOutcome::File;

// The enumerator's value is the index, so the names must stand in the order Kind declares them.
// The operator stays outside the unnamed namespace so that gtest's printers can find it by
// argument lookup.
std::ostream& operator<<(std::ostream& out, Kind kind) {
    static const char* const names[] = {
        "linked",         "alreadyOneFile", "notAsFound",   "bytesDiffer",  "cannotShare",
        "twoFilesystems", "notPermitted",   "readOnly",     "ownerDiffers", "groupDiffers",
        "modeDiffers",    "linkRefused",    "tooManyLinks", "failed"};
    return out << names[static_cast<int>(kind)];
}

std::ostream& operator<<(std::ostream& out, Subject subject) {
    // Two-way choice: whatever is not the copy prints as the kept file.
    return out << (subject == Subject::copy ? "copy" : "kept");
}

// Indexed by value like the names of Kind, so a new FoundChange needs its name at the same place
// here.
std::ostream& operator<<(std::ostream& out, FoundChange change) {
    static const char* const names[] = {"none", "folder", "gone", "link", "replaced", "changed"};
    return out << names[static_cast<int>(change)];
}

namespace {

// Serves both as an owner and as a group, to give a copy ids that its kept file does not have.
constexpr uid_t kNobody = 65534;

// The same size and seed give the same bytes on every run, and the low eight bits of each number
// are kept. Two seeds give files of equal size and different content, as 5 and 6 do further down.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// The file name in folder rel of tree, as a search of that folder finds it.
Found FoundAt(const TempTree& tree, const std::string& rel, const std::string& name) {
    const std::string path = tree.Path(rel);
    CDirectoryListing listing;
    // These checks are EXPECT and not ASSERT because a function that returns a value cannot use
    // the fatal kind. A missing entry therefore fails the test but still returns a Found, with an
    // empty identity.
    EXPECT_TRUE(ListOnce(path, false, listing)) << path;
    const FoundEntry* entry = FindEntry(listing, name);
    EXPECT_NE(entry, nullptr) << path << "/" << name;
    const CNativeDirectory dir = NativeDirectoryAt(path);
    if (entry == nullptr)
        return {dir, name, {}};
    // The device is the folder's, and the other four parts of the identity come from the listing
    // entry.
    return {dir, name, {dir.device, entry->inode, entry->size, entry->mtimeNs, entry->ctimeNs}};
}

// The copy goes first and the kept file second. The order decides which file an outcome's subject
// means.
CLinkOutcome Link(LinkMethod method, const Found& copy, const Found& kept) {
    return LinkFoundCopy(method, {copy.dir, copy.name, copy.identity},
                         {kept.dir, kept.name, kept.identity});
}

// Whatever a path holds, as far as a link may change it: its status but the
// status-change time, and its bytes (a link's target).
struct PathState {
    // Stays false for a missing path, and all other fields keep their defaults, so two missing
    // paths compare equal.
    bool bExists = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    // Compared too, so a link left behind shows even when its name lies in a folder no snapshot
    // lists.
    nlink_t nLinks = 0;
    std::int64_t mtimeNs = 0;
    std::string bytes;

    friend bool operator==(const PathState&, const PathState&) = default;
};

PathState StateOf(const std::string& path) {
    PathState state;
    struct stat status;
    // lstat and not stat, so that a symbolic link is recorded as itself and not as the file it
    // points to.
    if (::lstat(path.c_str(), &status) != 0)
        return state;
    // The LL constant makes the sum in 64 bits: 1,000,000,000 seconds become 10^18 nanoseconds,
    // well below the limit of about 9.2 * 10^18.
    state = {true,
             status.st_dev,
             status.st_ino,
             status.st_mode,
             status.st_uid,
             status.st_gid,
             status.st_nlink,
             status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
             {}};
    if (S_ISREG(status.st_mode)) {
        state.bytes = ReadWholeFile(path);
    } else if (S_ISLNK(status.st_mode)) {
        char target[4096];
        // readlink writes no terminating zero, so its result sets the length. On failure that is
        // -1, which the max below turns into an empty target.
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        state.bytes.assign(target, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
    }
    return state;
}

// Gives the bytes as a count only, which keeps messages short for files of many megabytes.
// Differences decides by the full comparison and uses this just for its text.
std::string Describe(const PathState& state) {
    if (!state.bExists)
        return "nothing";
    return "inode " + std::to_string(state.inode) + ", mode " + std::to_string(state.mode) +
           ", owner " + std::to_string(state.owner) + ":" + std::to_string(state.group) + ", " +
           std::to_string(state.nLinks) + " links, mtime " + std::to_string(state.mtimeNs) + ", " +
           std::to_string(state.bytes.size()) + " bytes";
}

// The states of the paths given, and the names in their folders: what a
// refused or skipped link must leave as it was.
struct Snapshot {
    // In the order of the paths asked for, so that index i means the same path in two snapshots.
    std::vector<PathState> states;
    std::vector<std::set<std::string>> folders;

    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot SnapshotOf(const TempTree& tree, const std::vector<std::string>& paths,
                    const std::vector<std::string>& folders) {
    Snapshot snapshot;
    for (const std::string& path : paths)
        snapshot.states.push_back(StateOf(tree.Path(path)));
    for (const std::string& folder : folders)
        snapshot.folders.push_back(tree.Entries(folder));
    return snapshot;
}

// Both snapshots must come from the same lists of paths and folders, since entries are paired by
// index. The result is empty when nothing changed, so a test compares it with "" and a failure
// prints what did.
std::string Differences(const Snapshot& before, const Snapshot& after) {
    std::string text;
    for (std::size_t i = 0; i < before.states.size(); ++i) {
        if (!(before.states[i] == after.states[i])) {
            text += "path " + std::to_string(i) + ": " + Describe(before.states[i]) + " became " +
                    Describe(after.states[i]) + "; ";
        }
    }
    for (std::size_t i = 0; i < before.folders.size(); ++i) {
        // Compares names only, which is enough to show a temporary name left behind or a file that
        // vanished.
        if (before.folders[i] != after.folders[i])
            text += "folder " + std::to_string(i) + " has other names; ";
    }
    return text;
}

// The outcome as the one text a child can report, empty when it is the one
// expected.
std::string Unexpected(const CLinkOutcome& outcome, Kind kind, Subject subject) {
    if (outcome.kind == kind && outcome.subject == subject)
        return "";
    // The error and the change are added because the child's outcome object is gone once it ends;
    // this text is what remains to explain a failure.
    std::ostringstream text;
    text << "got " << outcome.kind << " of the " << outcome.subject << " (error " << outcome.error
         << ", change " << outcome.change << "), expected " << kind << " of the " << subject;
    return text.str();
}

// Exactly "true" counts; an unset CI or another value such as "1" does not.
bool IsRunByCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string(ci) == "true";
}

// A child's report: a child that could not set its case up is a failure
// under CI=true, since nothing else would show it.
void ExpectChildReport(const std::string& report, const std::string& name) {
    // Under CI a skip report falls through to the comparison with the empty text below.
    if (report == kSkipped && !IsRunByCi()) {
        std::cout << "[ SKIPPED  ] " << name << ": the child cannot set it up here\n";
        return;
    }
    EXPECT_EQ(report, "") << name;
}

// When the setting cannot be opened or read, the extraction fails and the answer is false, so the
// case that depends on it is left out.
bool ProtectsHardLinks() {
    std::ifstream setting("/proc/sys/fs/protected_hardlinks");
    int value = 0;
    return setting >> value && value != 0;
}

// gtest builds a new fixture for each test, so no test sees files another one made. The tmpfs
// stands for a filesystem that cannot share blocks and for a second device.
class OnXfs : public ::testing::Test {
protected:
    // Checked here because gtest does not run the test body after a fatal failure or a skip in
    // SetUp.
    void SetUp() override {
        REQUIRE_MOUNTED(m_xfs);
        REQUIRE_MOUNTED(m_tmpfs);
    }

    ScratchFilesystem m_xfs{ScratchFilesystem::Type::xfs};
    ScratchFilesystem m_tmpfs{ScratchFilesystem::Type::tmpfs};
};

class OnTmpfs : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_MOUNTED(m_tmpfs);
        REQUIRE_MOUNTED(m_other);
    }

    ScratchFilesystem m_tmpfs{ScratchFilesystem::Type::tmpfs};
    // Same type as m_tmpfs but a different mount, so a link between the two can be refused only
    // because the filesystems are two.
    ScratchFilesystem m_other{ScratchFilesystem::Type::tmpfs};
};

// --- What a change between the comparison and the link does

struct ComparisonChange {
    const char* name;
    std::function<void(const TempTree&)> change;  // of "c/copy" and "k/kept", made with kBytes
    // The file the outcome must blame, which is the one the change touched.
    Subject subject;
    FoundChange expected;
};

// The rewriting changes use "COMPARED BYTES", also 14 characters, so neither size nor modification
// time gives them away.
constexpr std::string_view kBytes = "compared bytes";
// Given to both files and to the newcomer, so that the modification time cannot tell them apart.
constexpr std::time_t kFoundTime = 1'000'000'000;

// Built once and used for both link methods. An ASSERT inside one of these functions leaves that
// function only; the loop that called it goes on.
const std::vector<ComparisonChange>& ComparisonChanges() {
    static const std::vector<ComparisonChange> changes = {
        {"the copy was rewritten with its size and times put back",
         [](const TempTree& tree) { tree.RewriteKeepingTimes("c/copy", "COMPARED BYTES"); },
         Subject::copy, FoundChange::changed},
        {"another file of the same bytes and time took the copy's name",
         [](const TempTree& tree) {
             // Made under another name while the old copy still exists, so the two cannot have the
             // same inode number. The rename then puts it in place of the copy.
             tree.MakeFileWithTime("c/newcomer", kBytes, kFoundTime);
             ASSERT_SYS_OK(::rename(tree.Path("c/newcomer").c_str(), tree.Path("c/copy").c_str()));
         },
         Subject::copy, FoundChange::replaced},
        {"the copy was made a symbolic link to the kept file",
         [](const TempTree& tree) {
             ASSERT_SYS_OK(::unlink(tree.Path("c/copy").c_str()));
             // The target is relative to the folder the link lies in, hence the step up out of c.
             tree.MakeSymlink("../k/kept", "c/copy");
         },
         Subject::copy, FoundChange::link},
        {"the copy's folder was moved and another took its place",
         [](const TempTree& tree) {
             ASSERT_SYS_OK(::rename(tree.Path("c").c_str(), tree.Path("moved").c_str()));
             tree.MakeDir("c");
             // Links the same file into the new folder, so name and inode number still match and
             // the folder is what differs. The link also alters the file's status-change time, yet
             // the answer expected is folder, not changed.
             ASSERT_SYS_OK(::link(tree.Path("moved/copy").c_str(), tree.Path("c/copy").c_str()));
         },
         Subject::copy, FoundChange::folder},
        {"the kept file was deleted",
         [](const TempTree& tree) { ASSERT_SYS_OK(::unlink(tree.Path("k/kept").c_str())); },
         Subject::kept, FoundChange::gone},
        {"the kept file was rewritten with its size and times put back",
         [](const TempTree& tree) { tree.RewriteKeepingTimes("k/kept", "COMPARED BYTES"); },
         Subject::kept, FoundChange::changed},
    };
    return changes;
}

void ExpectChangesSkipped(LinkMethod method, const TempTree& tree) {
    for (const ComparisonChange& change : ComparisonChanges()) {
        SCOPED_TRACE(change.name);
        tree.MakeFileWithTime("c/copy", kBytes, kFoundTime);
        tree.MakeFileWithTime("k/kept", kBytes, kFoundTime);
        // Both files are found before the change, as a comparison would have found them; found
        // afterwards, they would match and be linked.
        const Found copy = FoundAt(tree, "c", "copy");
        const Found kept = FoundAt(tree, "k", "kept");
        change.change(tree);
        // Only the moved folder's case has "moved/copy". In the others it is missing before and
        // after, which compares equal.
        const std::vector<std::string> paths = {"c/copy", "k/kept", "moved/copy"};
        const std::vector<std::string> folders = {"", "c", "k"};
        // Taken after the change, so that only what the link itself does can show as a difference.
        const Snapshot before = SnapshotOf(tree, paths, folders);

        const CLinkOutcome outcome = Link(method, copy, kept);

        EXPECT_EQ(outcome.kind, Kind::notAsFound);
        EXPECT_EQ(outcome.subject, change.subject);
        EXPECT_EQ(outcome.change, change.expected);
        EXPECT_EQ(Differences(before, SnapshotOf(tree, paths, folders)), "");
        // Each round needs its folders gone, because the changes leave links, moved folders and
        // missing files behind. Removing a path that does not exist is no error.
        std::filesystem::remove_all(tree.Path("c"));
        std::filesystem::remove_all(tree.Path("k"));
        std::filesystem::remove_all(tree.Path("moved"));
    }
}

// --- Sharing blocks

TEST_F(OnXfs, SharingBlocksFreesTheCopiesSpaceAndKeepsEveryFileAsItWas) {
    const TempTree& xfs = m_xfs.Tree();
    // Past two sharing calls' worth, and not a whole number of blocks.
    const std::string bytes = RandomBytes((40u << 20) + 1000, 1);
    // The three files differ in modification time or mode, so that a link which carried one file's
    // status over to another would show in the snapshot.
    xfs.MakeFile("a/kept", bytes);
    xfs.MakeFileWithTime("a/copy", bytes, 1'000'000'000);
    xfs.MakeFileWithTime("b/copy", bytes, 1'100'000'000);
    xfs.SetMode("a/copy", 0600);
    // A second name for b/copy: its link count of 2 must survive, as must the name itself.
    ASSERT_SYS_OK(::link(xfs.Path("b/copy").c_str(), xfs.Path("b/another name").c_str()));
    ::sync();
    const std::vector<std::string> paths = {"a/kept", "a/copy", "b/copy"};
    const Snapshot before = SnapshotOf(xfs, paths, {"a", "b"});
    // st_blocks counts units of 512 bytes whatever the block size. With 4096-byte blocks a file of
    // 41,944,040 bytes needs 10,241 blocks, which is 81,928 units or 41,947,136 bytes. The sync
    // above comes first because xfs delays allocation, so earlier counts might not be final.
    std::int64_t nCopyBytes = 0;
    for (const char* copy : {"a/copy", "b/copy"}) {
        struct stat status;
        ASSERT_SYS_OK(::stat(xfs.Path(copy).c_str(), &status));
        nCopyBytes += status.st_blocks * 512;
    }

    const Found kept = FoundAt(xfs, "a", "kept");
    EXPECT_TRUE(MayShareBlocksIn(kept.dir));
    EXPECT_FALSE(MayShareBlocksIn(NativeDirectoryAt(m_tmpfs.Tree().Root())));
    CFreedSpace freed;
    // Watching starts before the first link, or the space it frees would be missed. The folders
    // watched here and in the loop lie on one filesystem, which must be counted once for the upper
    // bound below to hold.
    ASSERT_TRUE(freed.Watch(kept.dir));
    for (const auto& [folder, name] : {std::pair{"a", "copy"}, std::pair{"b", "copy"}}) {
        SCOPED_TRACE(folder);
        const Found copy = FoundAt(xfs, folder, name);
        ASSERT_TRUE(freed.Watch(copy.dir));
        // The kept file was found once and serves both rounds, so sharing must leave its identity
        // as it was.
        const CLinkOutcome outcome = Link(LinkMethod::shareBlocks, copy, kept);
        ASSERT_EQ(outcome.kind, Kind::linked) << "error " << outcome.error;
        struct stat now;
        ASSERT_SYS_OK(::lstat(xfs.Path(std::string(folder) + "/copy").c_str(), &now));
        // The outcome must carry the identities as they are after the link, so that a caller can
        // go on using them.
        EXPECT_TRUE(HasIdentity(now, outcome.copy));
        ASSERT_SYS_OK(::lstat(xfs.Path("a/kept").c_str(), &now));
        EXPECT_TRUE(HasIdentity(now, outcome.kept));
    }

    // The filesystem spends a few blocks of its own on keeping count of
    // what is shared.
    const std::int64_t nFreed = freed.FreedBytes();
    EXPECT_LE(nFreed, nCopyBytes);
    // Allows 262,144 bytes of bookkeeping. If the copies took 83,894,272 bytes, at least
    // 83,632,128 must come free.
    EXPECT_GE(nFreed, nCopyBytes - (256 << 10));
    EXPECT_EQ(Differences(before, SnapshotOf(xfs, paths, {"a", "b"})), "");
}

TEST_F(OnXfs, SharingStopsWhereTheBytesDifferAndChangesNoByte) {
    const TempTree& xfs = m_xfs.Tree();
    // Alike for the first sharing call, different in the last byte.
    std::string bytes = RandomBytes(20u << 20, 2);
    xfs.MakeFile("kept", bytes);
    // Flipping one bit always changes the byte and keeps the size, so only reading to the very end
    // can find the difference.
    bytes.back() ^= 1;
    xfs.MakeFile("copy", bytes);
    const Snapshot before = SnapshotOf(xfs, {"kept", "copy"}, {""});

    const CLinkOutcome outcome =
        Link(LinkMethod::shareBlocks, FindFile(xfs, "copy"), FindFile(xfs, "kept"));

    EXPECT_EQ(outcome.kind, Kind::bytesDiffer);
    // The snapshot sees bytes and status, not which blocks are shared, so a first part already
    // shared is no difference here.
    EXPECT_EQ(Differences(before, SnapshotOf(xfs, {"kept", "copy"}, {""})), "");
}

TEST_F(OnXfs, SharingIsRefusedWhereNoFilesystemOrUserMayShare) {
    struct Case {
        const char* name;
        bool bCopyOnTmpfs;
        bool bKeptOnTmpfs;
        // Runs in the child, so that giving up the user's rights does not reach the test process
        // or later cases.
        std::function<bool()> setUp;
        Kind kind;
        Subject subject;
    };
    // With the copy on xfs and the kept file on tmpfs, both "cannot share" and "two filesystems"
    // would be true. The expected answer is the first, so the kept file's filesystem counts before
    // the pair does.
    const std::vector<Case> cases = {
        {"a filesystem that cannot share", true, true, NoSetUp, Kind::cannotShare, Subject::kept},
        {"the copy on another filesystem", true, false, NoSetUp, Kind::twoFilesystems,
         Subject::copy},
        {"the kept file on one that cannot share", false, true, NoSetUp, Kind::cannotShare,
         Subject::kept},
        {"a copy the user neither owns nor may write", false, false, BecomeNobody,
         Kind::notPermitted, Subject::copy},
    };
    const std::string bytes = RandomBytes(100'000, 3);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // A folder for each case keeps the files of one out of the snapshots of the next.
        const std::string folder = "case" + std::to_string(i);
        const TempTree& copyTree = c.bCopyOnTmpfs ? m_tmpfs.Tree() : m_xfs.Tree();
        const TempTree& keptTree = c.bKeptOnTmpfs ? m_tmpfs.Tree() : m_xfs.Tree();
        copyTree.MakeFile(folder + "/copy", bytes);
        keptTree.MakeFile(folder + "/kept", bytes);
        // Found in the parent, before the child changes its user, so the search does not depend on
        // the child's rights.
        const Found copy = FoundAt(copyTree, folder, "copy");
        const Found kept = FoundAt(keptTree, folder, "kept");
        const Snapshot copyBefore = SnapshotOf(copyTree, {folder + "/copy"}, {folder});
        const Snapshot keptBefore = SnapshotOf(keptTree, {folder + "/kept"}, {folder});

        ExpectChildReport(RunInChild(c.setUp,
                                     [&] {
                                         return Unexpected(
                                             Link(LinkMethod::shareBlocks, copy, kept), c.kind,
                                             c.subject);
                                     }),
                          c.name);

        // Checked in the parent, which sees the same filesystem, whatever the child reported.
        EXPECT_EQ(Differences(copyBefore, SnapshotOf(copyTree, {folder + "/copy"}, {folder})), "")
            << c.name;
        EXPECT_EQ(Differences(keptBefore, SnapshotOf(keptTree, {folder + "/kept"}, {folder})), "")
            << c.name;
    }
}

TEST_F(OnXfs, SharingSkipsWhatChangedSinceTheComparison) {
    ExpectChangesSkipped(LinkMethod::shareBlocks, m_xfs.Tree());
}

// --- Hard links

TEST_F(OnTmpfs, HardLinksMakeEachCopyANameOfTheKeptFile) {
    const TempTree& tmpfs = m_tmpfs.Tree();
    const std::string bytes = RandomBytes(3u << 20, 4);
    tmpfs.MakeFile("kept", bytes);
    tmpfs.MakeFile("sub/copy", bytes);
    // The longest name there is: the link's own name must be short.
    const std::string longName(255, 'n');
    tmpfs.MakeFile(longName, bytes);

    const Found kept = FindFile(tmpfs, "kept");
    CFreedSpace freed;
    ASSERT_TRUE(freed.Watch(kept.dir));
    // Each hard link raises the kept file's link count and with it changes its status-change time.
    // The identity from the listing is thus stale after the first round, and the second would
    // answer notAsFound without the update below.
    CFileIdentity keptIdentity = kept.identity;
    for (const std::string& path : {std::string("sub/copy"), longName}) {
        const Found copy =
            path == longName ? FindFile(tmpfs, longName) : FoundAt(tmpfs, "sub", "copy");
        ASSERT_TRUE(freed.Watch(copy.dir));
        const CLinkOutcome outcome =
            LinkFoundCopy(LinkMethod::hardLink, {copy.dir, copy.name, copy.identity},
                          {kept.dir, kept.name, keptIdentity});
        ASSERT_EQ(outcome.kind, Kind::linked) << "error " << outcome.error;
        struct stat copyNow, keptNow;
        ASSERT_SYS_OK(::lstat(tmpfs.Path(path).c_str(), &copyNow));
        ASSERT_SYS_OK(::lstat(tmpfs.Path("kept").c_str(), &keptNow));
        EXPECT_EQ(copyNow.st_ino, keptNow.st_ino);
        EXPECT_TRUE(HasIdentity(copyNow, outcome.copy));
        EXPECT_TRUE(HasIdentity(keptNow, outcome.kept));
        // Carries the identity on to the next copy.
        keptIdentity = outcome.kept;
        // Linked once, never again.
        EXPECT_EQ(LinkFoundCopy(LinkMethod::hardLink, {copy.dir, copy.name, outcome.copy},
                                {kept.dir, kept.name, outcome.kept})
                      .kind,
                  Kind::alreadyOneFile);
    }

    struct stat keptNow;
    ASSERT_SYS_OK(::lstat(tmpfs.Path("kept").c_str(), &keptNow));
    // The kept name and the two copies.
    EXPECT_EQ(keptNow.st_nlink, 3u);
    EXPECT_EQ(tmpfs.ReadFile("sub/copy"), bytes);
    EXPECT_EQ(tmpfs.ReadFile(longName), bytes);
    // Also shows that the link's temporary name is gone from the folder.
    EXPECT_EQ(tmpfs.Entries(), (std::set<std::string>{"kept", "sub", longName}));
    EXPECT_EQ(tmpfs.Entries("sub"), std::set<std::string>{"copy"});
    // Exact, unlike on xfs: two files of 3,145,728 bytes, each a whole number of pages, free
    // 6,291,456 bytes.
    EXPECT_EQ(freed.FreedBytes(), 2 * static_cast<std::int64_t>(bytes.size()));
}

TEST_F(OnTmpfs, HardLinksAreRefusedWhereACopyWouldLoseWhatIsItsOwn) {
    struct Case {
        const char* name;
        bool bCopyOnOther;
        // Called with the kept file's tree, after both files are made; null when there is nothing
        // to arrange.
        std::function<void(const TempTree& tree, const std::string& folder)> arrange;
        std::function<bool()> setUp;
        Kind kind;
        Subject subject;
        // False leaves the case out, for a refusal that depends on a kernel setting.
        bool bPossibleHere = true;
    };
    // The modes are captured by value because the returned function outlives this call. Both files
    // get the same mode, so that modeDiffers cannot be the answer in place of the one expected.
    const auto chmodBoth = [](unsigned folderMode, unsigned fileMode) {
        return [=](const TempTree& tree, const std::string& folder) {
            tree.SetMode(folder, folderMode);
            tree.SetMode(folder + "/copy", fileMode);
            tree.SetMode(folder + "/kept", fileMode);
        };
    };
    // With 04666 the set-user-ID bit makes the kernel refuse a link by a user who is not the
    // owner, while folder mode 0777 rules out the folder as the reason. In 01777 the sticky bit
    // lets only an owner rename or remove a name, though anyone may add one.
    const std::vector<Case> cases = {
        {"on two filesystems", true, nullptr, NoSetUp, Kind::twoFilesystems, Subject::copy},
        {"owners differ", false,
         [](const TempTree& tree, const std::string& folder) {
             // The -1 leaves the group alone, so the owner is the only difference; the next case
             // does the reverse.
             ASSERT_SYS_OK(::chown(tree.Path(folder + "/copy").c_str(), kNobody, -1));
         },
         NoSetUp, Kind::ownerDiffers, Subject::copy},
        {"groups differ", false,
         [](const TempTree& tree, const std::string& folder) {
             ASSERT_SYS_OK(::chown(tree.Path(folder + "/copy").c_str(), -1, kNobody));
         },
         NoSetUp, Kind::groupDiffers, Subject::copy},
        {"modes differ", false,
         [](const TempTree& tree, const std::string& folder) {
             tree.SetMode(folder + "/copy", 0600);
         },
         NoSetUp, Kind::modeDiffers, Subject::copy},
        {"the copy is read-only", false, chmodBoth(0755, 0444), NoSetUp, Kind::readOnly,
         Subject::copy},
        {"their bytes differ now", false,
         [](const TempTree& tree, const std::string& folder) {
             // Another seed and the same size, so only the content differs. The file is written
             // before it is found, which makes the answer bytesDiffer and not notAsFound.
             tree.MakeFile(folder + "/copy", RandomBytes(100'000, 6));
         },
         NoSetUp, Kind::bytesDiffer, Subject::copy},
        {"the kernel protects the kept file from links", false, chmodBoth(0777, 04666),
         BecomeNobody, Kind::linkRefused, Subject::kept, ProtectsHardLinks()},
        {"a sticky folder the user owns no name in", false, chmodBoth(01777, 0666), BecomeNobody,
         Kind::notPermitted, Subject::copy},
        {"the kept file has all the links it may have", false, nullptr,
         [] {
             return FailSystemCalls({{__NR_linkat, EMLINK}});
         },
         Kind::tooManyLinks, Subject::kept},
        {"the filesystem cannot exchange two names", false, nullptr,
         [] {
             // EINVAL is what renameat2 gives where a filesystem does not support the exchange.
             // The snapshots then also require that no temporary name stays.
             return FailSystemCalls({{__NR_renameat2, EINVAL}});
         },
         Kind::failed, Subject::copy},
    };
    const std::string bytes = RandomBytes(100'000, 5);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (!c.bPossibleHere) {
            std::cout << "[ SKIPPED  ] " << c.name << ": not so on this system\n";
            continue;
        }
        // Numbered by position in the table, so skipped cases leave gaps but names stay unique.
        const std::string folder = "case" + std::to_string(i);
        const TempTree& keptTree = m_tmpfs.Tree();
        const TempTree& copyTree = c.bCopyOnOther ? m_other.Tree() : keptTree;
        keptTree.MakeFile(folder + "/kept", bytes);
        copyTree.MakeFile(folder + "/copy", bytes);
        // Comes before the files are found, so what it sets up counts as found and each refusal
        // has its own reason.
        if (c.arrange)
            c.arrange(keptTree, folder);
        const Found copy = FoundAt(copyTree, folder, "copy");
        const Found kept = FoundAt(keptTree, folder, "kept");
        const Snapshot copyBefore = SnapshotOf(copyTree, {folder + "/copy"}, {folder});
        const Snapshot keptBefore = SnapshotOf(keptTree, {folder + "/kept"}, {folder});

        ExpectChildReport(RunInChild(c.setUp,
                                     [&] {
                                         return Unexpected(Link(LinkMethod::hardLink, copy, kept),
                                                           c.kind, c.subject);
                                     }),
                          c.name);

        EXPECT_EQ(Differences(copyBefore, SnapshotOf(copyTree, {folder + "/copy"}, {folder})), "")
            << c.name;
        EXPECT_EQ(Differences(keptBefore, SnapshotOf(keptTree, {folder + "/kept"}, {folder})), "")
            << c.name;
    }
}

TEST_F(OnTmpfs, HardLinksSkipWhatChangedSinceTheComparison) {
    ExpectChangesSkipped(LinkMethod::hardLink, m_tmpfs.Tree());
}

#ifdef __NR_renameat
// The copy's path for the stand-in below, which swaps another file in
// under it just before the first exchange, then exchanges as asked.
char g_copyPath[PATH_MAX];
// A plain function stands in for the call and can capture nothing, so the paths reach it through
// globals, filled before the child starts.
char g_impostorPath[PATH_MAX];
// Limits the swap to the first exchange; the second one, which gives the impostor back, must be
// left undisturbed.
bool g_bSwapped = false;

// Gets the raw arguments of renameat2: folder and name of one side, then of the other. It works
// through renameat because renameat2 is the call being replaced.
long ExchangeAfterAnImpostorTookTheCopysName(const long* arguments) {
    const long fromDir = arguments[0];
    const long from = arguments[1];
    const long toDir = arguments[2];
    const long to = arguments[3];
    if (!g_bSwapped) {
        g_bSwapped = true;
        ::syscall(__NR_renameat, AT_FDCWD, g_impostorPath, AT_FDCWD, g_copyPath);
    }
    // RENAME_EXCHANGE, in three steps through a spare name.
    if (::syscall(__NR_renameat, fromDir, from, fromDir, ".spare") != 0 ||
        ::syscall(__NR_renameat, toDir, to, fromDir, from) != 0 ||
        ::syscall(__NR_renameat, fromDir, ".spare", toDir, to) != 0) {
        return -errno;
    }
    return 0;
}
#endif

TEST_F(OnTmpfs, AHardLinkGivesBackWhatCameOutWhenItIsNotTheCopy) {
#ifndef __NR_renameat
    GTEST_SKIP() << "no renameat call here to exchange names with";
#else
    const TempTree& tmpfs = m_tmpfs.Tree();
    const std::string bytes = RandomBytes(10'000, 7);
    // Three files alike in bytes and modification time, so the impostor has to be told by its
    // identity.
    tmpfs.MakeFileWithTime("kept", bytes, kFoundTime);
    tmpfs.MakeFileWithTime("copy", bytes, kFoundTime);
    tmpfs.MakeFileWithTime("impostor", bytes, kFoundTime);
    const Found copy = FindFile(tmpfs, "copy");
    const Found kept = FindFile(tmpfs, "kept");
    const PathState impostor = StateOf(tmpfs.Path("impostor"));
    const PathState keptBefore = StateOf(tmpfs.Path("kept"));
    std::snprintf(g_copyPath, sizeof g_copyPath, "%s", tmpfs.Path("copy").c_str());
    std::snprintf(g_impostorPath, sizeof g_impostorPath, "%s", tmpfs.Path("impostor").c_str());

    ExpectChildReport(RunInChild(
                          [] {
                              return StandInForSystemCall(__NR_renameat2,
                                                          ExchangeAfterAnImpostorTookTheCopysName);
                          },
                          [&] {
                              const CLinkOutcome outcome = Link(LinkMethod::hardLink, copy, kept);
                              // Tested apart because Unexpected compares only kind and subject.
                              if (outcome.change != FoundChange::replaced)
                                  return std::string("the impostor was not seen");
                              return Unexpected(outcome, Kind::notAsFound, Subject::copy);
                          }),
                      "an impostor");

    // The impostor belongs under the copy's name now: the swap overwrote the copy, the first
    // exchange took the impostor out and the second put it back.
    PathState impostorNow = StateOf(tmpfs.Path("copy"));
    EXPECT_EQ(Describe(impostorNow), Describe(impostor));
    // The description includes the link count, so a link to the kept file that was not removed
    // would show.
    EXPECT_EQ(Describe(StateOf(tmpfs.Path("kept"))), Describe(keptBefore));
    EXPECT_EQ(tmpfs.Entries(), (std::set<std::string>{"copy", "kept"}));
#endif
}

}  // namespace
