// Each check of the fuzz targets holds on the real code and reports a fault
// planted in a wrong variant of it, so none can be a check that never fires.

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/list/ReportEscapes.h"
#include "app/list/ReportRequest.h"
#include "catalogue/CollationPrefix.h"
#include "catalogue/CopyNames.h"
#include "platform/core/ByteSize.h"
#include "platform/core/OptionList.h"
#include "platform/core/ProfileFile.h"
#include "platform/core/SizeText.h"
#include "platform/core/Text.h"
#include "platform/core/Wildcard.h"
#include "platform/os/DriveTable.h"
#include "platform/os/MountInfo.h"
#include "platform/os/TrashInfoPath.h"
#include "tests/fuzz/properties/DriveProperties.h"
#include "tests/fuzz/properties/EscapeProperties.h"
#include "tests/fuzz/properties/FuzzInput.h"
#include "tests/fuzz/properties/OptionProperties.h"
#include "tests/fuzz/properties/ProfileProperties.h"
#include "tests/fuzz/properties/RoundTripProperties.h"
#include "tests/fuzz/properties/SavedListProperties.h"
#include "tests/fuzz/properties/TextProperties.h"
#include "tests/support/TempTree.h"

namespace {

using namespace std::string_literals;

// Names with every kind of byte the escapes treat apart.
const std::vector<std::string> kOddNames = {
    "REPORT.TXT",
    "tab\there",
    "line\nfeed\r",
    "back\\slash\\x41",
    "\x1b[31mred",
    "del\x7f",
    "c1 \xc2\x9b",
    "bad \xff\xfe",
    "cut \xe2\x82",
    "\xed\xa0\x80",
    "emoji \xf0\x9f\x98\x80",
    "quote\"",
    "nul\0byte"s,
    "",
};

// --- the escapes ---

TEST(EscapeChecks, HoldOnTheReportsForms) {
    // The list includes a name with a NUL inside, kept whole by its s suffix, and the empty name,
    // so each check also runs on a byte that would end a C string and on no bytes at all.
    for (const std::string& name : kOddNames) {
        EXPECT_EQ(CheckTsvField(name, TsvField), std::nullopt);
        EXPECT_EQ(CheckJsonString(name, JsonString), std::nullopt);
        EXPECT_EQ(CheckTerminalSafe(name, EscapeUnprintable), std::nullopt);
        EXPECT_EQ(CheckTerminalSafe(name, JsonString), std::nullopt);
        EXPECT_EQ(CheckChangeTest(name, EscapeUnprintable, HasUnprintable), std::nullopt);
    }
}

// Each wrong escaper runs the real one and then spoils one thing in its result, so a finding can
// come only from that change. c0Only is written from scratch instead, since a test gives a yes or
// no with nothing in it to alter.
TEST(EscapeChecks, ReportPlantedFaults) {
    // Each fault is paired with a name that triggers it. The checks hold the escapers by
    // reference, so those must be declared before the table and live until the loop over it has
    // ended.
    struct Case {
        const char* fault;
        std::string name;
        std::function<Finding(std::string_view)> check;
    };
    const Escaper tabKept = [](std::string_view bytes) {
        std::string field = TsvField(bytes);
        // Every pass turns two characters into one raw tab and so shortens the field, which is why
        // searching again from the start still ends.
        for (std::size_t at; (at = field.find("\\t")) != std::string::npos;)
            field.replace(at, 2, "\t");
        return field;
    };
    const Escaper backslashKept = [](std::string_view bytes) {
        std::string field = TsvField(bytes);
        // Stepping past the backslash that stays keeps each pair apart: four backslashes, the form
        // of two in a name, become two. Without the step they would shrink to one. Here back\\x41
        // becomes back\x41, which a reader takes for backA.
        for (std::size_t at = 0; (at = field.find("\\\\", at)) != std::string::npos; ++at)
            field.erase(at, 1);
        return field;
    };
    const Escaper invalidByteDropped = [](std::string_view bytes) {
        std::string json = JsonString(bytes);
        for (std::size_t at; (at = json.find("\\udc")) != std::string::npos;)
            json.erase(at, 6);
        return json;
    };
    const Escaper invalidByteRaw = [](std::string_view bytes) {
        // Encodes all but the last byte, then puts that byte unescaped at index 1, just inside the
        // opening quote. The input must have at least one byte, as substr throws when its start
        // lies past the end.
        return JsonString(bytes.substr(0, bytes.size() - 1))
            .insert(1, bytes.substr(bytes.size() - 1));
    };
    const Escaper c1Passed = [](std::string_view bytes) {
        std::string text = EscapeUnprintable(bytes);
        // The two bytes of U+009B are escaped as four characters each, hence the eight replaced by
        // the raw pair.
        for (std::size_t at; (at = text.find("\\xc2\\x9b")) != std::string::npos;)
            text.replace(at, 8, "\xc2\x9b");
        return text;
    };
    // Looks at single bytes only, so a C1 control (two bytes in UTF-8) passes.
    const ChangeTest c0Only = [](std::string_view bytes) {
        // The cast matters where char is signed: 0xC2 and 0x9B would be negative, count as less
        // than 0x20 and be noticed after all. With it the answer for this name is no, although
        // EscapeUnprintable changes the name.
        return std::any_of(bytes.begin(), bytes.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        });
    };
    const Case cases[] = {
        {"a tab left in a tsv field", "tab\there",
         [&](std::string_view b) { return CheckTsvField(b, tabKept); }},
        {"a backslash not doubled, so a name reads as an escape", "back\\x41",
         [&](std::string_view b) { return CheckTsvField(b, backslashKept); }},
        {"a byte that is not UTF-8 dropped from JSON", "bad \xff",
         [&](std::string_view b) { return CheckJsonString(b, invalidByteDropped); }},
        {"a byte that is not UTF-8 written raw into JSON", "bad \xff",
         [&](std::string_view b) { return CheckJsonString(b, invalidByteRaw); }},
        {"a C1 control (CSI) passed to the terminal", "c1 \xc2\x9b",
         [&](std::string_view b) { return CheckTerminalSafe(b, c1Passed); }},
        {"a change test blind to C1 controls", "c1 \xc2\x9b",
         [&](std::string_view b) { return CheckChangeTest(b, EscapeUnprintable, c0Only); }},
    };
    // The fault's description is printed when its check stays silent, which tells the table's rows
    // apart.
    for (const Case& c : cases)
        EXPECT_NE(c.check(c.name), std::nullopt) << c.fault;
}

