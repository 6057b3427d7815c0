#pragma once

// Pieces the tests of the view setup dialogs share: the window a dialog
// tells of an applied change, and a modal run driven as the user drives it.

#include <optional>

#include "framework/Messages.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/UiTestSupport.h"
#include "framework/ui/Wnd.h"

namespace setupdlgtest {

// Counts the view-setup changes posted to it.
class ChangeCounter : public fw::Wnd {
 public:
  explicit ChangeCounter(int size = 50) { Create(0, fw::RECT{0, 0, size, size}, nullptr, 0, QStringLiteral("owner")); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    changes += message == fw::WM_VIEW_SETUP_CHANGED;
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  int changes = 0;
};

// Calls `open` (a DoModal, or the command that opens the dialog) and lets
// `script` act on the dialog of type Dlg once it is shown and active; the
// script's answer (an INT_PTR, or an optional one: none lets the dialog run
// on) ends the dialog. `open`'s answer is returned; the hook is gone after.
template <class Dlg, class Script, class Open>
auto RunModal(const Script& script, const Open& open) {
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto& dlg = dynamic_cast<Dlg&>(d);
    uitest::activate(dlg.GetWidget());
    return script(dlg);
  });
  const auto result = open();
  fw::SetModalHook(nullptr);
  return result;
}

// A script that acts with `drive`, then lets the messages the dialog
// posted meanwhile arrive before it answers.
template <class Drive>
auto ThenDeliver(const Drive& drive) {
  return [&drive](auto& dlg) {
    auto answer = drive(dlg);
    uitest::deliverPosted();
    return answer;
  };
}

}  // namespace setupdlgtest
