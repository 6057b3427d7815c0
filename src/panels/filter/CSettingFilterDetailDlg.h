#pragma once

#include <QString>

#include <array>

#include "controls/CComboBoxEdit.h"
#include "controls/CGroupBoxLabel.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Dialog.h"
#include "instrument/SettingRecords.h"

class FilterDetailOwner;

// The "Filter Detail Setting" dialog (template 590) of the filter panel:
// the line filter, the frequency measurement (synchronization source) and
// the second frequency measurement as block diagrams with a list on each
// block. It edits the filter panel's record; the panel sends it on OK and
// Apply. The two advanced switches and the two rectifiers reach the
// instrument at once, since the instrument derives other fields from them.
class CSettingFilterDetailDlg : public fw::Dialog {
 public:
  static constexpr int kTemplateId = 590;

  // Control ids of template 590.
  enum : int {
    kLineGroup = 1413,
    kLineAdvanced = 1763,
    kLineTypeText = 1911,
    kLineType = 1532,
    kLineDiagram = 1912,
    kLineFilter = 1921,
    kAntiAlias = 1533,
    kDlfNormal = 1816,
    kDlfHarmonics = 1795,
    kFreqGroup = 1922,
    kFreqAdvanced = 1764,
    kFreqDiagram = 1913,
    kHighPass = 1915,
    kRectifierVol = 1908,
    kRectifierCur = 1917,
    kFreqFilter = 1909,
    kLevelVol = 1910,
    kLevelCur = 1916,
    kFreq2Group = 1923,
    kFreq2Diagram = 1914,
    kHighPass2 = 1918,
    kLevel2Vol = 1919,
    kLevel2Cur = 1920,
    kApply = 12321,
  };
  // The diagrams.
  enum : int {
    kDiagramLineAdvanced = 591,
    kDiagramFreqAdvanced = 592,
    kDiagramFreq2 = 593,
    kDiagramLineSimple = 594,
    kDiagramFreqSimple = 595,
  };

  explicit CSettingFilterDetailDlg(FilterDetailOwner& owner);
  QString GetClassName() const override { return QStringLiteral("CSettingFilterDetailDlg"); }

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  void OnOK() override;

  // 1 accepted, 2 refused after the error box.
  int CheckInputValue(int field, const QString& text);
  bool ApplyPending() const { return applyPending_; }
  // The diagram each picture shows.
  int LineDiagram() const { return lineDiagram_; }
  int FreqDiagram() const { return freqDiagram_; }

 private:
  // One list of the dialog.
  struct ListRow {
    int id;
    int field;
    enum Form { Drop, KiloHertz, HighPass, Percent, Level } form;
  };
  static const std::array<ListRow, 14>& Lists();
  static const ListRow* RowOf(int id);

  FilterParam& Record();
  ParamItem& Item(int field);
  fw::ComboBox& Combo(int id);
  int& IndexOf(int id);
  // Field 10 for the voltage level, 11 for the current level.
  int RectifierOf(int levelField) const { return levelField == 12 ? 10 : 11; }
  bool RectifierOn(int levelField) { return Item(RectifierOf(levelField)).current == 1; }
  // The index of the "0.0" choice of a level (0 when none).
  int LevelOffset(int levelField) { return Item(levelField).FindText(QStringLiteral("0.0")); }

  void UpdateCaptions();
  void InitControls();
  void SelectCurrentValues();
  void FillList(const ListRow& row, bool initial);
  void FillLevelList(int levelField, const QString& currentText);
  void RefillEditLists();
  void LoadControlValues();
  void ShowAdvancedControls();
  void UpdateControlStates();
  // The common end of a change: controls from the record, apply pending.
  void AfterChange();

  void OnDropChoice(fw::UINT id);
  void OnEditListChoice(fw::UINT id);
  // A list's choice becomes its field's current one (the drop lists first
  // refill the editable lists).
  void TakeChoice(int id, bool refill);
  void OnLevelChoice(fw::UINT id);
  void OnSwitch(fw::UINT id);
  void OnEditChange(fw::UINT id);
  void OnListFocus(fw::UINT id);
  void OnListLeave(fw::UINT id);
  void OnApply();
  void CommitTyped(const ListRow& row);
  void CommitLevel(const ListRow& row);

  FilterDetailOwner* owner_;
  std::array<unsigned char, 14> editFlags_{};
  bool applyPending_ = false;
  int lineDiagram_ = 0;
  int freqDiagram_ = 0;
  int lineAdvanced_ = 0;
  int freqAdvanced_ = 0;
  std::array<int, 14> indexes_{};
  std::array<CComboBoxEdit, 10> editLists_;
  std::array<fw::ComboBox, 4> dropLists_;
  std::array<CGroupBoxLabel, 3> groups_;
};

// Registers template 590 (with the filter panel's own).
void RegisterFilterDetailTemplate();
