#include "platform/os/MoveFoundFileToTrash.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/TrashInfoPath.h"
#include "tests/os/OsTestSupport.h"
#include "tests/support/TempTree.h"

namespace {

using Kind = CTrashOutcome::Kind;

// Names a restore record must carry whole: a newline would end its line, a
// "%" or "%25" would decode to something else, and bytes that are no UTF-8.
const std::vector<std::string>& AwkwardNames() {
    static const std::vector<std::string> names = {"caf\xE9 a&b%.txt", "new\nline.txt",
                                                   "100%25 #?.txt", "tab\there=1"};
    return names;
}

std::string Said(const CTrashOutcome& outcome) {
    switch (outcome.kind) {
        case Kind::moved:
            return "moved";
        case Kind::refused:
            return "refused";
        case Kind::failed:
            return "failed: " + outcome.reason;
    }
    return "?";
}

std::string Failed(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> NamesIn(const std::string& directory) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    return names;
}

// The path a restore record gives, read by the trash's rules: the group
// "[Trash Info]" first, then keys; Path= decoded from its escapes, and a
// DeletionDate= of the form 2004-08-31T22:32:08. Nothing when it breaks them.
std::optional<std::string> RecordedPath(const std::string& record) {
    std::istringstream lines(record);
    std::string line;
    if (!std::getline(lines, line) || line != "[Trash Info]")
        return std::nullopt;
    std::optional<std::string> path;
    bool bDated = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("Path=")) {
            path = DecodeTrashInfoPath(line.substr(5));
        } else if (line.starts_with("DeletionDate=")) {
            const std::string date = line.substr(13);
            bDated = date.size() == 19 && date[4] == '-' && date[7] == '-' && date[10] == 'T' &&
                     date[13] == ':' && date[16] == ':';
        }
    }
    return bDated ? path : std::nullopt;
}

// A trash as another program reads it: for each restore record, the path it
// gives and the bytes of the file it stands for.
std::map<std::string, std::string> TrashContents(const std::string& trash) {
    std::map<std::string, std::string> contents;
    constexpr std::string_view kSuffix = ".trashinfo";
    for (const std::string& info : NamesIn(trash + "/info")) {
        const std::optional<std::string> record = ReadBytes(trash + "/info/" + info);
        const std::optional<std::string> path = record ? RecordedPath(*record) : std::nullopt;
        if (!path || !info.ends_with(kSuffix)) {
            contents["bad record " + info] = record.value_or("");
            continue;
        }
        const std::string file = info.substr(0, info.size() - kSuffix.size());
        contents[*path] = ReadBytes(trash + "/files/" + file).value_or("no file " + file);
    }
    return contents;
}

// name in directory as a search finds it; nothing when it is not there.
std::optional<Found> FindIn(const std::string& directory, const std::string& name) {
    CDirectoryListing listing;
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0 || !ListOnce(directory, false, listing))
        return std::nullopt;
    const FoundEntry* entry = FindEntry(listing, name);
    if (entry == nullptr)
        return std::nullopt;
    return Found{{directory, status.st_dev, status.st_ino},
                 name,
                 {status.st_dev, entry->inode, entry->size, entry->mtimeNs, entry->ctimeNs}};
}

std::string Move(const Found& found, const std::function<void()>& beforeMove = {}) {
    return Said(MoveFoundFileToTrash(found.dir, found.name, found.identity, beforeMove));
}

// For RunInChild: the user's data directory in tree, for this child alone.
std::function<bool()> DataHomeIn(const TempTree& tree, const std::string& dataHome = "home/data") {
    return [&tree, dataHome] {
        return ::setenv("HOME", tree.Path("home").c_str(), 1) == 0 &&
               ::setenv("XDG_DATA_HOME", tree.Path(dataHome).c_str(), 1) == 0;
    };
}

// For RunInChild: as DataHomeIn, in a mount namespace of the child's own,
// so that what it mounts goes with it (only a privileged user can).
std::function<bool()> DataHomeAndMountsIn(const TempTree& tree) {
    return [&tree] {
        return DataHomeIn(tree)() && ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    };
}

// Moves found to the trash in a child whose data directory is dataHome in tree.
std::string MoveInChild(const TempTree& tree, const Found& found,
                        const std::string& dataHome = "home/data") {
    return RunInChild(DataHomeIn(tree, dataHome), [&] { return Move(found); });
}

