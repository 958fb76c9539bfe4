#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doc/CmdTarget.h"

class CDocTemplate;
class CDocument;
class CWnd;

// The application: one object with static storage, made before start-up.
// AfxWinMain starts the window system, runs InitInstance and the message
// loop (accelerator keys, then the window; OnIdle whenever the queue is
// empty), and ExitInstance when the main window has closed.
class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)

public:
    // programName names the program where no window can (its file's name
    // when the system does not tell it); profileName is the profile file's
    // name in the user's configuration directory. Without lpszAppName the
    // title is the string AFX_IDS_APP_TITLE, else the program file's name.
    CWinApp(std::string_view programName, std::string_view profileName,
            const char* lpszAppName = nullptr);
    ~CWinApp() override;

    virtual bool InitInstance();
    virtual int Run();
    // Refreshes the main frame's toolbar buttons and status panes through
    // their state handlers; true while more idle work is wanted.
    virtual bool OnIdle(long lCount);
    // Writes the profile settings; the result is the program's exit code.
    virtual int ExitInstance();

    const std::string& GetAppName() const { return m_strAppName; }
    const std::string& GetHelpFilePath() const { return m_strHelpFilePath; }
    const std::string& GetProfilePath() const { return m_strProfilePath; }

    void AddDocTemplate(CDocTemplate* pTemplate);  // the application owns it
    CDocTemplate* GetDocTemplate() const {
        return m_templates.empty() ? nullptr : m_templates.front().get();
    }
    virtual CDocument* OpenDocumentFile(const std::string& pathName);
    void CloseAllDocuments();

    // The dialog colours of every dialog box and message box of the program.
    void SetDialogBkColor(COLORREF clrCtlBk = RGB(192, 192, 192),
                          COLORREF clrCtlText = RGB(0, 0, 0));
    COLORREF GetDialogBkColor() const { return m_crDialogBk; }
    COLORREF GetDialogTextColor() const { return m_crDialogText; }

    // The recent-file list (4 paths, most recent first) and the number of
    // preview pages, from the profile; SaveStdProfileSettings writes them
    // back as far as they hold anything.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    void AddToRecentFileList(const std::string& pathName);
    const std::vector<std::string>& GetRecentFiles() const { return m_recentFiles; }
    int m_nNumPreviewPages = 0;

    std::string GetProfileString(std::string_view section, std::string_view entry,
                                 std::string_view defaultValue = {}) const;
    int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const;
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            const std::string* value);
    bool WriteProfileInt(std::string_view section, std::string_view entry, int value);

    // The framework's file dialog: the title string, the one filter
    // "All Files (*.*)", the proposed name in fileName, OFN_* flags. False
    // when cancelled; the chosen path replaces fileName.
    bool DoPromptFileName(std::string& fileName, UINT nIDSTitle, DWORD lFlags,
                          bool bOpenFileDialog);
    virtual int DoMessageBox(std::string_view prompt, UINT nType, UINT nIDPrompt);

    // The help viewer on the help file: HELP_CONTEXT with a topic number,
    // HELP_INDEX, HELP_HELPONHELP, HELP_QUIT.
    void WinHelp(DWORD dwData, UINT nCmd = HELP_CONTEXT);

    // The command that stops a long-running command. Closing the main window
    // while a command runs sends it, and the window closes once the command
    // has returned.
    void SetCancelCommand(UINT nID) { m_nCancelCommandID = nID; }
    UINT GetCancelCommand() const { return m_nCancelCommandID; }

    CWnd* m_pMainWnd = nullptr;  // non-owning; the frame deletes itself
    int m_nCmdShow = SW_SHOWNORMAL;

    // Handlers of the standard commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnHelpIndex();
    void OnHelpUsing();
    void OnHelp();
    void OnContextHelp();

private:
    friend int AfxWinMain(int argc, char** argv);
    friend bool AfxWinInit(int argc, char** argv);
    void SetNamesFromProgramFile(const std::string& programPath);

    std::string m_strProgramName;
    std::string m_strProfileName;
    std::string m_strAppName;
    std::string m_strHelpFilePath;
    std::string m_strProfilePath;
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::vector<std::string> m_recentFiles;
    std::vector<std::string> m_recentFilesLoaded;  // as read, so an untouched list writes nothing
    UINT m_nMaxMRU = 4;
    COLORREF m_crDialogBk = RGB(192, 192, 192);
    COLORREF m_crDialogText = RGB(0, 0, 0);
    UINT m_nCancelCommandID = 0;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Whether the window system can be reached: asked before it is started, since
// starting it without a display aborts the program.
bool AfxHasDisplay();
// Starts the window system and the names the framework needs. False, after
// one line on standard error, when there is no display to show windows on.
bool AfxWinInit(int argc, char** argv);
// Ends the window system again; after the last window is gone.
void AfxWinTerm();
// The program: AfxWinInit, InitInstance, Run. The result is the exit code.
int AfxWinMain(int argc, char** argv);
