// AnsiLower, AnsiUpper and lstrcmp: the built-in case table, bytes that are
// not letters left alone, and the collating order of names; the escape of
// text from disk shown to a person.
#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <string>
#include <vector>

namespace {

struct CaseRow {
    const char* text;
    const char* lower;
    const char* upper;
};

// Byte escapes are split from the letters after them ("\xC3" "\xA9t") so the
// compiler does not read the letters as hex digits.
// clang-format off
const CaseRow kCaseRows[] = {
    {"", "", ""},
    {"Readme.TXT", "readme.txt", "README.TXT"},
    {"a-Z_0@[`{~", "a-z_0@[`{~", "A-Z_0@[`{~"},
    {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},            // Été
    {"\xC3\x97\xC3\xB7", "\xC3\x97\xC3\xB7", "\xC3\x97\xC3\xB7"},                // × ÷: not letters
    {"\xC3\x9F", "\xC3\x9F", "\xC3\x9F"},                                        // ß: no one-letter upper case
    {"\xC3\xBF\xC5\xB8", "\xC3\xBF\xC3\xBF", "\xC5\xB8\xC5\xB8"},                // ÿ Ÿ
    {"\xC4\x80\xC4\x81\xC5\xBD\xC5\xBE", "\xC4\x81\xC4\x81\xC5\xBE\xC5\xBE",
     "\xC4\x80\xC4\x80\xC5\xBD\xC5\xBD"},                                        // Ā ā Ž ž
    {"\xC4\xB0\xC4\xB1", "\xC4\xB0\xC4\xB1", "\xC4\xB0\xC4\xB1"},                // İ ı: their partners are ASCII
    {"\xC5\xBF", "\xC5\xBF", "\xC5\xBF"},                                        // ſ
    {"\xCE\x91\xCE\xA9\xCF\x89", "\xCE\xB1\xCF\x89\xCF\x89", "\xCE\x91\xCE\xA9\xCE\xA9"},  // Α Ω ω
    {"\xCF\x82", "\xCF\x82", "\xCF\x82"},                                        // ς
    {"\xD0\x81\xD0\xAF\xD1\x8F\xD1\x91", "\xD1\x91\xD1\x8F\xD1\x8F\xD1\x91",
     "\xD0\x81\xD0\xAF\xD0\xAF\xD0\x81"},                                        // Ё Я я ё
    {"\xE2\x82\xAC" "a", "\xE2\x82\xAC" "a", "\xE2\x82\xAC" "A"},                // €: three bytes, no case
    {"\xE6\x97\xA5" "b", "\xE6\x97\xA5" "b", "\xE6\x97\xA5" "B"},                // 日
    {"\xF0\x9F\x98\x80" "c", "\xF0\x9F\x98\x80" "c", "\xF0\x9F\x98\x80" "C"},    // four bytes
    {"\xE1\xBA\xA0\xE1\xBA\xA1", "\xE1\xBA\xA1\xE1\xBA\xA1", "\xE1\xBA\xA0\xE1\xBA\xA0"},  // Ạ ạ
    {"\xE2\x84\xAA", "\xE2\x84\xAA", "\xE2\x84\xAA"},                            // Kelvin sign: lower k is shorter
    // Not UTF-8: each such byte is kept, the letters around it still change.
    {"\xC9" "A\xE9" "b", "\xC9" "a\xE9" "b", "\xC9" "A\xE9" "B"},                // Latin-1 bytes
    {"\xC3", "\xC3", "\xC3"},                                                    // a cut sequence
    {"\xC3" "A", "\xC3" "a", "\xC3" "A"},
    {"\x89" "a", "\x89" "a", "\x89" "A"},                                        // a lone continuation byte
    {"\xC0\x81" "Z", "\xC0\x81" "z", "\xC0\x81" "Z"},                            // overlong
    {"\xED\xA0\x80" "x", "\xED\xA0\x80" "x", "\xED\xA0\x80" "X"},                // a surrogate
};
// clang-format on

std::string Lower(std::string text) {
    AnsiLower(text);
    return text;
}

std::string Upper(std::string text) {
    AnsiUpper(text);
    return text;
}

struct EscapeCase {
    const char* fault;
    std::string bytes;
    std::string shown;
};

int Sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

TEST(Text, CaseChangeTable) {
    for (const CaseRow& row : kCaseRows) {
        const std::string text = row.text;
        EXPECT_EQ(Lower(text), row.lower) << "lower of " << testing::PrintToString(text);
        EXPECT_EQ(Upper(text), row.upper) << "upper of " << testing::PrintToString(text);
        EXPECT_EQ(Lower(text).size(), text.size());
        EXPECT_EQ(Upper(text).size(), text.size());
    }
}

TEST(Text, CaseTableCoversTheScripts) {
    auto utf8 = [](char32_t cp) {
        std::string out;
        if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
        return out;
    };
    struct Pair {
        char32_t upper;
        char32_t lower;
    };
    std::vector<Pair> pairs;
    for (char32_t cp = 0xC0; cp <= 0xDE; ++cp) {
        if (cp != 0xD7)
            pairs.push_back({cp, cp + 0x20});
    }
    for (char32_t cp = 0x391; cp <= 0x3A9; ++cp) {
        if (cp != 0x3A2)
            pairs.push_back({cp, cp + 0x20});
    }
    for (char32_t cp = 0x410; cp <= 0x42F; ++cp)
        pairs.push_back({cp, cp + 0x20});
    for (char32_t cp = 0x400; cp <= 0x40F; ++cp)
        pairs.push_back({cp, cp + 0x50});
    for (char32_t cp = 0x100; cp <= 0x12E; cp += 2)
        pairs.push_back({cp, cp + 1});
    for (char32_t cp = 0x14A; cp <= 0x176; cp += 2)
        pairs.push_back({cp, cp + 1});
    for (char32_t cp = 0xFF21; cp <= 0xFF3A; ++cp)
        pairs.push_back({cp, cp + 0x20});
    for (const Pair& pair : pairs) {
        const std::string upper = utf8(pair.upper);
        const std::string lower = utf8(pair.lower);
        EXPECT_EQ(Lower(upper), lower) << std::hex << unsigned(pair.upper);
        EXPECT_EQ(Upper(lower), upper) << std::hex << unsigned(pair.lower);
        EXPECT_EQ(Lower(lower), lower);
        EXPECT_EQ(Upper(upper), upper);
    }
}

TEST(Text, EveryByteStringKeepsItsLength) {
    std::mt19937 random(12345);
    for (int round = 0; round < 20000; ++round) {
        std::string text(random() % 12, '\0');
        for (char& c : text)
            c = static_cast<char>(random() & 0xFF);
        EXPECT_EQ(Lower(text).size(), text.size());
        EXPECT_EQ(Upper(text).size(), text.size());
        EXPECT_EQ(Lower(Lower(text)), Lower(text));
    }
}

TEST(Text, DoesNotDependOnTheLocale) {
    const std::string text =
        "\xC9"
        "\xC3\x89"
        "I";  // a Latin-1 byte, É, I
    const std::string before = Lower(text);
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr)
        std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(Lower(text), before);
    EXPECT_EQ(before,
              "\xC9"
              "\xC3\xA9"
              "i");
    EXPECT_LT(lstrcmp("i", "I"), 0);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Text, CollatingOrderTable) {
    struct Row {
        const char* left;
        const char* right;
        int sign;
    };
    const Row rows[] = {
        {"", "", 0},
        {"a.txt", "a.txt", 0},
        {"a.txt", "A.TXT", -1},
        {"A.TXT", "b.txt", -1},
        {"a.txt", "b.txt", -1},
        {"A.TXT", "a.txt", 1},
        {"B", "a", 1},  // letters fold before they compare
        {"a", "B", -1},
        {"abc", "ABD", -1},
        {"Abc", "aBc", 1},  // the first difference decides: "a" < "A"
        {"aBc", "abC", 1},
        {"abc", "abcd", -1},  // a prefix comes first
        {"ABC", "abcd", -1},
        {"", "a", -1},
        {"_", "a", -1},  // '_' (0x5F) is below the folded letters
        {"_", "A", -1},
        {"[", "a", -1},
        {"Z", "[", 1},  // 'Z' folds to 'z' (0x7A), above '['
        {"file1", "file10", -1},
        {"file2", "file10", 1},        // byte order, no numeric sorting
        {"\xC3\xA9", "\xC3\x89", -1},  // é before É
        {"\xC3\x89", "f", 1},          // bytes: 0xC3 above ASCII
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\xA9", 1},
        {"\xD1\x91", "\xD0\x81", -1},  // ё before Ё, though Ё's first byte is lower
        {"\xD0\x81", "\xD1\x90", 1},   // Ё folds to ё (D1 91), above ѐ (D1 90)
        {"\xC9", "\xC9", 0},           // invalid bytes compare as they are
        {"\xC9", "\xE9", -1},
        {"a\xC9", "A\xC9", -1},
        {"\xE2\x82\xAC", "\xE2\x82\xAC", 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Sign(lstrcmp(row.left, row.right)), row.sign)
            << testing::PrintToString(std::string(row.left)) << " vs "
            << testing::PrintToString(std::string(row.right));
        EXPECT_EQ(Sign(lstrcmp(row.right, row.left)), -row.sign);
    }
}

