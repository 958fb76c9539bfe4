#pragma once

#include <string>
#include <utility>
#include <vector>

#include "catalogue/KeepRule.h"
#include "catalogue/ListOrder.h"
#include "catalogue/SearchArguments.h"
#include "catalogue/SearchOptions.h"
#include "fileops/FilterSettings.h"
#include "platform/core/ByteSize.h"
#include "view/ProfileOption.h"

// The window's options that the profile's [Options] section keeps: the
// filters (Exclude=, Only=, MinSize=, CopyNames=), the list's order
// (SortBy=), the keep rule (Keep=) and the protected folders (Protect=).
// Each key is read, kept for the run, given on the command line and written
// as ProfileOption.h says; but folders protected on the command line are
// protected besides Protect='s, never in place of them.
class CWindowOptions {
public:
    CWindowOptions();

    // Reads every key from the profile at profilePath, where changes go too.
    void Load(const std::string& profilePath);
    // The command line's values, for this run alone.
    void SetForRun(const CSearchArguments& arguments);
    void ProtectForRun(std::vector<std::string> folders) { m_protectForRun = std::move(folders); }

    CFilterSettings Filters() const;
    ListOrder Order() const { return m_order.Value(); }
    // What the next search leaves out, how it files names and orders its list.
    CSearchOptions SearchOptions() const { return Filters().SearchOptions(Order()); }
    KeepRule Keep() const { return m_keep.Value(); }
    // Protect='s folders, then the run's that are not among them: as listed,
    // for the dialog; and of those the absolute ones, which are protected (a
    // relative one would be taken from wherever the program was started).
    std::vector<std::string> ProtectedFolders() const;
    std::vector<std::string> ProtectedFoldersInForce() const;

    // The user's changes: each key whose value changed is written. False
    // when the profile could not be written; the values hold for the run.
    bool ChangeFilters(const CFilterSettings& filters);
    bool ChangeOrder(ListOrder order);
    bool ChangeKeep(KeepRule rule);
    // The folders as the user listed them: the run's that stay on the list
    // stay the run's; the others are Protect='s.
    bool ChangeProtectedFolders(const std::vector<std::string>& folders);

private:
    std::string m_strProfilePath;
    CProfileOption<std::vector<std::string>> m_exclude;
    CProfileOption<std::vector<std::string>> m_only;
    CProfileOption<CTypedSize> m_minSize;
    CProfileOption<bool> m_copyNames;
    CProfileOption<ListOrder> m_order;
    CProfileOption<KeepRule> m_keep;
    CProfileOption<std::vector<std::string>> m_protect;
    std::vector<std::string> m_protectForRun;  // absolute, never written
};
