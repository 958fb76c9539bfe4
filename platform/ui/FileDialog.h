#pragma once

#include <string>

#include "platform/doc/WinDef.h"

// The file dialog on the screen, owned by hOwner: an Open dialog for an
// existing file or a Save As dialog, with the title, the one filter and the
// proposed name in fileName. False when cancelled; otherwise fileName is the
// chosen path, as the native bytes of its name.
bool ShowFileDialog(HWND hOwner, bool bOpen, const std::string& title, const std::string& filter,
                    std::string& fileName);

// The folder chooser, owned by hOwner, with the title, opening at folder
// (the home folder when empty). False when cancelled; otherwise folder is
// the chosen directory's path, as the native bytes of its name. With a
// scripted user (ScriptedUser.h), its answer instead.
bool ShowFolderDialog(HWND hOwner, const std::string& title, std::string& folder);
