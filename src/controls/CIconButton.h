#pragma once

#include "framework/ui/Button.h"

// CIconButton: a push button that shows one of the program's icons.
class CIconButton : public fw::Button {
 public:
  QString GetClassName() const override { return QStringLiteral("CIconButton"); }
  // Loads the icon at its natural size; a missing icon leaves no picture.
  void SetIconId(int id);
  int GetIconId() const { return iconId_; }

 private:
  int iconId_ = 0;
};
