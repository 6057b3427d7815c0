#pragma once

// The Motor/AUX panel as its detail dialog asks it, and how the panel runs
// the dialog: the dialog and its pages build without the panel's class.

#include <QString>

#include <array>
#include <functional>

#include "instrument/SettingRecords.h"

namespace fw {
class Wnd;
}  // namespace fw

class MtrDetailOwner {
 public:
  virtual ~MtrDetailOwner() = default;
  // The panel's check of a typed text of `item` (1 accepted, 0 unchanged,
  // 2 refused; with `show` the refusal's box).
  virtual int CheckItemValue(const MotorAuxParam& record, int item, const QString& text, const QString& current,
                             int show) const = 0;
  // The panel's window: the dialog's parent, sent the dialog's Apply
  // (WM_VIEW_SETUP_CHANGED) and the electrical angle's buttons.
  virtual fw::Wnd& OwnerWindow() = 0;
};

// The detail dialog as the panel runs it: shows it on `page` over the pair
// of records it edits and answers IDOK or IDCANCEL. The dialog's library
// sets the program's (RegisterMtrDetailDialog); a test sets its own. None
// set: the panel offers no detail dialog.
using MtrDetailRunner = std::function<int(MtrDetailOwner& owner, int page, std::array<MotorAuxParam, 2>& records)>;
void SetMtrDetailRunner(MtrDetailRunner runner);
MtrDetailRunner& CurrentMtrDetailRunner();