TEST(MoveFoundFileToTrash, MovesEachFileWithARecordThatGivesItsPathBack) {
    TempTree tree;
    tree.MakeDir("home/data");
    std::map<std::string, std::string> expected;
    for (const std::string& name : AwkwardNames()) {
        tree.MakeFile(name, "bytes of " + name);
        expected[tree.Root() + "/" + name] = "bytes of " + name;
    }
    // Many files of one name, one of the longest name there may be (with no
    // room left for a number), and a file of that name left in the trash
    // without its record: none takes another's place or record.
    tree.MakeFile("home/data/Trash/files/dup.txt", "left");
    std::string longest = "a";
    while (longest.size() < NAME_MAX)
        longest += "\xC3\xA9";
    for (int i = 0; i < 12; ++i) {
        const std::string dir = "d" + std::to_string(i) + "/";
        for (const std::string& name : {std::string("dup.txt"), longest}) {
            tree.MakeFile(dir + name, "copy in " + dir);
            expected[tree.Path(dir + name)] = "copy in " + dir;
        }
    }
    EXPECT_CHILD_OK(RunInChild(DataHomeIn(tree), [&]() -> std::string {
        for (const auto& [path, bytes] : expected) {
            const std::size_t slash = path.rfind('/');
            const std::optional<Found> found =
                FindIn(path.substr(0, slash), path.substr(slash + 1));
            if (!found)
                return "not found: " + path;
            if (const std::string said = Move(*found); said != "moved")
                return said;
        }
        return "";
    }));
    EXPECT_EQ(TrashContents(tree.Path("home/data/Trash")), expected);
    EXPECT_EQ(tree.ReadFile("home/data/Trash/files/dup.txt"), "left");
    for (const auto& [path, bytes] : expected)
        EXPECT_FALSE(PathExists(path)) << path;
}

