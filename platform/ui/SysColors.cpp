/*
 * Maps six colour indexes onto roles of the application's QPalette, so that colours read and set
 * by index are the ones Qt's widgets draw with. Reading and writing both go through RoleOf, which
 * alone decides which indexes exist.
 */
#include "platform/ui/SysColors.h"

#include <QApplication>
#include <QPalette>
#include <optional>

#include "platform/doc/AfxRes.h"

namespace {

std::optional<QPalette::ColorRole> RoleOf(int nIndex) {
    switch (nIndex) {
        case COLOR_WINDOW:
            return QPalette::Base;
        case COLOR_WINDOWTEXT:
            return QPalette::Text;
        case COLOR_BTNFACE:
            return QPalette::Button;
        case COLOR_BTNSHADOW:
            return QPalette::Dark;
        case COLOR_BTNTEXT:
            return QPalette::ButtonText;
        case COLOR_BTNHIGHLIGHT:
            return QPalette::Light;
        default:
            return std::nullopt;
    }
}

}  // namespace

COLORREF GetSysColor(int nIndex) {
    const std::optional<QPalette::ColorRole> role = RoleOf(nIndex);
    if (!role)
        return 0;
    const QColor color = QApplication::palette().color(*role);
    return RGB(color.red(), color.green(), color.blue());
}

bool SetSysColors(int cElements, const int* lpaElements, const COLORREF* lpaRgbValues) {
    // The changes gather in a copy of the palette that is applied once at the end, so an unknown
    // index halfway through leaves the colours before it unset too.
    QPalette palette = QApplication::palette();
    for (int i = 0; i < cElements; ++i) {
        const std::optional<QPalette::ColorRole> role = RoleOf(lpaElements[i]);
        if (!role)
            return false;
        const COLORREF color = lpaRgbValues[i];
        palette.setColor(*role, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    }
    QApplication::setPalette(palette);
    return true;
}
