/*
 * Builds folder trees on disk, searches them into a document, and checks which folders are
 * reported as copies of each other, in what order and with what likeness. Paths inside the two
 * folders are matched first; whether the contents are identical is known only after
 * CompareContents has run. CFolderPairs reflects the document as it stood when built, so the usual
 * order is make the tree, search, compare if needed, then build the pairs. Later tests highlight
 * the identical files of one side and check that pairs stop being current once the rule, the
 * records or the comparison change.
 */
#include "catalogue/FolderPairs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "catalogue/ContentCompare.h"
#include "catalogue/FileInfo.h"
#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/os/DriveTable.h"
#include "tests/support/TempTree.h"

namespace {

class SilentProgress : public CScanProgress {
public:
    void ShowText(std::string_view) override {}
};

// Binds c: to the root of the tree, so "2019/x" on disk is listed under c:\2019\. A failed ASSERT
// here leaves only this helper, not the test that called it.
void SearchTree(const TempTree& tree, CVeltraneDoc& doc) {
    BindDrives(CDriveTable({{'c', tree.Root(), {}}}));
    doc.m_strDrives = "c\n";
    doc.m_bDrivesChosen = true;
    SilentProgress progress;
    ASSERT_TRUE(RunSearch(doc, progress));
}

constexpr std::time_t kOriginalTime = 1'600'000'000;
// One day later, so the age of the two sides is never a tie where a test gives them different
// times.
constexpr std::time_t kCopyTime = kOriginalTime + 86'400;

// The form must hold one conversion that takes an int. Results are cut at 63 characters by the
// buffer.
std::string Numbered(const char* form, int n) {
    char name[64];
    std::snprintf(name, sizeof name, form, n);
    return name;
}

// The relative paths of a folder of nFiles photos in three subfolders.
std::vector<std::string> PhotoFolder(int nFiles) {
    std::vector<std::string> paths;
    // Files are dealt out in turn: 0 goes to s0, 1 to s1, 2 to s2, 3 to s0 again. With 200 files,
    // s0 and s1 get 67 each and s2 gets 66.
    for (int i = 0; i < nFiles; ++i)
        paths.push_back(Numbered("s%d/", i % 3) + Numbered("IMG_%04d.JPG", i));
    return paths;
}

std::vector<std::string> Files(const char* form, int nFiles, int nFirst = 0) {
    std::vector<std::string> paths;
    for (int i = nFirst; i < nFirst + nFiles; ++i)
        paths.push_back(Numbered(form, i));
    return paths;
}

// Each file holds its own relative path, so copies are identical.
void Make(const TempTree& tree, const std::string& folder, const std::vector<std::string>& paths,
          std::time_t mtime = kOriginalTime) {
    for (const std::string& path : paths)
        tree.MakeFileWithTime(folder + "/" + path, path, mtime);
}

// The names no package goes without, and as many more packages holding them
// as make them names of many folders.
const std::vector<std::string> kCommonNames = {"__init__.py", "README.md", "setup.py", "LICENSE"};

void MakeManyPackages(const TempTree& tree) {
    // Runs to the limit inclusive, so one more folder than kCommonNameFolders holds each common
    // name even before the packages under test are counted. The own file keeps each package
    // different from the rest.
    for (std::size_t i = 0; i <= CFolderPairs::kCommonNameFolders; ++i) {
        std::vector<std::string> paths = kCommonNames;
        paths.push_back(Numbered("own%d.py", static_cast<int>(i)));
        Make(tree, Numbered("vendor/p%d", static_cast<int>(i)), paths);
    }
}

// Each side has 6 files, 4 of them shared, so together they hold 8 different names and the
// likeness is 4 / 8, or 50%.
void MakeUnrelatedPackages(const TempTree& tree) {
    std::vector<std::string> a = kCommonNames;
    a.insert(a.end(), {"alpha.py", "beta.py"});
    std::vector<std::string> b = kCommonNames;
    b.insert(b.end(), {"gamma.py", "delta.py"});
    Make(tree, "src/a", a);
    Make(tree, "src/b", b);
}

// The copy of the photo folder the tests edit: 2 files gone, 3 added, 5
// edited, and its top renamed.
void MakeEditedCopy(const TempTree& tree) {
    const std::vector<std::string> photos = PhotoFolder(200);
    Make(tree, "2019", photos);
    // Leaves out photos 0 and 1, one from s0 and one from s1; s2 loses nothing, which a later test
    // relies on.
    std::vector<std::string> kept(photos.begin() + 2, photos.end());
    kept.insert(kept.end(), {"s0/NEW_1.JPG", "s1/NEW_2.JPG", "s2/NEW_3.JPG"});
    Make(tree, "backup/2019-old", kept, kCopyTime);
    // Must follow the Make above, which would otherwise write the original contents back. The
    // names stay the same, so these five remain shared entries but are no longer identical.
    for (int i = 10; i < 15; ++i)
        tree.MakeFileWithTime("backup/2019-old/" + photos[i], "edited", kCopyTime);
}

struct Row {
    std::string first;
    std::string second;
    std::uint32_t nShared;
    int nLikeness;
    friend bool operator==(const Row&, const Row&) = default;
    // Lets a failed comparison print rows in readable form instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, const Row& row) {
        return out << row.first << " | " << row.second << " | " << row.nShared << " | "
                   << row.nLikeness << "%";
    }
};

