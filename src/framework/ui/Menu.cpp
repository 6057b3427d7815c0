/*
 * Keeps a menu as a tree of plain items and turns it into a Qt menu only while it is shown or
 * rendered. Items come from registered templates, which LoadMenu copies through fill, or from the
 * append and insert calls. TrackPopupMenu refreshes the command states, then asks the hook, or has
 * build create a QMenu and waits for a choice. Owner-drawn entries become small widgets that call
 * back into the Menu for their size and picture. The template table and the hook are shared behind
 * g_popupMutex; a Menu's own items have no lock.
 */
#include "framework/ui/Menu.h"

#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidgetAction>

#include <algorithm>
#include <map>
#include <mutex>

#include "framework/ui/CommandUpdate.h"
#include "framework/ui/DC.h"
#include "framework/ui/MessageBox.h"
#include "framework/ui/Wnd.h"

namespace fw {
namespace {

// Guards the hook and the template table. It is not recursive, so no code that may come back to
// either is called while it is held.
std::mutex g_popupMutex;
PopupMenuHook g_popupHook;

// Built at first use, so templates can be registered during static initialization in any order.
// Callers hold g_popupMutex.
std::map<int, const MenuTemplate*>& menuTemplates() {
  static std::map<int, const MenuTemplate*> table;
  return table;
}

// Copies the templates depth first: a popup entry is filled completely before it is moved into its
// parent. A null text becomes an empty string.
void fill(Menu& menu, const std::vector<MenuItemTemplate>& items) {
  for (const MenuItemTemplate& t : items) {
    const QString text = t.text ? QString::fromUtf8(t.text) : QString();
    if (t.flags & MF_POPUP) {
      auto sub = std::make_unique<Menu>();
      sub->CreatePopupMenu();
      fill(*sub, t.items);
      menu.AppendMenu(t.flags, std::move(sub), text);
    } else {
      menu.AppendMenu(t.flags, t.id, text);
    }
  }
}

// An owner-drawn entry on screen: the picture its menu draws, redrawn as
// selected while the mouse is over it; a click chooses its command.
class OwnerDrawnEntry : public QWidget {
 public:
  // The widget keeps a reference to the menu, so the menu must outlive it. The size is measured
  // once here and held to at least 1x1, so a later change in measurement does not resize it.
  OwnerDrawnEntry(Menu& menu, int position, bool enabled, std::function<void()> choose)
      : menu_(menu), position_(position), enabled_(enabled), choose_(std::move(choose)) {
    const SIZE size = menu_.MeasureEntry(position_);
    setFixedSize(std::max(1, size.cx), std::max(1, size.cy));
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // A disabled entry is never drawn as selected, though hover_ still follows the mouse.
    p.drawImage(0, 0, menu_.RenderEntry(position_, hover_ && enabled_));
  }
  void enterEvent(QEnterEvent*) override {
    hover_ = true;
    update();
  }
  void leaveEvent(QEvent*) override {
    hover_ = false;
    update();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The release must happen inside the entry, so dragging off it before letting go cancels the
    // choice.
    if (enabled_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) choose_();
  }

