/*
 * Tests of the duplicate-list command from its argument list to its exit status, standard output,
 * standard error and saved file. A fixture builds a small tree on disk, a test passes options and
 * directories to a run, and the outcome is compared mostly as exact text. Status 0 is a finished
 * list, 1 a search, save or write that failed, and 2 a command line that was refused. Tests that
 * need a failure inside the run put in their own stream buffer, search function or process limit.
 * Those on thread counts take a run with one thread as the reference.
 */
#include "app/list/ListReport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/ScanProgress.h"
#include "catalogue/Search.h"
#include "platform/core/FileException.h"
#include "tests/app/list/ReportRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProcessLimit.h"
#include "tests/support/TempTree.h"

namespace {

// Turns a local wall-clock time into a time_t for a file's timestamp. The struct counts years from
// 1900 and months from 0, so March 1994 goes in as 94 and 2. With tm_isdst at -1, mktime works out
// itself whether summer time applies; a fixed 0 or 1 could shift the hour that the expected lists
// spell out.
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

class ListReportTest : public ::testing::Test {
protected:
    // The sizes are chosen for the KB column, which divides by 1024 and shows three decimals: 512
    // gives 0.500, 301 gives 0.294, 1536 gives 1.500 and the empty file 0.000. SINGLE.TXT exists
    // once, so it counts as a found name but has no line in the list. That makes three names and
    // four duplicated files.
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
    // Directories given without a letter become c: and d: in the order given. Within a name the
    // drive searched last comes first, so each d: line stands above its c: line, whatever the
    // dates or sizes.
    const ReportOutcome run = RunReport({m_tree.Path("one"), m_tree.Path("two")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "A.BAT       \t2001.01.02  03:04\t  0.000KB\td:\\\n"
              "A.BAT       \t2001.01.02  03:04\t  1.500KB\tc:\\\n"
              "AUTOEXEC.BAT\t1993.12.01  23:05\t  0.294KB\td:\\dos\\\n"
              "AUTOEXEC.BAT\t1994.03.10  06:20\t  0.500KB\tc:\\\n");
    EXPECT_EQ(run.err, "3 file names found, 4 duplicated files\n");
}

TEST_F(ListReportTest, GivenLettersBindDrivesAndTheSearchRunsInLetterOrder) {
    // The letters are given out of order and in mixed case on purpose. Drive b is searched before
    // q although q comes first on the command line, and the list shows the letter in lower case.
    // Only the first line is compared, since it already tells which drive was searched last.
    const ReportOutcome run = RunReport({"Q=" + m_tree.Path("one"), "b=" + m_tree.Path("two")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1),
              "A.BAT       \t2001.01.02  03:04\t  1.500KB\tq:\\\n")
        << "q scanned after b, so its file is first";
}

TEST_F(ListReportTest, SaveWritesTheSavedListInsteadOfPrinting) {
    const std::string saved = m_tree.Path("list.lst");
    const ReportOutcome run = RunReport({"--save", saved, m_tree.Path("one"), m_tree.Path("two")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    // These two bytes stand between records: they precede the second, third and fourth line, while
    // the first follows the header directly.
    const std::string tag("\x01\x80", 2);
    // The length is passed because the header holds NUL bytes, at which a plain C string would
    // end: 8 bytes and the 9 letters of the class name make 17. The literal is split before the
    // name because C and F are hex digits and would be read as part of the preceding \x00 escape.
    EXPECT_EQ(ReadWholeFile(saved), std::string("\x04\x00\xFF\xFF\x01\x00\x09\x00"
                                                "CFileInfo",
                                                17) +
                                        "A.BAT       \t2001.01.02  03:04\t  0.000KB\td:\\\n" + tag +
                                        "A.BAT       \t2001.01.02  03:04\t  1.500KB\tc:\\\n" + tag +
                                        "AUTOEXEC.BAT\t1993.12.01  23:05\t  0.294KB\td:\\dos\\\n" +
                                        tag + "AUTOEXEC.BAT\t1994.03.10  06:20\t  0.500KB\tc:\\\n");
    EXPECT_EQ(run.err, "3 file names found, 4 duplicated files\n");
}

TEST_F(ListReportTest, BadCommandLinesExitTwoSayingWhyInOneLineAndWriteNothing) {
    struct Case {
        const char* fault;
        std::vector<std::string> args;
    };
    // A valid directory, so that in the cases using it the named fault is what gets the command
    // line refused.
    const std::string one = m_tree.Path("one");
    // An option tested for a lacking value stands last, or it would take the next argument as its
    // value. Cases about a combination supply whatever else the options need: "folders saved"
    // names tsv, since folders without a format are refused already, and "keep of no rule" has the
    // comparison, the dedupe and a format, which leaves just the rule at fault.
    const Case cases[] = {
        {"missing directory", {m_tree.Path("missing")}},
        {"a file is not a directory", {m_tree.Path("two/SINGLE.TXT")}},
        {"bad letter", {"1=" + one}},
        {"letter given twice", {"c=" + one, "C=" + m_tree.Path("two")}},
        {"unknown option", {"--fast", one}},
        {"save without a file", {one, "--save"}},
        {"save with an empty file name", {"--save=", one}},
        {"no directory", {}},
        {"unknown format", {"--format", "xml", one}},
        {"format in the wrong case", {"--format=TSV", one}},
        {"format without a value", {one, "--format"}},
        {"no threads", {"--jobs", "0", one}},
        {"negative threads", {"--jobs=-1", one}},
        {"threads not a number", {"--jobs", "many", one}},
        {"threads with a tail", {"--jobs", "2x", one}},
        {"threads past any count", {"--jobs", "99999999999999999999", one}},
        {"jobs without a value", {one, "--jobs"}},
        {"content without a format that has the column", {"--content", one}},
        {"content with the record lines", {"--content", "--format", "lines", one}},
        {"content with bare paths", {"--format=paths0", "--content", one}},
        {"folders as the default record lines", {"--folders", one}},
        {"folders as record lines", {"--folders", "--format", "lines", one}},
        {"folders as bare paths", {"--format=paths0", "--folders", one}},
        {"folders saved", {"--folders", "--format", "tsv", "--save", m_tree.Path("l.lst"), one}},
        {"dedupe without the comparison", {"--dedupe", "--format", "tsv", one}},
        {"dedupe alone", {"--dedupe", one}},
        {"keep of no rule", {"--content", "--dedupe", "--format=tsv", "--keep", "eldest", one}},
        {"keep without a rule", {one, "--keep"}},
        {"protect a missing folder", {"--protect", m_tree.Path("missing"), one}},
        {"protect a file", {"--protect=" + m_tree.Path("two/SINGLE.TXT"), one}},
        {"protect without a folder", {one, "--protect"}},
    };
    for (const Case& c : cases) {
        const ReportOutcome run = RunReport(c.args);
        EXPECT_EQ(run.status, 2) << c.fault;
        EXPECT_EQ(run.out, "") << c.fault;
        // Exactly one newline means that the message is a single line and that it is terminated.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1)
            << c.fault << ": " << run.err;
        // Searching backwards from position 0 can match at the very start alone, so this is a test
        // for the prefix.
        EXPECT_EQ(run.err.rfind("veltrane-list: ", 0), 0u) << c.fault << ": " << run.err;
    }
}

TEST_F(ListReportTest, MoreThreadsThanTheWindowTakesAreRefused) {
    const std::string one = m_tree.Path("one");
    // 1025 is the first count past the limit, and the run after the loop shows that 1024 is still
    // taken. The last value does not fit in 64 bits, yet it must be refused with the same message,
    // quoting the digits as they were typed.
    for (const char* jobs : {"1025", "40000", "99999999999999999999"}) {
        const ReportOutcome run = RunReport({"--jobs", jobs, one});
        EXPECT_EQ(run.status, 2) << jobs;
        // As every bad command line, it ends in the pointer to --help.
        EXPECT_EQ(run.err, "veltrane-list: --jobs is at most 1024, not '" + std::string(jobs) +
                               "' (see veltrane-list --help)\n");
    }
    EXPECT_EQ(RunReport({"--jobs=1024", one}).status, 0);
}

// Threads the system will not start (a user's process limit) slow the
// search and the comparison down and change nothing else, down to the
// calling thread alone.
TEST_F(ListReportTest, WorkersThatCannotStartLeaveTheOutputAsItIs) {
    // The child gives up its user for an unused one before it runs the report, which takes root.
    if (::geteuid() != 0)
        GTEST_SKIP() << kProcessLimitNeedsRoot;
    m_tree.SetMode("", 0755);  // for the user the child becomes
    // The path repeats after 180 files, the least common multiple of 20 and 90, and every name
    // lies in two directories: F1.TXT in D1 (i = 1) and D11 (i = 91). As 90 is a multiple of 3,
    // both files of a name get the same size and the same bytes, so the content comparison has
    // real pairs to read.
    for (int i = 0; i < 400; ++i)
        m_tree.MakeFile(
            "two/MANY/D" + std::to_string(i % 20) + "/F" + std::to_string(i % 90) + ".TXT",
            std::string(static_cast<std::size_t>(i % 3), 'x'));
    const std::vector<std::string> plain = {"--content", "--format", "tsv", m_tree.Path("one"),
                                            m_tree.Path("two")};
    std::vector<std::string> oneThread = plain;
    oneThread.insert(oneThread.begin(), {"--jobs", "1"});
    // The reference is made here in the parent, with one thread and before any limit applies.
    const ReportOutcome expected = RunReport(oneThread);
    ASSERT_EQ(expected.status, 0) << expected.err;
    for (const rlim_t nProcesses : {1, 2, 8}) {
        // The empty entry adds no option and so tests the default number of threads.
        for (const char* jobs : {"--jobs=2", "--jobs=8", ""}) {
            std::vector<std::string> args = plain;
            if (*jobs != '\0')
                args.insert(args.begin(), jobs);
            // The new user and the process limit stay within a child process, so neither reaches
            // the next round or the other tests. The first function sets them up; the second runs
            // the report and returns a text saying what differed.
            EXPECT_CHILD_OK(RunInChild(
                [&] { return BecomeAnUnusedUserWithProcesses(nProcesses); },
                [&]() -> std::string {
                    const ReportOutcome run = RunReport(args);
                    if (run.status != 0)
                        return "exit " + std::to_string(run.status) + ": " + run.err;
                    return run.out == expected.out && run.err == expected.err ? "" : "another list";
                }))
                << nProcesses << " processes, " << jobs;
        }
    }
}

TEST_F(ListReportTest, TheNumberOfThreadsLeavesTheOutputAsItIs) {
    // Enough directories for workers to read ahead of the walk.
    for (int i = 0; i < 3000; ++i) {
        // The paths repeat after 1400 files, the least common multiple of 40 and 700. This leaves
        // 40 directories and 700 names, each name in two of them: F0.TXT is in D0 and, from i =
        // 700, in D20.
        m_tree.MakeFile("two/MANY/D" + std::to_string(i % 40) + "/F" + std::to_string(i % 700) +
                        ".TXT");
    }
    for (const char* format : {"lines", "tsv"}) {
        const std::vector<std::string> dirs = {m_tree.Path("one"), m_tree.Path("two")};
        std::vector<std::string> plain = {"--format", format};
        plain.insert(plain.end(), dirs.begin(), dirs.end());
        std::vector<std::string> oneThread = plain;
        oneThread.insert(oneThread.begin(), {"--jobs", "1"});
        const ReportOutcome expected = RunReport(oneThread);
        // The plain arguments come first, so the default number of threads is compared with the
        // single thread as well.
        std::vector<std::vector<std::string>> others = {plain};
        for (const char* jobs : {"--jobs=2", "--jobs=8", "--jobs=64"}) {
            others.push_back(plain);
            others.back().insert(others.back().begin(), jobs);
        }
        for (const auto& args : others) {
            const ReportOutcome run = RunReport(args);
            EXPECT_EQ(run.status, 0) << format << ": " << run.err;
            EXPECT_EQ(run.out, expected.out) << format;
            EXPECT_EQ(run.err, expected.err) << format;
        }
    }
}

// Saving alone keeps standard output empty. Naming a format brings the list back there, even when
// it is the default one, as the comparison with a run without options shows.
TEST_F(ListReportTest, SaveWithAFormatAlsoWritesTheListToStandardOutput) {
    const std::string saved = m_tree.Path("list.lst");
    const ReportOutcome run =
        RunReport({"--save", saved, "--format", "lines", m_tree.Path("one"), m_tree.Path("two")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, RunReport({m_tree.Path("one"), m_tree.Path("two")}).out);
    // The second byte is a NUL, so the expected string needs its length. The full content of a
    // saved list is covered by the test of saving without a format.
    EXPECT_EQ(ReadWholeFile(saved).substr(0, 2), std::string("\x04\x00", 2));
}

TEST_F(ListReportTest, OnATerminalNamesAndDirectoriesShowTheirControlBytesEscaped) {
    // An escape sequence that sets a terminal's window title, ended by the BEL byte: sent raw, it
    // would act on the terminal instead of being shown.
    const std::string name = "e\x1b]0;x\x07";
    m_tree.MakeFileWithTime("one/" + name + "/" + name, "", LocalTime(2001, 1, 2, 3, 4));
    m_tree.MakeFileWithTime("two/" + name, "", LocalTime(2001, 1, 2, 3, 4));
    const std::vector<std::string> args = {"--format", "lines", m_tree.Path("one"),
                                           m_tree.Path("two")};
    // Escaped, the name is 13 characters long, past the 12 of the name column, so the expected
    // lines have a tab right after it and no padding.
    const std::string shown = "e\\x1b]0;x\\x07";
    const ReportOutcome terminal = RunReport(args, true, true);
    EXPECT_EQ(terminal.status, 0);
    EXPECT_NE(terminal.out.find(shown + "\t2001.01.02  03:04\t  0.000KB\td:\\\n" + shown +
                                "\t2001.01.02  03:04\t  0.000KB\tc:\\" + shown + "\\\n"),
              std::string::npos)
        << terminal.out;
    EXPECT_EQ(terminal.out.find('\x1b'), std::string::npos);

    const ReportOutcome piped = RunReport(args);
    // Unescaped, the name has 7 bytes and is padded with 5 spaces to the column's 12.
    EXPECT_NE(piped.out.find(name + std::string(12 - name.size(), ' ') +
                             "\t2001.01.02  03:04\t  0.000KB\tc:\\" + name + "\\\n"),
              std::string::npos)
        << "files and pipes get the exact bytes: " << piped.out;
}

TEST(ListReport, HelpNamesEveryOptionAndFormatAndVersionTheRelease) {
    const ReportOutcome help = RunReport({"--help"});
    EXPECT_EQ(help.status, 0);
    // The usage text must open the output, while the words below may stand anywhere in it.
    EXPECT_EQ(
        help.out.rfind("Usage: veltrane-list [--format FORMAT] [--content] [--folders] "
                       "[--jobs N]\n                     [--save FILE] [--exclude PATTERN]... "
                       "[--only PATTERN]...\n                     [--min-size SIZE] "
                       "[--sort name|size] [--copy-names]\n                     "
                       "[--dedupe] [--keep RULE] [--protect DIR]... [X=]DIR...\n",
                       0),
        0u)
        << help.out;
    for (const char* word : {"--format FORMAT",
                             "lines",
                             "tsv",
                             "json",
                             "paths0",
                             "--content",
                             "--folders",
                             "--jobs N",
                             "--save FILE",
                             "--exclude PATTERN",
                             "--only PATTERN",
                             "--min-size SIZE",
                             "--sort ORDER",
                             "--copy-names",
                             "--dedupe",
                             "--keep RULE",
                             "first-drive",
                             "shortest-path",
                             "--protect DIR",
                             "copies shared",
                             "(filtered)",
                             "--help",
                             "--version",
                             "Exit status"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    const ReportOutcome version = RunReport({"--version"});
    EXPECT_EQ(version.status, 0);
    const std::string prefix = "veltrane-list (Veltrane) ";
    // An assertion that stops the test, because the substring below relies on both the prefix and
    // the final newline being there.
    ASSERT_TRUE(version.out.starts_with(prefix) && version.out.ends_with("\n")) << version.out;
    const std::string release =
        version.out.substr(prefix.size(), version.out.size() - prefix.size() - 1);
    // Two dots and nothing but digits around them: the check fixes the form of the release, so a
    // new number does not break the test.
    EXPECT_EQ(std::count(release.begin(), release.end(), '.'), 2) << release;
    EXPECT_EQ(release.find_first_not_of("0123456789."), std::string::npos) << release;
}

// A stream buffer whose every write fails, as on a full disk.
class FailingWrites : public std::streambuf {
protected:
    // The buffer has no put area, so each character written arrives here, and the end-of-file
    // result makes the stream set its bad bit.
    int_type overflow(int_type) override { return traits_type::eof(); }
};

// A stream buffer that takes every write and fails the flush at the end.
class FailingFlush : public std::stringbuf {
protected:
    // A flush of the stream calls this, and -1 sets the bad bit. Until then every write has
    // succeeded, so the failure is noticed just by code that flushes and then looks at the stream.
    int sync() override { return -1; }
};

TEST_F(ListReportTest, OutputThatCannotBeWrittenIsAFailureSaidInOneLine) {
    const std::vector<std::string> list = {"--format", "tsv", m_tree.Path("one"),
                                           m_tree.Path("two")};
    FailingWrites failingWrites;
    FailingFlush failingFlush;
    struct Case {
        const char* fault;
        std::streambuf* pBuffer;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"every write fails", &failingWrites, list},
        {"only the final flush fails", &failingFlush, list},
        {"the help cannot be written", &failingWrites, {"--help"}},
    };
    for (const Case& c : cases) {
        // Each case gets a new stream, because the error state belongs to the stream and would
        // carry over, while the buffer can be shared.
        std::ostream out(c.pBuffer);
        std::ostringstream err;
        // The status is 1 and not 2, as the command line itself is good. The exact match on
        // standard error also shows that the line of counts is left out when the output is lost.
        EXPECT_EQ(RunListReport(c.args, {out, err, false, false}), 1) << c.fault;
        EXPECT_EQ(err.str(), "veltrane-list: standard output: write failed\n") << c.fault;
    }
}

// Passes the search's texts on and, when the search enters the directory
// spec names, leaves the process no descriptor to open it with, until the
// object goes.
class DescriptorsRunOut : public CScanProgress {
public:
    // The limit is saved before anything lowers it, because the destructor puts this value back.
    DescriptorsRunOut(CScanProgress& shown, std::string spec)
        : m_shown(shown), m_strSpec(std::move(spec)) {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
    }
    // Restoring works without privileges because just the soft limit was lowered, and a process
    // may raise that again up to its hard limit.
    ~DescriptorsRunOut() override { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    void SearchBegun() override { m_shown.SearchBegun(); }
    void ShowText(std::string_view text) override {
        m_shown.ShowText(text);
        // The text has to match the search's own message to the letter. It is forwarded first, so
        // the shown progress is the same as without this class.
        if (text == "Searching " + m_strSpec + "...") {
            rlimit none = m_saved;
            // A soft limit of 0 makes each new open fail with EMFILE, while descriptors that are
            // already open go on working.
            none.rlim_cur = 0;
            ::setrlimit(RLIMIT_NOFILE, &none);
        }
    }
    void LetOneMessageThrough() override { m_shown.LetOneMessageThrough(); }

private:
    // Borrowed, so the wrapped progress must outlive this object; in the test below it belongs to
    // the run that calls the search.
    CScanProgress& m_shown;
    std::string m_strSpec;
    rlimit m_saved{};
};

TEST_F(ListReportTest, ASearchThatFailsIsOneLineNamingTheDirectoryAndTheCauseAndNoList) {
    const std::string dir = "e\x1b]0;x\x07";
    m_tree.MakeFile("two/" + dir + "/A.BAT");
    // One thread: the limit meets the listing of the directory, which workers
    // would have read ahead of the walk.
    const ReportSearch search = [&](CVeltraneDoc& doc, CScanProgress& progress, unsigned) {
        // The second directory is drive d:, and the spec carries the raw bytes of the name. The
        // object lives until the search returns or throws, so the limit is back before the report
        // goes on.
        DescriptorsRunOut failing(progress, "d:\\" + dir + "\\*.*");
        return RunSearch(doc, failing, 1);
    };
    const std::vector<std::string> args = {m_tree.Path("one"), m_tree.Path("two")};
    // The undefined-behaviour sanitizer checks a type through a pipe the
    // first time it meets it: a search and a failure it has seen before
    // leave it nothing to check once no descriptor is left.
    ASSERT_EQ(RunReport(args).status, 0);
    (void)CFileException(CFileException::tooManyOpenFiles, EMFILE, "").what();
    // Without a terminal, standard error holds the failure line and no progress, and the path
    // keeps its exact bytes.
    const ReportOutcome piped = RunReportWith(args, search);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(piped.out, "");
    EXPECT_EQ(piped.err, "veltrane-list: Scan terminated early: Unable to read from " +
                             m_tree.Path("two/" + dir) + ", too many files are open.\n");

    const ReportOutcome terminal = RunReportWith(args, search, true);
    EXPECT_EQ(terminal.status, 1);
    const std::string line = "veltrane-list: Scan terminated early: Unable to read from " +
                             m_tree.Path("two/") + "e\\x1b]0;x\\x07, too many files are open.\n";
    // The carriage return and the erase-line sequence clear the progress text, so the message
    // starts on an empty line.
    EXPECT_TRUE(terminal.err.ends_with("\r\033[K" + line))
        << "after the progress, on its own line: " << terminal.err;
    // The search is for ESC with a bracket, not for ESC alone, because the erase sequence of the
    // progress contains an ESC of its own.
    EXPECT_EQ(terminal.err.find("\x1b]"), std::string::npos) << terminal.err;
}

// A folder of four files and a copy of it whose name is not UTF-8, one of
// its files edited.
class FolderPairsReportTest : public ::testing::Test {
protected:
    // Each file holds its own name as content, so A, B and C are identical in both folders
    // although their times differ by a year. D.TXT is then written again with other text in the
    // copy, and OWN.TXT exists in pkg alone: four names are shared, three of them with the same
    // bytes.
    void SetUp() override {
        for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) {
            m_tree.MakeFileWithTime(std::string("pkg/") + name, name, LocalTime(2001, 1, 2, 3, 4));
            m_tree.MakeFileWithTime(kCopy + name, name, LocalTime(2002, 1, 2, 3, 4));
        }
        m_tree.MakeFileWithTime(kCopy + "D.TXT", "edited", LocalTime(2002, 1, 2, 3, 4));
        m_tree.MakeFile("pkg/OWN.TXT");
    }
    // The tree's root is passed as the one directory, so both folders of the pair lie on the same
    // drive.
    ReportOutcome Run(const char* format, bool bContent) const {
        std::vector<std::string> args = {"--folders", "--format", format, m_tree.Root()};
        if (bContent)
            args.insert(args.begin(), "--content");
        return RunReport(args);
    }

    // Ends in a slash so that a file name can be appended directly. The byte 0xff cannot occur in
    // UTF-8; the escape ends there because p is not a hex digit.
    static inline const std::string kCopy = "old/co\xffpy/";
    TempTree m_tree;
};

TEST_F(FolderPairsReportTest, TsvAndJsonCarryEachPairWithItsEscapedPaths) {
    const std::string a = m_tree.Path("pkg");
    const std::string b = m_tree.Path("old/co");
    const ReportOutcome tsv = Run("tsv", false);
    EXPECT_EQ(tsv.status, 0) << tsv.err;
    // The likeness of 80 agrees with 4 shared names out of 5 different ones. Nothing was compared
    // in this run, so the field for identical files is empty, which shows as two tabs in a row.
    EXPECT_EQ(tsv.out,
              "shared\tlikeness\tnames_a\tnames_b\tidentical\tpath_a\tpath_b\n"
              "4\t80\t5\t4\t\t" +
                  a + "\t" + b + "\\xffpy\n");
    EXPECT_EQ(tsv.err, "5 file names found, 8 duplicated files\n");

    const ReportOutcome json = Run("json", true);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"shared\":4,\"likeness\":80,\"names_a\":5,\"names_b\":4,"
              "\"identical\":3,\"path_a\":\"" +
                  a + "\",\"path_b\":\"" + b + "\\udcffpy\"}\n");
    EXPECT_NE(Run("tsv", true).out.find("\n4\t80\t5\t4\t3\t"), std::string::npos)
        << "identical once compared";
    // JSON says null where the TSV leaves the field empty, which keeps "not compared" apart from a
    // count of 0.
    EXPECT_NE(Run("json", false).out.find("\"identical\":null,"), std::string::npos);
}

// The directory "one" alone has no duplicates, so even an empty list has to be saved, and failing
// to do so counts as an error.
TEST_F(ListReportTest, AFailedSaveExitsNonZero) {
    const ReportOutcome run =
        RunReport({"--save", m_tree.Path("missing/list.lst"), m_tree.Path("one")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("missing/list.lst"), std::string::npos) << run.err;
}

}  // namespace
