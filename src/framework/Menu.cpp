/*
 * Keeps menus as plain data trees and turns them into Qt menus when they are shown. An HMENU is a
 * pointer to such a tree, and a set of live trees lets a handle be tested before it is
 * dereferenced. The CMenu methods find and edit items in the tree; Populate then creates the Qt
 * actions from it, recursing into submenus, and reports a chosen command through a callback. That
 * callback either records the id for TrackPopupMenu or posts WM_COMMAND to the owner window.
 * Editing a tree does not touch Qt objects already built from it, so they show the change only
 * after being filled again.
 */
#include "framework/Menu.h"

#include "framework/Resources.h"
#include "framework/Wnd.h"
#include "framework/detail/Hook.h"

#include <QBoxLayout>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolButton>
#include <QWidgetAction>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace fw::detail;

// The data behind an HMENU. Items are held by value in a vector, so a pointer to an Item is
// invalid once items are inserted or erased.
struct FwMenu {
    struct Item {
        UINT flags = 0;
        UINT id = 0;
        QString text;
        FwMenu* sub = nullptr;   // owned (destroyed with this menu) unless removed
    };
    bool popup = false;
    std::vector<Item> items;
};

namespace {

// The set is left on the heap because ~CMenu consults it, and a CMenu with static storage may be
// destroyed late during program exit.
std::set<const FwMenu*>& Alive()
{
    static auto* alive = new std::set<const FwMenu*>;   // never destroyed
    return *alive;
}

// Menus have to be created here: one missing from Alive is treated as already destroyed.
FwMenu* NewMenu(bool popup)
{
    auto* m = new FwMenu;
    m->popup = popup;
    Alive().insert(m);
    return m;
}

// Deletes the whole tree below m. The address leaves Alive before the submenus are visited, so a
// menu reached a second time is skipped instead of deleted twice.
void Destroy(FwMenu* m)
{
    if (!m || !Alive().count(m)) return;
    Alive().erase(m);
    for (auto& item : m->items) Destroy(item.sub);
    delete m;
}

// By position, looks at the items of m itself. By command, searches depth first through the
// submenus and returns the first match; popups and separators are passed over, as their id is not
// a command. owner and index receive the menu that directly holds the item and its place there,
// which callers need for inserting or erasing; on failure both stay unchanged.
FwMenu::Item* FindItem(FwMenu* m, UINT nPosition, UINT nFlags, FwMenu** owner = nullptr, size_t* index = nullptr)
{
    if (!m || !Alive().count(m)) return nullptr;
    if (nFlags & MF_BYPOSITION) {
        if (nPosition >= m->items.size()) return nullptr;
        if (owner) *owner = m;
        if (index) *index = nPosition;
        return &m->items[nPosition];
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        auto& item = m->items[i];
        if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == nPosition) {
            if (owner) *owner = m;
            if (index) *index = i;
            return &item;
        }
        if (item.sub)
            if (auto* found = FindItem(item.sub, nPosition, nFlags, owner, index)) return found;
    }
    return nullptr;
}

// With MF_POPUP, nIDNewItem carries a menu handle instead of a command id, and the item takes that
// menu over as its submenu. MF_BYPOSITION says how to find an item, not what it is, so it is not
// stored.
FwMenu::Item MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    FwMenu::Item item;
    item.flags = nFlags & ~MF_BYPOSITION;
    if (nFlags & MF_POPUP) item.sub = reinterpret_cast<FwMenu*>(nIDNewItem);
    else item.id = static_cast<UINT>(nIDNewItem);
    if (lpszNewItem && !(nFlags & MF_SEPARATOR)) item.text = QString::fromUtf8(lpszNewItem);
    return item;
}

// Copies a resource template into m, creating a new popup for each nested level, so later edits do
// not reach the template.
void Build(FwMenu* m, const std::vector<MenuTemplateItem>& items)
{
    for (const auto& t : items) {
        FwMenu::Item item;
        item.flags = t.flags;
        item.id = t.id;
        if (t.text) item.text = QString::fromUtf8(t.text);
        if (t.flags & MF_POPUP) {
            item.sub = NewMenu(true);
            Build(item.sub, t.items);
        }
        m->items.push_back(std::move(item));
    }
}

using PickFn = std::function<void(UINT)>;

