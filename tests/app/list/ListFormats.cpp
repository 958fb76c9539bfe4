/*
 * Checks the text the list program writes, by comparing strings in memory. Escaping is tested by
 * itself first, once for TSV fields and once for JSON strings, and then again inside whole lines,
 * together with UTC times and the optional copy column. Further tests cover what changes when the
 * output is a terminal, for lines and for progress text. The comparisons are of complete strings,
 * so a changed separator, key order or line end fails them.
 */
#include "app/list/ListFormats.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/list/ProgressLine.h"
#include "app/list/ReportEscapes.h"

namespace {

// fault names the defect that a mismatch would mean, and is printed when the case fails.
struct EscapeCase {
    const char* fault;
    std::string bytes;
    std::string expected;
};

TEST(ReportEscapes, TsvFieldsEscapeBackslashControlBytesAndBrokenUtf8) {
    // Some literals are split before an "a" because C++ would otherwise read it as a further hex
    // digit of the escape. In the cut sequence, e2 82 lacks its third byte: both bytes are
    // escaped, and the "a" that follows is kept.
    const EscapeCase cases[] = {
        {"plain text changed", "plain name.txt", "plain name.txt"},
        {"backslash not doubled", "a\\b", "a\\\\b"},
        {"tab, line feed, carriage return", "\t\n\r", "\\t\\n\\r"},
        {"other control bytes and DEL", "\x01\x1b\x1f\x7f", "\\x01\\x1b\\x1f\\x7f"},
        {"a byte that is never UTF-8", "\xff", "\\xff"},
        {"valid UTF-8 escaped", "caf\xc3\xa9 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xf0\x9f\x98\x80"},
        {"control character above 0x7F escaped", "\xc2\x9b", "\xc2\x9b"},
        {"overlong form taken", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate taken", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"past U+10FFFF taken", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"cut sequence taken, or the next byte swallowed",
         "\xe2\x82"
         "a",
         "\\xe2\\x82"
         "a"},
        {"stray continuation byte taken",
         "\x80"
         "a",
         "\\x80"
         "a"},
        {"cut sequence at the end read past it", "x\xf0\x9f", "x\\xf0\\x9f"},
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(TsvField(c.bytes), c.expected) << c.fault;
}

TEST(ReportEscapes, JsonStringsEscapeControlsAndBrokenUtf8AsSurrogates) {
    // A byte that is not valid UTF-8 becomes the code 0xDC00 plus the byte, so ff gives dcff.
    // Valid UTF-8 never holds a surrogate, so a reader can tell such bytes apart and get them
    // back. Unlike in TSV fields, U+009B is escaped here too.
    const EscapeCase cases[] = {
        {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"short escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {"other control characters", "\x01\x1b\x7f\xc2\x9b", R"("\u0001\u001b\u007f\u009b")"},
        {"a byte that is not UTF-8",
         "bad\xff"
         "byte",
         R"("bad\udcffbyte")"},
        {"each byte of a cut sequence", "\xe2\x82", R"("\udce2\udc82")"},
        {"valid UTF-8 escaped", "caf\xc3\xa9/\xf0\x9f\x98\x80", "\"caf\xc3\xa9/\xf0\x9f\x98\x80\""},
        {"empty", "", R"("")"},
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(JsonString(c.bytes), c.expected) << c.fault;
}

TEST(ListFormats, TimesAreUtcToTheSecondRoundedDown) {
    // Times are in nanoseconds. The second case lies one nanosecond short of the next second and
    // still shows :40.
    EXPECT_EQ(UtcTimeText(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(UtcTimeText(1'000'000'000'999'999'999), "2001-09-09T01:46:40Z");
    EXPECT_EQ(UtcTimeText(-1), "1969-12-31T23:59:59Z") << "before 1970 rounds down, not to 0";
    EXPECT_EQ(UtcTimeText(-1'000'000'000), "1969-12-31T23:59:59Z");
    // Plain integer division rounds toward 0 and would give -1 second here; rounding down gives
    // -2, hence :58.
    EXPECT_EQ(UtcTimeText(-1'000'000'001), "1969-12-31T23:59:58Z");
}

class CopyColumnTest : public ::testing::Test {
protected:
    // The name and path hold a tab, so the tests that use this file also see escaping inside whole
    // lines. The time is 10^18 nanoseconds, or 10^9 seconds.
    CListedFile File(std::optional<unsigned> copy) const {
        return {3, "a\tb", 5, 1'000'000'000'000'000'000, "/x/a\tb", copy};
    }
};

TEST_F(CopyColumnTest, TsvWritesTheSetNumberZeroOrAnEmptyFieldOnlyWhenTheColumnIsAsked) {
    EXPECT_EQ(TsvHeader(CopyColumn::omitted), "group\tname\tsize\tmtime\tpath\n");
    EXPECT_EQ(TsvHeader(CopyColumn::written), "group\tname\tsize\tmtime\tpath\tcopy\n");
    const std::string fields = "3\ta\\tb\t5\t2001-09-09T01:46:40Z\t/x/a\\tb";
    EXPECT_EQ(TsvLine(File(2), CopyColumn::written, TextTarget::exact), fields + "\t2\n");
    EXPECT_EQ(TsvLine(File(0), CopyColumn::written, TextTarget::exact), fields + "\t0\n");
    // Without a number the field is empty but its tab stays, so the line has as many fields as the
    // header.
    EXPECT_EQ(TsvLine(File(std::nullopt), CopyColumn::written, TextTarget::exact), fields + "\t\n");
    EXPECT_EQ(TsvLine(File(2), CopyColumn::omitted, TextTarget::exact), fields + "\n");
}

TEST_F(CopyColumnTest, JsonWritesTheSetNumberZeroOrNullOnlyWhenTheKeyIsAsked) {
    // The closing brace is left off so that each case can add its copy key or none. In the raw
    // string \t is a backslash and a t, the JSON escape itself.
    const std::string keys =
        R"({"group":3,"name":"a\tb","size":5,"mtime":"2001-09-09T01:46:40Z","path":"/x/a\tb")";
    EXPECT_EQ(JsonLine(File(2), CopyColumn::written), keys + ",\"copy\":2}\n");
    EXPECT_EQ(JsonLine(File(0), CopyColumn::written), keys + ",\"copy\":0}\n");
    EXPECT_EQ(JsonLine(File(std::nullopt), CopyColumn::written), keys + ",\"copy\":null}\n");
    EXPECT_EQ(JsonLine(File(2), CopyColumn::omitted), keys + "}\n");
}

TEST(ListFormats, ATerminalGetsControlCharactersEscapedInEveryFormatAndExactBytesElsewhere) {
    // U+009B is valid UTF-8, but a terminal may take it as the start of a control sequence. The
    // exact target must keep its bytes unchanged.
    const CListedFile file{1, "x\xc2\x9b", 0, 0, "/d/x\xc2\x9b", std::nullopt};
    EXPECT_EQ(TsvLine(file, CopyColumn::omitted, TextTarget::terminal),
              "1\tx\\xc2\\x9b\t0\t1970-01-01T00:00:00Z\t/d/x\\xc2\\x9b\n");
    EXPECT_EQ(TsvLine(file, CopyColumn::omitted, TextTarget::exact),
              "1\tx\xc2\x9b\t0\t1970-01-01T00:00:00Z\t/d/x\xc2\x9b\n");
    // The length is given because the entry ends in a NUL, where a string built from the bare
    // literal would stop: six characters and the NUL make 7.
    EXPECT_EQ(Paths0Entry("/d/a\nb", TextTarget::exact), std::string("/d/a\nb\0", 7));
    EXPECT_EQ(Paths0Entry("/d/a\nb", TextTarget::terminal), "/d/a\\x0ab\\x00");
}

TEST(ProgressLine, ShowsTextsOnlyOnATerminalWithTheirControlBytesEscaped) {
    std::ostringstream err;
    CProgressLine progress(err, true);
    // The text holds a sequence that would set a terminal's title. Its ESC and BEL come out as
    // hex, while backslashes stay single, unlike in TSV. Both ShowText and Clear return to the
    // line's start and erase it.
    progress.ShowText("Searching c:\\e\x1b]0;T\x07\\*.*...");
    progress.Clear();
    EXPECT_EQ(err.str(), "\r\033[KSearching c:\\e\\x1b]0;T\\x07\\*.*...\r\033[K");

    // When the output is not a terminal, not even the erase sequence may be written, as it would
    // end up in a log.
    std::ostringstream none;
    CProgressLine hidden(none, false);
    hidden.ShowText("Searching c:\\*.*...");
    hidden.Clear();
    EXPECT_EQ(none.str(), "");
}

}  // namespace