TEST(EscapeChecks, DecodersRefuseWhatTheFormsNeverWrite) {
    EXPECT_EQ(DecodeTsvField("a\\x4"), std::nullopt) << "an escape cut short";
    EXPECT_EQ(DecodeTsvField("a\\q"), std::nullopt) << "no such escape";
    // The doubled backslash is read first and gives one backslash, so the x41 after it stays plain
    // text. Only the second \x41 is an escape, and it gives A.
    EXPECT_EQ(DecodeTsvField("\\\\x41\\x41"), "\\x41A");
    const std::vector<std::pair<std::string, std::optional<std::string>>> json = {
        {R"("\udcff\u00e9\ud83d\ude00")", "\xff\xc3\xa9\xf0\x9f\x98\x80"},
        {R"("\udc41")", std::nullopt},  // a lone surrogate that stands for no byte
        {R"("\ud83d")", std::nullopt},  // a high surrogate alone
        {"\"raw\ttab\"", std::nullopt},
        {R"("no end)", std::nullopt},
    };
    for (const auto& [text, bytes] : json) {
        // DecodeJsonString takes the view by reference and moves it past the string it read, so
        // each row needs a fresh view of its own.
        std::string_view rest = text;
        EXPECT_EQ(DecodeJsonString(rest), bytes) << text;
    }
}

// --- the text rules ---

int Collate(std::string_view a, std::string_view b) {
    return lstrcmp(a, b);
}

// The names mix case pairs in ASCII and beyond it, a prefix of another name (a and ab) and a byte
// that is not UTF-8.
TEST(TextChecks, HoldOnTheTextRules) {
    const std::vector<std::string> names = {"a",  "A",    "b",        "\xc3\x84", "\xc3\xa4",
                                            "ab", "\xff", "\xc4\x80", "\xc4\x81x"};
    for (const std::string& a : names) {
        EXPECT_EQ(CheckCaseChangeKeepsLength(a, [](std::string& t) { AnsiUpper(t); }),
                  std::nullopt);
        // The loops visit every ordered pair and triple of the nine names, 81 and 729, with
        // repeats. So each pair is also compared the other way round, and each name with itself.
        for (const std::string& b : names) {
            EXPECT_EQ(CheckKeyAgrees(a, b, CollationPrefix, Collate), std::nullopt) << a << b;
            for (const std::string& c : names)
                EXPECT_EQ(CheckTotalOrder(a, b, c, Collate), std::nullopt) << a << b << c;
        }
    }
}

