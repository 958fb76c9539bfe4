/*
 * Builds menu bars and popups from registered templates and answers queries and state changes
 * through the QAction behind each item. LoadMenu creates the bar, and Build fills it, recursing so
 * that each popup gets a CMenu of its own. Enabled and checked states live in the actions alone,
 * with no second copy to keep in step. Popups created here are PopupMenu widgets, which pass
 * opening, highlighting and closing to the handlers set by SetTrackingHandlers.
 */
#include "platform/ui/Menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProxyStyle>

#include "platform/doc/AfxRes.h"
#include "platform/ui/Resources.h"

// The QPointer turns null when Qt destroys the widget, which lets the destructor find out whether
// anything is left to close or delete. The raw pAction pointers get no such notice and must not be
// used after the widget is gone.
struct CMenu::Native {
    struct Item {
        QAction* pAction;  // owned by the menu widget
        UINT nID;          // 0 for a separator
        std::unique_ptr<CMenu> pPopup;
        bool bRadio = false;
    };
    // Owned while it has no window; a window that shows the menu bar destroys it with itself.
    QPointer<QWidget> pWidget;
    // Set by LoadMenu for a bar; a popup's widget is a child of the menu above it, which deletes
    // it.
    bool bOwnsWidget = false;
    // In template order with separators included, so an index here is the item's position.
    std::vector<Item> items;
};

namespace {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Grayed items can be highlighted, with the mouse and the arrow keys, as on
// the old system: the user reads their prompts too.
class GrayedItemsSelectable : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                  QStyleHintReturn* pReturn) const override {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
    }
};

// A popup menu that tells its owner when it opens, which item is
// highlighted (saying so too when none is: the pointer on a separator or
// outside, which QMenu's hovered signal does not) and when it closes.
class PopupMenu : public QMenu {
public:
    PopupMenu(const QString& title, QWidget* pParent) : QMenu(title, pParent) {
        auto* pStyle = new GrayedItemsSelectable;
        // setStyle does not take ownership; as a child of the menu the style is deleted with it.
        pStyle->setParent(this);
        setStyle(pStyle);
        QObject::connect(this, &QMenu::aboutToShow, this, [this] {
            if (onOpen)
                onOpen();
            // The popup itself is what is selected now.
            Report(0, MF_POPUP);
        });
        QObject::connect(this, &QMenu::hovered, this, [this](QAction* pAction) {
            // A submenu's items are reported to its parent too; they are not ours.
            if (actions().contains(pAction))
                ReportItem(pAction);
        });
        QObject::connect(this, &QMenu::aboutToHide, this, [this] { Report(0xFFFF, 0xFFFF); });
    }

    std::function<void()> onOpen;
    std::function<void(UINT, UINT)> onSelect;

protected:
    void mouseMoveEvent(QMouseEvent* pEvent) override {
        // The base class goes first because it updates the active action that the check afterwards
        // reads.
        QMenu::mouseMoveEvent(pEvent);
        ReportIfNothingHighlighted();
    }
    void leaveEvent(QEvent* pEvent) override {
        QMenu::leaveEvent(pEvent);
        ReportIfNothingHighlighted();
    }

private:
    void Report(UINT nItemID, UINT nFlags) const {
        if (onSelect)
            onSelect(nItemID, nFlags);
    }
    void ReportItem(const QAction* pAction) const {
        // Has to come first: Build gives popup titles no data, so the next test would take them
        // for separators.
        if (pAction->menu() != nullptr) {
            Report(0, MF_POPUP);
        } else if (pAction->isSeparator() || !pAction->data().isValid()) {
            Report(0, MF_SEPARATOR);
        } else {
            Report(pAction->data().toUInt(), MF_STRING);
        }
    }
    void ReportIfNothingHighlighted() const {
        // The visibility test keeps a late mouse or leave event from reporting a separator after
        // the popup has already reported its closing.
        if (activeAction() == nullptr && isVisible())
            Report(0, MF_SEPARATOR);
    }
};

}  // namespace

CMenu::CMenu() : m_native(std::make_unique<Native>()) {}

CMenu::~CMenu() {
    // A popup still open outlives its owner's handlers: it closes unheard.
    if (auto* pMenu = dynamic_cast<PopupMenu*>(m_native->pWidget.data())) {
        // Both handlers are cleared before close(), which emits aboutToHide and would otherwise
        // call onSelect.
        pMenu->onOpen = nullptr;
        pMenu->onSelect = nullptr;
        pMenu->close();
    }
    // A bar with a parent is left to that parent. Deleting the bar here also deletes its child
    // popups, so the nested CMenu objects, destroyed afterwards along with the items, find their
    // widget pointers null.
    if (m_native->bOwnsWidget && !m_native->pWidget.isNull() &&
        m_native->pWidget->parentWidget() == nullptr) {
        delete m_native->pWidget.data();
    }
}

