#pragma once

#include <QString>

#include <vector>

#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelEntries.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"
#include "panels/settings/SyncLevelRows.h"

// The synchronization-source panel (template 407, setting key 4): the
// source of each element and, on the models that have them while the
// update rate is automatic, the rectifier and level of the voltage, current
// and current-sensor inputs. The values belong to one element: the tree
// shows them in the element columns (the QX410 family's one source in the
// common column). After a change the update-rate panel, which shows the
// same settings, reloads.
class CSettingSyncSrc : public CSettingBase, public AllElementsReload {
 public:
  static constexpr int kTemplateId = 407;
  static constexpr int kTitleKey = 98;

  explicit CSettingSyncSrc(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingSyncSrc"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  bool IsEditPending(int, int, int, int) override { return pending_.IsSet(); }
  bool QueryLeave() override { return pending_.QueryLeave(); }
  void ClearInstance(int place) override;
  // After the range or update-rate panel changed what this panel shows:
  // the tree cells, the record of the target and the controls of `field`.
  int ReloadPanel(int field, int highlight) override;
  // After a wiring change: every element of the target.
  void ReloadAllElements(int ignored, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  int LoadData(SyncSrcParam* record, int equipment, int element, int field, int treeMask, bool highlight);
  // 0 when at least one element was written, -1 when none was (or no
  // instrument), the failing answer, or panelkit::kEntryRefused.
  int SetData(SyncSrcParam* record, int equipment, int element, int field, bool fromTree, bool highlight);
  void LoadTreeItems(int mode);
  void UpdateTreeValues(bool highlight);
  int CheckInputValue(const SyncSrcParam& record, int field, const QString& newText, const QString& oldText);
  void FillControls(int mask);
  void ShowControls();
  void LayoutControls(int mode);
  void UpdateControlValues();

  const SyncSrcParam& Record() const { return record_; }
  static CSettingSyncSrc* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data.
  int SourceIndex = 0;
  int RectifierIndex[3] = {0, 0, 0};  // voltage, current, sensor
  QString LevelText[3];

  enum : int {
    kSourceLabel = 1407,
    kSourceList = 1049,
    kDetailFrame = 1874,
    kDetailGroup = 1865,
    kDetailLine = 1749,
    kRectifierHead = 1872,
    kLevelHead = 1655,
    kVoltageLabel = synclevel::kVoltageLabel,
    kCurrentLabel = synclevel::kCurrentLabel,
    kSensorLabel = synclevel::kSensorLabel,
    kVoltageRect = synclevel::kVoltageRect,
    kCurrentRect = synclevel::kCurrentRect,
    kSensorRect = synclevel::kSensorRect,
    kVoltageLevel = synclevel::kVoltageLevel,
    kCurrentLevel = synclevel::kCurrentLevel,
    kSensorLevel = synclevel::kSensorLevel,
    kVoltageSpin = synclevel::kVoltageSpin,
    kCurrentSpin = synclevel::kCurrentSpin,
    kSensorSpin = synclevel::kSensorSpin,
    kVoltageUnit = synclevel::kVoltageUnit,
    kCurrentUnit = synclevel::kCurrentUnit,
    kSensorUnit = synclevel::kSensorUnit,
  };

 private:
  void OnSelChangeSource();
  void OnSelChangeRectifier(fw::UINT id);
  void OnKillFocusLevel(fw::UINT id);
  // Whether an instrument's cell cannot be changed now, by its record and
  // its option EX.
  static bool Grey(int itemId, const panelkit::Instrument& instrument, const SyncSrcParam& r);
  static bool CellText(int kind, int itemId, const SyncSrcParam& r, int element, QString& out);
  void ReloadUpdateRate(int field, int highlight);
  static const panelkit::RowTable<SyncSrcParam>& Rows();

  SyncSrcParam record_;
  fw::ComboBox sourceList_;
  fw::ComboBox rectLists_[3];
  synclevel::LevelEditors levels_;
  int frameHeight_ = 0;
  int detailHeight_ = 0;
  panelkit::PendingInput pending_;

  static panelkit::InstanceSlots<CSettingSyncSrc> s_instances;
};

void RegisterSettingSyncSrc();
