#pragma once

// The shell's own resource numbers. The commands live with the view that
// handles them (view/Commands.h), the file operations' dialogs with their
// templates (fileops/DialogIds.h).

// The main frame's menu, accelerator table, template string, toolbar bitmap and icon.
inline constexpr unsigned IDR_MAINFRAME = 2;

inline constexpr unsigned IDD_ABOUTBOX = 100;
