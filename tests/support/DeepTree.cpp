/*
 * Builds a chain of nested directories with a file at the bottom, and takes it apart again. Both
 * ways step from one open directory to its child or parent, so no system call is given the whole
 * path, and at most two directory descriptors are held at a time.
 */
#include "tests/support/DeepTree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

}  // namespace

DeepTree::DeepTree(std::string root, int nLevels, std::string_view fileName, std::string_view bytes)
    : m_root(std::move(root)), m_fileName(fileName) {
    if (::mkdir(m_root.c_str(), 0755) != 0 && errno != EEXIST)
        ADD_FAILURE() << m_root << ": " << std::strerror(errno);
    int fd = ::open(m_root.c_str(), kDirectoryFlags);
    for (int i = 0; i < nLevels && fd >= 0; ++i) {
        // The child is opened before its parent is closed, as its name is resolved against the
        // parent. A failure makes fd -1, which ends the loop.
        const int next =
            ::mkdirat(fd, kLevel, 0755) == 0 ? ::openat(fd, kLevel, kDirectoryFlags) : -1;
        if (next < 0)
            ADD_FAILURE() << "level " << i << ": " << std::strerror(errno);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return;
    m_bottomPath = m_root;
    for (int i = 0; i < nLevels; ++i)
        m_bottomPath.append("/").append(kLevel);
    // Asked of the descriptor, since the path may be too long for stat.
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        m_bottomDevice = st.st_dev;
        m_bottomInode = st.st_ino;
    }
    const int file = ::openat(fd, m_fileName.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (file < 0 || ::write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        ADD_FAILURE() << m_fileName << ": " << std::strerror(errno);
    if (file >= 0)
        ::close(file);
    ::close(fd);
}

DeepTree::~DeepTree() {
    int fd = ::open(m_root.c_str(), kDirectoryFlags);
    int depth = 0;
    // Counts the levels really there, so a chain that was only partly built is removed too.
    while (fd >= 0) {
        const int next = ::openat(fd, kLevel, kDirectoryFlags);
        if (next < 0)
            break;
        ::close(fd);
        fd = next;
        ++depth;
    }
    if (fd < 0)
        return;
    ::unlinkat(fd, m_fileName.c_str(), 0);
    for (; depth > 0; --depth) {
        // Steps up first, then removes the level just left, which is empty by now. A depth of 3
        // takes three removals and leaves the root in place.
        const int parent = ::openat(fd, "..", kDirectoryFlags);
        ::close(fd);
        fd = parent;
        if (fd < 0 || ::unlinkat(fd, kLevel, AT_REMOVEDIR) != 0) {
            ADD_FAILURE() << "removing level " << depth << ": " << std::strerror(errno);
            break;
        }
    }
    if (fd >= 0)
        ::close(fd);
}
