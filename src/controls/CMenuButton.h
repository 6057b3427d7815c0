#pragma once

#include <memory>

#include "framework/ui/Button.h"
#include "framework/ui/Menu.h"

// CMenuButton: a button that, when released over itself, shows the first
// popup of its menu under its lower-left corner and sends the chosen command
// to its owner window (WM_COMMAND). Before the owner attaches a menu it
// shows nothing. Each showing relabels the popup's first two entries with
// the current language's texts, keeping their command ids.
class CMenuButton : public fw::Button {
 public:
  QString GetClassName() const override { return QStringLiteral("CMenuButton"); }

  void SetOwner(fw::Wnd* owner) { owner_ = owner; }
  fw::Wnd* GetOwner() const { return owner_; }
  // Takes the menu; the button is ready to show it.
  void AttachMenu(std::unique_ptr<fw::Menu> menu);
  fw::Menu* GetMenu() const { return menu_.get(); }
  // The picture (an icon of the program's art).
  void SetImage(int iconId);
  int GetImage() const { return imageId_; }

  bool IsMenuShowing() const { return menuShowing_; }
  bool IsMenuReady() const { return menuReady_; }

  void OnLButtonUp(fw::UINT flags, fw::POINT point) override;
  void OnRButtonUp(fw::UINT flags, fw::POINT point) override;
  void OnMouseMove(fw::UINT flags, fw::POINT point) override;
  void OnTimer(fw::UINT_PTR id) override;

 private:
  void released(fw::POINT point);
  void showMenu();

  fw::Wnd* owner_ = nullptr;
  std::unique_ptr<fw::Menu> menu_;
  bool menuShowing_ = false;
  bool menuReady_ = false;
  int imageId_ = 0;
};
