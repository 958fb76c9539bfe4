#include "fileops/DeleteFiles.h"

#include <string>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/DeleteFileDlg.h"
#include "fileops/KeptCopies.h"
#include "platform/core/Text.h"
#include "platform/os/MoveFoundFileToTrash.h"
#include "platform/os/RemoveFoundFile.h"
#include "platform/ui/MessageBox.h"

namespace {

enum class Answer { yes, no, cancel };

// What the walk does with each file the user confirms: the dialog that asks,
// the act, true when the file left its place (it reports why not), and the
// path its messages name the file by.
struct Disposal {
    UINT nIDTemplate;
    bool (*pfnAct)(const CFileInfo& record, const CFileIdentity& identity,
                   const std::string& strFullPath);
    std::string (*pfnNamedPath)(const CFileInfo& record, const std::string& strFullPath);
};

// The user's answer for one file; Yes To All answers every later file too.
Answer Confirm(UINT nIDTemplate, const std::string& strFullPath, bool& bYesToAll) {
    if (bYesToAll)
        return Answer::yes;
    CDeleteFileDlg dlg(nIDTemplate);
    dlg.m_strFilePath = strFullPath;
    const int nCode = dlg.DoModal();
    if (nCode == IDCANCEL)
        return Answer::cancel;
    if (nCode == CDeleteFileDlg::kYesToAll) {
        bYesToAll = true;
        return Answer::yes;
    }
    return nCode == IDYES ? Answer::yes : Answer::no;
}

void ReportRefused(const std::string& strFullPath) {
    AfxMessageBox("This is a read-only file or file not found:\n" + EscapeUnprintable(strFullPath),
                  MB_OK | MB_ICONINFORMATION);
}

void ReportLastCopy(const std::string& strNamedPath) {
    AfxMessageBox(
        EscapeUnprintable(strNamedPath) + " was left where it is: no other copy of it remains.",
        MB_OK | MB_ICONEXCLAMATION);
}

// The file acted on is the one found, by its own native location, never by
// the lower-cased text.
bool Delete(const CFileInfo& record, const CFileIdentity& identity,
            const std::string& strFullPath) {
    if (RemoveFoundFile(record.Folder().m_native, record.NativeName(), identity))
        return true;
    ReportRefused(strFullPath);
    return false;
}

std::string DriveLetterPath(const CFileInfo&, const std::string& strFullPath) {
    return strFullPath;
}

std::string NativePath(const CFileInfo& record, const std::string&) {
    return record.NativePath();
}

bool MoveToTrash(const CFileInfo& record, const CFileIdentity& identity,
                 const std::string& strFullPath) {
    const CTrashOutcome outcome =
        MoveFoundFileToTrash(record.Folder().m_native, record.NativeName(), identity);
    switch (outcome.kind) {
        case CTrashOutcome::Kind::moved:
            return true;
        case CTrashOutcome::Kind::refused:
            ReportRefused(strFullPath);
            return false;
        case CTrashOutcome::Kind::failed:
            break;
    }
    AfxMessageBox("This file could not be moved to the trash and was left where it is:\n" +
                      EscapeUnprintable(strFullPath) + "\n" + outcome.reason,
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Acts on a confirmed record, unless its file is the last copy of a set that
// is to keep one; true when the file left its place.
bool Dispose(CKeptCopies& kept, const Disposal& disposal, const CFileInfo& record,
             const std::string& strFullPath) {
    if (kept.IsLastCopy(record)) {
        ReportLastCopy(disposal.pfnNamedPath(record, strFullPath));
        kept.ForgetSetOf(record);
        return false;
    }
    return disposal.pfnAct(record, kept.IdentityNow(record), strFullPath);
}

// The highlighted records in list order, each confirmed and acted on, until
// Cancel; returns how many left the catalogue. A copy whose set is to keep
// one is acted on only while another copy of it is still there.
int WalkHighlightedFiles(CVeltraneDoc& doc, const Disposal& disposal) {
    CObList& list = doc.m_listDuplicates;
    CKeptCopies kept(doc);
    bool bYesToAll = false;
    int nRemoved = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // The walk moves on before the record is acted on, so removing it keeps the walk whole.
        const POSITION posCurrent = pos;
        auto* pRecord = static_cast<CFileInfo*>(list.GetNext(pos));
        if (!pRecord->m_bHighlighted)
            continue;
        // The record keeps the lower-case name, whatever the answer; its
        // directory text is lower case from the scan on.
        AnsiLower(pRecord->m_strName);
        const std::string strFullPath = pRecord->m_strPath + pRecord->m_strName;
        const Answer answer = Confirm(disposal.nIDTemplate, strFullPath, bYesToAll);
        if (answer == Answer::cancel)
            break;
        if (answer == Answer::no || !Dispose(kept, disposal, *pRecord, strFullPath)) {
            kept.Kept(*pRecord);
            continue;
        }
        kept.Removed(*pRecord);
        doc.RemoveRecord(posCurrent);
        --doc.m_nHighlighted;
        ++nRemoved;
    }
    return nRemoved;
}

}  // namespace

void DeleteHighlightedFiles(CVeltraneDoc& doc) {
    WalkHighlightedFiles(doc, {IDD_DELETE_FILE, &Delete, &DriveLetterPath});
}

int MoveHighlightedFilesToTrash(CVeltraneDoc& doc) {
    return WalkHighlightedFiles(doc, {IDD_MOVE_TO_TRASH, &MoveToTrash, &NativePath});
}
