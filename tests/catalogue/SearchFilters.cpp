// What a search leaves out (names, folders, only names, small files), how
// it files copies, and the list's order by size; with no option set a search
// is as it always was.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/ListOrder.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/os/DriveTable.h"
#include "tests/support/OpenedDirectories.h"
#include "tests/support/SavedListReader.h"
#include "tests/support/TempTree.h"

namespace {

class QuietProgress : public CScanProgress {
public:
    void ShowText(std::string_view) override {}
};

// The jobs each search runs with: the walk alone, and with workers ahead of it.
constexpr unsigned kJobs[] = {1, 4};

// One document serves all the searches of a test, so the expected rows hold only if a search
// replaces what the one before it left, including its options.
class SearchFiltersTest : public ::testing::Test {
protected:
    // Searches the tree's folders as drives c, d, ... with the options.
    void Search(const std::vector<std::string>& folders, const CSearchOptions& options,
                unsigned nJobs = 1) {
        std::vector<CDrive> drives;
        std::string strDrives;
        for (std::size_t i = 0; i < folders.size(); ++i) {
            // The letter follows from the position: folders[0] is c, folders[1] is d. More than 24
            // folders would run past z.
            const char letter = static_cast<char>('c' + i);
            drives.push_back({letter, m_tree.Path(folders[i]), {}});
            (strDrives += letter) += '\n';
        }
        // The document names its drives by letter only, so the table that maps letters to folders
        // has to be bound before RunSearch.
        BindDrives(CDriveTable(drives));
        m_doc.m_strDrives = strDrives;
        m_doc.m_bDrivesChosen = true;
        m_doc.m_searchOptions = options;
        QuietProgress progress;
        // A failed ASSERT returns from this helper only; the calling test carries on and compares
        // whatever the document then holds.
        ASSERT_TRUE(RunSearch(m_doc, progress, nJobs));
    }
    // The list as "directory name" rows, in order.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (POSITION pos = m_doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
            const auto* pRecord =
                static_cast<const CFileInfo*>(m_doc.m_listDuplicates.GetNext(pos));
            // The path text already ends in a backslash, so joining the two gives "c:\keep\A.TXT".
            rows.push_back(pRecord->m_strPath + pRecord->m_strName);
        }
        return rows;
    }
    // The list's groups in order, each as its rows; the rows of a group
    // stand in the order their directories were read, which is the
    // directory's own.
    std::vector<std::set<std::string>> Groups() const {
        std::vector<std::set<std::string>> groups;
        std::string last;
        std::string storage;
        for (POSITION pos = m_doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
            const auto* pRecord =
                static_cast<const CFileInfo*>(m_doc.m_listDuplicates.GetNext(pos));
            const std::string name(m_doc.FilingNameOf(*pRecord, storage));
            // A group ends where the filing name changes from one row to the next. If the list did
            // not keep a group together, its name would come up again later and open a second set,
            // and the comparison would fail.
            if (groups.empty() || name != last)
                groups.emplace_back();
            last = name;
            groups.back().insert(pRecord->m_strPath + pRecord->m_strName);
        }
        return groups;
    }
    CFileInfo* RowAt(int nIndex) {
        return static_cast<CFileInfo*>(m_doc.m_listDuplicates.GetAt(m_doc.DuplicateAt(nIndex)));
    }
    std::string SavedBytes() {
        // The file lies in the tree's root, beside the searched folders c and d, so a saved list
        // does not turn up in a later search of them.
        const std::string path = m_tree.Path("saved.lst");
        {
            // The inner block destroys the archive and the file before the bytes are read back, so
            // nothing is left unwritten in a buffer.
            CFile file(path, CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store);
            m_doc.Serialize(ar);
            ar.Close();
        }
        return ReadWholeFile(path);
    }

    TempTree m_tree;
    CVeltraneDoc m_doc;
};

