/*
 * Builds the menu that a rebar's chevron opens for toolbar buttons that do not fit. The handler
 * finds the first hidden button, reloads the language texts, reads the NULL and measuring states,
 * and then adds an entry for each remaining button that is neither a separator nor a group label.
 * Drop-down buttons get a sub-menu from a menu resource when the current state offers it.
 * SetToolBars must have supplied the toolbars first, since a band without one opens nothing.
 */
#include "shell/CReBarEx.h"

#include <QPainter>

#include <memory>
#include <set>

#include "base/AppState.h"
#include "base/LangText.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/Menu.h"
#include "instrument/CEquipment.h"
#include "instrument/SettingRecordsGroups.h"
#include "shell/CModeToolBar.h"

namespace {

// Ties a toolbar command to the group and id under which GetLangText finds its menu text.
struct ChevronText {
  fw::UINT command;
  int group;
  int id;
};

// The toolbar commands of the measure set (without its group labels), then
// the view setting, view save and NULL menus.
const ChevronText kChevronTexts[] = {
    {32775, 5, 756}, {32776, 5, 757}, {32777, 5, 758}, {32783, 5, 759}, {32784, 5, 760}, {32785, 5, 761},
    {32852, 5, 762}, {32779, 5, 763}, {32781, 5, 764}, {32787, 5, 766}, {32788, 5, 767}, {32789, 5, 768},
    {32792, 5, 770}, {32793, 5, 771}, {32794, 5, 772}, {32795, 5, 773}, {32799, 5, 775}, {32796, 5, 776},
    {32778, 5, 777}, {32875, 5, 774},
    {32807, 6, 783}, {32844, 6, 784}, {32845, 6, 785}, {32815, 6, 786}, {32802, 6, 787}, {32803, 6, 788},
    {32804, 6, 789}, {32805, 6, 790}, {32874, 6, 791}, {32817, 6, 792}, {CReBarEx::kLoadLayoutItem, 6, 794},
    {33203, 6, 795}, {33204, 6, 796}, {32902, 6, 797},
    {32808, 7, 798}, {32816, 7, 799}, {32810, 7, 800}, {32811, 7, 801}, {32812, 7, 802}, {32813, 7, 803},
    {32872, 7, 804}, {32814, 7, 805}, {32820, 7, 806},
    {32877, 8, 807}, {32876, 8, 808}, {32900, 8, 809}};

// The group-label buttons, which the chevron menu leaves out.
const std::set<fw::UINT> kGroupLabels = {32774, 32782, 32790, 33020, 33028, 33032};

// Relabels the items of a menu (and of its sub-menus) from the rebar's
// texts; the sub-menu item ("Load Layout") takes the text of its own key.
void relabel(fw::Menu& menu, const CReBarEx& rebar) {
  // Items without a language text keep the text of the menu resource. An entry that opens a
  // sub-menu is looked up under kLoadLayoutItem, which the table maps to group 6, text 794, and
  // its own items are then relabelled by recursion.
  for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos) {
    const auto& item = menu.GetItems()[static_cast<size_t>(pos)];
    const fw::UINT key = item.sub ? CReBarEx::kLoadLayoutItem : item.id;
    if (item.flags & fw::MF_SEPARATOR) continue;
    const QString text = rebar.GetMenuText(key);
    if (!text.isEmpty()) menu.ModifyMenuText(static_cast<fw::UINT>(pos), fw::MF_BYPOSITION, text);
    if (item.sub) relabel(*item.sub, rebar);
  }
}

// The first sub-menu of a menu resource, taken out of it.
std::unique_ptr<fw::Menu> firstSubMenu(int resourceId) {
  fw::Menu loaded;
  if (!loaded.LoadMenu(resourceId)) return nullptr;
  fw::Menu* sub = loaded.GetSubMenu(0);
  if (!sub) return nullptr;
  auto out = std::make_unique<fw::Menu>();
  out->CreatePopupMenu();
  // The sub-menu belongs to the loaded menu, which is destroyed on return, so its content moves
  // into a popup menu that the caller owns.
  out->Attach(*sub);
  return out;
}

}  // namespace

bool ReadNullState(int index, bool* available, bool requireNullEnable) {
  if (available) *available = false;
  CEquipment* eq = ModeToolBarEquipment(index);
  if (!eq || (requireNullEnable && !eq->IsNullEnable())) return false;
  // Set before the read: if GetSetup then fails, the result is false while available stays true,
  // so the NULL menu is still offered and shown as off.
  if (available) *available = true;
  SetupGroup setup;
  setup.Mask = 0x400;
  setup.Element = 1;
  if (eq->GetSetup(&setup) != 0) return false;
  return setup.NullState == 1;
}

CReBarEx::CReBarEx() { MapReflectNotify(fw::RBN_CHEVRONPUSHED, &CReBarEx::OnChevronPushed); }

void CReBarEx::SetToolBars(CModeToolBar* first, CModeToolBar* second) {
  bars_[0] = first;
  bars_[1] = second;
}

// The band number comes from the notification, so a value other than 0 or 1 yields null instead of
// reading past the array.
CModeToolBar* CReBarEx::ToolBar(int band) const { return band >= 0 && band < 2 ? bars_[band] : nullptr; }

