#include "framework/ui/Menu.h"

#include <QMenu>

#include <map>
#include <mutex>

#include "framework/ui/MessageBox.h"
#include "framework/ui/Wnd.h"

namespace fw {
namespace {

std::mutex g_mutex;
PopupMenuHook g_hook;

std::map<int, const MenuTemplate*>& menuTemplates() {
  static std::map<int, const MenuTemplate*> table;
  return table;
}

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

void build(QMenu* qmenu, const Menu& menu, std::map<QAction*, UINT>& ids) {
  for (const Menu::Item& item : menu.GetItems()) {
    if (item.flags & MF_SEPARATOR) {
      qmenu->addSeparator();
      continue;
    }
    if ((item.flags & MF_POPUP) && item.sub) {
      QMenu* sub = qmenu->addMenu(item.text);
      sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
      build(sub, *item.sub, ids);
      continue;
    }
    QAction* a = qmenu->addAction(item.text);
    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    if (item.flags & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    ids[a] = item.id;
  }
}

}  // namespace

void RegisterMenuTemplate(const MenuTemplate& tpl) {
  std::lock_guard<std::mutex> lock(g_mutex);
  menuTemplates()[tpl.id] = &tpl;
}

void SetPopupMenuHook(PopupMenuHook hook) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_hook = std::move(hook);
}

bool Menu::CreatePopupMenu() {
  m_items.clear();
  m_created = true;
  return true;
}

bool Menu::LoadMenu(int id) {
  const MenuTemplate* tpl = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = menuTemplates().find(id);
    if (it != menuTemplates().end()) tpl = it->second;
  }
  if (!tpl) return false;
  CreatePopupMenu();
  fill(*this, tpl->items);
  return true;
}

bool Menu::DestroyMenu() {
  const bool was = m_created;
  m_items.clear();
  m_created = false;
  return was;
}

bool Menu::AppendMenu(UINT flags, UINT id, const QString& text) {
  m_items.push_back(Item{flags & ~MF_POPUP, id, text, nullptr});
  return true;
}

bool Menu::AppendMenu(UINT flags, std::unique_ptr<Menu> subMenu, const QString& text) {
  m_items.push_back(Item{flags | MF_POPUP, 0xFFFFFFFFu, text, std::move(subMenu)});
  return true;
}

Menu* Menu::GetSubMenu(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return nullptr;
  return m_items[static_cast<size_t>(position)].sub.get();
}

UINT Menu::GetMenuItemID(int position) const {
  if (position < 0 || position >= GetMenuItemCount()) return 0xFFFFFFFFu;
  const Item& item = m_items[static_cast<size_t>(position)];
  if (item.flags & MF_POPUP) return 0xFFFFFFFFu;
  return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

Menu::Item* Menu::find(UINT item, UINT flags) {
  return const_cast<Item*>(static_cast<const Menu*>(this)->find(item, flags));
}

const Menu::Item* Menu::find(UINT item, UINT flags) const {
  if (flags & MF_BYPOSITION) return item < m_items.size() ? &m_items[item] : nullptr;
  for (const Item& i : m_items) {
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
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT Menu::GetMenuState(UINT item, UINT flags) const {
  const Item* i = find(item, flags);
  return i ? (i->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR)) : 0xFFFFFFFFu;
}

bool Menu::DeleteMenu(UINT item, UINT flags) {
  if (flags & MF_BYPOSITION) {
    if (item >= m_items.size()) return false;
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(item));
    return true;
  }
  for (auto it = m_items.begin(); it != m_items.end(); ++it) {
    if (!(it->flags & (MF_POPUP | MF_SEPARATOR)) && it->id == item) {
      m_items.erase(it);
      return true;
    }
    if (it->sub && it->sub->DeleteMenu(item, flags)) return true;
  }
  return false;
}

UINT Menu::TrackPopupMenu(UINT flags, int x, int y, Wnd* owner) {
  PopupMenuHook hook;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    hook = g_hook;
  }
  UINT chosen = 0;
  if (hook) {
    chosen = hook(*this, POINT{x, y});
  } else if (!IsHeadless()) {
    QMenu menu(owner && owner->GetWidget() ? owner->GetWidget() : nullptr);
    std::map<QAction*, UINT> ids;
    build(&menu, *this, ids);
    QPoint at(x, y);
    const QSize size = menu.sizeHint();
    if ((flags & TPM_CENTERALIGN) == TPM_CENTERALIGN)
      at.rx() -= size.width() / 2;
    else if (flags & TPM_RIGHTALIGN)
      at.rx() -= size.width();
    if (QAction* a = menu.exec(at)) chosen = ids.count(a) ? ids[a] : 0;
  }
  if (flags & TPM_RETURNCMD) return chosen;
  if (chosen && owner) owner->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return chosen ? 1 : 0;
}

}  // namespace fw
