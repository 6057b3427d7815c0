#pragma once

#include <vector>

#include "framework/ui/Dialog.h"
#include "framework/ui/IPAddressCtrl.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/ManualSearch.h"
#include "panes/CEquipmentSearchResult.h"

// The manual search dialog (396): the interfaces, the model families and,
// per interface, one address or a range; "Device Search" checks the input,
// runs the manual search behind the wait dialog and shows the result dialog.
// DoModal returns 1 once the result dialog was confirmed (ResultRows and
// SyncCheck hold its rows and check) and 8 when it was closed with Close.
// The Return key neither searches nor closes it.
class CEquipmentManualSearch : public fw::Dialog {
 public:
  CEquipmentManualSearch();
  static const fw::DlgTemplate& Template();
  QString GetClassName() const override { return QStringLiteral("CEquipmentManualSearch"); }

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  bool PreTranslateMessage(fw::MSG* msg) override;

  void OnBnClickedButtonSearch();
  void OnCheckOrRadio();
  void applyEnabling();
  // Reads the controls into Params; false never (the checks come after).
  void storeParams();
  // The first failing input check (1 to 6) or 0.
  int checkInput();

  ManualSearchParams Params{};
  std::vector<SearchResultRow> ResultRows;
  int SyncCheck = 0;

  // Control state (exchanged).
  int InterfaceChecks[4] = {};
  int ModelChecks[12] = {};
  int Modes[4] = {};
  // Per interface (USB, GP-IB, RS-232) the combo indexes of the direct row,
  // the range start and the range end.
  int UsbIndex[3] = {};
  int GpibIndex[3] = {};
  int ComIndex[3] = {};

  // Ids: model boxes by filter index (as the result dialog).
  static const int kInterfaceIds[4];
  static const int kModelIds[12];

 private:
  fw::IPAddressCtrl ip_[6];
};
