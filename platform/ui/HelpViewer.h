#pragma once

#include <string>

#include "platform/doc/WinDef.h"

// The framework's help viewer: a window that shows the help file, an HTML
// manual whose topics are anchors (Resources.h maps help numbers to them).
// A missing help file is reported inside the viewer.
class CHelpViewer {
public:
    // HELP_INDEX shows the contents, HELP_HELPONHELP how to use the viewer,
    // HELP_CONTEXT the topic of the number (the contents when it has none).
    // False when the viewer cannot be started.
    static bool Show(const std::string& helpFilePath, UINT nCmd, DWORD dwData);
    static void Quit();
    static bool IsOpen();
    // The anchor the viewer shows; empty for the contents or the viewer's own page.
    static std::string CurrentTopic();
};
