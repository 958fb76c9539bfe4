#pragma once

#include <string>

#include "fileops/DialogIds.h"
#include "platform/ui/Dialog.h"

// The Delete File dialog: the path of one file offered for deletion and the
// answers Yes (IDYES), No (IDNO), Yes To All (kYesToAll) and Cancel
// (IDCANCEL, also Escape and the close box), each DoModal's end code. On
// template IDD_MOVE_TO_TRASH it asks the same for the trash.
class CDeleteFileDlg : public CDialog {
public:
    static constexpr int kYesToAll = IDC_YES_TO_ALL;

    explicit CDeleteFileDlg(UINT nIDTemplate = IDD_DELETE_FILE, CWnd* pParent = nullptr);

    // Shown as plain text, escaped: an "&" shows as itself, a line feed as \x0a.
    std::string m_strFilePath;

protected:
    bool OnInitDialog() override;
    void OnYes();
    void OnNo();
    void OnYesToAll();

    DECLARE_MESSAGE_MAP()
};
