/*
 * Runs real scans over small temporary directory trees and checks what they leave behind. A test
 * makes files, binds drive letters to directories of the tree, then calls Scan, which hands the
 * document and the recorder to a CDriveScan. The scan reports back through the recorder, whose
 * script can change the document in mid-scan, so a cancel or a new choice of drives lands at an
 * exact message call. The result, the cursor, the recorded texts and the filed rows are then
 * compared. Binding and scripts must come before Scan.
 */
#include "catalogue/DriveScan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/os/DriveTable.h"
#include "tests/support/DeepTree.h"
#include "tests/support/TempTree.h"

namespace {

// The scan's progress as a status line would show it, every text kept, and
// a script run at each message let through, with the call's number from 1.
class RecordingProgress : public CScanProgress {
public:
    // The same text again changes nothing, as in a status line.
    void ShowText(std::string_view text) override {
        if (m_texts.empty() || m_texts.back() != text)
            m_texts.emplace_back(text);
    }
    void LetOneMessageThrough() override {
        ++m_nCalls;
        if (m_onMessage)
            m_onMessage(m_nCalls);
    }
    // Gives a reference, so a static empty string stands in until the first text arrives; back()
    // on an empty vector would be undefined.
    const std::string& Text() const {
        static const std::string none;
        return m_texts.empty() ? none : m_texts.back();
    }

    std::vector<std::string> m_texts;
    long m_nCalls = 0;
    std::function<void(long nCall)> m_onMessage;
};

// A catalogue with drives bound to directories of a fresh tree, and the
// scan's progress recorded.
class DriveScanTest : public ::testing::Test {
protected:
    void Bind(std::vector<CDrive> drives) { BindDrives(CDriveTable(std::move(drives))); }

    // Returns 1 for a search that ran to its end and 0 for a cancelled one. The searching flag
    // must be set before the scan starts, since clearing it is how the scripts cancel. The cursor
    // is copied out because the scan object ends with this call.
    int Scan(const std::string& strDrives) {
        m_doc.m_strDrives = strDrives;
        m_doc.m_bSearching = true;
        CDriveScan scan(&m_doc, &m_progress);
        const int nResult = scan.ScanChosenDrives();
        m_nCursor = scan.DriveCursor();
        return nResult;
    }

    // Cancels the search at the pump call that sees this text in the status line.
    void CancelWhenShown(const std::string& text) {
        // The text is captured by value, as the caller's string may be a temporary that is gone
        // before the scan runs.
        m_progress.m_onMessage = [this, text](long) {
            if (m_progress.Text() == text)
                m_doc.m_bSearching = false;
        };
    }

