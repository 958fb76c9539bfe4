/*
 * Checks how a search turns a directory on disk into a listing, and in which cases it refuses to.
 * A path goes through OpenRoot to become a CNativeDirectory, which carries path, device and inode;
 * List fills a CDirectoryListing from it, and Subdirectory joins a parent and a found entry into
 * the next CNativeDirectory to list. A CDirectorySearch remembers the directories it has listed,
 * so one object serves one walk and a repeat needs a new one. False from List goes with an empty
 * listing, while running out of descriptors or memory comes out as an exception. Tests that need
 * another user or a failing system call do that part in a child process.
 */
#include "platform/os/DirectorySearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/core/FileException.h"
#include "platform/os/FileAccess.h"
#include "platform/os/LocalTimeTable.h"
#include "tests/os/OsTestSupport.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/TempTree.h"

namespace {

using Names = std::vector<std::string>;

// The flag passed as true leaves out the "." and ".." entries, so only the two made entries are
// expected. A directory reports size 0 whatever the file system gives for it, while the file
// reports its 12 bytes of content.
TEST(DirectorySearch, ListsFilesAndDirectoriesWithAttributesAndSizes) {
    TempTree tree;
    tree.MakeFile("notes.txt", "twelve bytes");
    tree.MakeDir("sub");
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    EXPECT_EQ(SortedNamesOf(listing), Names({"notes.txt", "sub"}));
    const FoundEntry* file = FindEntry(listing, "notes.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->attribute, kAttrArchive);
    EXPECT_EQ(file->size, 12u);
    const FoundEntry* dir = FindEntry(listing, "sub");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->attribute, kAttrDirectory);
    EXPECT_EQ(dir->size, 0u);
}

TEST(DirectorySearch, FillsTheIdentityOfEachEntry) {
    TempTree tree;
    tree.MakeFileWithTime("a.txt", "abc", 1'000'000'000);
    // UTIME_OMIT keeps the access time as it is; only the modification time gets the nanosecond
    // part, which a time in whole seconds could not show.
    const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000, 123'456'789}};
    ASSERT_SYS_OK(::utimensat(AT_FDCWD, tree.Path("a.txt").c_str(), times, 0));
    struct stat st;
    ASSERT_SYS_OK(::stat(tree.Path("a.txt").c_str(), &st));
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    const FoundEntry* file = FindEntry(listing, "a.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->inode, st.st_ino);
    // 1'000'000'000 seconds times 10^9 plus 123'456'789 gives this value, so the fraction must
    // survive in mtimeNs. The packed words below are compared with the whole second alone.
    EXPECT_EQ(file->mtimeNs, 1'000'000'000'123'456'789);
    const CPackedTime packed = CLocalTimeTable::ForCurrentZone().Pack(1'000'000'000);
    EXPECT_EQ(file->time, packed.time);
    EXPECT_EQ(file->date, packed.date);
}

// A leading dot is what hides an entry, for files and directories alike. "..twice" begins like the
// parent entry but is an ordinary hidden name, so a check for "." and ".." alone would let it
// through.
TEST(DirectorySearch, LeavesOutHiddenEntries) {
    TempTree tree;
    tree.MakeFile(".profile");
    tree.MakeDir(".cache");
    tree.MakeFile("..twice");
    tree.MakeFile("shown");
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    EXPECT_EQ(NamesOf(listing), Names({"shown"}));
}

// Links are left out for being links, not for where they lead: those to an existing file or
// directory go the same way as the dangling one and the loops. The loops also show that no link is
// followed to its end, which would fail, and that such an entry does not spoil the rest of the
// listing.
TEST(DirectorySearch, LeavesOutSymbolicLinksOfEveryKind) {
    TempTree tree;
    tree.MakeFile("file");
    tree.MakeDir("dir");
    tree.MakeSymlink("file", "to-file");
    tree.MakeSymlink("dir", "to-dir");
    tree.MakeSymlink(tree.Path("dir"), "to-dir-absolute");
    tree.MakeSymlink("nowhere", "dangling");
    tree.MakeSymlink("loop-b", "loop-a");
    tree.MakeSymlink("loop-a", "loop-b");
    tree.MakeSymlink("self", "self");
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    EXPECT_EQ(SortedNamesOf(listing), Names({"dir", "file"}));
}

TEST(DirectorySearch, LeavesOutPipesAndSockets) {
    TempTree tree;
    tree.MakeFile("file");
    ASSERT_SYS_OK(::mkfifo(tree.Path("pipe").c_str(), 0644));
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_SYS_OK(sock);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = tree.Path("socket");
    // The strict comparison leaves room for the terminating null. The copy below does not write
    // one; it is there because the address was zero-initialised.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
    ASSERT_SYS_OK(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address));
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    ::close(sock);
    EXPECT_EQ(NamesOf(listing), Names({"file"}));
}

// Expects the read-only mark to follow what the current user may write, so one row depends on who
// runs the test. The file with mode 0000 must still be listed with its attributes: reading an
// entry's status needs no permission on the entry itself.
TEST(DirectorySearch, MarksEntriesWithoutWriteBitsReadOnly) {
    struct Row {
        const char* name;
        bool isDirectory;
        unsigned mode;
        std::uint8_t attribute;
    };
    // In 0464 the owner has no write bit but the group has. An ordinary user owns the file, so the
    // owner bits decide and it is read-only; for root one write bit anywhere is enough and it is
    // plain. 0444 has no write bit at all and is read-only even for root.
    const Row rows[] = {
        {"plain-file", false, 0644, kAttrArchive},
        {"read-only-file", false, 0444, kAttrArchive | kAttrReadOnly},
        {"no-bits-file", false, 0000, kAttrArchive | kAttrReadOnly},
        {"group-writable-file", false, 0464,
         static_cast<std::uint8_t>(kAttrArchive | (::geteuid() == 0 ? 0 : kAttrReadOnly))},
        {"plain-dir", true, 0755, kAttrDirectory},
        {"read-only-dir", true, 0555, kAttrDirectory | kAttrReadOnly},
    };
    TempTree tree;
    for (const Row& row : rows) {
        if (row.isDirectory) {
            tree.MakeDir(row.name);
        } else {
            tree.MakeFile(row.name);
        }
        tree.SetMode(row.name, row.mode);
    }
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    for (const Row& row : rows) {
        const FoundEntry* entry = FindEntry(listing, row.name);
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->attribute, row.attribute) << row.name;
    }
}

