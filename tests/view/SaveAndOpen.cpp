/*
 * Saves and opens file lists through the frame's File commands, and checks the message shown, the
 * bytes on disk, the document's path name and the window title. SaveAs and Open each answer one
 * file dialog and give back the text of the first message box, or nothing when none came, so one
 * comparison covers success and failure alike. Tests that need records in the list add them with
 * FilePairs or FileNames before they run a command. Success shows in three places that have to
 * agree: the path name, the title and the head of the recent files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "platform/ui/ScriptedUser.h"
#include "tests/support/TempTree.h"
#include "tests/support/program/ProgramTest.h"

namespace {

class SaveAndOpenTest : public ProgramTest {
protected:
    // Each pair is one name listed twice, so the list gains 2 * nPairs records. The counts
    // expected in the tests follow from this.
    void FilePairs(int nPairs) { FileNames(PairedNames(nPairs), {"c:\\"}); }
    // Save File List to path; the message shown, if any.
    std::optional<std::string> SaveAs(const std::string& path) {
        CScriptedUser user;
        user.QueueFileDialog(path);
        // The answer is queued even where no message is expected: a box that comes is then closed
        // and its text returned, and one that does not come leaves the answer unused.
        user.QueueMessageBox(IDOK);
        Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS);
        if (user.MessageBoxes().empty())
            return std::nullopt;
        return user.MessageBoxes()[0].text;
    }
    std::optional<std::string> Open(const std::string& path) {
        CScriptedUser user;
        user.QueueFileDialog(path);
        user.QueueMessageBox(IDOK);
        Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
        // The call at(0) throws when no file dialog was opened, so a command that did nothing
        // fails the test here and cannot pass for a successful open.
        EXPECT_EQ(user.FileDialogs().at(0).title, "File Open");
        if (user.MessageBoxes().empty())
            return std::nullopt;
        return user.MessageBoxes()[0].text;
    }

    TempTree m_tree;
};

TEST_F(SaveAndOpenTest, SaveFileListWritesTheListAndNamesTheWindowAfterIt) {
    FilePairs(1);
    const std::string path = m_tree.Path("dups.txt");
    EXPECT_EQ(SaveAs(path), std::nullopt);
    // The file starts with the number of records in two bytes, low byte first: 02 00 for the two
    // records. The length is given because a plain C string would end at the zero byte.
    EXPECT_EQ(ReadWholeFile(path).substr(0, 2), std::string("\x02\x00", 2));
    EXPECT_EQ(Document()->GetPathName(), path);
    EXPECT_EQ(Frame()->GetWindowText(), "Veltrane 2.0 - DUPS.TXT");
    EXPECT_EQ(App().GetRecentFiles().front(), path);
}

TEST_F(SaveAndOpenTest, FailedSavesSayWhyAndLeaveTheOldFile) {
    FilePairs(1);
    m_tree.MakeFile("readonly.txt", "old");
    m_tree.SetMode("readonly.txt", 0444);
    struct Case {
        const char* fault;
        std::string path;
        std::string message;
    };
    // The Linux device /dev/full refuses writes as a full disk does, so that case needs no disk to
    // be filled. Where a name holds a line feed, the path goes to the command raw and the message
    // shows it as \x0a.
    const Case cases[] = {
        {"path not found", m_tree.Path("missing/dups.txt"),
         m_tree.Path("missing/dups.txt") + "\nCannot find this file.\nPlease verify that the "
                                           "correct path and file name are given."},
        {"read-only file", m_tree.Path("readonly.txt"),
         "Unable to write to " + m_tree.Path("readonly.txt") +
             ", it is read-only or opened by someone else."},
        {"a line feed in the name, shown escaped", m_tree.Path("missing/new\nline.txt"),
         m_tree.Path("missing/new\\x0aline.txt") +
             "\nCannot find this file.\nPlease verify that the correct path and file name are "
             "given."},
        {"full disk", "/dev/full", "Destination disk drive is full."},
        {"a directory", m_tree.Path("folder"),
         "Unable to write to " + m_tree.Path("folder") + ", it is a directory."},
        {"a pipe, which would block the save", m_tree.Path("pipe"),
         "Unable to write to " + m_tree.Path("pipe") +
             ", it is a device, pipe or socket, not a file."},
    };
    // The table holds just paths and texts, so the folder and the pipe can be made after it, but
    // they have to exist before the loop runs.
    m_tree.MakeDir("folder");
    m_tree.MakeFifo("pipe");
    // The cases fail one after another on the same document, so the checks after the loop show
    // that none of them changed its path name or its title.
    for (const Case& c : cases)
        EXPECT_EQ(SaveAs(c.path), c.message) << c.fault;
    EXPECT_EQ(m_tree.ReadFile("readonly.txt"), "old");
    EXPECT_EQ(Document()->GetPathName(), "") << "the file name stays as it was";
    EXPECT_EQ(Frame()->GetWindowText(), "Veltrane 2.0 - 16-bit Shareware Version");
}

TEST_F(SaveAndOpenTest, TheSavedListKeepsTheNamesBytesAndTheTitleShowsItsOwnEscaped) {
    // A line feed, a carriage return, a tab, an escape sequence and the byte e9, which is not
    // valid UTF-8 by itself. The file has to hold these bytes unchanged, while the title shows the
    // line feed of its own name as \x0a.
    const std::vector<std::string> names = {"new\nline.txt", "cr\r.txt", "a\tb.txt", "\x1b[2J.txt",
                                            "caf\xe9.txt"};
    // Two drives list each name twice.
    FileNames(names, {"c:\\", "d:\\"});
    const std::string path = m_tree.Path("dups\n.txt");
    EXPECT_EQ(SaveAs(path), std::nullopt);
    const std::string saved = ReadWholeFile(path);
    for (const std::string& name : names)
        EXPECT_NE(saved.find(name), std::string::npos) << testing::PrintToString(name);
    EXPECT_EQ(saved.find("\\x"), std::string::npos) << "no escape is saved";
    EXPECT_EQ(Frame()->GetWindowText(), "Veltrane 2.0 - DUPS\\x0a.TXT");
}

TEST_F(SaveAndOpenTest, AListPastSixteenThousandThreeHundredEightyRecordsSaves) {
    FilePairs(1);
    const std::string path = m_tree.Path("dups.txt");
    ASSERT_EQ(SaveAs(path), std::nullopt);
    // Emptying the catalogue leaves the path name in place, which is why the Save below can write
    // to the same file without a dialog.
    Document()->EmptyCatalogue();
    FilePairs(8191);
    CScriptedUser user;
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE);  // again to the same file, no dialog
    EXPECT_TRUE(user.MessageBoxes().empty());
    EXPECT_TRUE(user.FileDialogs().empty());
    // 8191 pairs are 16,382 records, 0x3FFE in hexadecimal, stored as FE 3F with the low byte
    // first.
    EXPECT_EQ(ReadWholeFile(path).substr(0, 2), std::string("\xFE\x3F", 2)) << "16,382 records";
}

TEST_F(SaveAndOpenTest, SaveAsksForANameAgainWhenTheFileIsGoneOrReadOnly) {
    FilePairs(1);
    const std::string path = m_tree.Path("dups.txt");
    ASSERT_EQ(SaveAs(path), std::nullopt);
    // The read-only round comes first because the second one deletes the file. Deleting depends on
    // the rights of the folder, so the mode 0444 does not stand in its way.
    for (bool bReadOnly : {true, false}) {
        if (bReadOnly) {
            m_tree.SetMode("dups.txt", 0444);
        } else {
            std::remove(path.c_str());
        }
        CScriptedUser user;
        // No name is chosen, so nothing is saved and the path name stays, which lets the second
        // round propose the same file again.
        user.QueueFileDialog(std::nullopt);
        Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE);
        ASSERT_EQ(user.FileDialogs().size(), 1u) << bReadOnly;
        EXPECT_EQ(user.FileDialogs()[0].title, "File Save As");
        EXPECT_EQ(user.FileDialogs()[0].proposedName, path) << "it proposes that file";
    }
}

TEST_F(SaveAndOpenTest, OpeningASavedListOfRecordsChangesNothing) {
    FilePairs(2);
    const std::string path = m_tree.Path("dups.txt");
    ASSERT_EQ(SaveAs(path), std::nullopt);
    // Ctrl+N drops the path name that saving gave the document but keeps the four records listed.
    // The refused file then has to leave both as they are.
    Key('N', FCONTROL);
    EXPECT_EQ(Open(path), "Unexpected file format.");
    EXPECT_EQ(Document()->m_listDuplicates.GetCount(), 4);
    EXPECT_EQ(Document()->GetPathName(), "");
    EXPECT_EQ(Frame()->GetWindowText(), "Veltrane 2.0 - 16-bit Shareware Version");
    EXPECT_FALSE(Document()->IsModified()) << "nothing asks to save at exit";
}

TEST_F(SaveAndOpenTest, AnEmptySavedListOpensAndBecomesTheDocumentsFile) {
    const std::string path = m_tree.Path("empty.lst");
    // Two zero bytes are a record count of 0. The explicit length keeps them, since the literal
    // alone would be read as an empty string.
    m_tree.MakeFile("empty.lst", std::string("\x00\x00", 2));
    FilePairs(1);
    EXPECT_EQ(Open(path), std::nullopt);
    EXPECT_EQ(Document()->m_listDuplicates.GetCount(), 2) << "nothing added, nothing removed";
    EXPECT_EQ(Document()->GetPathName(), path);
    EXPECT_EQ(Frame()->GetWindowText(), "Veltrane 2.0 - EMPTY.LST");
    EXPECT_EQ(App().GetRecentFiles().front(), path);
}

TEST_F(SaveAndOpenTest, OnlyAFileThatIsAnEmptyListOpens) {
    FilePairs(1);
    // A count takes two bytes, or FF FF followed by four bytes when it is a 32-bit one. The icon
    // also starts with 00 00, but four more bytes follow, so a count of zero has to end the file.
    // The last case has two of the four bytes and is refused as incomplete.
    const struct {
        const char* file;
        std::string bytes;
        bool bOpens;
    } cases[] = {
        {"count-16.lst", std::string("\x00\x00", 2), true},
        {"count-32.lst", std::string("\xFF\xFF\x00\x00\x00\x00", 6), true},
        {"icon.ico", std::string("\x00\x00\x01\x00\x01\x00", 6), false},
        {"count-32-cut-short.lst", std::string("\xFF\xFF\x00\x00", 4), false},
    };
    for (const auto& c : cases) {
        m_tree.MakeFile(c.file, c.bytes);
        // Both results of the choice below need one type, so the text is held in an optional,
        // which std::nullopt converts to.
        const std::optional<std::string> refusal = "Unexpected file format.";
        EXPECT_EQ(Open(m_tree.Path(c.file)), c.bOpens ? std::nullopt : refusal) << c.file;
        EXPECT_EQ(Document()->m_listDuplicates.GetCount(), 2) << c.file;
    }
}

TEST_F(SaveAndOpenTest, OpeningAMissingFileGetsTheFrameworksText) {
    const std::string path = m_tree.Path("nowhere.lst");
    EXPECT_EQ(Open(path), path +
                              "\nCannot find this file.\nPlease verify that the correct path and "
                              "file name are given.");
}

TEST_F(SaveAndOpenTest, OnlyARegularFileOpensAndTheOthersSayWhatTheyAre) {
    m_tree.MakeDir("folder");
    m_tree.MakeFifo("pipe");
    m_tree.MakeSocket("socket");
    const std::string kNotAFile = ", it is a device, pipe or socket, not a file.";
    // Opening a pipe for reading waits until something opens it for writing, so the kind of file
    // has to be known first. The device /dev/zero gives zero bytes without end, and its first two
    // would read as a count of 0.
    const struct {
        const char* kind;
        std::string path;
        std::string message;
    } cases[] = {
        {"directory", m_tree.Path("folder"),
         "Unable to read from " + m_tree.Path("folder") + ", it is a directory."},
        {"pipe, which would block the open", m_tree.Path("pipe"),
         "Unable to read from " + m_tree.Path("pipe") + kNotAFile},
        {"socket", m_tree.Path("socket"),
         "Unable to read from " + m_tree.Path("socket") + kNotAFile},
        {"device, which would pass for an empty list", "/dev/zero",
         "Unable to read from /dev/zero" + kNotAFile},
    };
    // No list was filed here, and the path name starts empty, so an empty name after each case
    // shows that the refused path was not taken over.
    for (const auto& c : cases) {
        EXPECT_EQ(Open(c.path), c.message) << c.kind;
        EXPECT_EQ(Document()->GetPathName(), "") << c.kind << ": not the document's file";
    }
}

}  // namespace
