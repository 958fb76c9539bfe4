/*
 * Checks how the application loads and saves its recent file list and preview page count in an INI
 * file. The application object is shared by the tests, so the tests of settings begin with a load,
 * which replaces what an earlier test left behind. The central rule is that saving writes only
 * real changes: an untouched session creates no file, and a changed list leaves foreign sections
 * and comments as they were.
 */
#include <gtest/gtest.h>

#include "platform/core/ProfileFile.h"
#include "tests/support/TempTree.h"
#include "tests/ui/UiTestApp.h"

namespace {

// The application's standard settings in VELTRANE.INI of a fresh
// configuration directory.
class ProfileSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { m_path = TestApp().GetProfilePath(); }
    // The result is ignored because some tests never create the file.
    void TearDown() override { std::remove(m_path.c_str()); }

    void WriteProfile(const std::string& text) const {
        // Mode "w" empties an existing file, so the profile holds exactly the given text.
        FILE* pFile = std::fopen(m_path.c_str(), "w");
        ASSERT_NE(pFile, nullptr) << m_path;
        std::fputs(text.c_str(), pFile);
        std::fclose(pFile);
    }

    std::string m_path;
};

TEST_F(ProfileSettingsTest, ProfileLivesInTheConfigurationDirectory) {
    // The variable has to be set before this runs, because a std::string cannot be built from a
    // null pointer.
    EXPECT_EQ(m_path, std::string(std::getenv("XDG_CONFIG_HOME")) + "/UI_TESTS.INI");
}

TEST_F(ProfileSettingsTest, UntouchedStartWithoutProfileWritesNothing) {
    TestApp().LoadStdProfileSettings();
    EXPECT_TRUE(TestApp().GetRecentFiles().empty());
    EXPECT_EQ(TestApp().m_nNumPreviewPages, 0);
    TestApp().SaveStdProfileSettings();
    // Loaded defaults do not count as a change, so the save must not create the file.
    EXPECT_FALSE(PathExists(m_path));
}

TEST_F(ProfileSettingsTest, UntouchedStartLeavesTheProfileByteForByte) {
    // The comment line is there because a profile rebuilt from the loaded settings alone would
    // lose it.
    const std::string text =
        "; mine\n[Recent File List]\nFile1=/a\nFile2=/b\n[Settings]\nPreviewPages=2\n";
    WriteProfile(text);
    TestApp().LoadStdProfileSettings();
    EXPECT_EQ(TestApp().GetRecentFiles(), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(TestApp().m_nNumPreviewPages, 2);
    TestApp().SaveStdProfileSettings();
    EXPECT_EQ(ReadWholeFile(m_path), text);
}

TEST_F(ProfileSettingsTest, RecentFileListKeepsFourMostRecentFirstAndForeignSections) {
    WriteProfile("[Drives]\nC=/data\n; a comment\n[Recent File List]\nFile1=/a\n");
    TestApp().LoadStdProfileSettings();
    // Starting from /a, the list grows to /c, /b, /a. Adding /a again moves it to the front
    // instead of storing it twice, and /d and /e follow. That makes five entries, so /b, the
    // oldest, is dropped.
    for (const char* path : {"/b", "/c", "/a", "/d", "/e"})
        TestApp().AddToRecentFileList(path);
    EXPECT_EQ(TestApp().GetRecentFiles(), (std::vector<std::string>{"/e", "/d", "/a", "/c"}));
    TestApp().SaveStdProfileSettings();
    EXPECT_EQ(ReadWholeFile(m_path),
              "[Drives]\nC=/data\n; a comment\n[Recent File "
              "List]\nFile1=/e\nFile2=/d\nFile3=/a\nFile4=/c\n");
}

}  // namespace
