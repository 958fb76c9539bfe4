/*
 * Tests the percent-encoding of paths in both directions: a table is encoded and decoded back,
 * then broken escapes are refused.
 */
#include "platform/os/TrashInfoPath.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(TrashInfoPath, EscapesEveryByteButLettersDigitsSlashesAndMarks) {
    struct Case {
        std::string path;
        std::string value;
    };
    // A space is byte 0x20 and so becomes %20. The length 6 in the fourth row keeps the NUL and
    // the x after it.
    const Case cases[] = {
        {"/home/u/a-b_c.d!~*'()", "/home/u/a-b_c.d!~*'()"},
        {"/a b/100%.txt", "/a%20b/100%25.txt"},
        {"new\nline\r\t", "new%0Aline%0D%09"},
        {std::string("caf\xE9\0x", 6), "caf%E9%00x"},
        {"\xE6\x97\xA5.txt", "%E6%97%A5.txt"},
        {"a&b=c;d?e#f+g,h:i@j$k", "a%26b%3Dc%3Bd%3Fe%23f%2Bg%2Ch%3Ai%40j%24k"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeTrashInfoPath(c.path), c.value) << c.path;
        EXPECT_EQ(DecodeTrashInfoPath(c.value), c.path) << c.value;
    }
}

TEST(TrashInfoPath, DecodesEitherCaseOfHexAndRefusesABrokenEscape) {
    EXPECT_EQ(DecodeTrashInfoPath("%e9%E9%2f"), "\xE9\xE9/");
    EXPECT_EQ(DecodeTrashInfoPath("plain"), "plain");
    // "%%41" is refused because its first % is followed by "%4", not by two hex digits.
    for (const char* broken : {"%", "%4", "a%zz", "%%41", "end%2"})
        EXPECT_EQ(DecodeTrashInfoPath(broken), std::nullopt) << broken;
}

}  // namespace