TEST(TextChecks, ReportPlantedFaults) {
    // Rock, paper, scissors: each letter beats the one before it.
    const Collation cyclic = [](std::string_view l, std::string_view r) {
        if (l == r)
            return 0;
        // For the letters a to c the difference lies between -2 and 2, and adding 3 keeps the left
        // side of % positive. b against a gives 4 % 3 = 1 and c against b the same, but a against
        // c gives (-2 + 3) % 3 = 1 too, which closes the circle.
        return (l[0] - r[0] + 3) % 3 == 1 ? 1 : -1;
    };
    // Folds both copies before comparing, so a and A come out as equal though their bytes differ.
    // The order the check wants gives zero to identical names only.
    const Collation caseBlind = [](std::string_view l, std::string_view r) {
        std::string a(l), b(r);
        AnsiLower(a);
        AnsiLower(b);
        return a.compare(b);
    };
    // Says less for a against b and for b against a alike, so both names would come before each
    // other.
    const Collation alwaysLess = [](std::string_view l, std::string_view r) {
        return l == r ? 0 : -1;
    };
    // Packs the first eight bytes with the first one highest, and fills short names with zeros, so
    // that comparing the numbers compares the bytes. Without the cast a negative char would set
    // the bits of the bytes before it. B (0x42) gets a smaller key than a (0x61), while the
    // collation puts a first.
    const CollationKey rawBytes = [](std::string_view name) {
        std::uint64_t key = 0;
        for (std::size_t i = 0; i < 8; ++i)
            key = key << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
        return key;
    };
    // Plain SS would not do: it takes two bytes, just as the sharp s does, and the length would
    // stay the same. The added combining accent makes it four, so the seven bytes of the sample
    // word become nine.
    const CaseChange sharpSWidened = [](std::string& text) {
        for (std::size_t at; (at = text.find("\xc3\x9f")) != std::string::npos;)
            text.replace(at, 2, "SS\xcc\x81");
    };
    EXPECT_NE(CheckTotalOrder("a", "b", "c", cyclic), std::nullopt) << "not transitive";
    EXPECT_NE(CheckTotalOrder("a", "A", "b", caseBlind), std::nullopt) << "zero for a and A";
    EXPECT_NE(CheckTotalOrder("a", "b", "c", alwaysLess), std::nullopt) << "not antisymmetric";
    EXPECT_NE(CheckKeyAgrees("a", "B", rawBytes, Collate), std::nullopt) << "a key not folded";
    // The literal is split because e is a hex digit: written in one piece, it would be read as
    // part of the \x9f escape.
    EXPECT_NE(CheckCaseChangeKeepsLength("stra\xc3\x9f"
                                         "e",
                                         sharpSWidened),
              std::nullopt);
}

// --- the round trips, for readers whose writer is at hand ---

// A list of items separated by ";", with "\;" and "\\" inside an item, as
// a reader of the profile's lists would be written.
std::string ListText(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        // Tells the first item by its address and not by the text being empty so far. An empty
        // first item thus keeps its separator: an empty item and then a are written as ;a, where
        // the other test would write a alone.
        if (&item != &items.front())
            text += ';';
        for (const char c : item) {
            if (c == ';' || c == '\\')
                text += '\\';
            text += c;
        }
    }
    return text;
}

std::vector<std::string> ListItems(std::string_view text) {
    // Starts with one item already open, so n separators give n + 1 items and an empty text gives
    // one empty item, not an empty list.
    std::vector<std::string> items(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ';') {
            items.emplace_back();
        } else {
            // After a backslash the next byte is taken as it is, and ++i keeps the loop from
            // seeing it as a separator: a\;b is the one item a;b. A backslash at the very end has
            // nothing to quote and stands for itself.
            items.back() += text[i] == '\\' && i + 1 < text.size() ? text[++i] : text[i];
        }
    }
    return items;
}

TEST(RoundTripChecks, HoldOnSoundCodesAndReportPlantedFaults) {
    const std::vector<std::string> items = {"a;b", "back\\slash", "\xff"};
    // The first item, a;b, goes out with its separator bare, so the three items come back as four.
    const ItemsWriter escapesForgotten = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& item : list)
            text += (text.empty() ? "" : ";") + item;
        return text;
    };
    EXPECT_EQ(CheckItemsRoundTrip(items, ListText, ListItems), std::nullopt);
    EXPECT_NE(CheckItemsRoundTrip(items, escapesForgotten, ListItems), std::nullopt);

    const BytesDecoder tsvDecoder = DecodeTsvField;
    EXPECT_EQ(CheckBytesRoundTrip("tab\there\xff", TsvField, tsvDecoder), std::nullopt);
    // The loss is in the writer, so the decoder accepts the field without complaint and only the
    // comparison with the original bytes can show it. The input must not be empty, as substr(1)
    // would throw.
    const BytesEncoder firstByteDropped = [](std::string_view b) { return TsvField(b.substr(1)); };
    EXPECT_NE(CheckBytesRoundTrip("tab\there\xff", firstByteDropped, tsvDecoder), std::nullopt);

    const TextMap upper = [](std::string_view text) {
        std::string changed(text);
        AnsiUpper(changed);
        return changed;
    };
    // Adds one more number on each pass, so a second pass ends in (2) (2) and differs from the
    // first. Upper-casing, in contrast, has nothing left to do the second time.
    const TextMap numbered = [](std::string_view text) { return std::string(text) + " (2)"; };
    EXPECT_EQ(CheckIdempotent("Copy of a.txt", upper), std::nullopt);
    EXPECT_NE(CheckIdempotent("Copy of a.txt", numbered), std::nullopt);
}

// --- the values of the options ---