// Needs a file system that tells case apart. The sizes differ, 5 and 6 bytes, so a lookup that
// folded case would find the wrong entry and be noticed.
TEST(DirectorySearch, ListsNamesThatDifferOnlyInCase) {
    TempTree tree;
    tree.MakeFile("A.TXT", "upper");
    tree.MakeFile("a.txt", "lower!");
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    EXPECT_EQ(SortedNamesOf(listing), Names({"A.TXT", "a.txt"}));
    EXPECT_EQ(FindEntry(listing, "A.TXT")->size, 5u);
    EXPECT_EQ(FindEntry(listing, "a.txt")->size, 6u);
}

TEST(DirectorySearch, KeepsANameThatIsNotUtf8ByteForByte) {
    TempTree tree;
    // None of these three high bytes is valid UTF-8 where it stands: 0xE9 opens a longer sequence
    // but a space follows, and 0x80 and 0xFF cannot begin one. Any conversion on the way would
    // change or drop them.
    const std::string latin1 = "caf\xe9 \x80\xff.txt";
    tree.MakeFile(latin1);
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    ASSERT_EQ(listing.Entries().size(), 1u);
    EXPECT_EQ(listing.Entries()[0].name, latin1);
}

TEST(DirectorySearch, KeepsLongNamesWhole) {
    TempTree tree;
    // 200 letters and the ten characters of ".extension" make 210 bytes, below the usual limit of
    // 255 for one name but far beyond an 8.3 name.
    const std::string longName = std::string(200, 'x') + ".extension";
    tree.MakeFile(longName);
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    EXPECT_EQ(NamesOf(listing), Names({longName}));
}