TEST(Text, SortsNames) {
    std::vector<std::string> names = {"b.txt",  "A.TXT",  "a.txt",  "B.TXT", "a.TXT", "A.txt",
                                      "readme", "README", "ReadMe", "a",     "_a",    "ab"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmp(a, b) < 0; });
    const std::vector<std::string> expected = {"_a",    "a",      "a.txt",  "a.TXT",
                                               "A.txt", "A.TXT",  "ab",     "b.txt",
                                               "B.TXT", "readme", "ReadMe", "README"};
    EXPECT_EQ(names, expected);
}

TEST(Text, ZeroOnlyForIdenticalTexts) {
    // Names from an alphabet of case pairs, ASCII and not, and a stray byte:
    // the order is a total order, zero exactly when the bytes are equal.
    const std::vector<std::string> pieces = {"a",        "A",        "b",    "\xC3\xA9", "\xC3\x89",
                                             "\xD0\x81", "\xD1\x91", "\xC9", ".",        "z"};
    std::mt19937 random(777);
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i) {
        std::string name;
        for (int n = random() % 4; n >= 0; --n)
            name += pieces[random() % pieces.size()];
        names.push_back(name);
    }
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            const int ab = Sign(lstrcmp(a, b));
            ASSERT_EQ(ab, -Sign(lstrcmp(b, a)))
                << testing::PrintToString(a) << " " << testing::PrintToString(b);
            ASSERT_EQ(ab == 0, a == b);
        }
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmp(a, b) < 0; });
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        ASSERT_LE(lstrcmp(names[i], names[i + 1]), 0);
        // Sorted by the folded texts (bytes, unsigned) first.
        ASSERT_LE(Lower(names[i]).compare(Lower(names[i + 1])), 0);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            ASSERT_LE(lstrcmp(names[i], names[j]), 0) << i << " " << j;
        }
    }
}

