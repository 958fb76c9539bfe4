#include "fileops/SavedList.h"

#include "catalogue/VeltraneDoc.h"
#include "platform/os/AtomicFile.h"

void WriteSavedList(CVeltraneDoc& doc, const std::string& path) {
    CAtomicFile out(path);
    try {
        doc.WriteTo(out);
    } catch (CFileException& e) {
        // The temporary file's name means nothing to the user.
        e.m_strFileName = path;
        throw;
    }
}
