#pragma once

// The program's own commands, handled by the list view; the menu, the
// toolbar and the accelerator table name them too.
inline constexpr unsigned ID_FILE_SEARCH = 32768;
inline constexpr unsigned ID_FILE_DRIVES = 32769;
inline constexpr unsigned ID_FILE_CANCEL_SEARCH = 32770;
inline constexpr unsigned ID_FILE_DELETE_FILES = 32771;
// The Compare menu's.
inline constexpr unsigned ID_COMPARE_CONTENTS = 32772;
inline constexpr unsigned ID_COMPARE_CANCEL = 32773;
inline constexpr unsigned ID_COMPARE_HIGHLIGHT_COPIES = 32774;
inline constexpr unsigned ID_COMPARE_CLEAR_HIGHLIGHTS = 32775;
inline constexpr unsigned ID_COMPARE_MOVE_TO_TRASH = 32776;
// Compare > Keep: the keep rule, one of four.
inline constexpr unsigned ID_COMPARE_KEEP_OLDEST = 32777;
inline constexpr unsigned ID_COMPARE_KEEP_NEWEST = 32778;
inline constexpr unsigned ID_COMPARE_KEEP_FIRST_DRIVE = 32779;
inline constexpr unsigned ID_COMPARE_KEEP_SHORTEST_PATH = 32780;
// The status pane of the highlighted files' count and bytes.
inline constexpr unsigned ID_INDICATOR_HIGHLIGHTED = 32781;
// The View menu's order of the list, a choice of two.
inline constexpr unsigned ID_VIEW_SORT_NAME = 32782;
inline constexpr unsigned ID_VIEW_SORT_SIZE = 32783;
// View > Copied Folders, which the main frame handles: it shows the copied
// folders (CFolderPairsView) in place of the list, or the list again.
inline constexpr unsigned ID_VIEW_COPIED_FOLDERS = 32784;
// Compare > Link Copies: the highlighted copies made to share their kept
// files' bytes.
inline constexpr unsigned ID_COMPARE_LINK_COPIES = 32785;
