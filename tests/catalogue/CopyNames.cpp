// Which names are copies' names, and what they copy; look-alikes are left
// as they are.
#include "catalogue/CopyNames.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(CopyNames, EveryFormOfTheTableJoinsItsExampleToTheOriginal) {
    for (const CCopyNameForm& form : kCopyNameForms)
        EXPECT_EQ(CopiedName(form.example), "report.docx") << form.form;
}

TEST(CopyNames, CopiesJoinTheirOriginalAndLookAlikesStayApart) {
    struct Row {
        const char* name;
        std::optional<std::string> copied;
    };
    const Row rows[] = {
        {"report.docx", std::nullopt},
        {"report - Copy.docx", "report.docx"},
        {"report - Copy (2).docx", "report.docx"},
        {"report (1).docx", "report.docx"},
        {"report (12).docx", "report.docx"},
        {"report (copy).docx", "report.docx"},
        {"report (another copy).docx", "report.docx"},
        {"report (3rd copy).docx", "report.docx"},
        {"report (21st copy).docx", "report.docx"},
        {"Copy of report.docx", "report.docx"},
        {"report copy.docx", "report.docx"},
        {"report copy 2.docx", "report.docx"},
        {"report - Copy - Copy.docx", "report.docx"},  // a copy of a copy
        {"Copy of report (1).docx", "report.docx"},
        {"report (1).txt (2)", "report.txt"},      // the copy has no extension, its original one
        {"setup (1)", "setup"},                    // no extension
        {"archive.tar (2).gz", "archive.tar.gz"},  // the last dot begins the extension
        {"Chapter 1. Intro (2)", "Chapter 1. Intro"},  // "1. Intro (2)" is no extension
        {"caf\xC3\xA9 (1).txt", "caf\xC3\xA9.txt"},
        {"\xE6\x96\x87 (1).txt", "\xE6\x96\x87.txt"},  // a letter of another script
        // Left as they are.
        {"Top (1) Hits.mp3", std::nullopt},  // the form does not end the name
        {"(1).txt", std::nullopt},           // nothing before it
        {"1 (2).jpg", std::nullopt},         // the rest is no name: no letter
        {"2024 (1).jpg", std::nullopt},
        {" - Copy.docx", std::nullopt},
        {"report (0).docx", std::nullopt},      // no copy is numbered 0
        {"report (01).docx", std::nullopt},     // nor with a leading zero
        {"report (12345).docx", std::nullopt},  // a long number is a date or a code
        {"report (1st).docx", std::nullopt},
        {"report (3rd Copy).docx", std::nullopt},  // forms are matched as programs write them
        {"report - copy.docx", std::nullopt},
        {"report(1).docx", std::nullopt},  // no blank before the number
        {"reportcopy.docx", std::nullopt},
        {"Copy ofreport.docx", std::nullopt},
        {"Copy of .docx", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CopiedName(row.name), row.copied) << "'" << row.name << "'";
}

TEST(CopyNames, AFileIsFiledUnderItsOwnNameUnlessCopiesAreJoined) {
    std::string storage;
    EXPECT_EQ(FilingName("a (1).txt", false, storage), "a (1).txt");
    EXPECT_EQ(FilingName("a (1).txt", true, storage), "a.txt");
    const std::string_view own = FilingName("a.txt", true, storage);
    EXPECT_EQ(own, "a.txt");
}

}  // namespace
