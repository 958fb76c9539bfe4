#pragma once

#include <map>
#include <set>
#include <string>

// Watches every directory below a root (the root included) and tells which
// of them anything opened since, through inotify: a test that a search
// never opens a directory fails when the search enters it and then drops
// what it found. Directories made after the watch began are not watched.
class OpenedDirectories {
public:
    explicit OpenedDirectories(const std::string& root);
    ~OpenedDirectories();
    OpenedDirectories(const OpenedDirectories&) = delete;
    OpenedDirectories& operator=(const OpenedDirectories&) = delete;

    // The watched directories opened since the watch began (or the last
    // call), by path.
    std::set<std::string> Take();

private:
    int m_fd = -1;
    std::map<int, std::string> m_paths;  // watch -> directory
};
