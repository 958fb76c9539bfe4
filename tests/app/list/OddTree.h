#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempTree.h"

// A file the report should list from the odd tree, with the forms the
// tab-separated list writes its name and path in.
struct ListedOddFile {
    unsigned group;
    std::string name;
    std::string nameTsv;
    std::uint64_t size;
    std::string mtime;  // UTC, "1969-01-01T00:00:00Z"
    std::string path;   // absolute, below the tree's real path
    std::string pathTsv;
};

// Three drives' directories holding names with every kind of awkward byte
// (tab, line feed, backslash, blank, quote, a terminal escape, DEL, bytes
// that are not UTF-8, é) in directories named as oddly, each name once per
// drive, so the list's order follows from the names and the drive order.
class COddTree {
public:
    COddTree();

    // The directory arguments that make the drives C, D and E.
    std::vector<std::string> Drives() const;
    // What the report lists, in list order.
    const std::vector<ListedOddFile>& Listed() const { return m_listed; }
    const TempTree& Tree() const { return m_tree; }

private:
    TempTree m_tree;
    std::vector<ListedOddFile> m_listed;
};
