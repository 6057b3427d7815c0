/*
 * Turns a release of either mouse button into a popup menu. Both handlers let the base button
 * finish first and then share released(), which checks the position and calls showMenu().
 * menuShowing_ is set around that call, and OnMouseMove and OnTimer act on it.
 */
#include "controls/CMenuButton.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

#include "base/LangText.h"

namespace {
// The two entries the popup begins with: their texts follow the language.
constexpr int kDetailText = 784;
constexpr int kItemSettingText = 785;
constexpr int kSetupMenuGroup = 6;
}  // namespace

// Attaching null makes the button not ready, so releases show nothing.
void CMenuButton::AttachMenu(std::unique_ptr<fw::Menu> menu) {
  menu_ = std::move(menu);
  menuReady_ = menu_ != nullptr;
}

void CMenuButton::SetImage(int iconId) {
  imageId_ = iconId;
  SetIcon(iconId);
}

void CMenuButton::OnLButtonUp(fw::UINT flags, fw::POINT point) {
  fw::Button::OnLButtonUp(flags, point);
  released(point);
}

void CMenuButton::OnRButtonUp(fw::UINT flags, fw::POINT point) {
  fw::Button::OnRButtonUp(flags, point);
  released(point);
}

void CMenuButton::released(fw::POINT point) {
  if (!menuReady_ || !GetWidget()) return;
  fw::POINT screen = point;
  ClientToScreen(&screen);
  fw::RECT window;
  GetWindowRect(&window);
  // A press that is dragged off the button and released elsewhere opens no menu. Both sides of the
  // test are in screen coordinates.
  if (!fw::PtInRect(window, screen)) return;
  menuShowing_ = true;
  showMenu();
  menuShowing_ = false;
  Invalidate();
}

void CMenuButton::showMenu() {
  fw::Menu* popup = menu_ ? menu_->GetSubMenu(0) : nullptr;
  if (!popup || !GetWidget()) return;
  const int texts[] = {kDetailText, kItemSettingText};
  // Entries are addressed by position, and a popup with fewer than two is not overrun. An empty
  // language text leaves the entry's own label.
  for (int i = 0; i < 2 && i < popup->GetMenuItemCount(); ++i) {
    const QString text = GetLangText(kSetupMenuGroup, texts[i]);
    if (!text.isEmpty()) popup->ModifyMenuText(static_cast<fw::UINT>(i), fw::MF_BYPOSITION, text);
  }
  fw::RECT r;
  GetWindowRect(&r);
  popup->TrackPopupMenu(fw::TPM_LEFTALIGN | fw::TPM_LEFTBUTTON, r.left, r.bottom, owner_);
}

void CMenuButton::OnMouseMove(fw::UINT flags, fw::POINT point) {
  if (menuShowing_ && GetWidget()) {
    fw::POINT screen = point;
    ClientToScreen(&screen);
    const QWidget* under = QApplication::widgetAt(QPoint(screen.x, screen.y));
    // Child widgets count as part of the button; only another widget of the program under the
    // pointer ends the showing state and gives up the mouse capture.
    if (under && under != GetWidget() && !GetWidget()->isAncestorOf(under)) {
      menuShowing_ = false;
      GetWidget()->releaseMouse();
      Invalidate();
    }
  }
  fw::Button::OnMouseMove(flags, point);
}

void CMenuButton::OnTimer(fw::UINT_PTR id) {
  if (id != 1) {
    fw::Button::OnTimer(id);
    return;
  }
  KillTimer(1);
  if (menuShowing_) showMenu();
}
