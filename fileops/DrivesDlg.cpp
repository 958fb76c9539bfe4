#include "fileops/DrivesDlg.h"

#include <vector>

#include "fileops/DialogIds.h"
#include "fileops/DialogTemplates.h"
#include "platform/ui/DataExchange.h"

namespace {

// The drive letter of an entry "[-c-] LABEL": from index 2 up to the next "-".
std::string DriveLetterOf(const std::string& entry) {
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

}  // namespace

CDrivesDlg::CDrivesDlg(CWnd* pParent) : CDialog(IDD_SELECT_DRIVES, pParent) {
    RegisterFileOperationDialogs();
}

void CDrivesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DRIVE_LIST, m_listDrives);
}

bool CDrivesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CStringList entries = DriveEntries();
    for (const std::string& entry : entries)
        m_listDrives.AddString(entry);
    // No entry is selected: the dialog does not show the current choice.
    return true;
}

CStringList CDrivesDlg::DriveEntries() {
    // The list box itself fills in the drives and, one drive at a time, the
    // label; the texts are collected and the list emptied in between.
    const int nLast = m_listDrives.Dir(DDL_DRIVES, "");
    CStringList entries;
    for (int i = 0; i <= nLast; ++i) {
        std::string text;
        m_listDrives.GetText(i, text);
        entries.AddTail(text);
    }
    m_listDrives.ResetContent();
    for (std::string& entry : entries) {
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

void CDrivesDlg::OnOK() {
    const int nCount = m_listDrives.GetSelCount();
    m_strChosen.clear();
    if (nCount > 0) {
        std::vector<int> indexes(static_cast<std::size_t>(nCount));
        if (m_listDrives.GetSelItems(nCount, indexes.data()) == nCount) {
            for (int nIndex : indexes) {
                std::string text;
                m_listDrives.GetText(nIndex, text);
                if (text.size() > 2)
                    (m_strChosen += text[2]) += '\n';
            }
        }
    }
    CDialog::OnOK();
}
