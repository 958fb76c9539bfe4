// The report's options for what the search leaves out, how it files copies
// and orders the list; their refusals, each one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/app/list/ReportRun.h"
#include "tests/support/TempTree.h"

namespace {

// gtest builds the fixture anew for each test, and the tree with it, so files that one test adds
// do not reach another.
class ReportFiltersTest : public ::testing::Test {
protected:
    // Three names come in pairs, of 10 bytes, 1 byte and none, so a size limit or a size order can
    // tell them apart. The fourth pair shares its bytes but not its name, which makes five
    // different names and six duplicates until --copy-names is given.
    void SetUp() override {
        m_tree.MakeFile("c/a/A.TXT", "1234567890");
        m_tree.MakeFile("c/b/A.TXT", "1234567890");
        m_tree.MakeFile("c/a/B.JPG", "1");
        m_tree.MakeFile("c/b/B.JPG", "1");
        m_tree.MakeFile("c/a/E.TXT");
        m_tree.MakeFile("c/node_modules/E.TXT");
        m_tree.MakeFile("c/a/report.docx", "x");
        m_tree.MakeFile("c/b/report - Copy.docx", "x");
    }
    // The names of the tsv lines of a run on c, in order.
    std::vector<std::string> Names(std::vector<std::string> args, std::string* pErr = nullptr) {
        args.insert(args.end(), {"--format", "tsv", m_tree.Path("c")});
        const ReportOutcome run = RunReport(args);
        EXPECT_EQ(run.status, 0) << run.err;
        if (pErr != nullptr)
            *pErr = run.err;
        std::vector<std::string> names;
        // With no newline in the output, find gives npos and npos + 1 wraps to 0; an empty output
        // then skips the loop and gives no names.
        std::size_t at = run.out.find('\n') + 1;  // past the header
        while (at < run.out.size()) {
            // The name is the second field. In a first line of 1, tab, A.TXT, tab, counted from
            // its start, the first tab is at 1, so name is 2; the next tab is at 7 and substr
            // takes 7 - 2 = 5 characters.
            const std::size_t name = run.out.find('\t', at) + 1;
            names.push_back(run.out.substr(name, run.out.find('\t', name) - name));
            // This counts on a newline after each line, the last included: that one brings at to
            // the output's size and ends the loop.
            at = run.out.find('\n', at) + 1;
        }
        return names;
    }

