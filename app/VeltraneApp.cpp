/*
 * Starts the application: registers its resources, creates the document, frame and view, and
 * carries the command line's choices into them. The SetCommandLine methods have to be called
 * before InitInstance, which reads what they stored. Once OnFileNew has made the main window, the
 * options go to the list's view and the drives to the document, and a search is posted.
 */
#include "app/VeltraneApp.h"

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/ResourceIds.h"
#include "app/VeltraneResources.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SingleDocTemplate.h"
#include "view/Commands.h"
#include "view/VeltraneView.h"

BEGIN_MESSAGE_MAP(CVeltraneApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
    ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
    ON_COMMAND(ID_HELP_INDEX, CWinApp::OnHelpIndex)
    ON_COMMAND(ID_HELP_USING, CWinApp::OnHelpUsing)
    ON_COMMAND(ID_HELP, CWinApp::OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, CWinApp::OnContextHelp)
    ON_COMMAND(ID_DEFAULT_HELP, CWinApp::OnHelpIndex)
END_MESSAGE_MAP()

CVeltraneApp::CVeltraneApp() : CWinApp("veltrane", "VELTRANE.INI") {
    // The title comes from the string table, so the resources are there first.
    RegisterVeltraneResources();
    // Closing the main window during a search stops the search.
    SetCancelCommand(ID_FILE_CANCEL_SEARCH);
}

// The order matters: the template has to be added before OnFileNew can use it, and the last two
// steps look for the main window that OnFileNew creates.
bool CVeltraneApp::InitInstance() {
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    LoadStdProfileSettings();
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CVeltraneDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CVeltraneView)));
    OnFileNew();
    LoadViewOptions();
    ApplyCommandLine();
    return true;
}

// The list's view, whichever view the window shows.
void CVeltraneApp::LoadViewOptions() {
    // The cast gives null for a missing window or one of another class, and the options are then
    // not loaded.
    auto* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (pFrame != nullptr && pFrame->FileView() != nullptr)
        pFrame->FileView()->LoadOptions(m_commandLineSearch, m_commandLineProtect);
}

// Binds the drives and keeps their letters for ApplyCommandLine: C and X give "C\nX\n". An empty
// list undoes an earlier binding and leaves the string empty, which later means no automatic
// search.
void CVeltraneApp::SetCommandLineDrives(const std::vector<CDrive>& drives) {
    m_strCommandLineDrives.clear();
    if (drives.empty()) {
        UnbindDrives();
        return;
    }
    BindDrives(CDriveTable(drives));
    for (const CDrive& drive : drives)
        (m_strCommandLineDrives += drive.letter) += '\n';
}

CVeltraneDoc* CVeltraneApp::Document() const {
    // The class is checked first because the static_cast below checks nothing.
    if (m_pMainWnd == nullptr || !m_pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return nullptr;
    return static_cast<CVeltraneDoc*>(static_cast<CFrameWnd*>(m_pMainWnd)->GetActiveDocument());
}

void CVeltraneApp::ApplyCommandLine() {
    CVeltraneDoc* pDoc = Document();
    if (pDoc == nullptr || m_strCommandLineDrives.empty())
        return;
    // Both members are set before the search is posted, so the command finds the drives already
    // chosen.
    pDoc->m_strDrives = m_strCommandLineDrives;
    pDoc->m_bDrivesChosen = true;
    // Posted, so that the search begins once the window is up and its
    // status line shows the progress.
    m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_SEARCH);
}

void CVeltraneApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
