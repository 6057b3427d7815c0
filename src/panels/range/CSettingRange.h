#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

#include "controls/CGroupBoxEx.h"
#include "controls/CIconButton.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/ComboBox.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/range/RangeTreeItemTable.h"
#include "panels/range/RangeViews.h"
#include "views/CDigitalWindow.h"

class CEquipment;

// The range panel (template 401, setting key 2): voltage and current range
// of one element with their auto range, the external current sensor, the
// measuring modes, the sensor ratio and preset, and the range configuration
// (crest factor, range link, enabled ranges and their peak-over jumps) in
// the configuration dialog and the parameter tree. While some element of
// the first instruments has auto range on, the setting page's range panel
// is user 0 of the auto-range worker.
class CSettingRange : public CSettingBase {
 public:
  static constexpr int kTemplateId = 401;
  static constexpr int kTitleKey = 256;
  static constexpr int kSensorModuleCode = rangepanel::kSensorModuleCode;
  // The colour of the voltage and current bands and of the controls on them.
  static constexpr fw::COLORREF kBandColor = fw::RGB(154, 192, 234);

  // Control ids of template 401.
  enum : int {
    kVoltageFrame = 1530,
    kCurrentFrame = 1531,
    kVoltageBand = 1304,
    kCurrentBand = 1305,
    kVoltageTop = 1130,
    kVoltageUp = 1131,
    kVoltageDown = 1133,
    kVoltageBottom = 1135,
    kVoltageMenu = 1142,
    kCurrentTop = 1137,
    kCurrentUp = 1139,
    kCurrentDown = 1140,
    kCurrentBottom = 1141,
    kCurrentMenu = 1143,
    kVoltageReadout = 1044,
    kCurrentReadout = 1045,
    kVoltageConfig = 1356,
    kCurrentConfig = 1358,
    kVoltageMode = 1533,
    kCurrentMode = 1532,
    kVoltageAuto = 1037,
    kCurrentAuto = 1039,
    kExtSensor = 1041,
    kVoltageAutoLabel = 1327,
    kCurrentAutoLabel = 1338,
    kExtSensorLabel = 1328,
    kElementType = 1816,
    kRatioLabel = 1734,
    kRatioEdit = 1735,
    kPresetCombo = 1795,
  };
  // Range menu command ids: one per row position.
  static constexpr int kVoltageMenuFirst = 10000;
  static constexpr int kCurrentMenuFirst = 10020;
  static constexpr int kMenuRows = 20;

  // The element whose current settings the controls show (0-based) and the
  // chosen entry of the element-type list: shared by both copies of the
  // panel, user-interface thread only.
  static int& CurrentElementIndex;
  static int SelectedElementType;

