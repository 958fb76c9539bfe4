#include "catalogue/DriveScan.h"

#include <algorithm>
#include <new>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/ListingJob.h"
#include "catalogue/ListingRules.h"
#include "catalogue/ReadAhead.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Text.h"
#include "platform/os/DriveTable.h"
#include "platform/os/FreeMemory.h"
#include "platform/os/WorkerPool.h"

namespace {

// Measured on a 15-core machine: past this many threads, listing and
// statting do not get faster.
constexpr unsigned kMaxDefaultJobs = 16;
// Cold, on a virtual disk, the search went from 0.9 to 0.6 times gdu's time
// with three times as many listers as processors.
constexpr unsigned kDiskWorkersPerWorker = 2;
// How far ahead of the file being filed each step of bringing its name's
// map slot, entry and list into the cache runs. The files ahead run on into
// the directory the walk enters next, so that filing its first files does
// not wait for three misses in a row.
constexpr std::size_t kPrefetchAhead[3] = {12, 8, 4};

// The drive string's item at the cursor: up to the next line feed or the end.
std::string DriveItemAt(const std::string& strDrives, std::size_t nCursor) {
    if (nCursor >= strDrives.size())
        return {};
    const std::size_t end = strDrives.find('\n', nCursor);
    return strDrives.substr(nCursor, end == std::string::npos ? std::string::npos : end - nCursor);
}

}  // namespace

unsigned DefaultSearchJobs() {
    return std::min(UsableProcessors(), kMaxDefaultJobs);
}

// One directory being scanned: what the recursion of the old scan kept on
// its stack, held on the heap so no depth of tree can overflow the stack.
// A search keeps one for each depth it has reached and reuses it for every
// directory at that depth: the walk's thread makes and frees no texts and
// no levels for each directory.
struct CDriveScan::Level {
    explicit Level(CReadAhead& readAhead) : m_readAhead(readAhead) {}
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
    ~Level() { Leave(); }

    // Done with the directory. One left before all its subdirectories were
    // entered (a cancel, a failure) gives the rest up. Its listing goes back
    // to the read-ahead; the level is ready for the next directory.
    void Leave() {
        try {
            if (nNextSubdirectory < listing.subdirectories.size())
                m_readAhead.Abandon(listing.subdirectories, nNextSubdirectory);
        } catch (const std::bad_alloc&) {
            // Memory ran out while the search was given up: what waits for
            // these subdirectories stays allocated, the search ends as it must.
        }
        try {
            if (listing.records || !listing.files.empty() || !listing.subdirectories.empty())
                m_readAhead.Reclaim(std::move(listing));
        } catch (const std::bad_alloc&) {
            // Not taken: the listing is freed here instead.
        }
        listing = CPreparedListing{};
        pRecords = nullptr;
        pFollowing = nullptr;
        nNextFile = 0;
        nNextSubdirectory = 0;
    }

    std::string strSpec;  // lower case: "c:\dos\*.*"
    std::string strText;  // "Searching c:\dos\*.*...", shown on entering and on leaving
    CPreparedListing listing;
    CRecordBlock* pRecords = nullptr;  // the listing's records, adopted by the catalogue
    // The directory the walk enters after this one's last file, when that
    // is its next sibling; its parent's listing holds it.
    const CListingJob* pFollowing = nullptr;
    std::size_t nNextFile = 0;
    std::size_t nNextSubdirectory = 0;

    bool SubdirectoryIsNext() const {
        return nNextSubdirectory < listing.subdirectories.size() &&
               listing.subdirectories[nNextSubdirectory].nFilesBefore == nNextFile;
    }
    bool FileIsNext() const { return nNextFile < listing.files.size(); }

private:
    CReadAhead& m_readAhead;
};

