/*
 * Builds a real directory on disk for a test and fills it with files, links, fifos, sockets and
 * device nodes. The constructor makes a unique directory and keeps its path in m_root; the other
 * members turn a relative name into a path below it with Path and then call the file system
 * directly. Members that create an entry make its parent directories first. Errors are raised as
 * gtest assertions, which leave only the helper they stand in, so the calling test runs on unless
 * it checks for failure itself.
 */
#include "tests/support/TempTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Directories that already exist are no error here, so it may run before any creation. A failed
// ASSERT returns from this function alone, and the caller then goes on to its own step.
void MakeParents(const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    ASSERT_FALSE(ec) << path << ": " << ec.message();
}

// Gives every directory below root its owner's permissions back so removal works.
void MakeRemovable(const std::string& root) {
    std::error_code ec;
    ::chmod(root.c_str(), 0700);
    // Each directory gets its permissions while the iterator stands on it, before the increment
    // tries to open it and descend.
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        // chmod follows links, so links are passed over: one to a directory outside the tree would
        // otherwise change that directory's mode.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0700);
    }
}

}  // namespace

TempTree::TempTree() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. With TMPDIR=/var/tmp the pattern is
    // /var/tmp/veltrane-test-XXXXXX, and mkdtemp replaces the six X.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/veltrane-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp writes the chosen name back into its argument, so it needs a writable, terminated
    // array.
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
    }
    m_root = buffer.data();
}

TempTree::~TempTree() {
    // Twice: a first pass may only reach directories it could open.
    for (int pass = 0; pass < 2; ++pass)
        MakeRemovable(m_root);
    // With an error code, a file system error does not throw out of the destructor; what cannot be
    // removed stays behind unreported.
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

std::string TempTree::Path(std::string_view rel) const {
    return rel.empty() ? m_root : m_root + "/" + std::string(rel);
}

void TempTree::MakeDir(std::string_view rel) const {
    std::error_code ec;
    fs::create_directories(Path(rel), ec);
    ASSERT_FALSE(ec) << Path(rel) << ": " << ec.message();
}

void TempTree::MakeFile(std::string_view rel, std::string_view bytes) const {
    const std::string path = Path(rel);
    MakeParents(path);
    // Truncating keeps the inode of an existing file, which is what lets RewriteKeepingTimes write
    // in place.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(out) << path;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out) << path;
}

void TempTree::MakeFileWithTime(std::string_view rel, std::string_view bytes,
                                std::time_t mtime) const {
    MakeFile(rel, bytes);
    // Set after MakeFile has closed its stream, since a later flush would move the modification
    // time again.
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path(rel).c_str(), times, AT_SYMLINK_NOFOLLOW), 0)
        << Path(rel) << ": " << std::strerror(errno);
}

void TempTree::RewriteKeepingTimes(std::string_view rel, std::string_view bytes) const {
    const std::string path = Path(rel);
    struct stat before {};
    // Must come before MakeFile, which changes the times. It also stops here when there is no
    // file, so none is created by mistake.
    ASSERT_EQ(::lstat(path.c_str(), &before), 0) << path << ": " << std::strerror(errno);
    MakeFile(rel, bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    // The status-change time comes from a clock that ticks every few
    // milliseconds: each setting of the times sets it anew.
    for (int nTry = 0; nTry < 2000; ++nTry) {
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0)
            << path << ": " << std::strerror(errno);
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0) << path << ": " << std::strerror(errno);
        // Either part may differ: 100 s 4000000 ns against 100 s 8000000 ns ends the loop. With 1
        // ms of sleep between tries it gives up after 2000 of them, two seconds at the least.
        if (after.st_ctim.tv_sec != before.st_ctim.tv_sec ||
            after.st_ctim.tv_nsec != before.st_ctim.tv_nsec) {
            return;
        }
        ::usleep(1000);
    }
    FAIL() << path << ": the status-change time never moved on";
}

void TempTree::MakeSymlink(std::string_view target, std::string_view rel) const {
    const std::string path = Path(rel);
    MakeParents(path);
    // The target is stored as the text given, so it may be relative or name nothing at all.
    ASSERT_EQ(::symlink(std::string(target).c_str(), path.c_str()), 0)
        << path << ": " << std::strerror(errno);
}

void TempTree::SetMode(std::string_view rel, unsigned mode) const {
    ASSERT_EQ(::chmod(Path(rel).c_str(), mode), 0) << Path(rel) << ": " << std::strerror(errno);
}

void TempTree::MakeFifo(std::string_view rel) const {
    MakeParents(Path(rel));
    ASSERT_EQ(::mkfifo(Path(rel).c_str(), 0644), 0) << Path(rel) << ": " << std::strerror(errno);
}

void TempTree::MakeSocket(std::string_view rel) const {
    const std::string path = Path(rel);
    MakeParents(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array that must hold the terminator too, so a path of exactly its
    // size is refused. A long TMPDIR can cause this.
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // Saved at once, because close may change errno. Closing the descriptor does not remove the
    // file that bind made.
    const int error = errno;
    ::close(fd);
    ASSERT_EQ(bound, 0) << path << ": " << std::strerror(error);
}

bool TempTree::MakeBlockDevice(std::string_view rel) const {
    MakeParents(Path(rel));
    constexpr unsigned kLoopMajor = 7;
    return ::mknod(Path(rel).c_str(), S_IFBLK | 0600, makedev(kLoopMajor, 0)) == 0;
}

std::string TempTree::ReadFile(std::string_view rel) const {
    return ReadWholeFile(Path(rel));
}

std::set<std::string> TempTree::Entries(std::string_view rel) const {
    std::set<std::string> names;
    std::error_code ec;
    // When the directory cannot be opened the loop runs zero times, and the empty set is returned
    // along with the test failure.
    for (const fs::directory_entry& entry : fs::directory_iterator(Path(rel), ec))
        names.insert(entry.path().filename().string());
    EXPECT_FALSE(ec) << Path(rel) << ": " << ec.message();
    return names;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    // An empty file sets the failbit of text here, yet str() still returns an empty string.
    text << in.rdbuf();
    return text.str();
}

bool PathExists(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, so a symlink whose target is gone still exists.
    return ::lstat(path.c_str(), &st) == 0;
}
