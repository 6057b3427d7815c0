#pragma once

#include "framework/ui/Dialog.h"

// The warning shown once before the communication settings dialog (dialog
// 233): why the settings are needed, and "Do not show again.". DoModal
// returns 1 when OK was pressed with the check set, 2 otherwise (also when
// it was closed), so the warning comes again until the operator ticks it.
class CConnectMessageBox : public fw::Dialog {
 public:
  explicit CConnectMessageBox(fw::Wnd* parent = nullptr);
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CConnectMessageBox"); }
  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(fw::DataExchange* pDX) override;

  int Check = 0;
};
