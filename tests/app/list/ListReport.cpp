#include "app/list/ListReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempTree.h"

namespace {

std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome Report(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunListReport(args, out, err, false);
    return {status, out.str(), err.str()};
}

class ListReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_tree.MakeFileWithTime("one/AUTOEXEC.BAT", std::string(512, 'x'),
                                LocalTime(1994, 3, 10, 6, 20));
        m_tree.MakeFileWithTime("two/DOS/AUTOEXEC.BAT", std::string(301, 'x'),
                                LocalTime(1993, 12, 1, 23, 5));
        m_tree.MakeFileWithTime("two/A.BAT", "", LocalTime(2001, 1, 2, 3, 4));
        m_tree.MakeFileWithTime("one/A.BAT", std::string(1536, 'x'), LocalTime(2001, 1, 2, 3, 4));
        m_tree.MakeFile("two/SINGLE.TXT");
    }
    TempTree m_tree;
};

TEST_F(ListReportTest, PrintsTheDuplicateListAndTheCounts) {
    const Outcome run = Report({m_tree.Path("one"), m_tree.Path("two")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "A.BAT       \t2001.01.02  03:04\t  0.000KB\td:\\\n"
              "A.BAT       \t2001.01.02  03:04\t  1.500KB\tc:\\\n"
              "AUTOEXEC.BAT\t1993.12.01  23:05\t  0.294KB\td:\\dos\\\n"
              "AUTOEXEC.BAT\t1994.03.10  06:20\t  0.500KB\tc:\\\n");
    EXPECT_EQ(run.err, "3 file names found, 4 duplicated files\n");
}

TEST_F(ListReportTest, GivenLettersBindDrivesAndTheSearchRunsInLetterOrder) {
    const Outcome run = Report({"Q=" + m_tree.Path("one"), "b=" + m_tree.Path("two")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
              "A.BAT       \t2001.01.02  03:04\t  1.500KB\tq:\\\n")
        << "q scanned after b, so its file is first";
}

TEST_F(ListReportTest, SaveWritesTheSavedListInsteadOfPrinting) {
    const std::string saved = m_tree.Path("list.lst");
    const Outcome run = Report({"--save", saved, m_tree.Path("one"), m_tree.Path("two")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    const std::string tag("\x01\x80", 2);
    EXPECT_EQ(ReadWholeFile(saved), std::string("\x04\x00\xFF\xFF\x01\x00\x09\x00"
                                                "CFileInfo",
                                                17) +
                                        "A.BAT       \t2001.01.02  03:04\t  0.000KB\td:\\\n" + tag +
                                        "A.BAT       \t2001.01.02  03:04\t  1.500KB\tc:\\\n" + tag +
                                        "AUTOEXEC.BAT\t1993.12.01  23:05\t  0.294KB\td:\\dos\\\n" +
                                        tag + "AUTOEXEC.BAT\t1994.03.10  06:20\t  0.500KB\tc:\\\n");
    EXPECT_EQ(run.err, "3 file names found, 4 duplicated files\n");
}

TEST_F(ListReportTest, BadCommandLinesSayWhyInOneLineAndWriteNothing) {
    struct Case {
        const char* fault;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"missing directory", {m_tree.Path("missing")}},
        {"a file is not a directory", {m_tree.Path("two/SINGLE.TXT")}},
        {"bad letter", {"1=" + m_tree.Path("one")}},
        {"letter given twice", {"c=" + m_tree.Path("one"), "C=" + m_tree.Path("two")}},
        {"unknown option", {"--fast", m_tree.Path("one")}},
        {"save without a file", {m_tree.Path("one"), "--save"}},
        {"no directory", {}},
    };
    for (const Case& c : cases) {
        const Outcome run = Report(c.args);
        EXPECT_NE(run.status, 0) << c.fault;
        EXPECT_EQ(run.out, "") << c.fault;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
            << c.fault << ": " << run.err;
    }
}

TEST_F(ListReportTest, AFailedSaveExitsNonZero) {
    const Outcome run = Report({"--save", m_tree.Path("missing/list.lst"), m_tree.Path("one")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing/list.lst"), std::string::npos) << run.err;
}

TEST(ListReport, HelpExplainsTheCommand) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunListReport({"--help"}, out, err, false), 0);
    EXPECT_NE(out.str().find("Usage: veltrane-list [--save FILE] [X=]DIR..."), std::string::npos);
}

}  // namespace

namespace {

// Any number of threads gives the same list, counts and saved bytes; a
// number that is not one is refused before anything is searched.
TEST_F(ListReportTest, JobsChangeNothingButTheThreadsAndBadCountsAreRefused) {
    for (int i = 0; i < 3000; ++i) {
        m_tree.MakeFile("two/MANY/D" + std::to_string(i % 40) + "/F" + std::to_string(i % 700) +
                        ".TXT");
    }
    const std::vector<std::string> dirs = {m_tree.Path("one"), m_tree.Path("two")};
    std::vector<std::string> args = {"--jobs", "1"};
    args.insert(args.end(), dirs.begin(), dirs.end());
    const Outcome single = Report(args);
    ASSERT_EQ(single.status, 0);
    for (const char* jobs : {"2", "8", "64"}) {
        args[1] = jobs;
        const Outcome many = Report(args);
        EXPECT_EQ(many.status, 0) << jobs;
        EXPECT_EQ(many.out, single.out) << jobs;
        EXPECT_EQ(many.err, single.err) << jobs;
    }
    for (const char* bad : {"0", "-1", "x", "", "1025"}) {
        const Outcome refused = Report({"--jobs", bad, m_tree.Path("one")});
        EXPECT_EQ(refused.status, 2) << bad;
        EXPECT_EQ(refused.out, "") << bad;
        EXPECT_NE(refused.err.find("--jobs"), std::string::npos) << bad;
    }
}

}  // namespace
