#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class TempTree;

// Starts the window system offscreen for a test program, with a
// configuration directory of its own (so no test writes the user's
// profile), after making the program's application object; ends it after
// the last test.
class OffscreenEnvironment : public ::testing::Environment {
public:
    OffscreenEnvironment(std::string programName, std::function<void()> makeApplication);
    ~OffscreenEnvironment() override;

    void SetUp() override;
    void TearDown() override;

private:
    std::string m_strProgramName;
    std::function<void()> m_makeApplication;
    std::unique_ptr<TempTree> m_config;
};