TEST(OptionChecks, ListsRoundTripAndAWriterThatForgetsAnEscapeIsCaught) {
    // The item ending in a backslash stands just before another item on purpose: its last byte
    // meets the separator.
    const std::vector<std::string> items = {"a\\", "b", "x;y", "\\;", "*.tmp", "\xff"};
    EXPECT_EQ(CheckItemsRoundTrip(items, JoinOptionList, SplitOptionList), std::nullopt);
    const ItemsWriter backslashNotEscaped = [](const std::vector<std::string>& list) {
        std::string text;
        for (const std::string& item : list) {
            text += text.empty() ? "" : ";";
            for (const char c : item)
                text += c == ';' ? std::string("\\;") : std::string(1, c);
        }
        return text;
    };
    EXPECT_NE(CheckItemsRoundTrip(items, backslashNotEscaped, SplitOptionList), std::nullopt);
}

TEST(OptionChecks, SizesReadAsWrittenAndPlantedFaultsAreCaught) {
    // The long numbers sit on both sides of the 64-bit limit. 16777215T still fits, while
    // 16777216T is 2^24 times 2^40, exactly 2^64, one more than the largest value. The texts from
    // 1.5M on, apart from their digits, try a fraction, a sign, a missing number, a unit of two
    // letters and blanks.
    const std::vector<std::string> texts = {"500",
                                            "4K",
                                            "1m",
                                            "2G",
                                            "3t",
                                            "0",
                                            "007",
                                            "18446744073709551615",
                                            "18446744073709551616",
                                            "16777215T",
                                            "16777216T",
                                            "1.5M",
                                            "-1",
                                            "",
                                            "K",
                                            "4KB",
                                            " 4",
                                            "4 "};
    for (const std::string& text : texts)
        EXPECT_EQ(CheckSizeReading(text, ParseByteSize), std::nullopt) << text;
    // Multiplies as it reads, wrapping past 64 bits.
    const SizeReader wraps = [](std::string_view text) -> std::optional<std::uint64_t> {
        std::uint64_t value = 0;
        std::size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Looks for a unit only when exactly one character follows the digits, so text[i] is not
        // read past the end. OR with 0x20 lowers an ASCII letter, and the place in kmgt gives the
        // shift: k is 0 and shifts by 10, t is 3 and shifts by 40.
        const std::size_t unit = i + 1 == text.size()
                                     ? std::string_view("kmgt").find(text[i] | 0x20)
                                     : std::string_view::npos;
        if (i == 0 || (i < text.size() && unit == std::string_view::npos))
            return std::nullopt;
        // 4k gives 4 << 10 = 4096, as it should. 16777216T shifts 2^24 by 40, which pushes its
        // only set bit out and leaves 0, a size where a refusal is due.
        return i == text.size() ? value : value << (10 * (unit + 1));
    };
    EXPECT_EQ(CheckSizeReading("4k", wraps), std::nullopt);
    EXPECT_NE(CheckSizeReading("18446744073709551616", wraps), std::nullopt);
    EXPECT_NE(CheckSizeReading("16777216T", wraps), std::nullopt);

    // The sizes stand on both sides of the steps to 1024 and 1048576, where the unit or the
    // rounding may change, and reach up to the largest 64-bit value.
    for (const std::uint64_t nBytes :
         {0ULL, 1023ULL, 1024ULL, 1536ULL, 1048575ULL, 1048576ULL, 5ULL << 40, 1ULL << 62, ~0ULL})
        EXPECT_EQ(CheckSizeForPeople(nBytes, SizeForPeople), std::nullopt) << nBytes;
    // Right for 2048, which it writes as 2.0 KB, but it has no larger unit, so 1048576 comes out
    // as 1024.0 KB. The 48 characters are enough: the largest size takes 17 digits before the
    // point.
    const SizeWriter kilobytesOnly = [](std::uint64_t nBytes) {
        char text[48];
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(nBytes) / 1024);
        return nBytes < 1024 ? std::to_string(nBytes) + " bytes" : std::string(text);
    };
    EXPECT_EQ(CheckSizeForPeople(2048, kilobytesOnly), std::nullopt);
    EXPECT_NE(CheckSizeForPeople(1048576, kilobytesOnly), std::nullopt);
    // Scales by 1024/1000 before the real writer divides by 1024: 10240 becomes 10485, about 10.24
    // KB where 10 is right.
    const SizeWriter decimalKilobytes = [](std::uint64_t nBytes) {
        return nBytes < 1024 ? std::to_string(nBytes) + " bytes"
                             : SizeForPeople(nBytes * 1024 / 1000);
    };
    EXPECT_NE(CheckSizeForPeople(10240, decimalKilobytes), std::nullopt);
}

