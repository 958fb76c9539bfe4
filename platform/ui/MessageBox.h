#pragma once

#include <string_view>

#include "platform/doc/WinDef.h"

// A modal message box owned by the main window and captioned with the
// application title; MB_* give buttons, icon and default button. The text
// is plain. Returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO, ...).
int AfxMessageBox(std::string_view text, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of a string resource.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);

// The box itself, with its caption, owned by the main window when there is
// one; AfxMessageBox goes through the application's DoMessageBox to it.
int ShowModalMessageBox(std::string_view text, std::string_view caption, UINT nType);

// The system sound of a message-box icon (MB_ICONASTERISK, MB_ICONHAND,
// MB_OK, ...) or MB_SIMPLEBEEP.
bool MessageBeep(UINT uType);