// Looks at one level; a submenu is tested when Populate reaches it.
bool HasColumnBreaks(const FwMenu* m)
{
    for (const auto& item : m->items)
        if (item.flags & (MF_MENUBARBREAK | MF_MENUBREAK)) return true;
    return false;
}

void Populate(QMenu* menu, const FwMenu* m, const PickFn& pick);

// A popup whose items stand in columns: each MF_MENUBARBREAK / MF_MENUBREAK item opens a new column.
void PopulateColumns(QMenu* menu, const FwMenu* m, const PickFn& pick)
{
    // QMenu has no item flag for starting a column, so the whole menu becomes one widget, inserted
    // as a single QWidgetAction.
    auto* panel = new QWidget(menu);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(4);
    QVBoxLayout* column = nullptr;
    for (const auto& item : m->items) {
        // The first item opens a column with or without a break flag. For A, B and then C with
        // MF_MENUBARBREAK, A and B share the first column, a vertical line follows, and C starts
        // the second. MF_MENUBREAK does the same without the line.
        if (!column || (item.flags & (MF_MENUBARBREAK | MF_MENUBREAK))) {
            // The stretch takes up the spare height, keeping the buttons of a shorter column at
            // the top.
            if (column) column->addStretch();
            if (column && (item.flags & MF_MENUBARBREAK)) {
                auto* line = new QFrame(panel);
                line->setFrameShape(QFrame::VLine);
                line->setFrameShadow(QFrame::Sunken);
                row->addWidget(line);
            }
            column = new QVBoxLayout;
            column->setSpacing(0);
            row->addLayout(column);
        }
        if (item.flags & MF_SEPARATOR) {
            auto* line = new QFrame(panel);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            column->addWidget(line);
            continue;
        }
        auto* button = new QToolButton(panel);
        button->setText(item.text);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        button->setCheckable(item.flags & MF_CHECKED);
        button->setChecked(item.flags & MF_CHECKED);
        if (item.sub) {
            auto* sub = new QMenu(button);
            Populate(sub, item.sub, pick);
            button->setMenu(sub);
            button->setPopupMode(QToolButton::InstantPopup);
        } else {
            const UINT id = item.id;
            // A button inside a widget action does not close the menu as a normal action does, so
            // it is closed here. The pick comes first, so the id is recorded before the exec call
            // in TrackPopupMenu returns.
            QObject::connect(button, &QToolButton::clicked, menu, [menu, pick, id] {
                pick(id);
                menu->close();
            });
        }
        column->addWidget(button);
    }
    if (column) column->addStretch();
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(panel);
    menu->addAction(action);
}

// A null or destroyed m adds nothing, which leaves the Qt menu as it was. Calls itself, or
// PopulateColumns, for each submenu.
void Populate(QMenu* menu, const FwMenu* m, const PickFn& pick)
{
    if (!m || !Alive().count(m)) return;
    if (HasColumnBreaks(m)) {
        PopulateColumns(menu, m, pick);
        return;
    }
    for (const auto& item : m->items) {
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
        } else if (item.sub) {
            QMenu* sub = menu->addMenu(item.text);
            sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            Populate(sub, item.sub, pick);
        } else {
            QAction* a = menu->addAction(item.text);
            a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            if (item.flags & MF_CHECKED) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            // The lambda keeps its own copies of the id and the callback, because the item may be
            // changed or deleted while the action still exists.
            const UINT id = item.id;
            QObject::connect(a, &QAction::triggered, menu, [pick, id] { pick(id); });
        }
    }
}

std::map<HMENU, std::unique_ptr<CMenu>>& Wrappers()
{
    static auto* wrappers = new std::map<HMENU, std::unique_ptr<CMenu>>;   // never destroyed
    return *wrappers;
}

}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::CreateMenu()
{
    if (m_hMenu) return FALSE;
    m_hMenu = NewMenu(false);
    return TRUE;
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu) return FALSE;
    m_hMenu = NewMenu(true);
    return TRUE;
}

// Fails without creating anything if the resource is unknown or this object already holds a menu.
BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const std::vector<MenuTemplateItem>* items = AfxFindMenu(nIDResource);
    if (!items || m_hMenu) return FALSE;
    m_hMenu = NewMenu(false);
    Build(m_hMenu, *items);
    return TRUE;
}

