#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <vector>

class CFileInfo;

// Hands the writer the next records, in order: adds up to nMax of them to
// records and returns how many it added, 0 at the end.
using RecordSource =
    std::function<std::size_t(std::vector<const CFileInfo*>& records, std::size_t nMax)>;

// Writes the record lines of the records next gives, in order, to out. With
// workers, the lines are made on worker threads in chunks, a bounded number
// of chunks ahead of the writing, and written on the calling thread as each
// chunk is done: a list of a million lines is mostly cache misses on its
// records, which many threads wait out together. The records are fetched on
// the calling thread; the workers only read them. When the system starts
// no worker, the lines are made on the calling thread.
void WriteRecordLines(const RecordSource& next, std::ostream& out, unsigned nWorkers);
