/*
 * Chooses how a save reaches its path: the constructor resolves the target, refuses what may not
 * be replaced, then opens a device or prepares a replacement file. Commit follows that choice,
 * recorded by whether m_replacement holds a value.
 */
#include "platform/os/AtomicFile.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/os/FileAccess.h"

CAtomicFile::CAtomicFile(const std::string& path) {
    const CSaveTarget target = ResolveSaveTarget(path);
    if (target.status && S_ISCHR(target.status->st_mode)) {
        CFileException error(CFileException::none, 0, path);
        if (!m_inPlace.Open(target.path, CFile::modeReadWrite | CFile::shareExclusive, &error)) {
            // The caller must see the path it gave, not the resolved target.
            error.m_strFileName = path;
            throw error;
        }
        return;
    }
    if (target.status && !S_ISREG(target.status->st_mode))
        throw CFileException::NotRegularFile(target.status->st_mode, path);
    // Renaming would replace a read-only file without asking its permission.
    if (target.status && IsReadOnlyForUser(*target.status))
        throw CFileException(CFileException::accessDenied, EACCES, path);
    m_replacement.emplace(target, path);
}

void CAtomicFile::Commit() {
    if (m_replacement) {
        m_replacement->Commit();
    } else {
        m_inPlace.Close();
    }
}

void CAtomicFile::RemoveTemporaryOnSignals() {
    CReplacementFile::RemoveTemporariesOnSignals();
}
