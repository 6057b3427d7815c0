#pragma once

#include "framework/ui/Dialog.h"

// The about box (dialog 100): the program's name, version and legal notice.
class CAboutDlg : public fw::Dialog {
 public:
  explicit CAboutDlg(fw::Wnd* parent = nullptr);
  // The box's template (RegisterPaneDialogTemplates registers it).
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CAboutDlg"); }
  bool OnInitDialog() override;
};