// Keeps the order of Pairs(), so comparing the result checks the order of the rows as well as
// their contents.
std::vector<Row> RowsOf(const CFolderPairs& pairs) {
    std::vector<Row> rows;
    for (const CFolderPair& pair : pairs.Pairs()) {
        rows.push_back({pairs.FolderText(pair.nFirst), pairs.FolderText(pair.nSecond), pair.nShared,
                        pair.Likeness()});
    }
    return rows;
}

struct TreeCase {
    const char* name;
    std::function<void(const TempTree&)> make;
    std::vector<Row> rows;
};

// Likeness is the shared entries divided by all different entries of both folders, in whole
// percent rounded down. The edited copy has 201 files against 200, with 198 shared: 198 / 203 is
// 97.5, shown as 97. An entry is a path relative to the folder, so subfolder names count.
TEST(FolderPairsTest, GeneratedTreesGiveThePairsTheyMustAndNoOthers) {
    const std::vector<TreeCase> cases = {
        {"a folder of 200 files in 3 subfolders copied whole under another parent: the tops "
         "only, the subfolders hidden",
         [](const TempTree& tree) {
             Make(tree, "2019", PhotoFolder(200));
             Make(tree, "backup/2019", PhotoFolder(200), kCopyTime);
         },
         {{"c:\\2019\\", "c:\\backup\\2019\\", 200, 100}}},
        {"the copy edited, added to, cut and renamed still pairs",
         MakeEditedCopy,
         {{"c:\\2019\\", "c:\\backup\\2019-old\\", 198, 97}}},
        {"the side of the older files comes first",
         [](const TempTree& tree) {
             // The newer side has the shorter path here, so the expected order shows that age is
             // weighed before length.
             Make(tree, "2019", PhotoFolder(30), kCopyTime);
             Make(tree, "backup/2019", PhotoFolder(30), kOriginalTime);
         },
         {{"c:\\backup\\2019\\", "c:\\2019\\", 30, 100}}},
        {"three copies of one folder are three rows, of one age the shorter path first",
         [](const TempTree& tree) {
             for (const char* parent : {"one", "two", "three"}) {
                 Make(tree, std::string(parent) + "/pkg", Files("F%02d.C", 10));
                 // Twenty files of its own keep each parent from pairing: two parents share 10
                 // entries of 50, only 20%, so the pkg folders are listed instead.
                 Make(tree, parent, Files((std::string(parent) + "%02d.TXT").c_str(), 20));
             }
         },
         {{"c:\\one\\pkg\\", "c:\\three\\pkg\\", 10, 100},
          {"c:\\one\\pkg\\", "c:\\two\\pkg\\", 10, 100},
          {"c:\\two\\pkg\\", "c:\\three\\pkg\\", 10, 100}}},
        {"two unrelated packages sharing only names of many folders do not pair",
         [](const TempTree& tree) {
             MakeUnrelatedPackages(tree);
             MakeManyPackages(tree);
         },
         {}},
        {"the same packages alone: four names of two folders are a likeness of one half",
         MakeUnrelatedPackages,
         {{"c:\\src\\a\\", "c:\\src\\b\\", 4, 50}}},
        {"a folder and a copy of half of it",
         [](const TempTree& tree) {
             Make(tree, "full", Files("F%02d.DAT", 20));
             Make(tree, "half", Files("F%02d.DAT", 10), kCopyTime);
         },
         {{"c:\\full\\", "c:\\half\\", 10, 50}}},
        {"a copy nested inside its original's parent",
         [](const TempTree& tree) {
             // p holds orig/F00 and backup/orig/F00, while p/backup holds orig/F00: 10 shared of
             // 20 would be 50%. No such row appears, because a folder is not paired with one
             // inside it.
             Make(tree, "p/orig", Files("F%02d.DAT", 10));
             Make(tree, "p/backup/orig", Files("F%02d.DAT", 10), kCopyTime);
         },
         {{"c:\\p\\orig\\", "c:\\p\\backup\\orig\\", 10, 100}}},
        {"a copy inside the original itself pairs with nothing above or below it",
         [](const TempTree& tree) {
             Make(tree, "orig", Files("F%02d.DAT", 10));
             Make(tree, "orig/old", Files("F%02d.DAT", 10), kCopyTime);
         },
         {}},
        {"part of a tree copied: shown where it holds, below the tops that do not",
         [](const TempTree& tree) {
             // The tops share 60 entries of 150, or 40%, which is too few for a row, so the two
             // subfolders appear on their own.
             Make(tree, "proj/src", Files("S%02d.CPP", 30));
             Make(tree, "proj/docs", Files("D%02d.MD", 30));
             Make(tree, "proj/build", Files("B%02d.O", 90));
             Make(tree, "copy/src", Files("S%02d.CPP", 30), kCopyTime);
             Make(tree, "copy/docs", Files("D%02d.MD", 30), kCopyTime);
         },
         {{"c:\\proj\\docs\\", "c:\\copy\\docs\\", 30, 100},
          {"c:\\proj\\src\\", "c:\\copy\\src\\", 30, 100}}},
        {"part of a tree copied: shown at the top when the part is half of it",
         [](const TempTree& tree) {
             // With 60 build files instead of 90 the tops share 60 of 120. That 50% is enough, and
             // the subfolder pairs disappear beneath it although they match fully.
             Make(tree, "proj/src", Files("S%02d.CPP", 30));
             Make(tree, "proj/docs", Files("D%02d.MD", 30));
             Make(tree, "proj/build", Files("B%02d.O", 60));
             Make(tree, "copy/src", Files("S%02d.CPP", 30), kCopyTime);
             Make(tree, "copy/docs", Files("D%02d.MD", 30), kCopyTime);
         },
         {{"c:\\proj\\", "c:\\copy\\", 60, 50}}},
        {"two shared names are not enough",
         [](const TempTree& tree) {
             // The likeness would be 100%, so it is the small number of shared files that rules
             // the pair out.
             Make(tree, "a", Files("F%02d.DAT", 2));
             Make(tree, "b", Files("F%02d.DAT", 2));
         },
         {}},
        {"files of the same names in directories of other names are other entries",
         [](const TempTree& tree) {
             // Seen from a and b the entries are x/F00.DAT and y/F00.DAT, which differ, so the
             // tops share nothing. Seen from x and y both are F00.DAT.
             Make(tree, "a/x", Files("F%02d.DAT", 10));
             Make(tree, "b/y", Files("F%02d.DAT", 10));
             Make(tree, "a", Files("A%02d.DAT", 1));
             Make(tree, "b", Files("B%02d.DAT", 1));
         },
         {{"c:\\a\\x\\", "c:\\b\\y\\", 10, 100}}},
    };
    for (const TreeCase& treeCase : cases) {
        SCOPED_TRACE(treeCase.name);
        // Each case gets a new tree and document, so no files or records carry over from the case
        // before.
        TempTree tree;
        treeCase.make(tree);
        CVeltraneDoc doc;
        SearchTree(tree, doc);
        const CFolderPairs pairs(doc);
        EXPECT_EQ(RowsOf(pairs), treeCase.rows);
        for (const CFolderPair& pair : pairs.Pairs())
            EXPECT_FALSE(pair.nIdentical) << "nothing is known identical before a comparison";
    }
}

