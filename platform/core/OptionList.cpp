/*
 * Splits a semicolon-separated string into items in one pass and joins items back, escaping
 * separators and backslashes so that non-empty items survive the round trip.
 */
#include "platform/core/OptionList.h"

std::vector<std::string> SplitOptionList(std::string_view text) {
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // For a\;b;c the pair \; adds only the semicolon, giving the items "a;b" and "c".
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == ';' || text[i + 1] == '\\')) {
            item += text[++i];
        } else if (c == ';') {
            if (!item.empty())
                items.push_back(std::move(item));
            // A moved-from string has an unspecified value, so it is emptied explicitly.
            item.clear();
        } else {
            item += c;
        }
    }
    if (!item.empty())
        items.push_back(std::move(item));
    return items;
}

std::string JoinOptionList(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        if (item.empty())
            continue;
        if (!text.empty())
            text += ';';
        for (const char c : item) {
            if (c == ';' || c == '\\')
                text += '\\';
            text += c;
        }
    }
    return text;
}
