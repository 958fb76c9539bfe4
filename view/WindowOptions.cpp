/*
 * Gathers the window's options in one object and hands each load, command-line value and user
 * change to the option for its key. Each option is built from a key name, a starting value and two
 * functions that turn text into a value and back. Loading stores the profile path that later
 * changes write to, so it has to come before them. Folders protected for the run sit in a list of
 * their own, which is merged with the profile's when read and split off again when the user edits
 * the list.
 */
#include "view/WindowOptions.h"

#include <algorithm>

#include "platform/core/OptionList.h"

namespace {

std::optional<std::vector<std::string>> ParseList(std::string_view text) {
    return SplitOptionList(text);
}

std::string FormatSize(const CTypedSize& size) {
    return size.text;
}

std::optional<bool> ParseSwitch(std::string_view text) {
    // Just these two spellings count: "yes", "01" or an empty text gives no value, which is not
    // the same as off.
    if (text == "0" || text == "1")
        return text == "1";
    return std::nullopt;
}

std::string FormatSwitch(const bool& bOn) {
    return bOn ? "1" : "0";
}

std::string FormatOrder(const ListOrder& order) {
    return std::string(ListOrderWord(order));
}

std::string FormatKeep(const KeepRule& rule) {
    return std::string(KeepRuleName(rule));
}

// Compares the exact text, so "/a" and "/a/" count as two folders.
bool Holds(const std::vector<std::string>& folders, const std::string& folder) {
    return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

}  // namespace

CWindowOptions::CWindowOptions()
    : m_exclude("Exclude", {}, ParseList, JoinOptionList),
      m_only("Only", {}, ParseList, JoinOptionList),
      m_minSize("MinSize", CTypedSize{}, ParseTypedSize, FormatSize),
      m_copyNames("CopyNames", false, ParseSwitch, FormatSwitch),
      m_order("SortBy", ListOrder::byName, ParseListOrder, FormatOrder),
      m_keep("Keep", KeepRule::oldest, KeepRuleNamed, FormatKeep),
      m_protect("Protect", {}, ParseList, JoinOptionList) {}

void CWindowOptions::Load(const std::string& profilePath) {
    m_strProfilePath = profilePath;
    m_exclude.Load(profilePath);
    m_only.Load(profilePath);
    m_minSize.Load(profilePath);
    m_copyNames.Load(profilePath);
    m_order.Load(profilePath);
    m_keep.Load(profilePath);
    m_protect.Load(profilePath);
}

void CWindowOptions::SetForRun(const CSearchArguments& arguments) {
    if (arguments.exclude)
        m_exclude.SetForRun(*arguments.exclude);
    if (arguments.only)
        m_only.SetForRun(*arguments.only);
    if (arguments.minSize)
        m_minSize.SetForRun(*arguments.minSize);
    // The command line can only turn this on; without the switch the profile's value stands.
    if (arguments.bCopyNames)
        m_copyNames.SetForRun(true);
    if (arguments.order)
        m_order.SetForRun(*arguments.order);
    if (arguments.keep)
        m_keep.SetForRun(*arguments.keep);
}

CFilterSettings CWindowOptions::Filters() const {
    return {m_exclude.Value(), m_only.Value(), m_minSize.Value(), m_copyNames.Value()};
}

bool CWindowOptions::ChangeFilters(const CFilterSettings& filters) {
    // Every key is tried, whichever failed before it.
    bool bWritten = m_exclude.Change(filters.exclude, m_strProfilePath);
    // Change stands left of && so that it runs even when bWritten is already false; the other way
    // round, one failure would skip the remaining keys.
    bWritten = m_only.Change(filters.only, m_strProfilePath) && bWritten;
    bWritten = m_minSize.Change(filters.minSize, m_strProfilePath) && bWritten;
    bWritten = m_copyNames.Change(filters.bCopyNames, m_strProfilePath) && bWritten;
    return bWritten;
}

bool CWindowOptions::ChangeOrder(ListOrder order) {
    return m_order.Change(order, m_strProfilePath);
}

bool CWindowOptions::ChangeKeep(KeepRule rule) {
    return m_keep.Change(rule, m_strProfilePath);
}

std::vector<std::string> CWindowOptions::ProtectedFolders() const {
    std::vector<std::string> folders = m_protect.Value();
    for (const std::string& folder : m_protectForRun) {
        if (!Holds(folders, folder))
            folders.push_back(folder);
    }
    return folders;
}

std::vector<std::string> CWindowOptions::ProtectedFoldersInForce() const {
    std::vector<std::string> folders = ProtectedFolders();
    // An empty entry goes too, as it does not start with a slash.
    std::erase_if(folders, [](const std::string& folder) { return !folder.starts_with('/'); });
    return folders;
}

bool CWindowOptions::ChangeProtectedFolders(const std::vector<std::string>& folders) {
    std::vector<std::string> forRun;
    std::vector<std::string> kept;
    for (const std::string& folder : folders) {
        // A folder in both lists counts as the profile's, so it stays written there. With /a in
        // the profile and /b for the run, the new list /b, /c keeps /b for the run and writes /c
        // alone. Both members must still hold their old values here, so they are replaced after
        // the loop.
        const bool bRunsOnly = Holds(m_protectForRun, folder) && !Holds(m_protect.Value(), folder);
        (bRunsOnly ? forRun : kept).push_back(folder);
    }
    m_protectForRun = std::move(forRun);
    return m_protect.Change(std::move(kept), m_strProfilePath);
}
