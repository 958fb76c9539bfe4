/*
 * Resolves a user's folder list to absolute paths once, at construction, then answers by string
 * comparison alone whether a directory is in the list or beneath it. Only the resolving touches
 * the filesystem, so a folder renamed or relinked later goes unnoticed by the queries.
 */
#include "platform/os/ListedFolders.h"

#include <stdlib.h>

#include <memory>

namespace {

// The path without repeated or final "/" and without "." components.
std::string Normalized(std::string_view path) {
    std::string normal;
    std::size_t i = 0;
    while (i < path.size()) {
        const std::size_t begin = path.find_first_not_of('/', i);
        if (begin == std::string_view::npos)
            break;
        std::size_t end = path.find('/', begin);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view component = path.substr(begin, end - begin);
        if (component != ".")
            normal.append("/").append(component);
        i = end;
    }
    return normal.empty() ? "/" : normal;
}

// Any failure of realpath, not just a missing folder, falls back to the cleaned-up text. realpath
// allocates its result with malloc, hence the free deleter.
std::string Resolved(const std::string& folder) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr),
                                                           &std::free);
    return real ? std::string(real.get()) : Normalized(folder);
}

}  // namespace

bool FolderHolds(std::string_view folder, std::string_view dir) {
    // Root already ends in its separator, so the test below would fail for it: in "/a" it would
    // find 'a' at index 1, not a slash.
    if (folder == "/")
        return !dir.empty() && dir.front() == '/';
    return dir.starts_with(folder) && (dir.size() == folder.size() || dir[folder.size()] == '/');
}

CListedFolders::CListedFolders(const std::vector<std::string>& folders) {
    m_folders.reserve(folders.size());
    for (const std::string& folder : folders)
        m_folders.push_back(Resolved(folder));
}

bool CListedFolders::Holds(std::string_view dir) const {
    for (const std::string& folder : m_folders) {
        if (FolderHolds(folder, dir))
            return true;
    }
    return false;
}

bool CListedFolders::IsFolder(std::string_view parent, std::string_view name) const {
    const bool bRoot = parent == "/";
    // Length of the joined path, found without building it: "/a" and "b" give 2 + 1 + 1 = 4, as
    // "/a/b" has. With equal length, prefix, slash and suffix account for the whole string.
    const std::size_t nSize = parent.size() + (bRoot ? 0 : 1) + name.size();
    for (const std::string& folder : m_folders) {
        if (folder.size() == nSize && folder.starts_with(parent) && folder.ends_with(name) &&
            (bRoot || folder[parent.size()] == '/')) {
            return true;
        }
    }
    return false;
}
