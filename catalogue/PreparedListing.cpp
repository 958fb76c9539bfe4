/*
 * Lists one directory and turns it into what the walk needs: records, hashes and prefixes for its
 * files, and jobs for its subdirectories. The path and spec are made from the parent's job, the
 * directory is read, and the rules drop entries before anything is built from them. Subdirectories
 * are made before files, because the files' step looks at them to decide whether it may move the
 * job's path away. Filing copies under other names comes last, since it rewrites finished file
 * entries.
 */
#include "catalogue/PreparedListing.h"

#include <string_view>

#include "catalogue/CollationPrefix.h"
#include "catalogue/CopyNames.h"
#include "catalogue/FileInfo.h"
#include "catalogue/ListingJob.h"
#include "catalogue/ListingRules.h"
#include "platform/core/MapStringToOb.h"
#include "platform/core/Text.h"

namespace {

constexpr std::string_view kAllFiles = "*.*";

bool IsDotEntry(std::string_view name) {
    return name == "." || name == "..";
}

// The spec has to end in "*.*": "c:\dos\*.*" gives "c:\dos\", with its last backslash.
std::string DirectoryPart(const std::string& strSpec) {
    return strSpec.substr(0, strSpec.size() - kAllFiles.size());
}

bool HasFiles(const CDirectoryListing& listing) {
    for (const FoundEntry& entry : listing.Entries()) {
        if ((entry.attribute & kAttrDirectory) == 0)
            return true;
    }
    return false;
}

// A directory without subdirectories gives its job's path to its folder:
// the walk needs no more of the job than its device and inode. One with
// subdirectories keeps it, for their listers to make theirs from.
void PrepareFiles(CListingJob& job, const CDirectoryListing& listing, CRecordArena& arena,
                  CPreparedListing& prepared) {
    if (!HasFiles(listing))
        return;
    CNativeDirectory native{
        prepared.subdirectories.empty() ? std::move(job.native.path) : job.native.path,
        job.native.device, job.native.inode};
    prepared.records.emplace(CRecordBlock::WithFolder(
        arena, CFolder{DirectoryPart(job.strSpec), std::move(native)}, listing.Entries()));
    const std::size_t nFiles = prepared.records->Count();
    prepared.files.reserve(nFiles);
    for (std::size_t i = 0; i < nFiles; ++i) {
        // The name is viewed in the record block, not in the listing, whose memory is reused for
        // the next directory.
        const std::string_view name = prepared.records->Record(i).NativeName();
        prepared.files.push_back({name, CMapStringToOb::HashKey(name), CollationPrefix(name)});
    }
}

// Files whose names are copies' are filed under the names they copy, kept
// with the listing; the rest under their own.
void FileCopiesUnderCopiedNames(CPreparedListing& prepared) {
    // Matches are gathered first so that their number is known before any name is viewed: a vector
    // that grew later would move its strings, and the views would dangle.
    std::vector<std::pair<std::size_t, std::string>> copies;
    for (std::size_t i = 0; i < prepared.files.size(); ++i) {
        if (std::optional<std::string> copied = CopiedName(prepared.files[i].name))
            copies.emplace_back(i, std::move(*copied));
    }
    // Made to its size first: the files' names point into its strings.
    prepared.copiedNames.reserve(copies.size());
    for (auto& [nFile, copied] : copies) {
        const std::string_view name = prepared.copiedNames.emplace_back(std::move(copied));
        // Hash and prefix are made anew so that all three fields describe the copied name; the
        // record itself keeps its own.
        prepared.files[nFile] = {name, CMapStringToOb::HashKey(name), CollationPrefix(name)};
    }
}

void PrepareSubdirectories(const std::shared_ptr<CListingJob>& job,
                           const CDirectoryListing& listing, CPreparedListing& prepared) {
    // Entries a (file), sub (directory), b (file), lib (directory) give sub 1 file before it and
    // index 0, lib 2 files and index 1.
    std::size_t nFilesBefore = 0;
    for (const FoundEntry& entry : listing.Entries()) {
        if ((entry.attribute & kAttrDirectory) == 0) {
            ++nFilesBefore;
            continue;
        }
        if (IsDotEntry(entry.name))
            continue;
        auto sub = std::make_shared<CListingJob>();
        sub->name = entry.name;
        sub->native.device = listing.Device();
        sub->native.inode = entry.inode;
        sub->parent = job;
        sub->nIndex = static_cast<std::uint32_t>(prepared.subdirectories.size());
        sub->nDepth = job->nDepth + 1;
        prepared.subdirectories.push_back({std::move(sub), nFilesBefore});
    }
}

}  // namespace