TEST(OptionChecks, WildcardsMatchTheirNamesAndPlantedFaultsAreCaught) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"main.c", "main.c"}, {"main.c", "MAIN.C"}, {"a]b", "a]b"},       {"a.b", "aXb"},
        {"a*b", "aXb"},       {"[!x]\\", "y"},      {"\xff\xfe", "\xff"}, {".hidden", ".hidden"}};
    // Each pair serves both checks, but they take it in opposite order: the first wants the
    // pattern before the name, the second the name before the pattern.
    for (const auto& [pattern, name] : cases) {
        EXPECT_EQ(CheckLiteralPattern(pattern, name, IsWildcard, MatchesWildcard), std::nullopt);
        EXPECT_EQ(CheckQuotedName(name, pattern, IsWildcard, MatchesWildcard), std::nullopt);
    }
    // fnmatch returns 0 for a match. With case folded, main.c also matches MAIN.C, although a
    // pattern without wildcards should match its own spelling only.
    const WildcardMatch caseFolded = [](const std::string& pattern, const std::string& name) {
        return ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    };
    EXPECT_NE(CheckLiteralPattern("main.c", "MAIN.C", IsWildcard, caseFolded), std::nullopt);
    // Closes brackets without seeing the quoting.
    const WildcardTest quotingUnseen = [](std::string_view text) {
        // Any non-empty text without a [ passes. One with a [ needs a ] somewhere after it, even
        // if a backslash quotes the [, so a[b in quoted form is wrongly turned down.
        const std::size_t open = text.find('[');
        return !text.empty() &&
               (open == std::string_view::npos || text.find(']', open) != std::string_view::npos);
    };
    EXPECT_NE(CheckQuotedName("a[b", "", quotingUnseen, MatchesWildcard), std::nullopt);
}

// The forms of the table the names of copies are read by.
const CopyNameForms& CopyNameFormsOfTheTable() {
    // Filled once, on the first call, by a lambda called on the spot. Being static, the table
    // outlives every check that holds the returned reference.
    static const CopyNameForms forms = [] {
        CopyNameForms table;
        for (const CCopyNameForm& form : kCopyNameForms)
            table.push_back(form.form);
        return table;
    }();
    return forms;
}

TEST(OptionChecks, CopiesComeFromTheFormsForGoodAndPlantedFaultsAreCaught) {
    const TextMap filingName = [](std::string_view name) {
        std::string storage;
        // The result is copied into a string of its own while storage still exists, so the caller
        // gets nothing that depends on this local.
        return std::string(FilingName(name, true, storage));
    };
    std::vector<std::string> names(kOddNames);
    for (const CCopyNameForm& form : kCopyNameForms)
        names.emplace_back(form.example);
    // These put the number where a simple rule goes astray: after the extension, before another
    // form, between two extensions, after a dot that begins no extension, and in the middle of the
    // name.
    for (const char* name : {"report (1).txt (2)", "Copy of report (2) - Copy.txt",
                             "archive.tar (2).gz", "Chapter 1. Intro (2)", "Top (1) Hits.mp3"})
        names.emplace_back(name);
    for (const std::string& name : names) {
        EXPECT_EQ(CheckCopiedNameFromForms(name, CopyNameFormsOfTheTable(), CopiedName),
                  std::nullopt)
            << name;
        EXPECT_EQ(CheckIdempotent(name, filingName), std::nullopt) << name;
    }
    // Takes off any blank and parenthesis before the extension, once.
    const auto lastParenthesisTakenOff = [](std::string_view name) -> std::optional<std::string> {
        // Without a dot, rfind gives npos and min turns it into the length, so the whole name
        // counts as the part before the extension. In report (2).txt the dot is at 10, the
        // character before it is the closing parenthesis and the blank is at 6, which leaves
        // report.txt.
        const std::size_t dot = std::min(name.rfind('.'), name.size());
        const std::size_t open = name.rfind(" (", dot);
        if (open == std::string_view::npos || dot == 0 || name[dot - 1] != ')')
            return std::nullopt;
        return std::string(name.substr(0, open)) + std::string(name.substr(dot));
    };
    EXPECT_EQ(CheckCopiedNameFromForms("report (2).txt", CopyNameFormsOfTheTable(),
                                       lastParenthesisTakenOff),
              std::nullopt);
    // The helper does not look at what the parentheses hold, so draft is taken off like a number,
    // and no form of the table gives that.
    EXPECT_NE(CheckCopiedNameFromForms("report (draft).txt", CopyNameFormsOfTheTable(),
                                       lastParenthesisTakenOff),
              std::nullopt);
    const TextMap onceOnly = [&](std::string_view name) {
        return lastParenthesisTakenOff(name).value_or(std::string(name));
    };
    // The first pass gives report (1).txt and the second report.txt, so the name is not settled
    // after one.
    EXPECT_NE(CheckIdempotent("report (1) (2).txt", onceOnly), std::nullopt);
}

// --- the trash's restore records ---

