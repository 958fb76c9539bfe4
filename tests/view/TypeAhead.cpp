// Typing at the list: the prefix typed so far, and the row each prefix
// brings to the top, stepping on from the top and wrapping to the head.
#include "view/TypeAhead.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "catalogue/Folder.h"
#include "platform/ui/SimulatedInput.h"
#include "tests/support/program/ProgramTest.h"

namespace {

using namespace std::chrono_literals;

// The time is handed to Type with each character, so the limit is tested to the millisecond
// without sleeping.
TEST(TypeAhead, APauseOfASecondStartsANewPrefix) {
    CTypeAhead typed;
    const CTypeAhead::Clock::time_point t0{};
    EXPECT_EQ(typed.Type("b", t0), "b");
    EXPECT_EQ(typed.Type("r", t0 + 999ms), "br") << "just within the second";
    EXPECT_EQ(typed.Type("a", t0 + 1998ms), "bra") << "measured from the last character";
    // 2998 is exactly 1000 ms after the character at 1998, and that already starts anew; the gaps
    // of 999 ms before it did not.
    EXPECT_EQ(typed.Type("b", t0 + 2998ms), "b") << "a whole second's pause";
    EXPECT_EQ(typed.Type("\xC3\xA9", t0 + 3000ms), "b\xC3\xA9");
}

// One code point for each UTF-8 length from one to four bytes. 0x6587 splits into the bits 0110,
// 010110 and 000111, which give E6, 96 and 87. A surrogate comes out as the replacement character
// U+FFFD.
TEST(TypeAhead, CodePointsBecomeTheirUtf8) {
    EXPECT_EQ(Utf8Of('a'), "a");
    EXPECT_EQ(Utf8Of(0xE9), "\xC3\xA9");
    EXPECT_EQ(Utf8Of(0x6587), "\xE6\x96\x87");
    EXPECT_EQ(Utf8Of(0x1F600), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8Of(0xD800), "\xEF\xBF\xBD") << "a surrogate is no character";
}

class TypeAheadRowTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Each name twice: rows 0-1 ALPHA, 2-3 beta, 4-5 BRAVO, 6-7 café,
        // 8-9 ZULU, 10-11 a name with a control byte, shown "ZZ\x01.TXT".
        FileNames(
            {"ALPHA.TXT", "beta.txt", "BRAVO.TXT", "caf\xC3\xA9.txt", "ZULU.TXT", "zz\x01.txt"},
            {"c:\\", "d:\\"});
    }
};

// The search begins at nTop + 1 and goes round past the last row. From row 9, "zu" passes 10 and
// 11, starts again at 0 and ends at 8; from row 8, "z" needs just one step to 9. A prefix that no
// name begins with gives -1.
TEST_F(TypeAheadRowTest, TheFirstRowAfterTheTopWhoseShownNameBeginsSoWrappingToTheHead) {
    struct Row {
        const char* fault;
        int nTop;
        const char* prefix;
        int nRow;
    };
    const Row rows[] = {
        {"from the row after the top", 0, "b", 2},
        {"without case", 0, "B", 2},
        {"a lower-case name shown in upper case", 0, "BE", 2},
        {"the next row of the same letter steps on", 2, "b", 3},
        {"past the rows of one name to the next", 3, "b", 4},
        {"a longer prefix", 0, "bra", 4},
        {"wrapping to the head", 11, "a", 0},
        {"the row after the top, when it is the name's other", 8, "z", 9},
        {"wrapping to the first of the name at the top", 9, "zu", 8},
        {"a letter of two bytes without case", 0, "CAF\xC3\x89", 6},
        {"a name as shown, its control byte escaped", 0, "zz\\x01", 10},
        {"no name begins so", 0, "q", -1},
        {"a prefix longer than any name", 0, "ALPHA.TXT.", -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(TypeAheadRow(*Document(), row.nTop, row.prefix), row.nRow) << row.fault;
}

// The list on the screen: typing brings rows to its top.
class TypeAheadWindowTest : public ProgramTest {
protected:
    // Each name fills two rows: ALPHA 0-1, BETA 2-3, BRAVO 4-5, and the DELTAs from 6 on. The
    // sixty DELTAs make the list long enough for the early rows to reach the top of the window.
    void ShowList() {
        std::vector<std::string> names{"ALPHA.TXT", "BETA.TXT", "BRAVO.TXT"};
        // Counting from 10 keeps the numbers at two digits, so their order as text is their order
        // as numbers.
        for (int i = 0; i < 60; ++i)
            names.push_back("DELTA" + std::to_string(10 + i) + ".TXT");
        names.insert(names.end(), {"ECHO.TXT", "ZULU.TXT"});
        FileNames(names, {"c:\\", "d:\\"});
        Frame()->ShowWindow(SW_SHOW);
        View()->Invalidate();
        ProcessPendingEvents();
        ASSERT_GT(View()->m_tm.tmHeight, 0) << "the list was drawn";
    }
    // Scroll position over row height gives the index of the top row. ShowList has to come first,
    // as the height it checks is the divisor.
    int Top() const { return View()->GetScrollPosition().y / View()->m_tm.tmHeight; }
};

TEST_F(TypeAheadWindowTest, TypedCharactersMoveTheTopAndSpaceAndControlKeysDoNot) {
    ShowList();
    SimulateTyping(View(), "b");
    EXPECT_EQ(Top(), 2) << "BETA";
    SimulateTyping(View(), "r");
    EXPECT_EQ(Top(), 4) << "BR: BRAVO";
    SimulateTyping(View(), "q");
    EXPECT_EQ(Top(), 4) << "no name begins BRQ: nothing changes";
    SimulateTyping(View(), " ");
    Key('E', FCONTROL);
    EXPECT_EQ(Top(), 4) << "Space and Ctrl+E type nothing";
    // The window takes its time from the real clock, so the test has to wait out the pause, with
    // 100 ms to spare.
    std::this_thread::sleep_for(CTypeAhead::kPause + 100ms);
    SimulateTyping(View(), "d");
    EXPECT_EQ(Top(), 6) << "after a pause, a new prefix: the first DELTA";
    // Without this second wait the prefix would become "dd", which no name begins with, and the
    // top would stay at 6.
    std::this_thread::sleep_for(CTypeAhead::kPause + 100ms);
    SimulateTyping(View(), "d");
    EXPECT_EQ(Top(), 7) << "the same letter again steps on";
    // ZULU is in the list, so a move here would mean that z had wrongly started a prefix of its
    // own.
    SimulateTyping(View(), "z");  // "dz": none
    EXPECT_EQ(Top(), 7);
}

}  // namespace
