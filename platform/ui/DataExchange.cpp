/*
 * Moves values between a dialog's controls and its members, in the direction m_bSaveAndValidate
 * gives.
 */
#include "platform/ui/DataExchange.h"

#include "platform/ui/Wnd.h"

void DDX_Control(CDataExchange* pDX, UINT nIDC, CWnd& rControl) {
    // An exchange can run many times on one dialog; a member that already has its window is not
    // bound again.
    if (rControl.GetSafeHwnd() == nullptr)
        rControl.SubclassDlgItem(nIDC, pDX->m_pDlgWnd);
}

void DDX_Text(CDataExchange* pDX, UINT nIDC, std::string& value) {
    if (pDX->m_bSaveAndValidate) {
        value = pDX->m_pDlgWnd->GetDlgItemText(nIDC);
    } else {
        pDX->m_pDlgWnd->SetDlgItemText(nIDC, value);
    }
}

void DDX_Check(CDataExchange* pDX, UINT nIDC, int& value) {
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC));
    } else {
        pDX->m_pDlgWnd->CheckDlgButton(nIDC, static_cast<UINT>(value));
    }
}