// An unknown resource returns false and changes nothing. Meant for a menu still empty, since Build
// appends to the items it finds.
bool CMenu::LoadMenu(UINT nIDResource) {
    const std::vector<MenuItemTemplate>* pItems = FindMenu(nIDResource);
    if (pItems == nullptr)
        return false;
    auto* pBar = new QMenuBar;
    // Keeps the bar inside its window instead of handing it to a desktop-wide menu bar.
    pBar->setNativeMenuBar(false);
    // Has to be set before Build, which reads the widget to learn whether it is filling a bar or a
    // popup.
    m_native->pWidget = pBar;
    m_native->bOwnsWidget = true;
    m_hMenu = ToHandle<HMENU>(static_cast<QWidget*>(pBar));
    Build(*pItems);
    return true;
}

// Exactly one of pBar and pMenu must be non-null: the branches below use pMenu whenever pBar is
// null.
void CMenu::Build(const std::vector<MenuItemTemplate>& items) {
    QWidget* pWidget = m_native->pWidget.data();
    auto* pBar = qobject_cast<QMenuBar*>(pWidget);
    auto* pMenu = qobject_cast<QMenu*>(pWidget);
    QActionGroup* pRadioRun = nullptr;  // the choice the items so far belong to
    for (const MenuItemTemplate& item : items) {
        Native::Item built{nullptr, item.nID, nullptr};
        // The mask ignores other flags, so a grayed radio item still counts, while a popup or
        // separator never does, even when marked MFT_RADIOCHECK.
        built.bRadio = (item.nFlags & (MFT_RADIOCHECK | MF_POPUP | MF_SEPARATOR)) == MFT_RADIOCHECK;
        if ((item.nFlags & MF_POPUP) != 0) {
            auto* pSubMenu = new PopupMenu(ToQString(item.text), pWidget);
            built.pAction = pBar != nullptr ? pBar->addMenu(pSubMenu) : pMenu->addMenu(pSubMenu);
            built.pPopup = std::make_unique<CMenu>();
            built.pPopup->m_native->pWidget = pSubMenu;
            built.pPopup->m_hMenu = ToHandle<HMENU>(static_cast<QWidget*>(pSubMenu));
            built.pPopup->Build(item.items);
        } else if ((item.nFlags & MF_SEPARATOR) != 0) {
            built.pAction = pBar != nullptr ? pBar->addSeparator() : pMenu->addSeparator();
        } else {
            // The text after a tab shows as the item's key; it binds no key.
            built.pAction = pBar != nullptr ? pBar->addAction(ToQString(item.text))
                                            : pMenu->addAction(ToQString(item.text));
            // Only ordinary items get data; PopupMenu tells commands from separators by it.
            built.pAction->setData(item.nID);
            built.pAction->setEnabled((item.nFlags & MF_GRAYED) == 0);
        }
        if (built.bRadio) {
            // The items' state handlers say which one is chosen; the group
            // only gives them their look, so it may have none chosen.
            if (pRadioRun == nullptr) {
                pRadioRun = new QActionGroup(pWidget);
                pRadioRun->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            built.pAction->setCheckable(true);
            pRadioRun->addAction(built.pAction);
        } else {
            // Any other item ends the run: radio, radio, separator, radio makes one group of two
            // and one group of one.
            pRadioRun = nullptr;
        }
        // GetMenuString reads this copy, which stays the template's text with its ampersand and
        // tab whatever happens to the displayed text.
        built.pAction->setProperty("templateText", ToQString(item.text));
        m_native->items.push_back(std::move(built));
    }
}

int CMenu::GetMenuItemCount() const {
    return static_cast<int>(m_native->items.size());
}

UINT CMenu::GetMenuItemID(int nPos) const {
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return 0;
    const Native::Item& item = m_native->items[static_cast<std::size_t>(nPos)];
    return item.pPopup ? static_cast<UINT>(-1) : item.nID;
}

// The popup still belongs to this menu, so the caller must not delete it. Null also for an item
// that is not a popup.
CMenu* CMenu::GetSubMenu(int nPos) const {
    if (nPos < 0 || nPos >= GetMenuItemCount())
        return nullptr;
    return m_native->items[static_cast<std::size_t>(nPos)].pPopup.get();
}

// A search by command covers this level only; commands inside a popup have to be looked up through
// GetSubMenu. Command 0 never matches, as separators carry it.
int CMenu::FindItem(UINT nIDItem, UINT nFlags) const {
    if ((nFlags & MF_BYPOSITION) != 0) {
        // A position too large for int turns negative and passes the comparison: 0xFFFFFFFF comes
        // back as -1. Callers therefore test for any value below zero.
        return static_cast<int>(nIDItem) < GetMenuItemCount() ? static_cast<int>(nIDItem) : -1;
    }
    for (std::size_t i = 0; i < m_native->items.size(); ++i) {
        const Native::Item& item = m_native->items[i];
        if (!item.pPopup && item.nID == nIDItem && item.nID != 0)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CMenu::GetMenuState(UINT nIDItem, UINT nFlags) const {
    const int nIndex = FindItem(nIDItem, nFlags);
    if (nIndex < 0)
        return 0xFFFFFFFF;
    const Native::Item& item = m_native->items[static_cast<std::size_t>(nIndex)];
    // Zero is a valid result: an enabled, unchecked, ordinary item.
    UINT nState = 0;
    if (!item.pAction->isEnabled())
        nState |= MF_GRAYED;
    if (item.pAction->isChecked())
        nState |= MF_CHECKED;
    if (item.pAction->isSeparator())
        nState |= MF_SEPARATOR;
    if (item.pPopup)
        nState |= MF_POPUP;
    if (item.bRadio)
        nState |= MFT_RADIOCHECK;
    return nState;
}

std::string CMenu::GetMenuString(UINT nIDItem, UINT nFlags) const {
    const int nIndex = FindItem(nIDItem, nFlags);
    if (nIndex < 0)
        return {};
    return m_native->items[static_cast<std::size_t>(nIndex)]
        .pAction->property("templateText")
        .toString()
        .toStdString();
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    // Only the addressing bit goes to FindItem; the rest of nEnable is the new state.
    const int nIndex = FindItem(nIDEnableItem, nEnable & MF_BYPOSITION);
    if (nIndex < 0)
        return 0xFFFFFFFF;
    QAction* pAction = m_native->items[static_cast<std::size_t>(nIndex)].pAction;
    const UINT nPrevious = pAction->isEnabled() ? MF_ENABLED : MF_GRAYED;
    // Qt has a single disabled state, so MF_DISABLED and MF_GRAYED act alike and the previous
    // state is reported as MF_GRAYED for both.
    const bool bEnable = (nEnable & (MF_GRAYED | MF_DISABLED)) == 0;
    if (pAction->isEnabled() != bEnable)
        pAction->setEnabled(bEnable);
    return nPrevious;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    const int nIndex = FindItem(nIDCheckItem, nCheck & MF_BYPOSITION);
    if (nIndex < 0)
        return 0xFFFFFFFF;
    QAction* pAction = m_native->items[static_cast<std::size_t>(nIndex)].pAction;
    const UINT nPrevious = pAction->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    const bool bCheck = (nCheck & MF_CHECKED) != 0;
    // Only items that were ever checked show the check column.
    if (bCheck)
        pAction->setCheckable(true);
    // An item never checked stays uncheckable when asked to uncheck. Checking a radio item also
    // unchecks the others of its run, through their action group.
    if (pAction->isCheckable())
        pAction->setChecked(bCheck);
    return nPrevious;
}

void CMenu::TrackOpenAndClose() {
    auto* pMenu = qobject_cast<QMenu*>(m_native->pWidget.data());
    if (pMenu == nullptr)
        return;
    // popup() returns without waiting for the user, but emits aboutToShow on the way, so onOpen
    // has run before hide() closes the menu.
    pMenu->popup(QPoint(0, 0));
    pMenu->hide();
}

void CMenu::SetTrackingHandlers(std::function<void()> onOpen,
                                std::function<void(UINT nItemID, UINT nFlags)> onSelect) {
    // PopupMenu has no Q_OBJECT, so qobject_cast could not tell it from a plain QMenu. On a menu
    // bar the handlers are dropped, and a popup's own submenus need a call each.
    if (auto* pMenu = dynamic_cast<PopupMenu*>(m_native->pWidget.data())) {
        pMenu->onOpen = std::move(onOpen);
        pMenu->onSelect = std::move(onSelect);
    }
}