 private:
  Menu& menu_;
  int position_;
  bool enabled_;
  bool hover_ = false;
  std::function<void()> choose_;
};

// Recurses into sub-menus with the same ids and choose, so one map and one callback serve the
// whole tree. Plain entries report through ids, owner-drawn ones through choose, because a click
// on their widget does not trigger the QAction.
void build(QMenu* qmenu, Menu& menu, std::map<QAction*, UINT>& ids, const std::function<void(UINT)>& choose) {
  int position = -1;
  for (const Menu::Item& item : menu.GetItems()) {
    // Counted before any continue, so separators and sub-menus count too and position stays the
    // index into GetItems that MeasureEntry and RenderEntry expect.
    ++position;
    if (item.flags & MF_SEPARATOR) {
      qmenu->addSeparator();
      continue;
    }
    if ((item.flags & MF_POPUP) && item.sub) {
      QMenu* sub = qmenu->addMenu(item.text);
      sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
      build(sub, *item.sub, ids, choose);
      continue;
    }
    if (item.flags & MF_OWNERDRAW) {
      auto* action = new QWidgetAction(qmenu);
      const UINT id = item.id;
      // The action takes ownership of the widget. The lambda holds its own copy of choose, as the
      // widget lives on after build returns.
      action->setDefaultWidget(
          new OwnerDrawnEntry(menu, position, !(item.flags & (MF_GRAYED | MF_DISABLED)), [choose, id] { choose(id); }));
      qmenu->addAction(action);
      continue;
    }
    QAction* a = qmenu->addAction(item.text);
    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    // The entry's own picture for its state stands in the check column
    // (the menu's icon column) instead of the check mark.
    const QImage& mark = (item.flags & MF_CHECKED) ? item.checkedMark : item.uncheckedMark;
    // A picture wins over the check mark. The action is made checkable only when it is checked and
    // has no picture.
    if (!mark.isNull()) {
      a->setIcon(QIcon(QPixmap::fromImage(mark)));
    } else if (item.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    ids[a] = item.id;
  }
}

}  // namespace

SIZE GetMenuCheckMarkDimensions() { return SIZE{15, 15}; }

// Draws nothing without a painter or in a cell under 3 pixels either way. In a 15x15 cell at the
// origin the pen is 15/7 = 2 wide and the tick runs (3,7), (6,10), (12,4).
void DrawMenuCheckMark(DC* dc, const RECT& rect, COLORREF color) {
  QPainter* p = dc ? dc->GetPainter() : nullptr;
  const int w = Width(rect);
  const int h = Height(rect);
  if (!p || w < 3 || h < 3) return;
  // A tick: down from the left third to the lower middle, up to the top right.
  p->save();
  QPen pen(ToQColor(color));
  pen.setWidth(std::max(1, std::min(w, h) / 7));
  pen.setCapStyle(Qt::SquareCap);
  p->setPen(pen);
  p->setRenderHint(QPainter::Antialiasing, false);
  // The points go straight to the QPainter, so the DC's viewport origin is added by hand.
  const QPoint origin = QPoint(rect.left, rect.top) + QPoint(dc->GetViewportOrg().x, dc->GetViewportOrg().y);
  const QPoint a = origin + QPoint(w * 2 / 10, h * 5 / 10);
  const QPoint b = origin + QPoint(w * 4 / 10, h * 7 / 10);
  const QPoint c = origin + QPoint(w * 8 / 10, h * 3 / 10);
  p->drawLine(a, b);
  p->drawLine(b, c);
  p->restore();
}

void RegisterMenuTemplate(const MenuTemplate& tpl) {
  std::lock_guard<std::mutex> lock(g_popupMutex);
  // Only the address is kept, so the template must stay alive and unchanged as long as menus may
  // load it. A second template with the same id replaces the first.
  menuTemplates()[tpl.id] = &tpl;
}

void SetPopupMenuHook(PopupMenuHook hook) {
  std::lock_guard<std::mutex> lock(g_popupMutex);
  g_popupHook = std::move(hook);
}

// Also empties a menu already in use. Its sub-menus are destroyed with their items, so pointers
// from GetSubMenu become invalid.
bool Menu::CreatePopupMenu() {
  items_.clear();
  created_ = true;
  return true;
}

bool Menu::LoadMenu(int id) {
  const MenuTemplate* tpl = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_popupMutex);
    auto it = menuTemplates().find(id);
    if (it != menuTemplates().end()) tpl = it->second;
  }
  // An unknown id leaves the current entries alone; they are cleared only once a template is
  // found.
  if (!tpl) return false;
  CreatePopupMenu();
  fill(*this, tpl->items);
  return true;
}

bool Menu::DestroyMenu() {
  const bool was = created_;
  items_.clear();
  created_ = false;
  return was;
}

bool Menu::AppendMenu(UINT flags, UINT id, const QString& text) {
  // MF_POPUP is removed because this entry has no sub-menu, and find would skip its id if the flag
  // stayed.
  items_.push_back(Item{flags & ~MF_POPUP, id, (flags & MF_OWNERDRAW) ? QString() : text, nullptr});
  return true;
}

bool Menu::InsertMenu(UINT item, UINT flags, UINT id, const QString& text, UINT_PTR data) {
  size_t at = items_.size();
  if (flags & MF_BYPOSITION) {
    at = std::min<size_t>(item, items_.size());
  } else {
    // One past the end marks "not found": with 3 entries at starts as 4, and still being above 3
    // after the loop means failure. Unlike find, this looks only at this menu's own entries, not
    // into sub-menus.
    at = items_.size() + 1;
    for (size_t i = 0; i < items_.size(); ++i)
      if (!(items_[i].flags & (MF_POPUP | MF_SEPARATOR)) && items_[i].id == item) at = i;
    if (at > items_.size()) return false;
  }
  // MF_BYPOSITION says how item was addressed and is no property of the entry, so it is not
  // stored.
  Item entry{(flags & ~(MF_POPUP | MF_BYPOSITION)), id, (flags & MF_OWNERDRAW) ? QString() : text, nullptr,
             (flags & MF_OWNERDRAW) ? data : 0};
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
  return true;
}

