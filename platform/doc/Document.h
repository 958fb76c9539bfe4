#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/doc/CmdTarget.h"

class CArchive;
class CAtomicFile;
class CDocTemplate;
class CView;

// The data of the program's one document: its file name, its title and
// whether it has changed since it was last saved, the views that show it,
// and the framework's Save and Save As commands. It needs no window: what
// it asks of the user and tells them goes through the document site.
class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument() = default;
    ~CDocument() override;

    const std::string& GetTitle() const { return m_strTitle; }
    // Also brings the title of the frames that show the document up to date.
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_strPathName; }
    // The file the document was saved to or opened from; the title becomes
    // the file's name without directory, in upper case. With bAddToMRU the
    // path enters the application's recent-file list.
    virtual void SetPathName(const std::string& pathName, bool bAddToMRU = true);
    // Forgets the file name; the title stays.
    void ClearPathName() { m_strPathName.clear(); }

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    void SetDocTemplate(CDocTemplate* pTemplate) { m_pDocTemplate = pTemplate; }
    // The views, in the order they were added; the document does not own them.
    const std::vector<CView*>& GetViews() const { return m_views; }
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Calls OnUpdate of every view but the sender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // The new-document step: DeleteContents, the file name forgotten, the
    // modified flag cleared.
    virtual bool OnNewDocument();
    // Reads the file through Serialize; reports a failure and returns false.
    virtual bool OnOpenDocument(const std::string& pathName);
    // Writes the document through Serialize to a temporary file beside the
    // path, renamed over it when complete; reports a failure and returns false.
    virtual bool OnSaveDocument(const std::string& pathName);
    // Serializes the document into out and puts it in place; throws on failure.
    void WriteTo(CAtomicFile& out);
    // Destroys the frames that show the document, then the document.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    // Asks to save a modified document; false when the user cancelled.
    virtual bool SaveModified();
    // The framework's message for a failure while saving or opening: the
    // text of the file error's cause naming the file, else nIDPDefault.
    virtual void ReportSaveLoadException(const std::string& pathName, std::exception_ptr e,
                                         bool bSaving, UINT nIDPDefault);

    // Saves to pathName, or, when it is empty, asks for a name in the Save
    // As dialog, proposing the title (cut to eight characters and at the
    // first blank) or the current file. False when cancelled or failed.
    bool DoSave(const std::string& pathName, bool bReplace = true);
    // Save: the current file again, or Save As while there is none or the
    // file can no longer be written.
    bool DoFileSave();

    // Handlers.
    void OnFileSave();
    void OnFileSaveAs();

private:
    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;
    CDocTemplate* m_pDocTemplate = nullptr;  // non-owning; the template owns the document
    std::vector<CView*> m_views;             // non-owning; the frame owns them

    DECLARE_MESSAGE_MAP()
};