    std::vector<std::string> FiledRows() const {
        std::vector<std::string> rows;
        POSITION pos = m_doc.m_mapNames.GetStartPosition();
        while (pos != nullptr) {
            std::string_view name;
            CObject* pValue = nullptr;
            m_doc.m_mapNames.GetNextAssoc(pos, name, pValue);
            for (const CFileInfo* pRecord : m_doc.RecordsNamed(name))
                rows.push_back(pRecord->m_strPath + pRecord->m_strName);
        }
        // The map promises no order, so the rows are sorted to compare with a fixed list.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    TempTree m_tree;
    CVeltraneDoc m_doc;
    RecordingProgress m_progress;
    // Bound to the recorder's own vector, so it must be declared after m_progress and shows new
    // texts without copying.
    const std::vector<std::string>& m_texts = m_progress.m_texts;
    std::size_t m_nCursor = 0;
};

TEST_F(DriveScanTest, ScansTheChosenDrivesInOrderAndFilesWithLowerCaseDirectories) {
    m_tree.MakeFile("a/DISK.TXT");
    m_tree.MakeFile("c/AUTOEXEC.BAT");
    m_tree.MakeFile("c/DOS/Mixed.Case");
    m_tree.MakeDir("c/DOS/EMPTY");
    Bind({{'a', m_tree.Path("a"), {}}, {'c', m_tree.Path("c"), {}}});

    EXPECT_EQ(Scan("a\nc\n"), 1);
    // The cursor counts characters of the drives string: "a\nc\n" has four, so it ends just past
    // the last newline.
    EXPECT_EQ(m_nCursor, 4u);
    EXPECT_EQ(FiledRows(), (std::vector<std::string>{"a:\\DISK.TXT", "c:\\AUTOEXEC.BAT",
                                                     "c:\\dos\\Mixed.Case"}));
    // Drive a: gives one row for its two showings, because the recorder drops a repeated text. The
    // same holds for the empty directory; dos and the root of c: appear twice as other texts come
    // between.
    EXPECT_EQ(m_texts, (std::vector<std::string>{
                           "Searching a:\\*.*...", "Searching c:\\*.*...",
                           "Searching c:\\dos\\*.*...", "Searching c:\\dos\\empty\\*.*...",
                           "Searching c:\\dos\\*.*...", "Searching c:\\*.*..."}))
        << "each directory shows its text on entering and on leaving";
}

TEST_F(DriveScanTest, LetsOneMessageThroughOnEnteringAndLeavingEachDirectory) {
    m_tree.MakeFile("c/ONE.TXT");
    m_tree.MakeFile("c/SUB/TWO.TXT");
    m_tree.MakeFile("c/SUB/THREE.TXT");
    Bind({{'c', m_tree.Path("c"), {}}});
    Scan("c\n");
    EXPECT_EQ(m_progress.m_nCalls, 4) << "two directories, none per file";
}

TEST_F(DriveScanTest, ReadOnlyDirectoriesAreEnteredButNotFiled) {
    m_tree.MakeFile("c/LOCKED/INSIDE.TXT");
    // The file is made before the mode is set, since 0555 takes away the write permission needed
    // to create it. Reading and entering stay allowed.
    m_tree.SetMode("c/LOCKED", 0555);
    Bind({{'c', m_tree.Path("c"), {}}});
    EXPECT_EQ(Scan("c\n"), 1);
    EXPECT_EQ(FiledRows(), (std::vector<std::string>{"c:\\locked\\INSIDE.TXT"}));
}

TEST_F(DriveScanTest, CancellingInsideASubdirectoryUnwindsThroughEachEnclosingText) {
    m_tree.MakeFile("c/DOS/SUB/DEEP.TXT");
    m_tree.MakeFile("c/DOS/SUB/DEEPER.TXT");
    m_tree.MakeFile("d/NEVER.TXT");
    Bind({{'c', m_tree.Path("c"), {}}, {'d', m_tree.Path("d"), {}}});
    CancelWhenShown("Searching c:\\dos\\sub\\*.*...");

    EXPECT_EQ(Scan("c\nd\n"), 0);
    // The cancelled directory ends with "Search cancelled"; the two directories around it still
    // show their own texts on the way out, innermost first.
    const std::vector<std::string> tail(m_texts.end() - 3, m_texts.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Search cancelled", "Searching c:\\dos\\*.*...",
                                              "Searching c:\\*.*..."}));
    // Only the count is checked, as either of the two files may be listed first.
    EXPECT_EQ(m_doc.m_mapNames.GetCount(), 1) << "stops at the first file filed after the cancel";
    EXPECT_EQ(std::count(m_texts.begin(), m_texts.end(), "Searching d:\\*.*..."), 0)
        << "later drives are not scanned";
}

TEST_F(DriveScanTest, CancelThroughADirectorysLastPumpStopsAtTheParentsTest) {
    m_tree.MakeFile("c/SUB/IN.TXT");
    m_tree.MakeFile("c/ZZZ/LATER.TXT");
    Bind({{'c', m_tree.Path("c"), {}}});
    // The second pump showing the subdirectory's text is its last one.
    int nSeen = 0;
    // Calls run 1 for entering a directory and 1 for leaving it. The text is tested before nSeen
    // is raised, so only calls showing the subdirectory count, and the second is its leaving.
    m_progress.m_onMessage = [&](long) {
        if (m_progress.Text() == "Searching c:\\sub\\*.*..." && ++nSeen == 2) {
            m_doc.m_bSearching = false;
        }
    };
    EXPECT_EQ(Scan("c\n"), 0);
    EXPECT_EQ(m_texts.back(), "Search cancelled");
}

TEST_F(DriveScanTest, CancelThroughTheLastPumpOfTheLastRootCompletesTheSearch) {
    m_tree.MakeFile("c/A.TXT");
    Bind({{'c', m_tree.Path("c"), {}}});
    // With one directory, call 1 is entering and call 2 is leaving. No file or drive follows to
    // notice the cleared flag, so the result is still 1.
    m_progress.m_onMessage = [&](long nCall) {
        if (nCall == 2)
            m_doc.m_bSearching = false;
    };
    EXPECT_EQ(Scan("c\n"), 1);
}