TEST(Text, EscapeUnprintableShowsEveryByteThatCouldSteerOrVanish) {
    const EscapeCase cases[] = {
        {"title-setting sequence", "e\x1b]0;owned\x07", "e\\x1b]0;owned\\x07"},
        {"tab, line feed and carriage return", "a\tb\n\r", "a\\x09b\\x0a\\x0d"},
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
        {"control character above 0x7F, each of its bytes",
         "x\xc2\x9b"
         "2J",
         "x\\xc2\\x9b"
         "2J"},
        {"DEL and a byte that is not UTF-8", "\x7f\xff", "\\x7f\\xff"},
        {"a cut sequence, each byte", "\xe2\x82", "\\xe2\\x82"},
        {"overlong and surrogate forms are not UTF-8", "\xc0\xaf\xed\xa0\x80",
         "\\xc0\\xaf\\xed\\xa0\\x80"},
        {"text a person reads unchanged", "caf\xc3\xa9 c:\\docs\\ \xf0\x9f\x98\x80",
         "caf\xc3\xa9 c:\\docs\\ \xf0\x9f\x98\x80"},
        {"shown text passes through again unchanged", "a\\x0ab", "a\\x0ab"},
    };
    for (const EscapeCase& c : cases) {
        EXPECT_EQ(EscapeUnprintable(c.bytes), c.shown) << c.fault;
        EXPECT_EQ(HasUnprintable(c.bytes), c.shown != c.bytes) << c.fault;
    }
}
