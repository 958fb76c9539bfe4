#include "view/WindowOptions.h"

#include "platform/core/OptionList.h"

namespace {

std::optional<std::vector<std::string>> ParseList(std::string_view text) {
    return SplitOptionList(text);
}

std::string FormatSize(const CTypedSize& size) {
    return size.text;
}

std::optional<bool> ParseSwitch(std::string_view text) {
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

}  // namespace

CWindowOptions::CWindowOptions()
    : m_exclude("Exclude", {}, ParseList, JoinOptionList),
      m_only("Only", {}, ParseList, JoinOptionList),
      m_minSize("MinSize", CTypedSize{}, ParseTypedSize, FormatSize),
      m_copyNames("CopyNames", false, ParseSwitch, FormatSwitch),
      m_order("SortBy", ListOrder::byName, ParseListOrder, FormatOrder) {}

void CWindowOptions::Load(const std::string& profilePath) {
    m_strProfilePath = profilePath;
    m_exclude.Load(profilePath);
    m_only.Load(profilePath);
    m_minSize.Load(profilePath);
    m_copyNames.Load(profilePath);
    m_order.Load(profilePath);
}

void CWindowOptions::SetForRun(const CSearchArguments& arguments) {
    if (arguments.exclude)
        m_exclude.SetForRun(*arguments.exclude);
    if (arguments.only)
        m_only.SetForRun(*arguments.only);
    if (arguments.minSize)
        m_minSize.SetForRun(*arguments.minSize);
    if (arguments.bCopyNames)
        m_copyNames.SetForRun(true);
    if (arguments.order)
        m_order.SetForRun(*arguments.order);
}

CFilterSettings CWindowOptions::Filters() const {
    return {m_exclude.Value(), m_only.Value(), m_minSize.Value(), m_copyNames.Value()};
}

bool CWindowOptions::ChangeFilters(const CFilterSettings& filters) {
    // Every key is tried, whichever failed before it.
    bool bWritten = m_exclude.Change(filters.exclude, m_strProfilePath);
    bWritten = m_only.Change(filters.only, m_strProfilePath) && bWritten;
    bWritten = m_minSize.Change(filters.minSize, m_strProfilePath) && bWritten;
    bWritten = m_copyNames.Change(filters.bCopyNames, m_strProfilePath) && bWritten;
    return bWritten;
}

bool CWindowOptions::ChangeOrder(ListOrder order) {
    return m_order.Change(order, m_strProfilePath);
}
