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
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "");
    for (std::string directory; std::getline(directories, directory, ':');) {
        const std::string candidate = directory + "/" + name;
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

TEST(DesktopEntry, IsValidAndOpensFoldersWithTheProgram) {
    const std::string entry = ReadWholeFile(VELTRANE_DESKTOP_ENTRY);
    // A file manager offers "Open With" for folders and passes them all.
    EXPECT_NE(entry.find("\nExec=veltrane %F\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=inode/directory;\n"), std::string::npos) << entry;

    const std::string validator = OnPath("desktop-file-validate");
    if (validator.empty())
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian: desktop-file-utils)";
    const ProgramOutcome run = RunProgram(validator, {VELTRANE_DESKTOP_ENTRY});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out + run.err, "") << "no errors, no warnings, no hints";
}

}  // namespace
