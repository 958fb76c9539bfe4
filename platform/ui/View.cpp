/*
 * Connects a window to its document: creation joins the view to the document named in the create
 * context, and destruction takes it off the document's list. Painting and printing both end in
 * OnDraw, so a derived view draws in one place, and commands the view does not handle pass to the
 * document.
 */
#include "platform/ui/View.h"

#include <QWidget>

#include "platform/doc/Document.h"
#include "platform/ui/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/PrintJob.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CView::~CView() {
    // Null when the document went first and OnDocumentDestroyed was called.
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

bool CView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CHILD;
    cs.classStyle |= CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cs.nBackground = COLOR_WINDOW;
    return true;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    FromHandle<QWidget>(m_hWnd)->setFocusPolicy(Qt::StrongFocus);
    const auto* pContext = static_cast<const CCreateContext*>(lpCreateStruct->lpCreateParams);
    // A view made without a context or document stays without one; the other methods allow for
    // that.
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr) {
        m_pDocument = pContext->m_pCurrentDoc;
        m_pDocument->AddView(this);
    }
    return 0;
}

void CView::OnDestroy() {
    // The frame must let go of its active view here, before PostNcDestroy deletes it.
    if (CFrameWnd* pFrame = GetParentFrame();
        pFrame != nullptr && pFrame->GetActiveView() == this) {
        pFrame->SetActiveView(nullptr);
    }
    CWnd::OnDestroy();
}

void CView::PostNcDestroy() {
    // Requires a view made with new; nothing may touch it afterwards.
    delete this;
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

bool CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view's own handlers come first, so they override the document's for the same command.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return true;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/) {
    Invalidate(true);
}

void CView::OnPrepareDC(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

bool CView::OnPreparePrinting(CPrintInfo* pInfo) {
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

void CView::OnPrint(CDC* pDC, CPrintInfo* /*pInfo*/) {
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

bool CView::DoPreparePrinting(CPrintInfo* pInfo) {
    return CPrintJob::ShowPrintDialog(pInfo);
}

void CView::OnFilePrint() {
    CPrintJob::Run(this);
}
