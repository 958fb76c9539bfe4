/*
 * Runs the program from start to end: AfxWinMain starts the window system, lets the application
 * object initialise, runs the event loop and shuts down again. The application object registers
 * itself in g_pApp when constructed, and the free functions reach it there, so it must exist
 * before AfxWinMain is called. AfxWinInit gives it the paths of its help file and profile, which
 * the settings and help methods then use. File dialogs and help first look for a scripted user,
 * who takes the place of the real windows.
 */
#include "platform/ui/WinApp.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "platform/core/ProfileFile.h"
#include "platform/doc/WaitCursor.h"
#include "platform/os/DriveTable.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WindowDocumentSite.h"
#include "platform/ui/WindowSystem.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

// The object constructed last; null before the first and after that object's end.
CWinApp* g_pApp = nullptr;

constexpr const char* kRecentFileSection = "Recent File List";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPreviewPagesEntry = "PreviewPages";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty text counts as not set.
    return value != nullptr && *value != '\0';
}

// Whether the window system can be reached: asked before it is started, since
// starting it without a display aborts the program.
bool HasDisplay() {
    const std::string platform = IsSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    // A prefix test, so that a platform name with something after it matches too. Any other
    // platform named explicitly, such as offscreen, is taken to need no display variable; with
    // none named, either variable will do.
    if (platform.rfind("xcb", 0) == 0)
        return IsSet("DISPLAY");
    if (platform.rfind("wayland", 0) == 0)
        return IsSet("WAYLAND_DISPLAY");
    return !platform.empty() || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

std::string ProgramPath(const char* argv0, const std::string& programName) {
    std::error_code error;
    // On Linux this link names the running executable even when argv[0] is a bare name found
    // through PATH. Where it cannot be read, argv[0] or the program's name must do.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.string();
    return argv0 != nullptr ? std::string(argv0) : programName;
}

// The help file beside the program, or where an installation keeps it.
std::string HelpFileOf(const std::filesystem::path& program) {
    // For /opt/bin/draw the candidates are /opt/bin/draw-help.html and
    // /opt/share/draw/draw-help.html. The second is used only when it exists and the first does
    // not; with neither, the first is returned and opening it is left to fail later.
    const std::string name = program.stem().string() + "-help.html";
    const std::filesystem::path beside = program.parent_path() / name;
    const std::filesystem::path installed =
        program.parent_path().parent_path() / "share" / program.stem() / name;
    std::error_code error;
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error)) {
        return installed.string();
    }
    return beside.string();
}

// The hourglass on the screen, and in the record a scripted user keeps.
void ShowWaitCursor(int nCode, int nCount) {
    if (CScriptedUser* pUser = CScriptedUser::Current())
        pUser->RecordWaitCursor(nCode);
    // Wait cursors nest, and only the outermost pair switches the screen: counts 1, 2, 1, 0 show
    // it at the first step and hide it at the last.
    if (nCode > 0 && nCount == 1)
        CWindowSystem::ShowWaitCursor(true);
    if (nCode < 0 && nCount == 0)
        CWindowSystem::ShowWaitCursor(false);
}

CWindowDocumentSite g_documentSite;

std::string RecentFileEntry(std::size_t nIndex) {
    // Entries count from 1: index 0 is File1.
    return "File" + std::to_string(nIndex + 1);
}

}  // namespace

CWinApp::CWinApp(std::string_view programName, std::string_view profileName,
                 const char* lpszAppName)
    : m_strProgramName(programName), m_strProfileName(profileName) {
    AfxSetWaitCursorBackend(&ShowWaitCursor);
    AfxSetDocumentSite(&g_documentSite);
    // A name given here wins over the title resource and the file name, which
    // SetNamesFromProgramFile tries only while the name is empty.
    if (lpszAppName != nullptr)
        m_strAppName = lpszAppName;
    g_pApp = this;
}

CWinApp::~CWinApp() {
    // The templates go first, while AfxGetApp and the document site still answer.
    m_templates.clear();
    // An object that a later one has replaced must leave the globals alone, as they now belong to
    // the other.
    if (g_pApp == this) {
        g_pApp = nullptr;
        AfxSetDocumentSite(nullptr);
        AfxSetWaitCursorBackend(nullptr);
    }
}

