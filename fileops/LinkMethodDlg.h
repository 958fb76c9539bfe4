#pragma once

#include "fileops/DialogIds.h"
#include "platform/ui/Dialog.h"

// Link Copies' question: how the copies are to take their kept files' bytes.
// DoModal's end code is kShareBlocks, kHardLink or IDCANCEL (also Escape and
// the close box). Enter presses Share Blocks where the copies' filesystems
// are of a kind that shares them, else Cancel: a hard link, which gives up
// the copy's own owner, permissions and times, is never the default.
class CLinkMethodDlg : public CDialog {
public:
    static constexpr int kShareBlocks = IDC_LINK_SHARE_BLOCKS;
    static constexpr int kHardLink = IDC_LINK_HARD_LINK;

    explicit CLinkMethodDlg(bool bMayShareBlocks, CWnd* pParent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnShareBlocks();
    void OnHardLink();

    DECLARE_MESSAGE_MAP()

private:
    bool m_bMayShareBlocks;
};
