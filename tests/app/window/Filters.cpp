// The filters and the list's order in the real window: set in the Filters
// dialog or the View menu, kept in the profile across a restart, given for
// one run on the command line, and what a search and the list make of them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "catalogue/CopyNames.h"
#include "catalogue/FileInfo.h"
#include "fileops/DialogIds.h"
#include "platform/core/ProfileFile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RecordingDC.h"
#include "platform/ui/ScriptedUser.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

constexpr int kViewMenu = 1;

// Works on three names with seven files: A.TXT three times with 10 bytes, E.TXT twice and empty,
// Z.BIN twice with 100 bytes. The counts in the tests follow from these. Settings are reached
// through the dialog, the menu, the profile file or the command line, and a restart makes the
// program read the last two again.
class FiltersTest : public ProgramTest {
protected:
    void SetUp() override {
        m_tree.MakeFile("a/A.TXT", "0123456789");
        m_tree.MakeFile("b/A.TXT", "0123456789");
        m_tree.MakeFile("a/E.TXT");
        m_tree.MakeFile("b/E.TXT");
        m_tree.MakeFile("a/Z.BIN", std::string(100, 'z'));
        m_tree.MakeFile("b/Z.BIN", std::string(100, 'z'));
        m_tree.MakeFile("node_modules/A.TXT", "0123456789");
        ProgramTest::SetUp();
    }
    void TearDown() override {
        // The application object holds these values beyond a restart, so they are emptied here;
        // otherwise the options of one test would filter the searches of the next.
        App().SetCommandLineSearch({});
        ProgramTest::TearDown();
    }

    // The Filters dialog, reached from Select Drives, run by its actions;
    // Select Drives is then left with Cancel.
    void InFiltersDialog(std::vector<DialogAction> actions, CScriptedUser& user) {
        // Queued in the order the dialogs open: Select Drives comes first, and its first press
        // opens the Filters dialog, which takes the actions queued next. The Cancel is used once
        // that one has closed. All of it has to be queued before the click, which runs the
        // dialogs.
        user.QueueDialog({DialogAction::Press(IDC_DRIVE_FILTERS), DialogAction::Press(IDCANCEL)});
        user.QueueDialog(std::move(actions));
        ClickButton(ID_FILE_DRIVES);
    }
    // What the Filters dialog shows: its edit controls' texts and the check box.
    std::vector<std::string> FiltersShown() {
        std::vector<std::string> shown;
        CScriptedUser user;
        InFiltersDialog({DialogAction::Call([&](CDialog& dialog) {
                             // Read while the dialog is open, since its controls go with it. The
                             // lambda fills a local of this function, which is still alive because
                             // the dialog has ended by the time the call returns.
                             shown = {dialog.GetDlgItemText(IDC_FILTER_EXCLUDE),
                                      dialog.GetDlgItemText(IDC_FILTER_ONLY),
                                      dialog.GetDlgItemText(IDC_FILTER_MIN_SIZE),
                                      dialog.IsDlgButtonChecked(IDC_FILTER_COPY_NAMES) != 0
                                          ? "copy names"
                                          : "apart"};
                         }),
                         DialogAction::Press(IDCANCEL)},
                        user);
        EXPECT_TRUE(user.Unexpected().empty());
        return shown;
    }
    std::optional<std::string> OptionInProfile(const char* key) const {
        // Reads the file anew at each call, so it tells what has really been written. A key that
        // is not there gives no value, which the tests tell apart from an empty one.
        return CProfileFile::Read(App().GetProfilePath()).Get("Options", key);
    }
    void WriteProfile(const std::string& text) const {
        // Replaces the whole file. The stream is a temporary, closed at the end of the statement,
        // so the text is on disk before a restart reads it.
        std::ofstream(App().GetProfilePath(), std::ios::binary) << text;
    }
    // The rows of the list, "dir name", in order.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        // GetNext moves the position on, so the loop has no step of its own.
        for (POSITION pos = Document()->m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
            const auto* pRecord =
                static_cast<const CFileInfo*>(Document()->m_listDuplicates.GetNext(pos));
            rows.push_back(pRecord->m_strPath + pRecord->m_strName);
        }
        return rows;
    }
    // The names the view draws, row by row.
    std::vector<std::string> DrawnNames() const {
        CRecordingDC dc;
        TEXTMETRIC tm{};
        tm.tmHeight = 10;
        tm.tmAveCharWidth = 5;
        dc.SetTextMetrics(tm);
        View()->OnDraw(&dc);
        std::vector<std::string> names;
        for (const auto& out : dc.TextOuts()) {
            // Only the name column starts at x = 0, so this picks one text from each row.
            if (out.point.x == 0)
                names.push_back(out.text);
        }
        return names;
    }
    // Gives all flags of the item; the tests mask out checked, grayed or radio. Opening the popup
    // first brings them up to date.
    UINT SortState(UINT nID) const {
        CMenu* pView = Frame()->GetMenu()->GetSubMenu(kViewMenu);
        pView->TrackOpenAndClose();
        return pView->GetMenuState(nID);
    }

    TempTree m_tree;
};

