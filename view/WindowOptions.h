#pragma once

#include <string>
#include <vector>

#include "catalogue/ListOrder.h"
#include "catalogue/SearchArguments.h"
#include "catalogue/SearchOptions.h"
#include "fileops/FilterSettings.h"
#include "platform/core/ByteSize.h"
#include "view/ProfileOption.h"

// The window's options that the profile's [Options] section keeps: the
// filters (Exclude=, Only=, MinSize=, CopyNames=) and the list's order
// (SortBy=). Each key is read, kept for the run, given on the command line
// and written as ProfileOption.h says.
class CWindowOptions {
public:
    CWindowOptions();

    // Reads every key from the profile at profilePath, where changes go too.
    void Load(const std::string& profilePath);
    // The command line's values, for this run alone.
    void SetForRun(const CSearchArguments& arguments);

    CFilterSettings Filters() const;
    ListOrder Order() const { return m_order.Value(); }
    // What the next search leaves out, how it files names and orders its list.
    CSearchOptions SearchOptions() const { return Filters().SearchOptions(Order()); }

    // The user's changes: each key whose value changed is written. False
    // when the profile could not be written; the values hold for the run.
    bool ChangeFilters(const CFilterSettings& filters);
    bool ChangeOrder(ListOrder order);

private:
    std::string m_strProfilePath;
    CProfileOption<std::vector<std::string>> m_exclude;
    CProfileOption<std::vector<std::string>> m_only;
    CProfileOption<CTypedSize> m_minSize;
    CProfileOption<bool> m_copyNames;
    CProfileOption<ListOrder> m_order;
};
