/*
 * Edits a list of folders held twice: as raw bytes in m_folders and as escaped text in the list
 * box. A row and its folder share one index, so an insertion or removal must reach both in the
 * same place. The handlers change m_folders at once, not on OK, so a caller should take it back
 * only when DoModal returns IDOK.
 */
#include "fileops/ProtectDlg.h"

#include <algorithm>

#include "fileops/DialogIds.h"
#include "fileops/DialogTemplates.h"
#include "platform/core/Text.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

BEGIN_MESSAGE_MAP(CProtectDlg, CDialog)
    ON_BN_CLICKED(IDC_PROTECT_ADD, OnAdd)
    ON_BN_CLICKED(IDC_PROTECT_REMOVE, OnRemove)
    ON_LBN_SELCHANGE(IDC_PROTECT_LIST, OnSelChange)
END_MESSAGE_MAP()

namespace {

constexpr const char* kFolderDialogTitle = "Protect Folder";

}  // namespace

CProtectDlg::CProtectDlg(CWnd* pParent) : CDialog(IDD_PROTECT, pParent) {
    RegisterFileOperationDialogs();
}

void CProtectDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROTECT_LIST, m_listFolders);
}

bool CProtectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The base call comes first because it runs DoDataExchange, which ties m_listFolders to its
    // control.
    FillList();
    return true;
}

void CProtectDlg::FillList() {
    m_listFolders.ResetContent();
    for (const std::string& folder : m_folders)
        m_listFolders.AddString(EscapeUnprintable(folder));
    EnableRemove();
}

// Runs after whatever may move the selection: filling, adding, removing and the user's own choice.
void CProtectDlg::EnableRemove() {
    if (CWnd* pRemove = GetDlgItem(IDC_PROTECT_REMOVE))
        pRemove->EnableWindow(m_listFolders.GetCurSel() >= 0);
}

void CProtectDlg::OnAdd() {
    std::string folder;
    if (!ShowFolderDialog(GetSafeHwnd(), kFolderDialogTitle, folder))
        return;
    // The profile keeps the list on one line.
    if (folder.find_first_of("\r\n") != std::string::npos) {
        AfxMessageBox(EscapeUnprintable(folder) +
                          "\nA folder whose name holds a line break cannot be protected; "
                          "protect the folder that holds it.",
                      MB_ICONEXCLAMATION);
        return;
    }
    const auto it = std::find(m_folders.begin(), m_folders.end(), folder);
    // Taken before push_back, which may invalidate the iterator. For a new folder it equals the
    // old size, the index of the row about to be added.
    const int nIndex = static_cast<int>(it - m_folders.begin());
    if (it == m_folders.end()) {
        m_folders.push_back(folder);
        m_listFolders.AddString(EscapeUnprintable(folder));
    }
    m_listFolders.SetCurSel(nIndex);
    EnableRemove();
}

void CProtectDlg::OnRemove() {
    const int nIndex = m_listFolders.GetCurSel();
    // No selection gives a negative index, and erase needs one that lies inside m_folders.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_folders.size()))
        return;
    m_folders.erase(m_folders.begin() + nIndex);
    m_listFolders.DeleteString(nIndex);
    EnableRemove();
}

void CProtectDlg::OnSelChange() {
    EnableRemove();
}