TEST_F(FiltersTest, FiltersSetInTheDialogLeaveFilesOutAndTheProfileKeepsThemAcrossARestart) {
    {
        // The block ends this scripted user before FiltersShown, further down, sets up one of its
        // own.
        CScriptedUser user;
        InFiltersDialog({DialogAction::Type(IDC_FILTER_EXCLUDE, "node_modules\n\n*.BIN"),
                         DialogAction::Type(IDC_FILTER_MIN_SIZE, "1"),
                         DialogAction::Press(IDC_FILTER_COPY_NAMES), DialogAction::Press(IDOK)},
                        user);
        EXPECT_TRUE(user.Unexpected().empty());
    }
    EXPECT_EQ(OptionInProfile("Exclude"), "node_modules;*.BIN") << "a blank line holds no pattern";
    EXPECT_EQ(OptionInProfile("MinSize"), "1");
    EXPECT_EQ(OptionInProfile("CopyNames"), "1");
    EXPECT_EQ(OptionInProfile("Only"), std::nullopt) << "only the keys that changed";
    EXPECT_EQ(OptionInProfile("SortBy"), std::nullopt);

    SearchAsDriveC(m_tree.Root());
    // Leaving out node_modules takes one A.TXT, the pattern takes both Z.BIN and the minimum of 1
    // byte takes both empty E.TXT. One name with two files is left.
    EXPECT_EQ(StatusBar().GetPaneText(0), "1 file names found, 2 duplicated files (filtered)");
    std::vector<std::string> rows = Rows();
    // Sorted, because the order of two files with the same name is not what this test is about.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"c:\\a\\A.TXT", "c:\\b\\A.TXT"}));

    Restart();
    // The profile joins patterns with semicolons, while the dialog shows one on each line.
    EXPECT_EQ(FiltersShown(),
              (std::vector<std::string>{"node_modules\n*.BIN", "", "1", "copy names"}));
    SearchAsDriveC(m_tree.Root());
    EXPECT_EQ(StatusBar().GetPaneText(0), "1 file names found, 2 duplicated files (filtered)");
}

TEST_F(FiltersTest, ANonPatternKeepsTheDialogOpenAndNamesIt) {
    CScriptedUser user;
    std::string stillShown;
    // One answer for each of the two presses of OK that are refused.
    user.QueueMessageBox(IDOK);
    user.QueueMessageBox(IDOK);
    // The first OK fails on the pattern with the open bracket. That is then corrected, so the
    // second OK gets as far as the size and fails on that.
    InFiltersDialog({DialogAction::Type(IDC_FILTER_EXCLUDE, "build\n[abc"),
                     DialogAction::Press(IDOK), DialogAction::Type(IDC_FILTER_EXCLUDE, "build"),
                     DialogAction::Type(IDC_FILTER_MIN_SIZE, "12Q"), DialogAction::Press(IDOK),
                     DialogAction::Call([&](CDialog& dialog) {
                         stillShown = dialog.GetDlgItemText(IDC_FILTER_MIN_SIZE);
                     }),
                     DialogAction::Press(IDCANCEL)},
                    user);
    ASSERT_EQ(user.MessageBoxes().size(), 2u);
    // The message begins with the offending item on a line of its own; only that start is
    // compared, not the explanation after it.
    EXPECT_EQ(user.MessageBoxes()[0].text.substr(0, 5), "[abc\n");
    EXPECT_EQ(user.MessageBoxes()[1].text.substr(0, 4), "12Q\n");
    EXPECT_EQ(stillShown, "12Q") << "the dialog stayed open as it was";
    EXPECT_TRUE(user.Unexpected().empty());
    // Not even the valid pattern is kept, since the dialog was left with Cancel.
    EXPECT_EQ(OptionInProfile("Exclude"), std::nullopt) << "nothing written";
}

