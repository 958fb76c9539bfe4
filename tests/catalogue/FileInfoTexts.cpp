/*
 * Checks how a file record turns its packed time, date, size, name and folder into display text,
 * and that its fields stay independent of each other. Tables feed raw values to a record and
 * compare the finished string, with the fault each row guards against printed on failure. The last
 * tests cover the default record, lowering a found name, and creation through the runtime class.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "platform/core/Text.h"

namespace {

struct DateTimeCase {
    const char* fault;
    std::uint16_t wTime;
    std::uint16_t wDate;
    const char* text;
};

// The date word holds the year since 1980 in its top 7 bits, then 4 bits of month and 5 of day:
// 0x1D9F is 14, 12, 31. The time word holds 5 bits of hour and 6 of minutes: 0x5200 is 10 and 16.
// Seconds are not shown.
TEST(FileInfoTexts, DateTimeTextDecodesThePackedWords) {
    const DateTimeCase cases[] = {
        {"last minute of a year", 0xBF7D, 0x1D9F, "1994.12.31  23:59"},
        {"minutes taken from bits 5 to 10", 0x5200, 0x1D9F, "1994.12.31  10:16"},
        {"zero date shown unclamped", 0x0000, 0x0000, "1980.00.00  00:00"},
    };
    const CFolder folder{"c:\\", {}};
    for (const DateTimeCase& c : cases) {
        const CFileInfo record("A.TXT", c.wTime, c.wDate, 0, folder, false);
        EXPECT_EQ(record.DateTimeText(), c.text) << c.fault;
    }
}

struct SizeCase {
    const char* fault;
    std::uint64_t bytes;
    const char* text;
};

// The size is bytes / 1024 with three decimals, padded to at least seven characters before "KB".
// 64 bytes are 0.0625, a tie that gives 0.063, where rounding to even would give 0.062.
TEST(FileInfoTexts, SizeTextRoundsHalfUpAndWidensForLargeFiles) {
    const SizeCase cases[] = {
        {"zero padded to seven", 0, "  0.000KB"},
        {"exact tie rounds up, not to even", 64, "  0.063KB"},
        {"192 bytes", 192, "  0.188KB"},
        {"one and a half", 1536, "  1.500KB"},
        {"largest 32-bit size never rounds up to the next kilobyte", 4294967295u, "4194303.999KB"},
        {"ten megabytes widen the field", 10485760, "10240.000KB"},
        {"sizes past 4 GiB are not cut to 32 bits", 5ull << 30, "5242880.000KB"},
    };
    const CFolder folder{"c:\\", {}};
    for (const SizeCase& c : cases) {
        const CFileInfo record("A.TXT", 0, 0, c.bytes, folder, false);
        EXPECT_EQ(record.SizeText(), c.text) << c.fault;
    }
}

struct LineCase {
    const char* fault;
    const char* name;
    const char* line;
};

TEST(FileInfoTexts, RecordLinePadsShortNamesAndKeepsLongOnesWhole) {
    const LineCase cases[] = {
        {"short name padded to twelve", "A.BAT",
         "A.BAT       \t1994.03.10  06:20\t  0.500KB\tc:\\dos\\\n"},
        {"twelve characters, no blank", "AUTOEXEC.BAT",
         "AUTOEXEC.BAT\t1994.03.10  06:20\t  0.500KB\tc:\\dos\\\n"},
        {"long name not cut", "a-long-file-name.txt",
         "a-long-file-name.txt\t1994.03.10  06:20\t  0.500KB\tc:\\dos\\\n"},
    };
    const CFolder folder{"c:\\dos\\", {}};
    for (const LineCase& c : cases) {
        // These words decode to 06:20 and 1994.03.10, and 512 bytes to 0.500KB, so only the name
        // varies between the rows.
        const CFileInfo record(c.name, 0x3280, 0x1C6A, 512, folder, false);
        EXPECT_EQ(record.RecordLine(), c.line) << c.fault;
    }
}

TEST(FileInfoTexts, DefaultRecordHasEmptyNameAndDirectory) {
    const CFileInfo record;
    EXPECT_EQ(record.m_strName, "");
    EXPECT_EQ(record.m_strPath, "");
    EXPECT_EQ(record.m_dwSize, 0u);
    EXPECT_FALSE(record.m_bHighlighted);
    EXPECT_EQ(record.NativeName(), "");
}

// The name shares its last bytes with the time and date: changing it must
// leave them, and the native name the delete uses, as they were.
TEST(FileInfoTexts, LoweringAFoundNameKeepsTheNativeNameAndTheOtherFields) {
    static constexpr char kNative[] = "ReadMe.TXT";
    const CFolder folder{"c:\\dos\\", {}};
    CFileInfo record(CFoundName::Found(kNative), 0x3280, 0x1C6A, 512, folder, true);
    record.SetOrigin(42, 7, 9);
    // Lowers the shown name in place. The native spelling must survive, since file systems that
    // tell case apart would not find "readme.txt".
    AnsiLower(record.m_strName);
    EXPECT_EQ(record.m_strName, "readme.txt");
    EXPECT_EQ(record.NativeName(), "ReadMe.TXT");
    EXPECT_EQ(record.RecordLine(), "readme.txt  \t1994.03.10  06:20\t  0.500KB\tc:\\dos\\\n");
    EXPECT_EQ(record.Identity().inode, 42u);
    EXPECT_EQ(record.Identity().ctimeNs, 9);
    EXPECT_TRUE(record.m_bHighlighted);
}

TEST(FileInfoTexts, RecordClassIsRegisteredForLoading) {
    const CRuntimeClass* pClass = CRuntimeClass::Load("CFileInfo");
    ASSERT_EQ(pClass, RUNTIME_CLASS(CFileInfo));
    EXPECT_EQ(pClass->m_wSchema, 1);
    // The object comes from the heap and belongs to the caller, hence the delete below.
    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(pObject, nullptr);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CFileInfo)));
    delete pObject;
}

}  // namespace