TEST_F(SearchFiltersTest, ExcludedFoldersAreNeitherListedNorOpened) {
    m_tree.MakeFile("c/keep/A.TXT");
    m_tree.MakeFile("c/keep/B.TMP");
    m_tree.MakeFile("c/other/A.TXT");
    m_tree.MakeFile("c/other/B.TMP");
    m_tree.MakeFile("c/node_modules/A.TXT");
    m_tree.MakeFile("c/node_modules/deep/A.TXT");
    m_tree.MakeFile("c/keep/node_modules/A.TXT");
    m_tree.MakeFile("c/proj/Backup/A.TXT");
    m_tree.MakeFile("c/proj/Backup/inner/A.TXT");
    m_tree.MakeFile("c/proj/Backup2/A.TXT");
    CSearchOptions options;
    // Three forms of exclusion: a plain name, which applies at any depth (c/node_modules and
    // c/keep/node_modules), a pattern, which here removes the two B.TMP files, and a full path,
    // which removes that one folder with all below it.
    options.exclude = {"node_modules", "*.TMP", m_tree.Path("c/proj/Backup")};
    for (const unsigned nJobs : kJobs) {
        // The watch has to exist before the search starts, since it reports the directories opened
        // while it is there. Checking the rows alone would not show a folder that was read and
        // then thrown away.
        OpenedDirectories watch(m_tree.Root());
        Search({"c"}, options, nJobs);
        const std::set<std::string> opened = watch.Take();
        for (const char* left : {"c/node_modules", "c/node_modules/deep", "c/keep/node_modules",
                                 "c/proj/Backup", "c/proj/Backup/inner"}) {
            EXPECT_EQ(opened.count(m_tree.Path(left)), 0u) << left << " opened, jobs " << nJobs;
        }
        EXPECT_EQ(opened.count(m_tree.Path("c/proj/Backup2")), 1u)
            << "a folder whose name begins with an excluded one's is searched";
        std::vector<std::string> rows = Rows();
        // The order within a group follows the order in which the file system returns directories,
        // so the rows are sorted before the comparison.
        std::sort(rows.begin(), rows.end());
        // Folder names appear in lower case in a path's text, so Backup2 is expected as backup2,
        // while the file name keeps its case.
        EXPECT_EQ(rows, (std::vector<std::string>{"c:\\keep\\A.TXT", "c:\\other\\A.TXT",
                                                  "c:\\proj\\backup2\\A.TXT"}))
            << "jobs " << nJobs;
        EXPECT_EQ(m_doc.CountsText(), "1 file names found, 3 duplicated files (filtered)")
            << "excluded files are not counted as found";
    }
}

TEST_F(SearchFiltersTest, ADriveWhoseFolderIsExcludedSearchesAsEmpty) {
    m_tree.MakeFile("c/A.TXT");
    m_tree.MakeFile("c/sub/A.TXT");
    m_tree.MakeFile("d/A.TXT");
    m_tree.MakeFile("d/sub/A.TXT");
    m_tree.MakeSymlink(m_tree.Path("c"), "link-to-c");
    const std::vector<std::string> excluded[] = {
        {m_tree.Path("c")},
        {m_tree.Path("link-to-c/")},  // resolved as the search reaches the drive
        {m_tree.Root()},              // a folder above the drive's holds it
    };
    // Drive c is excluded by its own path, through a link with a trailing slash, and by a folder
    // above it. Without an exclusion the four A.TXT files would form one group.
    for (const std::vector<std::string>& exclude : excluded) {
        CSearchOptions options;
        options.exclude = exclude;
        OpenedDirectories watch(m_tree.Root());
        Search({"c", "d"}, options);
        EXPECT_EQ(watch.Take().count(m_tree.Path("c/sub")), 0u) << exclude[0];
        // The tree's root holds both drives' folders, so d is excluded along with c and no row is
        // left. The other two exclusions leave d's pair.
        if (exclude[0] == m_tree.Root()) {
            EXPECT_TRUE(Rows().empty());
        } else {
            EXPECT_EQ(Groups(),
                      (std::vector<std::set<std::string>>{{"d:\\A.TXT", "d:\\sub\\A.TXT"}}))
                << exclude[0];
        }
    }
}