TEST_F(FiltersTest, ABadItemOfTheProfileIsIgnoredForTheRunAndShownInTheDialog) {
    // The bad pattern stands between two good ones, to show that those around it still count.
    WriteProfile("[Options]\nExclude=node_modules;[bad;*.BIN\nMinSize=12Q\nSortBy=height\n");
    Restart();
    // The bad pattern is shown as written, while the bad size appears as the default 0.
    EXPECT_EQ(FiltersShown(),
              (std::vector<std::string>{"node_modules\n[bad\n*.BIN", "", "0", "apart"}));
    SearchAsDriveC(m_tree.Root());
    // A.TXT and E.TXT remain, each in a and b, which makes two names and four files; the empty
    // E.TXT counts as there is no minimum.
    EXPECT_EQ(StatusBar().GetPaneText(0), "2 file names found, 4 duplicated files (filtered)")
        << "node_modules and *.BIN left out; no minimum";
    EXPECT_EQ(OptionInProfile("MinSize"), "12Q") << "a bad value stays as it is";
    EXPECT_EQ(OptionInProfile("SortBy"), "height");
    EXPECT_NE(SortState(ID_VIEW_SORT_NAME) & MF_CHECKED, 0u) << "the default order";
}

TEST_F(FiltersTest, CommandLineValuesHoldForTheRunAndOnlyWhatTheUserChangesIsWritten) {
    WriteProfile("[Options]\nOnly=*.TXT\n");
    // Handed over before the restart, because the program takes up its options as it starts.
    App().SetCommandLineSearch(
        ParseCommandLine({"--exclude", "node_modules", "--min-size=2", "--sort", "size"}).search);
    Restart();
    EXPECT_EQ(FiltersShown(), (std::vector<std::string>{"node_modules", "*.TXT", "2", "apart"}));
    EXPECT_NE(SortState(ID_VIEW_SORT_SIZE) & MF_CHECKED, 0u);
    SearchAsDriveC(m_tree.Root());
    EXPECT_EQ(Rows().size(), 2u) << "A.TXT twice: E.TXT too small, Z.BIN not an only name";
    {
        CScriptedUser user;
        // Only one control is changed; the pattern and the size that came from the command line
        // stay in the dialog and are accepted with the same OK.
        InFiltersDialog({DialogAction::Type(IDC_FILTER_ONLY, "*.BIN"), DialogAction::Press(IDOK)},
                        user);
    }
    EXPECT_EQ(OptionInProfile("Only"), "*.BIN") << "the user's change";
    EXPECT_EQ(OptionInProfile("Exclude"), std::nullopt) << "the command line's never";
    EXPECT_EQ(OptionInProfile("MinSize"), std::nullopt);
    EXPECT_EQ(OptionInProfile("SortBy"), std::nullopt);
}

TEST_F(FiltersTest, SortBySizeReordersTheShownListAndIsKept) {
    // Both sort items must be radio items, but only the chosen one is checked, so the two flags
    // are compared together.
    EXPECT_EQ(SortState(ID_VIEW_SORT_NAME) & (MF_CHECKED | MFT_RADIOCHECK),
              MF_CHECKED | MFT_RADIOCHECK);
    EXPECT_EQ(SortState(ID_VIEW_SORT_SIZE) & (MF_CHECKED | MFT_RADIOCHECK), MFT_RADIOCHECK);
    SearchAsDriveC(m_tree.Root());
    ASSERT_EQ(Rows().size(), 7u);
    EXPECT_EQ(Rows().front().substr(Rows().front().size() - 5), "A.TXT");
    // In the order by name the two Z.BIN are rows 5 and 6. Sorting by size takes them to the
    // front, so the highlighted record has to move.
    CFileInfo* pHighlighted = RowOf(Rows()[6]);  // a Z.BIN
    pHighlighted->m_bHighlighted = true;
    // The document keeps a count beside the flags, so a flag set by hand needs the count set to
    // match.
    Document()->m_nHighlighted = 1;

    Frame()->SendMessage(WM_COMMAND, ID_VIEW_SORT_SIZE);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Z.BIN", "Z.BIN", "A.TXT", "A.TXT", "A.TXT",
                                                      "E.TXT", "E.TXT"}))
        << "the list shown in its new order";
    // The order goes by the bytes that a name's files take beyond its largest: Z.BIN 200 - 100 =
    // 100, A.TXT 30 - 10 = 20, E.TXT 0.
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].substr(rows[0].size() - 5), "Z.BIN") << "100 bytes beyond the largest";
    EXPECT_EQ(rows[2].substr(rows[2].size() - 5), "A.TXT") << "20 bytes";
    EXPECT_EQ(rows[5].substr(rows[5].size() - 5), "E.TXT") << "nothing";
    EXPECT_TRUE(pHighlighted->m_bHighlighted);
    // Either of the first two rows will do, as the order within one name is left open. The
    // pointers are compared, so it must be the very same record.
    EXPECT_EQ(RowOf(rows[0]) == pHighlighted || RowOf(rows[1]) == pHighlighted, true)
        << "the highlight moved with its file";
    EXPECT_NE(SortState(ID_VIEW_SORT_SIZE) & MF_CHECKED, 0u);
    EXPECT_EQ(SortState(ID_VIEW_SORT_NAME) & MF_CHECKED, 0u);
    EXPECT_EQ(OptionInProfile("SortBy"), "size");

    Restart();
    EXPECT_NE(SortState(ID_VIEW_SORT_SIZE) & MF_CHECKED, 0u) << "kept across a restart";
    SearchAsDriveC(m_tree.Root());
    EXPECT_EQ(Rows().front().substr(Rows().front().size() - 5), "Z.BIN") << "a search in it";
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_SORT_NAME);
    EXPECT_EQ(Rows().front().substr(Rows().front().size() - 5), "A.TXT");
    EXPECT_EQ(OptionInProfile("SortBy"), "name");
}

