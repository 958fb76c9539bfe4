#include "catalogue/ReadAhead.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>
#include <type_traits>

#include "platform/os/ThreadSwitches.h"

namespace {

// A worker's listing is usually a few microseconds from done when the walk
// asks for it: the walk looks again for this long before it sleeps, since
// sleeping and waking for every directory would cost more than the listing.
constexpr std::chrono::microseconds kWalkSpin{50};
// What the bound grows by for each worker. Workers list as many directories
// at once as there are of them, and whatever they list past the walk's next
// directory waits: with a fixed bound, 47 workers were held most of the time
// while the walk listed for itself what it reached.
constexpr std::size_t kListingsPerWorker = 64;
// How often the walk looks at whether the disk is the bound, from how many
// listings it looks at at least: warm, almost no listing waits; cold,
// nearly every one. A worker looks at its first listings, then at one in
// kListingsPerLook, at the cost of two system calls each; the walk at its
// own until the disk is found to be the bound, so that the first
// directories, which a cold walk waits longest for, already decide.
constexpr std::chrono::milliseconds kDiskLookInterval{20};
constexpr std::uint32_t kFewestLookedAt = 2;
constexpr std::uint32_t kListingsPerLook = 4;
// The listings the walk gives back at a time: one lock for many.
constexpr std::size_t kSpentBatch = 64;

bool ListedWithin(const CListingJob& job, std::chrono::microseconds spin) {
    const auto until = std::chrono::steady_clock::now() + spin;
    while (!job.bListed.load(std::memory_order_acquire)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

CReadAheadBound ReadAheadBoundFor(unsigned nWorkers) {
    const CReadAheadBound base;
    const std::size_t nListings = base.nListings + kListingsPerWorker * nWorkers;
    return {nListings, base.nBytes / base.nListings * nListings};
}

CReadAhead::CReadAhead(unsigned nWorkers, CDirectorySearch& walkSearch, CReadAheadBound bound,
                       const CListingRules* pRules, CDiskWorkers diskWorkers)
    : m_walkSearch(walkSearch),
      m_pRules(pRules),
      m_nWorkers(nWorkers),
      m_bound(bound),
      m_diskWorkers{nWorkers > 0 ? diskWorkers.nWorkers : 0, diskWorkers.blockedShare},
      m_nextDiskLook(std::chrono::steady_clock::now()) {
    // The workers convert times with the walk's table, made once at the
    // search's start.
    const unsigned nAll = nWorkers + m_diskWorkers.nWorkers;
    for (unsigned i = 0; i < nAll; ++i)
        m_workerSearches.push_back(std::make_unique<CDirectorySearch>(walkSearch.LocalTime()));
    m_spent.resize(nAll);
    m_toFree.resize(nAll);
    if (nWorkers > 0)
        m_pool.emplace(nWorkers,
                       [this](std::stop_token stop) { Work(m_nStarted++, std::move(stop)); });
    // Workers the system would not start leave their share to the others;
    // with none, the walk lists every directory itself. No worker reads the
    // count before the walk hands out its first directory.
    m_nWorkers = m_pool ? m_pool->Size() : 0;
    if (m_nWorkers == 0)
        m_pool.reset();
}

CReadAhead::~CReadAhead() {
    m_diskPool.reset();
    m_pool.reset();
}

void CReadAhead::LookAtTheDisk() {
    if (m_diskWorkers.nWorkers == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextDiskLook)
        return;
    m_nextDiskLook = now + kDiskLookInterval;
    if (m_nListingsLookedAt.load(std::memory_order_relaxed) < kFewestLookedAt)
        return;
    const std::uint32_t nLookedAt = m_nListingsLookedAt.exchange(0, std::memory_order_relaxed);
    const std::uint32_t nBlocked = m_nListingsBlocked.exchange(0, std::memory_order_relaxed);
    const bool bBound = static_cast<double>(nBlocked) >=
                        m_diskWorkers.blockedShare * static_cast<double>(nLookedAt);
    if (bBound == m_bDiskBoundSeen)
        return;
    m_bDiskBoundSeen = bBound;
    if (bBound && !m_diskPool)
        StartDiskWorkers();
    const std::lock_guard lock(m_mutex);
    m_bDiskBound = bBound;
    if (bBound)
        m_workToDo.notify_all();
}

// Lists job; when bLookAt, notes whether the thread waited meanwhile.
CPreparedListing CReadAhead::PrepareNoting(bool bLookAt, CDirectorySearch& search,
                                           CDirectoryListing& scratch, CRecordArena& arena,
                                           const std::shared_ptr<CListingJob>& job,
                                           std::stop_token stop) {
    const std::uint64_t nSwitchesBefore = bLookAt ? VoluntarySwitchesOfThisThread() : 0;
    CPreparedListing listing =
        PrepareListing(search, scratch, arena, job, std::move(stop), m_pRules);
    if (bLookAt) {
        if (VoluntarySwitchesOfThisThread() > nSwitchesBefore)
            m_nListingsBlocked.fetch_add(1, std::memory_order_relaxed);
        m_nListingsLookedAt.fetch_add(1, std::memory_order_relaxed);
    }
    return listing;
}

// Numbered after the workers that started: each has its search and its
// spent listings' queue.
void CReadAhead::StartDiskWorkers() {
    m_diskPool.emplace(m_diskWorkers.nWorkers,
                       [this](std::stop_token stop) { Work(m_nStarted++, std::move(stop)); });
}

unsigned CReadAhead::Workers() const {
    return m_nWorkers;
}

std::shared_ptr<CListingJob> CReadAhead::RootJob(CNativeDirectory native, std::string strSpec) {
    auto job = std::make_shared<CListingJob>();
    job->native = std::move(native);
    job->strSpec = std::move(strSpec);
    job->bDriveRoot = true;
    job->nIndex = m_nRoots++;
    return job;
}

CPreparedListing CReadAhead::Take(const std::shared_ptr<CListingJob>& job) {
    LookAtTheDisk();
    // Usually the listing is ready: a done job is the walk's alone, so it is
    // taken without the lock the workers share.
    if (job->bListed.load(std::memory_order_acquire))
        return TakeDone(*job);
    std::unique_lock lock(m_mutex);
    while (true) {
        if (job->state == CListingJob::State::queued || job->state == CListingJob::State::skipped) {
            job->state = CListingJob::State::listing;
            lock.unlock();
            CPreparedListing listing =
                PrepareNoting(m_diskWorkers.nWorkers > 0 && !m_bDiskBoundSeen, m_walkSearch,
                              m_walkScratch, m_walkArena, job, {});
            std::unique_ptr<CRun> run = RunOf(listing.subdirectories);
            lock.lock();
            job->state = CListingJob::State::taken;
            Queue(std::move(run));
            return listing;
        }
        // A worker is listing it, or finds it met elsewhere and skips it.
        lock.unlock();
        if (ListedWithin(*job, kWalkSpin))
            return TakeDone(*job);
        lock.lock();
        m_bWalkWaiting = true;
        const auto settled = [&] {
            return job->state == CListingJob::State::done ||
                   job->state == CListingJob::State::skipped;
        };
        // A walk that waits long looks at the disk meanwhile.
        while (!m_listed.wait_for(lock, kDiskLookInterval, settled)) {
            lock.unlock();
            LookAtTheDisk();
            lock.lock();
        }
        m_bWalkWaiting = false;
        if (job->state == CListingJob::State::done) {
            lock.unlock();
            return TakeDone(*job);
        }
    }
}

const CPreparedListing* CReadAhead::Ready(const CListingJob& job) const {
    // A done job is the walk's alone: no worker changes it any more.
    return job.bListed.load(std::memory_order_acquire) ? job.pResult.get() : nullptr;
}

void CReadAhead::Abandon(const std::vector<CPreparedSubdirectory>& subdirectories,
                         std::size_t nFirst) {
    std::vector<std::shared_ptr<CListingJob>> jobs;
    for (std::size_t i = nFirst; i < subdirectories.size(); ++i)
        jobs.push_back(subdirectories[i].job);
    std::vector<CPreparedListing> discarded;
    {
        const std::lock_guard lock(m_mutex);
        AbandonLocked(std::move(jobs), discarded);
        ResumeLocked();
    }
    // The discarded listings' records go here, outside the lock.
}

void CReadAhead::AbandonLocked(std::vector<std::shared_ptr<CListingJob>> jobs,
                               std::vector<CPreparedListing>& discarded) {
    while (!jobs.empty()) {
        const std::shared_ptr<CListingJob> job = std::move(jobs.back());
        jobs.pop_back();
        const CListingJob::State was = job->state;
        job->state = CListingJob::State::abandoned;
        if (was != CListingJob::State::done || !job->pResult)
            continue;  // a worker listing it discards what it lists
        for (const CPreparedSubdirectory& sub : job->pResult->subdirectories)
            jobs.push_back(sub.job);
        --m_nWaiting;
        m_nWaitingBytes -= std::min(m_nWaitingBytes.load(), job->pResult->nCountedBytes);
        discarded.push_back(std::move(*job->pResult));
        job->pResult.reset();
    }
}

void CReadAhead::Reclaim(CPreparedListing spent) {
    const unsigned nLister = spent.nLister;
    KeepSpent(std::move(spent), nLister);
}

template <typename Spent>
void CReadAhead::KeepSpent(Spent spent, unsigned nLister) {
    if (nLister == 0)
        return;  // the walk's own memory goes here
    CSpent& kept = m_spent[nLister - 1];
    if constexpr (std::is_same_v<Spent, CPreparedListing>) {
        kept.listings.push_back(std::move(spent));
    } else {
        kept.holders.push_back(std::move(spent));
    }
    if (kept.listings.size() + kept.holders.size() >= kSpentBatch)
        HandOverSpent(nLister);
}

void CReadAhead::HandOverSpent(unsigned nLister) {
    CSpent& kept = m_spent[nLister - 1];
    {
        // The worker frees it between two listings; one that waits for work
        // is not woken for it: at the walk's end the read-ahead frees it.
        const std::lock_guard lock(m_mutex);
        m_toFree[nLister - 1].push_back(std::move(kept));
    }
    kept = CSpent{};
    kept.listings.reserve(kSpentBatch);
    kept.holders.reserve(kSpentBatch);
}

// Frees what the walk handed over for this worker, outside the lock.
void CReadAhead::FreeHandedOver(unsigned nWorker, std::unique_lock<CSpinningMutex>& lock) {
    std::vector<CSpent> batches = std::move(m_toFree[nWorker]);
    m_toFree[nWorker].clear();
    lock.unlock();
    batches.clear();
    lock.lock();
}

bool CReadAhead::WorkersMayGoOn() const {
    return !m_bHeld;
}

void CReadAhead::Hold(CPreparedListing& waiting) {
    waiting.nCountedBytes = waiting.Bytes();
    ++m_nWaiting;
    m_nWaitingBytes += waiting.nCountedBytes;
    if (m_nWaiting >= m_bound.nListings || m_nWaitingBytes >= m_bound.nBytes)
        m_bHeld = true;
}

void CReadAhead::Release(const CPreparedListing& taken) {
    --m_nWaiting;
    m_nWaitingBytes -= std::min(m_nWaitingBytes.load(), taken.nCountedBytes);
    if (m_bHeld && MayResume()) {
        const std::lock_guard lock(m_mutex);
        ResumeLocked();
    }
}

// Held workers go on only when half the bound is free again: waking one
// worker for each listing taken would leave one worker at work at a time.
bool CReadAhead::MayResume() const {
    return m_nWaiting <= m_bound.nListings / 2 && m_nWaitingBytes <= m_bound.nBytes / 2;
}

void CReadAhead::ResumeLocked() {
    if (m_bHeld && MayResume()) {
        m_bHeld = false;
        m_workToDo.notify_all();
    }
}

std::shared_ptr<CListingJob> CReadAhead::NextQueued() {
    while (!m_queue.empty()) {
        CRun& run = *m_queue.front();
        // The run gives its job up: the listing it came from holds it too.
        std::shared_ptr<CListingJob> job = std::move(run.jobs[run.nNext++]);
        if (run.nNext == run.jobs.size()) {
            std::pop_heap(m_queue.begin(), m_queue.end(), RunLater{});
            m_queue.pop_back();
        } else {
            SiftFirstRunDown();
        }
        if (job->state == CListingJob::State::queued)
            return job;
    }
    return nullptr;
}

// The first run's next job has moved on: the run goes down the heap only as
// far as it must, mostly not at all, since its next job is the sibling of
// the one taken. (Popping and pushing it again costs two climbs of the heap,
// each comparison a walk up the jobs' parents, all under the lock.)
void CReadAhead::SiftFirstRunDown() {
    const std::size_t n = m_queue.size();
    for (std::size_t i = 0;;) {
        std::size_t first = i;
        for (const std::size_t child : {2 * i + 1, 2 * i + 2}) {
            if (child < n && RunLater{}(m_queue[first], m_queue[child]))
                first = child;
        }
        if (first == i)
            return;
        std::swap(m_queue[i], m_queue[first]);
        i = first;
    }
}

bool CReadAhead::FirstSeen(const CListingJob& job) {
    const std::lock_guard lock(m_seenMutex);
    return m_seen.Insert({job.native.device, job.native.inode});
}

// Made before the lock is taken, as is all memory a listing needs handed
// over: fourteen workers take the lock for every directory they list.
std::unique_ptr<CReadAhead::CRun> CReadAhead::RunOf(
    const std::vector<CPreparedSubdirectory>& subdirectories) const {
    if (m_nWorkers == 0 || subdirectories.empty())
        return nullptr;
    auto run = std::make_unique<CRun>();
    run->jobs.reserve(subdirectories.size());
    for (const CPreparedSubdirectory& sub : subdirectories)
        run->jobs.push_back(sub.job);
    return run;
}

void CReadAhead::Queue(std::unique_ptr<CRun> run) {
    if (!run)
        return;
    const bool bOne = run->jobs.size() == 1;
    m_queue.push_back(std::move(run));
    std::push_heap(m_queue.begin(), m_queue.end(), RunLater{});
    if (m_nIdleWorkers == 0)
        return;
    if (bOne) {
        m_workToDo.notify_one();
    } else {
        m_workToDo.notify_all();
    }
}

void CReadAhead::Finish(const std::shared_ptr<CListingJob>& job,
                        std::unique_ptr<CPreparedListing> pResult, std::unique_ptr<CRun> run) {
    if (job->state == CListingJob::State::abandoned)
        return;  // the result goes with this call, its subdirectories never queued
    // What may run out of memory comes first, so that a failure changes nothing.
    m_queue.reserve(m_queue.size() + 1);
    Queue(std::move(run));
    Hold(*pResult);
    job->pResult = std::move(pResult);
    job->state = CListingJob::State::done;
    // From here on the walk may take the result without the lock.
    job->bListed.store(true, std::memory_order_release);
    if (m_bWalkWaiting)
        m_listed.notify_one();
}

void CReadAhead::Work(unsigned nWorker, std::stop_token stop) {
    CDirectorySearch& search = *m_workerSearches[nWorker];
    CDirectoryListing scratch;
    CRecordArena arena;
    std::uint32_t nListed = 0;
    std::unique_lock lock(m_mutex);
    while (true) {
        const auto mayTake = [&] {
            return WorkersMayGoOn() && !m_queue.empty() && (nWorker < m_nWorkers || m_bDiskBound);
        };
        const auto hasWork = [&] { return mayTake() || !m_toFree[nWorker].empty(); };
        if (!hasWork()) {
            ++m_nIdleWorkers;
            const bool bWoken = m_workToDo.wait(lock, stop, hasWork);
            --m_nIdleWorkers;
            if (!bWoken)
                return;
        }
        if (!m_toFree[nWorker].empty()) {
            FreeHandedOver(nWorker, lock);
            continue;
        }
        const std::shared_ptr<CListingJob> job = NextQueued();
        if (!job)
            continue;
        job->state = CListingJob::State::listing;
        try {
            // A directory met twice (a bind mount, a tree changed meanwhile)
            // is listed once ahead; the walk lists the other itself if it
            // enters it.
            lock.unlock();
            if (!FirstSeen(*job)) {
                lock.lock();
                if (job->state == CListingJob::State::listing)
                    job->state = CListingJob::State::skipped;  // unless abandoned meanwhile
                if (m_bWalkWaiting)
                    m_listed.notify_one();
                continue;
            }
            const bool bLookAt = m_diskWorkers.nWorkers > 0 &&
                                 (nListed < kListingsPerLook || nListed % kListingsPerLook == 0);
            ++nListed;
            auto pResult = std::make_unique<CPreparedListing>(
                PrepareNoting(bLookAt, search, scratch, arena, job, stop));
            pResult->nLister = nWorker + 1;
            std::unique_ptr<CRun> run = RunOf(pResult->subdirectories);
            lock.lock();
            if (stop.stop_requested())
                return;  // the result goes with the search
            Finish(job, std::move(pResult), std::move(run));
        } catch (...) {
            // Memory ran out handing the listing over: the walk meets the
            // failure when it enters the directory, as it would have alone.
            if (!lock.owns_lock())
                lock.lock();
            Fail(job, std::current_exception());
        }
    }
}

void CReadAhead::Fail(const std::shared_ptr<CListingJob>& job, std::exception_ptr failure) {
    job->pResult.reset();
    job->failure = std::move(failure);
    job->state = CListingJob::State::done;
    job->bListed.store(true, std::memory_order_release);
    if (m_bWalkWaiting)
        m_listed.notify_one();
}

// The listing a worker made, or one that carries its failure.
CPreparedListing CReadAhead::TakeDone(CListingJob& job) {
    if (!job.pResult) {
        CPreparedListing failed;
        failed.failure = job.failure;
        return failed;
    }
    CPreparedListing listing = std::move(*job.pResult);
    try {
        KeepSpent(std::move(job.pResult), listing.nLister);
    } catch (const std::bad_alloc&) {
        // Not taken: the holder is freed here instead.
    }
    job.pResult.reset();
    Release(listing);
    return listing;
}
