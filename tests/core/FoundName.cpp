/*
 * Checks a name object that begins as a view of bytes held elsewhere and owns a text of its own
 * once it is changed. The tests share the static array kFound and compare data() with its address
 * to tell a view from a copy. NativeName() is followed alongside: it still gives the found bytes
 * after case changes, a new text, copying and moving.
 */
#include "platform/core/FoundName.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr char kFound[] = "ReadMe.Txt";

TEST(FoundName, AFoundNameViewsTheFoundBytesUntilItIsChanged) {
    CFoundName name = CFoundName::Found(kFound);
    EXPECT_EQ(name.data(), kFound) << "no copy is made of a name left as it was found";
    EXPECT_EQ(name.NativeName().data(), kFound);

    // kFound is const, so the lowered text has to land in storage of the name's own.
    AnsiLower(name);
    EXPECT_EQ(name, "readme.txt");
    EXPECT_NE(name.data(), kFound) << "the change went to a copy";
    EXPECT_EQ(std::string(kFound), "ReadMe.Txt") << "the found bytes are left as they are";
    EXPECT_EQ(name.NativeName(), "ReadMe.Txt");
    EXPECT_EQ(name.NativeName().data(), kFound);

    AnsiUpper(name);
    EXPECT_EQ(name, "README.TXT");
    name = std::string_view("other.txt");
    EXPECT_EQ(name, "other.txt");
    EXPECT_EQ(name.NativeName(), "ReadMe.Txt") << "a new text keeps the native name";
}

TEST(FoundName, ANameOfItsOwnHasNoNativeName) {
    const CFoundName name(std::string("x.txt"));
    EXPECT_EQ(name, "x.txt");
    EXPECT_EQ(name.size(), 5u);
    EXPECT_EQ(name.NativeName(), "");
    EXPECT_TRUE(CFoundName().empty());
    EXPECT_EQ(CFoundName().NativeName(), "");
}

TEST(FoundName, CopiesAreIndependentAndMovesTakeTheCopy) {
    CFoundName lowered = CFoundName::Found(kFound);
    AnsiLower(lowered);
    CFoundName copy = lowered;
    AnsiUpper(copy);
    EXPECT_EQ(lowered, "readme.txt") << "changing a copy leaves the original";
    EXPECT_EQ(copy, "README.TXT");
    EXPECT_EQ(copy.NativeName().data(), kFound);

    // Taken before the move, as lowered is not to be read afterwards. Equality below means the
    // buffer itself changed hands; ten characters kept inline in the object would have moved to a
    // new address.
    const char* pText = lowered.data();
    CFoundName moved = std::move(lowered);
    EXPECT_EQ(moved.data(), pText);
    EXPECT_EQ(moved.NativeName(), "ReadMe.Txt");
    copy = moved;
    EXPECT_EQ(copy, "readme.txt");
    EXPECT_NE(copy.data(), moved.data());
}

TEST(FoundName, ReadsAsATextInComparisonsConcatenationAndStreams) {
    const CFoundName name = CFoundName::Found(kFound);
    const std::string directory = "c:\\docs\\";
    EXPECT_EQ(directory + name, "c:\\docs\\ReadMe.Txt");
    EXPECT_EQ(name + " " + directory, "ReadMe.Txt c:\\docs\\");
    EXPECT_TRUE(name < std::string_view("readme.txt")) << "ordered by bytes";
    const std::string text = name;
    EXPECT_EQ(text, "ReadMe.Txt");
    std::ostringstream out;
    out << name;
    EXPECT_EQ(out.str(), "ReadMe.Txt");
}

}  // namespace
