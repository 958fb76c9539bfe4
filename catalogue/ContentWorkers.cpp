/*
 * Reads files on a pool of threads for the one thread that posts jobs. Jobs go from PostFrom into
 * m_jobs, are read in batches by Work, and come back through m_results to TakeResults; when no
 * thread could be started, ReadHere reads them in the caller instead. The mutex guards both queues
 * and m_bStopping, while m_nOut, the jobs posted whose results are not yet taken, is changed
 * without it in places, so posting, taking, waiting and cancelling belong to a single thread.
 */
#include "catalogue/ContentWorkers.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <utility>

CContentWorkers::CContentWorkers(unsigned nWorkers, std::size_t nCapacity)
    : m_nCapacity(std::max<std::size_t>(1, nCapacity)) {
    // The readers' buffers are taken here, where running out of memory can
    // be reported, rather than in the threads.
    for (unsigned i = 0; i < std::max(1U, nWorkers); ++i)
        m_readers.push_back(std::make_unique<CContentReader>());
    m_threads.reserve(m_readers.size());
    try {
        // Thread and reader share an index, so dropping the readers past the last started thread
        // frees none in use. Each thread holds a plain pointer, which stays good when the vector
        // of owners changes size.
        for (const std::unique_ptr<CContentReader>& pReader : m_readers)
            m_threads.emplace_back([this, pReader = pReader.get()] { Work(*pReader); });
    } catch (const std::system_error&) {
        // The system would start no more threads: the ones started read,
        // and the readers of the others are let go (one stays for the poster).
        m_readers.resize(std::max<std::size_t>(1, m_threads.size()));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, and destroying a
        // thread not yet joined would end the program.
        Stop();
        throw;
    }
}

CContentWorkers::~CContentWorkers() {
    Stop();
}

void CContentWorkers::Stop() {
    // Set first, so that reads under way can end early and the joins below wait less.
    m_bCancelled = true;
    {
        // The flag changes under the lock so that a worker between testing it and falling asleep
        // cannot miss the wake-up.
        const std::lock_guard lock(m_mutex);
        m_bStopping = true;
        m_jobs.clear();
    }
    m_jobPosted.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void CContentWorkers::PostFrom(std::deque<Job>& jobs) {
    const std::size_t nPosted = std::min(Room(), jobs.size());
    if (nPosted == 0 || m_bCancelled)
        return;
    const auto end = jobs.begin() + static_cast<std::ptrdiff_t>(nPosted);
    {
        const std::lock_guard lock(m_mutex);
        std::move(jobs.begin(), end, std::back_inserter(m_jobs));
    }
    jobs.erase(jobs.begin(), end);
    m_nOut += nPosted;
    // One wake-up per job, but no more than there are threads: 3 jobs wake up to 3 workers of 8.
    for (std::size_t i = 0; i < std::min(nPosted, m_threads.size()); ++i)
        m_jobPosted.notify_one();
}

void CContentWorkers::TakeResults(std::vector<Done>& out) {
    std::vector<Done> taken;
    {
        const std::lock_guard lock(m_mutex);
        // Only the swap needs the lock, so workers are not held up while results are moved. They
        // arrive in order of completion, and the tag tells which job each belongs to.
        taken.swap(m_results);
    }
    m_nOut -= taken.size();
    std::move(taken.begin(), taken.end(), std::back_inserter(out));
}

void CContentWorkers::WaitForResult(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_resultReady.wait_for(lock, timeout, [this] {
        // With nothing out, or no threads to read, no result would ever come and the wait would
        // last its whole timeout.
        return !m_results.empty() || m_nOut == 0 || m_bStopping || m_threads.empty();
    });
}

void CContentWorkers::Cancel() {
    m_bCancelled = true;
    const std::lock_guard lock(m_mutex);
    // Queued jobs will bring no result, so they leave the count here. Those already with a worker
    // still deliver one: of 10 out with 6 queued, 4 remain to be taken.
    m_nOut -= m_jobs.size();
    m_jobs.clear();
    if (m_readingHere) {
        m_results.push_back({m_readingHere->nTag, {}});
        m_readingHere.reset();
    }
}

void CContentWorkers::ReadHere(std::size_t nBytes, std::chrono::steady_clock::time_point until) {
    if (!m_threads.empty())
        return;
    CContentReader& reader = *m_readers.front();
    std::size_t nRead = 0;
    do {
        if (!m_readingHere) {
            const std::lock_guard lock(m_mutex);
            if (m_jobs.empty() || m_bCancelled)
                return;
            m_readingHere = std::move(m_jobs.front());
            m_jobs.pop_front();
            reader.Begin(m_readingHere->request);
            nRead += reader.Result().nBytesRead;
        }
        // The reader's count runs over the whole file, so the difference is what this slice added.
        const std::uint64_t nBefore = reader.Result().nBytesRead;
        // Begin may already have read more than nBytes; the min makes the remainder 0 where the
        // unsigned subtraction would wrap to a huge number.
        const bool bDone = reader.Continue(nBytes - std::min(nBytes, nRead));
        nRead += reader.Result().nBytesRead - nBefore;
        if (bDone) {
            const std::lock_guard lock(m_mutex);
            m_results.push_back({m_readingHere->nTag, reader.Result()});
            m_readingHere.reset();
        }
    } while (nRead < nBytes && std::chrono::steady_clock::now() < until);
}

void CContentWorkers::Work(CContentReader& reader) {
    const auto keepGoing = [this] { return !m_bCancelled.load(std::memory_order_relaxed); };
    std::vector<Job> batch;
    std::vector<Done> done;
    for (;;) {
        batch.clear();
        {
            std::unique_lock lock(m_mutex);
            m_jobPosted.wait(lock, [this] { return m_bStopping || !m_jobs.empty(); });
            if (m_bStopping)
                return;
            // A share of what waits, so that a few large files still go to
            // as many workers.
            const std::size_t nTaken =
                std::clamp<std::size_t>(m_jobs.size() / m_threads.size(), 1, 16);
            // With 8 threads, 40 waiting jobs give a batch of 5, 3 give 1 rather than 0, and 1000
            // give 16 rather than 125.
            std::move(m_jobs.begin(), m_jobs.begin() + static_cast<std::ptrdiff_t>(nTaken),
                      std::back_inserter(batch));
            m_jobs.erase(m_jobs.begin(), m_jobs.begin() + static_cast<std::ptrdiff_t>(nTaken));
        }
        done.clear();
        for (const Job& job : batch)
            done.push_back({job.nTag, reader.Read(job.request, keepGoing)});
        {
            // A batch is delivered under one lock, with a result for every job even after a
            // cancel, which keeps m_nOut in step.
            const std::lock_guard lock(m_mutex);
            std::move(done.begin(), done.end(), std::back_inserter(m_results));
        }
        m_resultReady.notify_one();
    }
}
