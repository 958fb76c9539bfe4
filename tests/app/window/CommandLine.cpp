/*
 * Checks how arguments become drives, protected folders and search options, from the parser up to
 * the running program. The first tests call ParseCommandLine on a small tree and compare its
 * result, or the text of the error it throws. One test runs the built program and compares its
 * exit status and output. The last fixture writes a profile, hands the parsed folders to App() and
 * then starts the program within the test; its tests look at the window, the document and the
 * Drives dialog, and end by closing the program to compare the profile with what was written.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fileops/DialogIds.h"
#include "platform/os/DriveTable.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"
#include "view/Commands.h"

namespace {

// Each drive as "c=ROOT LABEL".
std::vector<std::string> Described(const std::vector<CDrive>& drives) {
    std::vector<std::string> texts;
    for (const CDrive& drive : drives)
        texts.push_back(std::string(1, drive.letter) + "=" + drive.root + " " + drive.label);
    return texts;
}

// Real folders are needed because the parser looks at the disk: it resolves paths and refuses what
// is missing or is no folder.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tree.MakeDir("docs");
        m_tree.MakeDir("backup");
        // A leading dash makes this folder's name look like an option.
        m_tree.MakeDir("-odd");
        m_tree.MakeFile("file");
    }
    std::string Path(const char* rel) const { return m_tree.Path(rel); }

    TempTree m_tree;
};

TEST_F(CommandLineTest, ArgumentsNameTheDrivesInLetterOrder) {
    using A = CCommandLine::Action;
    struct Case {
        const char* fault;
        std::vector<std::string> args;
        A action;
        std::vector<std::string> drives;
    };
    const std::string docs = Path("docs");
    const std::string backup = Path("backup");
    // Folders without a letter take the free ones from C on, around those given. With D=docs,
    // backup, docs/ the first holds D, so backup gets C and the second docs gets E; one folder may
    // thus be two drives. The label is the last part of the resolved path in capitals. Help is
    // answered even after a missing folder, which would otherwise be an error.
    const Case cases[] = {
        {"no arguments, no drives bound", {}, A::Run, {}},
        {"folders from C on, in order",
         {docs, backup},
         A::Run,
         {"c=" + docs + " DOCS", "d=" + backup + " BACKUP"}},
        {"a letter given, the others around it",
         {"D=" + docs, backup, docs + "/"},
         A::Run,
         {"c=" + backup + " BACKUP", "d=" + docs + " DOCS", "e=" + docs + " DOCS"}},
        {"a dotted path, its real directory",
         {"z=" + docs + "/../backup/."},
         A::Run,
         {"z=" + backup + " BACKUP"}},
        {"a folder named like an option after --",
         {"--", Path("-odd")},
         A::Run,
         {"c=" + Path("-odd") + " -ODD"}},
        {"help before any folder is looked at", {Path("missing"), "--help"}, A::Help, {}},
        {"version", {"--version"}, A::Version, {}},
    };
    for (const Case& c : cases) {
        const CCommandLine commandLine = ParseCommandLine(c.args);
        EXPECT_EQ(commandLine.action, c.action) << c.fault;
        EXPECT_EQ(Described(commandLine.drives), c.drives) << c.fault;
    }
}

TEST_F(CommandLineTest, ProtectNamesAFolderByItsRealPathBesideTheDrives) {
    struct Case {
        const char* fault;
        std::vector<std::string> args;
        std::vector<std::string> protect;
        std::vector<std::string> drives;
    };
    const std::string docs = Path("docs");
    const std::string backup = Path("backup");
    // A protected folder takes no drive letter: in the first case docs is protected and backup
    // still becomes C. Repeated options add up in the order given, and a dotted path is resolved
    // as a drive's is.
    const Case cases[] = {
        {"a folder and a drive", {"--protect", docs, backup}, {docs}, {"c=" + backup + " BACKUP"}},
        {"joined by =, dotted", {"--protect=" + docs + "/../backup/."}, {backup}, {}},
        {"given twice", {"--protect", docs, "--protect", backup}, {docs, backup}, {}},
        {"a folder named like an option", {"--protect", Path("-odd")}, {Path("-odd")}, {}},
    };
    for (const Case& c : cases) {
        const CCommandLine commandLine = ParseCommandLine(c.args);
        EXPECT_EQ(commandLine.search.protect, c.protect) << c.fault;
        EXPECT_EQ(Described(commandLine.drives), c.drives) << c.fault;
    }
}

TEST_F(CommandLineTest, BadArgumentsSayWhy) {
    struct Case {
        const char* fault;
        std::vector<std::string> args;
        std::string why;
    };
    // The texts are the parser's alone, without the program's name. Letters are compared without
    // regard to case, so c= and C= clash, and an option that needs a value is refused when it
    // comes last.
    const Case cases[] = {
        {"missing folder",
         {Path("docs"), Path("missing")},
         Path("missing") + ": No such file or directory"},
        {"a file is no folder", {Path("file")}, Path("file") + ": Not a directory"},
        {"bad letter", {"1=" + Path("docs")}, "bad drive letter in '1=" + Path("docs") + "'"},
        {"letter without folder", {"c="}, "no directory after 'c='"},
        {"letter given twice", {"c=" + Path("docs"), "C=" + Path("backup")}, "drive c given twice"},
        {"unknown long option", {"--fast"}, "unknown option '--fast'"},
        {"unknown short option", {"-h", Path("docs")}, "unknown option '-h'"},
        {"an unclosed bracket", {"--exclude", "[abc"}, "--exclude: not a pattern: '[abc'"},
        {"a folder among the only names", {"--only=/tmp"}, "--only: not a pattern: '/tmp'"},
        {"a fraction of a size", {"--min-size", "1.5G"}, "--min-size: not a size: '1.5G'"},
        {"an order of no kind", {"--sort", "date"}, "--sort: not an order: 'date' (name or size)"},
        {"a rule of no kind",
         {"--keep", "eldest"},
         "--keep: not a keep rule: 'eldest' (oldest, newest, first-drive or shortest-path)"},
        {"a rule missing", {Path("docs"), "--keep"}, "--keep needs a keep rule"},
        {"a pattern missing", {Path("docs"), "--only"}, "--only needs a pattern"},
        {"protect without a folder", {Path("docs"), "--protect"}, "--protect needs a folder"},
        {"protect a folder that is not there",
         {"--protect=" + Path("missing")},
         Path("missing") + ": No such file or directory"},
        {"protect a file", {"--protect", Path("file")}, Path("file") + ": Not a directory"},
    };
    for (const Case& c : cases) {
        try {
            ParseCommandLine(c.args);
            ADD_FAILURE() << c.fault << ": accepted";
        } catch (const std::runtime_error& e) {
            // c.why is a std::string, so this compares the characters and not the pointers. An
            // exception of another type is not caught here and fails the test.
            EXPECT_EQ(e.what(), c.why) << c.fault;
        }
    }
}

TEST_F(CommandLineTest, TheSearchsOptionsAreTakenForTheRun) {
    // Values come both after a blank and after =, and the folder stands between options, since
    // neither the form nor the place may matter.
    const CCommandLine commandLine = ParseCommandLine(
        {"--exclude", "node_modules", Path("docs"), "--exclude=/srv/old", "--only", "*.jpg",
         "--min-size", "4K", "--sort=size", "--copy-names", "--keep=Shortest-Path"});
    EXPECT_EQ(Described(commandLine.drives),
              (std::vector<std::string>{"c=" + Path("docs") + " DOCS"}));
    const CSearchArguments& search = commandLine.search;
    EXPECT_EQ(search.exclude, (std::vector<std::string>{"node_modules", "/srv/old"}));
    EXPECT_EQ(search.only, (std::vector<std::string>{"*.jpg"}));
    // ASSERT, because the next lines dereference minSize. Its 4K is 4 * 1024 = 4096 bytes.
    ASSERT_TRUE(search.minSize);
    EXPECT_EQ(search.minSize->text, "4K") << "kept as typed";
    EXPECT_EQ(search.minSize->nBytes, 4096u);
    EXPECT_EQ(search.order, ListOrder::bySize);
    EXPECT_TRUE(search.bCopyNames);
    EXPECT_EQ(search.keep, KeepRule::shortestPath) << "in any case, as Keep= takes it";
    // An option not given has to stay unset and not take a default, or it would override the
    // profile. protect is a plain list, so it is asked whether it is empty.
    const CSearchArguments none = ParseCommandLine({}).search;
    EXPECT_FALSE(none.exclude || none.only || none.minSize || none.order || none.bCopyNames ||
                 none.keep || !none.protect.empty())
        << "nothing given, nothing in place of the profile's";
}

// The program itself, with no display to show a window on.
TEST_F(CommandLineTest, TheProgramAnswersWithoutADisplayAndRefusesBadArgumentsInOneLine) {
    struct Case {
        const char* fault;
        std::vector<std::string> args;
        int status;
        std::string outStart;
        std::string err;
    };
    // A bad value is reported in the same words as by the list program, with nothing after it; a
    // missing folder or an unknown option adds the hint to --help. The version case shows that the
    // window system's own options are passed over and no display is needed to answer.
    const Case cases[] = {
        {"help",
         {"--help"},
         0,
         "Usage: veltrane [--exclude PATTERN]... [--only PATTERN]... [--min-size SIZE]\n"
         "                [--sort name|size] [--copy-names] [--keep RULE]\n"
         "                [--protect DIR]... [X=]DIR...\n",
         ""},
        {"a pattern that is none, in the same one line as the report's",
         {"--exclude", "[abc", Path("docs")},
         2,
         "",
         "veltrane: --exclude: not a pattern: '[abc'\n"},
        {"a size that is none",
         {"--min-size", "12Q"},
         2,
         "",
         "veltrane: --min-size: not a size: '12Q'\n"},
        {"version after the window system's options",
         {"-platform", "xcb", "--version"},
         0,
         "veltrane " VELTRANE_VERSION "\n",
         ""},
        {"missing folder",
         {"c=" + Path("missing")},
         2,
         "",
         "veltrane: " + Path("missing") + ": No such file or directory (see veltrane --help)\n"},
        {"unknown option", {"-x"}, 2, "", "veltrane: unknown option '-x' (see veltrane --help)\n"},
    };
    for (const Case& c : cases) {
        const ProgramOutcome run =
            RunProgram(VELTRANE_PROGRAM, c.args, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
        EXPECT_EQ(run.status, c.status) << c.fault;
        // Only the start of the output is compared, so the help may go on after its usage lines;
        // the error text has to match in full.
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart) << c.fault;
        EXPECT_EQ(run.err, c.err) << c.fault;
    }
}

// The program started with folders as drives: "veltrane DOCS E=BACKUP".
class FolderArgumentsTest : public ProgramTest {
protected:
    // The drives and protected folders must be set before ProgramTest::SetUp starts the program,
    // which searches them at once. README.TXT lies in docs, docs/old and backup, and ONLY.TXT
    // once, which gives 2 names and 3 duplicates.
    void SetUp() override {
        m_tree.MakeFile("docs/README.TXT", "docs");
        m_tree.MakeFile("docs/old/README.TXT", "old");
        m_tree.MakeFile("docs/ONLY.TXT");
        m_tree.MakeFile("backup/README.TXT", "backup");
        m_tree.MakeDir("more");
        // The profile binds C to another folder, so a drive taken from it would show up, and has a
        // setting that must still be there at the end.
        m_profile = "[Drives]\nC=" + m_tree.Path("other") + "\n\n[Settings]\nPreviewPages=2\n";
        // The stream is a temporary, closed at the end of this statement, so the profile is
        // complete on disk before the program starts.
        std::ofstream(App().GetProfilePath(), std::ios::binary) << m_profile;
        const CCommandLine commandLine =
            ParseCommandLine({"--protect", m_tree.Path("docs/old"), m_tree.Path("docs"),
                              "E=" + m_tree.Path("backup")});
        App().SetCommandLineDrives(commandLine.drives);
        App().SetCommandLineProtect(commandLine.search.protect);
        ProgramTest::SetUp();
    }
    // App() is still there after the program's teardown, so its folders are cleared by hand to
    // keep them from a later test.
    void TearDown() override {
        ProgramTest::TearDown();
        App().SetCommandLineDrives({});
        App().SetCommandLineProtect({});
    }

    // Ends the program as closing its window does; the profile as it is then.
    std::string ProfileAtEnd() {
        // The profile is read after ExitInstance, so that anything written on the way out would be
        // seen. The program has ended by then, so a test calls this last.
        Frame()->SendMessage(WM_CLOSE);
        ProcessPendingEvents();
        App().ExitInstance();
        return ReadWholeFile(App().GetProfilePath());
    }
    // The Drives dialog's list, opened and cancelled.
    std::vector<std::string> DriveList() {
        CScriptedUser user;
        std::vector<std::string> shown;
        // The answers are queued before the click, because the dialog is run during it; shown is
        // filled by the call while the dialog is open.
        user.QueueDialog(
            {DialogAction::Call([&](CDialog& dialog) { shown = DriveListShown(dialog); }),
             DialogAction::Press(IDCANCEL)});
        ClickButton(ID_FILE_DRIVES);
        return shown;
    }

    TempTree m_tree;
    std::string m_profile;
};

TEST_F(FolderArgumentsTest, TheFoldersAreTheDrivesChosenAndSearchedAndTheProfileStaysAsItWas) {
    // The search ran once the window was up, as File > Search runs it.
    EXPECT_EQ(StatusBar().GetPaneText(0), "2 file names found, 3 duplicated files");
    EXPECT_EQ(Document()->m_listDuplicates.GetCount(), 3);
    // ASSERT, as the row is dereferenced below. The drive's root is docs, so docs/old appears as
    // c:\old, and the protection given as a real path has to be found again from that row.
    ASSERT_NE(RowOf("c:\\old\\README.TXT"), nullptr);
    EXPECT_TRUE(Document()->IsProtected(*RowOf("c:\\old\\README.TXT")));
    EXPECT_FALSE(Document()->IsProtected(*RowOf("c:\\README.TXT")));
    EXPECT_EQ(Described(CurrentDrives().Drives()),
              (std::vector<std::string>{"c=" + m_tree.Path("docs") + " DOCS",
                                        "e=" + m_tree.Path("backup") + " BACKUP"}))
        << "in place of the profile's drives";
    EXPECT_EQ(DriveList(), (std::vector<std::string>{"[-c-] DOCS", "[-e-] BACKUP"}));
    EXPECT_EQ(Document()->m_strDrives, "c\ne\n");
    EXPECT_TRUE(Document()->m_bDrivesChosen);
    EXPECT_TRUE(ToolBar().IsButtonEnabled(ToolBar().CommandToIndex(ID_FILE_SEARCH)))
        << "Search can start at once";

    EXPECT_EQ(ProfileAtEnd(), m_profile) << "the protected folder is not written either";
}

TEST_F(FolderArgumentsTest, TheFolderButtonBindsForThisRunOnly) {
    CScriptedUser user;
    // This answers the folder chooser that the dialog's folder button opens. The list is read
    // after that press and before OK, while the new drive is already in it.
    user.QueueFolderDialog(m_tree.Path("more"));
    std::vector<std::string> shown;
    user.QueueDialog({DialogAction::Press(IDC_DRIVE_FOLDER),
                      DialogAction::Call([&](CDialog& dialog) { shown = DriveListShown(dialog); }),
                      DialogAction::Press(IDOK)});
    ClickButton(ID_FILE_DRIVES);
    // The new folder takes D, the first free letter between C and E. It is the one marked, and
    // after OK the one drive chosen, though C and E stay bound.
    EXPECT_EQ(shown, (std::vector<std::string>{"[-c-] DOCS", "*[-d-] MORE", "[-e-] BACKUP"}));
    EXPECT_EQ(Document()->m_strDrives, "d\n");
    ASSERT_NE(CurrentDrives().Find('d'), nullptr);
    EXPECT_EQ(CurrentDrives().Find('d')->root, m_tree.Path("more"));
    EXPECT_TRUE(user.Unexpected().empty());
    // Even a drive added in the dialog and confirmed with OK leaves the profile as it was, byte
    // for byte.
    EXPECT_EQ(ProfileAtEnd(), m_profile);
}

}  // namespace
