/*
 * Checks the formats meant for other programs: TSV, JSON Lines and NUL-ended paths. The first
 * fixture lists a tree of awkward names and compares the output with the tree's own record of what
 * should be listed, for JSON by way of a Python parser. The second has files with known content
 * and checks the copy column, which numbers sets of identical files within a name. There, 0 means
 * unique, and an empty field or null means unknown.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/Search.h"
#include "tests/app/list/OddTree.h"
#include "tests/app/list/ReportRun.h"

namespace {

class MachineFormatsTest : public ::testing::Test {
protected:
    // The drives follow the options in the order c, d, e. The expected list relies on that order,
    // as the drive searched last comes first within a name.
    ReportOutcome ReportIn(const char* format) const {
        std::vector<std::string> args = {"--format", format};
        const std::vector<std::string> drives = m_tree.Drives();
        args.insert(args.end(), drives.begin(), drives.end());
        return RunReport(args);
    }

    COddTree m_tree;
};

// The expected rows are already in list order, so the exact comparison checks sorting and escaping
// together. The 13 names are the 11 that have duplicates and 2 that occur once, which are counted
// but not listed.
TEST_F(MachineFormatsTest, TsvIsAHeaderAndOneEscapedLinePerFileInListOrder) {
    std::string expected = "group\tname\tsize\tmtime\tpath\n";
    for (const ListedOddFile& file : m_tree.Listed()) {
        expected += std::to_string(file.group) + '\t' + file.nameTsv + '\t' +
                    std::to_string(file.size) + '\t' + file.mtime + '\t' + file.pathTsv + '\n';
    }
    const ReportOutcome run = ReportIn("tsv");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "13 file names found, 23 duplicated files\n");
}

TEST_F(MachineFormatsTest, TsvWithContentEndsEachLineInItsCopyColumn) {
    // Every file of the odd tree has a size of its own: each is unique in its name.
    std::string expected = "group\tname\tsize\tmtime\tpath\tcopy\n";
    for (const ListedOddFile& file : m_tree.Listed()) {
        expected += std::to_string(file.group) + '\t' + file.nameTsv + '\t' +
                    std::to_string(file.size) + '\t' + file.mtime + '\t' + file.pathTsv + "\t0\n";
    }
    std::vector<std::string> args = {"--format", "tsv", "--content"};
    const std::vector<std::string> drives = m_tree.Drives();
    args.insert(args.end(), drives.begin(), drives.end());
    const ReportOutcome run = RunReport(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "13 file names found, 23 duplicated files\n0 copies in 0 sets\n");
}

TEST_F(MachineFormatsTest, Paths0IsEachExactPathAndANul) {
    std::string expected;
    // The NUL is appended as a character, since a string literal holding just a NUL would add
    // nothing. It can end a path without escapes because a path cannot contain it, whereas some
    // directories here contain a newline.
    for (const ListedOddFile& file : m_tree.Listed())
        expected += file.path + '\0';
    const ReportOutcome run = ReportIn("paths0");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected);
}

// The values of the JSON Lines as a JSON parser reads them, strings turned
// back into bytes as os.fsencode does.
std::vector<std::string> ParsedJsonFields(const TempTree& tree, const std::string& jsonLines) {
    tree.MakeFile("list.json", jsonLines);
    // Input, output and errors go through files in the tree, so the parser's own message can be
    // shown if it fails.
    const std::string command = std::string("python3 ") + JSON_FIELDS_SCRIPT + " <" +
                                tree.Path("list.json") + " >" + tree.Path("fields") + " 2>" +
                                tree.Path("errors");
    const int status = std::system(command.c_str());
    // An expectation and not an assertion, because the latter returns without a value and this
    // function has to return one.
    EXPECT_EQ(status, 0) << command << ": " << tree.ReadFile("errors");
    const std::string parsed = tree.ReadFile("fields");
    std::vector<std::string> fields;
    // Every field, the last one too, must end in a NUL, as the position moves to the byte after
    // it. For "7", NUL, "ab", NUL it goes from 0 to 2 to 5 and stops, having taken "7" and "ab". A
    // field without text is kept as an empty string.
    for (std::size_t at = 0; at < parsed.size();) {
        const std::size_t nul = parsed.find('\0', at);
        fields.push_back(parsed.substr(at, nul - at));
        at = nul + 1;
    }
    return fields;
}

TEST_F(MachineFormatsTest, JsonLinesParseBackToEveryNameAndPathByteForByte) {
    const ReportOutcome run = ReportIn("json");
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> expected;
    for (const ListedOddFile& file : m_tree.Listed()) {
        expected.insert(expected.end(), {std::to_string(file.group), file.name,
                                         std::to_string(file.size), file.mtime, file.path});
    }
    // Comparing the whole vectors also catches fields that are missing, added or out of order.
    EXPECT_EQ(ParsedJsonFields(m_tree.Tree(), run.out), expected);
    EXPECT_NE(run.out.find(R"("name":"bad\udcffbyte")"), std::string::npos)
        << "a byte that is not UTF-8 is a surrogate escape: " << run.out;
}

// Three drives with names whose files are identical, alike in size but not
// in bytes, of sizes of their own, and hard-linked twins.
class ContentColumnTest : public ::testing::Test {
protected:
    // The three REPORT.TXT files are all 10 bytes long, so size cannot tell the different one
    // apart and the bytes must be read. The two NOTES.TXT files differ in size already.
    ContentColumnTest() {
        m_tree.MakeFile("c/REPORT.TXT", "same bytes");
        m_tree.MakeFile("d/REPORT.TXT", "same bytes");
        m_tree.MakeFile("e/REPORT.TXT", "diff bytes");
        m_tree.MakeFile("c/NOTES.TXT", "a");
        m_tree.MakeFile("d/NOTES.TXT", "bb");
        m_tree.MakeFile("c/LINKED.TXT", "one file");
        EXPECT_EQ(::link(m_tree.Path("c/LINKED.TXT").c_str(), m_tree.Path("d/LINKED.TXT").c_str()),
                  0);
    }
    // Takes the options by value, because the drives are appended to them.
    ReportOutcome Report(std::vector<std::string> options) const {
        for (const char* drive : {"c", "d", "e"})
            options.push_back(m_tree.Path(drive));
        return RunReport(options);
    }
    // The copy each file's path gets: "drive/NAME" -> copy field.
    std::map<std::string, std::string> CopiesIn(const std::string& tsv) const {
        std::map<std::string, std::string> copies;
        std::istringstream lines(tsv);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, "group\tname\tsize\tmtime\tpath\tcopy");
        while (std::getline(lines, line)) {
            // Cut from the right: the copy follows the last tab and the path the one before it.
            // Tabs within names are escaped in this format, so a tab always separates fields.
            const std::string copy = line.substr(line.rfind('\t') + 1);
            std::string path = line.substr(0, line.rfind('\t'));
            path = path.substr(path.rfind('\t') + 1);
            const std::string root = m_tree.Root() + "/";
            EXPECT_EQ(path.rfind(root, 0), 0u) << path;
            copies[path.substr(root.size())] = copy;
        }
        return copies;
    }

    TempTree m_tree;
};

TEST_F(ContentColumnTest, EachFileGetsItsSetWithinItsNameOrZeroForUniqueContent) {
    const ReportOutcome run = Report({"--format", "tsv", "--content"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Within a name the last drive searched comes first, and sets are
    // numbered in list order.
    const std::map<std::string, std::string> expected = {
        {"c/LINKED.TXT", "1"}, {"d/LINKED.TXT", "1"}, {"c/NOTES.TXT", "0"},  {"d/NOTES.TXT", "0"},
        {"e/REPORT.TXT", "0"}, {"d/REPORT.TXT", "1"}, {"c/REPORT.TXT", "1"},
    };
    EXPECT_EQ(CopiesIn(run.out), expected);
    // The first file of a set is not counted as a copy: LINKED.TXT and REPORT.TXT each have one
    // set of two, which gives 2 copies in 2 sets. The numbering starts again with each name, so
    // both sets are number 1.
    EXPECT_EQ(run.err, "3 file names found, 7 duplicated files\n2 copies in 2 sets\n");

    const ReportOutcome json = Report({"--format=json", "--content"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 7);
    for (const auto& [path, copy] : expected) {
        // The pattern runs from the path to the end of the line, which ties each copy value to its
        // own file.
        EXPECT_NE(json.out.find(m_tree.Path(path) + "\",\"copy\":" + copy + "}\n"),
                  std::string::npos)
            << path;
    }
}

TEST_F(ContentColumnTest, AFileWhoseOnlyPossibleCopyCouldNotBeReadIsUnknownNotUnique) {
    // The copy goes between the search and the comparison, in each run.
    const ReportSearch search = [&](CVeltraneDoc& doc, CScanProgress& progress, unsigned nJobs) {
        // The previous run removed this file, so it is written again before each search. It is
        // then listed, but gone by the time the contents are compared.
        m_tree.MakeFile("d/REPORT.TXT", "same bytes");
        const bool bDone = RunSearch(doc, progress, nJobs);
        EXPECT_EQ(::unlink(m_tree.Path("d/REPORT.TXT").c_str()), 0);
        return bDone;
    };
    std::vector<std::string> options = {"--format", "tsv", "--content"};
    for (const char* drive : {"c", "d", "e"})
        options.push_back(m_tree.Path(drive));
    const ReportOutcome run = RunReportWith(options, search);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::map<std::string, std::string> copies = CopiesIn(run.out);
    // All three are unknown: the files on c and e differ from each other, but either could have
    // matched the lost one, which has the same size. The set that remains in the counts is
    // LINKED.TXT.
    for (const char* path : {"c/REPORT.TXT", "d/REPORT.TXT", "e/REPORT.TXT"})
        EXPECT_EQ(copies.at(path), "") << path;
    EXPECT_EQ(run.err, "3 file names found, 7 duplicated files\n1 copies in 1 sets\n");

    // Replaces the value after --format and leaves the other options as they are.
    options[1] = "json";
    const ReportOutcome json = RunReportWith(options, search);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find(m_tree.Path("c/REPORT.TXT") + "\",\"copy\":null}\n"), std::string::npos)
        << json.out;
}

TEST_F(ContentColumnTest, OneThreadAndTheDefaultGiveTheSameOutput) {
    const ReportOutcome defaultJobs = Report({"--format", "tsv", "--content"});
    const ReportOutcome oneJob = Report({"--format", "tsv", "--content", "--jobs", "1"});
    EXPECT_EQ(defaultJobs.status, 0);
    EXPECT_EQ(oneJob.out, defaultJobs.out);
    EXPECT_EQ(oneJob.err, defaultJobs.err);
}

}  // namespace