bool Menu::ModifyMenu(UINT item, UINT flags, UINT id, const QString& text, UINT_PTR data) {
  Item* i = find(item, flags);
  if (!i) return false;
  // Whether an entry is a popup is kept from the old flags, whatever the caller passes, so the
  // flag stays in step with the sub-menu. A popup also keeps its id.
  const UINT popup = i->flags & MF_POPUP;
  i->flags = (flags & ~(MF_POPUP | MF_BYPOSITION)) | popup;
  if (!popup) i->id = id;
  if (flags & MF_OWNERDRAW) {
    i->text.clear();
    i->data = data;
  } else {
    i->text = text;
  }
  return true;
}

UINT_PTR Menu::GetMenuItemData(UINT item, UINT flags) const {
  const Item* i = find(item, flags);
  return i ? i->data : 0;
}

bool Menu::SetMenuItemBitmaps(UINT item, UINT flags, const Bitmap* unchecked, const Bitmap* checked) {
  Item* i = find(item, flags);
  if (!i) return false;
  i->uncheckedMark = unchecked ? unchecked->image() : QImage();
  i->checkedMark = checked ? checked->image() : QImage();
  return true;
}

void Menu::Attach(Menu& other) {
  // Without this check, attaching a menu to itself would clear its own entries.
  if (&other == this) return;
  // Moving the items keeps each sub-menu at its address, so pointers to sub-menus stay valid.
  items_ = std::move(other.items_);
  other.items_.clear();
  created_ = true;
}

void Menu::MeasureItem(MEASUREITEMSTRUCT*) {}
void Menu::DrawItem(DRAWITEMSTRUCT*) {}

SIZE Menu::MeasureEntry(int position) {
  if (position < 0 || position >= GetMenuItemCount()) return SIZE{};
  const Item& item = items_[static_cast<size_t>(position)];
  MEASUREITEMSTRUCT m;
  m.CtlType = ODT_MENU;
  m.itemID = item.id;
  m.itemData = item.data;
  MeasureItem(&m);
  return SIZE{static_cast<int>(m.itemWidth), static_cast<int>(m.itemHeight)};
}

QImage Menu::RenderEntry(int position, bool selected) {
  const SIZE size = MeasureEntry(position);
  Bitmap bitmap;
  bitmap.CreateBitmap(std::max(1, size.cx), std::max(1, size.cy));
  // DrawItem may paint only part of the entry; the rest shows the menu colour.
  bitmap.image().fill(ToQColor(GetSysColor(COLOR_MENU)));
  {
    // The DC lives in its own block, so it is finished with the bitmap before the image is copied
    // out.
    DC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    const Item& item = items_[static_cast<size_t>(position)];
    DRAWITEMSTRUCT d;
    d.CtlType = ODT_MENU;
    d.itemID = item.id;
    d.itemAction = ODA_DRAWENTIRE;
    if (selected) d.itemState |= ODS_SELECTED;
    if (item.flags & MF_CHECKED) d.itemState |= ODS_CHECKED;
    if (item.flags & MF_GRAYED) d.itemState |= ODS_GRAYED;
    if (item.flags & MF_DISABLED) d.itemState |= ODS_DISABLED;
    d.pDC = &dc;
    d.rcItem = RECT{0, 0, size.cx, size.cy};
    d.itemData = item.data;
    DrawItem(&d);
    dc.DeleteDC();
  }
  return bitmap.image().copy();
}

QImage Menu::RenderMenu() {
  QMenu menu;
  std::map<QAction*, UINT> ids;
  // Nothing can be chosen here, so the callback is empty and ids is dropped.
  build(&menu, *this, ids, [](UINT) {});
  menu.ensurePolished();
  menu.adjustSize();
  return menu.grab().toImage();
}

bool Menu::AppendMenu(UINT flags, std::unique_ptr<Menu> subMenu, const QString& text) {
  // A popup has no command of its own and carries 0xFFFFFFFF, the value GetMenuItemID also returns
  // for it.
  items_.push_back(Item{flags | MF_POPUP, 0xFFFFFFFFu, text, std::move(subMenu)});
  return true;
}

