#pragma once

#include <ostream>
#include <vector>

class CFileInfo;

// Writes the record lines of records, in order, to out. With workers, the
// lines are made on worker threads in chunks, a bounded number of chunks
// ahead of the writing, and written on the calling thread as each chunk is
// done: a list of a million lines is mostly cache misses on its records,
// which many threads wait out together. The workers only read the records.
void WriteRecordLines(const std::vector<const CFileInfo*>& records, std::ostream& out,
                      unsigned nWorkers);
