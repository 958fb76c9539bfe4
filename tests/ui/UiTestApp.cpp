/*
 * Implements the small program that the window tests run in. Its application, document, frame and
 * view handlers append "who:number" to one shared call log, which tests compare with the route
 * they expect a command or message to take. The application is a single object that lives through
 * all tests, while OpenTestFrame and CloseTestFrame make and close a window around each. Some view
 * handlers throw, or pump messages until cancelled, to put the framework's dispatching under
 * strain.
 */
#include "tests/ui/UiTestApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "platform/core/Archive.h"
#include "platform/doc/CmdUI.h"
#include "platform/ui/DC.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SimulatedInput.h"
#include "platform/ui/SingleDocTemplate.h"
#include "tests/support/offscreen/OffscreenEnvironment.h"

// A local static is built on first use, so the log exists whichever source file asks for it first.
// Callers get the log itself and may clear it.
std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {

void Log(const char* who, UINT nID) {
    CallLog().push_back(std::string(who) + ":" + std::to_string(nID));
}

void RegisterTestResources() {
    RegisterStrings({{kTestResource, "Test\nTest Document\nTest"},
                     {AFX_IDS_APP_TITLE, "Tester"},
                     {AFX_IDS_IDLEMESSAGE, "Idle"},
                     {AFX_IDS_HELPMODEMESSAGE, "Help mode"},
                     {ID_TEST_VIEW, "Test the view\nView"},
                     {ID_INDICATOR_CAPS, "CAP"}});
    RegisterMenu(kTestResource, {{"&Test",
                                  0,
                                  MF_POPUP,
                                  {{"&View", ID_TEST_VIEW, MF_STRING, {}},
                                   {"&Doc", ID_TEST_DOC, MF_GRAYED, {}},
                                   {{}, 0, MF_SEPARATOR, {}},
                                   {"D&isabled\tCtrl+G", ID_TEST_DISABLED, MF_STRING, {}},
                                   {"&Unhandled", ID_TEST_UNHANDLED, MF_STRING, {}},
                                   {"&Toolbar", ID_VIEW_TOOLBAR, MF_STRING, {}}}}});
    // With FVIRTKEY the letters below are virtual-key codes, which for letters are the capitals.
    // Ctrl+F needs Shift as well, because FSHIFT is added for that entry.
    constexpr BYTE kCtrl = FVIRTKEY | FNOINVERT | FCONTROL;
    RegisterAccelerators(kTestResource, {{kCtrl, 'T', ID_TEST_VIEW},
                                         {kCtrl, 'T', ID_TEST_DOC},
                                         {kCtrl, 'G', ID_TEST_DISABLED},
                                         {kCtrl, 'K', ID_TEST_APP},
                                         {kCtrl | FSHIFT, 'F', ID_TEST_FRAME}});
}

// Google Test takes ownership of the environment and the variable serves only to run this call
// during static initialisation. The application is named inside the lambda, so it is not built yet
// at that point.
[[maybe_unused]] auto* const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new OffscreenEnvironment("ui_tests", [] { TestApp(); }));

}  // namespace

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
    ON_COMMAND(ID_TEST_APP, OnTestApp)
    ON_COMMAND(ID_TEST_EVERYONE, OnTestEveryone)
END_MESSAGE_MAP()

CTestApp::CTestApp() : CWinApp("ui_tests", "UI_TESTS.INI") {
    // Done in the constructor, so the strings, menu and accelerators are registered before
    // OpenTestFrame can add a template that uses their number.
    RegisterTestResources();
}
void CTestApp::OnTestApp() {
    Log("app", ID_TEST_APP);
}
void CTestApp::OnTestEveryone() {
    Log("app", ID_TEST_EVERYONE);
}

CTestApp& TestApp() {
    static CTestApp app;
    return app;
}

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)
BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
    ON_COMMAND(ID_TEST_DOC, OnTestDoc)
    ON_COMMAND(ID_TEST_EVERYONE, OnTestEveryone)
END_MESSAGE_MAP()

void CTestDoc::Serialize(CArchive& ar) {
    // Only storing does anything; when an archive is loaded, m_strContents keeps its value.
    if (ar.IsStoring())
        ar.Write(m_strContents.data(), m_strContents.size());
}
void CTestDoc::OnTestDoc() {
    Log("doc", ID_TEST_DOC);
}
void CTestDoc::OnTestEveryone() {
    Log("doc", ID_TEST_EVERYONE);
}

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_COMMAND(ID_TEST_FRAME, OnTestFrame)
    ON_COMMAND(ID_TEST_EVERYONE, OnTestEveryone)
END_MESSAGE_MAP()

void CTestFrame::OnTestFrame() {
    Log("frame", ID_TEST_FRAME);
}
void CTestFrame::OnTestEveryone() {
    Log("frame", ID_TEST_EVERYONE);
}