bool AfxHasDisplay() {
    return HasDisplay();
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

CWnd* AfxGetMainWnd() {
    return g_pApp == nullptr ? nullptr : g_pApp->m_pMainWnd;
}

void CWinApp::SetNamesFromProgramFile(const std::string& programPath) {
    const std::filesystem::path program(programPath);
    if (m_strAppName.empty()) {
        m_strAppName = AfxHasString(AFX_IDS_APP_TITLE) ? AfxLoadString(AFX_IDS_APP_TITLE)
                                                       : program.stem().string();
    }
    m_strHelpFilePath = HelpFileOf(program);
    // The profile methods read and write this path, so settings are loaded after AfxWinInit, in
    // InitInstance at the earliest.
    m_strProfilePath = ProfileFilePath(m_strProfileName);
    SetDrivesProfile(m_strProfilePath);
}

bool AfxWinInit(int argc, char** argv) {
    if (!HasDisplay()) {
        const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string()
                                    : g_pApp != nullptr ? g_pApp->m_strProgramName
                                                        : std::string();
        std::cerr << program
                  << ": no display to show windows on (DISPLAY and WAYLAND_DISPLAY are not set)\n";
        return false;
    }
    // The application object is optional here: without it the window system still starts, and only
    // the names and paths are left unset.
    const std::string program = ProgramPath(argc > 0 ? argv[0] : nullptr,
                                            g_pApp != nullptr ? g_pApp->m_strProgramName : "");
    const VersionInfo& version = GetVersionInfo();
    CWindowSystem::Start(argc, argv,
                         version.productName.empty()
                             ? std::filesystem::path(program).stem().string()
                             : version.productName,
                         version.productVersion);
    if (g_pApp != nullptr)
        g_pApp->SetNamesFromProgramFile(program);
    return true;
}

void AfxWinTerm() {
    if (!CWindowSystem::IsStarted())
        return;
    // The help viewer is closed while the window system still runs.
    CHelpViewer::Quit();
    CWindowSystem::Stop();
}

// Returns 2 without a display and 1 without an application object. When InitInstance fails, the
// result is ExitInstance's, which is 0 unless overridden. Run calls ExitInstance itself, so it is
// called here only when Run was not.
int AfxWinMain(int argc, char** argv) {
    if (!AfxWinInit(argc, argv))
        return 2;
    int nResult = 1;
    if (g_pApp != nullptr && g_pApp->InitInstance()) {
        nResult = g_pApp->Run();
    } else if (g_pApp != nullptr) {
        nResult = g_pApp->ExitInstance();
    }
    AfxWinTerm();
    return nResult;
}

bool CWinApp::InitInstance() {
    return true;
}

int CWinApp::Run() {
    if (m_pMainWnd == nullptr) {
        // Without a main window there is nothing to run: the program ends.
        ExitInstance();
        return 1;
    }
    CWindowSystem::RunEventLoop([this](long lCount) { return OnIdle(lCount); });
    return ExitInstance();
}

bool CWinApp::OnIdle(long lCount) {
    // Only the first call of an idle period, with count 0, updates the command states; returning
    // false asks for no further idle calls.
    if (lCount == 0 && m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, 1);
    return false;
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return 0;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // Takes ownership: the template is deleted with the application, so it must come from new and
    // the caller must not delete it.
    m_templates.emplace_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const std::string& pathName) {
    // Null when no template has been added.
    CDocTemplate* pTemplate = GetDocTemplate();
    return pTemplate == nullptr ? nullptr : pTemplate->OpenDocumentFile(&pathName);
}

void CWinApp::CloseAllDocuments() {
    for (const std::unique_ptr<CDocTemplate>& pTemplate : m_templates)
        pTemplate->CloseAllDocuments();
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    m_crDialogBk = clrCtlBk;
    m_crDialogText = clrCtlText;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    m_nMaxMRU = nMaxMRU;
    m_recentFiles.clear();
    // Empty entries are skipped and the rest move up: with only File1 and File3 stored, the list
    // has two paths.
    for (UINT i = 0; i < nMaxMRU; ++i) {
        std::string path = GetProfileString(kRecentFileSection, RecentFileEntry(i));
        if (!path.empty())
            m_recentFiles.push_back(std::move(path));
    }
    // A copy for SaveStdProfileSettings, which writes the list only if it has changed since.
    m_recentFilesLoaded = m_recentFiles;
    m_nNumPreviewPages = GetProfileInt(kSettingsSection, kPreviewPagesEntry, 0);
}

void CWinApp::SaveStdProfileSettings() {
    if (m_recentFiles != m_recentFilesLoaded) {
        for (std::size_t i = 0; i < m_recentFiles.size(); ++i) {
            WriteProfileString(kRecentFileSection, RecentFileEntry(i), &m_recentFiles[i]);
        }
    }
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(kSettingsSection, kPreviewPagesEntry, m_nNumPreviewPages);
}

void CWinApp::AddToRecentFileList(const std::string& pathName) {
    // Removing the path first keeps it from appearing twice: adding c to a, b, c gives c, a, b.
    // With a limit of 3, adding d to a, b, c gives d, a, b. A limit of 0 keeps the list empty.
    std::erase(m_recentFiles, pathName);
    m_recentFiles.insert(m_recentFiles.begin(), pathName);
    if (m_recentFiles.size() > m_nMaxMRU)
        m_recentFiles.resize(m_nMaxMRU);
}

std::string CWinApp::GetProfileString(std::string_view section, std::string_view entry,
                                      std::string_view defaultValue) const {
    return GetPrivateProfileString(section, entry, defaultValue, m_strProfilePath);
}

int CWinApp::GetProfileInt(std::string_view section, std::string_view entry,
                           int defaultValue) const {
    return GetPrivateProfileInt(section, entry, defaultValue, m_strProfilePath);
}

bool CWinApp::WriteProfileString(std::string_view section, std::string_view entry,
                                 const std::string* value) {
    return WritePrivateProfileString(section, entry, value, m_strProfilePath);
}

bool CWinApp::WriteProfileInt(std::string_view section, std::string_view entry, int value) {
    const std::string text = std::to_string(value);
    return WriteProfileString(section, entry, &text);
}

bool CWinApp::DoPromptFileName(std::string& fileName, UINT nIDSTitle, DWORD lFlags,
                               bool bOpenFileDialog) {
    const std::string title = AfxLoadString(nIDSTitle);
    const std::string filter = AfxLoadString(AFX_IDS_ALLFILTER);
    if (!bOpenFileDialog)
        lFlags |= OFN_OVERWRITEPROMPT;
    if (CScriptedUser* pUser = CScriptedUser::Current()) {
        // The answer stands in for the dialog. No answer means Cancel and leaves fileName as it
        // was.
        std::optional<std::string> answer =
            pUser->AnswerFileDialog({bOpenFileDialog, title, filter, fileName, lFlags});
        if (!answer)
            return false;
        fileName = *answer;
        return true;
    }
    return ShowFileDialog(m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : nullptr,
                          bOpenFileDialog, title, filter, fileName);
}

int CWinApp::DoMessageBox(std::string_view prompt, UINT nType, UINT /*nIDPrompt*/) {
    return ShowModalMessageBox(prompt, m_strAppName, nType);
}

void CWinApp::WinHelp(DWORD dwData, UINT nCmd) {
    // Under a scripted user the request is only recorded and no viewer opens, not even for
    // HELP_QUIT.
    if (CScriptedUser* pUser = CScriptedUser::Current()) {
        pUser->RecordHelp(nCmd, dwData);
        return;
    }
    if (nCmd == HELP_QUIT) {
        CHelpViewer::Quit();
        return;
    }
    // Failure to show the help is reported to the user here, so callers get no result to check.
    if (!CHelpViewer::Show(m_strHelpFilePath, nCmd, dwData)) {
        AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP, MB_ICONEXCLAMATION);
    }
}

