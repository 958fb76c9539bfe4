/*
 * Builds the layouts of the file operation dialogs as plain data and registers them, so that a
 * dialog can be opened by its template ID. Each builder returns a DialogTemplate by value: ID,
 * position and size, caption, font, window style, then the controls. RegisterFileOperationDialogs
 * is the one way in and runs the builders once per process. Texts that vary, such as paths and
 * counts, are empty or placeholders here; dialog code fills them through the IDs of DialogIds.h,
 * so a control's ID has to stay the same on both sides.
 */
#include "fileops/DialogTemplates.h"

#include "fileops/DialogIds.h"
#include "platform/doc/AfxRes.h"
#include "platform/ui/Resources.h"

namespace {

// Windows measures dialog templates in units taken from the dialog's font, so a change of face or
// size here rescales every layout below, not just its text.
constexpr const char* kDialogFont = "MS Sans Serif";
constexpr int kDialogPointSize = 8;

// Taller than the old dialog: its buttons beyond OK and Cancel stand below them.
DialogTemplate SelectDrivesTemplate() {
    using C = DialogControlClass;
    // The button column steps by 16: tops at 9, 25, 41, 57 and 73. The last ends at 73 + 14 = 87,
    // level with the list's bottom at 9 + 78, so one more button needs a taller dialog.
    // LBS_MULTIPLESEL lets several drives be chosen together, and LBS_SORT means an item's index
    // follows the sorted order, not the order of adding.
    return {IDD_SELECT_DRIVES,
            0,
            0,
            185,
            92,
            "Select Drives",
            kDialogFont,
            kDialogPointSize,
            WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {
                {IDC_DRIVE_LIST, C::ListBox, 9, 9, 115, 78, "",
                 WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
                     LBS_SORT | LBS_MULTIPLESEL},
                {IDOK, C::DefPushButton, 131, 9, 50, 14, "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                {IDCANCEL, C::PushButton, 131, 25, 50, 14, "Cancel",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                {IDC_DRIVE_FOLDER, C::PushButton, 131, 41, 50, 14, "&Folder...",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                {IDC_DRIVE_FILTERS, C::PushButton, 131, 57, 50, 14, "F&ilters...",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                {IDC_DRIVE_PROTECT, C::PushButton, 131, 73, 50, 14, "&Protect...",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP},
            }};
}

DialogTemplate FiltersTemplate() {
    using C = DialogControlClass;
    // SS_NOPREFIX shows an & as itself; without it the & vanishes and underlines the next letter.
    // The Examples label below goes without this style, so an & added to its text would be taken
    // as a shortcut mark.
    constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    constexpr DWORD kTab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // The ID of labels that no code looks up. Several controls share it, so it can't be used to
    // find one of them.
    constexpr UINT kNoId = static_cast<UINT>(-1);
    // The two name boxes are multi-line because each line is an entry of its own. The minimum size
    // is a single value, and ES_AUTOHSCROLL lets it run past the width of its box. OK and Cancel
    // come last in the list, so Tab reaches them after the fields although they stand at the top
    // right.
    return {
        IDD_FILTERS,
        0,
        0,
        250,
        166,
        "Filters",
        kDialogFont,
        kDialogPointSize,
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        {
            {kNoId, C::Static, 7, 7, 180, 8,
             "Leave out these names and folders, one a line:", kLabel},
            {IDC_FILTER_EXCLUDE, C::Edit, 7, 17, 180, 44, "",
             kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE},
            {kNoId, C::Static, 7, 66, 180, 8,
             "Only these names, one a line (none: every name):", kLabel},
            {IDC_FILTER_ONLY, C::Edit, 7, 76, 180, 30, "",
             kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE},
            {kNoId, C::Static, 7, 113, 60, 8, "Minimum size:", kLabel},
            {IDC_FILTER_MIN_SIZE, C::Edit, 70, 111, 50, 12, "", kTab | WS_BORDER | ES_AUTOHSCROLL},
            {IDC_FILTER_COPY_NAMES, C::CheckBox, 7, 128, 236, 10,
             "&Copy names as one name (report - Copy.docx, report (1).docx)",
             kTab | BS_AUTOCHECKBOX},
            {kNoId, C::Static, 7, 143, 236, 18,
             "Examples: node_modules   *.tmp   /home/ann/Backup;   only: *.jpg   *.JPG;   "
             "sizes: 500   4K   1m   2G",
             WS_CHILD | WS_VISIBLE | SS_LEFT},
            {IDOK, C::DefPushButton, 193, 7, 50, 14, "OK", kTab},
            {IDCANCEL, C::PushButton, 193, 24, 50, 14, "Cancel", kTab},
        }};
}

// The confirmation of one file's removal: the Delete File dialog, and the
// same with Move to Trash's caption and label.
DialogTemplate ConfirmFileTemplate(UINT nID, const char* caption, const char* label,
                                   int nLabelWidth, DWORD dwPathStyle) {
    using C = DialogControlClass;
    // dwPathStyle is added to the path's style alone: 0 leaves it plain, SS_PATHELLIPSIS shortens
    // a long path in the middle so that its file name stays visible. nLabelWidth has to suit the
    // label, as 39 does for "Delete File:" and 52 for the longer "Move to Trash:". The path's text
    // "Static" is a placeholder that CDeleteFileDlg::OnInitDialog replaces, and SS_NOPREFIX keeps
    // an & in a file name readable.
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    return {nID,
            0,
            0,
            217,
            58,
            caption,
            kDialogFont,
            kDialogPointSize,
            WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {
                // In tab order; on screen the buttons stand Yes, No, Yes To All, Cancel.
                {IDYES, C::DefPushButton, 4, 38, 50, 14, "&Yes", kButton},
                {IDCANCEL, C::PushButton, 163, 38, 50, 14, "&Cancel", kButton},
                {IDNO, C::PushButton, 57, 38, 50, 14, "&No", kButton},
                {IDC_YES_TO_ALL, C::PushButton, 110, 38, 50, 14, "Yes To &All", kButton},
                {static_cast<UINT>(-1), C::Static, 5, 10, nLabelWidth, 8, label,
                 WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP},
                {IDC_DELETE_NAME, C::Static, 11, 20, 204, 11, "Static",
                 WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | dwPathStyle},
            }};
}

// The summary: a question, a note, up to three folders and how many others.
DialogTemplate SummaryTemplate() {
    using C = DialogControlClass;
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    constexpr DWORD kLine = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    DialogTemplate dialog{
        IDD_SUMMARY,
        0,
        0,
        260,
        104,
        "Summary",
        kDialogFont,
        kDialogPointSize,
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        {
            {IDYES, C::DefPushButton, 66, 84, 50, 14, "&Yes", kButton},
            {IDC_REVIEW_EACH, C::PushButton, 121, 84, 64, 14, "&Review Each...", kButton},
            {IDCANCEL, C::PushButton, 190, 84, 50, 14, "&Cancel", kButton},
            {IDC_SUMMARY_QUESTION, C::Static, 7, 7, 246, 9, "", kLine},
            {IDC_SUMMARY_NOTE, C::Static, 7, 17, 246, 9, "", kLine},
            {IDC_SUMMARY_FOLDERS, C::Static, 7, 31, 246, 9, "", kLine},
        }};
    // The folder lines take consecutive IDs and rows: i = 0, 1, 2 gives IDs 144, 145, 146 at
    // heights 41, 51, 61. The line for the others has ID 147 and height 71, exactly where a fourth
    // folder would fall, so raising kSummaryFolderLines means moving that line and its ID too.
    for (UINT i = 0; i < kSummaryFolderLines; ++i) {
        dialog.controls.push_back({IDC_SUMMARY_FOLDER1 + i, C::Static, 15,
                                   41 + 10 * static_cast<int>(i), 238, 9, "",
                                   kLine | SS_PATHELLIPSIS});
    }
    // Added after the loop to follow the folders in the control order as well as on screen. It
    // ends at 71 + 9 = 80, just above the buttons at 84.
    dialog.controls.push_back({IDC_SUMMARY_OTHERS, C::Static, 15, 71, 238, 9, "", kLine});
    return dialog;
}

// Link Copies' question: how. Each way is a button beside what it does;
// Enter presses the one the dialog makes the default.
DialogTemplate LinkMethodTemplate() {
    using C = DialogControlClass;
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // Plain SS_LEFT text wraps at the width of its control, which the long explanations rely on.
    constexpr DWORD kWrapped = WS_CHILD | WS_VISIBLE | SS_LEFT;
    constexpr UINT kNoId = static_cast<UINT>(-1);
    // Each explanation starts one unit above its button and has room for several lines: the first
    // covers 21 to 51, the second 55 to 89, and Cancel begins at 92. A longer text needs the rows
    // below it moved down.
    return {IDD_LINK_METHOD,
            0,
            0,
            260,
            112,
            "Link Copies",
            kDialogFont,
            kDialogPointSize,
            WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {
                {IDC_LINK_SHARE_BLOCKS, C::PushButton, 7, 22, 60, 14, "&Share Blocks", kButton},
                {IDC_LINK_HARD_LINK, C::PushButton, 7, 56, 60, 14, "&Hard Link", kButton},
                {IDCANCEL, C::PushButton, 203, 92, 50, 14, "&Cancel", kButton},
                {kNoId, C::Static, 7, 7, 246, 9,
                 "How should each copy take the bytes of its kept copy?",
                 WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX},
                {kNoId, C::Static, 74, 21, 179, 30,
                 "The copy stays a file of its own, with its own owner, permissions and times; "
                 "its blocks on disk are the kept copy's. Btrfs, XFS and bcachefs can do this.",
                 kWrapped},
                {kNoId, C::Static, 74, 55, 179, 34,
                 "The paths become one file: a change through one is seen through every one, and "
                 "the copy's own owner, permissions and times are replaced by the kept copy's.",
                 kWrapped},
            }};
}

// The confirmation of one copy's link: the copy, and the kept copy whose
// bytes it is to share.
DialogTemplate ConfirmLinkTemplate(UINT nID, const char* caption, const char* copyLabel,
                                   const char* keptLabel) {
    using C = DialogControlClass;
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
    // Built on kLabel, so a path keeps its & characters as well as being shortened in the middle.
    constexpr DWORD kPath = kLabel | SS_PATHELLIPSIS;
    constexpr UINT kNoId = static_cast<UINT>(-1);
    // The layout of ConfirmFileTemplate made 24 units taller for the second label and path: the
    // height goes from 58 to 82 and the buttons from 38 to 62. It reuses IDC_DELETE_NAME for the
    // copy and IDC_YES_TO_ALL for the third answer, so those IDs mean the same in both kinds of
    // confirmation.
    return {nID,
            0,
            0,
            217,
            82,
            caption,
            kDialogFont,
            kDialogPointSize,
            WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {
                // In tab order; on screen the buttons stand Yes, No, Yes To All, Cancel.
                {IDYES, C::DefPushButton, 4, 62, 50, 14, "&Yes", kButton},
                {IDCANCEL, C::PushButton, 163, 62, 50, 14, "&Cancel", kButton},
                {IDNO, C::PushButton, 57, 62, 50, 14, "&No", kButton},
                {IDC_YES_TO_ALL, C::PushButton, 110, 62, 50, 14, "Yes To &All", kButton},
                {kNoId, C::Static, 5, 8, 205, 8, copyLabel, kLabel | WS_GROUP},
                {IDC_DELETE_NAME, C::Static, 11, 18, 204, 11, "", kPath},
                {kNoId, C::Static, 5, 33, 205, 8, keptLabel, kLabel},
                {IDC_LINK_KEPT_NAME, C::Static, 11, 43, 204, 11, "", kPath},
            }};
}

// The protected folders: a list, Add..., Remove, OK and Cancel.
DialogTemplate ProtectTemplate() {
    using C = DialogControlClass;
    constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // Unlike the drive list, this one has no LBS_SORT, so folders stay in the order they are
    // added, and no LBS_MULTIPLESEL, so one is selected at a time. WS_HSCROLL is there for paths
    // wider than the list.
    return {
        IDD_PROTECT,
        0,
        0,
        260,
        100,
        "Protected Folders",
        kDialogFont,
        kDialogPointSize,
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
        {
            {IDC_PROTECT_LIST, C::ListBox, 7, 18, 190, 75, "",
             WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | LBS_NOTIFY},
            {IDC_PROTECT_ADD, C::PushButton, 203, 18, 50, 14, "&Add...", kButton},
            {IDC_PROTECT_REMOVE, C::PushButton, 203, 35, 50, 14, "&Remove", kButton},
            {IDOK, C::DefPushButton, 203, 62, 50, 14, "OK", kButton},
            {IDCANCEL, C::PushButton, 203, 79, 50, 14, "Cancel", kButton},
            {static_cast<UINT>(-1), C::Static, 7, 6, 246, 9,
             "Files in these folders are listed, but never removed or changed:",
             WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX},
        }};
}

}  // namespace

// Has to run before any of these dialogs is opened; CDeleteFileDlg calls it from its constructor,
// so its callers needn't.
void RegisterFileOperationDialogs() {
    // The initialiser of a local static runs on the first call only, and the language makes other
    // threads wait for it, so repeated calls register nothing twice. If a registration throws, the
    // static stays uninitialised and the next call starts again from the first template.
    static const bool bRegistered = [] {
        RegisterDialogTemplate(SelectDrivesTemplate());
        RegisterDialogTemplate(FiltersTemplate());
        RegisterDialogTemplate(
            ConfirmFileTemplate(IDD_DELETE_FILE, "Delete File", "Delete File:", 39, 0));
        // Move to Trash names the file by its native path, which may be long.
        RegisterDialogTemplate(ConfirmFileTemplate(IDD_MOVE_TO_TRASH, "Move to Trash",
                                                   "Move to Trash:", 52, SS_PATHELLIPSIS));
        RegisterDialogTemplate(SummaryTemplate());
        RegisterDialogTemplate(ProtectTemplate());
        RegisterDialogTemplate(LinkMethodTemplate());
        // One builder serves both link methods; only the ID and the wording differ, and the two
        // labels read as one sentence around the copy's path.
        RegisterDialogTemplate(ConfirmLinkTemplate(IDD_SHARE_BLOCKS_FILE, "Share Blocks",
                                                   "Share the blocks of:", "with its kept copy:"));
        RegisterDialogTemplate(
            ConfirmLinkTemplate(IDD_HARD_LINK_FILE, "Hard Link", "Link:", "to its kept copy:"));
        return true;
    }();
    (void)bRegistered;
}
