#pragma once

#include <QString>

#include <array>
#include <vector>

#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"

// The display panel of the QX410 family (template 1613, setting key 21):
// the display mode (Normal or Harmonics), the four display items A to D
// (each one function of one element; item A can also show a harmonic
// order) and the resolution. An item's element and order apply only when
// its function takes them; the lists themselves never change with the
// function.
class CSettingDisplay400 : public CSettingBase {
 public:
  static constexpr int kTemplateId = 1613;
  static constexpr int kTitleKey = 142;

  explicit CSettingDisplay400(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingDisplay400"); }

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
  // 0, or -1 when the index holds no instrument. Tree mask bit n: row n.
  int LoadData(Display400Param* record, int equipment, int field, unsigned treeMask, bool highlight);
  // 0, an instrument's failure, -1 (no instrument) or panelkit::kEntryRefused
  // (no such cell).
  int SetData(Display400Param* record, int equipment, int field, bool fromTree, bool highlight);
  int LoadTreeItems(int mode);
  void RefreshTreeValues(bool highlight);
  static bool GetItemValueText(int row, int element, const Display400Param& record, QString* text);
  static QString GetModeText(const Display400Param& record);
  // Whether a row applies to the record: an element or order row only while
  // its item's function takes one (a function that cannot be read: no).
  static bool Applies(const Display400Param& record, int row);
  static ParamItem* Field(Display400Param& record, int field);
  static const ParamItem* Field(const Display400Param& record, int field);
  void FillCombos();
  void UpdateControlStates();
  void LoadControlValues();

  const Display400Param& Record() const { return record_; }
  static CSettingDisplay400* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data by field: 1 the mode radio, 15 the resolution radio, the
  // others the lists' indexes.
  std::array<int, 16> Values{};

  enum : int {
    kSettingsLabel = 1420, kNormalRadio = 1091, kHarmonicsRadio = 1093, kFunctionLabel = 1421, kElementLabel = 1425,
    kOrderLabel = 1426, kFunctionA = 1089, kElementA = 1094, kOrderA = 1095, kFunctionB = 1096, kElementB = 1097,
    kFunctionC = 1098, kElementC = 1099, kFunctionD = 1100, kElementD = 1101, kResolutionLabel = 1427,
    kHighRadio = 1106, kLowRadio = 1107,
  };

 private:
  void OnSelChange(fw::UINT id);
  void OnClickedDisplayMode();
  void OnClickedResolution();
  void ApplyControl(int field);

  Display400Param record_;
  std::array<fw::ComboBox, 9> combos_;

  static panelkit::InstanceSlots<CSettingDisplay400> s_instances;
};

// Registers template 1613 and the panel's factory.
void RegisterSettingDisplay400();