CDriveScan::CDriveScan(CVeltraneDoc* pDoc, CScanProgress* pProgress, unsigned nJobs)
    : m_pDoc(pDoc),
      m_pProgress(pProgress),
      m_localTime(CLocalTimeTable::ForCurrentZone()),
      m_search(m_localTime),
      m_pRules(CListingRules::For(pDoc->m_searchOptions)),
      m_order(pDoc->m_searchOptions.order) {
    m_nWorkers = (nJobs == 0 ? DefaultSearchJobs() : nJobs) - 1;
    // Jobs asked for are the threads the search uses; by default it may put
    // more listings in flight while the disk is the bound.
    m_nDiskWorkers = nJobs == 0 ? kDiskWorkersPerWorker * m_nWorkers : 0;
}

CDriveScan::~CDriveScan() = default;

bool CDriveScan::ScanAndCollate() {
    const int nResult = ScanChosenDrives();
    // The workers and what they kept, and the directories entered, go
    // before the collation needs memory: the walk is over.
    m_pReadAhead.reset();
    m_search = CDirectorySearch(m_localTime);
    GiveBackFreeMemory();
    if (nResult == 0) {
        m_pProgress->ShowText("Scan terminated early");
        return false;
    }
    m_pProgress->ShowText("Scan finished, starting sort");
    m_pDoc->BuildDuplicateList();
    if (m_order != ListOrder::byName)
        OrderDuplicateList(*m_pDoc, m_order);
    m_pProgress->ShowText(m_pDoc->CountsText());
    return true;
}

int CDriveScan::ScanChosenDrives() {
    m_nDriveCursor = 0;
    int nResult = 1;
    std::string item = DriveItemAt(m_pDoc->m_strDrives, m_nDriveCursor);
    while (!item.empty() && nResult == 1) {
        m_nDriveCursor += item.size() + 1;
        nResult = SearchDrive(item + ":\\*.*");
        item = DriveItemAt(m_pDoc->m_strDrives, m_nDriveCursor);
    }
    return nResult;
}

int CDriveScan::SearchDrive(const std::string& strRootSpec) {
    std::optional<CNativeDirectory> root;
    const CDriveTable drives = CurrentDrives();
    if (const CDrive* pDrive = strRootSpec.empty() ? nullptr : drives.Find(strRootSpec[0])) {
        root = m_search.OpenRoot(pDrive->root);
    }
    return SearchDirectory(strRootSpec, std::move(root), true);
}

int CDriveScan::SearchDirectory(std::string strSpec, std::optional<CNativeDirectory> native,
                                bool bDriveRoot) {
    AnsiLower(strSpec);
    if (!m_pReadAhead) {
        m_pReadAhead =
            std::make_unique<CReadAhead>(m_nWorkers, m_search, ReadAheadBoundFor(m_nWorkers),
                                         m_pRules.get(), CDiskWorkers{m_nDiskWorkers});
    }
    std::shared_ptr<CListingJob> root;
    if (native) {
        root = m_pReadAhead->RootJob(std::move(*native), strSpec);
        root->bDriveRoot = bDriveRoot;
    }
    std::vector<std::unique_ptr<Level>> levels;  // the first nDepth are in use
    std::size_t nDepth = 0;
    Level& top = LevelAt(levels, nDepth++);
    top.strSpec = std::move(strSpec);
    Enter(top, root);
    while (true) {
        Level& level = *levels[nDepth - 1];
        if (level.SubdirectoryIsNext()) {
            const CPreparedSubdirectory& sub =
                level.listing.subdirectories[level.nNextSubdirectory++];
            Level& next = LevelAt(levels, nDepth++);
            AssignSubdirectorySpec(next.strSpec, level.strSpec, sub.job->name);
            Enter(next, sub.job);
            next.pFollowing = level.SubdirectoryIsNext()
                                  ? level.listing.subdirectories[level.nNextSubdirectory].job.get()
                                  : nullptr;
            continue;
        }
        if (level.FileIsNext()) {
            FileNext(level);
        } else {
            ShowSearching(level);
            m_pProgress->LetOneMessageThrough();
            level.Leave();
            if (--nDepth == 0)
                return 1;
        }
        // Tested after every filed file and every completed subdirectory.
        if (!m_pDoc->m_bSearching) {
            m_pProgress->ShowText("Search cancelled");
            // A cancelled level has returned 0: each enclosing level shows its
            // own text again, lets one message through and returns 0 as well.
            levels[--nDepth]->Leave();
            while (nDepth > 0) {
                Level& enclosing = *levels[--nDepth];
                ShowSearching(enclosing);
                m_pProgress->LetOneMessageThrough();
                enclosing.Leave();
            }
            return 0;
        }
    }
}

