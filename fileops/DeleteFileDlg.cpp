/*
 * Asks about one file and ends with the code of the button pressed; Cancel has no handler here and
 * is left to CDialog.
 */
#include "fileops/DeleteFileDlg.h"

#include "fileops/DialogTemplates.h"
#include "platform/core/Text.h"

BEGIN_MESSAGE_MAP(CDeleteFileDlg, CDialog)
    ON_BN_CLICKED(IDYES, OnYes)
    ON_BN_CLICKED(IDC_YES_TO_ALL, OnYesToAll)
    ON_BN_CLICKED(IDNO, OnNo)
END_MESSAGE_MAP()

CDeleteFileDlg::CDeleteFileDlg(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {
    RegisterFileOperationDialogs();
}

bool CDeleteFileDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Filled once, as the dialog opens, so m_strFilePath must be set before DoModal.
    SetDlgItemText(IDC_DELETE_NAME, EscapeUnprintable(m_strFilePath));
    return true;
}

void CDeleteFileDlg::OnYes() {
    EndDialog(IDYES);
}

void CDeleteFileDlg::OnNo() {
    EndDialog(IDNO);
}

void CDeleteFileDlg::OnYesToAll() {
    EndDialog(kYesToAll);
}
