#pragma once

#include <string>
#include <vector>

#include "fileops/FilterSettings.h"
#include "platform/core/StringList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"

class CDriveTable;

// The Select Drives dialog: every drive of the machine with its volume
// label, any number of them selected; OK makes the drive string of the
// selection, in the list's order. Folder binds a folder the user picks to
// the first free letter and selects its entry. Filters sets what searches
// leave out, in the Filters dialog; Protect edits the list of protected
// folders.
class CDrivesDlg : public CDialog {
public:
    explicit CDrivesDlg(CWnd* pParent = nullptr);

    CListBox m_listDrives;
    // Before DoModal: the current drive string; after OK: the chosen one,
    // each drive letter followed by "\n".
    std::string m_strChosen;
    // Before DoModal: the filters in force; after it, what the Filters
    // dialog set, when m_bFiltersSet (whether this dialog ended with OK or not).
    CFilterSettings m_filters;
    bool m_bFiltersSet = false;
    // Before DoModal: the protected folders; after Protect... was answered
    // OK (m_bProtectSet), the user's, whatever then ends this dialog.
    std::vector<std::string> m_protectedFolders;
    bool m_bProtectSet = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnFolder();
    void OnFilters();
    void OnProtect();

    DECLARE_MESSAGE_MAP()

private:
    // The drive entries with their labels, as the list will show them.
    CStringList DriveEntries();
    // The drive string of the selected entries; empty when the list box
    // cannot say which they are.
    std::string SelectedDrives() const;
    // Fills the list afresh, selecting the entries of the drive string's
    // letters; the entry of chShown (none when 0) becomes the current one,
    // scrolled into view.
    void FillList(const std::string& strSelected, char chShown);
    // Binds folder to letter: for this run when the drives are bound to the
    // run's folders, else in the profile. False, after telling the user,
    // when it cannot.
    bool BindFolder(const CDriveTable& drives, char letter, const std::string& folder);
};
