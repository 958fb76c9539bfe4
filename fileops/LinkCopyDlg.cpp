/*
 * Lets the base dialog set itself up first, then adds the kept copy's escaped path.
 */
#include "fileops/LinkCopyDlg.h"

#include "platform/core/Text.h"

CLinkCopyDlg::CLinkCopyDlg(UINT nIDTemplate, CWnd* pParent)
    : CDeleteFileDlg(nIDTemplate, pParent) {}

bool CLinkCopyDlg::OnInitDialog() {
    CDeleteFileDlg::OnInitDialog();
    SetDlgItemText(IDC_LINK_KEPT_NAME, EscapeUnprintable(m_strKeptPath));
    return true;
}
