#pragma once

// The program's own resource numbers: commands, the main frame's resources,
// dialog templates and their controls.

// The main frame's menu, accelerator table, template string, toolbar bitmap and icon.
inline constexpr unsigned IDR_MAINFRAME = 2;

// Commands.
inline constexpr unsigned ID_FILE_SEARCH = 32768;
inline constexpr unsigned ID_FILE_DRIVES = 32769;
inline constexpr unsigned ID_FILE_CANCEL_SEARCH = 32770;
inline constexpr unsigned ID_FILE_DELETE_FILES = 32771;

// Dialogs and their controls.
inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDD_SELECT_DRIVES = 101;
inline constexpr unsigned IDC_DRIVE_LIST = 102;
inline constexpr unsigned IDC_DELETE_NAME = 103;
inline constexpr unsigned IDC_YES_TO_ALL = 4;
inline constexpr unsigned IDD_DELETE_FILE = 107;
