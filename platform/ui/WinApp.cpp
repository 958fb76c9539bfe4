#include "platform/ui/WinApp.h"

#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "platform/core/ProfileFile.h"
#include "platform/doc/WaitCursor.h"
#include "platform/os/DriveTable.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessagePump.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WindowDocumentSite.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

namespace {

CWinApp* g_pApp = nullptr;

constexpr const char* kRecentFileSection = "Recent File List";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kPreviewPagesEntry = "PreviewPages";

// The one-message pump looks at the window system at most this often; in
// between a call costs a clock read.
constexpr std::chrono::milliseconds kPumpInterval{10};

bool IsUserInput(const QEvent* pEvent) {
    switch (pEvent->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Close:
            return true;
        default:
            return false;
    }
}

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The window system's application: every event passes through notify, where
// the one-message pump holds back all input but the first, and dialog boxes
// get the program's dialog colours.
class CQtApplication : public QApplication {
public:
    CQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    // Runs one round of the event loop letting through at most one input
    // event; the others wait for a later round.
    bool PumpOne() {
        m_nPumpBaseDepth = m_nNotifyDepth;
        m_bPumping = true;
        m_bAdmitted = false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        m_bPumping = false;
        for (auto& [pReceiver, pEvent] : m_deferred) {
            if (!pReceiver.isNull())
                QCoreApplication::postEvent(pReceiver.data(), pEvent.release());
        }
        m_deferred.clear();
        return m_bAdmitted;
    }

    bool notify(QObject* pReceiver, QEvent* pEvent) override {
        const int nDepth = ++m_nNotifyDepth;
        const bool bTopLevelEvent = m_bPumping && nDepth == m_nPumpBaseDepth + 1;
        if (bTopLevelEvent && IsUserInput(pEvent)) {
            if (m_bAdmitted) {
                m_deferred.emplace_back(QPointer<QObject>(pReceiver),
                                        std::unique_ptr<QEvent>(pEvent->clone()));
                --m_nNotifyDepth;
                return true;
            }
            m_bAdmitted = true;
        }
        if (pEvent->type() == QEvent::Show)
            ColourDialog(pReceiver);
        const bool bResult = QApplication::notify(pReceiver, pEvent);
        --m_nNotifyDepth;
        return bResult;
    }

private:
    static void ColourDialog(QObject* pReceiver) {
        auto* pDialog = qobject_cast<QDialog*>(pReceiver);
        if (pDialog == nullptr || pDialog->property("dialogColours").toBool() || g_pApp == nullptr)
            return;
        pDialog->setProperty("dialogColours", true);
        // The surface, buttons and static texts; list boxes and edit fields
        // keep the system's colours.
        QPalette palette = pDialog->palette();
        const QColor background = ToQColor(g_pApp->GetDialogBkColor());
        const QColor text = ToQColor(g_pApp->GetDialogTextColor());
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Button, background);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::ButtonText, text);
        pDialog->setPalette(palette);
    }

    int m_nNotifyDepth = 0;
    int m_nPumpBaseDepth = 0;
    bool m_bPumping = false;
    bool m_bAdmitted = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_deferred;
};

std::unique_ptr<CQtApplication>& QtApplication() {
    static std::unique_ptr<CQtApplication> application;
    return application;
}

int g_argc = 0;
std::vector<char*> g_argv;

bool QtPumpOneMessage() {
    static auto s_lastCheck = std::chrono::steady_clock::time_point{};
    const auto now = std::chrono::steady_clock::now();
    if (now - s_lastCheck < kPumpInterval || !QtApplication())
        return false;
    s_lastCheck = now;
    return QtApplication()->PumpOne();
}

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Whether the window system can be reached: asked before it is started, since
// starting it without a display aborts the program.
bool HasDisplay() {
    const std::string platform = IsSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    if (platform.rfind("xcb", 0) == 0)
        return IsSet("DISPLAY");
    if (platform.rfind("wayland", 0) == 0)
        return IsSet("WAYLAND_DISPLAY");
    return !platform.empty() || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

std::string ProgramPath(const char* argv0, const std::string& programName) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self.string();
    return argv0 != nullptr ? std::string(argv0) : programName;
}

// The help file beside the program, or where an installation keeps it.
std::string HelpFileOf(const std::filesystem::path& program) {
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
    if (!QtApplication())
        return;
    if (nCode > 0 && nCount == 1)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (nCode < 0 && nCount == 0)
        QApplication::restoreOverrideCursor();
}

CWindowDocumentSite g_documentSite;

std::string RecentFileEntry(std::size_t nIndex) {
    return "File" + std::to_string(nIndex + 1);
}

}  // namespace

