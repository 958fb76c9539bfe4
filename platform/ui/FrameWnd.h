#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

class CControlBar;
class CDocTemplate;
class CDocument;
class CMenu;
class CView;

// What a frame needs to make its view: the view's class and the document it shows.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

// A top-level window with a menu, accelerator keys, control bars and one
// view. It routes commands to its view (and the view's document), itself
// and the application, translates its accelerator keys, shows command
// prompts in the message pane of its status bar and keeps its title.
class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the window with the menu, accelerator table, icon and title
    // of the resource number; the view is made from the context.
    bool LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew);
    virtual CDocument* GetActiveDocument();

    // Gives the views their initial update and shows the frame.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);
    // "title - document title" with FWS_ADDTOTITLE; sets the window text
    // only when it changes.
    virtual void OnUpdateFrameTitle(bool bAddToTitle);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(std::string_view title) { m_strTitle = title; }

    // The message pane: pane 0 of the status bar.
    void SetMessageText(std::string_view text);
    void SetMessageText(UINT nID);
    CWnd* GetMessageBar() const;

    // Places the control bars along their edges and the view in what is left.
    void RecalcLayout();
    void ShowControlBar(CControlBar* pBar, bool bShow);
    CControlBar* GetControlBar(UINT nID) const;

    // The state handlers of the toolbar buttons and status panes.
    void UpdateControlBars();

    // Help mode (Shift+F1): the next click names the object to get help on.
    bool IsTracking() const { return m_bHelpMode; }
    void EnterHelpMode();
    void ExitHelpMode();

    bool OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    bool PreTranslateKey(UINT nChar, UINT nModifiers) override;
    void PostNcDestroy() override;

    // Runs the state handlers of a menu's items: when a menu opens, and for
    // one item just before its accelerator key acts.
    void UpdateMenuItem(CMenu* pPopup, int nIndex);
    void OnInitMenuPopup(CMenu* pPopup, UINT nIndex, bool bSysMenu);
    void TrackPopup(CMenu* pPopup, UINT nIndex);
    // The prompt of the highlighted menu item (0 when the menu closed).
    void OnMenuSelect(UINT nItemID, UINT nFlags);

    // Handlers.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus();
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    void OnBarCheck(UINT nID);

protected:
    virtual bool OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    bool OnCommand(WPARAM wParam, LPARAM lParam) override;

    std::string m_strTitle;

private:
    friend class CControlBar;
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    bool TranslateAccelerator(UINT nChar, UINT nModifiers);
    bool IsCommandInMenu(UINT nID, CMenu** ppPopup, int* pIndex) const;
    void CloseWhenCommandsReturn();

    CView* m_pViewActive = nullptr;  // non-owning; a child window
    std::unique_ptr<CMenu> m_menu;
    std::vector<ACCEL> m_accelerators;
    std::vector<CControlBar*> m_controlBars;  // non-owning; in creation order
    UINT m_nIDTracking = 0;                   // the command whose prompt pane 0 shows
    bool m_bHelpMode = false;
    bool m_bCloseRequested = false;

    DECLARE_MESSAGE_MAP()
};
