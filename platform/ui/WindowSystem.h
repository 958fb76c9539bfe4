#pragma once

#include <functional>
#include <string>

#include "platform/doc/WinDef.h"

// The window system under the framework: started once per process, it
// passes every event through the one-message pump's filter (which lets one
// input event through and holds back the rest) and gives every dialog the
// program's dialog colours.
class CWindowSystem {
public:
    // Starts it with the program's arguments, named as the application;
    // nothing when it runs already. The pump's backend is installed.
    static void Start(int argc, char** argv, const std::string& appName,
                      const std::string& appVersion);
    static bool IsStarted();
    // Deletes the windows destroyed meanwhile and ends it.
    static void Stop();

    // The main loop until the main window closes; onIdle runs whenever the
    // queue is empty, outside the pump and modal dialogs, until it returns false.
    static void RunEventLoop(const std::function<bool(long lCount)>& onIdle);
    // Ends the main loop.
    static void QuitEventLoop();

    // The hourglass for the whole program, shown or taken away.
    static void ShowWaitCursor(bool bShow);

    // Gives a dialog window the program's dialog colours now, before it is
    // first shown; dialogs that do not get them so get them as they show.
    static void GiveDialogColours(HWND hDialog);
};
