// The texts options are written in: lists of items, sizes as users write
// them, sizes for people, and which wildcards are patterns at all.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ByteSize.h"
#include "platform/core/OptionList.h"
#include "platform/core/SizeText.h"
#include "platform/core/Wildcard.h"

namespace {

using Items = std::vector<std::string>;

// The fault text names the rule a row covers and is printed when the row fails.
struct ListRow {
    const char* fault;
    std::string text;
    Items items;
};

TEST(OptionList, ItemsAreSplitAtUnescapedSemicolons) {
    const ListRow rows[] = {
        {"empty value, no item", "", {}},
        {"one item", "node_modules", {"node_modules"}},
        {"two items", "build;*.tmp", {"build", "*.tmp"}},
        {"empty items dropped", ";a;;b;", {"a", "b"}},
        {"\\; is a semicolon inside an item", "a\\;b;c", {"a;b", "c"}},
        {"\\\\ is one backslash, and the ; after it separates", "a\\\\;b", {"a\\", "b"}},
        {"a wildcard's own quoting reads as written", "\\*.txt;x\\?", {"\\*.txt", "x\\?"}},
        {"a backslash at the very end stands for itself", "ab\\", {"ab\\"}},
        {"bytes that are not UTF-8 pass", "caf\xE9;\xFF", {"caf\xE9", "\xFF"}},
        {"blanks belong to the item", " a ; b", {" a ", " b"}},
    };
    for (const ListRow& row : rows)
        EXPECT_EQ(SplitOptionList(row.text), row.items) << row.fault;
}

TEST(OptionList, JoinedItemsReadBackAsThemselves) {
    const Items cases[] = {
        {"a;b", "c\\", "\\;", "x\\*", "\xFE;"},
        {"/home/ann/Back;up", "*.o"},
        {},
    };
    for (const Items& items : cases)
        EXPECT_EQ(SplitOptionList(JoinOptionList(items)), items) << JoinOptionList(items);
    EXPECT_EQ(JoinOptionList({"a;b", "c\\d"}), "a\\;b;c\\\\d");
    // Splitting drops empty items anyway, so writing them would gain nothing. It also means that a
    // list containing them does not read back as itself, which is why the cases above have none.
    EXPECT_EQ(JoinOptionList({"", "a", ""}), "a") << "empty items are not written";
}

// An empty optional means that the text is refused as a whole, which is not the same as the valid
// size 0.
struct SizeRow {
    const char* text;
    std::optional<std::uint64_t> bytes;
};

TEST(ByteSize, DigitsWithAnOptionalBinaryUnit) {
    // The units are powers of 1024, with T as 2^40. The largest count of T that fits is 16777215,
    // or 2^24 - 1; one more makes exactly 2^64, so the overflow has to be noticed in the
    // multiplication as well as in the digits.
    const SizeRow rows[] = {
        {"0", 0},
        {"500", 500},
        {"007", 7},
        {"4K", 4096},
        {"4k", 4096},
        {"1m", 1048576},
        {"2G", 2147483648ULL},
        {"3t", 3ULL << 40},
        {"18446744073709551615", 18446744073709551615ULL},
        {"16777215T", 16777215ULL << 40},
        // Refused.
        {"", std::nullopt},
        {"K", std::nullopt},
        {"1.5M", std::nullopt},
        {"12Q", std::nullopt},
        {"4KB", std::nullopt},
        {" 4K", std::nullopt},
        {"4K ", std::nullopt},
        {"+4", std::nullopt},
        {"-1", std::nullopt},
        {"0x10", std::nullopt},
        {"18446744073709551616", std::nullopt},  // one past 64 bits
        {"16777216T", std::nullopt},             // the unit takes it past 64 bits
        {"99999999999999999999999", std::nullopt},
    };
    for (const SizeRow& row : rows)
        EXPECT_EQ(ParseByteSize(row.text), row.bytes) << "'" << row.text << "'";
}

TEST(SizeText, LargestUnitInWhichTheValueIsAtLeastOne) {
    // The unit is chosen before rounding: 1048575 / 1024 is 1023.999, which is still KB and prints
    // as 1024.0 with one decimal. Past TB the number simply grows, as 5 * 1024 = 5120 shows.
    const std::pair<std::uint64_t, const char*> rows[] = {
        {0, "0 bytes"},         {1023, "1023 bytes"},
        {1024, "1.0 KB"},       {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},  // below 1 MB: rounded in KB, not moved up
        {1048576, "1.0 MB"},    {5ULL << 30, "5.0 GB"},
        {3ULL << 40, "3.0 TB"}, {5ULL << 50, "5120.0 TB"},  // no unit past TB
    };
    for (const auto& [bytes, text] : rows)
        EXPECT_EQ(SizeForPeople(bytes), text) << bytes;
}

TEST(Wildcard, UnclosedBracketsAndTrailingBackslashesAreNoPatterns) {
    // In [a\] the backslash quotes the bracket, so the set stays open and the text is refused,
    // while the extra bracket in [a\]] closes it. In [[:digit:] the only closing bracket ends the
    // class name and leaves the outer set open.
    const std::pair<const char*, bool> rows[] = {
        {"node_modules", true},
        {"*.pyc", true},
        {"?", true},
        {"[abc]*", true},
        {"[!a]", true},
        {"[]]", true},  // "]" first is one of the bracket's characters
        {"[!]x]", true},
        {"[[:digit:]]*", true},
        {"x\\[", true},  // a quoted "[" opens nothing
        {"\\\\", true},
        {"[a\\]]", true},
        // Refused.
        {"", false},
        {"[abc", false},
        {"x[", false},
        {"[]", false},
        {"[[:digit:]", false},
        {"[[:digit]]", false},
        {"abc\\", false},
        {"[a\\]", false},
    };
    for (const auto& [text, bIsPattern] : rows)
        EXPECT_EQ(IsWildcard(text), bIsPattern) << "'" << text << "'";
}

TEST(Wildcard, MatchesAsFnmatchWithNoFlags) {
    struct Row {
        const char* pattern;
        const char* name;
        bool bMatches;
    };
    // Patterns have to match the whole name: *.pyc does not match mod.py, and a pattern without
    // wildcards matches only itself.
    const Row rows[] = {
        {"node_modules", "node_modules", true},
        {"node_modules", "Node_Modules", false},  // case counts
        {"*.pyc", "mod.cpython-312.pyc", true},
        {"*.pyc", "mod.py", false},
        {"*", ".hidden", true},  // no special leading dot
        {"__*__", "__pycache__", true},
        {"[bt]*", "target", true},
        {"\\*", "*", true},
        {"\\*", "a", false},
        {"caf\xE9*", "caf\xE9.txt", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MatchesWildcard(row.pattern, row.name), row.bMatches)
            << row.pattern << " " << row.name;
        // The C library is asked about the same row, so the expected column is itself checked.
        // With no flags a star also matches a leading dot, and a backslash quotes the next
        // character.
        EXPECT_EQ(row.bMatches, ::fnmatch(row.pattern, row.name, 0) == 0);
    }
}

}  // namespace
