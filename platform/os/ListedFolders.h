#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether the native directory dir is folder or lies under it, compared
// component by component: "/a/Backup" holds "/a/Backup/x" but not
// "/a/Backup2". Both are absolute paths with no "." or ".." component and no
// "/" at the end (but "/" itself, which holds everything).
bool FolderHolds(std::string_view folder, std::string_view dir);

// Absolute folders a user lists (left out of a search, protected), as a
// search finds them: each is resolved with realpath when the list is made,
// at the search's start, since the search reaches every directory by its
// real path. A folder that does not exist is kept as written, its repeated
// and final "/" and its "." components dropped.
class CListedFolders {
public:
    CListedFolders() = default;
    explicit CListedFolders(const std::vector<std::string>& folders);

    bool IsEmpty() const { return m_folders.empty(); }
    const std::vector<std::string>& Folders() const { return m_folders; }
    // Whether dir is one of the folders or lies under one.
    bool Holds(std::string_view dir) const;
    // Whether the subdirectory name of parent, where parent lies in none of
    // the folders, is one of them: it can lie in one only by being it.
    bool IsFolder(std::string_view parent, std::string_view name) const;

private:
    std::vector<std::string> m_folders;
};
