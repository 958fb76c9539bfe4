#pragma once

#include <string>
#include <vector>

#include "platform/core/ObList.h"

class CFileInfo;
class CVeltraneDoc;

// The sets of identical files a name group holds, once numbered.
struct CCopySetCounts {
    int nSets = 0;    // sets of two files or more
    int nCopies = 0;  // files with an identical file before them in their set
};

// "%d copies in %d sets"
std::string CopiesText(const CCopySetCounts& counts);

// True when the record belongs to a set of identical files: its mark is "=N".
bool IsInCopySet(const CFileInfo& record);

// The sets and copies the duplicate list holds now, counted from its marks.
CCopySetCounts CountCopySets(const CVeltraneDoc& doc);

// Collects the records of the name group that starts at pos in the
// catalogue's duplicate list (they stand together, in list order, filed
// under one name) into group, and returns the position after it.
POSITION NextNameGroup(const CVeltraneDoc& doc, POSITION pos, std::vector<CFileInfo*>& group);

// Numbers the sets of one name group, whose records carry any distinct
// number per set: 1, 2, ... in list order of first appearance. A set of one
// record makes it unique, or unknown where a file of its size is unknown:
// that file may be its copy. Unknown records stay unknown.
CCopySetCounts NumberContentSets(const std::vector<CFileInfo*>& group);

// The mark shown in the three average widths before the date once contents
// were compared: "=1" to "=99" for the record's set, "=+" past 99, "?" for
// unknown contents, "-" for a file a cancelled comparison never reached,
// nothing for a file unique in its group.
std::string ContentMarkText(const CFileInfo& record);
// The row's tooltip where the mark cannot show the set's number ("=100"),
// else empty.
std::string ContentMarkTip(const CFileInfo& record);

// Highlights every copy but the one the catalogue's keep rule keeps in each
// set of identical files (KeptCopyOf), and never a file in a protected
// folder. Highlights nothing else and clears nothing. Returns how many rows
// it highlighted.
int HighlightCopies(CVeltraneDoc& doc);
// Clears the highlight of every row.
void ClearHighlights(CVeltraneDoc& doc);
