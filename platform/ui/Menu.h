#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/doc/WinDef.h"

struct MenuItemTemplate;

// A menu bar or a popup menu made from a registered menu resource. Items
// are found by position or by command; states are MF_GRAYED and MF_CHECKED.
// The items of a run marked MFT_RADIOCHECK show their check as a bullet.
class CMenu {
public:
    CMenu();
    ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The menu bar of a menu resource.
    bool LoadMenu(UINT nIDResource);

    int GetMenuItemCount() const;
    // The command of the item at the position; 0 for a separator, -1 for a popup.
    UINT GetMenuItemID(int nPos) const;
    CMenu* GetSubMenu(int nPos) const;
    // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MFT_RADIOCHECK bits;
    // 0xFFFFFFFF for no such item.
    UINT GetMenuState(UINT nIDItem, UINT nFlags = MF_BYCOMMAND) const;
    // The item's text as the template gives it ("&Drives...\tCtrl+D").
    std::string GetMenuString(UINT nIDItem, UINT nFlags = MF_BYCOMMAND) const;
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);

    // Opens the popup as the user would, with its state handlers run first,
    // and closes it again: for tests that look at the states a user sees.
    void TrackOpenAndClose();

    // What the user does with the popup while it is open, as the frame
    // hears of it: it opens (onOpen), an item is highlighted (its command
    // and MF_STRING; MF_SEPARATOR with 0 when the pointer rests on a
    // separator or on nothing; MF_POPUP for a popup's title), it closes
    // (0xFFFF, 0xFFFF).
    void SetTrackingHandlers(std::function<void()> onOpen,
                             std::function<void(UINT nItemID, UINT nFlags)> onSelect);

    HMENU m_hMenu = nullptr;

private:
    struct Native;
    void Build(const std::vector<MenuItemTemplate>& items);
    // The index of the item at a position or with a command; -1 for none.
    int FindItem(UINT nIDItem, UINT nFlags) const;

    std::unique_ptr<Native> m_native;
};
