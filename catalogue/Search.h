#pragma once

#include <string>

class CFileException;
class CScanProgress;
class CVeltraneDoc;

// A whole search of the catalogue's chosen drives: empties the catalogue,
// sets the searching flag, scans every drive, collates the duplicate list
// and shows the outcome; what it leaves out, how it files names and orders
// the list are the catalogue's search options as they stand when it starts. True when it completed,
// false when it was cancelled. When memory or file descriptors run out the catalogue is emptied,
// "Scan terminated early" shown and the failure thrown on (std::bad_alloc, or CFileException naming
// the directory that could not be read). The searching flag is cleared on every way out. nJobs: the
// threads the search may use (1: the calling thread alone; 0: DefaultSearchJobs); the outcome is
// the same with any number.
bool RunSearch(CVeltraneDoc& doc, CScanProgress& progress, unsigned nJobs = 0);

// The words for a search that a directory's failure ended, naming the
// directory and the cause: "Unable to read from /data, too many files are open."
std::string SearchFailureText(const CFileException& e);
