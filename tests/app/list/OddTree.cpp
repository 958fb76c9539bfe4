#include "tests/app/list/OddTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// A name or a directory below a drive's root, and its tab-separated form.
struct OddText {
    std::string bytes;
    std::string tsv;
};

// In the order the list sorts them: case folded, byte by byte.
const OddText kNames[] = {
    {"a\tb", "a\\tb"},
    {"a\nb", "a\\nb"},
    {"A.BAT", "A.BAT"},
    {"back\\slash", "back\\\\slash"},
    {"bad\xff"
     "byte",
     "bad\\xff"
     "byte"},
    {"caf\xc3\xa9", "caf\xc3\xa9"},
    {"del\x7f", "del\\x7f"},
    {"esc\x1b]0;owned\x07", "esc\\x1b]0;owned\\x07"},
    {"name with space", "name with space"},
    {"quote\"d", "quote\"d"},
    {"trunc\xc3", "trunc\\xc3"},
};

const OddText kDirs[] = {
    {"", ""},
    {"tab\tdir", "tab\\tdir"},
    {"nl\ndir", "nl\\ndir"},
    {"\xfe-dir", "\\xfe-dir"},
    {"\xc3\xa9 dir", "\xc3\xa9 dir"},
    {"e\x1b]0;T\x07", "e\\x1b]0;T\\x07"},
    {"back\\dir", "back\\\\dir"},
    {"tab\tdir/nl\ndir", "tab\\tdir/nl\\ndir"},
};

struct OddFile {
    char drive;  // the directory of drive C, D or E
    int dir;     // in kDirs
    int name;    // in kNames
};

const OddFile kFiles[] = {
    {'c', 0, 0}, {'d', 1, 0}, {'c', 2, 1}, {'e', 0, 1},  {'c', 0, 2},  {'d', 0, 2},
    {'e', 0, 2}, {'d', 6, 3}, {'e', 0, 3}, {'c', 3, 4},  {'d', 0, 4},  {'c', 4, 5},
    {'e', 5, 5}, {'c', 0, 6}, {'d', 0, 6}, {'d', 0, 7},  {'e', 1, 7},  {'c', 7, 8},
    {'e', 0, 8}, {'c', 0, 9}, {'e', 0, 9}, {'d', 3, 10}, {'e', 0, 10},
};

struct UtcTime {
    std::time_t time;
    const char* text;
};

const UtcTime kTimes[] = {
    {-31536000, "1969-01-01T00:00:00Z"},
    {0, "1970-01-01T00:00:00Z"},
    {1000000000, "2001-09-09T01:46:40Z"},
    {4102444799, "2099-12-31T23:59:59Z"},
};

// A file's path below the tree's root, made of its drive, its directory's
// text (the bytes, or the tab-separated form) and its name's.
std::string Below(char drive, std::string_view dir, std::string_view name) {
    std::string rel(1, drive);
    rel += '/';
    if (!dir.empty())
        rel.append(dir).append("/");
    return rel.append(name);
}

std::string RealPath(const std::string& path) {
    char real[PATH_MAX];
    EXPECT_NE(::realpath(path.c_str(), real), nullptr) << path;
    return real;
}

}  // namespace

COddTree::COddTree() {
    const std::string root = RealPath(m_tree.Root());
    EXPECT_EQ(root.find_first_of("\\\t\n\r\x7f"), std::string::npos)
        << "the tree's own path needs no escape: " << root;
    std::size_t index = 0;
    for (const OddFile& file : kFiles) {
        const std::string& name = kNames[file.name].bytes;
        const std::uint64_t size = 97 * (index + 1);
        const UtcTime& mtime = kTimes[index % std::size(kTimes)];
        m_tree.MakeFileWithTime(Below(file.drive, kDirs[file.dir].bytes, name),
                                std::string(size, 'x'), mtime.time);
        m_listed.push_back(
            {static_cast<unsigned>(file.name + 1), name, kNames[file.name].tsv, size, mtime.text,
             root + "/" + Below(file.drive, kDirs[file.dir].bytes, name),
             root + "/" + Below(file.drive, kDirs[file.dir].tsv, kNames[file.name].tsv)});
        ++index;
    }
    // Names found once are not listed.
    m_tree.MakeFile("c/lonely");
    m_tree.MakeFile("d/nl\ndir/only\x1b");
    // Groups in name order; within a group the last drive searched comes first.
    std::stable_sort(m_listed.begin(), m_listed.end(),
                     [](const ListedOddFile& a, const ListedOddFile& b) {
                         if (a.group != b.group)
                             return a.group < b.group;
                         return a.path > b.path;
                     });
}

std::vector<std::string> COddTree::Drives() const {
    return {m_tree.Path("c"), m_tree.Path("d"), m_tree.Path("e")};
}
