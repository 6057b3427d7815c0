/*
 * Answers a request for a colour from the installed hook or, where there is a display, from Qt's
 * own dialog; a cancelled request leaves the stored colour as it was.
 */
#include "framework/ui/ColorDialog.h"

#include <QColorDialog>

#include "framework/ui/MessageBox.h"
#include "framework/ui/Wnd.h"

namespace fw {

namespace {

ColorDialogHook& ColorHook() {
  static ColorDialogHook hook;
  return hook;
}

}  // namespace

void SetColorDialogHook(ColorDialogHook hook) { ColorHook() = std::move(hook); }

ColorDialog::ColorDialog(COLORREF initial, DWORD flags, Wnd* parent)
    : color_(initial & 0xFFFFFF), flags_(flags), parent_(parent) {}

INT_PTR ColorDialog::DoModal() {
  std::optional<COLORREF> chosen;
  // Works on a copy, so a hook that installs or removes the hook while it runs does not destroy
  // the function being executed.
  if (const ColorDialogHook hook = ColorHook()) {
    chosen = hook(color_);
  } else if (!IsHeadless()) {
    QColorDialog dialog(ToQColor(color_), parent_ ? parent_->GetWidget() : nullptr);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) chosen = FromQColor(dialog.selectedColor());
  }
  if (!chosen) return IDCANCEL;
  // Only the red, green and blue bytes make a colour.
  color_ = *chosen & 0xFFFFFF;
  return IDOK;
}

}  // namespace fw
