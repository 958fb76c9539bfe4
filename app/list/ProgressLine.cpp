/*
 * Redraws one terminal line in place; a text that comes within 100 ms of the last one drawn is
 * dropped, not kept for later.
 */
#include "app/list/ProgressLine.h"

#include "platform/core/Text.h"

namespace {

// Back to the start of the line and erase it.
constexpr std::string_view kEraseLine = "\r\033[K";

}  // namespace

void CProgressLine::ShowText(std::string_view text) {
    if (!m_bEnabled)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_last < std::chrono::milliseconds(100))
        return;
    m_last = now;
    m_err << kEraseLine << EscapeUnprintable(text) << std::flush;
    m_bShown = true;
}

void CProgressLine::Clear() {
    // With nothing on the line, nothing is written, so a disabled line stays silent here too.
    if (m_bShown)
        m_err << kEraseLine << std::flush;
    m_bShown = false;
}