// Forgets the handle even if the menu is already gone, for instance destroyed along with a parent
// menu it was appended to; the global function then does nothing.
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu) return FALSE;
    ::DestroyMenu(m_hMenu);
    m_hMenu = nullptr;
    return TRUE;
}

// From here on the destructor of this object destroys the menu, unless Detach is called first.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu || m_hMenu) return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

// Gives up the menu without destroying it. Needed when a popup has been appended to another menu
// and has to outlive this CMenu.
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

// Returns the same wrapper for repeated calls with one handle. The map owns it, so the caller must
// not delete it; the global DestroyMenu removes it.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu) return nullptr;
    auto& w = Wrappers()[hMenu];
    if (!w) {
        w = std::make_unique<CMenu>();
        w->m_hMenu = hMenu;
    }
    return w.get();
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    if (!m_hMenu || !Alive().count(m_hMenu)) return FALSE;
    m_hMenu->items.push_back(MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

// By position, a value past the end appends: with 3 items, UINT(-1) is cut to index 3. By command,
// the new item goes in front of the one found, possibly inside a submenu, and an unknown id fails.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    if (!m_hMenu || !Alive().count(m_hMenu)) return FALSE;
    size_t index = m_hMenu->items.size();
    FwMenu* owner = m_hMenu;
    if (nFlags & MF_BYPOSITION) {
        index = std::min<size_t>(nPosition, m_hMenu->items.size());
    } else if (!FindItem(m_hMenu, nPosition, nFlags, &owner, &index)) {
        return FALSE;
    }
    owner->items.insert(owner->items.begin() + static_cast<long>(index), MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    FwMenu::Item* item = FindItem(m_hMenu, nPosition, nFlags);
    if (!item) return FALSE;
    FwMenu* oldSub = item->sub;
    *item = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    // The replaced submenu is destroyed unless the same handle was passed in again, as when just
    // the text of a popup changes.
    if (oldSub && oldSub != item->sub) Destroy(oldSub);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    FwMenu* owner = nullptr;
    size_t index = 0;
    FwMenu::Item* item = FindItem(m_hMenu, nPosition, nFlags, &owner, &index);
    if (!item) return FALSE;
    // Done before the erase, because item points into the vector. Destroy ignores the null of a
    // plain command.
    Destroy(item->sub);
    owner->items.erase(owner->items.begin() + static_cast<long>(index));
    return TRUE;
}

// Unlike DeleteMenu, leaves a submenu alive; whoever holds its handle must destroy it or attach it
// elsewhere.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    FwMenu* owner = nullptr;
    size_t index = 0;
    if (!FindItem(m_hMenu, nPosition, nFlags, &owner, &index)) return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<long>(index));
    return TRUE;
}

// nCheck carries both the lookup mode and the new state. Returns the previous check flag, so 0
// means unchecked and UINT(-1) not found.
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    FwMenu::Item* item = FindItem(m_hMenu, nIDCheckItem, nCheck);
    if (!item) return static_cast<UINT>(-1);
    const UINT old = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
    return old;
}

// Both disabling flags are replaced together, so passing neither enables the item.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    FwMenu::Item* item = FindItem(m_hMenu, nIDEnableItem, nEnable);
    if (!item) return static_cast<UINT>(-1);
    const UINT old = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags = (item->flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    FwMenu::Item* item = FindItem(m_hMenu, nID, nFlags);
    if (!item) return static_cast<UINT>(-1);
    UINT s = item->flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK);
    // For a popup the number of its items is placed above the low byte: 5 items add 0x500.
    if (item->sub && Alive().count(item->sub)) s |= static_cast<UINT>(item->sub->items.size()) << 8;
    return s;
}

int CMenu::GetMenuItemCount() const
{
    return m_hMenu && Alive().count(m_hMenu) ? static_cast<int>(m_hMenu->items.size()) : -1;
}

// A separator gives 0; a submenu or a bad position gives UINT(-1).
UINT CMenu::GetMenuItemID(int nPos) const
{
    if (!m_hMenu || !Alive().count(m_hMenu) || nPos < 0 || nPos >= static_cast<int>(m_hMenu->items.size()))
        return static_cast<UINT>(-1);
    const auto& item = m_hMenu->items[static_cast<size_t>(nPos)];
    if (item.sub) return static_cast<UINT>(-1);
    if (item.flags & MF_SEPARATOR) return 0;
    return item.id;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    rString.Empty();
    FwMenu::Item* item = FindItem(m_hMenu, nIDItem, nFlags);
    if (!item) return 0;
    rString = CString(item->text.toUtf8().toStdString());
    return rString.GetLength();
}

