#pragma once

#include <QString>

#include <map>
#include <memory>

#include "framework/ui/Menu.h"
#include "framework/ui/Static.h"

// CStaticHelp: the help button (a static showing an icon) of the assistant
// panel and of the demo start dialog. A right click opens the help menu at
// the cursor; the chosen command goes to the owner as WM_COMMAND. In the
// demo dialog a left click also asks the owner for the demo manual (32846).
//
// The menu is built from resource 294 (assistant) or 360 (demo) each time it
// opens:
// - its labels come from MenuTexts, the owner's help-menu texts (key: the
//   command id, or -1, -2, -3 for the first, second and third pop-up of the
//   top level); in the demo menu from the language texts;
// - the language pop-up lists the languages of the configuration store that
//   have a language file (command 29000 + list position), the current one
//   checked;
// - the side tools' pop-up is left out: the tools are not started from here;
// - the equipment manuals are those the drivers registered, a pop-up per
//   model;
// - manual entries whose document has no file in the current language are
//   greyed.
class CStaticHelp : public fw::Static {
 public:
  CStaticHelp();
  QString GetClassName() const override { return QStringLiteral("CStaticHelp"); }

  // The help menu as a right click shows it (null when its resource is
  // missing).
  std::unique_ptr<fw::Menu> BuildHelpMenu() const;

  // Receives the chosen commands (null: the parent window).
  fw::Wnd* Owner = nullptr;
  // The demo start dialog's variant.
  bool Demo = false;
  // The owner's help-menu texts; empty until it has loaded its language texts.
  std::map<int, QString> MenuTexts;
  // Adds the language names of the language pop-up to `texts`, keyed by
  // their commands, in the current language (names without a text are
  // left out).
  static void AddLanguageMenuTexts(std::map<int, QString>& texts);

  // Menu resources and commands.
  static constexpr int kMenuHelp = 294;
  static constexpr int kMenuDemoHelp = 360;
  static constexpr fw::UINT kCmdUsersManual = 32821;
  static constexpr fw::UINT kCmdAlterations = 32822;
  static constexpr fw::UINT kCmdAbout = 32832;
  static constexpr fw::UINT kCmdLanguageEditor = 32836;
  static constexpr fw::UINT kCmdEnglish = 32838;
  static constexpr fw::UINT kCmdJapanese = 32839;
  static constexpr fw::UINT kCmdDemoManual = 32846;
  static constexpr fw::UINT kCmdToolNetDrive = 32897;
  // The command that opens manual n of the configuration store's list.
  static fw::UINT ManualCommand(int manualIndex);

  // Registers menus 294 and 360, menu 294 with a pop-up of manuals per
  // model whose driver registered them (core/EquipmentManuals.h); the
  // constructor calls it, and the menu calls it again as it opens.
  static void RegisterHelpMenus();

 protected:
  void OnLButtonDown(fw::UINT flags, fw::POINT point) override;
  void OnRButtonDown(fw::UINT flags, fw::POINT point) override;

 private:
  fw::Wnd* commandTarget() const { return Owner ? Owner : GetParent(); }
  QString mappedText(int key) const;
  void buildLanguageItems(fw::Menu& languages) const;
  void greyMissingManuals(fw::Menu& menu) const;
};
