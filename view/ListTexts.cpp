#include "view/ListTexts.h"

#include <algorithm>

#include "catalogue/FileInfo.h"
#include "platform/core/ObList.h"
#include "platform/core/Text.h"
#include "platform/ui/DC.h"
#include "view/TextShortening.h"

namespace {

// Names of up to twelve characters fit the old name column of twenty
// average character widths; only longer ones widen it.
constexpr std::size_t kOldNameLength = 12;

// The largest size text the old size column holds.
constexpr std::string_view kOldWidestSize = "9999.999KB";
// The form of every date and time text.
constexpr std::string_view kDateTimeForm = "1994.12.31  23:59";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The case changes first: it keeps the length, and its rules are those of
// the bytes found, not of their escapes.
std::string Shown(std::string text, void (*changeCase)(std::string&)) {
    changeCase(text);
    return HasUnprintable(text) ? EscapeUnprintable(text) : text;
}

}  // namespace

std::string CListTexts::ShownName(const CFileInfo& record) {
    return Shown(record.m_strName, AnsiUpper);
}

std::string CListTexts::ShownDirectory(const CFileInfo& record) {
    return ShownDirectory(record.m_strPath);
}

std::string CListTexts::ShownDirectory(std::string_view directory) {
    return Shown(std::string(directory), AnsiLower);
}

bool CListTexts::IsMeasuredFor(const TEXTMETRIC& tm) const {
    return m_pWidths != nullptr && m_tm.tmHeight == tm.tmHeight &&
           m_tm.tmAveCharWidth == tm.tmAveCharWidth && m_tm.tmMaxCharWidth == tm.tmMaxCharWidth;
}

void CListTexts::Forget() {
    m_pWidths.reset();
}

void CListTexts::MeasureFont(CDC* pDC, const TEXTMETRIC& tm) {
    m_tm = tm;
    m_pWidths = std::make_unique<CCharacterWidths>(pDC);
}

void CListTexts::Measure(CDC* pDC, const TEXTMETRIC& tm, const CObList& list) {
    MeasureFont(pDC, tm);
    // The widest name that still widens the column, one average width short of the cap.
    const int cxNameCap = (kNameColumnCap - 1) * tm.tmAveCharWidth * CCharacterWidths::kSubunits;
    int cxWidestName = 0;
    const CFileInfo* pLargest = nullptr;
    std::string_view previousName;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const auto* pRecord = static_cast<const CFileInfo*>(list.GetNext(pos));
        if (pLargest == nullptr || pRecord->m_dwSize > pLargest->m_dwSize)
            pLargest = pRecord;
        // The records of one name stand together: each name is measured
        // once, and none once the widest fills the column.
        const std::string_view nativeName = pRecord->NativeName();
        if (cxWidestName >= cxNameCap || (nativeName == previousName && !nativeName.empty()))
            continue;
        const std::string_view strName = pRecord->m_strName;
        if (strName.size() <= kOldNameLength && !HasUnprintable(strName))
            continue;
        previousName = nativeName;
        CCharacterWidths::Measured name = m_pWidths->UpperCaseWidth(pDC, strName);
        // A name is measured as shown, its escapes too.
        if (!name.bPrintableAscii && HasUnprintable(strName))
            name = m_pWidths->MeasureText(pDC, ShownName(*pRecord));
        if (name.nCharacters > kOldNameLength)
            cxWidestName = std::max(cxWidestName, name.cx);
    }
    m_cxWidestName = CCharacterWidths::Units(cxWidestName);
    m_cxDateTime = WidestOfForm(pDC, kDateTimeForm);
    m_cxWidestSize = pLargest == nullptr ? 0 : WidestOfForm(pDC, pLargest->SizeText());
    m_cxSizeLimit = WidestOfForm(pDC, kOldWidestSize);
}

int CListTexts::WidestOfForm(CDC* pDC, std::string_view text) {
    int cxDigit = 0;
    for (char c = '0'; c <= '9'; ++c)
        cxDigit = std::max(cxDigit, m_pWidths->Width(pDC, std::string_view(&c, 1)));
    int cx = 0;
    for (const char c : text)
        cx += IsDigit(c) ? cxDigit : m_pWidths->Width(pDC, std::string_view(&c, 1));
    return CCharacterWidths::Units(cx);
}

ListColumns CListTexts::Columns(int cxWidth, bool bScrolls, int cxMarks) const {
    ListColumnInputs inputs;
    inputs.nAveCharWidth = m_tm.tmAveCharWidth;
    inputs.cxWidestName = m_cxWidestName;
    inputs.cxDateTime = m_cxDateTime;
    inputs.cxWidestSize = m_cxWidestSize;
    inputs.cxSizeLimit = m_cxSizeLimit;
    inputs.cxClient = cxWidth;
    inputs.bScrolls = bScrolls;
    inputs.cxMarks = cxMarks;
    return LayOutListColumns(inputs);
}

template <class Shorten>
bool CListTexts::FitText(CDC* pDC, std::string& text, int cxRoom, Shorten shorten) {
    constexpr int kSubunits = CCharacterWidths::kSubunits;
    m_pWidths->ByteWidths(pDC, text, m_cxBytes);
    int cxText = 0;
    for (const int cx : m_cxBytes)
        cxText += cx;
    if (cxText <= cxRoom * kSubunits)
        return false;
    text = shorten(text, m_cxBytes, m_pWidths->Width(pDC, kEllipsis), cxRoom * kSubunits);
    return true;
}

CListTexts::Row CListTexts::RowOf(CDC* pDC, const CFileInfo& record, const ListColumns& columns) {
    Row row{ShownName(record), record.DateTimeText(), record.SizeText(), {}};
    row.bNameShortened = FitText(pDC, row.name, columns.cxNameRoom, ShortenName);
    row.directory =
        DirectoryText(pDC, record.m_strPath, columns.cxDirectoryRoom, &row.bDirectoryShortened);
    return row;
}

std::string CListTexts::DirectoryText(CDC* pDC, std::string_view directory, int cxRoom,
                                      bool* pbShortened) {
    std::string text = ShownDirectory(directory);
    *pbShortened = FitText(pDC, text, cxRoom, ShortenDirectory);
    return text;
}
