#include "fileops/DeleteFiles.h"

#include <string>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "fileops/DeleteFileDlg.h"
#include "platform/core/Text.h"
#include "platform/os/RemoveFoundFile.h"
#include "platform/ui/MessageBox.h"

namespace {

enum class Answer { yes, no, cancel };

// The user's answer for one file; Yes To All answers every later file too.
Answer Confirm(const std::string& strFullPath, bool& bYesToAll) {
    if (bYesToAll)
        return Answer::yes;
    CDeleteFileDlg dlg;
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

}  // namespace

void DeleteHighlightedFiles(CVeltraneDoc& doc) {
    CObList& list = doc.m_listDuplicates;
    bool bYesToAll = false;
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
        const Answer answer = Confirm(strFullPath, bYesToAll);
        if (answer == Answer::cancel)
            break;
        if (answer == Answer::no)
            continue;
        // The file deleted is the one found, by its own native location,
        // never by the lower-cased text.
        if (RemoveFoundFile(pRecord->Folder().m_native, pRecord->NativeName(),
                            pRecord->Identity())) {
            doc.RemoveRecord(posCurrent);
            --doc.m_nHighlighted;
        } else {
            AfxMessageBox("This is a read-only file or file not found:\n" + strFullPath,
                          MB_OK | MB_ICONINFORMATION);
        }
    }
}