// nMaxCount includes the terminator: with room for 10, a text of 12 is cut to 9. An item that is
// not found leaves an empty string.
int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    if (!lpString || nMaxCount <= 0) return 0;
    CString s;
    GetMenuString(nIDItem, s, nFlags);
    const int n = std::min(s.GetLength(), nMaxCount - 1);
    std::memcpy(lpString, s.GetString(), static_cast<size_t>(n));
    lpString[n] = 0;
    return n;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    if (!m_hMenu || !Alive().count(m_hMenu) || nPos < 0 || nPos >= static_cast<int>(m_hMenu->items.size()))
        return nullptr;
    // A plain command has a null sub, for which FromHandle returns null.
    return FromHandle(m_hMenu->items[static_cast<size_t>(nPos)].sub);
}

// Shows the menu at screen position (x, y) and blocks until it closes. picked stays 0 if it is
// dismissed, so a command with id 0 cannot be told from no choice.
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT)
{
    if (!m_hMenu || !Alive().count(m_hMenu)) return FALSE;
    UINT picked = 0;
    QMenu menu(pWnd && pWnd->m_hWnd ? pWnd->m_hWnd->window() : nullptr);
    Populate(&menu, m_hMenu, [&picked](UINT id) { picked = id; });
    {
        ModalScope modal;
        menu.exec(QPoint(x, y));
    }
    // The id is returned instead of posted. Without this flag the result is TRUE even when nothing
    // was chosen.
    if (nFlags & TPM_RETURNCMD) return static_cast<BOOL>(picked);
    if (picked && pWnd && !(nFlags & TPM_NONOTIFY)) pWnd->PostMessage(WM_COMMAND, picked, 0);
    return TRUE;
}

void CMenu::FillMenu(QMenu* menu, CWnd* pOwner) const
{
    // QPointer turns null when the widget is deleted, so an action triggered after that posts
    // nothing.
    QPointer<QWidget> owner = pOwner ? pOwner->m_hWnd : nullptr;
    Populate(menu, m_hMenu, [owner](UINT id) {
        if (owner) ::PostMessage(owner, WM_COMMAND, id, 0);
    });
}

// The bar is emptied first, so a null or destroyed menu leaves it blank. Top-level entries are
// read just once here; changing them later needs another call.
void CMenu::FillMenuBar(QMenuBar* bar, CWnd* pOwner) const
{
    bar->clear();
    if (!m_hMenu || !Alive().count(m_hMenu)) return;
    QPointer<QWidget> owner = pOwner ? pOwner->m_hWnd : nullptr;
    const PickFn pick = [owner](UINT id) {
        if (owner) ::PostMessage(owner, WM_COMMAND, id, 0);
    };
    for (const auto& item : m_hMenu->items) {
        if (item.flags & MF_SEPARATOR) continue;
        if (item.sub) {
            QMenu* sub = bar->addMenu(item.text);
            // model may be destroyed while the bar still shows its entry. Populate looks the
            // pointer up in Alive before using it, so the submenu then opens empty.
            FwMenu* model = item.sub;
            // built from the data each time it opens, so check marks and texts set meanwhile show
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, model, pick] {
                sub->clear();
                Populate(sub, model, pick);
            });
            Populate(sub, model, pick);
        } else {
            QAction* a = bar->addAction(item.text);
            a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            const UINT id = item.id;
            QObject::connect(a, &QAction::triggered, bar, [pick, id] { pick(id); });
        }
    }
}

// Returns FALSE for a handle that is null or already destroyed.
BOOL DestroyMenu(HMENU hMenu)
{
    if (!hMenu || !Alive().count(hMenu)) return FALSE;
    Destroy(hMenu);
    auto& w = Wrappers();
    auto it = w.find(hMenu);
    if (it != w.end()) {
        // Cleared before the erase so that the wrapper's destructor finds no handle and does not
        // call back into this function.
        it->second->m_hMenu = nullptr;
        w.erase(it);
    }
    return TRUE;
}

// Compares the address alone, so a stale handle can be passed without being dereferenced.
BOOL IsMenu(HMENU hMenu) { return hMenu && Alive().count(hMenu); }
