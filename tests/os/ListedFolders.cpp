// Folders a user lists: what lies in them, component by component, and how
// a listed folder becomes the path the search reaches it by.
#include "platform/os/ListedFolders.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempTree.h"

namespace {

// The match has to end at a component: "/a/Backup" begins "/a/Backup2" as text, but neither a
// slash nor the end follows. The root already ends in its slash, so adding another would look for
// "//" and miss "/srv/x".
TEST(ListedFolders, HoldsItselfAndWhatLiesUnderItByComponent) {
    struct Row {
        const char* fault;
        const char* folder;
        const char* dir;
        bool bHolds;
    };
    const Row rows[] = {
        {"the folder itself", "/a/Backup", "/a/Backup", true},
        {"below it", "/a/Backup", "/a/Backup/2024/x", true},
        {"a longer name beside it is not in it", "/a/Backup", "/a/Backup2", false},
        {"nor a name that begins with it deeper down", "/a/Backup", "/a/Backup2/x", false},
        {"nor its parent", "/a/Backup", "/a", false},
        {"case counts", "/a/Backup", "/a/backup", false},
        {"the root holds everything", "/", "/srv/x", true},
        {"the root holds itself", "/", "/", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FolderHolds(row.folder, row.dir), row.bHolds) << row.fault;
}

TEST(ListedFolders, ResolvedAsTheSearchReachesThem) {
    TempTree tree;
    tree.MakeDir("real/sub");
    tree.MakeSymlink(tree.Path("real"), "link");
    const CListedFolders folders({tree.Path("link/sub"), tree.Root() + "//missing/./deeper/", "/"});
    // Fatal, because the lines below index three entries.
    ASSERT_EQ(folders.Folders().size(), 3u);
    EXPECT_EQ(folders.Folders()[0], tree.Path("real/sub")) << "a symbolic link on the way resolved";
    EXPECT_EQ(folders.Folders()[1], tree.Path("missing/deeper")) << "a missing one kept, tidied";
    EXPECT_EQ(folders.Folders()[2], "/");

    // Listed through the link but asked by the real path, since that is the form the search uses.
    const CListedFolders sub({tree.Path("link/sub")});
    EXPECT_TRUE(sub.Holds(tree.Path("real/sub/x")));
    EXPECT_FALSE(sub.Holds(tree.Path("real")));
    EXPECT_TRUE(sub.IsFolder(tree.Path("real"), "sub"));
    // A name that is only the beginning of the last component must not match.
    EXPECT_FALSE(sub.IsFolder(tree.Path("real"), "su"));
    // Joining the root and a name must give "/srvx", with one slash, and compare it to its full
    // length.
    EXPECT_FALSE(CListedFolders({"/srv"}).IsFolder("/", "srvx"));
    EXPECT_TRUE(CListedFolders({"/srv"}).IsFolder("/", "srv")) << "below the root";
    EXPECT_TRUE(CListedFolders().IsEmpty());
}

}  // namespace