TEST(DirectorySearch, GivesTheSixtyFourBitSizeOfALargeSparseFile) {
    TempTree tree;
    tree.MakeFile("big.img");
    // 5 GiB + 3 is 5'368'709'123. Cut to 32 bits it would be 1'073'741'827, so a narrow size field
    // anywhere on the way shows. Truncating upward makes a sparse file, which takes almost no disk
    // space.
    constexpr std::uint64_t kSize = 5ull * 1024 * 1024 * 1024 + 3;
    ASSERT_SYS_OK(::truncate(tree.Path("big.img").c_str(), static_cast<off_t>(kSize)));
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    ASSERT_NE(FindEntry(listing, "big.img"), nullptr);
    EXPECT_EQ(FindEntry(listing, "big.img")->size, kSize);
}

// The packed words hold years from 1980 to 2107, as seven bits count from 1980. Times outside are
// held to the nearest end instead of wrapping round, while mtimeNs keeps the true time.
TEST(DirectorySearch, HoldsTimesToTheRangeOfTheWords) {
    struct Row {
        const char* name;
        std::time_t mtime;
        std::uint16_t time;
        std::uint16_t date;
    };
    // The low end is 1 January 1980 at midnight: time 0, date 1 << 5 | 1 = 33. The high end is 31
    // December 2107, 23:59:58, as seconds are stored halved and 29 stands for 58. The chosen times
    // lie far enough outside the range that the local zone cannot bring them back in.
    const Row rows[] = {
        {"epoch", 0, 0, 0 << 9 | 1 << 5 | 1},
        {"before-epoch", -86400 * 365, 0, 0 << 9 | 1 << 5 | 1},
        {"year-2200", 7'258'118'400, 23 << 11 | 59 << 5 | 29, 127 << 9 | 12 << 5 | 31},
    };
    TempTree tree;
    for (const Row& row : rows)
        tree.MakeFileWithTime(row.name, "", row.mtime);
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    for (const Row& row : rows) {
        const FoundEntry* entry = FindEntry(listing, row.name);
        ASSERT_NE(entry, nullptr) << row.name;
        EXPECT_EQ(entry->time, row.time) << row.name;
        EXPECT_EQ(entry->date, row.date) << row.name;
        // The cast comes before the multiplication so that it is done in 64 bits. The largest row
        // gives about 7.26 * 10^18, still below the signed limit of about 9.22 * 10^18.
        EXPECT_EQ(entry->mtimeNs, static_cast<std::int64_t>(row.mtime) * 1'000'000'000) << row.name;
    }
}

TEST(DirectorySearch, PutsDotEntriesFirstExceptAtADrivesRoot) {
    TempTree tree;
    tree.MakeFile("sub/inner.txt");
    tree.MakeFileWithTime("sub/second.txt", "", 1'500'000'000);
    const timespec times[2] = {{0, UTIME_OMIT}, {1'234'567'890, 0}};
    // Must come after both files are made, since creating an entry sets the directory's
    // modification time anew.
    ASSERT_SYS_OK(::utimensat(AT_FDCWD, tree.Path("sub").c_str(), times, 0));

    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Path("sub"), false, listing));
    ASSERT_EQ(listing.Entries().size(), 4u);
    const CPackedTime own = CLocalTimeTable::ForCurrentZone().Pack(1'234'567'890);
    struct stat self;
    struct stat parent;
    ASSERT_SYS_OK(::stat(tree.Path("sub").c_str(), &self));
    ASSERT_SYS_OK(::stat(tree.Root().c_str(), &parent));
    // Both dot entries carry the time of the listed directory, even "..", whose inode is the
    // parent's. Their places are fixed as the first two, so they are checked by index.
    for (int i = 0; i < 2; ++i) {
        const FoundEntry& dot = listing.Entries()[i];
        EXPECT_EQ(dot.name, i == 0 ? "." : "..");
        EXPECT_EQ(dot.inode, i == 0 ? self.st_ino : parent.st_ino);
        EXPECT_EQ(dot.attribute, kAttrDirectory);
        EXPECT_EQ(dot.size, 0u);
        EXPECT_EQ(dot.time, own.time);
        EXPECT_EQ(dot.date, own.date);
    }
    // Past the two dot entries the order is the file system's own, so the rest is sorted before it
    // is compared.
    Names rest = NamesOf(listing);
    rest.erase(rest.begin(), rest.begin() + 2);
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, Names({"inner.txt", "second.txt"}));

    // Lists the same directory into the same listing, this time as a drive's root: the dot entries
    // of the first call must be gone.
    ASSERT_TRUE(ListOnce(tree.Path("sub"), true, listing));
    EXPECT_EQ(SortedNamesOf(listing), Names({"inner.txt", "second.txt"}));
}

// The directory's own order, as reading it gives it.
TEST(DirectorySearch, ListsEntriesInTheDirectorysOwnOrder) {
    TempTree tree;
    // 7919 shares no factor with 300, so the products modulo 300 run through each number from 0 to
    // 299 once: 0, 119, 238, 57 and so on. That gives 300 distinct names made in neither rising
    // nor falling order, so a listing that sorted them would be likely to differ from the
    // directory's order.
    for (int i = 0; i < 300; ++i)
        tree.MakeFile("file" + std::to_string(i * 7919 % 300));
    std::vector<std::string> expected;
    DIR* dir = ::opendir(tree.Root().c_str());
    ASSERT_NE(dir, nullptr);
    // The expected order comes from a plain read of the same directory, unchanged between the two
    // reads. Skipping names with a leading dot removes "." and ".." as well.
    while (const struct dirent* e = ::readdir(dir)) {
        if (e->d_name[0] != '.')
            expected.emplace_back(e->d_name);
    }
    ::closedir(dir);
    CDirectoryListing listing;
    ASSERT_TRUE(ListOnce(tree.Root(), true, listing));
    EXPECT_EQ(NamesOf(listing), expected);
}

// Far more entries than one read of the directory takes, and a listing
// reused for a smaller directory after it.
TEST(DirectorySearch, ListsALargeDirectoryWholeAndReusesTheListing) {
    TempTree tree;
    constexpr int kCount = 5000;
    for (int i = 0; i < kCount; ++i) {
        tree.MakeFile("big/a-rather-long-file-name-number-" + std::to_string(i) + ".dat");
    }
    tree.MakeFile("small/only.txt");
    CDirectorySearch search;
    CDirectoryListing listing;
    ASSERT_TRUE(search.List(NativeDirectoryAt(tree.Path("big")), true, listing));
    ASSERT_EQ(listing.Entries().size(), static_cast<std::size_t>(kCount));
    std::vector<std::string> names = NamesOf(listing);
    std::sort(names.begin(), names.end());
    // Equal names are neighbours only after the sort. The count of 5000, no duplicates, and each
    // name existing on disk together prove that no entry was lost, repeated or garbled between
    // reads.
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end());
    for (const std::string& name : names) {
        EXPECT_TRUE(PathExists(tree.Path("big/" + name))) << name;
    }
    // The same search may go on to another directory. The listing must drop its 5000 entries and
    // hold the one new name.
    ASSERT_TRUE(search.List(NativeDirectoryAt(tree.Path("small")), true, listing));
    EXPECT_EQ(NamesOf(listing), Names({"only.txt"}));
}

// Refusing a second visit keeps a walk from going round for ever when a directory can be reached
// twice. The three entries are ".", ".." and "file".
TEST(DirectorySearch, ListsNoDirectoryTwiceInOneSearch) {
    TempTree tree;
    tree.MakeFile("sub/file");
    CDirectorySearch search;
    CDirectoryListing listing;
    const CNativeDirectory sub = NativeDirectoryAt(tree.Path("sub"));
    ASSERT_TRUE(search.List(sub, false, listing));
    EXPECT_EQ(listing.Entries().size(), 3u);
    EXPECT_FALSE(search.List(sub, false, listing));
    // A refusal must also clear what the first call left in the listing, or a caller would take
    // the old entries for this directory's.
    EXPECT_TRUE(listing.Entries().empty());
    // The same directory by another path is the same directory.
    const CNativeDirectory alias{tree.Path("sub/../sub"), sub.device, sub.inode};
    // The alias differs in path but has the same device and inode, and those decide. Asking for no
    // dot entries makes no difference to the refusal.
    EXPECT_FALSE(search.List(alias, true, listing));
    EXPECT_TRUE(listing.Entries().empty());
    // A new search starts afresh.
    CDirectorySearch next;
    EXPECT_TRUE(next.List(sub, false, listing));
    EXPECT_EQ(listing.Entries().size(), 3u);
}

// Between listing a parent and descending, another directory may take over a name. List must
// compare what it opened with the device and inode found earlier, and not show the contents of a
// stranger.
TEST(DirectorySearch, RefusesADirectoryReplacedSinceItsParentWasListed) {
    TempTree tree;
    tree.MakeFile("sub/old-file");
    CDirectorySearch search;
    std::optional<CNativeDirectory> root = search.OpenRoot(tree.Root());
    ASSERT_TRUE(root);
    CDirectoryListing listing;
    ASSERT_TRUE(search.List(*root, true, listing));
    const FoundEntry* entry = FindEntry(listing, "sub");
    ASSERT_NE(entry, nullptr);
    // Taken before the rename, so it holds the old inode together with a path that will soon lead
    // to the new directory.
    const CNativeDirectory sub = listing.Subdirectory(*root, *entry);

    // The old directory is kept elsewhere, so its inode is not given again.
    ASSERT_SYS_OK(::rename(tree.Path("sub").c_str(), tree.Path("kept").c_str()));
    tree.MakeFile("sub/new-file");
    CDirectoryListing inner;
    EXPECT_FALSE(search.List(sub, false, inner));
    EXPECT_TRUE(inner.Entries().empty());
}

// Here the identity behind the path still matches, as the link leads to the very same directory.
// Comparing device and inode is therefore not enough: a link as the last part of the path has to
// be refused for itself.
TEST(DirectorySearch, RefusesADirectoryReplacedByALinkToIt) {
    TempTree tree;
    tree.MakeFile("sub/file");
    const CNativeDirectory sub = NativeDirectoryAt(tree.Path("sub"));
    ASSERT_SYS_OK(::rename(tree.Path("sub").c_str(), tree.Path("real").c_str()));
    tree.MakeSymlink("real", "sub");
    CDirectorySearch search;
    CDirectoryListing listing;
    EXPECT_FALSE(search.List(sub, false, listing));
    EXPECT_TRUE(listing.Entries().empty());
}

TEST(DirectorySearch, ListsAMissingDirectoryAsEmpty) {
    TempTree tree;
    CDirectorySearch search;
    CDirectoryListing listing;
    tree.MakeFile("leftover/file");
    // Fills the listing first, so that the next call has entries to clear.
    ASSERT_TRUE(search.List(NativeDirectoryAt(tree.Path("leftover")), true, listing));
    EXPECT_FALSE(search.List({tree.Path("missing"), 1, 2}, false, listing));
    EXPECT_TRUE(listing.Entries().empty());
    // A path that leads to a regular file is refused in the same way as one that leads nowhere,
    // without an exception.
    EXPECT_FALSE(search.List({tree.Path("leftover/file"), 1, 2}, false, listing));
}

TEST(DirectorySearch, ListsAnUnreadableDirectoryAsEmpty) {
    TempTree tree;
    tree.MakeFile("locked/secret");
    // The top of the tree has to be open to others, or the child running as another user could not
    // reach "locked" and would fail for the wrong reason.
    tree.SetMode("", 0755);
    // 0311 grants search but no read to owner, group and others. Its status can be read and it can
    // be passed through, but its entries cannot be listed, whichever class the user falls in.
    tree.SetMode("locked", 0311);
    const CNativeDirectory locked = NativeDirectoryAt(tree.Path("locked"));
    // Returns an empty string for the expected outcome and a word naming the fault otherwise, so
    // one function serves both the child process and the direct call.
    const auto list = [&]() -> std::string {
        CDirectorySearch search;
        CDirectoryListing listing;
        if (search.List(locked, false, listing))
            return "listed";
        return listing.Entries().empty() ? "" : "entries left";
    };
    if (::geteuid() == 0) {
        // Root reads any directory: the test runs as another user.
        EXPECT_CHILD_OK(RunInChild(BecomeNobody, list));
    } else {
        EXPECT_EQ(list(), "");
    }
}

// Running out of descriptors or memory is no empty directory, whichever call
// runs out; a directory that cannot be read for itself still lists as empty.
TEST(DirectorySearch, RunningOutIsAFailureOfTheSearchNotAnEmptyDirectory) {
    TempTree tree;
    tree.MakeFile("dir/file");
    // Taken before a fault is set up, as looking up the identity needs the very calls that are
    // made to fail.
    const CNativeDirectory dir = NativeDirectoryAt(tree.Path("dir"));
    const std::string tooMany =
        "too many open files (" + std::to_string(EMFILE) + ") in " + dir.path;
    struct Row {
        const char* fault;
        std::function<bool()> setUp;
        std::string outcome;
        bool ofOpenRoot;  // whether OpenRoot makes the failing call too
    };
    // Each row makes one kind of call fail, and the outcome depends on the error as much as on the
    // call: openat failing with ENFILE or ENOMEM throws, with EACCES it gives an empty directory.
    // The rows for reading entries and for an entry's status concern List alone, so OpenRoot is
    // not held to their outcome.
    const Row rows[] = {
        {"no descriptor left", [] { return LimitFreeDescriptors(0); }, tooMany, true},
        {"no descriptor left in the system",
         [] {
             return FailSystemCalls({{__NR_openat, ENFILE}});
         },
         "too many open files (" + std::to_string(ENFILE) + ") in " + dir.path, true},
        {"no memory to open",
         [] {
             return FailSystemCalls({{__NR_openat, ENOMEM}});
         },
         "out of memory", true},
        {"no memory for the directory's status",
         [] {
             // Both calls are failed because a C library may implement fstat through either of
             // them.
             return FailSystemCalls({{__NR_fstat, ENOMEM}, {__NR_newfstatat, ENOMEM}});
         },
         "out of memory", true},
        {"no memory to read the entries",
         [] {
             return FailSystemCalls({{__NR_getdents64, ENOMEM}});
         },
         "out of memory", false},
        {"no memory for an entry's status",
         [] {
             return FailSystemCalls({{__NR_statx, ENOMEM}});
         },
         "out of memory", false},
        {"no permission",
         [] {
             return FailSystemCalls({{__NR_openat, EACCES}});
         },
         "empty", true},
    };
    // Turns the three ways an action can end, a result, bad_alloc or a file exception, into one
    // comparable text. The error number and file name go into it, so a wrong errno or path also
    // fails the comparison.
    const auto outcome = [](const std::function<bool()>& action) -> std::string {
        try {
            return action() ? "listed" : "empty";
        } catch (const std::bad_alloc&) {
            return "out of memory";
        } catch (const CFileException& e) {
            // Any other cause gives its own message, which then shows up in the report as a
            // mismatch with the row.
            if (e.m_cause != CFileException::tooManyOpenFiles)
                return e.what();
            return "too many open files (" + std::to_string(e.m_lOsError) + ") in " +
                   e.m_strFileName;
        }
    };
    for (const Row& row : rows) {
        // Each fault is set up in a child, so it cannot reach the next row or the test program
        // itself.
        EXPECT_CHILD_OK(RunInChild(row.setUp, [&]() -> std::string {
            CDirectorySearch search;
            CDirectoryListing listing;
            const std::string listed = outcome([&] { return search.List(dir, false, listing); });
            if (listed != row.outcome)
                return "List: " + listed;
            if (listed == "empty" && !listing.Entries().empty())
                return "entries left";
            const std::string opened =
                outcome([&] { return search.OpenRoot(dir.path).has_value(); });
            // OpenRoot is called for each row but compared only where it makes the failing call
            // too.
            if (row.ofOpenRoot && opened != row.outcome)
                return "OpenRoot: " + opened;
            return "";
        })) << row.fault;
    }
}

// The user's class (owner, group, other) decides, as the system decides.
TEST(DirectorySearch, MarksEntriesTheUserMayNotWriteReadOnly) {
    TempTree tree;
    tree.SetMode("", 0755);
    struct Row {
        const char* name;
        unsigned mode;
        unsigned uid;
        unsigned gid;
        std::uint8_t attribute;
    };
    constexpr unsigned kNobody = 65534;
    // One class alone decides, the first that fits. With 0464 the user as owner gets r-- and is
    // refused although the group may write; with root as owner and the user's group, the group's
    // rw- counts. With 0602 and 0644 owned by root, the user falls under "other": -w- is writable,
    // r-- is not.
    const Row rows[] = {
        {"own-writable", 0644, kNobody, kNobody, kAttrArchive},
        {"own-group-writable-only", 0464, kNobody, kNobody, kAttrArchive | kAttrReadOnly},
        {"group-writable", 0464, 0, kNobody, kAttrArchive},
        {"other-writable", 0602, 0, 0, kAttrArchive},
        {"owner-writable-only", 0644, 0, 0, kAttrArchive | kAttrReadOnly},
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    for (const Row& row : rows) {
        tree.MakeFile(row.name);
        ASSERT_SYS_OK(::chown(tree.Path(row.name).c_str(), row.uid, row.gid));
        tree.SetMode(row.name, row.mode);
    }
    // The listing must be made by the unprivileged user, since the mark depends on who asks. The
    // files were given away and their modes set beforehand, while the process was still root.
    EXPECT_CHILD_OK(RunInChild(BecomeNobody, [&]() -> std::string {
        CDirectorySearch search;
        CDirectoryListing listing;
        if (!search.List(NativeDirectoryAt(tree.Root()), true, listing))
            return "not listed";
        // Collects the faults of all rows into one text, as the child hands back a single string;
        // empty means that each row matched.
        std::string report;
        for (const Row& row : rows) {
            const FoundEntry* entry = FindEntry(listing, row.name);
            if (entry == nullptr) {
                report += std::string(row.name) + " missing; ";
            } else if (entry->attribute != row.attribute) {
                report += std::string(row.name) + " has " + std::to_string(entry->attribute) + "; ";
            }
        }
        return report;
    }));
}

// A trailing slash and a link must lead to the same path, device and inode as the plain path, so a
// drive has one identity however it was written. A missing path and a regular file give no root.
TEST(DirectorySearch, OpensTheRootOfADrive) {
    TempTree tree;
    tree.MakeDir("drive");
    tree.MakeFile("file");
    tree.MakeSymlink("drive", "link-to-drive");
    CDirectorySearch search;
    const CNativeDirectory expected = NativeDirectoryAt(tree.Path("drive"));
    for (const std::string& path :
         {tree.Path("drive"), tree.Path("drive") + "/", tree.Path("link-to-drive")}) {
        const std::optional<CNativeDirectory> root = search.OpenRoot(path);
        ASSERT_TRUE(root) << path;
        EXPECT_EQ(root->path, expected.path) << path;
        EXPECT_EQ(root->device, expected.device) << path;
        EXPECT_EQ(root->inode, expected.inode) << path;
    }
    EXPECT_FALSE(search.OpenRoot(tree.Path("missing")));
    EXPECT_FALSE(search.OpenRoot(tree.Path("file")));
    EXPECT_FALSE(search.OpenRoot(""));
}

// List refuses a path whose last part is a link, so this works only because OpenRoot hands back
// the path of the real directory.
TEST(DirectorySearch, ListsTheRootReachedThroughALink) {
    TempTree tree;
    tree.MakeFile("drive/file");
    tree.MakeSymlink("drive", "link-to-drive");
    CDirectorySearch search;
    const std::optional<CNativeDirectory> root = search.OpenRoot(tree.Path("link-to-drive"));
    ASSERT_TRUE(root);
    CDirectoryListing listing;
    ASSERT_TRUE(search.List(*root, true, listing));
    EXPECT_EQ(NamesOf(listing), Names({"file"}));
}

TEST(DirectorySearch, NamesASubdirectoryByItsParentsPath) {
    TempTree tree;
    tree.MakeDir("sub");
    CDirectorySearch search;
    CDirectoryListing listing;
    const CNativeDirectory root = NativeDirectoryAt(tree.Root());
    ASSERT_TRUE(search.List(root, true, listing));
    const FoundEntry* entry = FindEntry(listing, "sub");
    ASSERT_NE(entry, nullptr);
    // Only the name and inode come from the entry; the device is the parent's, and the path is the
    // parent's with the name added.
    const CNativeDirectory sub = listing.Subdirectory(root, *entry);
    EXPECT_EQ(sub.path, tree.Path("sub"));
    EXPECT_EQ(sub.device, root.device);
    EXPECT_EQ(sub.inode, NativeDirectoryAt(tree.Path("sub")).inode);

    // A parent path that already ends in a slash must not get a second one: "/" and "sub" give
    // "/sub", not "//sub".
    const CNativeDirectory top{"/", root.device, 2};
    EXPECT_EQ(listing.Subdirectory(top, *entry).path, "/sub");
}

TEST(DirectorySearch, LeavesNoDescriptorOpen) {
    TempTree tree;
    tree.MakeFile("sub/file");
    const int before = OpenDescriptorCount();
    {
        CDirectorySearch search;
        CDirectoryListing listing;
        ASSERT_TRUE(search.OpenRoot(tree.Root()));
        ASSERT_TRUE(search.List(NativeDirectoryAt(tree.Root()), true, listing));
        ASSERT_TRUE(search.List(NativeDirectoryAt(tree.Path("sub")), false, listing));
        EXPECT_FALSE(search.List(NativeDirectoryAt(tree.Path("sub")), false, listing));
        // Counted while the search and listing still exist, so descriptors must be closed by the
        // end of each call and not merely by the destructors. The refused repeat above counts too,
        // as it is a separate way out of List.
        EXPECT_EQ(OpenDescriptorCount(), before);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

// Mode 0 asks for existence only, 2 for writing, 4 for reading and 6 for both; the result is 0 for
// yes and -1 for no.
TEST(AccessPath, TestsExistenceAndPermission) {
    TempTree tree;
    tree.MakeFile("file");
    EXPECT_EQ(AccessPath(tree.Path("file"), 0), 0);
    EXPECT_EQ(AccessPath(tree.Path("file"), 4), 0);
    EXPECT_EQ(AccessPath(tree.Path("file"), 6), 0);
    EXPECT_EQ(AccessPath(tree.Root(), 0), 0);
    EXPECT_EQ(AccessPath(tree.Path("missing"), 0), -1);
    EXPECT_EQ(AccessPath(tree.Path("missing"), 6), -1);
    // Root may write a file whatever its write bits say, so the refusal can be seen only as
    // another user.
    if (::geteuid() != 0) {
        tree.SetMode("file", 0444);
        EXPECT_EQ(AccessPath(tree.Path("file"), 2), -1);
        EXPECT_EQ(AccessPath(tree.Path("file"), 4), 0);
    }
}

}  // namespace
