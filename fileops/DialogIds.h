#pragma once

// The file operations' dialog templates and their controls.
inline constexpr unsigned IDD_SELECT_DRIVES = 101;
inline constexpr unsigned IDC_DRIVE_LIST = 102;
inline constexpr unsigned IDC_DELETE_NAME = 103;
inline constexpr unsigned IDC_DRIVE_FOLDER = 104;
inline constexpr unsigned IDC_DRIVE_FILTERS = 105;
inline constexpr unsigned IDC_DRIVE_PROTECT = 106;
inline constexpr unsigned IDC_YES_TO_ALL = 4;
inline constexpr unsigned IDD_DELETE_FILE = 107;
// The Delete File dialog as Move to Trash asks it.
inline constexpr unsigned IDD_MOVE_TO_TRASH = 108;
// The Filters dialog, from Select Drives.
inline constexpr unsigned IDD_FILTERS = 109;
inline constexpr unsigned IDC_FILTER_EXCLUDE = 110;
inline constexpr unsigned IDC_FILTER_ONLY = 111;
inline constexpr unsigned IDC_FILTER_MIN_SIZE = 112;
inline constexpr unsigned IDC_FILTER_COPY_NAMES = 113;
// The summary asked once before files are removed or changed.
inline constexpr unsigned IDD_SUMMARY = 140;
inline constexpr unsigned IDC_SUMMARY_QUESTION = 141;
inline constexpr unsigned IDC_SUMMARY_NOTE = 142;
inline constexpr unsigned IDC_SUMMARY_FOLDERS = 143;  // "Most of them are in:"
inline constexpr unsigned IDC_SUMMARY_FOLDER1 = 144;  // and the two after it
inline constexpr unsigned IDC_SUMMARY_OTHERS = 147;
inline constexpr unsigned IDC_REVIEW_EACH = 148;
inline constexpr unsigned kSummaryFolderLines = 3;  // IDC_SUMMARY_FOLDER1 and on
// The protected folders, from Select Drives.
inline constexpr unsigned IDD_PROTECT = 150;
inline constexpr unsigned IDC_PROTECT_LIST = 151;
inline constexpr unsigned IDC_PROTECT_ADD = 152;
inline constexpr unsigned IDC_PROTECT_REMOVE = 153;
// Link Copies: how the copies are to share their kept files' bytes, and the
// confirmation of one copy (the copy in IDC_DELETE_NAME) by either method.
inline constexpr unsigned IDD_LINK_METHOD = 160;
inline constexpr unsigned IDC_LINK_SHARE_BLOCKS = 161;
inline constexpr unsigned IDC_LINK_HARD_LINK = 162;
inline constexpr unsigned IDD_SHARE_BLOCKS_FILE = 163;
inline constexpr unsigned IDD_HARD_LINK_FILE = 164;
inline constexpr unsigned IDC_LINK_KEPT_NAME = 165;
