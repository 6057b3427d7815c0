#pragma once

#include <QIcon>
#include <QImage>

#include "framework/ui/Wnd.h"

// fw::Button: push buttons, check boxes, radio buttons and group boxes, by
// style (BS_*). A click by the user (or Click()) sends BN_CLICKED; SetCheck
// from code sends nothing. Auto check boxes and auto radio buttons change
// their own state when clicked; BS_CHECKBOX and BS_RADIOBUTTON leave that to
// the handler. Radio buttons of one dialog group (from a WS_GROUP button up
// to the next WS_GROUP control) are exclusive. BS_OWNERDRAW calls DrawItem.
// BS_PUSHLIKE draws a check box or radio button as a push button that stays
// pushed while checked.
namespace fw {

class Button : public Wnd {
 public:
  QString GetClassName() const override { return QStringLiteral("Button"); }
  int GetCheck() const;
  void SetCheck(int check);
  // Pushed look of a push button.
  void SetState(bool highlight);
  UINT GetState() const;
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  // Switches between BS_PUSHBUTTON and BS_DEFPUSHBUTTON (and other type bits).
  void SetButtonStyle(UINT style, bool redraw = true);
  void SetIcon(const QIcon& icon);
  void SetIcon(int iconId);
  // Two pictures: one while unchecked, one while checked (push-like check
  // boxes and radio buttons). An id without a picture leaves that state
  // without one; width and height 0 keep the pictures' own size.
  void SetIcons(const QImage& normal, const QImage& checked);
  void SetIcons(int normalId, int checkedId, int width = 0, int height = 0);
  // The picture the button shows in its current check state.
  QImage CurrentIcon() const;
  // As a user's click: the state changes and BN_CLICKED is sent.
  void Click();

 protected:
  QWidget* CreateWidget(QWidget* parent, DWORD style) override;
  void SetText(const QString& text) override;
  QString Text() const override;
  void OnPaint() override;
  bool DefaultEvent(QEvent* e, const std::function<bool(QEvent*)>& base) override;

 private:
  QString text_;
  QImage normalIcon_;
  QImage checkedIcon_;
};

// The button type bits of a style (BS_TYPEMASK).
inline DWORD ButtonType(DWORD style) { return style & BS_TYPEMASK; }
inline bool IsRadioStyle(DWORD style) {
  return ButtonType(style) == BS_RADIOBUTTON || ButtonType(style) == BS_AUTORADIOBUTTON;
}

}  // namespace fw
