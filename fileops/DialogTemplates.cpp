#include "fileops/DialogTemplates.h"

#include "fileops/DialogIds.h"
#include "platform/doc/AfxRes.h"
#include "platform/ui/Resources.h"

namespace {

constexpr const char* kDialogFont = "MS Sans Serif";
constexpr int kDialogPointSize = 8;

DialogTemplate SelectDrivesTemplate() {
    using C = DialogControlClass;
    return {IDD_SELECT_DRIVES,
            0,
            0,
            185,
            60,
            "Select Drives",
            kDialogFont,
            kDialogPointSize,
            WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
            {
                {IDC_DRIVE_LIST, C::ListBox, 9, 9, 115, 30, "",
                 WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
                     LBS_SORT | LBS_MULTIPLESEL},
                {IDOK, C::DefPushButton, 131, 9, 50, 14, "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                {IDCANCEL, C::PushButton, 131, 25, 50, 14, "Cancel",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP},
                {IDC_DRIVE_FOLDER, C::PushButton, 131, 41, 50, 14, "&Folder...",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP},
            }};
}

// The confirmation of one file's removal: the Delete File dialog, and the
// same with Move to Trash's caption and label.
DialogTemplate ConfirmFileTemplate(UINT nID, const char* caption, const char* label,
                                   int nLabelWidth) {
    using C = DialogControlClass;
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
                 WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX},
            }};
}

}  // namespace

void RegisterFileOperationDialogs() {
    static const bool bRegistered = [] {
        RegisterDialogTemplate(SelectDrivesTemplate());
        RegisterDialogTemplate(
            ConfirmFileTemplate(IDD_DELETE_FILE, "Delete File", "Delete File:", 39));
        RegisterDialogTemplate(
            ConfirmFileTemplate(IDD_MOVE_TO_TRASH, "Move to Trash", "Move to Trash:", 52));
        return true;
    }();
    (void)bRegistered;
}