TEST(FolderPairsTest, TheKeepRuleAndTheProtectedFoldersChooseTheFirstSide) {
    // The folder 2019 is newer and has the shorter path, so the first three rules can be told
    // apart from the side they choose. The last case keeps the oldest rule, which alone would
    // choose the backup.
    TempTree tree;
    Make(tree, "2019", PhotoFolder(30), kCopyTime);
    Make(tree, "backup/2019", PhotoFolder(30), kOriginalTime);
    CVeltraneDoc doc;
    SearchTree(tree, doc);
    struct Case {
        const char* fault;
        KeepRule rule;
        std::vector<std::string> protect;
        const char* first;
    };
    const Case cases[] = {
        {"the older files", KeepRule::oldest, {}, "c:\\backup\\2019\\"},
        {"the newer files", KeepRule::newest, {}, "c:\\2019\\"},
        {"the shorter paths", KeepRule::shortestPath, {}, "c:\\2019\\"},
        {"a protected side whatever its age", KeepRule::oldest, {tree.Path("2019")}, "c:\\2019\\"},
    };
    for (const Case& c : cases) {
        doc.m_keepRule = c.rule;
        // The protected folder is given by its path on disk, not by its c: path.
        doc.SetProtectedFolders(c.protect);
        const CFolderPairs pairs(doc);
        ASSERT_EQ(pairs.Pairs().size(), 1U) << c.fault;
        EXPECT_EQ(pairs.FolderText(pairs.Pairs()[0].nFirst), c.first) << c.fault;
        EXPECT_TRUE(pairs.IsCurrentFor(doc));
        // Picks a rule that differs from the case's own: newest becomes oldest, and both others
        // become newest.
        doc.m_keepRule = c.rule == KeepRule::newest ? KeepRule::oldest : KeepRule::newest;
        EXPECT_FALSE(pairs.IsCurrentFor(doc)) << c.fault << ": another rule, other sides";
    }
}

