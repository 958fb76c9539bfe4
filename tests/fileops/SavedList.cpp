/*
 * Saves the catalogue's duplicate list to a file and checks the result byte by byte, then loads
 * such files back through an archive. The expected bytes are a record count, a full class header
 * before the first record, and a short reference tag before each later one. Records must be filed
 * first and the duplicate list built from them afterwards, since the save writes that list. Other
 * tests make the save fail or go through a link, and check what is left on disk and which cause
 * and path the exception carries.
 */
#include "fileops/SavedList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/FileException.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SystemCallFaults.h"
#include "tests/support/TempTree.h"

namespace {

// Low byte first: 0xFFFF announces a new class, 1 is its schema and 9 the length of the name that
// follows. The length 15 (6 + 9) is given because the text contains zero bytes, which would end a
// plain C string early.
const std::string kClassHeader(
    "\xFF\xFF\x01\x00\x09\x00"
    "CFileInfo",
    15);

// Files one record, but the duplicate list does not show it until BuildDuplicateList runs.
void File(CVeltraneDoc& doc, const std::string& name, std::uint16_t wTime, std::uint16_t wDate,
          std::uint64_t size, const CFolder& folder) {
    FoundEntry entry;
    entry.attribute = kAttrArchive;
    entry.name = name;
    entry.time = wTime;
    entry.date = wDate;
    entry.size = size;
    doc.AddFile(entry, folder);
}

// Two AUTOEXEC.BAT: 1994-03-10 06:20, 512 bytes in c:\ (found last, so
// first), and 1993-12-01 23:05, 301 bytes in c:\dos\.
void FileTwoAutoexecs(CVeltraneDoc& doc) {
    // Times and dates are packed in the DOS way. 0xB8A0 holds hour 23 and minute 5; 0x1B81 holds
    // year 13 counted from 1980, month 12 and day 1.
    File(doc, "AUTOEXEC.BAT", 0xB8A0, 0x1B81, 301, doc.AddFolder("c:\\dos\\"));
    File(doc, "AUTOEXEC.BAT", 0x3280, 0x1C6A, 512, doc.AddFolder("c:\\"));
    doc.BuildDuplicateList();
}

// Names found twice each: 2 * nNames records.
void FilePairs(CVeltraneDoc& doc, int nNames) {
    const CFolder& folder = doc.AddFolder("c:\\");
    for (int i = 0; i < 2 * nNames; ++i) {
        // i / 2 gives neighbours the same name: N0, N0, N1, N1 and so on.
        File(doc, "N" + std::to_string(i / 2) + ".TXT", 0, 0, 0, folder);
    }
    doc.BuildDuplicateList();
}

class SavedListTest : public ::testing::Test {
protected:
    std::string Target() const { return m_tree.Path("list.lst"); }
    TempTree m_tree;
    CVeltraneDoc m_doc;
};

TEST_F(SavedListTest, TwoRecordsGiveTheCountTheClassOnceAndAReferenceTag) {
    FileTwoAutoexecs(m_doc);
    WriteSavedList(m_doc, Target());
    // The tag 01 80 is 0x8001: the high bit marks a class already written, and 1 is its index.
    // Sizes are in units of 1024 bytes, so 301 prints as 0.294KB.
    const std::string expected = std::string("\x02\x00", 2) + kClassHeader +
                                 "AUTOEXEC.BAT\t1994.03.10  06:20\t  0.500KB\tc:\\\n" +
                                 std::string("\x01\x80", 2) +
                                 "AUTOEXEC.BAT\t1993.12.01  23:05\t  0.294KB\tc:\\dos\\\n";
    EXPECT_EQ(ReadWholeFile(Target()), expected);
}

TEST_F(SavedListTest, OneRecordLeftAfterARemovalIsWrittenAlone) {
    FileTwoAutoexecs(m_doc);
    m_doc.RemoveRecord(m_doc.m_listDuplicates.GetHeadPosition());
    WriteSavedList(m_doc, Target());
    const std::string line = "AUTOEXEC.BAT\t1993.12.01  23:05\t  0.294KB\tc:\\dos\\\n";
    EXPECT_EQ(ReadWholeFile(Target()), std::string("\x01\x00", 2) + kClassHeader + line);
}

TEST_F(SavedListTest, AnEmptyListIsTwoZeroBytes) {
    WriteSavedList(m_doc, Target());
    // No records means no class header either.
    EXPECT_EQ(ReadWholeFile(Target()), std::string("\x00\x00", 2));
}

TEST_F(SavedListTest, SavingTwiceGivesIdenticalBytes) {
    FileTwoAutoexecs(m_doc);
    WriteSavedList(m_doc, Target());
    const std::string first = ReadWholeFile(Target());
    WriteSavedList(m_doc, Target());
    EXPECT_EQ(ReadWholeFile(Target()), first);
}

// The count before the records: a word below 0xFFFF, else 0xFFFF and 32 bits.
std::string CountBytes(std::uint32_t count) {
    std::string bytes;
    const auto put = [&](std::uint32_t value, int length) {
        // Low byte first: 20000 is 0x4E20 and comes out as 20 4E.
        for (int i = 0; i < length; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    // 0xFFFF itself marks the long form, so a count of 65535 already needs six bytes.
    if (count < 0xFFFF) {
        put(count, 2);
    } else {
        put(0xFFFF, 2);
        put(count, 4);
    }
    return bytes;
}

// The saved list of the catalogue's duplicate list, built from its records.
std::string ExpectedSavedList(CVeltraneDoc& doc) {
    std::string bytes = CountBytes(static_cast<std::uint32_t>(doc.m_listDuplicates.GetCount()));
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        // This comparison has to come before GetNext, which moves pos on to the next record.
        bytes += pos == doc.m_listDuplicates.GetHeadPosition() ? kClassHeader
                                                               : std::string("\x01\x80", 2);
        bytes += static_cast<const CFileInfo*>(doc.m_listDuplicates.GetNext(pos))->RecordLine();
    }
    return bytes;
}

TEST_F(SavedListTest, ListsOfAnyLengthAreSavedWithTheirCountInItsForm) {
    // 16,380 records were the most the old numbering held; their bytes stay as they were.
    struct Row {
        int names;
        std::string count;
    };
    // Twice the names gives 16380 (0x3FFC), 20000 (0x4E20) and 70000 (0x11170) records; the last
    // exceeds a word and takes the long form.
    const Row rows[] = {{8190, std::string("\xFC\x3F", 2)},
                        {10000, std::string("\x20\x4E", 2)},
                        {35000, std::string("\xFF\xFF\x70\x11\x01\x00", 6)}};
    for (const Row& row : rows) {
        CVeltraneDoc doc;
        FilePairs(doc, row.names);
        WriteSavedList(doc, Target());
        const std::string saved = ReadWholeFile(Target());
        EXPECT_EQ(saved.substr(0, row.count.size()), row.count) << 2 * row.names << " records";
        // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, which run to
        // thousands of lines.
        EXPECT_TRUE(saved == ExpectedSavedList(doc)) << 2 * row.names << " records";
    }
}

TEST_F(SavedListTest, AFailedFirstSaveLeavesNoFileBehind) {
    FilePairs(m_doc, 100);
    // The size limit is set in a child process so that it does not hold for the tests after this
    // one. 200 records far exceed 64 bytes, so the write fails midway. An empty report means the
    // expected cause was seen.
    const std::string report =
        RunInChild([] { return LimitFileSize(64); },
                   [&]() -> std::string {
                       try {
                           WriteSavedList(m_doc, Target());
                           return "saved";
                       } catch (const CFileException& e) {
                           return e.m_cause == CFileException::diskFull ? "" : e.what();
                       }
                   });
    EXPECT_EQ(report, "");
    std::error_code ec;
    // If the directory cannot be read, is_empty returns false and the test fails without throwing.
    EXPECT_TRUE(std::filesystem::is_empty(m_tree.Root(), ec)) << "no target, no temporary file";
}

TEST_F(SavedListTest, FailuresCarryTheirCauseAndTheChosenPath) {
    struct Case {
        const char* fault;
        std::string path;
        CFileException::Cause cause;
    };
    // Root may open a file of mode 0444 for writing, so the refusal cannot be left to the system's
    // permission check.
    m_tree.MakeFile("readonly.lst", "old");
    m_tree.SetMode("readonly.lst", 0444);
    const Case cases[] = {
        {"missing directory", m_tree.Path("missing/list.lst"), CFileException::fileNotFound},
        {"read-only file is not replaced, even by root", m_tree.Path("readonly.lst"),
         CFileException::accessDenied},
        {"full disk", "/dev/full", CFileException::diskFull},
    };
    for (const Case& c : cases) {
        try {
            WriteSavedList(m_doc, c.path);
            ADD_FAILURE() << c.fault << ": no exception";
        } catch (const CFileException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.fault;
            EXPECT_EQ(e.m_strFileName, c.path) << c.fault;
        }
    }
    EXPECT_EQ(m_tree.ReadFile("readonly.lst"), "old");
    struct stat st;
    // Replacing the target by a renamed temporary file would have turned the device into a regular
    // file.
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "a device is written to, never replaced";
}

TEST_F(SavedListTest, SavingThroughASymbolicLinkKeepsTheLinkAndThePermissions) {
    m_tree.MakeFile("real.lst", "old");
    m_tree.SetMode("real.lst", 0640);
    m_tree.MakeSymlink("real.lst", "link.lst");
    WriteSavedList(m_doc, m_tree.Path("link.lst"));
    struct stat st;
    // lstat examines the link itself, while the stat below follows it to the real file.
    ASSERT_EQ(::lstat(m_tree.Path("link.lst").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(m_tree.Path("real.lst").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // The list is empty, so the two count bytes are the whole new content.
    EXPECT_EQ(m_tree.ReadFile("real.lst"), std::string("\x00\x00", 2));
}

}  // namespace

namespace {

// Reads a file into the catalogue the way Open does.
void Load(CVeltraneDoc& doc, const std::string& path) {
    // The file is declared before the archive so that it is destroyed after it; the archive still
    // uses it until then.
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
}

TEST_F(SavedListTest, OpeningASavedListOfRecordsIsRefusedAndChangesNothing) {
    FileTwoAutoexecs(m_doc);
    // Either form of the count.
    for (const int names : {1, 35000}) {
        CVeltraneDoc saved;
        FilePairs(saved, names);
        WriteSavedList(saved, Target());
        try {
            Load(m_doc, Target());
            ADD_FAILURE() << 2 * names << " records: opened";
        } catch (const CArchiveException& e) {
            EXPECT_STREQ(e.what(), "Unexpected file format.");
        }
        EXPECT_EQ(m_doc.m_listDuplicates.GetCount(), 2);
        // Both AUTOEXEC.BAT records share one name entry.
        EXPECT_EQ(m_doc.m_mapNames.GetCount(), 1);
    }
}

TEST_F(SavedListTest, AnEmptySavedListOpensAndAddsNothing) {
    // Saved before any record is filed, so the file holds a zero count.
    WriteSavedList(m_doc, Target());
    FileTwoAutoexecs(m_doc);
    EXPECT_NO_THROW(Load(m_doc, Target()));
    EXPECT_EQ(m_doc.m_listDuplicates.GetCount(), 2);
}

TEST_F(SavedListTest, AnEmptyFileIsNotASavedList) {
    m_tree.MakeFile("empty.lst");
    // A list without records still has two count bytes; here even those are absent, and reading
    // the count fails.
    EXPECT_THROW(Load(m_doc, m_tree.Path("empty.lst")), CArchiveException);
}

}  // namespace
