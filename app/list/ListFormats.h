#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One listed file as the machine-readable formats write it.
struct CListedFile {
    unsigned group;                // 1-based number of its name group in list order
    std::string_view name;         // exactly as the filesystem gave it
    std::uint64_t size;            // bytes
    std::int64_t mtimeNs;          // modification time, nanoseconds since the epoch
    std::string_view path;         // absolute native path
    std::optional<unsigned> copy;  // the content comparison's set number within
                                   // the group, 0 for content unique in it; none
                                   // when not known
};

// One pair of copied folders as the machine-readable formats write it.
struct CListedFolderPair {
    std::uint32_t shared;  // entries in both
    int likeness;          // whole percent, rounded down
    std::uint32_t namesA;  // entries of each side, the first side's first
    std::uint32_t namesB;
    std::optional<std::uint32_t> identical;  // none without a content comparison
    std::string_view pathA;                  // absolute native paths
    std::string_view pathB;
};

// Whether the tab-separated and JSON forms carry the content comparison's
// "copy" column.
enum class CopyColumn { omitted, written };

// Where a text goes: a terminal gets the control bytes of names and paths
// escaped, files and pipes the exact bytes.
enum class TextTarget { exact, terminal };

// "group\tname\tsize\tmtime\tpath", then "\tcopy" when written; a line feed.
std::string TsvHeader(CopyColumn column);
// The file's line of the tab-separated list: name and path escaped as
// TsvField does; an unknown copy is an empty field.
std::string TsvLine(const CListedFile& file, CopyColumn column, TextTarget target);
// The file's JSON Lines object: "group", "name", "size", "mtime", "path" and,
// when written, "copy" (null when not known); a line feed.
std::string JsonLine(const CListedFile& file, CopyColumn column);
// "shared\tlikeness\tnames_a\tnames_b\tidentical\tpath_a\tpath_b" and a line feed.
std::string TsvFolderHeader();
// The pair's line of the tab-separated list, paths escaped as TsvField does;
// an unknown identical is an empty field.
std::string TsvFolderLine(const CListedFolderPair& pair, TextTarget target);
// The pair's JSON Lines object with the keys of the header; identical null
// when not known.
std::string JsonFolderLine(const CListedFolderPair& pair);

// The file's path and a NUL; on a terminal the NUL is shown escaped too.
std::string Paths0Entry(std::string_view path, TextTarget target);

// A modification time in UTC to the second: "2001-09-09T01:46:40Z".
std::string UtcTimeText(std::int64_t mtimeNs);
