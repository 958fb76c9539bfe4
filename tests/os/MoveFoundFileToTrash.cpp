#include "platform/os/MoveFoundFileToTrash.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include "tests/os/OsTestSupport.h"
#include "tests/support/TempTree.h"

namespace {

using Kind = CTrashOutcome::Kind;

// Moves found to the trash in a child process whose home is tree's "home"
// and whose data directory is tree's dataHome: the library learns the
// user's directories once per process. Says "moved", "refused" or
// "failed: " and the reason.
std::string MoveInChild(const TempTree& tree, const Found& found,
                        const std::string& dataHome = "home/data") {
    return RunInChild(
        [&] {
            return ::setenv("HOME", tree.Path("home").c_str(), 1) == 0 &&
                   ::setenv("XDG_DATA_HOME", tree.Path(dataHome).c_str(), 1) == 0;
        },
        [&]() -> std::string {
            const CTrashOutcome outcome =
                MoveFoundFileToTrash(found.dir, found.name, found.identity);
            switch (outcome.kind) {
                case Kind::moved:
                    return "moved";
                case Kind::refused:
                    return "refused";
                case Kind::failed:
                    return "failed: " + outcome.reason;
            }
            return "?";
        });
}

TEST(MoveFoundFileToTrash, MovesTheFileWithARestoreRecordOfItsOriginalPath) {
    TempTree tree;
    tree.MakeDir("home/data");
    const std::string name = "caf\xE9 a&b%.txt";  // not UTF-8, and characters a URI escapes
    tree.MakeFile(name, "the bytes");
    EXPECT_EQ(MoveInChild(tree, FindFile(tree, name)), "moved");
    EXPECT_FALSE(PathExists(tree.Path(name)));
    EXPECT_EQ(tree.ReadFile("home/data/Trash/files/" + name), "the bytes");
    const std::string info = tree.ReadFile("home/data/Trash/info/" + name + ".trashinfo");
    EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0U) << info;
    EXPECT_NE(info.find("\nPath=" + tree.Root() + "/caf%E9%20a%26b%25.txt\n"), std::string::npos)
        << info;
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;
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

}  // namespace
