#pragma once

#include <string>

#include "fileops/DeleteFileDlg.h"

// The confirmation of one copy's link, with the Delete File dialog's answers
// (Yes, No, Yes To All, Cancel): the copy and its kept copy by their native
// paths, escaped, a path too long for its line losing its middle. On
// template IDD_SHARE_BLOCKS_FILE or IDD_HARD_LINK_FILE, as the method is.
class CLinkCopyDlg : public CDeleteFileDlg {
public:
    explicit CLinkCopyDlg(UINT nIDTemplate, CWnd* pParent = nullptr);

    // m_strFilePath is the copy's path.
    std::string m_strKeptPath;

protected:
    bool OnInitDialog() override;
};
