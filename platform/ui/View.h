#pragma once

#include "platform/ui/Wnd.h"

class CDC;
class CDocument;
class CPrintInfo;

// The window that shows a document: it draws it, takes the user's input on
// it, routes commands to it and prints it. Views are created by their frame
// and delete themselves when their window is destroyed.
//
// Printing (OnFilePrint): OnPreparePrinting (which calls DoPreparePrinting
// for the Print dialog and the printer), OnBeginPrinting, then per page
// OnPrepareDC and OnPrint, and OnEndPrinting; the progress box shows the page
// with a Cancel button and the main window is disabled during the job.
class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

public:
    CDocument* GetDocument() const { return m_pDocument; }
    // The document went: the view shows none.
    void OnDocumentDestroyed() { m_pDocument = nullptr; }

    // Called when a document starts in the view: program start, New, Open.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC) = 0;
    // Sets up the device context before drawing: on the screen for the
    // current position, on the printer for the page.
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

    bool PreCreateWindow(CREATESTRUCT& cs) override;
    bool OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

    // Handlers.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnPaint();
    void OnFilePrint();

protected:
    CView() = default;
    ~CView() override;

    virtual bool OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The Print dialog; on OK the printer of the job. False when cancelled.
    bool DoPreparePrinting(CPrintInfo* pInfo);

    CDocument* m_pDocument = nullptr;  // non-owning; the document lists us

private:
    friend class CPrintJob;

    DECLARE_MESSAGE_MAP()
};
