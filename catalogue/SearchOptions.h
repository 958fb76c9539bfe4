#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/ListOrder.h"

// What a search leaves out, how it files names and how it orders its list.
// With none of them set, a search is exactly the original's.
struct CSearchOptions {
    std::vector<std::string> exclude;  // exclusion patterns (SearchPatterns.h), none empty
    std::vector<std::string> only;     // file name wildcards; empty: every name
    std::uint64_t nMinSize = 0;        // bytes; smaller files are not filed
    bool bCopyNames = false;           // copies filed under the name they copy (CopyNames.h)
    ListOrder order = ListOrder::byName;

    // Whether the search leaves anything out or files names otherwise: its
    // counts text then says so.
    bool IsFiltered() const {
        return !exclude.empty() || !only.empty() || nMinSize > 0 || bCopyNames;
    }
};