// The tree of the edited copy, searched and compared.
class EditedCopyTest : public ::testing::Test {
protected:
    // Only searches. Tests that need identical entries call CompareContents themselves.
    void SetUp() override {
        MakeEditedCopy(m_tree);
        SearchTree(m_tree, m_doc);
    }
    std::set<std::string> Highlighted() const {
        std::set<std::string> paths;
        const CObList& list = m_doc.m_listDuplicates;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const auto* pRecord = static_cast<const CFileInfo*>(list.GetNext(pos));
            // The native name is used so that the spelling matches the generated IMG names.
            if (pRecord->m_bHighlighted)
                paths.insert(pRecord->m_strPath + std::string(pRecord->NativeName()));
        }
        return paths;
    }
    // The photos of the folder but the two cut and the five edited.
    static std::set<std::string> Identical(const std::string& folder) {
        const std::vector<std::string> photos = PhotoFolder(200);
        std::set<std::string> paths;
        for (int i = 2; i < 200; ++i) {
            // Photos 2 to 199 are 198 files; leaving out 10 to 14 makes 193. The slashes are then
            // turned round to match catalogue paths.
            if (i < 10 || i >= 15) {
                std::string path = folder + photos[i];
                std::replace(path.begin(), path.end(), '/', '\\');
                paths.insert(path);
            }
        }
        return paths;
    }

    TempTree m_tree;
    CVeltraneDoc m_doc;
};

