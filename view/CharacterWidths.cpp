#include "view/CharacterWidths.h"

#include <algorithm>
#include <string>

#include "platform/ui/DC.h"

CCharacterWidths::CCharacterWidths(CDC* pDC, const TEXTMETRIC& tm)
    : m_cxOther(std::max(tm.tmMaxCharWidth, 2 * tm.tmAveCharWidth)) {
    for (int c = 0x20; c < 0x7F; ++c) {
        m_ascii[static_cast<std::size_t>(c)] =
            pDC->GetTextExtent(std::string(1, static_cast<char>(c))).cx;
    }
}

int CCharacterWidths::UpperCaseWidth(std::string_view name) const {
    int cx = 0;
    for (const unsigned char c : name) {
        if (c >= 0x20 && c < 0x7F) {
            cx += m_ascii[c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c];
        } else if (c < 0x80 || c >= 0xC0) {
            cx += m_cxOther;  // a control character, or the first byte of a UTF-8 one
        }
    }
    return cx;
}
