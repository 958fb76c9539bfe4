/*
 * Lists, opens and deletes at the bottom of a directory chain whose path is far longer than one
 * system call takes. One test walks down level by level, each listing giving the directory for the
 * next; the other opens the bottom path directly. Both watch descriptors, by counting those left
 * open or by limiting those free.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "platform/core/FileException.h"
#include "platform/os/DirectorySearch.h"
#include "platform/os/RemoveFoundFile.h"
#include "tests/os/OsTestSupport.h"
#include "tests/support/DeepTree.h"
#include "tests/support/TempTree.h"

namespace {

constexpr int kDepth = 2000;

class DeepTreeTest : public testing::Test {
protected:
    // The order of these members matters: the chain is built inside the tree and goes before it on
    // destruction, and m_bottom takes its values from the finished chain.
    TempTree m_tree;
    DeepTree m_deep{m_tree.Root(), kDepth, "bottom.txt", "deep"};
    const CNativeDirectory m_bottom{m_deep.BottomPath(), m_deep.BottomDevice(),
                                    m_deep.BottomInode()};
};

TEST_F(DeepTreeTest, ListsEveryLevelDownToTheBottomWithNoDescriptorLeftOpen) {
    const int before = OpenDescriptorCount();
    CDirectorySearch search;
    std::optional<CNativeDirectory> dir = search.OpenRoot(m_tree.Root());
    ASSERT_TRUE(dir);
    CDirectoryListing listing;
    for (int level = 0; level < kDepth; ++level) {
        ASSERT_TRUE(search.List(*dir, level == 0, listing)) << "level " << level;
        const FoundEntry* entry = FindEntry(listing, DeepTree::kLevel);
        ASSERT_NE(entry, nullptr) << "level " << level;
        // entry points into listing, so it is used up here, before the next List fills listing
        // anew.
        dir = listing.Subdirectory(*dir, *entry);
    }
    ASSERT_GT(dir->path.size(), static_cast<std::size_t>(PATH_MAX) * 2);
    ASSERT_TRUE(search.List(*dir, false, listing));
    EXPECT_EQ(SortedNamesOf(listing), std::vector<std::string>({".", "..", "bottom.txt"}));
    const FoundEntry* bottom = FindEntry(listing, "bottom.txt");
    ASSERT_NE(bottom, nullptr);
    // The four bytes of "deep", given to the fixture as the file's contents.
    EXPECT_EQ(bottom->size, 4u);
    EXPECT_EQ(OpenDescriptorCount(), before);

    // The same long path deletes the file found there.
    const CFileIdentity identity{dir->device, bottom->inode, bottom->size, bottom->mtimeNs,
                                 bottom->ctimeNs};
    // The identity comes from the listing just made, so it describes the file as it is now.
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
        // The limit is set in a child, so the test process keeps its own descriptors.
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
    // One descriptor fails and two are enough, so two is the exact need; the child hands back the
    // exception's text as its result.
    EXPECT_EQ(listWith(1), "Too many files are open.");
}

}  // namespace