TEST(MoveFoundFileToTrash, RefusesWhatADeleteRefuses) {
    for (const IdentityFault& fault : IdentityFaults()) {
        TempTree tree;
        tree.MakeDir("home/data");
        tree.MakeFileWithTime("file", "found", 1'000'000'000);
        const Found found = FindFile(tree, "file");
        fault.change(tree);
        EXPECT_EQ(MoveInChild(tree, found), "refused") << fault.name;
        EXPECT_FALSE(PathExists(tree.Path("home/data/Trash/files/file"))) << fault.name;
        struct stat st;
        if (fault.bSomethingLeftAtTheName) {
            EXPECT_EQ(::lstat(tree.Path("file").c_str(), &st), 0) << fault.name << ": moved";
        }
    }
}

TEST(MoveFoundFileToTrash, RefusesADirectory) {
    TempTree tree;
    tree.MakeDir("home/data");
    tree.MakeFile("sub/inside");
    EXPECT_EQ(MoveInChild(tree, FindFile(tree, "sub")), "refused");
    EXPECT_TRUE(PathExists(tree.Path("sub/inside")));
}

TEST(MoveFoundFileToTrash, AFailedMoveKeepsTheFileAndSaysWhy) {
    TempTree tree;
    tree.MakeFile("kept.txt", "bytes");
    tree.MakeDir("home");
    tree.MakeFile("not-a-folder");
    const std::string outcome = MoveInChild(tree, FindFile(tree, "kept.txt"), "not-a-folder");
    EXPECT_EQ(outcome.rfind("failed: ", 0), 0U) << outcome;
    EXPECT_GT(outcome.size(), std::string("failed: ").size()) << "the reason is given";
    EXPECT_EQ(tree.ReadFile("kept.txt"), "bytes");
}

// A directory on the way to the file, swapped for a link to a tree outside
// the drive after the check: the file checked goes to the trash, and the
// one the link leads to stays.
TEST(MoveFoundFileToTrash, MovesTheFileCheckedWhenADirectoryAboveItBecomesALink) {
    struct Swap {
        const char* name;
        const char* swapped;  // in drive/, replaced by a link to outside/
    };
    for (const Swap& swap : {Swap{"its directory", "sub"}, Swap{"the directory above", "up"}}) {
        TempTree tree;
        tree.MakeDir("home/data");
        const std::string within = std::string(swap.swapped) == "sub" ? "sub" : "up/sub";
        tree.MakeFile("drive/" + within + "/file", "checked");
        tree.MakeFile("outside/" + within + "/file", "outside");
        const std::optional<Found> found = FindIn(tree.Path("drive/" + within), "file");
        ASSERT_TRUE(found) << swap.name;
        const std::string swapped = std::string("drive/") + swap.swapped;
        const std::string said = RunInChild(DataHomeIn(tree), [&] {
            return Move(*found, [&] {
                ::rename(tree.Path(swapped).c_str(), tree.Path(swapped + "-old").c_str());
                ::symlink(tree.Path(std::string("outside/") + swap.swapped).c_str(),
                          tree.Path(swapped).c_str());
            });
        });
        EXPECT_EQ(said, "moved") << swap.name;
        EXPECT_EQ(tree.ReadFile("outside/" + within + "/file"), "outside") << swap.name;
        const std::map<std::string, std::string> expected = {
            {tree.Path("drive/" + within + "/file"), "checked"}};
        EXPECT_EQ(TrashContents(tree.Path("home/data/Trash")), expected) << swap.name;
    }
}

// A file on a filesystem of its own goes to the trash at the top of it,
// with records relative to that top; a trash there that another user could
// have put in place is never used.
TEST(MoveFoundFileToTrash, UsesTheTrashAtTheTopOfTheFilesMount) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to mount a filesystem of its own";
    const std::string uid = std::to_string(::geteuid());
    struct Layout {
        const char* name;
        std::function<bool(const std::string& top)> make;
        std::string trash;  // where the files go, under the top; empty: nowhere
    };
    const std::vector<Layout> layouts = {
        {"no trash yet", [](const std::string&) { return true; }, ".Trash-" + uid},
        {"a shared trash, sticky",
         [](const std::string& top) {
             return ::mkdir((top + "/.Trash").c_str(), 0777) == 0 &&
                    ::chmod((top + "/.Trash").c_str(), 01777) == 0;
         },
         ".Trash/" + uid},
        {"a shared trash, not sticky",
         [](const std::string& top) {
             return ::mkdir((top + "/.Trash").c_str(), 0777) == 0 &&
                    ::chmod((top + "/.Trash").c_str(), 0777) == 0;
         },
         ".Trash-" + uid},
        {"a link to a sticky directory as the shared trash",
         [](const std::string& top) {
             return ::mkdir((top + "/sticky").c_str(), 0777) == 0 &&
                    ::chmod((top + "/sticky").c_str(), 01777) == 0 &&
                    ::symlink("sticky", (top + "/.Trash").c_str()) == 0;
         },
         ".Trash-" + uid},
        {"the user's trash owned by another user",
         [&](const std::string& top) {
             const std::string own = top + "/.Trash-" + uid;
             return ::mkdir(own.c_str(), 0700) == 0 && ::chown(own.c_str(), 65534, 65534) == 0;
         },
         ""},
    };
    for (const Layout& layout : layouts) {
        TempTree tree;
        tree.MakeDir("home/data");
        tree.MakeDir("volume");
        const std::string top = tree.Path("volume");
        EXPECT_CHILD_OK(RunInChild(DataHomeAndMountsIn(tree), [&]() -> std::string {
            if (::mount("tmpfs", top.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
                return Failed("mount");
            if (!layout.make(top) || ::mkdir((top + "/dir").c_str(), 0755) != 0)
                return Failed("layout");
            std::map<std::string, std::string> expected;
            for (const std::string& name : AwkwardNames()) {
                if (!(std::ofstream(top + "/dir/" + name) << name))
                    return Failed("file");
                expected["dir/" + name] = name;
            }
            for (const std::string& name : AwkwardNames()) {
                const std::optional<Found> found = FindIn(top + "/dir", name);
                if (!found)
                    return "not found: " + name;
                const std::string said = Move(*found);
                if (layout.trash.empty()) {
                    if (!said.starts_with("failed: ") || !PathExists(top + "/dir/" + name))
                        return "moved where no trash may be used: " + said;
                } else if (said != "moved") {
                    return said;
                }
            }
            if (layout.trash.empty())
                return TrashContents(top + "/.Trash-" + uid).empty() ? "" : "records written";
            struct stat status {};
            if (::lstat((top + "/" + layout.trash).c_str(), &status) != 0 ||
                (status.st_mode & 07777) != 0700) {
                return "the trash is not the user's alone";
            }
            if (TrashContents(top + "/" + layout.trash) != expected)
                return "the trash does not give the files back";
            return TrashContents(tree.Path("home/data/Trash")).empty() ? ""
                                                                       : "moved to the home trash";
        })) << layout.name;
    }
}

// A file seen through a second mount of the home trash's filesystem cannot
// be renamed into it; it is never copied there instead.
TEST(MoveFoundFileToTrash, LeavesAFileItCannotRenameIntoTheTrashWithoutARecord) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to bind a directory at a second place";
    TempTree tree;
    tree.MakeDir("home/data");
    tree.MakeFile("real/file", "bytes");
    tree.MakeDir("bound");
    EXPECT_CHILD_OK(RunInChild(DataHomeAndMountsIn(tree), [&]() -> std::string {
        if (::mount(tree.Path("real").c_str(), tree.Path("bound").c_str(), nullptr, MS_BIND,
                    nullptr) != 0) {
            return Failed("bind");
        }
        const std::optional<Found> found = FindIn(tree.Path("bound"), "file");
        if (!found)
            return "not found";
        const std::string said = Move(*found);
        if (said != "failed: The trash is on another mount than the file.")
            return said;
        if (!NamesIn(tree.Path("home/data/Trash/info")).empty())
            return "the record was left";
        return "";
    }));
    EXPECT_EQ(tree.ReadFile("real/file"), "bytes");
}

}  // namespace
