#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

#include "controls/CSetupListCtrl.h"
#include "core/TrendViewSetting.h"
#include "framework/ui/Dialog.h"
#include "instrument/FunctionListItem.h"

class CEquipment;

// The "Trend Detail" dialog: automatic or fixed Y scales, scale values,
// the number of graph windows, the graticule, and the 16 traces (on/off,
// function, element, order, window, upper and lower limit, colour). It
// edits the trend view's record of its side in place and programs the new
// trend items into the first registered instrument. OK writes and ends
// with IDOK; Apply writes and tells the parent view (WM_VIEW_SETUP_CHANGED);
// Cancel writes nothing (what Apply wrote stays: the view restores it).
class CTrendSetupDlg : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 1620;
  static constexpr int kAutoScale = 1001;
  static constexpr int kScaleValue = 1002;
  static constexpr int kWindowsLabel = 1003;
  static constexpr int kWindows = 1004;
  static constexpr int kGraticuleLabel = 1005;
  static constexpr int kGraticule = 1006;
  static constexpr int kList = 1007;
  static constexpr int kApply = 1008;

  // List columns.
  enum Column { ColTrace, ColFunction, ColElement, ColOrder, ColWindow, ColUpper, ColLower, ColColor, ColCount };
  static const QString kNone;  // "---------": the cell has no element or order

  explicit CTrendSetupDlg(fw::Wnd* parent);
  ~CTrendSetupDlg() override;
  QString GetClassName() const override { return QStringLiteral("CTrendSetupDlg"); }
  static const fw::DlgTemplate& Template();
  // The dialog that is open (one at a time), or null.
  static CTrendSetupDlg* Current();

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnOK() override;
  bool OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) override;

  // The record edited: the measure or the analyze side's (null without a
  // configuration store).
  TrendViewSetting* Setting() const;
  bool HeaderChecked() const { return headerChecked_; }

  // Set by the opener before the dialog runs: 1 edits the analyze record.
  int isAnalyze = 0;
  // 1 after a change not yet written; Apply is enabled exactly then.
  int modified = 0;
  // Exchanged with the controls.
  int autoScale = 0;
  int windows = 0;    // 0..5: one to six windows
  int graticule = 0;  // 0 "OFF", 1 "ON"
  int scaleValue = 0;
  CSetupListCtrl List;

 protected:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnDestroy() override;

 private:
  void setCaptions();
  void initializeList();
  void getParam();
  void updateEnable();
  void setListSelectData();
  void setParam();
  void onListNotify(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam);
  void rederiveElement(CEquipment& model, int row);
  void updateHeaderCheck();
  void setAllChecks(bool checked);
  void setModified();
  void onAutoScale();
  void onWindows();
  void onLook();
  void onApply();
  // The trend function list entry of a row (null when the row's function
  // lies outside the list).
  const FunctionListItem* rowFunction(int row) const;
  // Builds the lists of instrument 0; null (logged for `method`) when it has
  // no model object.
  CEquipment* loadLists(const char* method);

  fw::Wnd* parentView_ = nullptr;
  std::vector<FunctionListItem> functions_;
  QStringList elementNames_;
  QStringList orderNames_;
  std::map<int, int> availableMap_;
  std::vector<int> availableIds_;
  QStringList titles_;
  bool headerChecked_ = false;
};
