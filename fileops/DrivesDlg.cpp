/*
 * Keeps the choice of drives in the list box itself: the letter sits at index 2 of an entry such
 * as "[-c-] LABEL", and selections are read from and restored by that position. Opening the dialog
 * fills the list with nothing selected, and OK turns the selection into letters, each followed by
 * a newline. Picking a folder finds its letter or binds a free one, then refills the list with the
 * old selection plus that letter. Filters and protected folders are edited as copies in nested
 * dialogs and taken back only on their OK.
 */
#include "fileops/DrivesDlg.h"

#include <vector>

#include "fileops/DialogIds.h"
#include "fileops/DialogTemplates.h"
#include "fileops/FiltersDlg.h"
#include "fileops/ProtectDlg.h"
#include "platform/core/Text.h"
#include "platform/os/DriveTable.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"

BEGIN_MESSAGE_MAP(CDrivesDlg, CDialog)
    ON_BN_CLICKED(IDC_DRIVE_FOLDER, OnFolder)
    ON_BN_CLICKED(IDC_DRIVE_FILTERS, OnFilters)
    ON_BN_CLICKED(IDC_DRIVE_PROTECT, OnProtect)
END_MESSAGE_MAP()

namespace {

constexpr const char* kFolderDialogTitle = "Select Folder";

// The drive letter of an entry "[-c-] LABEL": from index 2 up to the next "-".
std::string DriveLetterOf(const std::string& entry) {
    // For "[-c-]" the search from index 2 finds the dash at 3, so substr(2, 1) gives "c". A text
    // shorter than two characters would make substr throw, hence the early return.
    if (entry.size() < 3)
        return {};
    return entry.substr(2, entry.find('-', 2) - 2);
}

// A label in 8.3 form loses its first dot: DATADISK.001 shows as DATADISK001.
std::string LabelShown(std::string label) {
    if (const auto dot = label.find('.'); dot != std::string::npos)
        label.erase(dot, 1);
    return label;
}

// Whether the drive string holds the letter.
bool Holds(const std::string& strDrives, char letter) {
    // Letters stand at the even indexes, each followed by its newline: in "c\nd\n" only indexes 0
    // and 2 are compared.
    for (std::size_t i = 0; i < strDrives.size(); i += 2) {
        if (strDrives[i] == letter)
            return true;
    }
    return false;
}

}  // namespace

CDrivesDlg::CDrivesDlg(CWnd* pParent) : CDialog(IDD_SELECT_DRIVES, pParent) {
    RegisterFileOperationDialogs();
}

void CDrivesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DRIVE_LIST, m_listDrives);
}

bool CDrivesDlg::OnInitDialog() {
    // The base call runs the data exchange that ties m_listDrives to its control, so the list can
    // be filled only after it.
    CDialog::OnInitDialog();
    // No entry is selected: the dialog does not show the current choice.
    FillList({}, 0);
    return true;
}

// Works in the visible list box, so the entries and the selection shown before are lost. A caller
// that needs the selection must read it first.
CStringList CDrivesDlg::DriveEntries() {
    // The list box itself fills in the drives and, one drive at a time, the
    // label; the texts are collected and the list emptied in between.
    const int nLast = m_listDrives.Dir(DDL_DRIVES, "");
    CStringList entries;
    // Dir returns the index of the last entry it added, so the loop includes nLast; a negative
    // result means failure and gives no entries.
    for (int i = 0; i <= nLast; ++i) {
        std::string text;
        m_listDrives.GetText(i, text);
        entries.AddTail(text);
    }
    m_listDrives.ResetContent();
    for (std::string& entry : entries) {
        // The box is empty before each of these calls, so a text found at nLabel is this drive's
        // label and no other's. A drive without one gives a negative result and keeps its bare
        // "[-c-]" entry.
        const int nLabel = m_listDrives.Dir(DDL_VOLUME, DriveLetterOf(entry) + ":\\*.*");
        if (nLabel >= 0) {
            std::string label;
            m_listDrives.GetText(nLabel, label);
            entry.append(" ").append(LabelShown(label));
        }
        m_listDrives.ResetContent();
    }
    return entries;
}

