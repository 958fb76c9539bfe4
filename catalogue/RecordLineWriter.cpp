#include "catalogue/RecordLineWriter.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "catalogue/FileInfo.h"
#include "platform/os/WorkerPool.h"

namespace {

constexpr std::size_t kChunkRecords = 1024;
constexpr std::size_t kChunksAheadPerWorker = 4;

void AppendLines(const std::vector<const CFileInfo*>& records, std::size_t first, std::size_t last,
                 std::string& text) {
    for (std::size_t i = first; i < last; ++i)
        records[i]->AppendRecordLine(text);
}

// The chunks being made, in a ring of slots: chunk c goes to slot c % size.
class CChunkRing {
public:
    CChunkRing(const std::vector<const CFileInfo*>& records, unsigned nWorkers)
        : m_records(records),
          m_nChunks((records.size() + kChunkRecords - 1) / kChunkRecords),
          m_slots(std::max<std::size_t>(1, nWorkers * kChunksAheadPerWorker)) {}

    void Work(const std::stop_token& stop) {
        std::unique_lock lock(m_mutex);
        while (true) {
            if (!m_room.wait(lock, stop, [&] {
                    return m_nNext >= m_nChunks || m_nNext < m_nWritten + m_slots.size();
                })) {
                return;
            }
            if (m_nNext >= m_nChunks)
                return;
            const std::size_t chunk = m_nNext++;
            lock.unlock();
            std::string text;
            AppendLines(m_records, chunk * kChunkRecords,
                        std::min(m_records.size(), (chunk + 1) * kChunkRecords), text);
            lock.lock();
            Slot& slot = m_slots[chunk % m_slots.size()];
            slot.text = std::move(text);
            slot.bReady = true;
            m_ready.notify_all();
        }
    }

    void WriteAll(std::ostream& out) {
        for (std::size_t chunk = 0; chunk < m_nChunks; ++chunk) {
            std::string text;
            {
                std::unique_lock lock(m_mutex);
                Slot& slot = m_slots[chunk % m_slots.size()];
                m_ready.wait(lock, [&] { return slot.bReady; });
                text = std::move(slot.text);
                slot.bReady = false;
                m_nWritten = chunk + 1;
                m_room.notify_all();
            }
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
    }

private:
    struct Slot {
        std::string text;
        bool bReady = false;
    };

    const std::vector<const CFileInfo*>& m_records;
    const std::size_t m_nChunks;
    std::mutex m_mutex;
    std::condition_variable_any m_room;   // workers wait for a free slot
    std::condition_variable_any m_ready;  // the writer waits for its chunk
    std::vector<Slot> m_slots;
    std::size_t m_nNext = 0;     // the next chunk to make
    std::size_t m_nWritten = 0;  // chunks written so far
};

}  // namespace

void WriteRecordLines(const std::vector<const CFileInfo*>& records, std::ostream& out,
                      unsigned nWorkers) {
    if (nWorkers == 0 || records.size() <= kChunkRecords) {
        std::string text;
        for (std::size_t first = 0; first < records.size(); first += kChunkRecords) {
            text.clear();
            AppendLines(records, first, std::min(records.size(), first + kChunkRecords), text);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
        }
        return;
    }
    CChunkRing ring(records, nWorkers);
    const CWorkerPool pool(nWorkers, [&](std::stop_token stop) { ring.Work(stop); });
    ring.WriteAll(out);
}
