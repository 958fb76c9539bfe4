/*
 * Shows a finished CRemovalSummary and ends with the user's answer. The text is set once, when the
 * dialog opens, from the dialog's own copy of the summary, so later changes to the caller's copy
 * do not show.
 */
#include "fileops/SummaryDlg.h"

#include <string>
#include <utility>

#include "fileops/DialogTemplates.h"
#include "platform/core/Text.h"

BEGIN_MESSAGE_MAP(CSummaryDlg, CDialog)
    ON_BN_CLICKED(IDYES, OnYes)
    ON_BN_CLICKED(IDC_REVIEW_EACH, OnReviewEach)
END_MESSAGE_MAP()

CSummaryDlg::CSummaryDlg(CRemovalSummary summary, CWnd* pParent)
    : CDialog(IDD_SUMMARY, pParent), m_summary(std::move(summary)) {
    RegisterFileOperationDialogs();
}

bool CSummaryDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_summary.caption);
    SetDlgItemText(IDC_SUMMARY_QUESTION, m_summary.question);
    SetDlgItemText(IDC_SUMMARY_NOTE, m_summary.note);
    SetDlgItemText(IDC_SUMMARY_FOLDERS, m_summary.folders.empty() ? "" : "Most of them are in:");
    // The line controls need consecutive IDs from IDC_SUMMARY_FOLDER1 on. Lines without a folder
    // are set to empty text, and folders beyond kSummaryFolderLines are not shown.
    for (UINT i = 0; i < kSummaryFolderLines; ++i) {
        std::string line;
        if (i < m_summary.folders.size()) {
            const CRemovalSummary::Folder& folder = m_summary.folders[i];
            line =
                EscapeUnprintable(folder.path) + " (" + std::to_string(folder.nFiles) + " files)";
        }
        SetDlgItemText(IDC_SUMMARY_FOLDER1 + i, line);
    }
    // Counts the folders CountFolders left out of the list; with none left out the line is blank.
    SetDlgItemText(IDC_SUMMARY_OTHERS,
                   m_summary.nOtherFolders > 0
                       ? "and " + std::to_string(m_summary.nOtherFolders) + " other folders"
                       : std::string());
    return true;
}

void CSummaryDlg::OnYes() {
    EndDialog(IDYES);
}

void CSummaryDlg::OnReviewEach() {
    EndDialog(kReviewEach);
}
