/*
 * Checks how directory listings treat real mounts: a read-only volume, a directory on another
 * device and a bind mount. Each test builds a temporary tree, then mounts and lists inside a child
 * process that first enters its own mount namespace. The child's steps hand back an empty string
 * on success or a short text naming the step that went wrong.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/os/DirectorySearch.h"
#include "tests/os/OsTestSupport.h"
#include "tests/support/TempTree.h"

namespace {

// For RunInChild: a mount namespace of the child's own, so that what it
// mounts goes with it (only a privileged user can).
bool TakeOwnMountNamespace() {
    // The order matters: unshare comes first so that the change of propagation touches the child's
    // copy of the mounts alone. A new namespace keeps shared mounts shared, so without MS_PRIVATE
    // the later mounts could spread back to the parent's namespace.
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Call this straight after the failing call, since it reads errno, which a later call may
// overwrite.
std::string Failed(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteFile(const std::string& path) {
    return static_cast<bool>(std::ofstream(path) << "x");
}

TEST(MountedVolumes, MarksEveryEntryOfAReadOnlyVolumeReadOnly) {
    TempTree tree;
    tree.MakeDir("volume");
    const std::string volume = tree.Path("volume");
    EXPECT_CHILD_OK(RunInChild(TakeOwnMountNamespace, [&]() -> std::string {
        if (::mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=1m") != 0)
            return Failed("mount");
        if (!WriteFile(volume + "/file") || ::mkdir((volume + "/dir").c_str(), 0755) != 0) {
            return Failed("fill");
        }
        // The volume must be filled before this, as it takes no new entries afterwards. The stream
        // in WriteFile is already closed here; a file still open for writing would make the
        // remount fail as busy.
        if (::mount(nullptr, volume.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return Failed("remount");
        }
        CDirectoryListing listing;
        if (!ListOnce(volume, true, listing))
            return "not listed";
        const FoundEntry* file = FindEntry(listing, "file");
        const FoundEntry* dir = FindEntry(listing, "dir");
        if (file == nullptr || dir == nullptr)
            return "entries missing";
        // The comparison is exact, so an extra attribute bit fails the test just as a missing one
        // does.
        if (file->attribute != (kAttrArchive | kAttrReadOnly))
            return "file not read-only";
        if (dir->attribute != (kAttrDirectory | kAttrReadOnly))
            return "dir not read-only";
        return "";
    }));
}

TEST(MountedVolumes, LeavesOutADirectoryOnAnotherDevice) {
    TempTree tree;
    tree.MakeFile("file");
    tree.MakeDir("same");
    tree.MakeDir("other");
    const std::string root = tree.Root();
    EXPECT_CHILD_OK(RunInChild(TakeOwnMountNamespace, [&]() -> std::string {
        // The new tmpfs covers "other" and gives it a device number different from the root's,
        // while "same" stays on the root's device.
        if (::mount("tmpfs", (root + "/other").c_str(), "tmpfs", 0, "size=1m") != 0) {
            return Failed("mount");
        }
        CDirectoryListing listing;
        if (!ListOnce(root, true, listing))
            return "not listed";
        if (SortedNamesOf(listing) != std::vector<std::string>{"file", "same"})
            return "wrong entries";
        return "";
    }));
}

// A directory bound at a second place is the same directory: it is listed
// once in a search, whichever place comes first.
TEST(MountedVolumes, ListsABoundDirectoryOnce) {
    TempTree tree;
    tree.MakeFile("original/file");
    tree.MakeDir("bound");
    const std::string root = tree.Root();
    EXPECT_CHILD_OK(RunInChild(TakeOwnMountNamespace, [&]() -> std::string {
        if (::mount((root + "/original").c_str(), (root + "/bound").c_str(), nullptr, MS_BIND,
                    nullptr) != 0) {
            return Failed("bind");
        }
        // Both places are listed through this one search, because the test is about what it
        // remembers between calls to List.
        CDirectorySearch search;
        const std::optional<CNativeDirectory> top = search.OpenRoot(root);
        if (!top)
            return "no root";
        CDirectoryListing listing;
        if (!search.List(*top, true, listing))
            return "root not listed";
        if (SortedNamesOf(listing) != std::vector<std::string>{"bound", "original"})
            return "wrong entries";
        CDirectoryListing inner;
        // The bound place goes first here, so it is the original that must then be turned down.
        const bool first =
            search.List(listing.Subdirectory(*top, *FindEntry(listing, "bound")), false, inner);
        // The count is taken now because the second call reuses inner, which is expected to end up
        // empty.
        const std::size_t firstCount = inner.Entries().size();
        const bool second =
            search.List(listing.Subdirectory(*top, *FindEntry(listing, "original")), false, inner);
        if (!first || firstCount != 3)
            return "bound place not listed";
        if (second || !inner.Entries().empty())
            return "listed twice";
        return "";
    }));
}

}  // namespace
