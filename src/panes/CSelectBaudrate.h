#pragma once

#include "framework/ui/Dialog.h"

// Asks for the RS-232 baud rate before an RS-232 device search (dialog
// 359). It always starts at 9600; OK ends it with the chosen index (0 to 3:
// 9600, 19200, 38400, 57600) in Selected. It has no Cancel button: any other
// end comes from closing it.
class CSelectBaudrate : public fw::Dialog {
 public:
  explicit CSelectBaudrate(fw::Wnd* parent = nullptr);
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CSelectBaudrate"); }
  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;

  int Selected = 0;
};

// The baud rates the dialogs offer, by index.
extern const char* const kBaudRateTexts[4];
