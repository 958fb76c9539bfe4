#pragma once

#include <string>

class CVeltraneDoc;

// Writes the catalogue's duplicate list to path as a saved list, the same
// bytes the program's Save writes. The bytes come from the archive the
// document serializes into: CVeltraneDoc::Serialize stores the duplicate
// list (CObList::Serialize: the count, the class tag and descriptor before
// the first record, a class reference before each later one) and each
// CFileInfo writes its record line. A failure leaves an existing file as it
// was. Throws CFileException (naming path) or CArchiveException.
void WriteSavedList(CVeltraneDoc& doc, const std::string& path);
