#pragma once

#include <cstddef>
#include <string>

// The shape of a generated tree: files spread evenly over directories two
// levels deep, a share of them carrying names that other files carry too,
// with modification times spread as a disk's are, or all made at once.
struct TreeShape {
    std::size_t nFiles = 1'000'000;
    std::size_t nDirectories = 50'000;
    double repeatedShare = 0.30;  // files whose name occurs at least twice
    bool bUniformDates = false;   // every file as made, within a minute or so
};

// Creates the tree under root (which must exist and be empty). Files are
// empty; their names are 8.3 names like the old disks had, the same with
// either kind of dates. Spread dates, from a seed of their own: three
// quarters of a directory's files from one to three days of its own, the
// rest anywhere from 1995 to 2025.
void GenerateTree(const std::string& root, const TreeShape& shape);

// The directories programs keep for themselves, which users leave out of a
// search.
inline constexpr const char* kExcludableDirectories[] = {"node_modules", "__pycache__", "build",
                                                         "vendor", "target"};

// Creates, under root (existing, empty), a tenth of shape's files in a tenth
// of its directories, every one of them inside a directory named as one of
// kExcludableDirectories, as projects and environments hold them: many
// names that recur in every package, some of their own.
void GenerateExcludableTree(const std::string& root, const TreeShape& shape);

// "spread dates (1995-2025)" or "uniform dates (within 40 s)": what the
// modification times of a sample of root's files show.
std::string DescribeTreeDates(const std::string& root);

// Creates, under root, nNames names of three files each of nFileBytes
// bytes: two identical, the third differing from them in its middle byte
// only, so that a comparison reads all three whole.
void GenerateContentTree(const std::string& root, std::size_t nNames, std::size_t nFileBytes);