TEST_F(SearchFiltersTest, OnlyNamesAndTheMinimumSizeLeaveOutFilesAndExclusionsWin) {
    for (const char* dir : {"c/a/", "c/b/"}) {
        const std::string d = dir;
        // P.JPG has ten bytes in c/a but none in c/b. Under a minimum size only one copy remains,
        // so the name still counts as found but is not listed as a duplicate.
        m_tree.MakeFile(d + "P.JPG", d == "c/a/" ? "0123456789" : "");
        m_tree.MakeFile(d + "P.jpg", "0123456789");
        m_tree.MakeFile(d + "V.MP4", "01234");
        m_tree.MakeFile(d + "T.TXT", "0123456789");
        m_tree.MakeFile(d + "E.TXT");
        m_tree.MakeFile(d + "sub.JPG/X.TXT");  // a directory of an only name's form
    }
    struct Row {
        const char* fault;
        std::vector<std::string> only;
        std::uint64_t nMinSize;
        std::vector<std::string> exclude;
        std::vector<std::string> names;  // each listed twice
        int nNamesFound;
    };
    // With a minimum of 1, P.JPG (one copy), P.jpg, T.TXT and V.MP4 are found, which makes 4
    // names, and the last three are listed. With 6, the five bytes of V.MP4 are too few, leaving 3
    // found and 2 listed. P.JPG and P.jpg are different names throughout.
    const Row rows[] = {
        {"only names, case counting", {"*.JPG", "*.MP4"}, 0, {}, {"P.JPG", "V.MP4"}, 2},
        {"directories are entered whatever their names",
         {"*.TXT"},
         0,
         {},
         {"E.TXT", "T.TXT", "X.TXT"},
         3},
        {"a minimum of 1 leaves out empty files", {}, 1, {}, {"P.jpg", "T.TXT", "V.MP4"}, 4},
        {"smaller than the minimum", {}, 6, {}, {"P.jpg", "T.TXT"}, 3},
        {"an exclusion wins over an only name", {"*.JPG", "*.jpg"}, 0, {"P.*"}, {}, 0},
    };
    for (const Row& row : rows) {
        CSearchOptions options;
        options.only = row.only;
        options.nMinSize = row.nMinSize;
        options.exclude = row.exclude;
        Search({"c"}, options);
        std::vector<std::string> names;
        for (POSITION pos = m_doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
            const auto* pRecord =
                static_cast<const CFileInfo*>(m_doc.m_listDuplicates.GetNext(pos));
            // The files of a name stand next to each other, so comparing with the last name
            // collected is enough to take each name once. The count checked below then shows that
            // each has exactly two rows.
            if (names.empty() || names.back() != pRecord->m_strName)
                names.push_back(pRecord->m_strName);
        }
        EXPECT_EQ(names, row.names) << row.fault;
        EXPECT_EQ(m_doc.m_listDuplicates.GetCount(), static_cast<int>(2 * row.names.size()))
            << row.fault;
        // The map also holds names with a single file, so this number can be larger than the
        // number of names listed.
        EXPECT_EQ(m_doc.m_mapNames.GetCount(), row.nNamesFound) << row.fault;
    }
}

