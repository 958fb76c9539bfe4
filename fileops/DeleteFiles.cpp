#include "fileops/DeleteFiles.h"

#include <string>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/DeleteFileDlg.h"
#include "fileops/KeptCopies.h"
#include "fileops/RemovalSummary.h"
#include "fileops/SummaryDlg.h"
#include "platform/core/SizeText.h"
#include "platform/core/Text.h"
#include "platform/os/MoveFoundFileToTrash.h"
#include "platform/os/RemoveFoundFile.h"
#include "platform/ui/MessageBox.h"

namespace {

enum class Answer { yes, no, cancel };

// What the walk does with each file the user confirms: the dialog that asks,
// the act, true when the file left its place (it reports why not), the path
// the dialog and the messages name the file by, and the style of those
// messages.
struct Disposal {
    UINT nIDTemplate;
    bool (*pfnAct)(const CFileInfo& record, const CFileIdentity& identity,
                   const std::string& strNamedPath, UINT nStyle);
    std::string (*pfnNamedPath)(const CFileInfo& record, const std::string& strFullPath);
    UINT nMessageStyle;
};

// The user's answer for one file; Yes To All answers every later file too.
Answer Confirm(UINT nIDTemplate, const std::string& strNamedPath, bool& bYesToAll) {
    if (bYesToAll)
        return Answer::yes;
    CDeleteFileDlg dlg(nIDTemplate);
    dlg.m_strFilePath = strNamedPath;
    const int nCode = dlg.DoModal();
    if (nCode == IDCANCEL)
        return Answer::cancel;
    if (nCode == CDeleteFileDlg::kYesToAll) {
        bYesToAll = true;
        return Answer::yes;
    }
    return nCode == IDYES ? Answer::yes : Answer::no;
}

void ReportRefused(const std::string& strNamedPath, UINT nStyle) {
    AfxMessageBox("This is a read-only file or file not found:\n" + EscapeUnprintable(strNamedPath),
                  MB_OK | MB_ICONINFORMATION | nStyle);
}

void ReportLastCopy(const std::string& strNamedPath, UINT nStyle) {
    AfxMessageBox(
        EscapeUnprintable(strNamedPath) + " was left where it is: no other copy of it remains.",
        MB_OK | MB_ICONEXCLAMATION | nStyle);
}

// The file acted on is the one found, by its own native location, never by
// the lower-cased text.
bool Delete(const CFileInfo& record, const CFileIdentity& identity, const std::string& strNamedPath,
            UINT nStyle) {
    if (RemoveFoundFile(record.Folder().m_native, record.NativeName(), identity))
        return true;
    ReportRefused(strNamedPath, nStyle);
    return false;
}

std::string DriveLetterPath(const CFileInfo&, const std::string& strFullPath) {
    return strFullPath;
}

// Our own commands name a file as the user knows it: its native path.
std::string NativePath(const CFileInfo& record, const std::string&) {
    return record.NativePath();
}

bool MoveToTrash(const CFileInfo& record, const CFileIdentity& identity,
                 const std::string& strNamedPath, UINT nStyle) {
    const CTrashOutcome outcome =
        MoveFoundFileToTrash(record.Folder().m_native, record.NativeName(), identity);
    switch (outcome.kind) {
        case CTrashOutcome::Kind::moved:
            return true;
        case CTrashOutcome::Kind::refused:
            ReportRefused(strNamedPath, nStyle);
            return false;
        case CTrashOutcome::Kind::failed:
            break;
    }
    AfxMessageBox("This file could not be moved to the trash and was left where it is:\n" +
                      EscapeUnprintable(strNamedPath) + "\n" + outcome.reason,
                  MB_OK | MB_ICONEXCLAMATION | nStyle);
    return false;
}

// Acts on a confirmed record, unless its file is the last copy of a set that
// is to keep one; true when the file left its place.
bool Dispose(CKeptCopies& kept, const Disposal& disposal, const CFileInfo& record,
             const std::string& strNamedPath) {
    if (kept.IsLastCopy(record)) {
        ReportLastCopy(strNamedPath, disposal.nMessageStyle);
        kept.ForgetSetOf(record);
        return false;
    }
    return disposal.pfnAct(record, kept.IdentityNow(record), strNamedPath, disposal.nMessageStyle);
}

// The highlighted records outside protected folders in list order, each
// confirmed (unless bYesToAll) and acted on, until Cancel; returns how many
// left the catalogue. A copy whose set is to keep one is acted on only while
// another copy of it is still there. Records in protected folders are left
// as they are, their names too.
int WalkHighlightedFiles(CVeltraneDoc& doc, const Disposal& disposal, bool bYesToAll) {
    CObList& list = doc.m_listDuplicates;
    CKeptCopies kept(doc);
    int nRemoved = 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // The walk moves on before the record is acted on, so removing it keeps the walk whole.
        const POSITION posCurrent = pos;
        auto* pRecord = static_cast<CFileInfo*>(list.GetNext(pos));
        if (!pRecord->m_bHighlighted || doc.IsProtected(*pRecord))
            continue;
        // The record keeps the lower-case name, whatever the answer; its
        // directory text is lower case from the scan on.
        AnsiLower(pRecord->m_strName);
        const std::string strNamedPath =
            disposal.pfnNamedPath(*pRecord, pRecord->m_strPath + pRecord->m_strName);
        const Answer answer = Confirm(disposal.nIDTemplate, strNamedPath, bYesToAll);
        if (answer == Answer::cancel)
            break;
        if (answer == Answer::no || !Dispose(kept, disposal, *pRecord, strNamedPath)) {
            kept.Kept(*pRecord);
            continue;
        }
        kept.Removed(*pRecord);
        doc.SetHighlighted(*pRecord, false);
        doc.RemoveRecord(posCurrent);
        ++nRemoved;
    }
    return nRemoved;
}

