/*
 * Creates documents and frame windows from runtime classes chosen at construction, and ties the
 * results to this template. A new document gets its back pointer through AddDocument; a new frame
 * gets the template, the document and the view class in a create context. Opening a file or
 * finding the current document is left to derived classes.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/doc/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Resources.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                           const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

// With the string "A\nB\nC" and index 1, start moves to 2 and the next newline is at 3, so the
// field is "B". For the last field find returns npos, and the huge length left after the
// subtraction makes substr run to the end. A missing field and an empty one both return false.
bool CDocTemplate::GetDocString(std::string& rString, DocStringIndex index) const {
    const std::string fields = AfxLoadString(m_nIDResource);
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = fields.find('\n', start);
        if (start == std::string::npos) {
            rString.clear();
            return false;
        }
        ++start;
    }
    rString = fields.substr(start, fields.find('\n', start) - start);
    return !rString.empty();
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    std::string title;
    if (!GetDocString(title, docName))
        title = AfxLoadString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(title);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->SetDocTemplate(this);
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    pDoc->SetDocTemplate(nullptr);
}

void CDocTemplate::CloseAllDocuments() {
    // CDocument::OnCloseDocument ends by deleting the document, so pDoc must not be used after it.
    if (CDocument* pDoc = GetOnlyDocument())
        pDoc->OnCloseDocument();
}

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* pObject = m_pDocClass->CreateObject();
    auto* pDoc = dynamic_cast<CDocument*>(pObject);
    if (pDoc == nullptr) {
        // CreateObject may have made an object that is not a document; deleting through pObject
        // frees it, and does nothing when it is null.
        delete pObject;
        return nullptr;
    }
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc) {
    // The context lives on the stack, so whatever LoadFrame starts may read it only until that
    // call returns.
    CCreateContext context;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass->CreateObject();
    auto* pFrame = dynamic_cast<CFrameWnd*>(pObject);
    if (pFrame == nullptr) {
        delete pObject;
        return nullptr;
    }
    // A frame that fails to be created has destroyed itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr,
                           &context)) {
        return nullptr;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}