TEST_F(SearchFiltersTest, CopiesAreOneGroupUnderTheNameTheyCopy) {
    // The four report files differ in size and content, so the group they form can only come from
    // their names.
    m_tree.MakeFile("c/a/report.docx", "1");
    m_tree.MakeFile("c/a/report - Copy.docx", "22");
    m_tree.MakeFile("c/b/report (1).docx", "333");
    m_tree.MakeFile("c/c/Copy of report.docx", "4444");
    m_tree.MakeFile("c/a/notes (1).txt");
    m_tree.MakeFile("c/b/notes - Copy.txt");  // the original is not there
    m_tree.MakeFile("c/a/ant.txt");
    m_tree.MakeFile("c/b/ant.txt");
    m_tree.MakeFile("c/a/zoo.txt");
    m_tree.MakeFile("c/b/zoo.txt");
    // Here the number stands in the middle of the name, not at its end, so the file is no copy of
    // Top Hits.mp3. The pair 1 (2).jpg and 1.jpg below is kept apart as well.
    m_tree.MakeFile("c/a/Top (1) Hits.mp3");
    m_tree.MakeFile("c/b/Top Hits.mp3");
    m_tree.MakeFile("c/a/1 (2).jpg");
    m_tree.MakeFile("c/b/1.jpg");
    CSearchOptions options;
    options.bCopyNames = true;
    for (const unsigned nJobs : kJobs) {
        Search({"c"}, options, nJobs);
        EXPECT_EQ(Groups(), (std::vector<std::set<std::string>>{
                                {"c:\\a\\ant.txt", "c:\\b\\ant.txt"},
                                {"c:\\a\\notes (1).txt", "c:\\b\\notes - Copy.txt"},
                                {"c:\\a\\report.docx", "c:\\a\\report - Copy.docx",
                                 "c:\\b\\report (1).docx", "c:\\c\\Copy of report.docx"},
                                {"c:\\a\\zoo.txt", "c:\\b\\zoo.txt"}}))
            << "sorted under the names they copy; jobs " << nJobs;
        // The 14 files make 4 groups of 2, 2, 4 and 2 rows, which is 10 duplicates. The two Top
        // names and the two .jpg names bring the 4 group names to 8.
        EXPECT_EQ(m_doc.CountsText(), "8 file names found, 10 duplicated files (filtered)")
            << "the groups are counted, the look-alikes each on its own";
    }
    // A record of a joined group is found under the name it is filed under.
    ASSERT_EQ(m_doc.RecordsNamed("report.docx").size(), 4u);
    // Rows 0 and 1 are ant, 2 and 3 notes, 4 to 7 report, so row 5 is a report file in whatever
    // order its group stands. The group goes from 4 to 3 and the list from 10 rows to 9.
    m_doc.RemoveRecord(m_doc.DuplicateAt(5));
    EXPECT_EQ(m_doc.RecordsNamed("report.docx").size(), 3u);
    EXPECT_EQ(m_doc.m_listDuplicates.GetCount(), 9);

    // The same document is searched again with default options. Of the 14 files only ant.txt and
    // zoo.txt share a name, which gives 12 names and 4 duplicates.
    Search({"c"}, CSearchOptions{});
    EXPECT_EQ(m_doc.CountsText(), "12 file names found, 4 duplicated files")
        << "copies apart without the option";
}

