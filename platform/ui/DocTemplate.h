#pragma once

#include <string>

#include "platform/doc/CmdTarget.h"

class CDocument;
class CFrameWnd;

// How documents of one kind are made and shown: the document, frame and
// view classes and the resource number of the frame's menu, accelerators,
// icon and template string ("window title\ndocument name\nfile-new name\n
// filter name\nfilter extension").
class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt };

    ~CDocTemplate() override;

    bool GetDocString(std::string& rString, DocStringIndex index) const;
    UINT GetResourceID() const { return m_nIDResource; }

    // With no path: a new document (New); with a path: that file (Open).
    // Null when it failed; the failure was reported.
    virtual CDocument* OpenDocumentFile(const std::string* pPathName, bool bMakeVisible = true) = 0;
    virtual void CloseAllDocuments();
    virtual CDocument* GetOnlyDocument() const = 0;
    virtual void SetDefaultTitle(CDocument* pDocument);

    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* pDoc);
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, bool bMakeVisible = true);

protected:
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};
