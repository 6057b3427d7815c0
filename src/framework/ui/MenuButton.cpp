#include "framework/ui/MenuButton.h"

#include "framework/ui/Menu.h"

namespace fw {

void MenuButton::OnLButtonDown(UINT flags, POINT point) {
  if (!menu_) {
    Button::OnLButtonDown(flags, point);
    return;
  }
  // The press opens the menu instead of pushing the button: no click of
  // its own follows.
  ShowMenu();
}

void MenuButton::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
  if (menu_ && (vk == VK_SPACE || vk == VK_RETURN || vk == VK_DOWN)) {
    ShowMenu();
    return;
  }
  Button::OnKeyDown(vk, repeat, flags);
}

bool MenuButton::ShowMenu() {
  menuResult_ = 0;
  if (!menu_ || !GetWidget()) return false;
  RECT r;
  GetWindowRect(&r);
  const UINT chosen = menu_->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, r.left, r.bottom, this);
  if (!chosen || !GetWidget()) return false;
  menuResult_ = chosen;
  GetWidget()->update();
  NotifyParent(BN_CLICKED);
  return true;
}

}  // namespace fw
