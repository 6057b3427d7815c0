#pragma once

#include <QString>

#include "framework/WinTypes.h"

namespace fw {

// The state a command's elements (its menu item, its toolbar button) are to
// show. The owner of a command fills it in its command-state handler; what a
// handler leaves untouched stays as it was.
class CmdUI {
 public:
  explicit CmdUI(UINT id) : id_(id) {}

  UINT Id() const { return id_; }

  void Enable(bool on = true) {
    enabled_ = on;
    enableSet_ = true;
  }
  // 0 unchecked, 1 checked, 2 indeterminate.
  void SetCheck(int check = 1) {
    checked_ = check;
    checkSet_ = true;
  }
  void SetText(const QString& text) {
    text_ = text;
    textSet_ = true;
  }

  bool Enabled() const { return enabled_; }
  int Checked() const { return checked_; }
  const QString& Text() const { return text_; }
  bool EnableSet() const { return enableSet_; }
  bool CheckSet() const { return checkSet_; }
  bool TextSet() const { return textSet_; }
  // A handler gave the command any state.
  bool Handled() const { return enableSet_ || checkSet_ || textSet_; }

 private:
  UINT id_;
  bool enabled_ = true;
  int checked_ = 0;
  QString text_;
  bool enableSet_ = false;
  bool checkSet_ = false;
  bool textSet_ = false;
};

}  // namespace fw
