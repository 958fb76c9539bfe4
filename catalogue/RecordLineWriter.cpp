#include "catalogue/RecordLineWriter.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>

#include "catalogue/FileInfo.h"
#include "platform/os/WorkerPool.h"

namespace {

// A chunk costs a few handovers between threads, each a futex call or two
// when the other side waits: a few hundred chunks for a list of a million
// lines, not thousands.
constexpr std::size_t kChunkRecords = 1024;
constexpr std::size_t kChunksAheadPerWorker = 2;

void AppendLines(const std::vector<const CFileInfo*>& records, std::string& text) {
    for (const CFileInfo* pRecord : records)
        pRecord->AppendRecordLine(text);
}

// The chunks on their way out, in a ring of slots: chunk c goes to slot c % size.
class CChunkRing {
public:
    CChunkRing(const RecordSource& next, unsigned nWorkers)
        : m_next(next), m_slots(nWorkers * kChunksAheadPerWorker) {}

    void Work(const std::stop_token& stop) {
        std::unique_lock lock(m_mutex);
        while (true) {
            ++m_nIdleWorkers;
            const bool bWoken =
                m_filled.wait(lock, stop, [&] { return m_bEnd || m_nFormatNext < m_nFilled; });
            --m_nIdleWorkers;
            if (!bWoken)
                return;
            if (m_nFormatNext == m_nFilled)
                return;  // the end, and nothing left to make
            Slot& slot = m_slots[m_nFormatNext++ % m_slots.size()];
            lock.unlock();
            slot.text.clear();
            try {
                AppendLines(slot.records, slot.text);
            } catch (...) {
                // Memory ran out: the writing meets the failure at this chunk.
                slot.failure = std::current_exception();
            }
            lock.lock();
            slot.bDone = true;
            if (m_bWriterWaiting)
                m_done.notify_one();
        }
    }

    void WriteAll(std::ostream& out) {
        for (std::size_t chunk = 0;; ++chunk) {
            FillAhead(chunk);
            std::unique_lock lock(m_mutex);
            if (chunk == m_nFilled)
                return;
            Slot& slot = m_slots[chunk % m_slots.size()];
            m_bWriterWaiting = true;
            m_done.wait(lock, [&] { return slot.bDone; });
            m_bWriterWaiting = false;
            lock.unlock();
            if (slot.failure)
                std::rethrow_exception(slot.failure);
            out.write(slot.text.data(), static_cast<std::streamsize>(slot.text.size()));
            lock.lock();
            slot.bDone = false;
            slot.records.clear();
            ++m_nWritten;
        }
    }

    // Ends the workers' waiting when the writing stops early.
    void End() {
        const std::lock_guard lock(m_mutex);
        m_bEnd = true;
        m_filled.notify_all();
    }

private:
    struct Slot {
        std::vector<const CFileInfo*> records;
        std::string text;
        std::exception_ptr failure;  // what making the text threw
        bool bDone = false;
    };

    // Fetches records into every free slot up to a ring ahead of chunk.
    void FillAhead(std::size_t chunk) {
        while (!m_bSourceEnd && m_nFilled < chunk + m_slots.size()) {
            Slot& slot = m_slots[m_nFilled % m_slots.size()];
            if (m_next(slot.records, kChunkRecords) == 0) {
                const std::lock_guard lock(m_mutex);
                m_bSourceEnd = true;
                m_bEnd = true;
                m_filled.notify_all();
                return;
            }
            const std::lock_guard lock(m_mutex);
            ++m_nFilled;
            if (m_nIdleWorkers > 0)
                m_filled.notify_one();
        }
    }

    const RecordSource& m_next;
    std::mutex m_mutex;
    std::condition_variable_any m_filled;  // workers wait for a chunk to make
    std::condition_variable_any m_done;    // the writer waits for its chunk
    std::vector<Slot> m_slots;
    std::size_t m_nFilled = 0;      // chunks whose records are fetched
    std::size_t m_nFormatNext = 0;  // the next chunk a worker makes
    std::size_t m_nWritten = 0;
    unsigned m_nIdleWorkers = 0;    // waiting in m_filled
    bool m_bWriterWaiting = false;  // in m_done
    bool m_bSourceEnd = false;      // the writer's own: no more records
    bool m_bEnd = false;            // no more chunks will be filled
};

}  // namespace

void WriteRecordLines(const RecordSource& next, std::ostream& out, unsigned nWorkers) {
    if (nWorkers > 0) {
        CChunkRing ring(next, nWorkers);
        const CWorkerPool pool(nWorkers, [&](std::stop_token stop) { ring.Work(stop); });
        // With no worker started, nothing has been taken from next yet: the
        // lines are made here instead.
        if (pool.Size() > 0) {
            ring.WriteAll(out);
            ring.End();
            return;
        }
    }
    std::vector<const CFileInfo*> records;
    std::string text;
    while (next(records, kChunkRecords) != 0) {
        text.clear();
        AppendLines(records, text);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        records.clear();
    }
}
