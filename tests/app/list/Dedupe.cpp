// veltrane-list --content --dedupe: the program itself on filesystems of
// its own, an XFS image that shares blocks and a tmpfs that cannot.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFilesystem.h"
#include "tests/support/TempTree.h"

namespace {

// A fixed base in seconds since 1970. The tests add small offsets to it, so which copy counts as
// newest does not depend on when the files are written.
constexpr std::time_t kFoundTime = 1'600'000'000;

// The same seed gives the same bytes on each run, because the standard fixes mt19937's output.
// Each byte keeps the low 8 bits of one 32-bit number.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// Where the file's first block lies on its device; 0 when unknown. Files
// that share their blocks share this.
std::uint64_t FirstBlockOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // fiemap ends in an array without a size, so room for one extent is reserved behind it: on
    // Linux 32 + 56 = 88 bytes, and (88 + 7) / 8 gives 11 words. Using 64-bit words aligns the
    // storage for the struct, and zeroing it sets fm_start and the reserved fields to 0.
    std::array<std::uint64_t, (sizeof(fiemap) + sizeof(fiemap_extent) + 7) / 8> storage{};
    auto* pMap = reinterpret_cast<fiemap*>(storage.data());
    pMap->fm_length = FIEMAP_MAX_OFFSET;
    // Has the kernel write the file out first. Data still waiting in the cache may not have a
    // place on the device yet.
    pMap->fm_flags = FIEMAP_FLAG_SYNC;
    pMap->fm_extent_count = 1;
    const bool bMapped = ::ioctl(fd, FS_IOC_FIEMAP, pMap) == 0 && pMap->fm_mapped_extents == 1;
    ::close(fd);
    return bMapped ? pMap->fm_extents[0].fe_physical : 0;
}

// Space open to ordinary users, counted after a sync so that pending work is on the device. The
// result is signed so that callers can subtract two readings, whichever is larger.
std::int64_t FreeBytes(const std::string& path) {
    ::sync();
    struct statvfs status {};
    EXPECT_EQ(::statvfs(path.c_str(), &status), 0) << path;
    return static_cast<std::int64_t>(status.f_bavail) * static_cast<std::int64_t>(status.f_frsize);
}

// What sharing blocks must leave alone. The inode is included because replacing a copy with a new
// file or a hard link would keep the bytes but change the inode.
struct FileState {
    ino_t inode = 0;
    mode_t mode = 0;
    std::int64_t mtimeNs = 0;
    std::string bytes;

    friend bool operator==(const FileState&, const FileState&) = default;
};

FileState StateOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    // Whole nanoseconds, so a time restored only to the second would differ if it had a fraction.
    // Present times, near 1.6e18, fit in 64 signed bits.
    return {status.st_ino, status.st_mode,
            status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec, ReadWholeFile(path)};
}

ProgramOutcome RunList(const std::vector<std::string>& args) {
    return RunProgram(VELTRANE_LIST_PROGRAM, args);
}