void CWinApp::OnFileNew() {
    if (CDocTemplate* pTemplate = GetDocTemplate())
        pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    std::string newName;
    if (!DoPromptFileName(newName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true)) {
        return;
    }
    OpenDocumentFile(newName);
}

void CWinApp::OnFilePrintSetup() {
    CPrintJob::ShowPrintSetupDialog();
}

void CWinApp::OnAppExit() {
    // Exit takes the same way as closing the main window, so whatever that window does on WM_CLOSE
    // applies to both.
    if (m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnHelpIndex() {
    WinHelp(0, HELP_INDEX);
}

void CWinApp::OnHelpUsing() {
    WinHelp(0, HELP_HELPONHELP);
}

void CWinApp::OnHelp() {
    // Help on the current window: the main frame's topic.
    const UINT nIDHelp = m_pMainWnd != nullptr ? m_pMainWnd->GetDlgCtrlID() : 0;
    // Help topics for windows are numbered from HID_BASE_RESOURCE by control id; without a main
    // window the base itself is asked for.
    WinHelp(HID_BASE_RESOURCE + nIDHelp);
}

void CWinApp::OnContextHelp() {
    // The cast below is valid only for a frame window; with any other main window the command does
    // nothing.
    if (m_pMainWnd != nullptr && m_pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        static_cast<CFrameWnd*>(m_pMainWnd)->EnterHelpMode();
    }
}
