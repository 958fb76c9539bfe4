#pragma once

#include <chrono>
#include <string>
#include <string_view>

class CVeltraneDoc;

// The characters typed at the list for its type-ahead: a pause of a second
// or more starts a new prefix, so typing one letter again steps on to the
// next name that begins with it.
class CTypeAhead {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPause{1000};

    // The prefix typed so far, once character (UTF-8) is typed at now.
    const std::string& Type(std::string_view character, Clock::time_point now);

private:
    std::string m_prefix;
    Clock::time_point m_lastTyped;
};

// The row of the duplicate list to bring to the top for prefix: the first
// from the row after nTop on, wrapping to the head, whose name as shown (in
// upper case) begins with it, compared without case; -1 when none does.
int TypeAheadRow(CVeltraneDoc& doc, int nTop, std::string_view prefix);

// The UTF-8 bytes of a Unicode code point (U+FFFD for one that is none).
std::string Utf8Of(unsigned nCodePoint);