TEST_F(FiltersTest, AChoiceThatCannotBeWrittenIsSaidAndHoldsForTheRun) {
    SearchAsDriveC(m_tree.Root());
    // A directory where the profile file should be: it cannot be replaced.
    std::remove(App().GetProfilePath().c_str());
    // The result of the removal above is not checked, as there may be no profile file yet; it is
    // this assertion that makes sure the directory now stands in its place.
    ASSERT_EQ(::mkdir(App().GetProfilePath().c_str(), 0755), 0);
    CScriptedUser user;
    user.QueueMessageBox(IDOK);
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_SORT_SIZE);
    ASSERT_EQ(user.MessageBoxes().size(), 1u);
    EXPECT_EQ(
        user.MessageBoxes()[0].text,
        App().GetProfilePath() + "\nThe setting cannot be kept: this file cannot be written.");
    // The order changes although the writing failed, so a failure costs the user the setting only
    // at the next start.
    EXPECT_EQ(Rows().front().substr(Rows().front().size() - 5), "Z.BIN")
        << "reordered all the same";
    EXPECT_NE(SortState(ID_VIEW_SORT_SIZE) & MF_CHECKED, 0u);
}

TEST_F(FiltersTest, TheSortItemsAreDisabledWhileAComparisonRunsAndDoNothingThen) {
    SearchAsDriveC(m_tree.Root());
    const std::vector<std::string> before = Rows();
    // The flag is set by hand in place of a real comparison, which could end before the checks are
    // done.
    Document()->m_bComparing = true;
    EXPECT_NE(SortState(ID_VIEW_SORT_SIZE) & MF_GRAYED, 0u);
    EXPECT_NE(SortState(ID_VIEW_SORT_NAME) & MF_GRAYED, 0u);
    // Sending the command directly goes past the disabled menu item, so this shows that the
    // command itself is refused as well.
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_SORT_SIZE);
    EXPECT_EQ(Rows(), before) << "the comparison reads the list in its order";
    Document()->m_bComparing = false;
    EXPECT_EQ(SortState(ID_VIEW_SORT_SIZE) & MF_GRAYED, 0u);
}

TEST(CopyNameForms, TheHelpStatesTheTableTheProgramFilesBy) {
    const std::string help = ReadWholeFile(VELTRANE_HELP_FILE);
    std::size_t nRows = 0;
    for (const CCopyNameForm& form : kCopyNameForms) {
        std::string shown(form.form);  // "{name} - Copy ({n})" as "<i>name</i> - Copy (<i>n</i>)"
        // The braces belong to the token, so {n} does not match inside {nth} and the order of the
        // three does not matter.
        for (const char* field : {"name", "nth", "n"}) {
            const std::string token = std::string("{") + field + "}";
            // Replaces every occurrence. The new text has no braces, so each round leaves one
            // token fewer and the loop ends.
            for (std::size_t at; (at = shown.find(token)) != std::string::npos;)
                shown.replace(at, token.size(), std::string("<i>") + field + "</i>");
        }
        EXPECT_NE(
            help.find("<tr><td>" + shown + "</td><td>" + std::string(form.example) + "</td></tr>"),
            std::string::npos)
            << form.form;
        ++nRows;
    }
    const std::size_t tableBegin = help.find("<tr><th>Form</th><th>Example</th></tr>");
    const std::size_t tableEnd = help.find("</table>", tableBegin);
    ASSERT_NE(tableBegin, std::string::npos);
    std::size_t nHelpRows = 0;
    // When no further row is found, find gives npos, the largest value, which is not below the
    // table's end, so the loop stops there too. The + 1 moves past the row just counted.
    for (std::size_t at = tableBegin; (at = help.find("<tr><td>", at + 1)) < tableEnd;)
        ++nHelpRows;
    // The loop above shows that every form is in the help; equal counts show that the help's table
    // has no row besides those.
    EXPECT_EQ(nHelpRows, nRows) << "no form in the help that the program does not take";
}

}  // namespace
