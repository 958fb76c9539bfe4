/*
 * Checks ShortenName and ShortenDirectory without a font: a made-up table gives each character one
 * unit, so the room in a case can be counted off its expected text. Both functions take the text,
 * a width for each byte, the ellipsis's width and the room. Each test walks a table of cases,
 * compares the text exactly, then measures the result with the same widths to see that it stays
 * within the room.
 */
#include "view/TextShortening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character one unit wide, the ellipsis too; the bytes that continue
// a UTF-8 character take nothing.
std::vector<int> OneUnitEach(std::string_view text) {
    std::vector<int> cx;
    for (const unsigned char c : text)
        cx.push_back((c & 0xC0) == 0x80 ? 0 : 1);
    return cx;
}

// An ellipsis of three bytes counts as 1 here, so the sum compares directly with cxRoom.
int Units(std::string_view text) {
    int n = 0;
    for (const int cx : OneUnitEach(text))
        n += cx;
    return n;
}

struct ShorteningCase {
    const char* fault;
    const char* text;
    int cxRoom;
    const char* expected;
};

const std::string kEll(kEllipsis);

TEST(TextShorteningTest, NamesKeepTheirStartAndTheirExtension) {
    // The table keeps the bare pointer from c_str(), so this string has to outlive it.
    const std::string report = "quarterly report of the sales department final.odt";
    // In the second case 23 units of start, 1 of ellipsis and 9 of end fill the 33. Its expected
    // text is split after the ellipsis because a hex escape takes in every hex digit that follows,
    // and the f of "final" is one.
    const ShorteningCase cases[] = {
        {"a name that fits stays whole", "readme.txt", 10, "readme.txt"},
        {"the end starts with a word", report.c_str(), 33,
         "quarterly report of the\xE2\x80\xA6"
         "final.odt"},
        {"a name without a word start is cut between characters", "abcdefghijklmnopqrstuvwxyz.txt",
         16,
         "abcdefghij\xE2\x80\xA6"
         "z.txt"},
        {"no extension: a third of the room for the end", "abcdefghijklmnopqrstuvwxyz", 13,
         "abcdefgh\xE2\x80\xA6"
         "wxyz"},
        {"a long extension gets two thirds of the room at most", "a.verylongextension", 9,
         "a.v\xE2\x80\xA6"
         "nsion"},
        {"a UTF-8 character is never cut", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9.txt",
         8,
         "\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6"
         ".txt"},
        {"only the ellipsis fits", "abcdef.txt", 1, "\xE2\x80\xA6"},
        {"not even the ellipsis fits", "abcdef.txt", 0, ""},
    };
    for (const ShorteningCase& c : cases) {
        const std::string shortened = ShortenName(c.text, OneUnitEach(c.text), 1, c.cxRoom);
        EXPECT_EQ(shortened, c.expected) << c.fault;
        EXPECT_LE(Units(shortened), c.cxRoom) << c.fault;
    }
}

TEST(TextShorteningTest, DirectoriesKeepTheirEndAboveAll) {
    const std::string sdk =
        "c:\\lib\\google-cloud-sdk\\lib\\googlecloudsdk\\command_lib\\network_services\\__pycache__"
        "\\";
    const std::string deep = "c:\\" + std::string(4000, 'x') + "\\end\\";
    const std::string usr = "c:\\usr\\lib\\python3\\averyveryverylongname\\site\\";
    // Room may be left over: of 55 units the result takes 50, since googlecloudsdk and its
    // separator would need 15 more. With 35, keeping "lib\" would turn 34 units into 38, so only
    // the drive stays. With 5, drive and ellipsis would leave the end a single unit.
    const ShorteningCase cases[] = {
        {"a directory that fits stays whole", "c:\\dos\\", 7, "c:\\dos\\"},
        {"whole directories of the end, then of the start", sdk.c_str(), 55,
         "c:\\lib\\\xE2\x80\xA6\\command_lib\\network_services\\__pycache__\\"},
        {"the directory before the end shows its last characters where eight fit", sdk.c_str(), 32,
         "c:\\lib\\\xE2\x80\xA6rk_services\\__pycache__\\"},
        {"room for fewer goes to the start's directories", usr.c_str(), 20,
         "c:\\usr\\lib\\\xE2\x80\xA6\\site\\"},
        {"the first directory gives way to the end", sdk.c_str(), 35,
         "c:\\\xE2\x80\xA6\\network_services\\__pycache__\\"},
        {"no whole directory fits: the drive and the end's last characters", sdk.c_str(), 14,
         "c:\\\xE2\x80\xA6"
         "pycache__\\"},
        {"the drive goes when it would leave the end less than half", sdk.c_str(), 5,
         "\xE2\x80\xA6"
         "e__\\"},
        {"a directory of thousands of characters", deep.c_str(), 12, "c:\\\xE2\x80\xA6\\end\\"},
    };
    for (const ShorteningCase& c : cases) {
        const std::string shortened = ShortenDirectory(c.text, OneUnitEach(c.text), 1, c.cxRoom);
        EXPECT_EQ(shortened, c.expected) << c.fault;
        EXPECT_LE(Units(shortened), c.cxRoom) << c.fault;
    }
}

}  // namespace
