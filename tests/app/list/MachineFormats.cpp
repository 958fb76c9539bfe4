#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/list/OddTree.h"
#include "tests/app/list/ReportRun.h"

namespace {

class MachineFormatsTest : public ::testing::Test {
protected:
    ReportOutcome ReportIn(const char* format) const {
        std::vector<std::string> args = {"--format", format};
        const std::vector<std::string> drives = m_tree.Drives();
        args.insert(args.end(), drives.begin(), drives.end());
        return RunReport(args);
    }

    COddTree m_tree;
};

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

TEST_F(MachineFormatsTest, Paths0IsEachExactPathAndANul) {
    std::string expected;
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
    const std::string command = std::string("python3 ") + JSON_FIELDS_SCRIPT + " <" +
                                tree.Path("list.json") + " >" + tree.Path("fields") + " 2>" +
                                tree.Path("errors");
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command << ": " << tree.ReadFile("errors");
    const std::string parsed = tree.ReadFile("fields");
    std::vector<std::string> fields;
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
    EXPECT_EQ(ParsedJsonFields(m_tree.Tree(), run.out), expected);
    EXPECT_NE(run.out.find(R"("name":"bad\udcffbyte")"), std::string::npos)
        << "a byte that is not UTF-8 is a surrogate escape: " << run.out;
}

}  // namespace