    TempTree m_tree;
};

TEST_F(ReportFiltersTest, EachOptionLeavesOutFilesOrOrdersTheList) {
    std::string err;
    EXPECT_EQ(Names({}, &err),
              (std::vector<std::string>{"A.TXT", "A.TXT", "B.JPG", "B.JPG", "E.TXT", "E.TXT"}));
    EXPECT_EQ(err, "5 file names found, 6 duplicated files\n");
    // Without node_modules one E.TXT is left. It is no longer a duplicate but still a name found,
    // so the names stay at 5 while the duplicates drop from 6 to 4.
    EXPECT_EQ(Names({"--exclude", "node_modules"}, &err),
              (std::vector<std::string>{"A.TXT", "A.TXT", "B.JPG", "B.JPG"}));
    EXPECT_EQ(err, "5 file names found, 4 duplicated files (filtered)\n");
    EXPECT_EQ(Names({"--exclude=" + m_tree.Path("c/node_modules"), "--exclude", "*.JPG"}),
              (std::vector<std::string>{"A.TXT", "A.TXT"}))
        << "every --exclude adds a pattern";
    EXPECT_EQ(Names({"--only", "*.JPG", "--only=E.*"}),
              (std::vector<std::string>{"B.JPG", "B.JPG", "E.TXT", "E.TXT"}));
    // The limit itself passes: B.JPG has 1 byte and stays, the empty E.TXT goes.
    EXPECT_EQ(Names({"--min-size", "1"}),
              (std::vector<std::string>{"A.TXT", "A.TXT", "B.JPG", "B.JPG"}));
    EXPECT_EQ(Names({"--min-size=2", "--min-size", "10"}),
              (std::vector<std::string>{"A.TXT", "A.TXT"}))
        << "the last size counts";
    EXPECT_EQ(Names({"--sort", "size"}),
              (std::vector<std::string>{"A.TXT", "A.TXT", "B.JPG", "B.JPG", "E.TXT", "E.TXT"}));
    EXPECT_EQ(Names({"--sort=size", "--exclude", "A.TXT"}, &err),
              (std::vector<std::string>{"B.JPG", "B.JPG", "E.TXT", "E.TXT"}));
    std::vector<std::string> copies = Names({"--copy-names", "--only", "*.docx"}, &err);
    // Sorted here because the order of the two within their group is not what is tested.
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(copies, (std::vector<std::string>{"report - Copy.docx", "report.docx"}));
    // The copy counts under its original's name, so two differently named files make 1 name.
    EXPECT_EQ(err, "1 file names found, 2 duplicated files (filtered)\n");
    const ReportOutcome tsv =
        RunReport({"--copy-names", "--only=*.docx", "--format=tsv", m_tree.Path("c")});
    EXPECT_EQ(std::count(tsv.out.begin(), tsv.out.end(), '\n'), 3) << tsv.out;
    EXPECT_EQ(tsv.out.find("\n2\t"), std::string::npos) << "a copy is in its original's group";
    EXPECT_EQ(Names({"--exclude", ""}, &err).size(), 6u);
    EXPECT_EQ(err, "5 file names found, 6 duplicated files\n") << "an empty pattern is ignored";
}

// Z.BIN is last by name but takes the most bytes, so the two orders start differently; on the
// shared tree alone they give the same list.
TEST_F(ReportFiltersTest, ASizeOrderPutsTheMostSpaceFirst) {
    m_tree.MakeFile("c/a/Z.BIN", std::string(100, 'z'));
    m_tree.MakeFile("c/b/Z.BIN", std::string(100, 'z'));
    EXPECT_EQ(Names({"--sort", "size"}),
              (std::vector<std::string>{"Z.BIN", "Z.BIN", "A.TXT", "A.TXT", "B.JPG", "B.JPG",
                                        "E.TXT", "E.TXT"}));
    EXPECT_EQ(Names({"--sort", "size", "--sort", "name"}).front(), "A.TXT");
}

TEST_F(ReportFiltersTest, BadValuesAreRefusedInOneLineWithExitTwo) {
    const std::string c = m_tree.Path("c");
    // Each case names a folder that exists, so the refusal comes from the option. 16777216T is
    // 2^24 times 2^40 bytes, which is 2^64, one more than 64 bits can hold. The last two cases put
    // the option at the end, where no value follows it.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--exclude", "[abc", c}, "veltrane-list: --exclude: not a pattern: '[abc'\n"},
        {{"--exclude=abc\\", c}, "veltrane-list: --exclude: not a pattern: 'abc\\'\n"},
        {{"--exclude", "src/build", c}, "veltrane-list: --exclude: not a pattern: 'src/build'\n"},
        {{"--only", "[abc", c}, "veltrane-list: --only: not a pattern: '[abc'\n"},
        {{"--only", "/home", c}, "veltrane-list: --only: not a pattern: '/home'\n"},
        {{"--min-size", "12Q", c}, "veltrane-list: --min-size: not a size: '12Q'\n"},
        {{"--min-size", "1.5M", c}, "veltrane-list: --min-size: not a size: '1.5M'\n"},
        {{"--min-size=", c}, "veltrane-list: --min-size: not a size: ''\n"},
        {{"--min-size", "16777216T", c}, "veltrane-list: --min-size: not a size: '16777216T'\n"},
        {{"--sort", "date", c}, "veltrane-list: --sort: not an order: 'date' (name or size)\n"},
        {{"--keep", "eldest", c},
         "veltrane-list: --keep: not a keep rule: 'eldest' (oldest, newest, first-drive or "
         "shortest-path)\n"},
        {{"--dedupe", "--format", "tsv", c},
         "veltrane-list: --dedupe goes with --content (see veltrane-list --help)\n"},
        {{c, "--exclude"}, "veltrane-list: --exclude needs a pattern (see veltrane-list --help)\n"},
        {{c, "--min-size"}, "veltrane-list: --min-size needs a size (see veltrane-list --help)\n"},
    };
    for (const auto& [args, err] : cases) {
        const ReportOutcome run = RunReport(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.out, "") << args[0];
        EXPECT_EQ(run.err, err);
    }
}

}  // namespace
