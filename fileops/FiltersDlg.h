#pragma once

#include <string>

#include "fileops/FilterSettings.h"
#include "platform/ui/Dialog.h"

// The Filters dialog: the exclusions and the only names (one pattern a
// line), the minimum size and whether copies are one name with what they
// copy, with a line of examples. OK refuses a pattern or a size that is
// none, naming it in a message box, and stays open.
class CFiltersDlg : public CDialog {
public:
    explicit CFiltersDlg(CWnd* pParent = nullptr);

    // Before DoModal: the filters in force; after OK: the ones set.
    CFilterSettings m_settings;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The settings the dialog's controls hold; nothing, after telling the
    // user which value is none, when one of them is none.
    std::optional<CFilterSettings> SettingsShown();

    std::string m_strExclude;  // the controls' texts, one pattern a line
    std::string m_strOnly;
    std::string m_strMinSize;
    int m_nCopyNames = 0;
};
