#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>

#include "platform/core/FileException.h"
#include "platform/os/DirectorySearch.h"
#include "tests/os/OsTestSupport.h"
#include "tests/support/TempTree.h"

namespace {

constexpr int kDepth = 2000;
constexpr const char* kLevel = "level";

// Makes kDepth nested directories below root, each relative to the last,
// since their paths are far longer than one system call takes, and a file
// at the bottom, the directory bottom.
void MakeDeepTree(const std::string& root, CNativeDirectory& bottom) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_SYS_OK(fd);
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_SYS_OK(::mkdirat(fd, kLevel, 0755));
        const int next = ::openat(fd, kLevel, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        ASSERT_SYS_OK(next);
        fd = next;
    }
    const int file = ::openat(fd, "bottom.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_SYS_OK(file);
    ASSERT_EQ(::write(file, "deep", 4), 4);
    ::close(file);
    struct stat st {};
    ASSERT_SYS_OK(::fstat(fd, &st));
    ::close(fd);
    bottom.path = root;
    for (int i = 0; i < kDepth; ++i)
        bottom.path.append("/").append(kLevel);
    bottom.device = st.st_dev;
    bottom.inode = st.st_ino;
}

// Removes what MakeDeepTree made, bottom up, one descriptor at a time.
void RemoveDeepTree(const std::string& root) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int depth = 0;
    while (fd >= 0) {
        const int next = ::openat(fd, kLevel, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (next < 0)
            break;
        ::close(fd);
        fd = next;
        ++depth;
    }
    ::unlinkat(fd, "bottom.txt", 0);
    for (; depth > 0; --depth) {
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
        ASSERT_SYS_OK(::unlinkat(fd, kLevel, AT_REMOVEDIR));
    }
    ::close(fd);
}

class DeepTreeTest : public testing::Test {
protected:
    void SetUp() override { MakeDeepTree(m_tree.Root(), m_bottom); }
    void TearDown() override { RemoveDeepTree(m_tree.Root()); }

    TempTree m_tree;
    CNativeDirectory m_bottom;
};

TEST_F(DeepTreeTest, ListsEveryLevelDownToTheBottomWithNoDescriptorLeftOpen) {
    const int before = OpenDescriptorCount();
    CDirectorySearch search;
    std::optional<CNativeDirectory> dir = search.OpenRoot(m_tree.Root());
    ASSERT_TRUE(dir);
    CDirectoryListing listing;
    for (int level = 0; level < kDepth; ++level) {
        ASSERT_TRUE(search.List(*dir, level == 0, listing)) << "level " << level;
        const FoundEntry* entry = FindEntry(listing, kLevel);
        ASSERT_NE(entry, nullptr) << "level " << level;
        dir = listing.Subdirectory(*dir, *entry);
    }
    ASSERT_GT(dir->path.size(), static_cast<std::size_t>(PATH_MAX) * 2);
    ASSERT_TRUE(search.List(*dir, false, listing));
    EXPECT_EQ(SortedNamesOf(listing), std::vector<std::string>({".", "..", "bottom.txt"}));
    const FoundEntry* bottom = FindEntry(listing, "bottom.txt");
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->size, 4u);
    EXPECT_EQ(OpenDescriptorCount(), before);

    // The same long path deletes the file found there.
    const CFileIdentity identity{dir->device, bottom->inode, bottom->size, bottom->mtimeNs};
    EXPECT_TRUE(RemoveFoundFile(*dir, "bottom.txt", identity));
    CDirectorySearch again;
    ASSERT_TRUE(again.List(*dir, false, listing));
    EXPECT_EQ(SortedNamesOf(listing), std::vector<std::string>({".", ".."}));
    EXPECT_EQ(OpenDescriptorCount(), before);
}

// A path too long for one call is opened in steps, each holding only the
// directory it opens from and the one it opens.
TEST_F(DeepTreeTest, OpensAPathLongerThanOneCallTakesWithTwoDescriptors) {
    ASSERT_GT(m_bottom.path.size(), static_cast<std::size_t>(PATH_MAX) * 2);
    const auto listWith = [&](int descriptors) {
        return RunInChild([=] { return LimitFreeDescriptors(descriptors); },
                          [&]() -> std::string {
                              CDirectorySearch search;
                              CDirectoryListing listing;
                              try {
                                  if (!search.List(m_bottom, false, listing))
                                      return "not listed";
                              } catch (const CFileException& e) {
                                  return e.what();
                              }
                              return FindEntry(listing, "bottom.txt") ? "" : "no bottom.txt";
                          });
    };
    EXPECT_CHILD_OK(listWith(2));
    EXPECT_EQ(listWith(1), "Too many files are open.");
}

}  // namespace
