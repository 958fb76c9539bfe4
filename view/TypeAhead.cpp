/*
 * Turns typed characters into a row of the duplicate list to scroll to. Utf8Of encodes a code
 * point, Type adds its bytes to the current prefix, and TypeAheadRow looks for that prefix in the
 * list, one name at a time through ShownNameBegins. Only the prefix and the time of the last
 * character last between calls.
 */
#include "view/TypeAhead.h"

#include "catalogue/FileInfo.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Text.h"
#include "view/ListTexts.h"

namespace {

// Most names show as their bytes in upper case: only as many of them as the
// prefix has are looked at.
bool ShownNameBegins(const CFileInfo& record, std::string_view upperPrefix) {
    const std::string_view name = record.m_strName.View();
    // Escapes make the shown name differ from its bytes, so the whole shown text is built before
    // comparing.
    if (HasUnprintable(name)) {
        std::string shown = CListTexts::ShownName(record);
        AnsiUpper(shown);  // its escapes too
        return shown.starts_with(upperPrefix);
    }
    if (name.size() < upperPrefix.size())
        return false;
    std::string start(name.substr(0, upperPrefix.size()));
    AnsiUpper(start);
    return start == upperPrefix;
}

}  // namespace

const std::string& CTypeAhead::Type(std::string_view character, Clock::time_point now) {
    if (m_prefix.empty() || now - m_lastTyped >= kPause)
        m_prefix.clear();
    m_prefix.append(character);
    // Every character restarts the pause, so a long prefix may take more than a second in all.
    m_lastTyped = now;
    return m_prefix;
}

int TypeAheadRow(CVeltraneDoc& doc, int nTop, std::string_view prefix) {
    const int nCount = doc.m_listDuplicates.GetCount();
    if (nCount == 0 || prefix.empty())
        return -1;
    std::string upperPrefix(prefix);
    AnsiUpper(upperPrefix);
    // The top row itself is tried last: with nTop 3 of 5 rows the order is 4, 0, 1, 2, 3.
    const int nFirst = nTop + 1 < nCount && nTop >= 0 ? nTop + 1 : 0;
    POSITION pos = doc.DuplicateAt(nFirst);
    for (int n = 0; n < nCount; ++n) {
        const int nRow = (nFirst + n) % nCount;
        // GetNext leaves null after the tail, just as nRow wraps to 0, so position and row number
        // stay in step.
        if (pos == nullptr)
            pos = doc.m_listDuplicates.GetHeadPosition();
        const auto* pRecord = static_cast<const CFileInfo*>(doc.m_listDuplicates.GetNext(pos));
        if (ShownNameBegins(*pRecord, upperPrefix))
            return nRow;
    }
    return -1;
}

std::string Utf8Of(unsigned nCodePoint) {
    // Surrogates and values past the Unicode range have no valid UTF-8 form.
    if (nCodePoint > 0x10FFFF || (nCodePoint >= 0xD800 && nCodePoint <= 0xDFFF))
        nCodePoint = 0xFFFD;
    std::string bytes;
    if (nCodePoint < 0x80) {
        bytes += static_cast<char>(nCodePoint);
    } else if (nCodePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | (nCodePoint >> 6));
        bytes += static_cast<char>(0x80 | (nCodePoint & 0x3F));
    } else if (nCodePoint < 0x10000) {
        // U+20AC gives E2 82 AC: its top 4 bits, then 6 and 6.
        bytes += static_cast<char>(0xE0 | (nCodePoint >> 12));
        bytes += static_cast<char>(0x80 | ((nCodePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (nCodePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (nCodePoint >> 18));
        bytes += static_cast<char>(0x80 | ((nCodePoint >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((nCodePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (nCodePoint & 0x3F));
    }
    return bytes;
}