Menu* Menu::GetSubMenu(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return nullptr;
  return items_[static_cast<size_t>(position)].sub.get();
}

UINT Menu::GetMenuItemID(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return 0xFFFFFFFFu;
  const Item& item = items_[static_cast<size_t>(position)];
  if (item.flags & MF_POPUP) return 0xFFFFFFFFu;
  return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

Menu::Item* Menu::find(UINT item, UINT flags) {
  return const_cast<Item*>(static_cast<const Menu*>(this)->find(item, flags));
}

// By position only this menu is searched. By command id the search goes depth first through the
// sub-menus and the first match wins; popups and separators never match by id.
const Menu::Item* Menu::find(UINT item, UINT flags) const {
  if (flags & MF_BYPOSITION) return item < items_.size() ? &items_[item] : nullptr;
  for (const Item& i : items_) {
    if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == item) return &i;
    if (i.sub)
      if (const Item* found = i.sub->find(item, flags)) return found;
  }
  return nullptr;
}

QString Menu::GetMenuString(UINT item, UINT flags) const {
  const Item* i = find(item, flags);
  return i ? i->text : QString();
}

bool Menu::ModifyMenuText(UINT item, UINT flags, const QString& text) {
  Item* i = find(item, flags);
  if (!i) return false;
  i->text = text;
  return true;
}

UINT Menu::CheckMenuItem(UINT item, UINT check) {
  // The check word carries both the new state and the way of addressing: 0x408 is MF_BYPOSITION
  // with MF_CHECKED. Without MF_CHECKED the mark is removed.
  Item* i = find(item, check);
  if (!i) return 0xFFFFFFFFu;
  const UINT old = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

UINT Menu::EnableMenuItem(UINT item, UINT enable) {
  Item* i = find(item, enable);
  if (!i) return 0xFFFFFFFFu;
  const UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing MF_ENABLED (0) clears graying and disabling at
  // once.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT Menu::GetMenuState(UINT item, UINT flags) const {
  const Item* i = find(item, flags);
  return i ? (i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR)) : 0xFFFFFFFFu;
}

// Deleting a popup by position destroys its sub-menu too. By command id the first match in the
// tree goes, and popups themselves are never removed that way.
bool Menu::DeleteMenu(UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) {
    if (item >= items_.size()) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(item));
    return true;
  }
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (!(it->flags & (MF_POPUP | MF_SEPARATOR)) && it->id == item) {
      // Erasing invalidates the iterator, so the function returns right away.
      items_.erase(it);
      return true;
    }
    if (it->sub && it->sub->DeleteMenu(item, flags)) return true;
  }
  return false;
}

UINT Menu::TrackPopupMenu(UINT flags, int x, int y, Wnd* owner) {
  // The items show the states their commands have now.
  UpdateMenuCommandStates(*this, owner);
  PopupMenuHook hook;
  {
    std::lock_guard<std::mutex> lock(g_popupMutex);
    // The hook is copied and called after the lock is released, so it may itself load templates or
    // set another hook.
    hook = g_popupHook;
  }
  UINT chosen = 0;
  if (hook) {
    chosen = hook(*this, POINT{x, y});
  } else if (!IsHeadless()) {
    QMenu menu(owner && owner->GetWidget() ? owner->GetWidget() : nullptr);
    std::map<QAction*, UINT> ids;
    UINT picked = 0;
    build(&menu, *this, ids, [&menu, &picked](UINT id) {
      picked = id;
      menu.close();
    });
    QPoint at(x, y);
    const QSize size = menu.sizeHint();
    // With x = 300 and a menu 120 wide, centering opens it at 240 and right alignment at 180.
    if ((flags & TPM_CENTERALIGN) == TPM_CENTERALIGN)
      at.rx() -= size.width() / 2;
    else if (flags & TPM_RIGHTALIGN)
      at.rx() -= size.width();
    // exec returns the triggered action, or null when the menu was closed. An owner-drawn choice
    // closes the menu itself, so its id arrives through picked.
    if (QAction* a = menu.exec(at)) chosen = ids.count(a) ? ids[a] : 0;
    if (!chosen) chosen = picked;
  }
  if (flags & TPM_RETURNCMD) return chosen;
  // 0 stands for "nothing chosen", so an entry with id 0 is treated like a dismissal and sends no
  // command.
  if (chosen && owner) owner->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen ? 1 : 0;
}

}  // namespace fw
