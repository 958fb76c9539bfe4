#pragma once

#include <string>
#include <vector>

#include "platform/doc/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WinApp.h"

// A small program on the framework for its tests: a frame with a menu and
// accelerators (resource kTestResource), a scroll view and a document, each
// with handlers that write their name and the command into CallLog().

inline constexpr UINT kTestResource = 900;
inline constexpr UINT ID_TEST_VIEW = 40001;      // handled by the view
inline constexpr UINT ID_TEST_DOC = 40002;       // by the document
inline constexpr UINT ID_TEST_FRAME = 40003;     // by the frame
inline constexpr UINT ID_TEST_APP = 40004;       // by the application
inline constexpr UINT ID_TEST_EVERYONE = 40005;  // by all four
inline constexpr UINT ID_TEST_DISABLED =
    40006;  // handled by the view, its state handler disables it
inline constexpr UINT ID_TEST_UNHANDLED = 40007;  // handled by nobody
inline constexpr UINT ID_TEST_THROWS = 40008;     // the view's handler throws
inline constexpr UINT ID_TEST_NO_MEMORY = 40009;  // the view's handler runs out of memory
inline constexpr UINT ID_TEST_LONG = 40010;       // the view's handler pumps until cancelled
inline constexpr UINT ID_TEST_CANCEL = 40011;     // the view's handler cancels ID_TEST_LONG

std::vector<std::string>& CallLog();

class CTestApp : public CWinApp {
public:
    CTestApp();
    void OnTestApp();
    void OnTestEveryone();
    DECLARE_MESSAGE_MAP()
};

CTestApp& TestApp();

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)

public:
    void Serialize(CArchive& ar) override;
    void OnTestDoc();
    void OnTestEveryone();
    std::string m_strContents = "contents";  // what Serialize writes
    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)

public:
    void OnTestFrame();
    void OnTestEveryone();
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CScrollView {
    DECLARE_DYNCREATE(CTestView)

public:
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;

    void OnTestView();
    void OnTestEveryone();
    void OnUpdateTestDisabled(CCmdUI* pCmdUI);
    void OnTestDisabled();
    void OnTestThrows();
    void OnTestNoMemory();
    void OnTestLong();
    void OnTestCancel();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);  // F12 throws
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnTimer(UINT nIDEvent);
    // m_strToolTip above y 10, nothing below.
    std::string GetToolTipText(CPoint point, CRect* pArea) override;

    bool m_bRunning = false;
    std::string m_strToolTip;
    int m_nDraws = 0;
    // Printing: the job's last page, and what each printed page saw.
    UINT m_nPrintPages = 1;
    std::vector<UINT> m_printedPages;
    bool m_bMainWindowEnabledWhilePrinting = true;

protected:
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

public:
    DECLARE_MESSAGE_MAP()
};

// Opens the test program's document in a new main frame; the frame closes
// with CloseTestFrame.
CTestFrame* OpenTestFrame();
void CloseTestFrame();
