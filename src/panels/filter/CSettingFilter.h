#pragma once

#include <QString>

#include <vector>

#include "controls/CComboBoxEdit.h"
#include "instrument/SettingRecords.h"
#include "panels/filter/FilterDetailOwner.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelEntries.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"

// The filter panel (template 404, setting key 5): the line filter and the
// frequency filter of the target element, chosen from their lists or typed
// (where the model takes a free cut-off), and on the QX9600 the advanced
// filter settings, which the panel shows in its tree rows and edits in the
// filter detail dialog. Its tree branch has one column per instrument and
// element; cells that do not apply are grey.
//
// Other panels reach it by its setting key: the wiring panel through
// ReloadPanel, the update-rate panel through ReloadFrequencyFilter.
class CSettingFilter : public CSettingBase, public FrequencyFilterReload, public FilterDetailOwner {
 public:
  static constexpr int kTemplateId = 404;
  static constexpr int kTitleKey = 107;

  // Control ids of template 404.
  enum : int {
    kLineLabel = 1413,
    kFreqLabel = 1414,
    kLineCombo = 1532,
    kFreqCombo = 1533,
    kDetailButton = 1909,
  };

  explicit CSettingFilter(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingFilter"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  bool IsEditPending(int equipment, int element, int settingKey, int itemId) override;
  bool QueryLeave() override;
  void ClearInstance(int place) override;
  // After a wiring change: every element of the target reread, the tree's
  // cells of each refreshed; the record and the controls end on the target
  // element.
  int ReloadPanel(int field, int highlight) override;
  // After an update-rate change: every cell, the record and the frequency
  // filter's combo (whose style may change with the rate).
  void ReloadFrequencyFilter(int ignored, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  // Reads `field` (0 all) of an instrument's element into the record; the
  // tree rows in treeMask (bit n: field n) are refreshed in that column.
  // 0, or -1 when the index holds no instrument.
  int LoadData(FilterParam* record, int equipment, int element, int field, int treeMask, bool highlight) override;
  // Writes `field` (0 all) of the record: from the panel to the target (all
  // instruments and elements where the selector says so), from a tree cell
  // to that cell's instrument and element only. With reload the panel's
  // record, controls and tree follow. 0 (written), -1 (nothing to write),
  // a driver's failure, or panelkit::kEntryRefused for a refused cell.
  int SetData(FilterParam* record, int equipment, int element, int field, bool fromTree, bool highlight,
              bool reload) override;
  // A typed value of a field against the panel's record: 1 accepted, 2
  // refused after the error box.
  int CheckInputValue(int field, const QString& text);
  // The same for the levels (12, 13) against a given record.
  int CheckLevelInputValue(const FilterParam& record, int field, const QString& text);
  // 1: the tree group and the deferred load; other modes: rows and cells.
  // 1 when the target has no instrument, else 0.
  int LoadTreeItems(int mode);
  // Every cell of every instrument and element, each from a fresh read.
  int LoadAllElementData(bool highlight);
  // The record's current choices into the exchange values.
  void LoadControlValues();
  // Bit 1: refill the line filter's list, bit 2 the frequency filter's;
  // then typing switches, the detail button and the enabled states.
  void RefreshControls(int flags);
  // A cell's text for an instrument of the model kind; false for a field
  // the panel does not have.
  static bool GetFieldValueText(int modelKind, int field, const FilterParam& record, int element, QString& out);
  // Whether a cell is grey (does not apply) by its instrument's record.
  static bool IsGreyCell(const FilterParam& record, int field);

  FilterParam& Record() override { return Param; }
  fw::Wnd& OwnerWindow() override { return *this; }
  bool DetailWasApplied() const { return DetailApplied != 0; }
  fw::ComboBox& LineList() { return LineCombo; }
  fw::ComboBox& FreqList() { return FreqCombo; }
  static CSettingFilter* Registered(int place) { return s_instances.Registered(place); }
  static CSettingFilter* GetInstance(int place) { return s_instances.GetInstance(place); }

  // Exchange values of combos 1532 and 1533.
  int LineIndex = 0;
  int FreqIndex = 0;
  QString LineText;
  QString FreqText;

 private:
  void OnSelChangeLineFilter();
  void OnSelChangeFreqFilter();
  void OnKillFocusLineFilter();
  void OnKillFocusFreqFilter();
  void OnEditChangeLineFilter() { LineCommitOnLeave = 1; }
  void OnEditChangeFreqFilter() { FreqCommitOnLeave = 1; }
  void OnDetailSetting();
  // The selection handlers' shared steps for field 1 or 2.
  // A change made in one of the panel's controls, on the panels' one road
  // (panelkit::ApplyControlChange): SetData writes it and reloads once, and
  // the other page's copy reloads when it went through. `answer` is
  // SetData's.
  bool ApplyChange(int field, int& answer);
  // After a write refused with nothing sent past it (an answer of 0 or
  // below): the field goes back to what the instrument holds, and the
  // other page's copy reloads (the instruments and elements before the one
  // that refused took the change).
  void RestoreAfterRefusal(int field, int mask);
  void ApplyListChoice(int field);
  // The kill-focus handlers' shared steps for field 1 or 2.
  void CommitTypedText(int field);
  // Re-creates a combo as a drop-down list or a drop-down with edit, with
  // its id, rectangle (dropped height 100 pixels) and font; nothing when it
  // already has that style.
  void SetComboStyle(CComboBoxEdit& combo, int id, bool editable);
  // The combo styles the deciding instrument's model asks for.
  bool LineComboEditable() const;
  bool FreqComboEditable() const;
  // The model kind of the deciding instrument (the current target's);
  // -1 when it has none.
  int DecidingKind() const;
  // Puts the record's text back into a refused tree cell.
  void RefuseCell(const FilterParam& record, int field, int equipment, int element);
  // The parsing of a tree cell into the record (the from-tree branch of
  // SetData): false when the check refused the text; treeMask is the rows
  // to refresh.
  bool ParseCell(FilterParam& record, int field, int equipment, int element, int* treeMask);
  // The other panels that show the filters: the update rate shows the
  // frequency filter, the measure panel follows the line filter.
  static void ReloadUpdateRate();
  static void ReloadMeasure(int highlight);

  unsigned char LineCommitOnLeave = 0;
  unsigned char FreqCommitOnLeave = 0;
  panelkit::PendingInput EditPending;
  unsigned char DetailApplied = 0;
  FilterParam Param;
  CComboBoxEdit LineCombo;
  CComboBoxEdit FreqCombo;

  static panelkit::InstanceSlots<CSettingFilter> s_instances;
};

// Registers template 404 and the panel's factory in the panel registry.
void RegisterSettingFilter();
