/*
 * Checks the program's desktop entry and its AppStream metainfo, first by looking for exact pieces
 * of text and then with the validators of those formats. A validator is looked up on the PATH, and
 * a test is skipped when it is not found. The text checks come before the skip, so they count on
 * every machine.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/TempTree.h"

namespace {

// The program of that name on the PATH; empty when there is none.
std::string OnPath(const std::string& name) {
    // getenv gives null when the variable is not set, and a stream cannot be made from that, so an
    // empty text stands in and the loop finds nothing.
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "");
    for (std::string directory; std::getline(directories, directory, ':');) {
        const std::string candidate = directory + "/" + name;
        // An empty item of the PATH, as between two colons, is passed over.
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// A file manager's Open With passes the folders chosen; the entry claims no
// type, so installing it never makes it the default for folders or files.
TEST(DesktopEntry, IsValidAndTakesFoldersWithoutClaimingAType) {
    const std::string entry = ReadWholeFile(VELTRANE_DESKTOP_ENTRY);
    // The line breaks on both sides make this match a whole line, so further arguments after %F
    // would fail it.
    EXPECT_NE(entry.find("\nExec=veltrane %F\n"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("\nMimeType="), std::string::npos) << entry;

    const std::string validator = OnPath("desktop-file-validate");
    if (validator.empty())
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian: desktop-file-utils)";
    const ProgramOutcome run = RunProgram(validator, {VELTRANE_DESKTOP_ENTRY});
    EXPECT_EQ(run.status, 0);
    // Both streams are joined, so a remark on either one fails the test even when the status is 0.
    EXPECT_EQ(run.out + run.err, "") << "no errors, no warnings, no hints";
}

TEST(DesktopEntry, MetainfoIsValidAndNamesTheEntryBothProgramsAndTheRelease) {
    const std::string metainfo = ReadWholeFile(VELTRANE_METAINFO);
    for (const char* part : {"<launchable type=\"desktop-id\">veltrane.desktop</launchable>",
                             "<binary>veltrane</binary>", "<binary>veltrane-list</binary>",
                             "<release version=\"" VELTRANE_VERSION "\" date=\""}) {
        EXPECT_NE(metainfo.find(part), std::string::npos) << part;
    }

    const std::string validator = OnPath("appstreamcli");
    if (validator.empty())
        GTEST_SKIP() << "appstreamcli is not installed (Debian: appstream)";
    // Without network access the result does not depend on whether linked pages can be reached.
    const ProgramOutcome run = RunProgram(validator, {"validate", "--no-net", VELTRANE_METAINFO});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Validation was successful"), std::string::npos) << run.out;
    // The line break put in front lets a message on the very first line of the output be found
    // too.
    for (const char* level : {"\nE: ", "\nW: "})
        EXPECT_EQ(("\n" + run.out).find(level), std::string::npos) << run.out;
}

}  // namespace
