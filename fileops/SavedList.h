#pragma once

#include <string>

class CVeltraneDoc;

// Writes the catalogue's duplicate list to path as a saved list: the
// archive of record lines, written to a temporary file beside path and
// renamed over it once complete, so a failure leaves an existing file as it
// was. Throws CFileException or CArchiveException on failure, after removing
// the temporary file.
void WriteSavedList(CVeltraneDoc& doc, const std::string& path);
