/*
 * Records which directories of a tree get opened, using one inotify watch for each. The
 * constructor fills m_paths, which Take uses to turn the watch number in an event back into a
 * path.
 */
#include "tests/support/OpenedDirectories.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

OpenedDirectories::OpenedDirectories(const std::string& root)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd < 0) {
        ADD_FAILURE() << "inotify_init1: " << std::strerror(errno);
        return;
    }
    auto watch = [this](const std::string& dir) {
        const int wd = ::inotify_add_watch(m_fd, dir.c_str(), IN_OPEN | IN_ONLYDIR);
        if (wd < 0) {
            ADD_FAILURE() << dir << ": " << std::strerror(errno);
            return;
        }
        m_paths[wd] = dir;
    };
    // Found first, then watched: finding them opens them.
    std::vector<std::string> dirs{root};
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory() && !entry.is_symlink())
            dirs.push_back(entry.path().string());
    }
    for (const std::string& dir : dirs)
        watch(dir);
}

OpenedDirectories::~OpenedDirectories() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::set<std::string> OpenedDirectories::Take() {
    std::set<std::string> opened;
    // Aligned because the events are read in place through a cast pointer.
    alignas(inotify_event) char buffer[64 * 1024];
    while (m_fd >= 0) {
        // Reading consumes the events, so the next call starts afresh. The descriptor does not
        // block: an empty queue gives -1 and ends the loop.
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event without a name is the watched directory's own.
            if ((pEvent->mask & IN_OPEN) != 0 && pEvent->len == 0)
                opened.insert(m_paths[pEvent->wd]);
            // Events vary in size: len counts the name that follows the fixed part, padding
            // included.
            at += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
        }
    }
    return opened;
}
