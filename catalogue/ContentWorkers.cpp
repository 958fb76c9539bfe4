#include "catalogue/ContentWorkers.h"

#include <utility>

CContentWorkers::CContentWorkers(unsigned nWorkers, std::size_t nCapacity)
    : m_nCapacity(nCapacity == 0 ? 1 : nCapacity) {
    // The readers' buffers are taken here, where running out of memory can
    // be reported, rather than in the threads.
    for (unsigned i = 0; i < (nWorkers == 0 ? 1 : nWorkers); ++i)
        m_readers.push_back(std::make_unique<CContentReader>());
    try {
        for (const std::unique_ptr<CContentReader>& pReader : m_readers)
            m_threads.emplace_back([this, pReader = pReader.get()] { Work(*pReader); });
    } catch (...) {
        Stop();
        throw;
    }
}

CContentWorkers::~CContentWorkers() {
    Stop();
}

void CContentWorkers::Stop() {
    {
        const std::lock_guard lock(m_mutex);
        m_bStopping = true;
        m_jobs.clear();
    }
    m_bCancelled = true;
    m_jobPosted.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

std::size_t CContentWorkers::Room() const {
    const std::lock_guard lock(m_mutex);
    return m_bStopping || m_bCancelled ? 0 : m_nCapacity - m_nOut;
}

void CContentWorkers::Post(Job job) {
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ++m_nOut;
    }
    m_jobPosted.notify_one();
}

void CContentWorkers::TakeResults(std::vector<Done>& out) {
    const std::lock_guard lock(m_mutex);
    m_nOut -= m_results.size();
    for (Done& done : m_results)
        out.push_back(std::move(done));
    m_results.clear();
}

void CContentWorkers::WaitForResult(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    m_resultReady.wait_for(lock, timeout,
                           [this] { return !m_results.empty() || m_nOut == 0 || m_bStopping; });
}

void CContentWorkers::Cancel() {
    m_bCancelled = true;
    const std::lock_guard lock(m_mutex);
    m_nOut -= m_jobs.size();
    m_jobs.clear();
}

void CContentWorkers::Work(CContentReader& reader) {
    const auto keepGoing = [this] { return !m_bCancelled.load(std::memory_order_relaxed); };
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_jobPosted.wait(lock, [this] { return m_bStopping || !m_jobs.empty(); });
            if (m_bStopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        Done done{job.nTag, reader.Read(job.request, keepGoing)};
        {
            const std::lock_guard lock(m_mutex);
            m_results.push_back(std::move(done));
        }
        m_resultReady.notify_one();
    }
}
