/*
 * Tests that a deletion goes through only while the name still leads to the file a search found.
 * The tests build a temporary tree, take a file's directory, name and identity from a listing,
 * then call RemoveFoundFile and check both its answer and what is left on disk. Where something is
 * changed in between, the identity is taken first, as it is the record of what was found.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/os/DirectorySearch.h"
#include "platform/os/RemoveFoundFile.h"
#include "tests/os/OsTestSupport.h"
#include "tests/support/TempTree.h"

namespace {

bool Remove(const Found& found) {
    return RemoveFoundFile(found.dir, found.name, found.identity);
}

TEST(RemoveFoundFile, DeletesTheFileFound) {
    TempTree tree;
    tree.MakeFile("doomed.txt", "bytes");
    tree.MakeFile("kept.txt", "bytes");
    EXPECT_TRUE(Remove(FindFile(tree, "doomed.txt")));
    EXPECT_FALSE(PathExists(tree.Path("doomed.txt")));
    EXPECT_TRUE(PathExists(tree.Path("kept.txt")));
}

TEST(RemoveFoundFile, DeletesExactlyTheOneOfTwoNamesThatDifferInCase) {
    TempTree tree;
    // The two files hold different bytes, so the check at the end tells which one survived, not
    // just that a name did.
    tree.MakeFile("A.TXT", "upper");
    tree.MakeFile("a.txt", "lower");
    EXPECT_TRUE(Remove(FindFile(tree, "a.txt")));
    EXPECT_FALSE(PathExists(tree.Path("a.txt")));
    EXPECT_EQ(tree.ReadFile("A.TXT"), "upper");
}

TEST(RemoveFoundFile, RefusesAFileThatIsNoLongerTheOneFound) {
    // A fresh tree for each fault keeps one fault's leftovers, such as "elsewhere", from reaching
    // the next.
    for (const IdentityFault& fault : IdentityFaults()) {
        TempTree tree;
        tree.MakeFileWithTime("file", "found", 1'000'000'000);
        // Taken before the change, so the identity holds 5 bytes and 1,000,000,000 s; the first
        // fault, for one, then leaves 10 bytes at the name.
        const Found found = FindFile(tree, "file");
        fault.change(tree);
        EXPECT_FALSE(Remove(found)) << fault.name;
        struct stat st;
        // lstat looks at the name itself, so a symbolic link left there counts whatever it points
        // to.
        if (fault.bSomethingLeftAtTheName) {
            EXPECT_EQ(::lstat(tree.Path("file").c_str(), &st), 0) << fault.name << ": deleted";
        }
        if (PathExists(tree.Path("elsewhere"))) {
            EXPECT_EQ(tree.ReadFile("elsewhere"), "found") << fault.name;
        }
    }
}

TEST(RemoveFoundFile, RefusesWhenTheDirectoryWasReplaced) {
    TempTree tree;
    tree.MakeFile("dir/file", "found");
    CDirectorySearch search;
    const CNativeDirectory dir = NativeDirectoryAt(tree.Path("dir"));
    CDirectoryListing listing;
    ASSERT_TRUE(search.List(dir, false, listing));
    const FoundEntry* entry = FindEntry(listing, "file");
    ASSERT_NE(entry, nullptr);
    // The change time is left out here, because the hard link made below moves it on.
    CFileIdentity identity{dir.device, entry->inode, entry->size, entry->mtimeNs};
    // The same file, hard-linked into a new directory that took the old one's name.
    ASSERT_SYS_OK(::rename(tree.Path("dir").c_str(), tree.Path("old").c_str()));
    tree.MakeDir("dir");
    ASSERT_SYS_OK(::link(tree.Path("old/file").c_str(), tree.Path("dir/file").c_str()));
    // The link changed the file's status: only the directory may tell here.
    struct stat linked;
    ASSERT_SYS_OK(::lstat(tree.Path("dir/file").c_str(), &linked));
    // Nanoseconds since the epoch: 5 s and 20 ns would give 5,000,000,020.
    identity.ctimeNs = linked.st_ctim.tv_sec * 1'000'000'000 + linked.st_ctim.tv_nsec;
    EXPECT_FALSE(RemoveFoundFile(dir, "file", identity));
    EXPECT_TRUE(PathExists(tree.Path("dir/file")));
}

TEST(RemoveFoundFile, RefusesADirectoryAndNamesOutsideTheDirectory) {
    TempTree tree;
    tree.MakeFile("sub/file");
    const Found found = FindFile(tree, "sub");
    EXPECT_FALSE(Remove(found));
    EXPECT_TRUE(PathExists(tree.Path("sub")));
    // Found through a listing of sub itself, so the identity is the file's real one and the
    // refusals below turn on the name.
    const Found file = [&] {
        CDirectorySearch search;
        CDirectoryListing listing;
        const CNativeDirectory sub = NativeDirectoryAt(tree.Path("sub"));
        EXPECT_TRUE(search.List(sub, false, listing));
        const FoundEntry* entry = FindEntry(listing, "file");
        return Found{
            sub, "file", {sub.device, entry->inode, entry->size, entry->mtimeNs, entry->ctimeNs}};
    }();
    const CNativeDirectory root = NativeDirectoryAt(tree.Root());
    // From root this name would reach the very file the identity describes.
    EXPECT_FALSE(RemoveFoundFile(root, "sub/file", file.identity));
    EXPECT_FALSE(RemoveFoundFile(file.dir, "", file.identity));
    EXPECT_FALSE(RemoveFoundFile(file.dir, ".", file.identity));
    // The length 6 keeps the NUL and the x in the view; cut at the NUL, the name would be that of
    // the real file.
    EXPECT_FALSE(RemoveFoundFile(file.dir, std::string_view("file\0x", 6), file.identity));
    EXPECT_TRUE(PathExists(tree.Path("sub/file")));
    EXPECT_TRUE(Remove(file));
}

TEST(RemoveFoundFile, RefusesAFileTheUserMayNotWrite) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    TempTree tree;
    // Unlinking needs write permission on the directory, not on the file. With the directory open
    // to everyone, the files' own modes make the difference.
    tree.SetMode("", 0777);
    tree.MakeFile("roots.txt");
    tree.SetMode("roots.txt", 0644);
    tree.MakeFile("shared.txt");
    tree.SetMode("shared.txt", 0666);
    // Searched after the modes are set, since chmod moves a file's change time, which is part of
    // the identity.
    const Found roots = FindFile(tree, "roots.txt");
    const Found shared = FindFile(tree, "shared.txt");
    // Giving up root cannot be undone, so it happens in a child; the parent then sees its
    // deletions on disk.
    EXPECT_CHILD_OK(RunInChild(BecomeNobody, [&]() -> std::string {
        if (Remove(roots))
            return "deleted a file the user may not write";
        if (!Remove(shared))
            return "did not delete a file the user may write";
        return "";
    }));
    EXPECT_TRUE(PathExists(tree.Path("roots.txt")));
    EXPECT_FALSE(PathExists(tree.Path("shared.txt")));
}

}  // namespace
