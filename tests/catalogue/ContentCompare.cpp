/*
 * Searches real files in a temporary tree bound as drive c, compares the contents of the
 * duplicates found, and checks the marks, counts and highlights that result. The order is fixed:
 * make the tree, search, change files where a test wants them to differ from what was found, then
 * compare, since a comparison works on the rows the search left in the document. A mark is "=n"
 * for a member of set n, empty for a unique file, "?" for one that could not be decided and "-"
 * for one not compared yet. Most tests run with one worker and again with four, and expect the
 * same results from both.
 */
#include "catalogue/ContentCompare.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/ContentMarks.h"
#include "catalogue/FileInfo.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/os/DriveTable.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProcessLimit.h"
#include "tests/support/TempTree.h"

namespace {

// RunSearch reports through a progress object; this one drops the text.
class SilentProgress : public CScanProgress {
public:
    void ShowText(std::string_view) override {}
};

// Searches tree as drive c.
void SearchTree(const TempTree& tree, CVeltraneDoc& doc) {
    // The binding makes tree file a/F.TXT appear as c:\a\F.TXT. It comes before RunSearch, which
    // is handed the document and the progress but no drive table.
    BindDrives(CDriveTable({{'c', tree.Root(), {}}}));
    doc.m_strDrives = "c\n";
    doc.m_bDrivesChosen = true;
    SilentProgress progress;
    // In a helper, a failed ASSERT returns from the helper only; the calling test is marked failed
    // but goes on.
    ASSERT_TRUE(RunSearch(doc, progress));
}

// The row of a directory text and name ("c:\a\F.TXT").
CFileInfo* RowOf(CVeltraneDoc& doc, const std::string& path) {
    // Matches on NativeName, so that a name whose bytes are not valid UTF-8 can be found as well.
    // m_strPath ends in a backslash, so the two parts join without a separator.
    CObList& list = doc.m_listDuplicates;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* pRecord = static_cast<CFileInfo*>(list.GetNext(pos));
        if (pRecord->m_strPath + std::string(pRecord->NativeName()) == path)
            return pRecord;
    }
    // A missing row fails the test but still yields a record, so callers may use the pointer
    // without a check. The placeholder is static and shared by all misses.
    ADD_FAILURE() << "no row " << path;
    static CFileInfo none;
    return &none;
}

// A tree searched as drive c and its duplicate list compared, with as many
// workers as the parameter says.
class ContentCompareTest : public ::testing::TestWithParam<unsigned> {
protected:
    // Has to run before Compare and Row, which read the duplicate list it fills.
    void Search() { SearchTree(m_tree, m_doc); }
    CCompareCounts Compare() { return CompareContents(m_doc, {GetParam()}); }
    CFileInfo* Row(const std::string& path) { return RowOf(m_doc, path); }
    std::string Mark(const std::string& path) { return ContentMarkText(*Row(path)); }
    // The marks of the rows in list order.
    std::vector<std::string> Marks() const {
        std::vector<std::string> marks;
        const CObList& list = m_doc.m_listDuplicates;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            marks.push_back(ContentMarkText(*static_cast<const CFileInfo*>(list.GetNext(pos))));
        return marks;
    }

    // GoogleTest makes a new fixture object for every test, so the tree and the document start out
    // empty each time.
    TempTree m_tree;
    CVeltraneDoc m_doc;
};

// A file of size bytes, all 'x' but for the byte at position at.
std::string BytesWithOneDifferent(std::size_t size, std::size_t at) {
    // The position must be below size, because the index is not checked.
    std::string bytes(size, 'x');
    bytes[at] = 'y';
    return bytes;
}

