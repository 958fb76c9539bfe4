#pragma once

#include <ostream>

#include "app/list/ListFormats.h"
#include "app/list/ReportRequest.h"

class CVeltraneDoc;

// Writes the catalogue's duplicate list to out in format, one record at a
// time, as the records stand in the list. The lines are the saved list's
// record lines; the other formats carry native names and absolute native
// paths, and with CopyColumn::written each record's content mark as its
// "copy". On a terminal the names and paths are shown with their control
// bytes escaped. nJobs: the threads that may make the record lines (0 for
// the default).
void WriteList(const CVeltraneDoc& doc, ListFormat format, CopyColumn copies, TextTarget target,
               unsigned nJobs, std::ostream& out);

// Writes the catalogue's copied folders (CFolderPairs) to out in format,
// tsv or json, one pair a line in the rows' order, with the paths escaped as
// the files' are; "identical" is known once contents were compared.
void WriteFolderPairs(const CVeltraneDoc& doc, ListFormat format, TextTarget target,
                      std::ostream& out);
