#pragma once

#include <string>

#include "platform/core/StringList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

// The Select Drives dialog: every drive of the machine with its volume
// label, any number of them selected; OK makes the drive string of the
// selection, in the list's order.
class CDrivesDlg : public CDialog {
public:
    explicit CDrivesDlg(CWnd* pParent = nullptr);

    CListBox m_listDrives;
    // Before DoModal: the current drive string; after OK: the chosen one,
    // each drive letter followed by "\n".
    std::string m_strChosen;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The drive entries with their labels, as the list will show them.
    CStringList DriveEntries();
};
