#pragma once

#include <array>
#include <string_view>

#include "platform/doc/WinDef.h"

class CDC;

// The width a name takes in a device context's font, from the widths of its
// characters measured once: measuring each of hundreds of thousands of names
// would hold the first drawing of a list up for seconds.
class CCharacterWidths {
public:
    CCharacterWidths(CDC* pDC, const TEXTMETRIC& tm);

    // The name's width upper-cased, as the list draws it. A character other
    // than printable ASCII counts as the widest there is, so no name is
    // taken for narrower than it is drawn.
    int UpperCaseWidth(std::string_view name) const;

private:
    std::array<int, 0x80> m_ascii{};
    int m_cxOther;
};
