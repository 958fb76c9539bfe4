#pragma once

#include <exception>
#include <string>

#include "platform/doc/WinDef.h"

class CDocument;
class CObject;
class CView;

// What a document needs of the windows that show it: their titles and
// views, the user's answers and the framework's messages. The window
// framework installs one; without it (a program with no window) a document
// reads, writes and routes its commands alone, asks nothing and tells nobody.
class CDocumentSite {
public:
    virtual ~CDocumentSite() = default;

    // The frames that show the document bring their titles up to date.
    virtual void TitleChanged(CDocument& doc) = 0;
    // A file the document was saved to or opened from, for the recent-file list.
    virtual void AddToRecentFileList(const std::string& pathName) = 0;
    // Calls OnUpdate of every view of the document but the sender.
    virtual void UpdateViews(CDocument& doc, CView* pSender, LPARAM lHint, CObject* pHint) = 0;
    // Destroys the frames that show the document.
    virtual void CloseFrames(CDocument& doc) = 0;
    // The document is going: its views and its template forget it.
    virtual void DocumentDestroyed(CDocument& doc) = 0;

    // The Save As dialog proposing name; false when cancelled, else name is the choice.
    virtual bool PromptSaveName(std::string& name) = 0;
    // Whether to save the modified document name: IDYES, IDNO or IDCANCEL.
    virtual int AskToSave(const std::string& name) = 0;
    // The framework's message for a failure while saving or opening pathName.
    virtual void ReportSaveLoadException(const std::string& pathName, std::exception_ptr e,
                                         bool bSaving, UINT nIDPDefault) = 0;
};

// The site of every document; null until the window framework sets one.
CDocumentSite* AfxGetDocumentSite();
void AfxSetDocumentSite(CDocumentSite* pSite);
