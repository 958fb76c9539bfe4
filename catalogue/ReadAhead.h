#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ListingJob.h"
#include "platform/os/DirectoryKeySet.h"
#include "platform/os/DirectorySearch.h"
#include "platform/os/SpinningMutex.h"
#include "platform/os/WorkerPool.h"

class CListingRules;

// How far workers may run ahead of a walk that does not come: listings done
// and not yet taken, and their memory. The walk takes them in order, so a
// thousand keep every worker busy (it takes one in a few microseconds);
// most of the memory is records the catalogue keeps anyway.
struct CReadAheadBound {
    std::size_t nListings = 1024;
    std::size_t nBytes = 8 * 1024 * 1024;
};

// The bound for a read-ahead of nWorkers: the more workers list at once, the
// more of what they list waits beyond the walk's next directory.
CReadAheadBound ReadAheadBoundFor(unsigned nWorkers);

// Workers beyond the processors' that list only while the disk is the bound:
// while every listing waits for the disk the processors stand idle, and
// more listings in flight keep the disk busier. They start the first time
// the disk is found to be the bound: when at least blockedShare of the
// listings looked at had their worker wait (for the disk: a worker takes no
// lock while it lists).
struct CDiskWorkers {
    unsigned nWorkers = 0;
    double blockedShare = 0.5;
};

// Lists and prepares directories ahead of the walk on worker threads, so that
// when the walk enters a directory its listing is usually ready. The walk
// asks for each directory's listing in its own order (Take); workers take
// the directories the walk will reach first. A directory the walk needs
// that no worker has started is listed by the walk itself, so the walk never
// waits for a queue. Workers stop while the listings waiting for the walk
// pass a bound (in directories and in bytes), and at once when the
// read-ahead goes; no worker outlives it. Workers touch nothing but their
// own listings.
class CReadAhead {
public:
    // nWorkers 0: every listing is made on the walk's thread, when taken;
    // so it is too when the system starts none of them.
    // walkSearch lists on the walk's thread. pRules: what the listings leave
    // out (none: nothing), read by every thread; it outlives the read-ahead.
    CReadAhead(unsigned nWorkers, CDirectorySearch& walkSearch, CReadAheadBound bound = {},
               const CListingRules* pRules = nullptr, CDiskWorkers diskWorkers = {});
    ~CReadAhead();
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;

    // A drive's root, to take first.
    std::shared_ptr<CListingJob> RootJob(CNativeDirectory native, std::string strSpec);
    // The listing of job's directory: ready, waited for while a worker
    // lists it, or made here. Its subdirectories are queued for the workers.
    CPreparedListing Take(const std::shared_ptr<CListingJob>& job);
    // The listing of job's directory if a worker has finished it, without
    // taking it: the walk looks ahead into it. Null while it is not ready.
    const CPreparedListing* Ready(const CListingJob& job) const;
    // The walk will not enter these subdirectories (from nFirst on), nor
    // anything below them. Listings of them that wait are dropped: a waiting
    // listing holds its subdirectories' jobs, which hold it, so nothing else
    // would ever free it.
    void Abandon(const std::vector<CPreparedSubdirectory>& subdirectories, std::size_t nFirst = 0);

    // Takes what the walk is done with (a listing it has gone through) for
    // the worker that made it to free: memory a worker allocated costs any
    // other thread a lock of that worker's heap to free, which the worker
    // itself, allocating, would then wait for. The walk's own is freed at once.
    void Reclaim(CPreparedListing spent);

    unsigned Workers() const;
    // Listings done and waiting to be taken.
    std::size_t WaitingListings() const { return m_nWaiting; }

private:
    // The subdirectories of one listing, queued together: they come one
    // after the other in the walk's order, so the queue orders runs, not
    // single directories, and stays a few dozen long however many wait.
    struct CRun {
        std::vector<std::shared_ptr<CListingJob>> jobs;
        std::size_t nNext = 0;
    };
    struct RunLater {
        bool operator()(const std::unique_ptr<CRun>& a, const std::unique_ptr<CRun>& b) const {
            return WalkReachesFirst(*b->jobs[b->nNext], *a->jobs[a->nNext]);
        }
    };

    // What the walk gave back, a batch at a time.
    struct CSpent {
        std::vector<CPreparedListing> listings;
        std::vector<std::unique_ptr<CPreparedListing>> holders;  // emptied by TakeDone
        bool IsEmpty() const { return listings.empty() && holders.empty(); }
    };

