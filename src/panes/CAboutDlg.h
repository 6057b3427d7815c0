#pragma once

#include "framework/ui/Dialog.h"

// The about box (dialog 100): the program's name, version and legal notice.
class CAboutDlg : public fw::Dialog {
 public:
  explicit CAboutDlg(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CAboutDlg"); }
  bool OnInitDialog() override;
};