TEST(TrashInfoChecks, PathsRoundTripInSafeBytesAndPlantedFaultsAreCaught) {
    const BytesDecoder decode = DecodeTrashInfoPath;
    for (const std::string& name : kOddNames) {
        // The added %41 must come back as those three characters and not as A, and the newline
        // must not reach the value raw, since it would end the record's line.
        const std::string path = "/srv/" + name + "%41\n";
        EXPECT_EQ(CheckBytesRoundTrip(path, EncodeTrashInfoPath, decode), std::nullopt);
        EXPECT_EQ(CheckOnlyBytesOf(EncodeTrashInfoPath(path), kTrashInfoValueBytes), std::nullopt);
    }
    // Encodes byte by byte, so that one byte can be let through while the real encoder handles the
    // others. /a b has no percent sign and survives; /a%41 goes out unchanged and is read back as
    // /aA.
    const BytesEncoder percentKept = [](std::string_view path) {
        std::string value;
        for (const char c : path)
            value += c == '%' ? std::string("%") : EncodeTrashInfoPath(std::string_view(&c, 1));
        return value;
    };
    EXPECT_EQ(CheckBytesRoundTrip("/a b", percentKept, decode), std::nullopt);
    EXPECT_NE(CheckBytesRoundTrip("/a%41", percentKept, decode), std::nullopt);
    // Checked for its bytes and not by a round trip: a decoder may well give a raw newline back,
    // yet in the record it would split the line.
    const BytesEncoder newlineKept = [](std::string_view path) {
        std::string value;
        for (const char c : path)
            value += c == '\n' ? std::string("\n") : EncodeTrashInfoPath(std::string_view(&c, 1));
        return value;
    };
    EXPECT_NE(CheckOnlyBytesOf(newlineKept("/a\nb"), kTrashInfoValueBytes), std::nullopt);
}

// --- the profile ---

const std::string kProfileText =
    "\xEF\xBB\xBF; written by hand\r\n[Drives]\r\nC=/home/ann\r\nc=/shadowed\r\n\r\n"
    "; about the options\r\n[Options]\r\nJobs = \" 4 \"\r\n[drives]\r\nD=/later\r\n"
    "odd line\r\n[Last]\r\nKey=value";

TEST(ProfileChecks, HoldOnTheProfile) {
    // The edits add a key to a section that is there twice, to a new one and to one spelled in
    // another case, and change a key that exists. Their values have what a line-based format can
    // lose: blanks at the ends, a newline, quotes, and nothing at all.
    const ProfileEdit edits[] = {
        {"Options", "Jobs", "8"},       {"Drives", "E", "  /media/x  "},
        {"New Section", "Key", "a\nb"}, {"last", "Other", "\"quoted\""},
        {"Options", "Keep", ""},
    };
    for (const ProfileEdit& edit : edits)
        EXPECT_EQ(CheckProfileEdit(kProfileText, edit, RealProfileOperations()), std::nullopt)
            << edit.key;
}

TEST(ProfileChecks, ReportPlantedFaults) {
    // Each variant starts as the real operations and has one of them replaced, so the check meets
    // the planted fault with the rest sound.
    ProfileOperations appendedAtTheEnd = RealProfileOperations();
    appendedAtTheEnd.setAndWrite = [](std::string_view text, std::string_view, std::string_view key,
                                      std::string_view value) {
        // Leaves the section unused. The line lands under [Last], the final section of the text,
        // so looking up Z in Drives does not find it.
        return std::string(text) + "\n" + std::string(key) + "=" + std::string(value) + "\n";
    };
    ProfileOperations quotesForgotten = RealProfileOperations();
    quotesForgotten.setAndWrite = [](std::string_view text, std::string_view section,
                                     std::string_view key, std::string_view value) {
        // Strips the blanks before the real writer sees them, so it has no reason to protect them:
        // " 2" is stored and read back as "2".
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        return RealProfileOperations().setAndWrite(text, section, key, value);
    };
    // Reads each line in turn, so that a later section or key overwrites an earlier one.
    ProfileOperations lastWins = RealProfileOperations();
    lastWins.get = [](std::string_view text, std::string_view section, std::string_view key) {
        std::optional<std::string> value;
        std::string current;
        for (std::size_t begin = 0; begin < text.size();) {
            const std::size_t end = std::min(text.find('\n', begin), text.size());
            const std::string line(text.substr(begin, end - begin));
            // For a last line without a newline, end is the text's length and begin goes one past
            // it, which ends the loop.
            begin = end + 1;
            if (line.starts_with("[")) {
                // The count is the place of the ] less one: in [A] it is at 2, which leaves one
                // character. Without a ] the count is huge and substr takes the rest of the line.
                current = line.substr(1, line.find(']') - 1);
            } else if (const auto found = CProfileFile::Parse("[s]\n" + line).Get("s", key);
                       found && current == section) {
                value = found;
            }
        }
        return value;
    };
    const ProfileEdit jobs{"Options", "Jobs", " 2"};
    EXPECT_NE(CheckProfileEdit(kProfileText, {"Drives", "Z", "/z"}, appendedAtTheEnd), std::nullopt)
        << "a key added to the wrong section";
    EXPECT_NE(CheckProfileEdit(kProfileText, jobs, quotesForgotten), std::nullopt)
        << "a blank at the front of a value lost";
    EXPECT_NE(CheckProfileEdit("[A]\nk=1\n", {"A", "j", "2"}, lastWins), std::nullopt)
        << "a later duplicate wins";
}

// --- the saved list ---

