#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FileException.h"
#include "platform/os/DirectorySearch.h"
#include "platform/os/FileIdentity.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempTree.h"

// A listed entry copied out of its listing.
struct ListedEntry {
    std::string name;
    std::uint8_t attribute;
    std::uint16_t time;
    std::uint16_t date;
    std::uint64_t size;
    std::uint64_t inode;
    std::int64_t mtimeNs;
};

inline std::vector<ListedEntry> Copied(const CDirectoryListing& listing) {
    std::vector<ListedEntry> entries;
    for (const FoundEntry& e : listing.Entries()) {
        entries.push_back(
            {std::string(e.name), e.attribute, e.time, e.date, e.size, e.inode, e.mtimeNs});
    }
    return entries;
}

inline std::vector<std::string> NamesOf(const CDirectoryListing& listing) {
    std::vector<std::string> names;
    for (const FoundEntry& e : listing.Entries())
        names.emplace_back(e.name);
    return names;
}

inline std::vector<std::string> SortedNamesOf(const CDirectoryListing& listing) {
    std::vector<std::string> names = NamesOf(listing);
    std::sort(names.begin(), names.end());
    return names;
}

inline const FoundEntry* FindEntry(const CDirectoryListing& listing, std::string_view name) {
    for (const FoundEntry& e : listing.Entries()) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

// The directory at path as a search reaches it, by its status.
inline CNativeDirectory NativeDirectoryAt(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path << ": " << std::strerror(errno);
    return {path, st.st_dev, st.st_ino};
}

// Lists path as a drive's root (isRoot) or as a subdirectory, in a search of its own.
inline bool ListOnce(const std::string& path, bool isRoot, CDirectoryListing& out) {
    CDirectorySearch search;
    return search.List(NativeDirectoryAt(path), isRoot, out);
}

inline int OpenDescriptorCount() {
    int count = 0;
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr)
        return -1;
    while (const struct dirent* e = ::readdir(fds)) {
        if (e->d_name[0] != '.')
            ++count;
    }
    ::closedir(fds);
    return count - 1;  // the descriptor of the listing itself
}

// A file as a search found it: its directory and its identity.
struct Found {
    CNativeDirectory dir;
    std::string name;
    CFileIdentity identity;
};

// The file name in the root of tree as a search finds it.
inline Found FindFile(const TempTree& tree, const std::string& name) {
    CDirectorySearch search;
    const std::optional<CNativeDirectory> root = search.OpenRoot(tree.Root());
    EXPECT_TRUE(root);
    CDirectoryListing listing;
    EXPECT_TRUE(search.List(*root, true, listing));
    const FoundEntry* entry = FindEntry(listing, name);
    EXPECT_NE(entry, nullptr) << name;
    if (entry == nullptr)
        return {};
    return {*root, name, {root->device, entry->inode, entry->size, entry->mtimeNs, entry->ctimeNs}};
}

// What became of "file" (made with the bytes "found" at 1,000,000,000 s)
// between the search and acting on it; each must keep it.
struct IdentityFault {
    const char* name;
    std::function<void(const TempTree&)> change;
    bool bSomethingLeftAtTheName = true;
};

inline const std::vector<IdentityFault>& IdentityFaults() {
    static const std::vector<IdentityFault> faults = {
        {"its size changed",
         [](const TempTree& tree) { tree.MakeFileWithTime("file", "longer now", 1'000'000'000); }},
        {"its time changed",
         [](const TempTree& tree) { tree.MakeFileWithTime("file", "found", 1'000'000'001); }},
        {"it was rewritten with its size and times put back",
         [](const TempTree& tree) { tree.RewriteKeepingTimes("file", "FOUND"); }},
        {"another file of the same size and time took its name",
         [](const TempTree& tree) {
             tree.MakeFileWithTime("newcomer", "found", 1'000'000'000);
             ASSERT_SYS_OK(::rename(tree.Path("newcomer").c_str(), tree.Path("file").c_str()));
         }},
        {"it became read-only", [](const TempTree& tree) { tree.SetMode("file", 0444); }},
        {"a link to it took its name",
         [](const TempTree& tree) {
             ASSERT_SYS_OK(::rename(tree.Path("file").c_str(), tree.Path("elsewhere").c_str()));
             tree.MakeSymlink("elsewhere", "file");
         }},
        {"it is gone",
         [](const TempTree& tree) { ASSERT_SYS_OK(::unlink(tree.Path("file").c_str())); }, false},
    };
    return faults;
}

// For RunInChild: the child may open only count descriptors more (the
// lowest free numbers go first, so the limit lies just past the count-th).
inline bool LimitFreeDescriptors(int count) {
    // The undefined-behaviour sanitizer checks the type of an object the
    // first time with a pipe; a type it has seen is checked from its cache.
    (void)CFileException(CFileException::tooManyOpenFiles, EMFILE, "").what();
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    rlim_t number = 0;
    for (int free = 0;; ++number) {
        const bool isFree = ::fcntl(static_cast<int>(number), F_GETFD) < 0 && errno == EBADF;
        if (isFree && free++ == count)
            break;
    }
    limit.rlim_cur = number;
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// For RunInChild: become the user nobody (only root can).
inline bool BecomeNobody() {
    constexpr uid_t kNobody = 65534;
    return ::geteuid() == 0 && ::setgroups(0, nullptr) == 0 &&
           ::setresgid(kNobody, kNobody, kNobody) == 0 &&
           ::setresuid(kNobody, kNobody, kNobody) == 0;
}
