#pragma once

#include <string>
#include <utility>
#include <vector>

#include "catalogue/SearchArguments.h"
#include "platform/os/DriveTable.h"
#include "platform/ui/WinApp.h"

class CVeltraneDoc;

// The program's application object: start-up and the About command; the
// standard commands go to the framework.
class CVeltraneApp : public CWinApp {
public:
    CVeltraneApp();

    // The drives the command line names: bound for this run in place of the
    // profile's and the mounted ones, and all chosen when the catalogue is
    // made. None: the profile's or the mounted drives, none chosen.
    void SetCommandLineDrives(const std::vector<CDrive>& drives);
    // The search's options the command line gives, for this run in place of
    // the profile's.
    void SetCommandLineSearch(const CSearchArguments& search) { m_commandLineSearch = search; }
    // The folders the command line protects for this run, besides the
    // profile's.
    void SetCommandLineProtect(std::vector<std::string> folders) {
        m_commandLineProtect = std::move(folders);
    }

    bool InitInstance() override;

    // Handlers.
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()

private:
    CVeltraneDoc* Document() const;
    void LoadViewOptions();
    // The command line's drives chosen, and their search posted, to begin
    // once the window shows.
    void ApplyCommandLine();

    std::string m_strCommandLineDrives;  // their drive string, each letter followed by "\n"
    CSearchArguments m_commandLineSearch;
    std::vector<std::string> m_commandLineProtect;
};
