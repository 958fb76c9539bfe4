#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/os/DirectoryKeySet.h"
#include "platform/os/FoundEntry.h"
#include "platform/os/LocalTimeTable.h"
#include "platform/os/NativeDirectory.h"

struct stat;

// The entries of one directory, read whole. Names point into the listing.
class CDirectoryListing {
public:
    const std::vector<FoundEntry>& Entries() const { return m_entries; }
    // The native directory an entry with kAttrDirectory stands for.
    CNativeDirectory Subdirectory(const CNativeDirectory& parent, const FoundEntry& entry) const;
    // The path of the entry name of the directory at parentPath.
    static std::string SubdirectoryPath(const std::string& parentPath, std::string_view name);
    // The device the listed directory lies on, as its subdirectories do.
    std::uint64_t Device() const { return m_device; }
    void Clear();
    // Keeps the entries keep(entry) says yes to, in their order; their
    // names stay where they are.
    template <class Keep>
    void KeepEntries(Keep keep) {
        std::erase_if(m_entries, [&keep](const FoundEntry& entry) { return !keep(entry); });
    }

private:
    friend class CDirectorySearch;
    std::vector<FoundEntry> m_entries;
    std::vector<char> m_names;  // the bytes of every name, the entries' views point here
    std::uint64_t m_device = 0;
};

// Directory listing for one search over one or more drives. It never follows
// a symbolic link, stays on the filesystem of the drive being searched, and
// enters no directory twice in the same search.
class CDirectorySearch {
public:
    // Converts times in the zone that stands now, with a table of its own
    // (CLocalTimeTable::ForCurrentZone).
    CDirectorySearch();
    // Converts times with localTime, which must outlive the search: the
    // searches of one search's threads share one.
    explicit CDirectorySearch(const CLocalTimeTable& localTime);

    const CLocalTimeTable& LocalTime() const { return *m_pLocalTime; }

    // The root of a drive, by its real path (rootPath with its symbolic links
    // resolved, so that no path built below it goes through one), or nothing
    // when the directory does not exist or cannot be opened (a drive with no
    // disk in it). Throws as List does when the program runs out.
    std::optional<CNativeDirectory> OpenRoot(const std::string& rootPath);

    // Lists dir into out, in the directory's own order: "." and ".." first
    // unless dir is a drive's root, then every regular file and directory
    // whose name does not begin with "." and that lies on dir's filesystem.
    // A directory that cannot be read (no permission, gone), is no longer the
    // one found, or was already listed in this search lists as empty; returns
    // false then. Running out is the program's failure, not the directory's:
    // std::bad_alloc for memory (ENOMEM), CFileException tooManyOpenFiles
    // with the errno and dir's path for descriptors (EMFILE, ENFILE).
    bool List(const CNativeDirectory& dir, bool isRoot, CDirectoryListing& out);

    // What reading a directory without entering it gave.
    enum class Outcome {
        unreachable,  // not opened, or no longer the directory found: not entered
        listed,       // read whole
        unreadable,   // opened, but its entries could not be read: lists as empty
    };
    // List without the mark that keeps a search from listing a directory
    // twice, for reading ahead on another thread: the search marks what it
    // walks into with Enter, in its own order. Each thread reads with a
    // search of its own. A stop request ends the reading early (unreadable).
    // Throws as List does when the program runs out.
    Outcome Read(const CNativeDirectory& dir, bool isRoot, CDirectoryListing& out,
                 std::stop_token stop = {});
    // Marks dir as entered in this search; false when it already was.
    bool Enter(const CNativeDirectory& dir);

private:
    bool IsReadOnlyVolume(int fd, std::uint64_t device);
    Outcome ReadOpened(int fd, const CNativeDirectory& dir, const struct stat& self, bool isRoot,
                       CDirectoryListing& out, const std::stop_token& stop);

    std::unique_ptr<const CLocalTimeTable> m_pOwnLocalTime;  // when not shared
    const CLocalTimeTable* m_pLocalTime;                     // read-only
    CDirectoryKeySet m_entered;
    unsigned m_euid;
    std::vector<unsigned> m_groups;  // the user's group ids, effective one included; sorted
    std::vector<char> m_buffer;      // the raw entries of the directory last read, reused
    std::unordered_map<std::uint64_t, bool> m_readOnlyVolumes;  // device -> mounted read-only
};
