#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/UiConstants.h"
#include "framework/ui/UiTypes.h"

// fw::Menu: pop-up (context) menus and menu resources.
//
// TrackPopupMenu shows the menu at a screen point; the chosen command goes
// to the owner as WM_COMMAND (id, 0), or is returned with TPM_RETURNCMD.
// A pop-up menu never waits on a person where nobody can answer: a test
// hook chooses the command; headless, the menu is dismissed (0).
//
// Owner-drawn entries (MF_OWNERDRAW) carry an item data word instead of a
// text; the menu object that holds them measures and draws them (MeasureItem
// and DrawItem with ODT_MENU records), the way a class derived from Menu
// draws its own entries. DrawMenuCheckMark draws the system's check mark for
// entries that show their check state themselves.
//
// A plain entry may carry two pictures of its own for its check column
// (SetMenuItemBitmaps): one shown while it is unchecked, one while it is
// checked, each in place of the check mark.
namespace fw {

class Bitmap;
class DC;
class Wnd;

constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_OWNERDRAW = 0x100;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_SEPARATOR = 0x800;

constexpr UINT TPM_LEFTALIGN = 0x0;
constexpr UINT TPM_LEFTBUTTON = 0x0;
constexpr UINT TPM_RIGHTBUTTON = 0x2;
constexpr UINT TPM_CENTERALIGN = 0x4;
constexpr UINT TPM_RIGHTALIGN = 0x8;
constexpr UINT TPM_NONOTIFY = 0x80;
constexpr UINT TPM_RETURNCMD = 0x100;

// Owner-drawn menu entries.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODS_GRAYED = 0x2;
// The system colours of menus and captions (GetSysColor).
constexpr int COLOR_MENU = 4;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_CAPTIONTEXT = 9;

// The system's menu check mark: its cell size, and drawing it into a square.
SIZE GetMenuCheckMarkDimensions();
void DrawMenuCheckMark(DC* dc, const RECT& rect, COLORREF color);

// A menu resource: items with flags, command ids, texts and sub-menus.
struct MenuItemTemplate {
  UINT flags = MF_STRING;
  UINT id = 0;
  const char* text = nullptr;
  std::vector<MenuItemTemplate> items;  // MF_POPUP
};
struct MenuTemplate {
  int id = 0;
  std::vector<MenuItemTemplate> items;
};
void RegisterMenuTemplate(const MenuTemplate& tpl);

class Menu {
 public:
  Menu() = default;
  virtual ~Menu() = default;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  bool CreatePopupMenu();
  // From a registered menu resource.
  bool LoadMenu(int id);
  bool DestroyMenu();
  bool AppendMenu(UINT flags, UINT id = 0, const QString& text = QString());
  // MF_POPUP: the sub-menu is moved into this menu.
  bool AppendMenu(UINT flags, std::unique_ptr<Menu> subMenu, const QString& text);
  Menu* GetSubMenu(int position) const;
  int GetMenuItemCount() const { return static_cast<int>(items_.size()); }
  UINT GetMenuItemID(int position) const;
  QString GetMenuString(UINT item, UINT flags) const;
  bool ModifyMenuText(UINT item, UINT flags, const QString& text);
  UINT CheckMenuItem(UINT item, UINT check);    // previous MF_CHECKED state, or -1
  UINT EnableMenuItem(UINT item, UINT enable);  // previous state, or -1
  UINT GetMenuState(UINT item, UINT flags) const;
  bool DeleteMenu(UINT item, UINT flags);
  // Inserts before the position (MF_BYPOSITION; the end when past it) or
  // before the entry with that command id. With MF_OWNERDRAW `data` is the
  // entry's item data and the text stays empty.
  bool InsertMenu(UINT item, UINT flags, UINT id, const QString& text = QString(), UINT_PTR data = 0);
  // Replaces an entry's flags, command id and text (or, with MF_OWNERDRAW,
  // its item data); a sub-menu stays.
  bool ModifyMenu(UINT item, UINT flags, UINT id, const QString& text = QString(), UINT_PTR data = 0);
  UINT_PTR GetMenuItemData(UINT item, UINT flags) const;
  // The entry's check-column pictures (copied): `unchecked` while it is
  // unchecked, `checked` while it is checked; a null one shows nothing
  // unchecked and the check mark checked.
  bool SetMenuItemBitmaps(UINT item, UINT flags, const Bitmap* unchecked, const Bitmap* checked);
  // Takes over every entry of `other`, which is left empty (a menu object
  // that wraps a menu another object built).
  void Attach(Menu& other);

  // Owner drawing of this menu's MF_OWNERDRAW entries (defaults: nothing).
  virtual void MeasureItem(MEASUREITEMSTRUCT* item);
  virtual void DrawItem(DRAWITEMSTRUCT* item);
  // The size of an owner-drawn entry as MeasureItem gives it, and its
  // picture in that size (selected: drawn as under the mouse).
  SIZE MeasureEntry(int position);
  QImage RenderEntry(int position, bool selected);
  // The whole pop-up as it shows on screen, without showing it.
  QImage RenderMenu();

  // Returns the command with TPM_RETURNCMD (0 when dismissed), else 1 when
  // a command was sent to the owner and 0 when none was chosen.
  UINT TrackPopupMenu(UINT flags, int x, int y, Wnd* owner);

  struct Item {
    UINT flags = 0;
    UINT id = 0;
    QString text;
    std::unique_ptr<Menu> sub;
    UINT_PTR data = 0;
    QImage uncheckedMark;
    QImage checkedMark;
  };
  const std::vector<Item>& GetItems() const { return items_; }

 private:
  Item* find(UINT item, UINT flags);
  const Item* find(UINT item, UINT flags) const;
  std::vector<Item> items_;
  bool created_ = false;
};

// Test hook: sees the menu being tracked and returns the chosen command
// (0 = dismissed). nullptr removes it.
using PopupMenuHook = std::function<UINT(const Menu& menu, POINT at)>;
void SetPopupMenuHook(PopupMenuHook hook);

}  // namespace fw
