#pragma once

#include "fileops/DialogIds.h"
#include "fileops/RemovalSummary.h"
#include "platform/ui/Dialog.h"

// The summary a command that removes or changes files asks once: its
// question, a note, the folders holding most of the files, and the answers
// Yes (IDYES, the default: every file without asking again), Review Each
// (kReviewEach: ask for each file) and Cancel (IDCANCEL, also Escape and the
// close box), each DoModal's end code. Folders show by their native paths,
// escaped, a path too long for its line losing its middle (the whole in the
// line's tooltip).
class CSummaryDlg : public CDialog {
public:
    static constexpr int kReviewEach = IDC_REVIEW_EACH;

    explicit CSummaryDlg(CRemovalSummary summary, CWnd* pParent = nullptr);

    const CRemovalSummary& Summary() const { return m_summary; }

protected:
    bool OnInitDialog() override;
    void OnYes();
    void OnReviewEach();

    DECLARE_MESSAGE_MAP()

private:
    CRemovalSummary m_summary;
};
