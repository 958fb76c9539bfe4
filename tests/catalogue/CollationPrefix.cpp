#include "catalogue/CollationPrefix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/Text.h"

namespace {

// The prefix by its definition: the folded name's first eight bytes, the
// first one highest, nulls past the end.
std::uint64_t FoldedHead(std::string name) {
    AnsiLower(name);
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i)
        prefix = prefix << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
    return prefix;
}

TEST(CollationPrefix, IsTheFoldedNamesFirstEightBytes) {
    const char* const names[] = {
        "",
        "A",
        "readme",
        "README.TXT",
        "AZaz@[`{",
        "Z9_-.~ ^",
        "ABCDEFGHIJKLMNOP",
        "\x01\x7f@[",
        "MiXeD.CaSe.NaMe",
        "\xc3\x84rger.txt",                          // Ä at the start
        "ABCDEFG\xc3\x84",                           // Ä across the eighth byte
        "ABCDEFGH\xc3\x84",                          // Ä after it
        "\xce\xa3\xce\xa3\xce\xa3\xce\xa3\xce\xa3",  // Greek capitals
        "\xff\xfe not UTF-8",
    };
    for (const char* name : names)
        EXPECT_EQ(CollationPrefix(name), FoldedHead(name)) << name;
}

}  // namespace
