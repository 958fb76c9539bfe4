#pragma once

#include "platform/ui/WinApp.h"

// The program's application object: start-up and the About command; the
// standard commands go to the framework.
class CVeltraneApp : public CWinApp {
public:
    CVeltraneApp();

    bool InitInstance() override;

    // Handlers.
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};