void CDrivesDlg::FillList(const std::string& strSelected, char chShown) {
    // Dir adds to what the box already holds and DriveEntries reads from index 0, so leftover
    // entries would be taken for drives.
    m_listDrives.ResetContent();
    const CStringList entries = DriveEntries();
    for (const std::string& entry : entries) {
        // The index comes from AddString because a sorted list box may put the entry somewhere
        // other than at the end.
        const int nIndex = m_listDrives.AddString(entry);
        if (nIndex >= 0 && entry.size() > 2 && Holds(strSelected, entry[2]))
            m_listDrives.SetSel(nIndex);
    }
    // A separate pass, since an entry's index is final only once all of them have been added. A
    // text length above 2 ensures that text[2] exists.
    for (int i = 0; chShown != 0 && i < m_listDrives.GetCount(); ++i) {
        std::string text;
        if (m_listDrives.GetText(i, text) > 2 && text[2] == chShown)
            m_listDrives.SetCurSel(i);
    }
}

std::string CDrivesDlg::SelectedDrives() const {
    const int nCount = m_listDrives.GetSelCount();
    std::string strDrives;
    if (nCount <= 0)
        return strDrives;
    std::vector<int> indexes(static_cast<std::size_t>(nCount));
    // When the list box delivers another number of items than it counted, the indexes cannot be
    // relied on, so no drive is returned rather than a wrong one.
    if (m_listDrives.GetSelItems(nCount, indexes.data()) != nCount)
        return strDrives;
    for (int nIndex : indexes) {
        std::string text;
        m_listDrives.GetText(nIndex, text);
        // Entries for c and d give "c\nd\n", the two-character steps that Holds relies on.
        if (text.size() > 2)
            (strDrives += text[2]) += '\n';
    }
    return strDrives;
}

void CDrivesDlg::OnOK() {
    // Read before the base class ends the dialog, while the list box still exists.
    m_strChosen = SelectedDrives();
    CDialog::OnOK();
}

void CDrivesDlg::OnFolder() {
    std::string folder;
    if (!ShowFolderDialog(GetSafeHwnd(), kFolderDialogTitle, folder))
        return;
    const CDriveTable drives = CurrentDrives();
    char letter = 0;
    if (const CDrive* pBound = drives.FindRoot(folder)) {
        letter = pBound->letter;  // a folder is bound once: its entry is selected
    } else {
        letter = drives.FirstFreeLetter();
        if (letter == 0) {
            AfxMessageBox("Every drive letter from C to Z is in use.", MB_ICONEXCLAMATION);
            return;
        }
        if (!BindFolder(drives, letter, folder))
            return;
    }
    // Must come before FillList, which empties the list. With "c\n" selected and the folder at e,
    // the new string is "c\ne\n"; a letter that was already selected appears twice, which Holds
    // treats like once.
    const std::string strSelected = SelectedDrives();
    FillList(strSelected + letter + '\n', letter);
}

void CDrivesDlg::OnFilters() {
    CFiltersDlg dlg(this);
    dlg.m_settings = m_filters;
    if (dlg.DoModal() != IDOK)
        return;
    m_filters = dlg.m_settings;
    // Set on every OK of the Filters dialog, even when the filters come back unchanged.
    m_bFiltersSet = true;
}

void CDrivesDlg::OnProtect() {
    CProtectDlg dlg(this);
    dlg.m_folders = m_protectedFolders;
    if (dlg.DoModal() != IDOK)
        return;
    m_protectedFolders = dlg.m_folders;
    m_bProtectSet = true;
}

bool CDrivesDlg::BindFolder(const CDriveTable& drives, char letter, const std::string& folder) {
    // A run started with folders as drives keeps its drives to itself.
    if (DrivesAreBound()) {
        // The new table extends the same one in which the letter was found free, so the drives
        // already bound stay in it.
        BindDrives(drives.With(DirectoryDrive(letter, folder)));
        return true;
    }
    // The profile holds one line per drive.
    if (folder.find_first_of("\r\n") != std::string::npos) {
        AfxMessageBox(EscapeUnprintable(folder) +
                          "\nA folder whose name holds a line break cannot be a drive.",
                      MB_ICONEXCLAMATION);
        return false;
    }
    const std::string& profile = AfxGetApp()->GetProfilePath();
    if (!AddDriveToProfile(profile, letter, folder)) {
        AfxMessageBox(EscapeUnprintable(profile) +
                          "\nThe folder cannot be made a drive: this file cannot be written.",
                      MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
