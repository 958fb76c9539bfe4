/*
 * Files records into in-memory catalogues through AddFolder and AddFile and checks the two
 * structures that come of it: the map from a name to its list of records, and the flat duplicate
 * list. BuildDuplicateList fills the second from the first, so the tests call it after filing and
 * before they read m_listDuplicates or CountsText. RemoveRecord takes a position in the duplicate
 * list and has to keep both structures in step. Rows turns either kind of list into text, so that
 * one comparison covers both the records and their order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Text.h"

namespace {

// Files a record the way the scan does; the inode tells records apart.
void File(CVeltraneDoc& doc, const std::string& name, const CFolder& folder,
          std::uint64_t inode = 0) {
    FoundEntry entry;
    entry.attribute = kAttrArchive;
    entry.name = name;
    entry.inode = inode;
    doc.AddFile(entry, folder);
}

// A row is the name, a space and the directory text, which ends in a backslash: "README.TXT d:\".
std::vector<std::string> Rows(const std::vector<CFileInfo*>& records) {
    std::vector<std::string> rows;
    for (const CFileInfo* pRecord : records)
        rows.push_back(pRecord->m_strName + " " + pRecord->m_strPath);
    return rows;
}

// CObList holds CObject pointers, so the cast is right only for lists of file records. GetNext
// returns the element at pos and then moves pos on, to null after the last.
std::vector<std::string> Rows(const CObList& list) {
    std::vector<CFileInfo*> records;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        records.push_back(static_cast<CFileInfo*>(list.GetNext(pos)));
    return Rows(records);
}

TEST(Catalogue, NameListsHoldTheirRecordsNewestFirst) {
    CVeltraneDoc doc;
    const CFolder& dos = doc.AddFolder("c:\\dos\\");
    const CFolder& util = doc.AddFolder("c:\\util\\");
    const CFolder& d = doc.AddFolder("d:\\");
    File(doc, "README.TXT", dos);
    File(doc, "README.TXT", util);
    File(doc, "README.TXT", d);
    File(doc, "ONCE.TXT", dos);

    // The map counts names and not records: four records were filed under two names.
    EXPECT_EQ(doc.m_mapNames.GetCount(), 2);
    EXPECT_EQ(Rows(doc.RecordsNamed("README.TXT")),
              (std::vector<std::string>{"README.TXT d:\\", "README.TXT c:\\util\\",
                                        "README.TXT c:\\dos\\"}));
    EXPECT_EQ(doc.RecordsNamed("ONCE.TXT").size(), 1u);
    EXPECT_EQ(doc.RecordCount(), 4u);
}

// Each spelling is a key of its own with one record, so neither reaches the two records that make
// a duplicate.
TEST(Catalogue, NamesDifferingInCaseAreNeverDuplicatesOfEachOther) {
    CVeltraneDoc doc;
    const CFolder& folder = doc.AddFolder("c:\\");
    File(doc, "a.txt", folder);
    File(doc, "A.TXT", folder);
    doc.BuildDuplicateList();
    EXPECT_EQ(doc.m_mapNames.GetCount(), 2);
    EXPECT_TRUE(doc.m_listDuplicates.IsEmpty());
    EXPECT_EQ(doc.CountsText(), "2 file names found, 0 duplicated files");
}

// The map visits its entries in its own order; the list must not depend on it.
TEST(Catalogue, DuplicateListIsInNameOrderWhateverTheFilingOrder) {
    const std::vector<std::string> filed = {"A.TXT", "A.TXT", "B.TXT", "B.TXT",
                                            "B.TXT", "C.TXT", "C.TXT", "SINGLE.TXT"};
    std::vector<std::size_t> order(filed.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Eight files have 40320 orders; the loop ends after 500 of them. The count goes up after each
    // pass, so the 500th pass is the last.
    int nPermutations = 0;
    do {
        // A new document in each pass keeps one filing order from touching the next.
        CVeltraneDoc doc;
        const CFolder& folder = doc.AddFolder("c:\\");
        // The index serves as inode, which gives records of the same name different ones.
        for (std::size_t i : order)
            File(doc, filed[i], folder, i);
        doc.BuildDuplicateList();
        // Names alone are compared, because the order of records within a name follows the filing
        // order and changes with each permutation.
        std::vector<std::string> names;
        for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
            names.push_back(static_cast<CFileInfo*>(doc.m_listDuplicates.GetNext(pos))->m_strName);
        }
        // SINGLE.TXT has one record and stays out of the list, but it still counts as a name: four
        // names, and 2 + 3 + 2 = 7 duplicated files.
        ASSERT_EQ(names, (std::vector<std::string>{"A.TXT", "A.TXT", "B.TXT", "B.TXT", "B.TXT",
                                                   "C.TXT", "C.TXT"}));
        ASSERT_EQ(doc.CountsText(), "4 file names found, 7 duplicated files");
    } while (std::next_permutation(order.begin(), order.end()) && ++nPermutations < 500);
}

// Letter case decides only between names that are otherwise equal: a.txt comes before A.TXT, yet
// A.TXT comes before b.txt. Within a name, d: comes first because it was filed after c:.
TEST(Catalogue, GroupsSortLowerCaseFirstAndKeepTheirNameListOrder) {
    CVeltraneDoc doc;
    const CFolder& c = doc.AddFolder("c:\\");
    const CFolder& d = doc.AddFolder("d:\\");
    for (const char* name : {"b.txt", "A.TXT", "a.txt", "Z.TXT"}) {
        File(doc, name, c);
        File(doc, name, d);
    }
    doc.BuildDuplicateList();
    EXPECT_EQ(Rows(doc.m_listDuplicates),
              (std::vector<std::string>{"a.txt d:\\", "a.txt c:\\", "A.TXT d:\\", "A.TXT c:\\",
                                        "b.txt d:\\", "b.txt c:\\", "Z.TXT d:\\", "Z.TXT c:\\"}));
}

TEST(Catalogue, RemoveRecordFindsTheRecordByIdentityAndKeepsTheMapEntry) {
    CVeltraneDoc doc;
    const CFolder& c = doc.AddFolder("c:\\");
    const CFolder& d = doc.AddFolder("d:\\");
    File(doc, "DUP.TXT", c, 1);
    File(doc, "DUP.TXT", d, 2);
    doc.BuildDuplicateList();

    // The delete command lowers the text of the records it reaches.
    POSITION first = doc.m_listDuplicates.GetHeadPosition();
    AnsiLower(static_cast<CFileInfo*>(doc.m_listDuplicates.GetAt(first))->m_strName);
    // The record now reads "dup.txt" while its map key is still "DUP.TXT", so a removal that
    // looked for the record's present text would miss its name list.
    doc.RemoveRecord(first);

    // The record left behind stays in the duplicate list although it is now alone; the list is not
    // rebuilt by a removal.
    EXPECT_EQ(Rows(doc.m_listDuplicates), (std::vector<std::string>{"DUP.TXT c:\\"}));
    EXPECT_EQ(Rows(doc.RecordsNamed("DUP.TXT")), (std::vector<std::string>{"DUP.TXT c:\\"}));
    doc.RemoveRecord(doc.m_listDuplicates.GetHeadPosition());
    // Removing the last record leaves the name in the map with no records under it.
    EXPECT_EQ(doc.m_mapNames.GetCount(), 1);
    EXPECT_TRUE(doc.RecordsNamed("DUP.TXT").empty());
}

TEST(Catalogue, ANameListIsMadeWhenAskedForAndFollowsFilingAndRemoving) {
    CVeltraneDoc doc;
    const CFolder& c = doc.AddFolder("c:\\");
    const CFolder& d = doc.AddFolder("d:\\");
    const CFolder& e = doc.AddFolder("e:\\");
    EXPECT_EQ(doc.NameListOf("DUP.TXT"), nullptr) << "not found";
    File(doc, "DUP.TXT", c, 1);
    const CObList* pList = doc.NameListOf("DUP.TXT");
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(Rows(*pList), (std::vector<std::string>{"DUP.TXT c:\\"}));
    File(doc, "DUP.TXT", d, 2);
    File(doc, "DUP.TXT", e, 3);
    // The same list object is returned again, so a pointer taken earlier shows records filed or
    // removed later.
    EXPECT_EQ(doc.NameListOf("DUP.TXT"), pList) << "kept";
    EXPECT_EQ(Rows(*pList),
              (std::vector<std::string>{"DUP.TXT e:\\", "DUP.TXT d:\\", "DUP.TXT c:\\"}));
    doc.BuildDuplicateList();
    // FindIndex counts from zero. The list reads e, d, c, so index 1 is the d: record and the two
    // around it must stay in order.
    doc.RemoveRecord(doc.m_listDuplicates.FindIndex(1));
    EXPECT_EQ(Rows(*pList), (std::vector<std::string>{"DUP.TXT e:\\", "DUP.TXT c:\\"}));
    EXPECT_EQ(Rows(doc.RecordsNamed("DUP.TXT")), Rows(*pList));
}

// A name that lost its records and was found twice more is still one group.
TEST(Catalogue, ANameEmptiedAndFoundAgainIsOneGroup) {
    CVeltraneDoc doc;
    const CFolder& c = doc.AddFolder("c:\\");
    const CFolder& d = doc.AddFolder("d:\\");
    File(doc, "DUP.TXT", c, 1);
    File(doc, "DUP.TXT", d, 2);
    doc.BuildDuplicateList();
    // Each call removes the current head, so the two calls empty the name while its map entry
    // stays.
    doc.RemoveRecord(doc.m_listDuplicates.GetHeadPosition());
    doc.RemoveRecord(doc.m_listDuplicates.GetHeadPosition());
    File(doc, "DUP.TXT", c, 3);
    File(doc, "DUP.TXT", d, 4);
    File(doc, "ONCE.TXT", d, 5);
    doc.BuildDuplicateList();
    // The new records join the emptied entry. A second group for the name would show here as extra
    // rows, and in the counts below as a third name.
    EXPECT_EQ(Rows(doc.m_listDuplicates),
              (std::vector<std::string>{"DUP.TXT d:\\", "DUP.TXT c:\\"}));
    EXPECT_EQ(doc.CountsText(), "2 file names found, 2 duplicated files");
}

TEST(Catalogue, EmptyCatalogueRemovesEverything) {
    CVeltraneDoc doc;
    const CFolder& folder = doc.AddFolder("c:\\");
    File(doc, "X.TXT", folder);
    File(doc, "X.TXT", folder);
    doc.BuildDuplicateList();
    doc.EmptyCatalogue();
    EXPECT_EQ(doc.m_mapNames.GetCount(), 0);
    EXPECT_EQ(doc.m_listDuplicates.GetCount(), 0);
}

TEST(Catalogue, NewDocumentResetsOnlyTheExtentAndTheFileName) {
    CVeltraneDoc doc;
    const CFolder& folder = doc.AddFolder("c:\\");
    File(doc, "X.TXT", folder);
    File(doc, "X.TXT", folder);
    doc.BuildDuplicateList();
    // These values differ from the ones a reset would give, so the checks below can tell a kept
    // field from a cleared one.
    doc.m_strDrives = "c\n";
    doc.m_bDrivesChosen = true;
    doc.m_nHighlighted = 1;
    doc.m_sizeDoc = CSize{0, 480};
    doc.SetPathName("/tmp/lists/dups.txt");
    // The title is the last part of the path in upper case.
    ASSERT_EQ(doc.GetTitle(), "DUPS.TXT");

    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.m_sizeDoc, (CSize{0, 0}));
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.m_listDuplicates.GetCount(), 2);
    EXPECT_EQ(doc.m_strDrives, "c\n");
    EXPECT_TRUE(doc.m_bDrivesChosen);
    EXPECT_EQ(doc.m_nHighlighted, 1);
}

TEST(Catalogue, DuplicateAtFindsEveryIndexFromAnyStartingPoint) {
    CVeltraneDoc doc;
    const CFolder& folder = doc.AddFolder("c:\\");
    // i / 2 gives each of the names N0 to N19 two records, which makes 40 rows with indexes 0 to
    // 39.
    for (int i = 0; i < 40; ++i)
        File(doc, "N" + std::to_string(i / 2) + ".TXT", folder, i);
    doc.BuildDuplicateList();
    // The expected rows come from a plain walk from the head, so they do not depend on
    // DuplicateAt.
    std::vector<const CObject*> expected;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        expected.push_back(doc.m_listDuplicates.GetNext(pos));
    }
    // Jumps both ways, to both ends and beyond them.
    for (int nIndex : {0, 39, 20, 21, 19, 5, 33, 38, 1, 0, 39, 40, -1, 17}) {
        // Each lookup follows the one before it, so the order of the indexes matters: 39 after 0
        // is a long way forward, 19 after 21 a short way back. The 17 after 40 and -1 shows that a
        // failed lookup does not spoil the next.
        const POSITION pos = doc.DuplicateAt(nIndex);
        if (nIndex < 0 || nIndex >= 40) {
            EXPECT_EQ(pos, nullptr) << nIndex;
        } else {
            ASSERT_NE(pos, nullptr) << nIndex;
            EXPECT_EQ(doc.m_listDuplicates.GetAt(pos), expected[nIndex]) << nIndex;
        }
    }
    // A removal must not leave the remembered node behind.
    doc.DuplicateAt(10);
    doc.RemoveRecord(doc.DuplicateAt(10));
    // With row 10 gone, the old row 11 has moved up to index 10.
    EXPECT_EQ(doc.m_listDuplicates.GetAt(doc.DuplicateAt(10)), expected[11]);
}

}  // namespace