IMPLEMENT_DYNCREATE(CTestView, CScrollView)
BEGIN_MESSAGE_MAP(CTestView, CScrollView)
    ON_COMMAND(ID_TEST_VIEW, OnTestView)
    ON_COMMAND(ID_TEST_EVERYONE, OnTestEveryone)
    ON_UPDATE_COMMAND_UI(ID_TEST_DISABLED, OnUpdateTestDisabled)
    ON_COMMAND(ID_TEST_DISABLED, OnTestDisabled)
    ON_COMMAND(ID_TEST_THROWS, OnTestThrows)
    ON_COMMAND(ID_TEST_NO_MEMORY, OnTestNoMemory)
    ON_COMMAND(ID_TEST_LONG, OnTestLong)
    ON_COMMAND(ID_TEST_CANCEL, OnTestCancel)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_TIMER()
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
END_MESSAGE_MAP()

void CTestView::OnDraw(CDC* /*pDC*/) {
    // Paints nothing. The count lets a test tell whether a repaint happened, and when.
    ++m_nDraws;
}
void CTestView::OnInitialUpdate() {
    // Starts with an empty total, so nothing scrolls until a test sets sizes of its own.
    SetScrollSizes(MM_TEXT, CSize{0, 0});
}
void CTestView::OnTestView() {
    Log("view", ID_TEST_VIEW);
}
void CTestView::OnTestEveryone() {
    Log("view", ID_TEST_EVERYONE);
}
void CTestView::OnUpdateTestDisabled(CCmdUI* pCmdUI) {
    pCmdUI->Enable(false);
}
void CTestView::OnTestDisabled() {
    Log("view", ID_TEST_DISABLED);
}
void CTestView::OnTestThrows() {
    throw std::runtime_error("broken");
}
void CTestView::OnTestNoMemory() {
    throw std::bad_alloc();
}

// Runs a nested message loop inside a command handler. OnTestCancel, dispatched from within
// PumpOneMessage, clears the flag and the loop ends, so the log reads view:40010, view:40011,
// view-returned:40010. Without a cancel it does not return.
void CTestView::OnTestLong() {
    Log("view", ID_TEST_LONG);
    m_bRunning = true;
    while (m_bRunning)
        PumpOneMessage();
    Log("view-returned", ID_TEST_LONG);
}

void CTestView::OnTestCancel() {
    Log("view", ID_TEST_CANCEL);
    m_bRunning = false;
}

void CTestView::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
    // Thrown before the log is written, so F12 leaves no entry behind.
    if (nChar == VK_F12)
        throw std::runtime_error("broken key");
    Log("key", nChar);
    // Hands the key on to the default processing, so that logging it does not swallow it.
    Default();
}

void CTestView::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
    // Logs just the height of the point: a press at 5, 7 gives "down:7".
    Log("down", static_cast<UINT>(point.y));
}

void CTestView::OnLButtonDblClk(UINT /*nFlags*/, CPoint point) {
    Log("double", static_cast<UINT>(point.y));
}

void CTestView::OnTimer(UINT nIDEvent) {
    Log("timer", nIDEvent);
}

std::string CTestView::GetToolTipText(CPoint point, CRect* /*pArea*/) {
    // The boundary belongs to the lower part: y 9 gives the text, y 10 an empty string.
    return point.y < 10 ? m_strToolTip : std::string();
}

void CTestView::OnBeginPrinting(CDC* /*pDC*/, CPrintInfo* pInfo) {
    pInfo->SetMaxPage(m_nPrintPages);
}

void CTestView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    m_printedPages.push_back(pInfo->m_nCurPage);
    // Sampled while a page is being printed, since the state may be different again by the time
    // the job is over.
    m_bMainWindowEnabledWhilePrinting = AfxGetMainWnd()->IsWindowEnabled();
    pDC->TextOut(0, 0, "page " + std::to_string(pInfo->m_nCurPage));
}

CTestFrame* OpenTestFrame() {
    CTestApp& app = TestApp();
    // The application outlives every frame, so the template is added for the first one and reused
    // afterwards.
    if (app.GetDocTemplate() == nullptr) {
        app.AddDocTemplate(new CSingleDocTemplate(kTestResource, RUNTIME_CLASS(CTestDoc),
                                                  RUNTIME_CLASS(CTestFrame),
                                                  RUNTIME_CLASS(CTestView)));
    }
    app.OnFileNew();
    ProcessPendingEvents();
    // Cleared last, after the events of opening have run, so that a test's log holds nothing from
    // the creation of the window.
    CallLog().clear();
    return static_cast<CTestFrame*>(app.m_pMainWnd);
}

void CloseTestFrame() {
    // Without a main window, as after a test that closed it, there is nothing to close and just
    // the pending events are processed.
    if (CWnd* pMain = TestApp().m_pMainWnd)
        pMain->SendMessage(WM_CLOSE);
    ProcessPendingEvents();
}