TEST_F(DriveScanTest, CancelThroughTheLastPumpOfARootStopsTheNextDriveAtItsFirstFile) {
    m_tree.MakeFile("c/A.TXT");
    m_tree.MakeFile("d/B.TXT");
    m_tree.MakeFile("d/C.TXT");
    Bind({{'c', m_tree.Path("c"), {}}, {'d', m_tree.Path("d"), {}}});
    // Calls 1 and 2 belong to c:, so d: begins with the flag already cleared. It still files one
    // file before the cancel is noticed, which makes two names in all.
    m_progress.m_onMessage = [&](long nCall) {
        if (nCall == 2)
            m_doc.m_bSearching = false;
    };
    EXPECT_EQ(Scan("c\nd\n"), 0);
    EXPECT_EQ(m_doc.m_mapNames.GetCount(), 2) << "A.TXT and d's first file";
    EXPECT_EQ(m_texts.back(), "Search cancelled");
}

TEST_F(DriveScanTest, DrivesChosenDuringTheSearchAreReadAtTheOldCursor) {
    m_tree.MakeFile("c/A.TXT");
    m_tree.MakeFile("d/B.TXT");
    Bind({{'c', m_tree.Path("c"), {}}, {'d', m_tree.Path("d"), {}}});
    // The string grows from "c\n" to "c\nd\n" while c: is being scanned. The part already read is
    // unchanged, so index 2, once the end, now holds d.
    m_progress.m_onMessage = [&](long nCall) {
        if (nCall == 1)
            m_doc.m_strDrives = "c\nd\n";
    };
    EXPECT_EQ(Scan("c\n"), 1);
    EXPECT_EQ(FiledRows(), (std::vector<std::string>{"c:\\A.TXT", "d:\\B.TXT"}));
}

TEST_F(DriveScanTest, MissingAndEmptyDrivesCompleteWithNothingFiled) {
    m_tree.MakeDir("empty");
    m_tree.MakeFile("d/FOUND.TXT");
    Bind({{'a', m_tree.Path("no-disk"), {}},
          {'c', m_tree.Path("empty"), {}},
          {'d', m_tree.Path("d"), {}}});
    EXPECT_EQ(Scan("a\nb\nc\nd\n"), 1) << "b is bound to nothing at all";
    EXPECT_EQ(FiledRows(), (std::vector<std::string>{"d:\\FOUND.TXT"}));
    // A drive whose directory does not exist still shows its text, and the scan goes on to the
    // next drive.
    EXPECT_EQ(m_texts.front(), "Searching a:\\*.*...");
}

TEST_F(DriveScanTest, OverlappingDrivesListEachFileOnce) {
    m_tree.MakeFile("c/TOP.TXT");
    m_tree.MakeFile("c/SHARED/ONLY.TXT");
    // The directory behind d: is also c:\shared\. As c: is scanned first, the file keeps its c:
    // path and gets no d: row.
    Bind({{'c', m_tree.Path("c"), {}}, {'d', m_tree.Path("c/SHARED"), {}}});
    EXPECT_EQ(Scan("c\nd\n"), 1);
    EXPECT_EQ(FiledRows(), (std::vector<std::string>{"c:\\TOP.TXT", "c:\\shared\\ONLY.TXT"}));
}

TEST_F(DriveScanTest, DeepTreesScanWithoutExhaustingTheStack) {
    const DeepTree deep(m_tree.Path("c"), 2000, "BOTTOM.TXT");
    Bind({{'c', m_tree.Path("c"), {}}});
    EXPECT_EQ(Scan("c\n"), 1);
    // The tree holds a single file at its bottom, so a count of 1 shows that the scan got all the
    // way down.
    ASSERT_EQ(m_doc.m_mapNames.GetCount(), 1);
}

TEST_F(DriveScanTest, NoDrivesChosenCompletesAtOnce) {
    EXPECT_EQ(Scan(""), 1);
    EXPECT_TRUE(m_texts.empty());
    EXPECT_EQ(m_nCursor, 0u);
}

}  // namespace
