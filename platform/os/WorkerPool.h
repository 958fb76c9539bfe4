#pragma once

#include <functional>
#include <stop_token>
#include <thread>
#include <vector>

// A fixed set of worker threads, each running the same body until it is asked
// to stop. The pool asks every worker to stop and joins them when it goes, so
// no worker outlives its owner. The body is given its worker's stop token;
// it must return soon after a stop is requested.
class CWorkerPool {
public:
    // Starts up to nWorkers workers: as many as the system lets this process
    // start (a limit on the user's processes, or on threads, stops it short),
    // none at worst. The owner goes on with Size() workers, so that a
    // shortage of threads never fails the work, only slows it.
    CWorkerPool(unsigned nWorkers, const std::function<void(std::stop_token)>& body);
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // The workers that started.
    unsigned Size() const { return static_cast<unsigned>(m_threads.size()); }
    // Asks every worker to stop, without waiting for them.
    void RequestStop();

private:
    std::vector<std::jthread> m_threads;
};

// The processors this process may run on (its affinity, which taskset and
// cgroups narrow), at least 1.
unsigned UsableProcessors();
