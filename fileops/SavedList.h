#pragma once

#include <string>

class CVeltraneDoc;

// Writes the catalogue's duplicate list to path as a saved list, the same
// bytes the program's Save writes; a failure leaves an existing file as it
// was. Throws CFileException (naming path) or CArchiveException.
void WriteSavedList(CVeltraneDoc& doc, const std::string& path);
