#pragma once

#include <string_view>

// What a search shows of itself while it runs, and how it lets the user in:
// the window's status line and one-message pump, or the command-line
// report's progress line.
class CScanProgress {
public:
    virtual ~CScanProgress() = default;

    // The search has emptied the catalogue and set its searching flag.
    virtual void SearchBegun() {}
    // A text for the status line: the directory being searched, the outcome.
    virtual void ShowText(std::string_view text) = 0;
    // Lets at most one waiting message through, which may clear the
    // catalogue's searching flag (Cancel Search) or change its drives.
    virtual void LetOneMessageThrough() {}
};
