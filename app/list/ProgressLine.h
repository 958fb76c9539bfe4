#pragma once

#include <chrono>
#include <ostream>
#include <string_view>

#include "catalogue/ScanProgress.h"

// The search's texts on one terminal line of standard error, a few times a
// second at most, with the control bytes of names from disk escaped; with
// no terminal, nothing.
class CProgressLine : public CScanProgress {
public:
    CProgressLine(std::ostream& err, bool bShown) : m_err(err), m_bEnabled(bShown) {}

    void ShowText(std::string_view text) override;
    // Takes the last text off the line, so what follows starts on a clean one.
    void Clear();

private:
    std::ostream& m_err;
    bool m_bEnabled;
    std::chrono::steady_clock::time_point m_last{};
    bool m_bShown = false;
};
