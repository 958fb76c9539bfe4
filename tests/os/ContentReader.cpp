/*
 * Reads real files with CContentReader and checks the outcome, the digest and the count of bytes
 * read. A file is first found, which fixes its directory, name and identity; the request carries
 * these to the reader, which must notice when the file no longer fits them. The tests for that
 * step in between finding and reading, or during the read through its callback. Every file lives
 * in a temporary tree of its own test.
 */
#include "platform/os/ContentReader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/os/OsTestSupport.h"
#include "tests/support/TempTree.h"

namespace {

using Outcome = CContentResult::Outcome;

CContentRequest RequestFor(const Found& found, ContentExtent extent) {
    return {found.dir, found.name, found.identity, extent};
}

// Finds and reads in one go, for files that stay as they are. Tests that change a file in between
// call FindFile themselves and keep the result.
CContentResult ReadFound(const TempTree& tree, const std::string& name,
                         ContentExtent extent = ContentExtent::whole) {
    CContentReader reader;
    return reader.Read(RequestFor(FindFile(tree, name), extent));
}

// A file of size bytes, all 'x' but for the byte at position at.
std::string BytesWithOneDifferent(std::size_t size, std::size_t at, char different) {
    // The position must be below size. The size stays the same whatever byte is put in, so digests
    // can differ only by content.
    std::string bytes(size, 'x');
    bytes[at] = different;
    return bytes;
}

TEST(ContentReader, HashesTheBytesWithXxh3Of128Bits) {
    TempTree tree;
    tree.MakeFile("empty");
    tree.MakeFile("abc", "abc");
    tree.SetMode("abc", 0444);  // read-only is no bar to reading
    const CContentResult empty = ReadFound(tree, "empty");
    const CContentResult abc = ReadFound(tree, "abc");
    ASSERT_EQ(empty.outcome, Outcome::read);
    ASSERT_EQ(abc.outcome, Outcome::read);
    EXPECT_EQ(empty.digest, (CContentDigest{0x6001c324468d497fULL, 0x99aa06d3014798d8ULL}));
    EXPECT_EQ(abc.digest, (CContentDigest{0x78af5f94892f3950ULL, 0x06b05ab6733a6185ULL}));
    EXPECT_EQ(abc.nBytesRead, 3U);
}

TEST(ContentReader, TheEndsTellApartWhatDiffersNearAnEndAndOnlyTheWholeWhatDiffersInside) {
    // Five blocks keep the cases apart: the ends cover the first and the fifth block, while the
    // middle byte, at two and a half blocks, lies in the third, which neither end reaches.
    constexpr std::size_t kSize = 5 * CContentReader::kEndBlock;
    TempTree tree;
    tree.MakeFile("same1", std::string(kSize, 'x'));
    tree.MakeFile("same2", std::string(kSize, 'x'));
    tree.MakeFile("head", BytesWithOneDifferent(kSize, 10, 'h'));
    tree.MakeFile("tail", BytesWithOneDifferent(kSize, kSize - 10, 't'));
    tree.MakeFile("middle", BytesWithOneDifferent(kSize, kSize / 2, 'm'));
    const auto digest = [&](const char* name, ContentExtent extent) {
        const CContentResult result = ReadFound(tree, name, extent);
        EXPECT_EQ(result.outcome, Outcome::read) << name;
        return result.digest;
    };
    const CContentDigest ends = digest("same1", ContentExtent::ends);
    EXPECT_EQ(digest("same2", ContentExtent::ends), ends);
    EXPECT_NE(digest("head", ContentExtent::ends), ends);
    EXPECT_NE(digest("tail", ContentExtent::ends), ends);
    EXPECT_EQ(digest("middle", ContentExtent::ends), ends) << "the ends cannot see inside";
    const CContentDigest whole = digest("same1", ContentExtent::whole);
    EXPECT_EQ(digest("same2", ContentExtent::whole), whole);
    EXPECT_NE(digest("middle", ContentExtent::whole), whole);
    // Two of the five blocks are read, which shows that the inside was skipped and not merely left
    // out of the digest.
    EXPECT_EQ(ReadFound(tree, "same1", ContentExtent::ends).nBytesRead,
              2 * CContentReader::kEndBlock);
}

TEST(ContentReader, AFileThatIsNoLongerTheOneFoundIsChangedAndNeverRead) {
    for (const IdentityFault& fault : IdentityFaults()) {
        TempTree tree;
        tree.MakeFileWithTime("file", "found", 1'000'000'000);
        const Found found = FindFile(tree, "file");
        // The change comes after the finding, so the request still describes the old file. Reading
        // must then end as changed, not with a digest of other bytes.
        fault.change(tree);
        CContentReader reader;
        const CContentResult result = reader.Read(RequestFor(found, ContentExtent::whole));
        EXPECT_EQ(result.outcome, Outcome::changed) << fault.name;
    }
}

// Opening a pipe to read normally waits for a writer, and none ever comes here, so a reader that
// opened it that way would hang the test.
TEST(ContentReader, APipeInTheFilesPlaceDoesNotHoldTheReader) {
    TempTree tree;
    tree.MakeFile("file", "found");
    const Found found = FindFile(tree, "file");
    ASSERT_SYS_OK(::unlink(tree.Path("file").c_str()));
    // The file is unlinked first, because mkfifo fails on a name that exists.
    ASSERT_SYS_OK(::mkfifo(tree.Path("file").c_str(), 0644));
    CContentReader reader;
    EXPECT_EQ(reader.Read(RequestFor(found, ContentExtent::whole)).outcome, Outcome::changed);
}

TEST(ContentReader, AFileThatChangesWhileItIsReadIsChanged) {
    struct Case {
        const char* name;
        int flags;  // how the file is reopened to change it
        std::string bytes;
    };
    const Case cases[] = {
        {"it grew", O_WRONLY | O_APPEND, "more"},
        {"it shrank", O_WRONLY | O_TRUNC, ""},
    };
    for (const Case& c : cases) {
        TempTree tree;
        // Three buffers' worth of bytes, so the file cannot be read in a single fill of the buffer
        // and the callback has a read under way to disturb.
        tree.MakeFile("big", std::string(3 * CContentReader::kBufferSize, 'b'));
        const Found found = FindFile(tree, "big");
        bool bChanged = false;
        CContentReader reader;
        const CContentResult result = reader.Read(RequestFor(found, ContentExtent::whole), [&] {
            // The callback may run more than once, but the file is changed only the first time.
            if (!bChanged) {
                bChanged = true;
                const int fd = ::open(tree.Path("big").c_str(), c.flags);
                EXPECT_GE(fd, 0);
                // For the shrinking case the open itself empties the file through O_TRUNC; the
                // write of no bytes then returns 0, which is the expected size.
                EXPECT_EQ(::write(fd, c.bytes.data(), c.bytes.size()),
                          static_cast<ssize_t>(c.bytes.size()));
                ::close(fd);
            }
            // True lets the read go on, so the outcome must come from the reader noticing the
            // change and not from a cancellation.
            return true;
        });
        EXPECT_TRUE(bChanged) << c.name;
        EXPECT_EQ(result.outcome, Outcome::changed) << c.name;
    }
}

TEST(ContentReader, KeepGoingFalseCancelsTheRead) {
    TempTree tree;
    tree.MakeFile("big", std::string(2 * CContentReader::kBufferSize, 'b'));
    CContentReader reader;
    EXPECT_EQ(
        reader.Read(RequestFor(FindFile(tree, "big"), ContentExtent::whole), [] { return false; })
            .outcome,
        Outcome::cancelled);
}

TEST(ContentReader, AFileTheUserMayNotReadIsUnreadable) {
    TempTree tree;
    // Others may enter the tree, so the mode of the file alone is what bars the child.
    tree.SetMode("", 0755);
    tree.MakeFile("secret", "bytes");
    tree.SetMode("secret", 0600);
    // Found while the user still has full access; only the reading is done as nobody.
    const Found found = FindFile(tree, "secret");
    EXPECT_CHILD_OK(RunInChild(BecomeNobody, [&]() -> std::string {
        CContentReader reader;
        const CContentResult result = reader.Read(RequestFor(found, ContentExtent::whole));
        return result.outcome == Outcome::unreadable ? "" : "not unreadable";
    }));
}

TEST(ContentReader, ReadsANameThatIsNotUtf8ByItsBytes) {
    TempTree tree;
    // The byte E9 would begin a three-byte UTF-8 character, but a dot follows it, so the name is
    // not valid UTF-8.
    const std::string name = "caf\xE9.txt";
    tree.MakeFile(name, "abc");
    const CContentResult result = ReadFound(tree, name);
    EXPECT_EQ(result.outcome, Outcome::read);
    // The digest of "abc" from the first test: the name plays no part in it.
    EXPECT_EQ(result.digest, (CContentDigest{0x78af5f94892f3950ULL, 0x06b05ab6733a6185ULL}));
}

}  // namespace
