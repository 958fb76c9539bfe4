/*
 * Opens an atomic file on path and has the document write itself.
 */
#include "fileops/SavedList.h"

#include "catalogue/VeltraneDoc.h"
#include "platform/os/AtomicFile.h"

void WriteSavedList(CVeltraneDoc& doc, const std::string& path) {
    CAtomicFile out(path);
    doc.WriteTo(out);
}
