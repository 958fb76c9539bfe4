#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/os/ContentReader.h"

// Worker threads that read and hash files for a content comparison. One
// thread, the poster, posts jobs and takes the results back; at most a fixed
// number of jobs are out (posted, and their results not yet taken), which
// bounds both queues and the memory they hold. Jobs and results change hands
// in batches, so that small files do not make every thread wait on the one
// lock. Workers see only the jobs: never the catalogue, never a window.
// Where the system starts fewer threads than asked, the ones it started do
// the work; where it starts none, the poster reads the files itself, a
// slice at a time (ReadHere).
class CContentWorkers {
public:
    struct Job {
        CContentRequest request;
        std::uint64_t nTag = 0;  // the poster's, handed back with the result
    };
    struct Done {
        std::uint64_t nTag = 0;
        CContentResult result;
    };

    // Up to nWorkers threads (as many as the system starts); nCapacity jobs
    // out at most.
    CContentWorkers(unsigned nWorkers, std::size_t nCapacity);
    // Cancels, and waits for every thread.
    ~CContentWorkers();
    CContentWorkers(const CContentWorkers&) = delete;
    CContentWorkers& operator=(const CContentWorkers&) = delete;

    // How many more jobs may be posted now.
    std::size_t Room() const { return m_nCapacity - m_nOut; }
    // Moves as many jobs from the front of jobs to the workers as there is room for.
    void PostFrom(std::deque<Job>& jobs);
    // Appends the results that are ready to out; never waits.
    void TakeResults(std::vector<Done>& out);
    // Waits until a result is ready, no job is out, or the time has passed;
    // without workers, never waits: the poster reads.
    void WaitForResult(std::chrono::milliseconds timeout);
    // Without workers: reads the jobs posted on this thread, about nBytes of
    // their files at most (a buffer at least), until the time given has
    // passed or none is left; a file read in part goes on at the next call.
    // Does nothing while there are workers.
    void ReadHere(std::size_t nBytes, std::chrono::steady_clock::time_point until);

    // The threads that read; none when the system started none.
    unsigned Workers() const { return static_cast<unsigned>(m_threads.size()); }
    // Drops the jobs not started and stops the reads under way at their next
    // block; their results say cancelled.
    void Cancel();

private:
    void Work(CContentReader& reader);
    void Stop();

    const std::size_t m_nCapacity;
    std::size_t m_nOut = 0;  // the poster's alone
    std::mutex m_mutex;
    std::condition_variable m_jobPosted;
    std::condition_variable m_resultReady;
    std::deque<Job> m_jobs;       // guarded by m_mutex
    std::vector<Done> m_results;  // guarded by m_mutex
    bool m_bStopping = false;     // guarded by m_mutex
    std::atomic<bool> m_bCancelled{false};
    std::vector<std::unique_ptr<CContentReader>> m_readers;  // one a thread; one without threads
    std::vector<std::thread> m_threads;
    std::optional<Job> m_readingHere;  // the poster's own read, while one is under way
};