void CReBarEx::BuildMenuTexts() {
  // Rebuilt at each chevron push, so the menu follows the current language. Empty texts are not
  // stored, which lets the handler fall back to the toolbar's own command text.
  texts_.clear();
  for (const ChevronText& t : kChevronTexts) {
    const QString text = GetLangText(t.group, t.id);
    if (!text.isEmpty()) texts_.emplace(t.command, text);
  }
}

QString CReBarEx::GetMenuText(fw::UINT command) const {
  const auto it = texts_.find(command);
  return it == texts_.end() ? QString() : it->second;
}

void CReBarEx::OnChevronPushed(fw::NMHDR* header, fw::LRESULT* result) {
  *result = 0;
  const auto* nm = reinterpret_cast<const fw::NMREBARCHEVRON*>(header);
  CModeToolBar* bar = ToolBar(static_cast<int>(nm->uBand));
  if (!bar || !bar->GetWidget()) return;
  fw::RECT client;
  bar->GetClientRect(&client);
  int firstHidden = -1;
  // A button counts as hidden once its centre lies outside the client area. With a right edge of
  // 400, a button from 380 to 420 has its centre at 400 and is hidden, while one from 370 to 410
  // is still shown. The search starts at button 1, so the first button alone never makes the menu
  // open.
  for (int i = 1; i < bar->GetButtonCount(); ++i) {
    fw::RECT r;
    bar->GetItemRect(i, &r);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    if (cx < client.left || cx >= client.right || cy < client.top || cy >= client.bottom) {
      firstHidden = i;
      break;
    }
  }
  if (firstHidden < 0) return;
  BuildMenuTexts();

  // The instrument the measure side shows: equipment 1 until its panel
  // chooses another.
  bool nullAvailable = false;
  const bool nullOn = ReadNullState(0, &nullAvailable);
  const bool nullOffered = nullAvailable && AppState::Get().IntegrationStatus.load() == 0;
  const bool viewMenusOffered = AppState::Get().MeasureState.load() != 1;
  const bool analyze = dynamic_cast<CAnalyzeToolBar*>(bar) != nullptr;

  fw::Menu menu;
  menu.CreatePopupMenu();
  const fw::ImageList* images = bar->GetImageList();
  for (int i = firstHidden; i < bar->GetButtonCount(); ++i) {
    const auto& b = bar->GetButton(i);
    if (b.id == 0 || (b.style & fw::TBSTYLE_SEP) || kGroupLabels.count(b.id)) continue;
    QString text = GetMenuText(b.id);
    if (text.isEmpty()) text = bar->GetCommandText(b.id);
    std::unique_ptr<fw::Menu> sub;
    if (b.style & fw::TBSTYLE_DROPDOWN) {
      // Each kind of drop-down is recognised by either of two command ids. If its state does not
      // offer the menu, sub stays null and the button becomes a plain entry that sends its own
      // command.
      if ((b.id == 32875 || b.id == 33037) && nullOffered) {
        sub = firstSubMenu(465);
        if (sub) {
          sub->CheckMenuItem(0, fw::MF_BYPOSITION | (nullOn ? fw::MF_UNCHECKED : fw::MF_CHECKED));
          sub->CheckMenuItem(1, fw::MF_BYPOSITION | (nullOn ? fw::MF_CHECKED : fw::MF_UNCHECKED));
        }
      } else if ((b.id == 32799 || b.id == 33038) && viewMenusOffered) {
        sub = firstSubMenu(analyze ? 468 : 467);
      } else if ((b.id == 32796 || b.id == 33039) && viewMenusOffered) {
        sub = firstSubMenu(233);
      }
      if (sub) relabel(*sub, *this);
    }
    if (sub) {
      menu.AppendMenu(fw::MF_POPUP, std::move(sub), text);
    } else {
      menu.AppendMenu(fw::MF_STRING, b.id, text);
    }
    // The button's picture on the menu's background beside the entry.
    if (images && b.image >= 0 && b.image < images->GetImageCount()) {
      const fw::SIZE size = images->GetIconSize();
      // This format has no transparency, so the grey is laid down first and shows through the
      // transparent parts of the button's image.
      QImage picture(size.cx, size.cy, QImage::Format_RGB32);
      picture.fill(QColor(240, 240, 240));
      {
        // The inner block ends the painter before the picture is handed to the bitmap.
        QPainter p(&picture);
        p.drawImage(0, 0, images->GetImage(b.image));
      }
      fw::Bitmap bitmap;
      bitmap.Attach(picture);
      // The entry just appended is the last one, hence count minus one. Going by position also
      // reaches entries with a sub-menu, which were added without a command id.
      menu.SetMenuItemBitmaps(static_cast<fw::UINT>(menu.GetMenuItemCount() - 1), fw::MF_BYPOSITION, &bitmap,
                              &bitmap);
    }
  }
  if (menu.GetMenuItemCount() == 0) return;
  // The notification gives the chevron in the rebar's client coordinates, but the menu is placed
  // in screen coordinates, with its left top corner at the chevron's left bottom corner.
  fw::RECT at = nm->rc;
  ClientToScreen(&at);
  menu.TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_LEFTBUTTON, at.left, at.bottom, GetTopLevelParent());
}