CWinApp::CWinApp(std::string_view programName, std::string_view profileName,
                 const char* lpszAppName)
    : m_strProgramName(programName), m_strProfileName(profileName) {
    AfxSetWaitCursorBackend(&ShowWaitCursor);
    AfxSetDocumentSite(&g_documentSite);
    if (lpszAppName != nullptr)
        m_strAppName = lpszAppName;
    g_pApp = this;
}

CWinApp::~CWinApp() {
    m_templates.clear();
    if (g_pApp == this) {
        g_pApp = nullptr;
        AfxSetDocumentSite(nullptr);
        AfxSetWaitCursorBackend(nullptr);
    }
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
    if (!QtApplication()) {
        g_argc = argc;
        g_argv.assign(argv, argv + argc);
        g_argv.push_back(nullptr);
        QtApplication() = std::make_unique<CQtApplication>(g_argc, g_argv.data());
        QApplication::setQuitOnLastWindowClosed(false);
        SetMessagePumpBackend(&QtPumpOneMessage);
    }
    const std::string program = ProgramPath(argc > 0 ? argv[0] : nullptr,
                                            g_pApp != nullptr ? g_pApp->m_strProgramName : "");
    if (g_pApp != nullptr)
        g_pApp->SetNamesFromProgramFile(program);
    const VersionInfo& version = GetVersionInfo();
    QCoreApplication::setApplicationName(QString::fromStdString(
        version.productName.empty() ? std::filesystem::path(program).stem().string()
                                    : version.productName));
    QCoreApplication::setApplicationVersion(QString::fromStdString(version.productVersion));
    return true;
}

void AfxWinTerm() {
    if (!QtApplication())
        return;
    CHelpViewer::Quit();
    // Windows destroyed while handling their own events go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMessagePumpBackend(nullptr);
    QtApplication().reset();
}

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
    auto* pDispatcher = QAbstractEventDispatcher::instance();
    bool bInsideIdle = false;
    const QMetaObject::Connection idle = QObject::connect(
        pDispatcher, &QAbstractEventDispatcher::aboutToBlock, pDispatcher, [this, &bInsideIdle] {
            // Idle time is the main loop's own: not inside the pump, not in a modal dialog.
            if (bInsideIdle || IsInsideMessagePump() ||
                QApplication::activeModalWidget() != nullptr) {
                return;
            }
            bInsideIdle = true;
            for (long lCount = 0; OnIdle(lCount); ++lCount) {
            }
            bInsideIdle = false;
        });
    QApplication::exec();
    QObject::disconnect(idle);
    return ExitInstance();
}

bool CWinApp::OnIdle(long lCount) {
    if (lCount == 0 && m_pMainWnd != nullptr)
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, 1);
    return false;
}

int CWinApp::ExitInstance() {
    SaveStdProfileSettings();
    return 0;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    m_templates.emplace_back(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const std::string& pathName) {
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
    for (UINT i = 0; i < nMaxMRU; ++i) {
        std::string path = GetProfileString(kRecentFileSection, RecentFileEntry(i));
        if (!path.empty())
            m_recentFiles.push_back(std::move(path));
    }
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
        std::optional<std::string> answer =
            pUser->AnswerFileDialog({bOpenFileDialog, title, filter, fileName, lFlags});
        if (!answer)
            return false;
        fileName = *answer;
        return true;
    }
    QWidget* pOwner =
        m_pMainWnd != nullptr ? FromHandle<QWidget>(m_pMainWnd->GetSafeHwnd()) : nullptr;
    QFileDialog dialog(pOwner, QString::fromStdString(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(bOpenFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromStdString(filter));
    // "*.*" stands for every file, as on the old system, dotted or not.
    if (auto* pModel = dialog.findChild<QFileSystemModel*>())
        pModel->setNameFilters({});
    if (!fileName.empty())
        dialog.selectFile(QString::fromUtf8(fileName.c_str()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().front().toStdString();
    return true;
}

int CWinApp::DoMessageBox(std::string_view prompt, UINT nType, UINT /*nIDPrompt*/) {
    return ShowModalMessageBox(prompt, m_strAppName, nType);
}

void CWinApp::WinHelp(DWORD dwData, UINT nCmd) {
    if (CScriptedUser* pUser = CScriptedUser::Current()) {
        pUser->RecordHelp(nCmd, dwData);
        return;
    }
    if (nCmd == HELP_QUIT) {
        CHelpViewer::Quit();
        return;
    }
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
    WinHelp(HID_BASE_RESOURCE + nIDHelp);
}

void CWinApp::OnContextHelp() {
    if (m_pMainWnd != nullptr && m_pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        static_cast<CFrameWnd*>(m_pMainWnd)->EnterHelpMode();
    }
}