TEST_P(ContentCompareTest, IdenticalFilesOfANameAreOneSetNumberedInListOrder) {
    m_tree.MakeFile("a/F.TXT", "one");
    m_tree.MakeFile("b/F.TXT", "two");
    m_tree.MakeFile("c/F.TXT", "one");
    m_tree.MakeFile("d/F.TXT", "two");
    m_tree.MakeFile("e/F.TXT", "onf");                // the same size, other bytes
    m_tree.MakeFile("f/F.TXT", "a size of its own");  // unique without reading
    m_tree.MakeFile("a/G.TXT", "one");                // the same bytes under another name
    m_tree.MakeFile("b/G.TXT", "other");
    Search();
    const CCompareCounts counts = Compare();
    EXPECT_EQ(Mark("c:\\a\\F.TXT"), Mark("c:\\c\\F.TXT"));
    EXPECT_EQ(Mark("c:\\b\\F.TXT"), Mark("c:\\d\\F.TXT"));
    EXPECT_NE(Mark("c:\\a\\F.TXT"), Mark("c:\\b\\F.TXT"));
    EXPECT_EQ(Mark("c:\\e\\F.TXT"), "");
    EXPECT_EQ(Mark("c:\\f\\F.TXT"), "");
    EXPECT_EQ(Mark("c:\\a\\G.TXT"), "") << "only files of one name are compared";
    // The test does not assume whether "one" or "two" comes first in the list. It collects the
    // marks in order of first appearance and checks that the numbers rise in that order.
    std::vector<std::string> setMarks;
    for (const std::string& mark : Marks()) {
        if (!mark.empty() && std::find(setMarks.begin(), setMarks.end(), mark) == setMarks.end())
            setMarks.push_back(mark);
    }
    EXPECT_EQ(setMarks, (std::vector<std::string>{"=1", "=2"})) << "numbered as they first appear";
    EXPECT_EQ(counts.nSets, 2);
    // A set counts one copy fewer than it has members, so two sets of two make two copies.
    EXPECT_EQ(counts.nCopies, 2);
    EXPECT_EQ(counts.OutcomeText(), "2 copies in 2 sets");
    EXPECT_EQ(counts.nFilesDone, counts.nFiles);
    EXPECT_EQ(counts.nFiles, 8);
    // The five three-byte F.TXT files are read once each. The sixth F.TXT and both G.TXT files
    // have a size that no other file of their name shares.
    EXPECT_EQ(counts.nReads, 5U) << "the unique size is never read";
    EXPECT_TRUE(m_doc.m_bContentsCompared);
    EXPECT_FALSE(m_doc.IsComparing());
}

TEST_P(ContentCompareTest, FilesWhoseEndsMatchAreToldApartByTheirWholeBytes) {
    // A little over three buffers, so a whole read has to carry its state from one buffer to the
    // next.
    constexpr std::size_t kSize = 3 * CContentReader::kBufferSize + 17;
    m_tree.MakeFile("a/BIG.DAT", std::string(kSize, 'x'));
    m_tree.MakeFile("b/BIG.DAT", std::string(kSize, 'x'));
    // The middle byte lies outside both end blocks, so this file looks like a and b until it is
    // read whole.
    m_tree.MakeFile("c/BIG.DAT", BytesWithOneDifferent(kSize, kSize / 2));
    // Byte 1 lies in the first end block, so the ends alone tell this file apart and it gets no
    // whole read.
    m_tree.MakeFile("d/BIG.DAT", BytesWithOneDifferent(kSize, 1));
    Search();
    const CCompareCounts counts = Compare();
    EXPECT_EQ(Mark("c:\\a\\BIG.DAT"), "=1");
    EXPECT_EQ(Mark("c:\\b\\BIG.DAT"), "=1");
    EXPECT_EQ(Mark("c:\\c\\BIG.DAT"), "");
    EXPECT_EQ(Mark("c:\\d\\BIG.DAT"), "");
    EXPECT_EQ(counts.nReads, 4U + 3U) << "four ends, and the three whose ends match whole";
    // Four files have two end blocks read each, and three files are then read from start to end.
    EXPECT_EQ(counts.nBytesRead, 4 * 2 * CContentReader::kEndBlock + 3 * kSize);
}

