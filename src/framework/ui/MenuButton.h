#pragma once

#include "framework/ui/Button.h"

// fw::MenuButton: a push button with a drop-down menu.
//
// A left press (or Space, Enter or Down while it has the focus) shows the
// button's menu under its lower-left corner. OnLButtonDown runs first, so a
// derived button may rebuild its menu there before calling the base, which
// shows it. When the user chooses a command the button keeps its id
// (GetMenuResult) and sends BN_CLICKED (its own reflected entry first, else
// the parent); a menu dismissed without a choice sends nothing and leaves
// the result 0. The menu belongs to whoever set it.
namespace fw {

class Menu;

class MenuButton : public Button {
 public:
  QString GetClassName() const override { return QStringLiteral("MenuButton"); }

  void SetMenu(Menu* menu) { menu_ = menu; }
  Menu* GetMenu() const { return menu_; }
  // The system-menu look instead of the program's own; kept for the owner.
  void SetOSMenu(bool on) { osMenu_ = on; }
  bool IsOSMenu() const { return osMenu_; }
  // The command chosen at the last showing, 0 when none was.
  UINT GetMenuResult() const { return menuResult_; }

  void OnLButtonDown(UINT flags, POINT point) override;
  void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;

 protected:
  // Shows the menu; true when a command was chosen (BN_CLICKED was sent).
  bool ShowMenu();

 private:
  Menu* menu_ = nullptr;
  bool osMenu_ = false;
  UINT menuResult_ = 0;
};

}  // namespace fw
