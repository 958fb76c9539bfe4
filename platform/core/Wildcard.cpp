#include "platform/core/Wildcard.h"

#include <fnmatch.h>

#include <optional>

namespace {

// Where the bracket expression opened at text[nOpen] ends (its "]"), or
// nothing when it does not. A "]" first in it (after "!" or "^") is one of
// its characters; "[:alpha:]", "[=a=]" and "[.a.]" lie inside it whole.
std::optional<std::size_t> BracketEnd(std::string_view text, std::size_t nOpen) {
    std::size_t i = nOpen + 1;
    if (i < text.size() && (text[i] == '!' || text[i] == '^'))
        ++i;
    if (i < text.size() && text[i] == ']')
        ++i;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ']')
            return i;
        if (c == '\\') {
            i += 2;
        } else if (c == '[' && i + 1 < text.size() &&
                   (text[i + 1] == ':' || text[i + 1] == '=' || text[i + 1] == '.')) {
            const char close[] = {text[i + 1], ']', '\0'};
            const std::size_t end = text.find(close, i + 2);
            if (end == std::string_view::npos)
                return std::nullopt;
            i = end + 2;
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

}  // namespace

bool IsWildcard(std::string_view text) {
    if (text.empty())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            if (++i == text.size())
                return false;
        } else if (text[i] == '[') {
            const std::optional<std::size_t> end = BracketEnd(text, i);
            if (!end)
                return false;
            i = *end;
        }
    }
    return true;
}

bool MatchesWildcard(const std::string& pattern, const std::string& name) {
    return ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}
