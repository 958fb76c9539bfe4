/*
 * Carries out what a document asks of its surroundings when the program has windows: retitling and
 * closing frames, passing updates to views, asking for a file name and reporting failed loads and
 * saves. The document's view list is the starting point, and FramesOf turns it into distinct
 * frames where whole frames are concerned. Failures arrive as an exception pointer, are sorted by
 * type and cause into a string id, and end in one message box.
 */
#include "platform/ui/WindowDocumentSite.h"

#include <algorithm>
#include <new>
#include <vector>

#include "platform/core/Archive.h"
#include "platform/core/FileException.h"
#include "platform/core/Text.h"
#include "platform/doc/Document.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace {

// The direction picks between paired texts: a sharing violation gives the write text while saving
// and the read text while loading. A file that ends too early counts as a bad format in both
// directions, and a cause not listed keeps the caller's default.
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
        case CFileException::isDirectory:
            return bSaving ? AFX_IDP_FAILED_DIRECTORY_WRITE : AFX_IDP_FAILED_DIRECTORY_READ;
        case CFileException::notRegularFile:
            return bSaving ? AFX_IDP_FAILED_NOT_FILE_WRITE : AFX_IDP_FAILED_NOT_FILE_READ;
        default:
            return nIDPDefault;
    }
}

// The listed causes mean that the content could not be decoded, so they share one text; others
// keep the caller's default.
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

// The frames that show the document, each once.
std::vector<CFrameWnd*> FramesOf(const CDocument& doc) {
    // A frame with several views of the document would otherwise be retitled or destroyed once per
    // view. Views outside a frame are skipped.
    std::vector<CFrameWnd*> frames;
    for (CView* pView : doc.GetViews()) {
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (pFrame != nullptr && std::find(frames.begin(), frames.end(), pFrame) == frames.end()) {
            frames.push_back(pFrame);
        }
    }
    return frames;
}

}  // namespace

void CWindowDocumentSite::TitleChanged(CDocument& doc) {
    for (CFrameWnd* pFrame : FramesOf(doc))
        pFrame->OnUpdateFrameTitle(true);
}

void CWindowDocumentSite::AddToRecentFileList(const std::string& pathName) {
    if (CWinApp* pApp = AfxGetApp())
        pApp->AddToRecentFileList(pathName);
}

void CWindowDocumentSite::UpdateViews(CDocument& doc, CView* pSender, LPARAM lHint,
                                      CObject* pHint) {
    // A null pSender matches no view, so then the whole list is updated.
    for (CView* pView : doc.GetViews()) {
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

// FramesOf has finished its own list before the first DestroyWindow, so views that go away with
// their frame cannot upset the loop.
void CWindowDocumentSite::CloseFrames(CDocument& doc) {
    for (CFrameWnd* pFrame : FramesOf(doc))
        pFrame->DestroyWindow();
}

void CWindowDocumentSite::DocumentDestroyed(CDocument& doc) {
    for (CView* pView : doc.GetViews())
        pView->OnDocumentDestroyed();
    if (CDocTemplate* pTemplate = doc.GetDocTemplate())
        pTemplate->RemoveDocument(&doc);
}

// Without an application the result is the same false as for a cancelled dialog.
bool CWindowDocumentSite::PromptSaveName(std::string& name) {
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->DoPromptFileName(name, AFX_IDS_SAVEFILE,
                                                     OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false);
}

int CWindowDocumentSite::AskToSave(const std::string& name) {
    return AfxMessageBox(AfxFormatString1(AFX_IDP_ASK_TO_SAVE, EscapeUnprintable(name)),
                         MB_YESNOCANCEL);
}

void CWindowDocumentSite::ReportSaveLoadException(const std::string& pathName, std::exception_ptr e,
                                                  bool bSaving, UINT nIDPDefault) {
    UINT nIDP = nIDPDefault;
    // Rethrowing lets the handlers sort the failure by type. A null pointer must not be rethrown,
    // so it skips to the default text, which an exception of some other type also keeps.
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
    AfxMessageBox(AfxFormatString1(nIDP, EscapeUnprintable(pathName)), MB_ICONEXCLAMATION);
}