TEST_P(ContentCompareTest, HardLinkedTwinsAreOneSetReadOnce) {
    m_tree.MakeFile("a/H.TXT", "linked");
    m_tree.MakeDir("b");
    // A hard link gives one inode two names, so both rows stand for the same bytes on disk.
    ASSERT_SYS_OK(::link(m_tree.Path("a/H.TXT").c_str(), m_tree.Path("b/H.TXT").c_str()));
    m_tree.MakeFile("a/K.TXT", "linked");
    m_tree.MakeDir("b");
    ASSERT_SYS_OK(::link(m_tree.Path("a/K.TXT").c_str(), m_tree.Path("b/K.TXT").c_str()));
    // A separate file with the same bytes: now the twins have to be compared with something, and
    // one of them is read on behalf of both.
    m_tree.MakeFile("c/K.TXT", "linked");
    Search();
    const CCompareCounts counts = Compare();
    EXPECT_EQ(Mark("c:\\a\\H.TXT"), "=1");
    EXPECT_EQ(Mark("c:\\b\\H.TXT"), "=1");
    EXPECT_EQ(Mark("c:\\a\\K.TXT"), "=1");
    EXPECT_EQ(Mark("c:\\b\\K.TXT"), "=1");
    EXPECT_EQ(Mark("c:\\c\\K.TXT"), "=1");
    EXPECT_EQ(counts.nReads, 2U) << "twins alone need no reading; with a copy, one of them is read";
    // H.TXT is a set of two and K.TXT a set of three, which makes 1 + 2 copies.
    EXPECT_EQ(counts.OutcomeText(), "3 copies in 2 sets");
}

