#pragma once

#include <functional>
#include <optional>

#include "framework/WinTypes.h"
#include "framework/ui/UiTypes.h"

// The colour chooser.
//
//   fw::ColorDialog dlg(current, 0, this);
//   if (dlg.DoModal() == fw::IDOK) current = dlg.GetColor();
//
// GetColor gives the initial colour until a colour was chosen. Nothing is
// shown where there is no display (the dialog answers IDCANCEL at once); a
// test hook answers every dialog without showing it.
namespace fw {

class Wnd;

// Answers a dialog that starts on `initial`: the chosen colour (IDOK), or no
// value (IDCANCEL).
using ColorDialogHook = std::function<std::optional<COLORREF>(COLORREF initial)>;
// Installs (or, with null, removes) the hook; user-interface thread.
void SetColorDialogHook(ColorDialogHook hook);

class ColorDialog {
 public:
  explicit ColorDialog(COLORREF initial = 0, DWORD flags = 0, Wnd* parent = nullptr);

  // IDOK with a chosen colour, IDCANCEL otherwise.
  INT_PTR DoModal();
  COLORREF GetColor() const { return color_; }
  void SetCurrentColor(COLORREF color) { color_ = color; }
  DWORD GetFlags() const { return flags_; }

 private:
  COLORREF color_ = 0;
  DWORD flags_ = 0;
  Wnd* parent_ = nullptr;
};

}  // namespace fw