TEST_F(EditedCopyTest, AComparisonCountsTheIdenticalEntriesAndEnterHighlightsExactlyThem) {
    // Must come before the pairs are built, as their identical counts are taken from what the
    // document knows by then.
    CompareContents(m_doc, {2});
    const CFolderPairs pairs(m_doc);
    ASSERT_EQ(pairs.Pairs().size(), 1u);
    const CFolderPair& pair = pairs.Pairs().front();
    EXPECT_EQ(pair.nIdentical, 193u);

    // Starts the document's counter at zero, so the totals below count only what this test
    // highlights.
    m_doc.m_nHighlighted = 0;
    const auto chosen = HighlightSharedCopies(m_doc, pairs, pair, PairSide::second);
    EXPECT_EQ(chosen.size(), 193u);
    EXPECT_EQ(Highlighted(), Identical("c:\\backup\\2019-old\\"));
    EXPECT_EQ(m_doc.m_nHighlighted, 193);

    // The other side as well; what is highlighted stays, and is not counted twice.
    HighlightSharedCopies(m_doc, pairs, pair, PairSide::first);
    std::set<std::string> both = Identical("c:\\backup\\2019-old\\");
    both.merge(Identical("c:\\2019\\"));
    EXPECT_EQ(Highlighted(), both);
    HighlightSharedCopies(m_doc, pairs, pair, PairSide::second);
    // Twice 193: the repeated call for the second side adds nothing.
    EXPECT_EQ(m_doc.m_nHighlighted, 386);
}

TEST_F(EditedCopyTest, BeforeAComparisonNothingIsIdenticalSoNothingIsHighlighted) {
    const CFolderPairs pairs(m_doc);
    ASSERT_EQ(pairs.Pairs().size(), 1u);
    EXPECT_TRUE(
        HighlightSharedCopies(m_doc, pairs, pairs.Pairs().front(), PairSide::second).empty());
    EXPECT_TRUE(Highlighted().empty());
}

TEST_F(EditedCopyTest, PairsNoLongerHoldOnceTheCatalogueChanges) {
    CFolderPairs pairs(m_doc);
    ASSERT_EQ(pairs.Pairs().size(), 1u);
    // Removing the copy's files, as Delete Files does, leaves too few shared.
    CObList& list = m_doc.m_listDuplicates;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on to the following record, so the current position is saved first.
        // Removing at the saved position then leaves pos valid for the next round.
        const POSITION at = pos;
        const auto* pRecord = static_cast<const CFileInfo*>(list.GetNext(pos));
        if (pRecord->m_strPath.starts_with("c:\\backup\\2019-old\\s0") ||
            pRecord->m_strPath.starts_with("c:\\backup\\2019-old\\s1")) {
            m_doc.RemoveRecord(at);
        }
    }
    EXPECT_FALSE(pairs.IsCurrentFor(m_doc));
    EXPECT_TRUE(
        HighlightSharedCopies(m_doc, pairs, pairs.Pairs().front(), PairSide::second).empty());
    pairs = CFolderPairs(m_doc);
    EXPECT_TRUE(pairs.IsCurrentFor(m_doc));
    // The tops now share 66 entries of more than 200, too few for a row. In s2 all 66 photos are
    // still shared and NEW_3.JPG is the one extra, so 66 / 67 gives 98.
    EXPECT_EQ(RowsOf(pairs),
              (std::vector<Row>{{"c:\\2019\\s2\\", "c:\\backup\\2019-old\\s2\\", 66, 98}}));

    // A comparison, once ended, is a change too: the identical entries count.
    CompareContents(m_doc, {1});
    EXPECT_FALSE(pairs.IsCurrentFor(m_doc));
}

}  // namespace
