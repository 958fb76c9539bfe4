#include "platform/os/WorkerPool.h"

#include <sched.h>

#include <system_error>

CWorkerPool::CWorkerPool(unsigned nWorkers, const std::function<void(std::stop_token)>& body) {
    m_threads.reserve(nWorkers);
    try {
        for (unsigned i = 0; i < nWorkers; ++i)
            m_threads.emplace_back(body);
    } catch (const std::system_error&) {
        // The system would start no more threads; the ones started go on.
    } catch (...) {
        // The workers already started are stopped and joined as they go.
        RequestStop();
        throw;
    }
}

CWorkerPool::~CWorkerPool() {
    RequestStop();
}

void CWorkerPool::RequestStop() {
    for (std::jthread& thread : m_threads)
        thread.request_stop();
}

unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? static_cast<unsigned>(count) : 1;
}
