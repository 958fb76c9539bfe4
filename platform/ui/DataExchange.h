#pragma once

#include <string>

#include "platform/doc/WinDef.h"

class CWnd;

// One exchange between a dialog's controls and its members.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, bool bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    bool m_bSaveAndValidate;  // true: controls to members
    CWnd* m_pDlgWnd;
};

// Binds rControl to the dialog's control nIDC the first time; the member
// then works on that control.
void DDX_Control(CDataExchange* pDX, UINT nIDC, CWnd& rControl);
// An edit control's text (UTF-8, its lines separated by "\n").
void DDX_Text(CDataExchange* pDX, UINT nIDC, std::string& value);
// A check box's state: BST_CHECKED or BST_UNCHECKED.
void DDX_Check(CDataExchange* pDX, UINT nIDC, int& value);
