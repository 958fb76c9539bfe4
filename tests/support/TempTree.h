#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <string_view>

// A fresh temporary directory for one test, removed with everything in it
// (read-only directories included) when the test ends.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return m_root; }
    // The absolute path of rel inside the tree.
    std::string Path(std::string_view rel) const;

    // Each creates the parent directories it needs and fails the test on error.
    void MakeDir(std::string_view rel) const;
    void MakeFile(std::string_view rel, std::string_view bytes = {}) const;
    void MakeFileWithTime(std::string_view rel, std::string_view bytes, std::time_t mtime) const;
    // Writes bytes over the file in place and puts its access and
    // modification times back, so that only its status-change time tells;
    // waits for the clock to move on if it must.
    void RewriteKeepingTimes(std::string_view rel, std::string_view bytes) const;
    void MakeSymlink(std::string_view target, std::string_view rel) const;
    void SetMode(std::string_view rel, unsigned mode) const;
    void MakeFifo(std::string_view rel) const;
    // A Unix socket's file, left behind by a socket bound to it and closed.
    void MakeSocket(std::string_view rel) const;
    // A block device node; false where the user may not make one.
    bool MakeBlockDevice(std::string_view rel) const;

    std::string ReadFile(std::string_view rel) const;
    // The names in a directory of the tree, "." and ".." left out.
    std::set<std::string> Entries(std::string_view rel = {}) const;

private:
    std::string m_root;
};

// Reads a whole file by absolute path; fails the test when it cannot.
std::string ReadWholeFile(const std::string& path);
bool PathExists(const std::string& path);

// Asserts that a system call returned 0 (or a non-negative descriptor),
// printing the system's error text otherwise.
#define ASSERT_SYS_OK(expr)                                                       \
    do {                                                                          \
        errno = 0;                                                                \
        const auto veltraneSysResult = (expr);                                    \
        ASSERT_GE(veltraneSysResult, 0) << #expr << ": " << std::strerror(errno); \
    } while (0)
