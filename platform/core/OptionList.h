#pragma once

#include <string>
#include <string_view>
#include <vector>

// A list kept in one profile value: its items separated by ";", with "\;"
// for a ";" and "\\" for a "\" inside an item. Items are bytes, UTF-8 or
// not. A "\" before any other byte, or at the very end, stands for itself,
// so a wildcard's own quoting ("\*") reads as written. Empty items are
// dropped: "a;;b;" is two items.
std::vector<std::string> SplitOptionList(std::string_view text);
// The value that SplitOptionList reads back as items (empty ones dropped).
std::string JoinOptionList(const std::vector<std::string>& items);
