#pragma once

// The program's own commands, handled by the list view; the menu, the
// toolbar and the accelerator table name them too.
inline constexpr unsigned ID_FILE_SEARCH = 32768;
inline constexpr unsigned ID_FILE_DRIVES = 32769;
inline constexpr unsigned ID_FILE_CANCEL_SEARCH = 32770;
inline constexpr unsigned ID_FILE_DELETE_FILES = 32771;