// Four files of the same 4 MiB, 10 seconds apart from a to q. Only a and b may be pointed at q's
// blocks, so two of the four sets of blocks come free: 8 MiB.
TEST(Dedupe, OnXfsEveryCopySharesTheKeptFilesBlocksButAProtectedOneAndTheSpaceIsFreed) {
    ScratchFilesystem xfs(ScratchFilesystem::Type::xfs);
    REQUIRE_MOUNTED(xfs);
    const TempTree& tree = xfs.Tree();
    constexpr std::size_t kSize = 4u << 20;
    const std::string bytes = RandomBytes(kSize, 7);
    // a and b are copies; p and q are protected, and of them the newest, q,
    // is kept.
    const char* const files[] = {"a/song.bin", "b/song.bin", "p/song.bin", "q/song.bin"};
    for (int i = 0; i < 4; ++i) {
        tree.MakeFileWithTime(files[i], bytes, kFoundTime + 10 * i);
        // b alone gets another mode than the kept file, so copying the kept file's mode onto it
        // would show in the comparison below.
        tree.SetMode(files[i], i == 1 ? 0600 : 0644);
    }
    std::vector<FileState> before;
    for (const char* file : files)
        before.push_back(StateOf(tree.Path(file)));
    const std::int64_t nFreeBefore = FreeBytes(tree.Root());

    // The two protected directories are given in both spellings, as a separate argument and after
    // an equals sign.
    const ProgramOutcome run =
        RunList({"--content", "--dedupe", "--format", "tsv", "--keep", "newest", "--protect",
                 tree.Path("p"), "--protect=" + tree.Path("q"), tree.Root()});

    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 5) << "a header and every file";
    // The search starts at size - 2 to step over the line feed that ends the output, and so finds
    // the one before the last line. With a single line rfind gives npos, and npos + 1 wraps to 0,
    // the whole text.
    const std::string last = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
    EXPECT_TRUE(last.starts_with("2 copies shared, ") && last.ends_with(" MB freed\n")) << run.err;
    EXPECT_EQ(run.err.find("veltrane-list:"), std::string::npos) << run.err;
    // 64 KiB of slack for the filesystem's own bookkeeping: at least 8,388,608 - 65,536 =
    // 8,323,072 bytes must have come free.
    EXPECT_GE(FreeBytes(tree.Root()) - nFreeBefore,
              static_cast<std::int64_t>(2 * kSize - (64 << 10)));
    // stod stops at the space before the unit. The tolerance also settles the unit: 8,388,608
    // bytes are 8.0 in units of 2^20 but 8.39 in millions, which would fail.
    const double nFreedMb = std::stod(last.substr(std::string("2 copies shared, ").size()));
    EXPECT_NEAR(nFreedMb, 8.0, 0.1) << last;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StateOf(tree.Path(files[i])), before[i]) << files[i] << " is as it was";
    const std::uint64_t kept = FirstBlockOf(tree.Path("q/song.bin"));
    // FirstBlockOf gives 0 when it fails, so without this check two failed lookups would pass as
    // shared blocks below.
    ASSERT_NE(kept, 0U);
    EXPECT_EQ(FirstBlockOf(tree.Path("a/song.bin")), kept);
    EXPECT_EQ(FirstBlockOf(tree.Path("b/song.bin")), kept);
    EXPECT_NE(FirstBlockOf(tree.Path("p/song.bin")), kept) << "a protected file is never shared";
}

// Each file holds its own name, so one.txt and two.txt are equally long but differ in content.
// That makes two sets of two, with one copy to share in each: 4 duplicated files, 2 copies.
TEST(Dedupe, AFilesystemThatCannotShareIsSaidOnceAndItsCopiesLeftAsTheyWere) {
    ScratchFilesystem tmpfs(ScratchFilesystem::Type::tmpfs);
    REQUIRE_MOUNTED(tmpfs);
    const TempTree& tree = tmpfs.Tree();
    for (const char* name : {"one.txt", "two.txt"}) {
        tree.MakeFileWithTime(std::string("a/") + name, name, kFoundTime);
        tree.MakeFileWithTime(std::string("b/") + name, name, kFoundTime + 1);
    }
    const FileState before = StateOf(tree.Path("b/one.txt"));

    const ProgramOutcome run = RunList({"--content", "--dedupe", "--format", "json", tree.Root()});

    EXPECT_EQ(run.status, 1) << "copies that could not be done";
    // The whole error output is compared, so a second message for the second set would fail the
    // test.
    EXPECT_EQ(run.err, "veltrane-list: The filesystem at " + tree.Root() +
                           " cannot share blocks: its copies were left as they are.\n"
                           "2 file names found, 4 duplicated files\n"
                           "2 copies in 2 sets\n"
                           "0 copies shared, 0 bytes freed\n");
    EXPECT_EQ(StateOf(tree.Path("b/one.txt")), before);
}

}  // namespace
