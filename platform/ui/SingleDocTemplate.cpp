/*
 * Keeps one document and loads it again for each New or Open. AddDocument and RemoveDocument
 * maintain the pointer to it, and a null pointer makes OpenDocumentFile create the document and
 * its frame first. Both cases then fill the document, blank or from the path, and bring the frame
 * up to date.
 */
#include "platform/ui/SingleDocTemplate.h"

#include "platform/doc/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass,
                                       const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    delete m_pOnlyDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // Clearing the pointer keeps the destructor from deleting a document that has already left the
    // template.
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const std::string* pPathName, bool bMakeVisible) {
    CDocument* pDocument = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    const bool bCreated = pDocument == nullptr;
    if (bCreated) {
        pDocument = CreateNewDocument();
        if (pDocument == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        pFrame = CreateNewFrame(pDocument);
        if (pFrame == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            // There is no frame yet to take the document down with it, so it is deleted here.
            delete pDocument;
            return nullptr;
        }
    } else {
        // Asked before anything is changed: a refusal leaves the document as it was.
        if (!pDocument->SaveModified())
            return nullptr;
        if (!pDocument->GetViews().empty())
            pFrame = pDocument->GetViews().front()->GetParentFrame();
    }

    if (pPathName == nullptr) {
        SetDefaultTitle(pDocument);
        if (!pDocument->OnNewDocument()) {
            if (bCreated && pFrame != nullptr)
                pFrame->DestroyWindow();
            return nullptr;
        }
    } else if (!pDocument->OnOpenDocument(*pPathName)) {
        // The user has been told what failed.
        if (bCreated) {
            // Only a frame made by this call is destroyed; one that was already there stays open.
            if (pFrame != nullptr)
                pFrame->DestroyWindow();
        } else if (pDocument->IsModified()) {
            // The failed read changed the document: start it afresh.
            SetDefaultTitle(pDocument);
            pDocument->OnNewDocument();
        }
        return nullptr;
    } else {
        pDocument->SetPathName(*pPathName);
    }

    CWinApp* pApp = AfxGetApp();
    // Set before the initial update, and only when the program has no main window yet.
    if (bCreated && pApp != nullptr && pApp->m_pMainWnd == nullptr)
        pApp->m_pMainWnd = pFrame;
    if (pFrame != nullptr)
        InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
