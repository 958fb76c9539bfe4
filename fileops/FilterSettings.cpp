/*
 * Turns the filters as typed into search options, dropping each pattern that fails its own list's
 * test and passing the size, the copy names choice and the order on unchanged.
 */
#include "fileops/FilterSettings.h"

#include "catalogue/SearchPatterns.h"

CSearchOptions CFilterSettings::SearchOptions(ListOrder order) const {
    CSearchOptions options;
    for (const std::string& pattern : exclude) {
        if (ExclusionKindOf(pattern) != ExclusionKind::none)
            options.exclude.push_back(pattern);
    }
    for (const std::string& pattern : only) {
        if (IsOnlyPattern(pattern))
            options.only.push_back(pattern);
    }
    options.nMinSize = minSize.nBytes;
    options.bCopyNames = bCopyNames;
    options.order = order;
    return options;
}