constexpr Disposal kDelete = {IDD_DELETE_FILE, &Delete, &DriveLetterPath, 0};
constexpr Disposal kMoveToTrash = {IDD_MOVE_TO_TRASH, &MoveToTrash, &NativePath, MB_PATHELLIPSIS};

void ReportProtectedLeftAlone(int nProtected) {
    if (nProtected > 0)
        AfxMessageBox(ProtectedLeftAloneText(nProtected), MB_OK | MB_ICONINFORMATION);
}

// "Move 3 files (1.5 KB) to the trash?", the protected files it leaves
// alone, and where the files are.
CRemovalSummary TrashSummary(const CHighlightedFiles& files) {
    CRemovalSummary summary;
    summary.caption = "Move to Trash";
    summary.question = "Move " + std::to_string(files.records.size()) + " files (" +
                       SizeForPeople(files.nBytes) + ") to the trash?";
    if (files.nProtected > 0) {
        summary.note = "(" + std::to_string(files.nProtected) + " in protected folders left alone)";
    }
    CountFolders(files.records, summary);
    return summary;
}

}  // namespace

void DeleteHighlightedFiles(CVeltraneDoc& doc) {
    const int nProtected = HighlightedFiles(doc).nProtected;
    WalkHighlightedFiles(doc, kDelete, false);
    ReportProtectedLeftAlone(nProtected);
}

int MoveHighlightedFilesToTrash(CVeltraneDoc& doc) {
    const CHighlightedFiles files = HighlightedFiles(doc);
    if (files.records.empty()) {
        ReportProtectedLeftAlone(files.nProtected);
        return 0;
    }
    CSummaryDlg dlg(TrashSummary(files));
    const int nAnswer = dlg.DoModal();
    if (nAnswer != IDYES && nAnswer != CSummaryDlg::kReviewEach)
        return 0;
    return WalkHighlightedFiles(doc, kMoveToTrash, nAnswer == IDYES);
}