TEST_P(ContentCompareTest, AFileThatIsNotAsFoundIsUnknownNeverACopy) {
    // Each fault is applied to c/U.TXT between the search and the comparison, while a and b stay
    // as found.
    struct Fault {
        const char* name;
        std::function<void(const TempTree&)> change;  // of c/U.TXT
    };
    const Fault faults[] = {
        {"it vanished",
         [](const TempTree& t) { ASSERT_SYS_OK(::unlink(t.Path("c/U.TXT").c_str())); }},
        {"it was written again with the same bytes",
         [](const TempTree& t) { t.MakeFileWithTime("c/U.TXT", "same", 1'500'000'000); }},
        {"a link to a copy took its name",
         [](const TempTree& t) {
             // The link leads to a's bytes, which are equal, so reading through it would make the
             // name look like a true copy.
             ASSERT_SYS_OK(::unlink(t.Path("c/U.TXT").c_str()));
             t.MakeSymlink("../a/U.TXT", "c/U.TXT");
         }},
        {"its directory was replaced by one holding the same file",
         [](const TempTree& t) {
             // The hard link keeps the file's inode, bytes and modification time, but the
             // directory it is reached through is another one. A check of the file alone could
             // accept it.
             ASSERT_SYS_OK(::rename(t.Path("c").c_str(), t.Path("old").c_str()));
             t.MakeDir("c");
             ASSERT_SYS_OK(::link(t.Path("old/U.TXT").c_str(), t.Path("c/U.TXT").c_str()));
         }},
    };
    for (const Fault& fault : faults) {
        // Every fault gets its own tree and document, because the change cannot be undone for the
        // next one. The fixed time lets the rewritten file differ by its time although its bytes
        // are equal.
        TempTree tree;
        for (const char* dir : {"a", "b", "c"})
            tree.MakeFileWithTime(std::string(dir) + "/U.TXT", "same", 1'000'000'000);
        CVeltraneDoc doc;
        SearchTree(tree, doc);
        fault.change(tree);
        const CCompareCounts counts = CompareContents(doc, {GetParam()});
        EXPECT_EQ(ContentMarkText(*RowOf(doc, "c:\\c\\U.TXT")), "?") << fault.name;
        EXPECT_EQ(ContentMarkText(*RowOf(doc, "c:\\a\\U.TXT")), "=1") << fault.name;
        EXPECT_EQ(ContentMarkText(*RowOf(doc, "c:\\b\\U.TXT")), "=1") << fault.name;
        // The files a and b still form a set of two, so one copy is left whatever became of c.
        EXPECT_EQ(counts.OutcomeText(), "1 copies in 1 sets") << fault.name;
    }
}

TEST_P(ContentCompareTest, AFileWhoseOnlyPossibleCopiesCouldNotBeReadIsUnknown) {
    m_tree.MakeFile("a/P.TXT", "same");
    m_tree.MakeFile("b/P.TXT", "same");  // gone below
    m_tree.MakeFile("a/Q.TXT", "same");
    m_tree.MakeFile("b/Q.TXT", "othr");  // read: no copy of a's
    m_tree.MakeFile("c/Q.TXT", "same");  // changed below
    m_tree.MakeFile("d/Q.TXT", "a size of its own");
    for (const char* dir : {"a", "b", "c"})
        m_tree.MakeFile(std::string(dir) + "/R.TXT", "same");  // c's gone below
    Search();
    ASSERT_SYS_OK(::unlink(m_tree.Path("b/P.TXT").c_str()));
    m_tree.MakeFileWithTime("c/Q.TXT", "same", 1'500'000'000);
    ASSERT_SYS_OK(::unlink(m_tree.Path("c/R.TXT").c_str()));
    const CCompareCounts counts = Compare();
    // A file may be called unique only if every file of its name and size was read. P.TXT in a has
    // lost its one candidate. Q.TXT in a and b were read and differ, but c could have equalled
    // either, so both stay unknown; d has a size of its own and needs no reading. R.TXT in a and b
    // match each other, so the loss of c does not matter to them.
    const std::map<std::string, std::string> expected = {
        {"c:\\a\\P.TXT", "?"},  {"c:\\b\\P.TXT", "?"},  {"c:\\a\\Q.TXT", "?"},
        {"c:\\b\\Q.TXT", "?"},  {"c:\\c\\Q.TXT", "?"},  {"c:\\d\\Q.TXT", ""},
        {"c:\\a\\R.TXT", "=1"}, {"c:\\b\\R.TXT", "=1"}, {"c:\\c\\R.TXT", "?"},
    };
    for (const auto& [path, mark] : expected)
        EXPECT_EQ(Mark(path), mark) << path;
    EXPECT_EQ(counts.OutcomeText(), "1 copies in 1 sets");
}

TEST_P(ContentCompareTest, ANameThatIsNotUtf8IsReadByItsBytes) {
    // The byte C9 followed by a period is no valid UTF-8, so the file can be opened only by the
    // bytes the directory holds.
    const std::string name = "CAF\xC9.TXT";
    m_tree.MakeFile("a/" + name, "caf\xE9");
    m_tree.MakeFile("b/" + name, "caf\xE9");
    Search();
    Compare();
    EXPECT_EQ(Mark("c:\\a\\" + name), "=1");
    EXPECT_EQ(Mark("c:\\b\\" + name), "=1");
}

TEST_P(ContentCompareTest, PastNinetyNineSetsTheMarkIsAPlusAndTheTipHasTheNumber) {
    // Each pair a<i>, b<i> holds its own number as text, so 101 pairs make 101 sets of two under a
    // single name.
    for (int i = 0; i < 101; ++i) {
        for (const char* half : {"a", "b"})
            m_tree.MakeFile(std::string(half) + std::to_string(i) + "/P.TXT", std::to_string(i));
    }
    Search();
    const CCompareCounts counts = Compare();
    EXPECT_EQ(counts.nSets, 101);
    std::map<std::string, int> marks;
    std::vector<std::string> tips;
    for (POSITION pos = m_doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        const auto& record = *static_cast<const CFileInfo*>(m_doc.m_listDuplicates.GetNext(pos));
        ++marks[ContentMarkText(record)];
        // The tip is empty while the mark itself can show the number, so only the rows of sets 100
        // and 101 are collected.
        if (!ContentMarkTip(record).empty())
            tips.push_back(ContentMarkTip(record));
    }
    EXPECT_EQ(marks["=1"], 2);
    EXPECT_EQ(marks["=99"], 2);
    // Two sets of two rows each share the plus.
    EXPECT_EQ(marks["=+"], 4);
    // Sorted because the test checks which numbers occur, not which rows carry them.
    std::sort(tips.begin(), tips.end());
    EXPECT_EQ(tips, (std::vector<std::string>{"=100", "=100", "=101", "=101"}));
}

TEST_P(ContentCompareTest, HighlightCopiesKeepsTheOldestOfEachSetAndTheFirstOfATie) {
    // The times make a the newest and d the middle one, with b and c tied as oldest, so list order
    // has to decide between b and c.
    m_tree.MakeFileWithTime("a/S.TXT", "set", 2'000'000'000);
    m_tree.MakeFileWithTime("b/S.TXT", "set", 1'000'000'000);
    m_tree.MakeFileWithTime("c/S.TXT", "set", 1'000'000'000);
    m_tree.MakeFileWithTime("d/S.TXT", "set", 1'500'000'000);
    m_tree.MakeFile("e/S.TXT", "unique");
    m_tree.MakeFile("f/S.TXT", "set");  // unknown below
    Search();
    ASSERT_SYS_OK(::unlink(m_tree.Path("f/S.TXT").c_str()));
    // The field is written directly, so the document's count has to be set by hand on the next
    // line to agree with it.
    Row("c:\\e\\S.TXT")->m_bHighlighted = true;
    m_doc.m_nHighlighted = 1;
    Compare();
    ASSERT_EQ(Mark("c:\\f\\S.TXT"), "?");
    // Of the two oldest, the one the list shows first is kept.
    const bool bFirstIsB = [&] {
        // Walks the list until it meets b or c; whichever comes first is the one that must be
        // kept. The answer is taken from the list because the test does not assume a search order.
        for (POSITION pos = m_doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
            const auto* pRecord = static_cast<CFileInfo*>(m_doc.m_listDuplicates.GetNext(pos));
            if (pRecord->m_strPath == "c:\\b\\" || pRecord->m_strPath == "c:\\c\\")
                return pRecord->m_strPath == "c:\\b\\";
        }
        return false;
    }();
    // Newly highlighted are a, d and the later of b and c. The return value leaves out e, which
    // was highlighted before; the total of 4 below includes it.
    EXPECT_EQ(HighlightCopies(m_doc), 3);
    EXPECT_TRUE(Row("c:\\a\\S.TXT")->m_bHighlighted);
    EXPECT_EQ(Row("c:\\b\\S.TXT")->m_bHighlighted, !bFirstIsB);
    EXPECT_EQ(Row("c:\\c\\S.TXT")->m_bHighlighted, bFirstIsB);
    EXPECT_TRUE(Row("c:\\d\\S.TXT")->m_bHighlighted);
    EXPECT_TRUE(Row("c:\\e\\S.TXT")->m_bHighlighted) << "a highlight of its own stays";
    EXPECT_FALSE(Row("c:\\f\\S.TXT")->m_bHighlighted) << "an unknown file is no copy";
    EXPECT_EQ(m_doc.m_nHighlighted, 4);
    EXPECT_EQ(HighlightCopies(m_doc), 0) << "highlighted already";
    ClearHighlights(m_doc);
    EXPECT_EQ(m_doc.m_nHighlighted, 0);
    EXPECT_FALSE(Row("c:\\e\\S.TXT")->m_bHighlighted);
}

TEST_P(ContentCompareTest, HighlightCopiesLeavesProtectedFilesAndTheSetsTheyKeep) {
    m_tree.MakeFileWithTime("keep/ONE.TXT", "one", 2'000'000'000);  // the newest
    m_tree.MakeFileWithTime("a/ONE.TXT", "one", 1'000'000'000);
    m_tree.MakeFileWithTime("b/ONE.TXT", "one", 1'500'000'000);
    m_tree.MakeFile("keep/ALL.TXT", "all");
    m_tree.MakeFile("keep/sub/ALL.TXT", "all");
    m_tree.MakeFileWithTime("keep2/TWO.TXT", "two", 2'000'000'000);
    m_tree.MakeFileWithTime("a/TWO.TXT", "two", 1'000'000'000);
    // Protected folders are given as native paths and not as drive c text. The trailing slash
    // marks where the folder name ends, so that keep2 does not match keep.
    m_doc.SetProtectedFolders({m_tree.Path("keep") + "/"});
    Search();
    Compare();
    EXPECT_EQ(HighlightCopies(m_doc), 3);
    EXPECT_FALSE(Row("c:\\keep\\ONE.TXT")->m_bHighlighted) << "protected, though the newest";
    EXPECT_TRUE(Row("c:\\a\\ONE.TXT")->m_bHighlighted) << "the oldest goes beside a protected copy";
    EXPECT_TRUE(Row("c:\\b\\ONE.TXT")->m_bHighlighted);
    EXPECT_FALSE(Row("c:\\keep\\ALL.TXT")->m_bHighlighted) << "a set wholly protected";
    EXPECT_FALSE(Row("c:\\keep\\sub\\ALL.TXT")->m_bHighlighted) << "a folder under it";
    EXPECT_TRUE(Row("c:\\keep2\\TWO.TXT")->m_bHighlighted) << "keep2 is not in keep";
    EXPECT_FALSE(Row("c:\\a\\TWO.TXT")->m_bHighlighted);
    EXPECT_EQ(m_doc.m_nHighlighted, 3);
    // Three files of three bytes each: ONE.TXT in a and b, and TWO.TXT in keep2.
    EXPECT_EQ(m_doc.m_nHighlightedBytes, 9U);
    // A single record can be highlighted by hand even in a protected folder; HighlightCopies is
    // what passes it over. One file of three bytes is added and another taken away, so the sum
    // stays at 9.
    m_doc.SetHighlighted(*Row("c:\\keep\\ONE.TXT"), true);
    m_doc.SetHighlighted(*Row("c:\\a\\ONE.TXT"), false);
    EXPECT_EQ(m_doc.m_nHighlightedBytes, 9U);
    ClearHighlights(m_doc);
    EXPECT_EQ(m_doc.m_nHighlightedBytes, 0U);
}

TEST_P(ContentCompareTest, RemovingRecordsNumbersTheSetsAgain) {
    for (const char* dir : {"a", "b"})
        m_tree.MakeFile(std::string(dir) + "/R.TXT", "first");
    for (const char* dir : {"c", "d"})
        m_tree.MakeFile(std::string(dir) + "/R.TXT", "second");
    Search();
    Compare();
    // Which content is set 1 depends on the list order. The record is taken out of whichever set
    // that is, so that the other one, set 2, has to move up.
    const std::string firstSet = Mark("c:\\a\\R.TXT");
    const std::string left = firstSet == "=1" ? "c:\\b\\R.TXT" : "c:\\d\\R.TXT";
    const std::string gone = firstSet == "=1" ? "c:\\a\\R.TXT" : "c:\\c\\R.TXT";
    // Find looks the record up by its pointer and gives the position that RemoveRecord needs.
    m_doc.RemoveRecord(m_doc.m_listDuplicates.Find(Row(gone)));
    EXPECT_EQ(Mark(left), "") << "a set of one shows its file unique";
    int nOnes = 0;
    for (const std::string& mark : Marks())
        nOnes += mark == "=1" ? 1 : 0;
    // Counts rows: both members of the former set 2 now show "=1", and the file left alone shows
    // nothing.
    EXPECT_EQ(nOnes, 2) << "the other set is now the first";
}

TEST_P(ContentCompareTest, CancelKeepsTheMarksDecidedAndTheRestAreNotCompared) {
    m_tree.MakeFile("a/A.TXT", "small");
    m_tree.MakeFile("b/A.TXT", "small");
    // Files whose ends match, so large that the whole reads outlast the test.
    for (const char* dir : {"a", "b"}) {
        m_tree.MakeDir(dir);
        const int fd = ::open(m_tree.Path(std::string(dir) + "/B.DAT").c_str(),
                              O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_SYS_OK(fd);
        // Extends the empty file to 64 GiB without writing data. The unwritten range reads as
        // zeros, so both files have equal ends and need the long whole read.
        ASSERT_SYS_OK(::ftruncate(fd, off_t{64} << 30));
        ::close(fd);
    }
    Search();
    CContentComparison comparison(m_doc, {GetParam()});
    // The mark is tested before Step, so no further step is taken once A.TXT is decided. Step
    // returns true when the comparison has finished, which ends the loop as well.
    while (Mark("c:\\a\\A.TXT") == "-" && !comparison.Step())
        comparison.WaitForWork(std::chrono::milliseconds(10));
    EXPECT_TRUE(m_doc.IsComparing());
    // Comes while the large files are still undecided. It has to leave the comparison finished and
    // the document no longer comparing, without touching the marks already given.
    comparison.Cancel();
    EXPECT_TRUE(comparison.IsFinished());
    EXPECT_TRUE(comparison.IsCancelled());
    EXPECT_FALSE(m_doc.IsComparing());
    EXPECT_EQ(Mark("c:\\a\\A.TXT"), "=1");
    EXPECT_EQ(Mark("c:\\a\\B.DAT"), "-");
    EXPECT_EQ(Mark("c:\\b\\B.DAT"), "-");
    // The two A.TXT files are done; neither B.DAT is counted.
    EXPECT_EQ(comparison.Counts().nFilesDone, 2);
    EXPECT_EQ(HighlightCopies(m_doc), 1) << "files not compared are no copies";
    EXPECT_FALSE(Row("c:\\a\\B.DAT")->m_bHighlighted || Row("c:\\b\\B.DAT")->m_bHighlighted);
}

// Where the system starts no worker, the catalogue's thread reads the files
// itself, a slice of one in each step, so that a window's timer step stays
// short; with one worker it goes on with that one. Either way the marks
// are those of a comparison with every worker.
TEST(ContentCompare, WithoutWorkersEachStepReadsOnlyASliceOfAFile) {
    // Only root can turn the child into another user, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << kProcessLimitNeedsRoot;
    constexpr off_t kSize = off_t{16} << 20;
    TempTree tree;
    tree.SetMode("", 0755);  // for the user the child becomes
    for (const char* dir : {"a", "b"}) {
        tree.MakeDir(dir);
        const int fd = ::open(tree.Path(std::string(dir) + "/BIG.BIN").c_str(),
                              O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_SYS_OK(fd);
        // Both files read as 16 MiB of zeros, so they are identical and must be read to the end.
        ASSERT_SYS_OK(::ftruncate(fd, kSize));
        ::close(fd);
        // The content is the directory's own name, so the two files have equal size but different
        // bytes and come out unique.
        tree.MakeFile(std::string(dir) + "/SMALL.TXT", dir);
    }
    // The child itself counts towards the limit: with 1 there is no room for a worker, with 2
    // there is room for one.
    for (const rlim_t nProcesses : {1, 2}) {
        // The limit and the change of user apply to a whole process, so they are set in a child
        // and leave the test program as it was. The second function returns an empty text on
        // success and otherwise what went wrong.
        EXPECT_CHILD_OK(RunInChild([&] { return BecomeAnUnusedUserWithProcesses(nProcesses); },
                                   [&]() -> std::string {
                                       CVeltraneDoc doc;
                                       BindDrives(CDriveTable({{'c', tree.Root(), {}}}));
                                       doc.m_strDrives = "c\n";
                                       doc.m_bDrivesChosen = true;
                                       SilentProgress progress;
                                       // Four workers are asked for here and below, more than
                                       // either limit allows, so both the search and the
                                       // comparison have to manage with fewer.
                                       if (!RunSearch(doc, progress, 4))
                                           return "the search failed";
                                       CContentComparison comparison(doc, {4});
                                       int nSteps = 0;
                                       while (!comparison.Step()) {
                                           // Counts the steps that did not finish the comparison.
                                           ++nSteps;
                                           comparison.WaitForWork(std::chrono::milliseconds(10));
                                       }
                                       // Both files are read whole: a step that read more than a
                                       // few megabytes would need fewer steps.
                                       if (nProcesses == 1 && nSteps < 2 * kSize / (4 << 20))
                                           return std::to_string(nSteps) + " steps read 32 MB";
                                       const std::vector<std::string> marks = {
                                           ContentMarkText(*RowOf(doc, "c:\\a\\BIG.BIN")),
                                           ContentMarkText(*RowOf(doc, "c:\\b\\BIG.BIN")),
                                           ContentMarkText(*RowOf(doc, "c:\\a\\SMALL.TXT")),
                                           ContentMarkText(*RowOf(doc, "c:\\b\\SMALL.TXT"))};
                                       if (marks != std::vector<std::string>{"=1", "=1", "", ""})
                                           return "marks " + marks[0] + marks[1] + marks[2] +
                                                  marks[3];
                                       return "";
                                   }))
            << nProcesses << " processes";
    }
}

// One worker gives a plain sequence of reads and four let them overlap; the tests accept no
// difference between the two.
INSTANTIATE_TEST_SUITE_P(Workers, ContentCompareTest, ::testing::Values(1U, 4U),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return std::to_string(info.param) + "Workers";
                         });

}  // namespace
