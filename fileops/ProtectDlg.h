#pragma once

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

// The protected folders: their files are searched and listed, but no
// command removes or changes them. Add... puts a folder the user picks on
// the list (once; not one whose name holds a line break, which the profile
// cannot keep), Remove takes the selected one off; OK keeps the list, Cancel
// leaves it as it was.
class CProtectDlg : public CDialog {
public:
    explicit CProtectDlg(CWnd* pParent = nullptr);

    CListBox m_listFolders;
    // Before DoModal: the folders protected now; after OK: the chosen ones,
    // as native bytes.
    std::vector<std::string> m_folders;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnAdd();
    void OnRemove();
    void OnSelChange();

    DECLARE_MESSAGE_MAP()

private:
    // The list shows the folders escaped; m_folders keeps their bytes, in
    // the list's order.
    void FillList();
    void EnableRemove();
};
