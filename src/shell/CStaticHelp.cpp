/*
 * Builds and shows the pop-up menu of the help button. The constructor registers two menu
 * templates; BuildHelpMenu registers them again, loads the one that Demo selects and edits the
 * loaded menu: captions from MenuTexts or the language texts, the language list, greyed manuals.
 * Every right click repeats this, so a changed configuration or MenuTexts shows at the next
 * opening. Chosen commands go to commandTarget and are not handled here.
 */
#include "shell/CStaticHelp.h"

#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/EquipmentManuals.h"
#include "core/LanguageList.h"

namespace {

using fw::MenuItemTemplate;
using fw::MenuTemplate;

MenuItemTemplate item(fw::UINT id, const char* text) { return {fw::MF_STRING, id, text, {}}; }
MenuItemTemplate separator() { return {fw::MF_SEPARATOR, 0, nullptr, {}}; }
MenuItemTemplate popup(const char* text, std::vector<MenuItemTemplate> items) {
  return {fw::MF_POPUP, 0, text, std::move(items)};
}

MenuItemTemplate languagePopup() {
  return popup("&Change Language",
               {item(CStaticHelp::kCmdEnglish, "English"), item(CStaticHelp::kCmdJapanese, "Japanese")});
}

// A pop-up per model whose driver registered its manuals, in their order.
std::vector<MenuItemTemplate> equipmentManuals() {
  std::vector<MenuItemTemplate> models;
  for (const EquipmentManualSet& set : EquipmentManualSets()) {
    std::vector<MenuItemTemplate> manuals;
    for (const EquipmentManual& manual : set.manuals) manuals.push_back(item(manual.command, manual.label));
    models.push_back(popup(set.model, std::move(manuals)));
  }
  return models;
}

const MenuTemplate& helpMenu() {
  // Rebuilt on each registration: the equipment manuals are the drivers'.
  static MenuTemplate tpl;
  // The order of the inner pop-ups matters: BuildHelpMenu counts Equipment Manual as 1, Change
  // Language as 2 and Tools as 3, and it recognises Tools by its first item, 32897.
  tpl = MenuTemplate{
      CStaticHelp::kMenuHelp,
      {popup("Help",
             {item(32821, "&User's Manual"), item(32822, "Al&terations of User's Manual"),
              popup("&Equipment Manual", equipmentManuals()), item(32832, "&About..."), separator(), languagePopup(),
              item(32836, "&Language Editor..."), separator(),
              popup("Tools", {item(32897, "NetDrive"), item(32898, "FTP Client"), item(32899, "Network Monitor"),
                              item(32903, "File Reader")})})}};
  return tpl;
}

const MenuTemplate& demoHelpMenu() {
  static const MenuTemplate tpl{
      CStaticHelp::kMenuDemoHelp,
      {popup("Help", {item(CStaticHelp::kCmdDemoManual, "&Demo Manual"), separator(), languagePopup()})}};
  return tpl;
}

}  // namespace

void CStaticHelp::RegisterHelpMenus() {
  fw::RegisterMenuTemplate(helpMenu());
  fw::RegisterMenuTemplate(demoHelpMenu());
}

CStaticHelp::CStaticHelp() { RegisterHelpMenus(); }

// Maps a store index to a command, the reverse of the pairs in greyMissingManuals, so a new fixed
// manual belongs in both. Index 18 gives 32846; an index that no manual has gives 0.
fw::UINT CStaticHelp::ManualCommand(int manualIndex) {
  // The store's manual list: the program's manual, its alterations, the
  // demo manual, the instruments' manuals by their commands.
  if (manualIndex == 0) return kCmdUsersManual;
  if (manualIndex == 1) return kCmdAlterations;
  if (manualIndex == 18) return kCmdDemoManual;
  for (const EquipmentManualSet& set : EquipmentManualSets())
    for (const EquipmentManual& manual : set.manuals)
      if (EquipmentManualIndex(manual.command) == manualIndex) return manual.command;
  return 0;
}

QString CStaticHelp::mappedText(int key) const {
  const auto it = MenuTexts.find(key);
  return it == MenuTexts.end() ? QString() : it->second;
}

void CStaticHelp::buildLanguageItems(fw::Menu& languages) const {
  const CConfigData* config = AppServices::Get().Config();
  if (config) {
    // A language without a file gets no item, and the others keep their positions: files at
    // positions 0 and 2 give the commands 29000 and 29002.
    for (const auto& [position, entry] : config->Languages)
      if (!entry.FileName.isEmpty())
        languages.AppendMenu(fw::MF_STRING, kLanguageMenuIdBase + position, entry.Language);
  }
  // The template's two fixed languages give way to the configured list; without a configuration
  // the pop-up ends up empty.
  languages.DeleteMenu(kCmdEnglish, fw::MF_BYCOMMAND);
  languages.DeleteMenu(kCmdJapanese, fw::MF_BYCOMMAND);
  // Texts are looked up by command, so an item without one keeps the name from the configuration.
  for (int pos = 0; pos < languages.GetMenuItemCount(); ++pos) {
    const auto it = MenuTexts.find(static_cast<int>(languages.GetMenuItemID(pos)));
    if (it != MenuTexts.end()) languages.ModifyMenuText(static_cast<fw::UINT>(pos), fw::MF_BYPOSITION, it->second);
  }
  if (config && config->Settings.SelectedLanguage >= 0)
    languages.CheckMenuItem(kLanguageMenuIdBase + static_cast<fw::UINT>(config->Settings.SelectedLanguage),
                            fw::MF_BYCOMMAND | fw::MF_CHECKED);
}

