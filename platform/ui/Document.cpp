/*
 * Keeps a document's title, path, modified flag and list of views, and carries out loading, saving
 * and closing. The save commands go through DoSave, which asks for a name when it has none, then
 * through OnSaveDocument, which writes with an atomic file and commits at the end. Views and
 * document point at each other, so AddView, RemoveView and the destructor keep both sides in step.
 * Failures while loading or saving are caught here and become a message box and a false result.
 */
#include "platform/ui/Document.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Text.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/FileAccess.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// The save dialog's proposal for a document never saved: the title cut to
// eight characters and then at the first character a file name cannot hold.
std::string ProposedName(const std::string& title) {
    // "My Report 2" is first cut to "My Repor" and then at the space to "My". A title that starts
    // with one of these characters gives an empty proposal.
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
    // A failed stat counts as not writable, which makes DoFileSave ask for a name instead of
    // recreating the file unasked.
    if (::stat(path.c_str(), &status) != 0)
        return true;
    return IsReadOnlyForUser(status);
}

// Chooses the message for a file error. The same cause can need a different text for reading and
// for writing, hence bSaving; a file that ends too soon is reported as a bad format, not as an I/O
// error.
UINT PromptForFileException(const CFileException& e, bool bSaving, UINT nIDPDefault) {
    switch (e.m_cause) {
        case CFileException::fileNotFound:
        case CFileException::badPath:
            return AFX_IDP_FAILED_INVALID_PATH;
        case CFileException::diskFull:
            return AFX_IDP_FAILED_DISK_FULL;
        case CFileException::accessDenied:
        case CFileException::sharingViolation:
        case CFileException::lockViolation:
            return bSaving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
        case CFileException::generic:
        case CFileException::tooManyOpenFiles:
        case CFileException::invalidFile:
        case CFileException::directoryFull:
        case CFileException::badSeek:
        case CFileException::hardIO:
            return bSaving ? AFX_IDP_FAILED_IO_ERROR_WRITE : AFX_IDP_FAILED_IO_ERROR_READ;
        case CFileException::endOfFile:
            return AFX_IDP_FAILED_INVALID_FORMAT;
        default:
            return nIDPDefault;
    }
}

UINT PromptForArchiveException(const CArchiveException& e, UINT nIDPDefault) {
    switch (e.m_cause) {
        case CArchiveException::endOfFile:
        case CArchiveException::badIndex:
        case CArchiveException::badClass:
        case CArchiveException::badSchema:
            return AFX_IDP_FAILED_INVALID_FORMAT;
        default:
            return nIDPDefault;
    }
}

}  // namespace

// Views may outlive the document, so their back pointers are cleared. This is done directly
// because RemoveView would erase from m_views while the loop walks it.
CDocument::~CDocument() {
    for (CView* pView : m_views)
        pView->m_pDocument = nullptr;
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const std::string& title) {
    m_strTitle = title;
    for (CView* pView : m_views) {
        // A view may have no parent frame yet. A frame holding two views is asked twice, which is
        // harmless because it sets its text only when that differs.
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(true);
    }
}

void CDocument::SetPathName(const std::string& pathName, bool bAddToMRU) {
    m_strPathName = pathName;
    // "/home/a/plan.dat" gives "PLAN.DAT". Without a slash find_last_of returns npos, and adding 1
    // wraps to 0, so the whole name is taken.
    std::string title = pathName.substr(pathName.find_last_of('/') + 1);
    AnsiUpper(title);
    SetTitle(title);
    if (bAddToMRU) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(pathName);
    }
}

void CDocument::AddView(CView* pView) {
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    std::erase(m_views, pView);
    pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    for (CView* pView : m_views) {
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

// The file is opened before DeleteContents, so a file that cannot be opened leaves the current
// document as it was. Once loading has begun the old contents are gone, and a failure leaves an
// empty document still marked as modified. The path name is not set here; that is up to the
// caller.
bool CDocument::OnOpenDocument(const std::string& pathName) {
    CFile file;
    CFileException error(CFileException::none, 0, pathName);
    if (!file.Open(pathName, CFile::modeRead, &error)) {
        ReportSaveLoadException(pathName, std::make_exception_ptr(error), false,
                                AFX_IDP_FAILED_TO_OPEN_DOC);
        return false;
    }
    DeleteContents();
    // Changed while it loads: a failure leaves a document that is not the old one.
    SetModifiedFlag(true);
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (...) {
        // Unwinding has already destroyed the archive, so nothing uses the file any more when it
        // is given up.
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
    // Held in an optional so that creating the file and writing it can fail in separate try
    // blocks, each with its own default message, while the file object outlives the first block.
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

// The order matters: the archive is closed first so that data it still holds reaches the file, and
// Commit comes last. An exception from any earlier step skips Commit, and OnSaveDocument then
// leaves the modified flag as it was.
void CDocument::WriteTo(CAtomicFile& out) {
    CArchive ar(&out.File(), CArchive::store);
    Serialize(ar);
    ar.Close();
    out.Commit();
}

void CDocument::OnCloseDocument() {
    // The frames are gathered before any is destroyed, because destroying one can take views out
    // of m_views during the walk. Each is listed once, so that a frame with several views is not
    // destroyed twice.
    std::vector<CFrameWnd*> frames;
    for (CView* pView : m_views) {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && std::find(frames.begin(), frames.end(), pFrame) == frames.end()) {
            frames.push_back(pFrame);
        }
    }
    for (CFrameWnd* pFrame : frames)
        pFrame->DestroyWindow();
    DeleteContents();
    // The document must have been made with new, and callers must not touch it after this call.
    delete this;
}

// True means the caller may go on and drop the document: it was unmodified, was saved, or the user
// answered No. Cancel and a save that failed or was cancelled return false.
bool CDocument::SaveModified() {
    if (!IsModified())
        return true;
    const std::string name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    switch (AfxMessageBox(AfxFormatString1(AFX_IDP_ASK_TO_SAVE, name), MB_YESNOCANCEL)) {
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
    UINT nIDP = nIDPDefault;
    // Rethrowing is how the type of the stored exception is found. A null pointer or an unknown
    // type keeps the caller's default message.
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const CFileException& fileError) {
        nIDP = PromptForFileException(fileError, bSaving, nIDPDefault);
    } catch (const CArchiveException& archiveError) {
        nIDP = PromptForArchiveException(archiveError, nIDPDefault);
    } catch (const std::bad_alloc&) {
        nIDP = AFX_IDP_FAILED_MEMORY_ALLOC;
    } catch (...) {
    }
    AfxMessageBox(AfxFormatString1(nIDP, pathName), MB_ICONEXCLAMATION);
}

bool CDocument::DoSave(const std::string& pathName, bool bReplace) {
    std::string newName = pathName;
    if (newName.empty()) {
        // The known path is proposed when there is one, so Save As starts from the current file.
        newName = m_strPathName.empty() ? ProposedName(m_strTitle) : m_strPathName;
        CWinApp* pApp = AfxGetApp();
        if (pApp == nullptr ||
            !pApp->DoPromptFileName(newName, AFX_IDS_SAVEFILE, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST,
                                    false)) {
            return false;
        }
    }
    if (!OnSaveDocument(newName))
        return false;
    // The new path is taken over only after the write succeeded; a failed save keeps the old path
    // and title.
    if (bReplace)
        SetPathName(newName);
    return true;
}

// Passing an empty name makes DoSave ask. That happens for a document without a path and also when
// its file has gone or become read-only.
bool CDocument::DoFileSave() {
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

bool CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
