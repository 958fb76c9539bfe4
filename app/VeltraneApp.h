#pragma once

#include <string>
#include <vector>

#include "platform/os/DriveTable.h"
#include "platform/ui/WinApp.h"

// The program's application object: start-up and the About command; the
// standard commands go to the framework.
class CVeltraneApp : public CWinApp {
public:
    CVeltraneApp();

    // The drives the command line names: bound for this run in place of the
    // profile's and the mounted ones, and all chosen when the catalogue is
    // made. None: the profile's or the mounted drives, none chosen.
    void SetCommandLineDrives(const std::vector<CDrive>& drives);

    bool InitInstance() override;

    // Handlers.
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()

private:
    void ChooseCommandLineDrives();

    std::string m_strCommandLineDrives;  // their drive string, each letter followed by "\n"
};
