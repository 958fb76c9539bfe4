#pragma once

#include <vector>

#include "platform/ui/ScriptedUser.h"
#include "platform/ui/Wnd.h"

class CDataExchange;

// A modal dialog box made from its registered template (Resources.h). The
// dialog's colours are the application's dialog colours; Enter presses the
// default button, Escape and the close box are Cancel. DoModal returns
// IDOK, IDCANCEL or the code given to EndDialog, -1 when the template is
// missing. With a scripted user (ScriptedUser.h) DoModal runs the dialog's
// own handlers on the script's actions instead of waiting for a person.
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual int DoModal();
    void EndDialog(int nResult);
    UINT GetTemplateID() const { return m_nIDTemplate; }

    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    // Runs the data exchange; saving when bSaveAndValidate.
    bool UpdateData(bool bSaveAndValidate = true);
    // The push button that Enter presses: made so, and given the focus, so
    // that no other button takes its place as the one focused; 0 for none.
    void SetDefID(UINT nID);
    UINT GetDefID() const;

    // Handlers.
    LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);
    void OnOKCommand() { OnOK(); }
    void OnCancelCommand() { OnCancel(); }

private:
    bool CreateFromTemplate();
    void RunScripted(std::vector<DialogAction> actions);
    void PerformAction(const DialogAction& action);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;  // non-owning; the main window when null
    int m_nModalResult = -1;
    bool m_bEnded = false;

    DECLARE_MESSAGE_MAP()
};
