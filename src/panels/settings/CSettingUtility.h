#pragma once

#include <QString>

#include <memory>
#include <thread>
#include <vector>

#include "base/HandedConnectWork.h"
#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"

class WaitDialog;

// The utility panel (template 410, setting key 1): the crest factor (CF3,
// CF6 and where the model offers it CF6A), the QX410 family's MATH function
// and "Initialize Settings". The settings belong to the whole instrument.
// Initializing runs on a worker behind a wait dialog; the worker makes only
// the model's initialize call and posts WM_UTILITY_DONE, which always
// arrives, and every reload runs here on the user-interface thread.
class CSettingUtility : public CSettingBase {
 public:
  static constexpr int kTemplateId = 410;
  static constexpr int kTitleKey = 198;

  explicit CSettingUtility(fw::Wnd* parent = nullptr);
  ~CSettingUtility() override;
  QString GetClassName() const override { return QStringLiteral("CSettingUtility"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  void ClearInstance(int place) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  int LoadData(UtilityParam* record, int equipment, int field, int treeMask, bool highlight);
  int SetData(UtilityParam* record, int equipment, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void RefreshTreeValues(bool highlight);
  void FillComboBoxes(int fieldBits);
  void ShowControls();
  void LayoutControls();

  const UtilityParam& Record() const { return record_; }
  static CSettingUtility* Registered(int place) { return s_instances.Registered(place); }
  // The crest-factor text of a record: "3", "6" or "6A".
  static QString CrestFactorText(const UtilityParam& r);

  // Dialog data: crest factor radio (0 CF3, 1 CF6, 2 CF6A), MATH index.
  int CrestIndex = 0;
  int MathIndex = 0;

  enum : int {
    kCrestLabel = 1429,
    kCF3 = 1128,
    kCF6 = 1129,
    kCF6A = 1130,
    kInitLabel = 1430,
    kExecute = 1123,
    kMathLabel = 1408,
    kMathList = 1050,
  };

 private:
  void OnClickedCrestFactor();
  void OnSelChangeMath();
  void OnClickedInitialize();
  void IndexesFromRecord();
  // Whether the target sets the crest factor here (its driver answers).
  bool SetsCrestFactor() const;
  static const panelkit::RowTable<UtilityParam>& Rows();

  UtilityParam record_;
  fw::ComboBox mathList_;
  std::unique_ptr<WaitDialog> wait_;
  // The initialize's worker writes the models (their settings after the
  // instrument's reset): a work of its own until this thread takes its end
  // (WM_UTILITY_DONE). Declared before the worker, which is joined first.
  HandedConnectWork initWork_;
  std::thread worker_;
  int initEquipment_ = 0;
  int initElement_ = 0;

  static panelkit::InstanceSlots<CSettingUtility> s_instances;
};

void RegisterSettingUtility();