  explicit CSettingRange(fw::Wnd* parent = nullptr);
  ~CSettingRange() override;
  QString GetClassName() const override { return QStringLiteral("CSettingRange"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int targetChanged) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  bool IsEditPending(int equipment, int element, int settingKey, int itemId) override;
  bool QueryLeave() override;
  void ClearInstance(int place) override;
  // The scaling panel's refresh: field 3 reloads the sensor settings, any
  // other field the current range.
  int ReloadPanel(int field, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool OnCtlColor(fw::Wnd* control, fw::CtlColors* colors) override;

  // ---- Loading ----
  // 0, or -1 when the index holds no instrument. showFlag 1 shows the
  // controls only for the current element; a field other than 0 refreshes
  // that field's cells of the element.
  int LoadData(RangeParam& record, int equipment, int element, int field, int showFlag, bool highlight);
  // Refreshes the cells of the given items (null: every item) for every
  // instrument and element, reading each element once.
  int LoadAllElementData(bool highlight, const rangetree::RefreshSet* items);
  int LoadFieldWithDependents(RangeParam& record, int equipment, int element, int field, bool highlight);
  void LoadTreeItems(int mode);
  void ReloadSensorSettings(int highlight);
  void ReloadCurrentRange(int highlight);
  void UpdateAutoRangeItems();
  // Registers or releases user 0 of the auto-range worker by the elements'
  // auto range; bit 0 voltage, bit 1 current auto range on.
  int _CheckAutoRange();
  void _UpdateAutoRange();
  void _InitCurrentType();

  // ---- Writing ----
  // 0 when an element took the value, -1 when none did or an instrument is
  // missing, panelkit::kEntryRefused for a refused tree entry, else the
  // failing set's code.
  int SetData(RangeParam& record, int equipment, int element, int field, bool fromTree, bool highlight);
  // 0 unchanged, 1 valid, 2 refused (message shown).
  int CheckSensorRatioInput(int itemId, const QString& text, const QString& previous);
  double RatioToDisplay(int equipment, int element, double value) const;
  double RatioToStored(int equipment, int element, double value) const;
  double TargetRatioToDisplay(double value) const;
  double TargetRatioToStored(double value) const;

  // ---- Range steps ----
  void ChangeVoltageRange(int code, int index);
  void ChangeCurrentRange(int code, int index);
  bool _CheckVoltageConfigRange(int code, int& index);
  bool _CheckCurrentConfigRange(int code, int& index);

  // ---- Reading one element ----
  // The element's record (the mask set in it) with its voltage and current
  // rows.
  static void GetRangeData(RangeParam& record, CEquipment& model, int kind, int element);
  // The element's rows of every list and the masks of its configuration.
  static void FillLists(RangeElementView& view, CEquipment& model, int kind, int element);
  static RangeElementView ReadElement(CEquipment& model, int kind, int element);
  static RangeInstrumentView ReadInstrument(int index);
  static bool IsCurrentSensorElement(const RangeInstrumentView& eq, int elementIndex);
  // The cell of an item for an element; false when the item has no cell
  // there; isLabel: the text is the row's label. The tree's first build and
  // every later refresh give one text, so a re-read without a change leaves
  // the row as it is.
  static bool CellText(const RangeInstrumentView& eq, const RangeElementView& view, int item, int element,
                       QString& text, bool& isLabel);
  static ItemStyle CellStyle(const RangeInstrumentView& eq, const RangeElementView& view, int item, int element,
                             const QString& text, bool highlight);
  // Whether a row exists in the tree for the target's model.
  bool RowExists(int itemId) const;
  // The rows an instrument's model has (item id -> has it), and whether an
  // instrument has a row (true for one the panel has not read).
  static std::map<int, bool> OfferedRows(const RangeInstrumentView& eq);
  static bool OfferedTo(int equipment, int item);

  const RangeParam& Record() const { return record_; }
  RangeParam& MutableRecord() { return record_; }
  const RangeElementView& Lists() const { return lists_; }
  static CSettingRange* Registered(int place) { return s_instances.Registered(place); }
  int RatioDigits() const { return ratioDigits_; }

  // Dialog data.
  int VoltageModeIndex = 0;
  int CurrentModeIndex = 0;
  QString RatioText;
  int PresetIndex = 0;

  // Opens the configuration dialog; a test replaces it (the dialog's record
  // after OK, or false for Cancel).
  using ConfigRunner = std::function<bool(CSettingRange& panel, int modeFlags, RangeParam& result)>;
  static void SetConfigRunner(ConfigRunner runner);

 private:
  void OnVoltageTop() { ChangeVoltageRange(256, -1); }
  void OnVoltageUp() { ChangeVoltageRange(512, -1); }
  void OnVoltageDown() { ChangeVoltageRange(1024, -1); }
  void OnVoltageBottom() { ChangeVoltageRange(2048, -1); }
  void OnCurrentTop() { ChangeCurrentRange(4096, -1); }
  void OnCurrentUp() { ChangeCurrentRange(8192, -1); }
  void OnCurrentDown() { ChangeCurrentRange(16384, -1); }
  void OnCurrentBottom() { ChangeCurrentRange(32768, -1); }
  void OnVoltageMenu() { ShowRangeMenu(false); }
  void OnCurrentMenu() { ShowRangeMenu(true); }
  void OnVoltageAuto();
  void OnCurrentAuto();
  void OnExtSensor();
  void OnVoltageConfig();
  void OnCurrentConfig();
  void OnVoltageModeChange();
  void OnCurrentModeChange();
  void OnPresetChange();
  void OnElementTypeChange();
  void OnRatioKillFocus();

  void ShowRangeMenu(bool current);
  // The rows a step or menu may choose: the voltage rows enabled in the
  // voltage mask, or the current rows of the current element by the input.
  std::vector<const RangeEntry*> EnabledVoltageRows() const;
  std::vector<const RangeEntry*> EnabledCurrentRows() const;
  const std::vector<RangeEntry>& CurrentRowsOfElement() const;
  // The road of a change made in the controls: the write of `field` to
  // `element` over the targets, the one reload of the panel (its record and
  // the tree cells of the field and of the fields in `shown`), then the
  // other page's copy reloads that field of the element the controls show.
  // sentOnly: only an answer of 0 goes on, else any answer but a failure.
  // `again` runs between the write and the reload when the write went
  // through. False when the change stopped.
  bool ApplyChange(int field, int element, const std::vector<int>& shown, bool sentOnly,
                   const std::function<void()>& again = nullptr);
  // SetData with the cells of `refresh` reloaded after the write.
  int WriteAndReload(RangeParam& record, int equipment, int element, int field, bool fromTree, bool highlight,
                     rangetree::RefreshSet refresh, const std::function<void()>& again);
  // The write of a change over the targets, without the reload; `finished`
  // tells whether the loop ran to its end (the panel then reloads).
  int WriteTargets(RangeParam& record, int equipment, int element, int field, bool fromTree, bool& finished);
  // Registers (flags not 0) or releases user 0 of the auto-range worker.
  int RegisterAutoRange(int flags);
  // The auto-range check after a write: from the elements the write's
  // reload read, or by reading them where the write stopped before it.
  void CheckAutoRangeAfterWrite();
  // Applies one step of a configuration on the control road, with the
  // cells of the fields in `shown` as well. False when the write failed (a
  // code above 0).
  bool ApplyConfigStep(int field, int element, const std::vector<int>& shown);
  void RunConfigDialog(int modeFlags, int element);
  void InitControls();
  void UpdateSensorControls();
  void FillCombos();
  void ShowControlValues();
  void ShowRatioText();
  void ShowReadouts();
  void ReloadDependentPanels();
  void WriteCell(const RangeInstrumentView& eq, const RangeElementView& view, int item, int element, bool highlight);
  int SetItemFromText(RangeParam& record, int equipment, int element, int& field, rangetree::RefreshSet& marks,
                      const QString& text, bool& cancel);
  int CopyConfig(int field, int srcEq, int srcEl, int dstEq, int dstEl);
  int CopyCurrentRange(int srcEq, int srcEl, int dstEq, int dstEl, bool& refused);
  int CopyVoltageRange(int srcEq, int srcEl, int dstEq, int dstEl);
  fw::HWND AutoRangeWindow();

  RangeParam record_;
  RangeElementView lists_;  // the element last read: rows and masks
  // The auto-range bits (bit 0 voltage, bit 1 current) of the first leading
  // instrument with any, as the last refresh of every element read them;
  // -1 until a write's reload has read them.
  int reloadAutoFlags_ = -1;
  bool highlight_ = true;
  bool optionEX_ = false;
  int ratioDigits_ = 10;
  panelkit::PendingInput pending_;
  CGroupBoxEx frames_[4];
  CIconButton buttons_[10];
  CDigitalWindow voltageReadout_;
  CDigitalWindow currentReadout_;
  CDoubleEdit ratioEdit_;
  fw::ComboBox presetCombo_;
  fw::ComboBox voltageModeCombo_;
  fw::ComboBox currentModeCombo_;
  fw::ComboBox elementTypeCombo_;

  static panelkit::InstanceSlots<CSettingRange> s_instances;
  static ConfigRunner s_configRunner;
  static bool s_user0Registered;
  // The rows the tree holds: one tree for both copies of the panel.
  static std::map<int, bool> s_rowExists;
  // Per instrument index the rows its model has, as the last build read them.
  static std::map<int, std::map<int, bool>> s_rowOffered;
};

// Registers template 401 and the panel's factory in the panel registry.
void RegisterSettingRange();