void CStaticHelp::greyMissingManuals(fw::Menu& menu) const {
  const CConfigData* config = AppServices::Get().Config();
  std::vector<std::pair<fw::UINT, int>> manuals = {{kCmdUsersManual, 0}, {kCmdAlterations, 1}, {kCmdDemoManual, 18}};
  for (const EquipmentManualSet& set : EquipmentManualSets())
    for (const EquipmentManual& manual : set.manuals) manuals.emplace_back(manual.command, EquipmentManualIndex(manual.command));
  for (const auto& [command, index] : manuals) {
    // The demo menu tests just the demo manual, the assistant menu all the others. Without a
    // configuration every tested entry is greyed.
    if ((command == kCmdDemoManual) != Demo) continue;
    if (!config || config->ManualFiles.value(index).isEmpty())
      menu.EnableMenuItem(command, fw::MF_BYCOMMAND | fw::MF_GRAYED);
  }
}

void CStaticHelp::AddLanguageMenuTexts(std::map<int, QString>& texts) {
  const CConfigData* config = AppServices::Get().Config();
  if (!config) return;
  int n = 0;
  for (const auto& [position, entry] : config->Languages) {
    // n counts every language, also one whose text is empty, while the key uses the position.
    // Positions 0 and 2 thus take the texts 1043 and 1044 but the keys 29000 and 29002. emplace
    // keeps a text that is already in the map.
    const QString text = GetLangText(15, 1043 + n++);
    if (!text.isEmpty()) texts.emplace(kLanguageMenuIdBase + static_cast<int>(position), text);
  }
}

std::unique_ptr<fw::Menu> CStaticHelp::BuildHelpMenu() const {
  RegisterHelpMenus();
  fw::Menu resource;
  if (!resource.LoadMenu(Demo ? kMenuDemoHelp : kMenuHelp) || !resource.GetSubMenu(0)) return nullptr;
  auto menu = std::make_unique<fw::Menu>();
  menu->CreatePopupMenu();
  menu->Attach(*resource.GetSubMenu(0));

  // Counts pop-ups, not positions, so deletions do not disturb it; its negative is the key into
  // MenuTexts.
  int popups = 0;
  for (int pos = 0; pos < menu->GetMenuItemCount(); ++pos) {
    const fw::Menu::Item& entry = menu->GetItems()[static_cast<size_t>(pos)];
    const auto at = static_cast<fw::UINT>(pos);
    if (entry.flags & fw::MF_SEPARATOR) continue;
    if (!entry.sub) {
      if (Demo) {
        if (entry.id == kCmdDemoManual)
          menu->ModifyMenuText(at, fw::MF_BYPOSITION, GetLangTextOr(kLangGroupDemo, kDemoManualTextId, entry.text));
      } else if (const auto it = MenuTexts.find(static_cast<int>(entry.id)); it != MenuTexts.end()) {
        menu->ModifyMenuText(at, fw::MF_BYPOSITION, it->second);
      }
      continue;
    }
    fw::Menu& sub = *entry.sub;
    ++popups;
    // The side tools are not started from the help menu: their pop-up goes,
    // with the separator before it.
    if (sub.GetMenuItemCount() > 0 && sub.GetMenuItemID(0) == kCmdToolNetDrive) {
      // Deleting moves the later items down, so pos steps back once per deleted item before the
      // loop's ++pos. With Tools at 8 and its separator at 7, pos falls to 6 and the loop goes on
      // at 7, the new end.
      menu->DeleteMenu(at, fw::MF_BYPOSITION);
      if (pos > 0 && (menu->GetItems()[static_cast<size_t>(pos - 1)].flags & fw::MF_SEPARATOR)) {
        menu->DeleteMenu(at - 1, fw::MF_BYPOSITION);
        --pos;
      }
      --pos;
      continue;
    }
    // The demo menu has the language pop-up alone, so its branch needs no count.
    if (Demo) {
      menu->ModifyMenuText(at, fw::MF_BYPOSITION, GetLangTextOr(15, 878, entry.text));
      buildLanguageItems(sub);
      continue;
    }
    // The count test matters: mappedText gives an empty string for an unknown key, which would
    // blank the template's caption.
    if (MenuTexts.count(-popups)) menu->ModifyMenuText(at, fw::MF_BYPOSITION, mappedText(-popups));
    if (popups == 1) {
      // The equipment manuals: one pop-up per model, whose names stay.
      for (int model = 0; model < sub.GetMenuItemCount(); ++model) {
        fw::Menu* manuals = sub.GetSubMenu(model);
        if (!manuals) continue;
        for (int m = 0; m < manuals->GetMenuItemCount(); ++m) {
          const auto it = MenuTexts.find(static_cast<int>(manuals->GetMenuItemID(m)));
          if (it != MenuTexts.end()) manuals->ModifyMenuText(static_cast<fw::UINT>(m), fw::MF_BYPOSITION, it->second);
        }
      }
    } else if (popups == 2) {
      buildLanguageItems(sub);
    }
  }
  greyMissingManuals(*menu);
  return menu;
}

void CStaticHelp::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  if (Demo) {
    if (fw::Wnd* target = commandTarget()) target->PostMessage(fw::WM_COMMAND, kCmdDemoManual, 0);
  }
  fw::Static::OnLButtonDown(flags, point);
}

void CStaticHelp::OnRButtonDown(fw::UINT flags, fw::POINT point) {
  if (std::unique_ptr<fw::Menu> menu = BuildHelpMenu()) {
    fw::POINT at = point;
    // The mouse point is relative to the control, while the menu is placed in screen coordinates.
    ClientToScreen(&at);
    menu->TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_LEFTBUTTON, at.x, at.y, commandTarget());
  }
  fw::Static::OnRButtonDown(flags, point);
}
