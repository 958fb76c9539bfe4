/*
 * Starts the window system once for a whole test program and shuts it down in reverse order,
 * removing the configuration directory only after AfxWinTerm has returned.
 */
#include "tests/support/offscreen/OffscreenEnvironment.h"

#include <cstdlib>
#include <vector>

#include "platform/ui/WinApp.h"
#include "tests/support/TempTree.h"

OffscreenEnvironment::OffscreenEnvironment(std::string programName,
                                           std::function<void()> makeApplication)
    : m_strProgramName(std::move(programName)), m_makeApplication(std::move(makeApplication)) {}

// Defined here because unique_ptr needs the complete TempTree to delete it.
OffscreenEnvironment::~OffscreenEnvironment() = default;

void OffscreenEnvironment::SetUp() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    m_config = std::make_unique<TempTree>();
    ::setenv("XDG_CONFIG_HOME", m_config->Root().c_str(), 1);
    m_makeApplication();
    std::vector<char> name(m_strProgramName.begin(), m_strProgramName.end());
    // argv takes writable C strings, hence the terminated copy.
    name.push_back('\0');
    char* argv[] = {name.data(), nullptr};
    ASSERT_TRUE(AfxWinInit(1, argv));
}

void OffscreenEnvironment::TearDown() {
    AfxWinTerm();
    m_config.reset();
}
