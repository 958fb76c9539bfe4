#include "SavedList.h"

#include "Archive.h"
#include "AtomicFile.h"
#include "VeltraneDoc.h"

void WriteSavedList(CVeltraneDoc& doc, const std::string& path) {
    CAtomicFile out(path);
    try {
        CArchive ar(&out.File(), CArchive::store);
        doc.Serialize(ar);
        ar.Close();
        out.Commit();
    } catch (CFileException& e) {
        // The temporary file's name means nothing to the user.
        e.m_strFileName = path;
        throw;
    }
}
