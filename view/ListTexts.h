#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/doc/WinDef.h"
#include "view/CharacterWidths.h"
#include "view/ListColumns.h"

class CDC;
class CFileInfo;
class CObList;

// The texts of the list as one kind of device draws them: the list's
// widest name and size, measured once per list and font for the columns,
// and each row's texts with its name and directory shortened to their room.
class CListTexts {
public:
    struct Row {
        std::string name;  // as ShownName, shortened
        std::string dateTime;
        std::string size;
        std::string directory;  // as ShownDirectory, shortened
        bool bNameShortened = false;
        bool bDirectoryShortened = false;
    };

    // A record's name and directory as the list shows them whole: the name
    // upper-cased, the directory lower-cased, then what cannot be shown
    // escaped.
    static std::string ShownName(const CFileInfo& record);
    static std::string ShownDirectory(const CFileInfo& record);
    // The same of a directory's text ("c:\\dos\\").
    static std::string ShownDirectory(std::string_view directory);

    // Whether the list was measured in the device context's font.
    bool IsMeasuredFor(const TEXTMETRIC& tm) const;
    // Measures the list: the widest name until one fills the name column,
    // and the largest size.
    void Measure(CDC* pDC, const TEXTMETRIC& tm, const CObList& list);
    // Measures the font alone, for other rows that show directories.
    void MeasureFont(CDC* pDC, const TEXTMETRIC& tm);
    // The list changed: the next drawing measures it again.
    void Forget();

    // The columns for a width of the window (bScrolls) or of the page, with
    // the content marks' room (0 for none).
    ListColumns Columns(int cxWidth, bool bScrolls, int cxMarks) const;
    Row RowOf(CDC* pDC, const CFileInfo& record, const ListColumns& columns);
    // A directory's text as the list shows it (ShownDirectory), shortened to
    // the room; whether it had to be shortened in pbShortened.
    std::string DirectoryText(CDC* pDC, std::string_view directory, int cxRoom, bool* pbShortened);

private:
    // The text's width with every digit as wide as the widest, so that no
    // text of the same form is wider.
    int WidestOfForm(CDC* pDC, std::string_view text);
    // The text shortened to the room by shorten, when it is wider.
    template <class Shorten>
    bool FitText(CDC* pDC, std::string& text, int cxRoom, Shorten shorten);

    TEXTMETRIC m_tm{};  // the font measured; zero until then
    std::unique_ptr<CCharacterWidths> m_pWidths;
    int m_cxWidestName = 0;
    int m_cxDateTime = 0;
    int m_cxWidestSize = 0;
    int m_cxSizeLimit = 0;
    std::vector<int> m_cxBytes;  // scratch for one text's character widths
};
