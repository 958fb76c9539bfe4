#include "catalogue/ReadAhead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/RecordBlock.h"
#include "tests/support/TempTree.h"

namespace {

// A root with nDirs subdirectories of a few files each.
std::optional<CNativeDirectory> MakeWideTree(const TempTree& tree, int nDirs,
                                             CDirectorySearch& search) {
    for (int i = 0; i < nDirs; ++i) {
        for (int f = 0; f < 3; ++f)
            tree.MakeFile("root/D" + std::to_string(i) + "/F" + std::to_string(f) + ".TXT");
    }
    return search.OpenRoot(tree.Path("root"));
}

// Takes every listing below root in the walk's order, as the walk does;
// returns the files met.
std::size_t TakeAll(CReadAhead& readAhead, const std::shared_ptr<CListingJob>& root) {
    std::size_t nFiles = 0;
    std::vector<std::shared_ptr<CListingJob>> stack{root};
    while (!stack.empty()) {
        const std::shared_ptr<CListingJob> job = stack.back();
        stack.pop_back();
        const CPreparedListing listing = readAhead.Take(job);
        nFiles += listing.files.size();
        for (auto sub = listing.subdirectories.rbegin(); sub != listing.subdirectories.rend();
             ++sub)
            stack.push_back(sub->job);
    }
    return nFiles;
}

// Workers that run ahead of a walk that is held (a menu open) stop at the
// bound, and go on, all listings arriving, once the walk takes them again.
TEST(ReadAhead, WorkersStopAtTheBoundWhileTheWalkIsHeldAndGoOnAfter) {
    TempTree tree;
    CDirectorySearch search;
    const std::optional<CNativeDirectory> root = MakeWideTree(tree, 300, search);
    ASSERT_TRUE(root);
    constexpr unsigned kWorkers = 4;
    CReadAhead readAhead(kWorkers, search, CReadAheadBound{20, 1 << 30});
    const std::shared_ptr<CListingJob> rootJob = readAhead.RootJob(*root, "c:\\*.*");
    CPreparedListing top = readAhead.Take(rootJob);
    ASSERT_EQ(top.subdirectories.size(), 300u);

    // However long the walk is held, no more than the bound (and what the
    // workers were finishing when it was reached) waits.
    std::size_t nMost = 0;
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        nMost = std::max(nMost, readAhead.WaitingListings());
    }
    EXPECT_LE(nMost, 20u + kWorkers);

    std::size_t nFiles = 0;
    for (const CPreparedSubdirectory& sub : top.subdirectories)
        nFiles += TakeAll(readAhead, sub.job);
    EXPECT_EQ(nFiles, 900u);
    EXPECT_EQ(readAhead.WaitingListings(), 0u);
}

// Giving up subdirectories drops what waits for them, and the read-ahead
// goes without waiting for listings no one will take.
TEST(ReadAhead, AbandonedSubdirectoriesAreDroppedAndNothingWaitsForThem) {
    TempTree tree;
    CDirectorySearch search;
    const std::optional<CNativeDirectory> root = MakeWideTree(tree, 200, search);
    ASSERT_TRUE(root);
    auto readAhead = std::make_unique<CReadAhead>(3, search);
    CPreparedListing top = readAhead->Take(readAhead->RootJob(*root, "c:\\*.*"));
    TakeAll(*readAhead, top.subdirectories[0].job);
    readAhead->Abandon(top.subdirectories, 1);
    EXPECT_EQ(readAhead->WaitingListings(), 0u);
    readAhead.reset();  // joins its workers
}

// Workers for a disk that is the bound (here: whether listings wait or not)
// list beside the others once the walk has looked, and every listing
// arrives once, whoever made it.
TEST(ReadAhead, DiskWorkersListBesideTheOthersOnceTheDiskIsTheBound) {
    TempTree tree;
    CDirectorySearch search;
    const std::optional<CNativeDirectory> root = MakeWideTree(tree, 300, search);
    ASSERT_TRUE(root);
    CReadAhead readAhead(2, search, CReadAheadBound{20, 1 << 30}, nullptr, CDiskWorkers{6, 0.0});
    const std::shared_ptr<CListingJob> rootJob = readAhead.RootJob(*root, "c:\\*.*");
    CPreparedListing top = readAhead.Take(rootJob);
    ASSERT_EQ(top.subdirectories.size(), 300u);
    // The workers list up to the bound; the walk looks at the disk as it
    // takes what they listed, long enough after its first look.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::size_t nFiles = 0;
    for (const CPreparedSubdirectory& sub : top.subdirectories)
        nFiles += TakeAll(readAhead, sub.job);
    EXPECT_EQ(nFiles, 900u);
    EXPECT_EQ(readAhead.WaitingListings(), 0u);
}

// Without workers every listing is made when it is taken, in the same way.
TEST(ReadAhead, WithoutWorkersTheWalkListsEachDirectoryItself) {
    TempTree tree;
    CDirectorySearch search;
    const std::optional<CNativeDirectory> root = MakeWideTree(tree, 30, search);
    ASSERT_TRUE(root);
    CReadAhead readAhead(0, search);
    EXPECT_EQ(TakeAll(readAhead, readAhead.RootJob(*root, "c:\\*.*")), 90u);
    EXPECT_EQ(readAhead.WaitingListings(), 0u);
}

}  // namespace
