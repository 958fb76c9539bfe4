/*
 * Tests a list box inside a running dialog: filling it with drives and volume labels, and reading
 * entries and the selection back. A helper registers a small dialog template, runs the dialog
 * modally and calls the test body with the attached list, then cancels the dialog. The bodies
 * therefore run while the control's window exists, and the list is valid only during the call.
 */
#include <gtest/gtest.h>

#include "platform/os/DriveTable.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "tests/support/TempTree.h"
#include "tests/ui/UiTestApp.h"

namespace {

constexpr UINT kDialog = 904;
constexpr UINT kList = 20;

// Runs a test body inside a dialog with one sorted list box.
void WithListBox(const std::function<void(CListBox&)>& body) {
    // The template has to be registered before DoModal looks it up by its number. LBS_SORT makes
    // the indexes in the tests follow the sort order, not the order of insertion.
    RegisterDialogTemplate({kDialog,
                            0,
                            0,
                            100,
                            60,
                            "List",
                            "MS Sans Serif",
                            8,
                            WS_POPUP,
                            {{kList,
                              DialogControlClass::ListBox,
                              0,
                              0,
                              100,
                              60,
                              {},
                              WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_MULTIPLESEL}}});
    CScriptedUser user;
    // The script first runs the body and then presses Cancel, which lets DoModal return.
    user.QueueDialog({DialogAction::Call([&](CDialog& dialog) {
                          CListBox list;
                          // On failure this leaves only the lambda; the Cancel that follows in the
                          // script still closes the dialog.
                          ASSERT_TRUE(list.SubclassDlgItem(kList, &dialog));
                          body(list);
                      }),
                      DialogAction::Press(IDCANCEL)});
    CDialog dialog(kDialog);
    dialog.DoModal();
}

TEST(ListBoxTest, DirFillsTheDriveEntriesAndALabel) {
    TempTree tree;
    tree.MakeDir("c");
    tree.MakeDir("d");
    // Drive c has a label, d has none, and e points to a directory that was never made, like a
    // drive without a disk.
    BindDrives(CDriveTable({{'c', tree.Path("c"), "SYSTEM"},
                            {'d', tree.Path("d"), ""},
                            {'e', tree.Path("no disk"), "GONE"}}));
    WithListBox([](CListBox& list) {
        // The result is the index of the last entry added, not a count: three drives give 2. Drive
        // e is listed even though its directory is missing.
        EXPECT_EQ(list.Dir(DDL_DRIVES, ""), 2);
        std::string text;
        list.GetText(0, text);
        EXPECT_EQ(text, "[-c-]");
        // The list is emptied so that the label becomes entry 0, the index expected on the next
        // line.
        list.ResetContent();
        EXPECT_EQ(list.Dir(DDL_VOLUME, "c:\\*.*"), 0);
        list.GetText(0, text);
        EXPECT_EQ(text, "SYSTEM");
        EXPECT_LT(list.Dir(DDL_VOLUME, "d:\\*.*"), 0) << "no label";
        EXPECT_LT(list.Dir(DDL_VOLUME, "e:\\*.*"), 0) << "no disk in the drive";
    });
}

TEST(ListBoxTest, EntriesKeepTheirBytesAndTheSelection) {
    WithListBox([](CListBox& list) {
        // Added in reverse order on purpose: sorting puts "a&b" at index 0 and this entry at 1.
        list.AddString("b\xff");
        list.AddString("a&b");
        EXPECT_EQ(list.GetCount(), 2);
        std::string text;
        // The result is the length in bytes, so the lone byte 0xFF counts as one.
        EXPECT_EQ(list.GetText(1, text), 2);
        EXPECT_EQ(text, "b\xff");
        EXPECT_EQ(list.GetTextLen(0), 3);
        // With two entries the valid indexes are 0 and 1, so 2 is just past the end.
        EXPECT_EQ(list.GetText(2, text), LB_ERR);
        list.SetSel(1);
        int indexes[2] = {};
        EXPECT_EQ(list.GetSelCount(), 1);
        // Returns how many indexes were stored, which is 1 here although the array has room for
        // two.
        EXPECT_EQ(list.GetSelItems(2, indexes), 1);
        EXPECT_EQ(indexes[0], 1);
    });
}

}  // namespace
