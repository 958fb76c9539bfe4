#include "platform/ui/KeyboardLocks.h"

#include <X11/XKBlib.h>

#include <cstdlib>
#include <cstring>

#include "platform/doc/AfxRes.h"

namespace {

// The connection that reads the indicators: opened on first use and kept,
// null when the display is not an X server.
Display* IndicatorDisplay() {
    static Display* const pDisplay = [] {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        const bool bOtherPlatform =
            platform != nullptr && *platform != '\0' && std::strncmp(platform, "xcb", 3) != 0;
        if (bOtherPlatform || std::getenv("DISPLAY") == nullptr)
            return static_cast<Display*>(nullptr);
        return XOpenDisplay(nullptr);
    }();
    return pDisplay;
}

// The X keyboard extension's name of a lock key's indicator.
const char* IndicatorName(UINT nVirtualKey) {
    switch (nVirtualKey) {
        case VK_CAPITAL:
            return "Caps Lock";
        case VK_NUMLOCK:
            return "Num Lock";
        case VK_SCROLL:
            return "Scroll Lock";
        default:
            return nullptr;
    }
}

}  // namespace

bool IsLockKeyOn(UINT nVirtualKey) {
    Display* pDisplay = IndicatorDisplay();
    const char* name = IndicatorName(nVirtualKey);
    if (pDisplay == nullptr || name == nullptr)
        return false;
    Bool bOn = False;
    const Atom indicator = XInternAtom(pDisplay, name, False);
    if (!XkbGetNamedIndicator(pDisplay, indicator, nullptr, &bOn, nullptr, nullptr))
        return false;
    return bOn != False;
}