std::string SubdirectorySpec(const std::string& strParentSpec, std::string_view name) {
    std::string spec;
    AssignSubdirectorySpec(spec, strParentSpec, name);
    return spec;
}

void AssignSubdirectorySpec(std::string& spec, const std::string& strParentSpec,
                            std::string_view name) {
    // The one extra byte is the new backslash: "c:\dos\*.*" (10) and "Sub" (3) make the 14 bytes
    // of "c:\dos\sub\*.*".
    spec.reserve(strParentSpec.size() + name.size() + 1);
    spec.assign(strParentSpec, 0, strParentSpec.size() - kAllFiles.size());
    spec.append(name).append("\\").append(kAllFiles);
    // Only the spec is lowered; the job's name keeps its case, which the native path needs.
    AnsiLower(spec);
}

std::size_t CPreparedListing::Bytes() const {
    std::size_t bytes = sizeof *this + files.capacity() * sizeof(CPreparedFile) +
                        subdirectories.capacity() * sizeof(CPreparedSubdirectory);
    // Records are made only when there is at least one file, so Record(0) exists whenever records
    // is set.
    if (records)
        bytes += records->Bytes() + 2 * records->Record(0).m_strPath.size();
    for (const CPreparedSubdirectory& sub : subdirectories)
        bytes += sizeof(CListingJob) + sub.job->name.size();
    for (const std::string& name : copiedNames)
        bytes += sizeof name + name.capacity();
    return bytes;
}

CPreparedListing PrepareListing(CDirectorySearch& search, CDirectoryListing& scratch,
                                CRecordArena& arena, const std::shared_ptr<CListingJob>& job,
                                std::stop_token stop, const CListingRules* pRules) {
    CPreparedListing prepared;
    try {
        // A job with a parent has only its name until now, so the parent's path and spec must be
        // made already and still be in place. A root brings its own.
        if (job->parent) {
            job->native.path =
                CDirectoryListing::SubdirectoryPath(job->parent->native.path, job->name);
            job->strSpec = SubdirectorySpec(job->parent->strSpec, job->name);
        } else if (pRules != nullptr && pRules->LeavesOutRoot(job->native.path)) {
            // A drive whose folder is left out searches as empty.
            prepared.outcome = CDirectorySearch::Outcome::listed;
            return prepared;
        }
        prepared.outcome = search.Read(job->native, job->bDriveRoot, scratch, stop);
        if (prepared.outcome == CDirectorySearch::Outcome::listed) {
            // Entries are dropped before jobs and records are made, so indexes and file counts
            // cover only what stays.
            if (pRules != nullptr)
                pRules->Apply(job->native.path, scratch);
            PrepareSubdirectories(job, scratch, prepared);
            PrepareFiles(*job, scratch, arena, prepared);
            if (pRules != nullptr && pRules->JoinsCopies())
                FileCopiesUnderCopiedNames(prepared);
        }
    } catch (...) {
        // Anything half made is dropped, so a failure carries no files or subdirectories and its
        // outcome is unreachable again.
        prepared = CPreparedListing{};
        prepared.failure = std::current_exception();
    }
    return prepared;
}
