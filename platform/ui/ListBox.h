#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Wnd.h"

// A list of text entries, with the selection. Entries are always plain
// text. LBS_SORT keeps them in the order of the collating comparison;
// LBS_MULTIPLESEL lets any number be selected.
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    int GetCount() const;
    // The index of the new entry; LB_ERR on failure.
    int AddString(std::string_view text);
    int InsertString(int nIndex, std::string_view text);
    int DeleteString(int nIndex);
    void ResetContent();
    int GetTextLen(int nIndex) const;
    // The entry's text into rString; its length, or LB_ERR for no such entry.
    int GetText(int nIndex, std::string& rString) const;

    int GetSelCount() const;
    // Up to nMaxItems selected indexes, ascending; how many were written.
    int GetSelItems(int nMaxItems, int* rgIndex) const;
    int SetSel(int nIndex, bool bSelect = true);  // -1: every entry
    int GetSel(int nIndex) const;                 // positive when selected
    int GetCurSel() const;
    int SetCurSel(int nSelect);

    // Adds entries as the directory fill of the old system: with DDL_DRIVES
    // one "[-c-]" entry per current drive; with DDL_VOLUME and a pattern
    // "c:\*.*" the label of that drive, when it has one. Returns the index
    // of the last entry added, or a negative value when none was added.
    int Dir(UINT attr, std::string_view wildcard);

private:
    bool IsSorted() const;
};
