#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Folder.h"
#include "catalogue/RecordBlock.h"
#include "platform/os/DirectorySearch.h"

class CListingRules;
struct CListingJob;

// A file of a prepared listing, as the walk files it: its native name (in
// the record's block), the name's hash and its collation prefix, all made
// by the lister, so that the walk reads none of the name's bytes to file it.
struct CPreparedFile {
    std::string_view name;
    std::uint64_t hash;
    std::uint64_t prefix;  // CollationPrefix
};

// A subdirectory of a prepared listing and where it stands among the files.
struct CPreparedSubdirectory {
    std::shared_ptr<CListingJob> job;
    std::size_t nFilesBefore;  // the listing's files that come before it
};

// One directory made ready for the walk: its files as records with their
// names' hashes, its subdirectories with the texts the walk will show for
// them, all in the directory's own order ("." and ".." left out: the walk
// passes them by). Whatever listing threw is kept, to be thrown again on the
// walk's thread when the walk reaches the directory.
struct CPreparedListing {
    CDirectorySearch::Outcome outcome = CDirectorySearch::Outcome::unreachable;
    std::exception_ptr failure;
    std::optional<CRecordBlock> records;  // with their folder; none when there is no file
    std::vector<CPreparedFile> files;
    std::vector<CPreparedSubdirectory> subdirectories;
    // The names copies are filed under, where copies are joined and a file's
    // own name is a copy's; its files' names point into them.
    std::vector<std::string> copiedNames;

    // The memory the listing holds, roughly, in bytes.
    std::size_t Bytes() const;
    // Bytes() as the read-ahead counted it when the listing began to wait:
    // the subdirectories' jobs change once workers list them.
    std::size_t nCountedBytes = 0;
    // Whose memory it is, for the read-ahead to free it there: a worker's
    // number + 1, or 0 for the walk's thread.
    unsigned nLister = 0;
};

// A subdirectory's spec: the parent's directory part, the name, "\*.*",
// lowered as the walk lowers it ("c:\dos\*.*" and "Sub" give "c:\dos\sub\*.*").
std::string SubdirectorySpec(const std::string& strParentSpec, std::string_view name);
// The same, made in spec's own memory (spec and strParentSpec are not one).
void AssignSubdirectorySpec(std::string& spec, const std::string& strParentSpec,
                            std::string_view name);

// Lists job's directory with search (never marking it entered) and prepares
// it. scratch is the thread's listing, reused from one directory to the next;
// the records come from the thread's arena. pRules (none: nothing) leaves
// entries out and names the files' groups.
// A stop request ends it early. Failures are kept in the result, not thrown.
CPreparedListing PrepareListing(CDirectorySearch& search, CDirectoryListing& scratch,
                                CRecordArena& arena, const std::shared_ptr<CListingJob>& job,
                                std::stop_token stop, const CListingRules* pRules = nullptr);