CDriveScan::Level& CDriveScan::LevelAt(std::vector<std::unique_ptr<Level>>& levels,
                                       std::size_t nDepth) {
    if (nDepth == levels.size())
        levels.push_back(std::make_unique<Level>(*m_pReadAhead));
    return *levels[nDepth];
}

void CDriveScan::Enter(Level& level, const std::shared_ptr<CListingJob>& job) {
    level.strText.assign("Searching ").append(level.strSpec).append("...");
    ShowSearching(level);
    m_pProgress->LetOneMessageThrough();
    if (!job)
        return;
    CPreparedListing listing = m_pReadAhead->Take(job);
    // A failure of listing, met ahead on a worker, is thrown here, where the
    // walk itself would have met it.
    if (listing.failure)
        std::rethrow_exception(listing.failure);
    const bool bReached = listing.outcome != CDirectorySearch::Outcome::unreachable;
    if (bReached && !m_search.Enter(job->native)) {
        m_pReadAhead->Abandon(listing.subdirectories);
        return;
    }
    level.listing = std::move(listing);
    level.pRecords = m_pDoc->AdoptRecords(std::move(level.listing.records));
    level.listing.records.reset();
    if (!level.listing.copiedNames.empty())
        m_pDoc->AdoptCopiedNames(std::move(level.listing.copiedNames));
    const std::vector<CPreparedFile>& files = level.listing.files;
    for (int step = 0; step < 3; ++step) {
        for (std::size_t i = 0; i < std::min(files.size(), kPrefetchAhead[step]); ++i)
            m_pDoc->PrefetchName(files[i].hash, step);
    }
}

void CDriveScan::FileNext(Level& level) {
    const std::vector<CPreparedFile>& files = level.listing.files;
    const std::size_t i = level.nNextFile++;
    const std::vector<CPreparedFile>* pFollowingFiles = nullptr;
    bool bFollowingAsked = false;
    for (int step = 0; step < 3; ++step) {
        const std::size_t ahead = i + kPrefetchAhead[step];
        if (ahead < files.size()) {
            m_pDoc->PrefetchName(files[ahead].hash, step);
            continue;
        }
        if (!bFollowingAsked) {
            bFollowingAsked = true;
            pFollowingFiles = FollowingFiles(level);
        }
        if (pFollowingFiles != nullptr && ahead - files.size() < pFollowingFiles->size())
            m_pDoc->PrefetchName((*pFollowingFiles)[ahead - files.size()].hash, step);
    }
    m_pDoc->FileRecord(level.pRecords->Record(i), files[i].name, files[i].hash, files[i].prefix);
}

// The files of the directory the walk enters after the level's last file,
// if it is known and a worker has listed it.
const std::vector<CPreparedFile>* CDriveScan::FollowingFiles(const Level& level) const {
    if (level.pFollowing == nullptr ||
        level.nNextSubdirectory < level.listing.subdirectories.size())
        return nullptr;
    const CPreparedListing* pListing = m_pReadAhead->Ready(*level.pFollowing);
    return pListing != nullptr ? &pListing->files : nullptr;
}

void CDriveScan::ShowSearching(const Level& level) {
    m_pProgress->ShowText(level.strText);
}
