/*
 * Keeps a document's path, title and modified flag in step with its file. Save and Save As both
 * end in DoSave, which settles the name, has OnSaveDocument serialize into an atomic file, and
 * takes the name over only once that succeeded. Opening empties the document before it loads. All
 * documents share the one g_pSite, which is tested for null before each call through it.
 */
#include "platform/doc/Document.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "platform/doc/DocumentSite.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/FileAccess.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

CDocumentSite* g_pSite = nullptr;

// The save dialog's proposal for a document never saved: the title cut to
// eight characters and then at the first character a file name cannot hold.
std::string ProposedName(const std::string& title) {
    // The title "Sales report" is cut to "Sales re" and then, at the blank, to "Sales". A title
    // that starts with such a character gives an empty proposal.
    std::string name = title.substr(0, 8);
    if (const std::size_t bad = name.find_first_of(" #%;/\\"); bad != std::string::npos) {
        name.resize(bad);
    }
    return name;
}

// Whether the file can no longer be written: gone, or read-only as the
// directory search defines it.
bool CannotWriteAgain(const std::string& path) {
    struct stat status {};
    // Any failure of stat counts as gone, not just a missing file, so Save then asks for a name.
    if (::stat(path.c_str(), &status) != 0)
        return true;
    return IsReadOnlyForUser(status);
}

}  // namespace

CDocumentSite* AfxGetDocumentSite() {
    return g_pSite;
}

void AfxSetDocumentSite(CDocumentSite* pSite) {
    g_pSite = pSite;
}

CDocument::~CDocument() {
    // The derived part is already destroyed here, so a virtual call the site makes on the document
    // reaches CDocument's own version.
    if (g_pSite != nullptr)
        g_pSite->DocumentDestroyed(*this);
}

void CDocument::SetTitle(const std::string& title) {
    m_strTitle = title;
    if (g_pSite != nullptr)
        g_pSite->TitleChanged(*this);
}

void CDocument::SetPathName(const std::string& pathName, bool bAddToMRU) {
    m_strPathName = pathName;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string title = pathName.substr(pathName.find_last_of('/') + 1);
    AnsiUpper(title);
    SetTitle(title);
    if (bAddToMRU && g_pSite != nullptr)
        g_pSite->AddToRecentFileList(pathName);
}

void CDocument::AddView(CView* pView) {
    m_views.push_back(pView);
}

void CDocument::RemoveView(CView* pView) {
    std::erase(m_views, pView);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    if (g_pSite != nullptr)
        g_pSite->UpdateViews(*this, pSender, lHint, pHint);
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

// Leaves the path and title alone; they change only through a separate SetPathName or SetTitle.
bool CDocument::OnOpenDocument(const std::string& pathName) {
    CFile file;
    CFileException error(CFileException::none, 0, pathName);
    // Only a regular file is read: a pipe would block, a device read endlessly.
    if (!file.Open(pathName, CFile::modeRead | CFile::regularFileOnly, &error)) {
        ReportSaveLoadException(pathName, std::make_exception_ptr(error), false,
                                AFX_IDP_FAILED_TO_OPEN_DOC);
        return false;
    }
    // Only after the open succeeded, so a file that cannot be opened leaves the current document
    // untouched.
    DeleteContents();
    // Changed while it loads: a failure leaves a document that is not the old one.
    SetModifiedFlag(true);
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (...) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(pathName, std::current_exception(), false,
                                AFX_IDP_FAILED_TO_OPEN_DOC);
        return false;
    }
    file.Close();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& pathName) {
    // Declared outside both try blocks so that a target that cannot be set up and a failed write
    // are reported with different default messages.
    std::optional<CAtomicFile> out;
    try {
        out.emplace(pathName);
    } catch (...) {
        ReportSaveLoadException(pathName, std::current_exception(), true, AFX_IDP_INVALID_FILENAME);
        return false;
    }
    try {
        WriteTo(*out);
    } catch (...) {
        ReportSaveLoadException(pathName, std::current_exception(), true,
                                AFX_IDP_FAILED_TO_SAVE_DOC);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::WriteTo(CAtomicFile& out) {
    CArchive ar(&out.File(), CArchive::store);
    Serialize(ar);
    // The archive writes through out's file, so it has to be finished before Commit closes that
    // file and puts it in place.
    ar.Close();
    out.Commit();
}

void CDocument::OnCloseDocument() {
    if (g_pSite != nullptr)
        g_pSite->CloseFrames(*this);
    DeleteContents();
    // The document must have been created with new, and callers must not touch it after this
    // returns.
    delete this;
}

// True lets the caller go on: nothing to save, saved, or the user declined. A failed or cancelled
// save gives false.
bool CDocument::SaveModified() {
    if (!IsModified() || g_pSite == nullptr)
        return true;
    const std::string name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    switch (g_pSite->AskToSave(name)) {
        case IDYES:
            return DoFileSave();
        case IDNO:
            return true;
        default:
            return false;
    }
}

void CDocument::ReportSaveLoadException(const std::string& pathName, std::exception_ptr e,
                                        bool bSaving, UINT nIDPDefault) {
    if (g_pSite != nullptr)
        g_pSite->ReportSaveLoadException(pathName, e, bSaving, nIDPDefault);
}

bool CDocument::DoSave(const std::string& pathName, bool bReplace) {
    std::string newName = pathName;
    if (newName.empty()) {
        newName = m_strPathName.empty() ? ProposedName(m_strTitle) : m_strPathName;
        if (g_pSite == nullptr || !g_pSite->PromptSaveName(newName))
            return false;
    }
    if (!OnSaveDocument(newName))
        return false;
    // With bReplace false the document keeps its old path and title, as for saving a copy.
    if (bReplace)
        SetPathName(newName);
    return true;
}

bool CDocument::DoFileSave() {
    // The empty name makes DoSave prompt; for a file that cannot be written it still proposes the
    // current path.
    if (m_strPathName.empty() || CannotWriteAgain(m_strPathName))
        return DoSave(std::string());
    return DoSave(m_strPathName);
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(std::string());
}