TEST(SavedListChecks, ReportPlantedFaults) {
    // A proper refusal: not opened, one message, catalogue unchanged and a small largest
    // allocation. The variants below return it wherever they are meant to behave.
    const OpenOutcome refused{false, {"Unexpected file format."}, true, 512};
    // The old program's Open: one record loads, appended to the catalogue.
    const SavedListOpen oneRecordLoads = [&](std::string_view bytes) {
        // The s suffix keeps the zero byte in the prefix. Without it the prefix would end after
        // \x01 and match other counts too, such as 0x0101.
        if (bytes.starts_with("\x01\x00"s))
            return OpenOutcome{true, {}, false};
        return IsEmptySavedList(bytes) ? OpenOutcome{true, {}, true} : refused;
    };
    // Knows an empty list only by its two-byte count of zero. The same zero in the long form, FF
    // FF and then four bytes, is refused though it holds no records.
    const SavedListOpen bigCountRefused = [&](std::string_view bytes) {
        return bytes == "\0\0"s ? OpenOutcome{true, {}, true} : refused;
    };
    const SavedListOpen silentRefusal = [](std::string_view bytes) {
        return OpenOutcome{IsEmptySavedList(bytes), {}, true};
    };
    // Room for the records the count announces, before any is read.
    const SavedListOpen allocatesForTheCount = [&](std::string_view bytes) {
        OpenOutcome outcome = refused;
        // 4,000,000,000 records of 48 bytes make 192,000,000,000 bytes, reported without being
        // allocated. Inputs under six bytes cannot hold the long count and get the plain refusal.
        outcome.nLargestAllocation = std::size_t{4'000'000'000} * 48;
        return bytes.size() < 6 ? refused : outcome;
    };
    // Numbers are two bytes, low byte first: the count 1 at the front, and 9 before the nine
    // letters of the class name. The name is a literal of its own because C is a hex digit and
    // would join the \x00 before it; the s suffix keeps the zero bytes.
    const std::string oneRecord =
        "\x01\x00\xFF\xFF\x01\x00\x09\x00"
        "CFileInfo"s +
        "A\n";
    EXPECT_NE(CheckSavedListOpen(oneRecord, oneRecordLoads), std::nullopt);
    EXPECT_NE(CheckSavedListOpen("\xFF\xFF\0\0\0\0"s, bigCountRefused), std::nullopt);
    EXPECT_NE(CheckSavedListOpen("\x05\x00"s, silentRefusal), std::nullopt);
    // After FF FF come the bytes of 0xEE6B2800, lowest first, which is 4,000,000,000. With 14
    // bytes of filler the input is only 20 bytes long, far too short for what it announces.
    EXPECT_NE(CheckSavedListOpen("\xFF\xFF\x00\x28\x6B\xEE"s + std::string(14, 'x'),
                                 allocatesForTheCount),
              std::nullopt);
    // The same variant passes here, as refusing a count of five with a message is right. Its
    // finding above is thus about the long zero alone.
    EXPECT_EQ(CheckSavedListOpen("\x05\x00"s, bigCountRefused), std::nullopt);
}

// --- the mount table and the command lines ---

std::vector<CDrive> RealMountedDrives(std::string_view mountInfo) {
    return CDriveTable::FromMounts(mountInfo, {}).Drives();
}

const std::string kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 8:17 / /media/ann/back\\040up rw - ext4 /dev/sdb1 rw\n"
    "31 22 8:17 /sub /srv/bound rw - ext4 /dev/sdb1 rw\n"
    "32 22 0:5 / /proc rw - proc proc rw\n";

TEST(DriveChecks, HoldOnTheMountTable) {
    EXPECT_EQ(CheckMountedDrives(kMountInfo, RealMountedDrives), std::nullopt);
    EXPECT_EQ(CheckMountedDrives("", RealMountedDrives), std::nullopt);
}

TEST(DriveChecks, HoldOnTheMountPointThatHoldsAPath) {
    const MountPointFinder onDisk = [](std::string_view path, std::string_view mountInfo) {
        // Device 8:17 is mounted twice in the table, at /media/ann/back up, whose blank is written
        // \040, and at /srv/bound.
        return MountPointHolding(path, makedev(8, 17), mountInfo);
    };
    // /srv/boundary begins with the text of a mount point but does not lie under it, and / is on
    // another device, 8:1.
    for (const char* path : {"/media/ann/back up/f", "/srv/bound", "/srv/boundary", "/"})
        EXPECT_EQ(CheckMountPointHolding(kMountInfo, path, onDisk), std::nullopt) << path;
    const MountPointFinder textPrefix = [](std::string_view, std::string_view) {
        return std::optional<std::string>("/srv/bound");
    };
    EXPECT_NE(CheckMountPointHolding(kMountInfo, "/srv/boundary/f", textPrefix), std::nullopt)
        << "a mount point that is the path's text's prefix, not its ancestor";
}

TEST(DriveChecks, ReportPlantedMountFaults) {
    const MountReader relativeRoot = [](std::string_view) {
        return std::vector<CDrive>{{'c', "/", ""}, {'d', "media", "MEDIA"}};
    };
    const MountReader letterTwice = [](std::string_view) {
        return std::vector<CDrive>{{'c', "/", ""}, {'d', "/a", "A"}, {'d', "/b", "B"}};
    };
    const MountReader lowerLabel = [](std::string_view) {
        return std::vector<CDrive>{{'c', "/", ""}, {'d', "/a", "backup"}};
    };
    // Each variant has a proper first drive and one thing wrong after it: a root that is not
    // absolute, a letter used twice, or a label in lower case.
    for (const MountReader& read : {relativeRoot, letterTwice, lowerLabel})
        EXPECT_NE(CheckMountedDrives(kMountInfo, read), std::nullopt);
}

TEST(DriveChecks, HoldOnTheProfilesDrives) {
    TempTree tree;
    const ProfileDriveReader fromProfile = [&](std::string_view text) {
        // FromProfile reads a file, so each text replaces the one before it under the same name.
        // The tree is captured by reference and must outlive the reader.
        tree.MakeFile("VELTRANE.INI", text);
        return CDriveTable::FromProfile(tree.Path("VELTRANE.INI"))->Drives();
    };
    // The values try doubled slashes at the end, a relative path, quoted blanks, an empty value,
    // the root itself, whose only slash has to stay, and one letter given twice in different case.
    const std::string profile =
        "[Drives]\nC=/home/ann//\nD=relative\nE=\"/with blanks/ \"\nF=\nZ=/\nz=/again\n";
    EXPECT_EQ(CheckProfileDrives(profile, fromProfile), std::nullopt);
}

TEST(DriveChecks, ReportPlantedProfileDriveFaults) {
    const ProfileDriveReader slashKept = [](std::string_view) {
        return std::vector<CDrive>{{'c', "/home/ann/", "ANN"}};
    };
    const ProfileDriveReader relative = [](std::string_view) {
        return std::vector<CDrive>{{'c', "", ""}, {'d', "docs", "DOCS"}};
    };
    for (const ProfileDriveReader& read : {slashKept, relative})
        EXPECT_NE(CheckProfileDrives("[Drives]\nC=/home/ann/\nD=docs\n", read), std::nullopt);
}

std::variant<std::vector<CDrive>, CRefusal> ReportParse(const std::vector<std::string>& args,
                                                        const DirectoryLookup& lookup) {
    try {
        return ParseReportRequest(args, {lookup, lookup}).drives;
    } catch (const std::runtime_error& e) {
        return CRefusal{e.what()};
    }
}

TEST(DriveChecks, HoldOnTheReportsCommandLine) {
    const std::vector<std::vector<std::string>> commandLines = {
        {"--format", "tsv", "/home/ann/Documents", "/media/backup"},
        {"D=docs/..", "/d/x/", "--jobs=3"},
        {"/nowhere"},
        {"--jobs", "0", "/srv"},
        {"--help", "/nowhere"},
    };
    // The failure message reads args[0], so every command line in the table needs at least one
    // argument.
    for (const auto& args : commandLines)
        EXPECT_EQ(CheckCommandLine(args, ReportParse), std::nullopt) << args[0];
}

TEST(DriveChecks, ReportPlantedCommandLineFaults) {
    const CommandLineParse leaksOutOfRange = [](const std::vector<std::string>& args,
                                                const DirectoryLookup&) {
        // The check passes a single argument, so at(5) throws std::out_of_range, which is not one
        // of the refusals a parser may give.
        return std::vector<CDrive>{{'c', args.at(5), ""}};
    };
    const CommandLineParse rootNotLookedUp = [](const std::vector<std::string>& args,
                                                const DirectoryLookup&) {
        // Returns docs as it was typed and leaves the lookup uncalled, so the root is not a
        // directory the lookup gave.
        return std::vector<CDrive>{{'c', args.at(0), ""}};
    };
    const CommandLineParse silentRefusal = [](const std::vector<std::string>&,
                                              const DirectoryLookup&) { return CRefusal{}; };
    for (const CommandLineParse& parse : {leaksOutOfRange, rootNotLookedUp, silentRefusal})
        EXPECT_NE(CheckCommandLine({"docs"}, parse), std::nullopt);
}

TEST(DriveChecks, TheFakeFileSystemAnswersLikeARealOne) {
    CFakeDirectories directories;
    EXPECT_EQ(directories("docs/../Documents/"), "/home/ann/Documents");
    EXPECT_EQ(directories("/d/any\xff/./name"), "/d/any\xff/name");
    EXPECT_THROW(directories("/nowhere"), CDriveArgumentError);
    // Gave remembers the answers of earlier calls, so this line depends on the first lookup above.
    EXPECT_TRUE(directories.Gave("/home/ann/Documents"));
    // The empty part between two NULs is kept, while the last NUL ends b and starts no further
    // part. The parentheses around the vector keep the macro from splitting it at its commas.
    EXPECT_EQ(PartsBetweenNuls("a\0\0b\0"s), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
