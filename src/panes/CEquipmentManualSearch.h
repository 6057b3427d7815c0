#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/ui/Dialog.h"
#include "framework/ui/IPAddressCtrl.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/ManualSearch.h"
#include "panes/CEquipmentSearchResult.h"
#include "panes/SearchModelFilter.h"

// The manual search dialog (396): the interfaces, the model families (the
// boxes the drivers registered) and, per interface, one address or a range; "Device Search" checks the input,
// runs the manual search behind the wait dialog and shows the result dialog.
// DoModal returns 1 once the result dialog was confirmed (ResultRows and
// SyncCheck hold its rows and check) and 8 when it was closed with Close.
// The Return key neither searches nor closes it.
class CEquipmentManualSearch : public fw::Dialog {
 public:
  CEquipmentManualSearch();
  // The template with the boxes registered now, and the boxes laid into it.
  static const ModelFilterLayout& Layout();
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
  int ModelChecks[kModelFilterBits] = {};  // by box bit
  int Modes[4] = {};
  // Per interface (USB, GP-IB, RS-232) the combo indexes of the direct row,
  // the range start and the range end.
  int UsbIndex[3] = {};
  int GpibIndex[3] = {};
  int ComIndex[3] = {};

  static const int kInterfaceIds[4];

 private:
  // The bits of the checked boxes that `pick` takes (all without one).
  std::uint32_t checkedModels(const std::function<bool(const ModelFilterBox&)>& pick = nullptr) const;
  // Whether a box is checked whose instruments the search looks for by
  // their numbers: the USB entries serve them.
  bool byNumberChecked() const;

  std::vector<ModelFilterBox> boxes_;
  fw::IPAddressCtrl ip_[6];
};
