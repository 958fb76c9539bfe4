#include "platform/os/WorkerPool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProcessLimit.h"

namespace {

// Threads the system will not start are no failure: the pool goes on with
// those it started, none at worst, and each of them runs.
TEST(WorkerPool, StartsTheWorkersTheSystemAllowsAndNoneAtWorst) {
    if (::geteuid() != 0)
        GTEST_SKIP() << kProcessLimitNeedsRoot;
    for (const rlim_t nProcesses : {1, 2, 8}) {
        EXPECT_CHILD_OK(RunInChild(
            [&] { return BecomeAnUnusedUserWithProcesses(nProcesses); },
            [&]() -> std::string {
                std::atomic<unsigned> nRan = 0;
                unsigned nStarted = 0;
                {
                    // Each holds its thread until the pool goes, so that
                    // none leaves its place to the next one.
                    const CWorkerPool pool(16, [&](std::stop_token stop) {
                        ++nRan;
                        while (!stop.stop_requested())
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    });
                    nStarted = pool.Size();
                }
                // This child is one of the user's processes (and a
                // sanitizer may hold one more for a thread of its own).
                if (nStarted > nProcesses - 1)
                    return "started " + std::to_string(nStarted) + " past the limit";
                if (nProcesses > 2 && nStarted == 0)
                    return "started none where it could";
                if (nRan != nStarted)
                    return std::to_string(nRan) + " of " + std::to_string(nStarted) + " ran";
                return "";
            }))
            << nProcesses << " processes";
    }
}

}  // namespace