TEST_F(SearchFiltersTest, BySizeTheGroupsFreeingMostComeFirstAndKeepTheirHighlights) {
    // What a group frees is its total size less its largest file: B.TXT has 102 bytes but frees
    // only 2. Ordering by total size or by largest file would put it first instead of last.
    const std::pair<const char*, std::vector<int>> groups[] = {
        {"A.TXT", {10, 10}},     // 10 beyond the largest
        {"B.TXT", {100, 1, 1}},  // 2
        {"C.TXT", {50, 50}},     // 50
        {"D.TXT", {5, 5}},       // 5
        {"E.TXT", {5, 3, 2}},    // 5, after D.TXT by name
    };
    for (const auto& [name, sizes] : groups) {
        // The i-th size goes into folder c/i, so the files of a group have the same name in
        // different folders.
        for (std::size_t i = 0; i < sizes.size(); ++i)
            m_tree.MakeFile("c/" + std::to_string(i) + "/" + name, std::string(sizes[i], 'x'));
    }
    Search({"c"}, CSearchOptions{});
    const std::vector<std::string> byName = Rows();
    // The name order's rows of each group, A.TXT at 0, B.TXT at 2, ...
    auto rowsOf = [&byName](std::size_t nFirst, std::size_t nCount) {
        return std::vector<std::string>(byName.begin() + static_cast<long>(nFirst),
                                        byName.begin() + static_cast<long>(nFirst + nCount));
    };
    std::vector<std::string> bySize;
    // Each pair is a group's first row and row count in name order: C at 5, A at 0, D at 7, E at 9
    // and B at 2.
    for (const auto& [nFirst, nCount] :
         {std::pair<std::size_t, std::size_t>{5, 2}, {0, 2}, {7, 2}, {9, 3}, {2, 3}}) {
        const std::vector<std::string> rows = rowsOf(nFirst, nCount);
        bySize.insert(bySize.end(), rows.begin(), rows.end());
    }
    CFileInfo* pHighlighted = RowAt(2);  // the first B.TXT
    pHighlighted->m_bHighlighted = true;
    // The flag is set directly on the record, so the document's count of highlighted rows has to
    // be raised by hand to agree with it.
    m_doc.m_nHighlighted = 1;
    OrderDuplicateList(m_doc, ListOrder::bySize);
    EXPECT_EQ(Rows(), bySize) << "C, A, D, E, B; each group in its own order";
    // B.TXT now follows C, A, D and E, that is 2 + 2 + 2 + 3 = 9 rows, so its first file moves
    // from row 2 to row 9. Comparing pointers shows that the list still holds the same record, not
    // a copy.
    EXPECT_EQ(RowAt(9), pHighlighted) << "the highlight stays on its file";
    EXPECT_TRUE(pHighlighted->m_bHighlighted);
    EXPECT_EQ(m_doc.m_nHighlighted, 1);
    std::vector<std::string> savedNames;
    // A saved line begins with the file name and has the path after its last tab. Putting the path
    // first gives the form of Rows(). Cutting at the first space works because none of these names
    // contains one.
    for (const std::string& line : SavedListLines(SavedBytes()))
        savedNames.push_back(line.substr(line.rfind('\t') + 1) + line.substr(0, line.find(' ')));
    EXPECT_EQ(savedNames, bySize) << "the saved list follows the list's order";

    OrderDuplicateList(m_doc, ListOrder::byName);
    EXPECT_EQ(Rows(), byName);

    CSearchOptions options;
    options.order = ListOrder::bySize;
    Search({"c"}, options);
    EXPECT_EQ(Rows(), bySize) << "a search in the size order";
    EXPECT_EQ(m_doc.CountsText(), "5 file names found, 12 duplicated files")
        << "an order filters nothing";

    // After a removal the order is computed from what the list holds then.
    const std::string kept = Rows()[1];
    // The C.TXT left over frees 50 - 50 = 0 bytes, less than the 2 of B.TXT, so it moves from the
    // front to the very end. An order that reused the earlier sums would leave it first.
    m_doc.RemoveRecord(m_doc.DuplicateAt(0));  // a C.TXT: its group now frees nothing
    OrderDuplicateList(m_doc, ListOrder::bySize);
    EXPECT_EQ(Rows().back(), kept);
}

TEST_F(SearchFiltersTest, ExclusionsThatMatchNothingChangeNoByteOfTheList) {
    m_tree.MakeFile("c/x/README.TXT", "abc");
    m_tree.MakeFile("c/y/README.TXT");
    m_tree.MakeFile("c/y/z/README.TXT", "de");
    m_tree.MakeFile("c/y/LONG NAME.TEXT");
    m_tree.MakeFile("c/x/LONG NAME.TEXT");
    // The search without options sets the rows and bytes that the filtered searches below must
    // reproduce, with one job and with four.
    Search({"c"}, CSearchOptions{});
    const std::vector<std::string> rows = Rows();
    const std::string saved = SavedBytes();
    EXPECT_EQ(m_doc.CountsText(), "2 file names found, 5 duplicated files");
    CSearchOptions options;
    options.exclude = {"NOTHING*", m_tree.Path("c/none")};
    // A pattern that fits each name lets all files through, so both kinds of filter are set here
    // without leaving anything out.
    options.only = {"*"};
    for (const unsigned nJobs : kJobs) {
        Search({"c"}, options, nJobs);
        EXPECT_EQ(Rows(), rows);
        EXPECT_EQ(SavedBytes(), saved);
        // The word "(filtered)" depends on filters being set, not on a file having been left out.
        // It is part of the counts text only, as the saved bytes stay equal.
        EXPECT_EQ(m_doc.CountsText(), "2 file names found, 5 duplicated files (filtered)");
    }
}

}  // namespace
