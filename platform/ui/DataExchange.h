#pragma once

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
