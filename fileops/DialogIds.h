#pragma once

// The file operations' dialog templates and their controls.
inline constexpr unsigned IDD_SELECT_DRIVES = 101;
inline constexpr unsigned IDC_DRIVE_LIST = 102;
inline constexpr unsigned IDC_DELETE_NAME = 103;
inline constexpr unsigned IDC_DRIVE_FOLDER = 104;
inline constexpr unsigned IDC_YES_TO_ALL = 4;
inline constexpr unsigned IDD_DELETE_FILE = 107;
// The Delete File dialog as Move to Trash asks it.
inline constexpr unsigned IDD_MOVE_TO_TRASH = 108;
