#pragma once

#include <string>
#include <vector>

#include "catalogue/SearchOptions.h"
#include "platform/core/ByteSize.h"

// The filters as the user sets them in the Filters dialog and the profile
// keeps them: the patterns as written, any that is no pattern included (a
// search ignores those), and the minimum size as typed.
struct CFilterSettings {
    std::vector<std::string> exclude;
    std::vector<std::string> only;
    CTypedSize minSize;
    bool bCopyNames = false;

    bool operator==(const CFilterSettings&) const = default;

    // The options a search takes from them: the patterns that are
    // patterns, the minimum size, the copy names; the order from order.
    CSearchOptions SearchOptions(ListOrder order) const;
};
