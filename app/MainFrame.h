#pragma once

#include "platform/ui/FrameWnd.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/ToolBar.h"

class CFolderPairsView;
class CVeltraneView;

// The main window: the menu, the toolbar, the status bar, and the list
// view or, with View > Copied Folders checked, the copied folders in its
// place. The list's commands reach the list in either view, so Print and
// Save act on the file list whatever the window shows.
class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame() = default;

    // The two views, children of the frame (non-owning).
    CVeltraneView* FileView() const { return m_pFileView; }
    CFolderPairsView* FolderView() const { return m_pFolderView; }
    bool IsShowingFolders() const;
    // Shows the copied folders or the list in the window.
    void ShowFolders(bool bFolders);

    bool OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Handlers.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // The item toggles the view and keeps the choice in the profile.
    void OnViewCopiedFolders();
    void OnUpdateViewCopiedFolders(CCmdUI* pCmdUI);

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

protected:
    // The list view from the template, and the copied folders' view, hidden
    // until the profile's [Options] View= or the menu asks for it.
    bool OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

private:
    CVeltraneView* m_pFileView = nullptr;
    CFolderPairsView* m_pFolderView = nullptr;

    DECLARE_MESSAGE_MAP()
};
