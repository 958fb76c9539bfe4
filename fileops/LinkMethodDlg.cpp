/*
 * Asks how the copies are to be linked and hands the answer back through DoModal; nothing is
 * linked here.
 */
#include "fileops/LinkMethodDlg.h"

#include "fileops/DialogTemplates.h"

BEGIN_MESSAGE_MAP(CLinkMethodDlg, CDialog)
    ON_BN_CLICKED(IDC_LINK_SHARE_BLOCKS, OnShareBlocks)
    ON_BN_CLICKED(IDC_LINK_HARD_LINK, OnHardLink)
END_MESSAGE_MAP()

CLinkMethodDlg::CLinkMethodDlg(bool bMayShareBlocks, CWnd* pParent)
    : CDialog(IDD_LINK_METHOD, pParent), m_bMayShareBlocks(bMayShareBlocks) {
    RegisterFileOperationDialogs();
}

bool CLinkMethodDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDefID(m_bMayShareBlocks ? IDC_LINK_SHARE_BLOCKS : IDCANCEL);
    // The focus is where SetDefID put it.
    return false;
}

void CLinkMethodDlg::OnShareBlocks() {
    // The end code is the button's own control ID, so DoModal's result names the button pressed.
    EndDialog(kShareBlocks);
}

void CLinkMethodDlg::OnHardLink() {
    EndDialog(kHardLink);
}