    void Work(unsigned nWorker, std::stop_token stop);
    // On the walk's thread, at most every few milliseconds: whether the
    // disk is the bound, and the disk workers let list or held accordingly.
    void LookAtTheDisk();
    void StartDiskWorkers();
    CPreparedListing PrepareNoting(bool bLookAt, CDirectorySearch& search,
                                   CDirectoryListing& scratch, CRecordArena& arena,
                                   const std::shared_ptr<CListingJob>& job, std::stop_token stop);
    // Keeps a spent listing, or the holder a worker made for it, for its
    // lister to free.
    template <typename Spent>
    void KeepSpent(Spent spent, unsigned nLister);
    void HandOverSpent(unsigned nLister);
    void FreeHandedOver(unsigned nWorker, std::unique_lock<CSpinningMutex>& lock);
    bool WorkersMayGoOn() const;
    // Counts a listing that waits for the walk, or one the walk took or
    // dropped; held workers go on once enough is taken.
    void Hold(CPreparedListing& waiting);
    void Release(const CPreparedListing& taken);
    bool MayResume() const;
    void ResumeLocked();
    std::shared_ptr<CListingJob> NextQueued();
    void SiftFirstRunDown();
    // False when a worker has listed the job's directory already.
    bool FirstSeen(const CListingJob& job);
    void Finish(const std::shared_ptr<CListingJob>& job, std::unique_ptr<CPreparedListing> pResult,
                std::unique_ptr<CRun> run);
    void Fail(const std::shared_ptr<CListingJob>& job, std::exception_ptr failure);
    CPreparedListing TakeDone(CListingJob& job);
    std::unique_ptr<CRun> RunOf(const std::vector<CPreparedSubdirectory>& subdirectories) const;
    void Queue(std::unique_ptr<CRun> run);
    void AbandonLocked(std::vector<std::shared_ptr<CListingJob>> jobs,
                       std::vector<CPreparedListing>& discarded);

    CDirectorySearch& m_walkSearch;
    const CListingRules* m_pRules;  // non-owning; null for none
    unsigned m_nWorkers;            // the workers that started
    const CReadAheadBound m_bound;
    CDirectoryListing m_walkScratch;
    CRecordArena m_walkArena;
    std::vector<CSpent> m_spent;  // the walk's, for each worker, until a batch is full
    std::vector<std::unique_ptr<CDirectorySearch>> m_workerSearches;  // one for each worker
    std::atomic<unsigned> m_nStarted = 0;
    std::uint32_t m_nRoots = 0;

    mutable CSpinningMutex m_mutex;
    std::condition_variable_any m_workToDo;      // workers wait here
    std::condition_variable_any m_listed;        // the walk waits here
    std::vector<std::unique_ptr<CRun>> m_queue;  // a heap of runs: the walk's next first
    // What workers listed, under a lock of its own: an insertion is a cache
    // miss or two, and now and then a rehash.
    std::mutex m_seenMutex;
    CDirectoryKeySet m_seen;
    std::vector<std::vector<CSpent>> m_toFree;  // handed over by the walk, for each worker
    unsigned m_nIdleWorkers = 0;                // waiting in m_workToDo
    // Listings done and not yet taken, and their memory: the walk takes a
    // done listing without the lock, so these change outside it too.
    std::atomic<std::size_t> m_nWaiting = 0;
    std::atomic<std::size_t> m_nWaitingBytes = 0;
    std::atomic<bool> m_bHeld = false;  // workers wait: too much is waiting
    bool m_bWalkWaiting = false;
    bool m_bDiskBound = false;  // the disk workers may list

    // Listings whose worker was looked at for waiting, and those in which it
    // waited, since the walk last looked at the disk.
    std::atomic<std::uint32_t> m_nListingsLookedAt = 0;
    std::atomic<std::uint32_t> m_nListingsBlocked = 0;
    // The walk's own, for looking at the disk.
    const CDiskWorkers m_diskWorkers;
    std::chrono::steady_clock::time_point m_nextDiskLook;
    bool m_bDiskBoundSeen = false;

    std::optional<CWorkerPool> m_pool;      // last: their workers go first
    std::optional<CWorkerPool> m_diskPool;  // made when the disk is first the bound
};
