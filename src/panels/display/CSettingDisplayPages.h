#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "controls/CSpinButtonCtrlEx.h"
#include "controls/FilteredEdits.h"
#include "framework/ui/Dialog.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"

class CEquipment;

// The five pages behind the display panel's tab control: Numeric, Wave,
// Trend, Bar and Vector. A page is a child dialog of the display panel, not
// a panel of its own: it has no setting key, no title strip and no tree
// rows. Most of its settings exist once per display area of the
// instrument's screen; a page shows and writes the copy of the area the
// display panel has selected (its DisplayArea, 1 or 2).

// Page kinds, in tab order; also the bit of the page in DisplayParam's
// page bits.
enum DisplayPageKind : int { kPageNumeric = 0, kPageWave = 1, kPageTrend = 2, kPageBar = 3, kPageVector = 4 };

// One list of a page: its control and the record field it shows.
struct DisplayPageRow {
  int controlId = 0;
  int field = 0;
};

class CSettingDisplayPage : public fw::Dialog {
 public:
  CSettingDisplayPage(int templateId, fw::Wnd* parent) : fw::Dialog(templateId, parent), templateId_(templateId) {}

  int TemplateId() const { return templateId_; }
  virtual int Kind() const = 0;
  // Field n of the page is field n + offset of the display panel (its tree
  // items of area 1).
  virtual int FieldOffset() const = 0;

  // Refills the lists of the rows whose field bit is set in fieldMask (-1:
  // every list) from the record, for the host's display area, then shows or
  // hides the rows the model lacks.
  virtual void FillControls(int fieldMask = -1);
  // Selects the current choices of the host's display area.
  virtual void UpdateSelections();
  // The sibling page changed a setting both pages show: reads every field
  // of the target again and refills, nothing more (the display panels took
  // the change with the sibling's own edit).
  void FollowSibling();
  void UpdateCaptions();

  // The list's index member of a row's control (-1: no such row).
  int IndexOf(int controlId) const;
  // The record item of a field for a display area (area 2: the second copy
  // where the field has one); null for a field the page does not have.
  virtual ParamItem* ItemOf(int field, int area) = 0;
  // Reads the page's record from an instrument (area 0: both copies).
  virtual int LoadRecord(int equipment, int area, int field) = 0;
  // Writes one field (field 0: all) of the page's record.
  virtual int WriteRecord(int equipment, int area, int field, bool thisEquipmentOnly) = 0;

  void DoDataExchange(fw::DataExchange* pDX) override;
  bool OnInitDialog() override;

 protected:
  virtual const std::vector<DisplayPageRow>& Rows() const = 0;
  virtual const std::vector<PanelCaptionRow>& Captions() const = 0;
  // After the lists are filled: the rows a model lacks, the enabling.
  virtual void AfterFill() {}
  // The page's first load, fill and arrangement (once, at creation).
  virtual void InitPage();
  // Once, at creation: close the gaps of rows the model lacks.
  virtual void ArrangeControls() {}
  // A selection change, between storing the choice and writing it.
  virtual void BeforeWrite() {}
  // The reloads of the fields that depend on a written one.
  virtual void ReloadDependants(int field, int equipment, int area) {
    (void)field;
    (void)equipment;
    (void)area;
  }
  // The sibling page's message after a change of field (0: none) and its
  // wParam.
  virtual unsigned SiblingMessage(int field, int* wParam) const {
    (void)field;
    (void)wParam;
    return 0;
  }
  // The wave panel's field of the same setting (0: none).
  virtual int WavePanelField(int field) const {
    (void)field;
    return 0;
  }
  // Selections (Numeric: refills Page No after a new Format).
  virtual void SelectionsAfterWrite(int field, int equipment) {
    (void)field;
    (void)equipment;
    UpdateSelections();
  }

  // The road of a change made on the page: `write` sends it and reloads
  // the page once; then the display panel's copy on the other page follows
  // (its field panelField), as for a change in the display panel itself.
  bool ApplyChange(int equipment, int panelField, const std::function<int()>& write);
  // The host's display area: 1 or 2.
  int HostArea() const;
  void OnComboSelChange(fw::UINT id);
  // Moves controls by dy pixels (keeps their size; a drop-down list its
  // dropped height).
  void ShiftControls(const std::vector<int>& ids, int dy);
  // Without the Group row (list 1532, on every page that has one) the
  // controls below it move up by its height plus 5; answers that (negative)
  // shift, 0 with the row.
  int CloseGroupGap(bool hasGroup, const std::vector<int>& below);
  static constexpr int kGroupListId = 1532;
  // The height of a control plus 5 pixels.
  int HeightPlus5(int id) const;
  void ShowRow(int labelId, int listId, bool show);

  std::array<int, 12> indexes_{};

 private:
  int templateId_;
};

// A page over its own record: the record, and the common page's reads,
// writes and items reaching the page's static Item, LoadData and SetData.
template <class Page, class Record>
class CSettingDisplayPageOf : public CSettingDisplayPage {
 public:
  using CSettingDisplayPage::CSettingDisplayPage;
  ParamItem* ItemOf(int field, int area) override { return Page::Item(record, field, area); }
  int LoadRecord(int e, int area, int field) override { return Page::LoadData(&record, e, area, field); }
  int WriteRecord(int e, int area, int field, bool only) override {
    return Page::SetData(&record, e, area, field, 0, only);
  }

  Record record;
};

class CSettingDisplayNumeric : public CSettingDisplayPageOf<CSettingDisplayNumeric, DisplayNumericParam> {
 public:
  static constexpr int kTemplateId = 1584;
  explicit CSettingDisplayNumeric(fw::Wnd* parent = nullptr) : CSettingDisplayPageOf(kTemplateId, parent) {}
  QString GetClassName() const override { return QStringLiteral("CSettingDisplayNumeric"); }
  int Kind() const override { return kPageNumeric; }
  int FieldOffset() const override { return 4; }

  static ParamItem* Item(DisplayNumericParam& r, int field, int area);
  static int LoadData(DisplayNumericParam* record, int equipment, int area, int field);
  static int SetData(DisplayNumericParam* record, int equipment, int area, int field, int ignored,
                     bool thisEquipmentOnly);

  enum : int { kFormatList = 1489, kPageNoList = 1650 };

 protected:
  const std::vector<DisplayPageRow>& Rows() const override;
  const std::vector<PanelCaptionRow>& Captions() const override;
  void AfterFill() override;
  void SelectionsAfterWrite(int field, int equipment) override;
};

class CSettingDisplayWave : public CSettingDisplayPageOf<CSettingDisplayWave, DisplayWaveParam> {
 public:
  static constexpr int kTemplateId = 1585;
  explicit CSettingDisplayWave(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingDisplayWave"); }
  int Kind() const override { return kPageWave; }
  int FieldOffset() const override { return 7; }
  void FillControls(int fieldMask = -1) override;
  void UpdateSelections() override;
  void DoDataExchange(fw::DataExchange* pDX) override;

  static ParamItem* Item(DisplayWaveParam& r, int field, int area);
  static int LoadData(DisplayWaveParam* record, int equipment, int area, int field);
  static int SetData(DisplayWaveParam* record, int equipment, int area, int field, int ignored,
                     bool thisEquipmentOnly);
  // The trigger level as "%.1f"; empty when the model has no level.
  static QString FormatTriggerLevel(const DisplayWaveParam& record);
  // A typed level: 0 unchanged, 1 accepted, 2 refused (the message shown).
  int CheckTriggerLevel(int field, const QString& newText, const QString& oldText) {
    return CheckLevel(record.TriggerLevel, field, newText, oldText);
  }
  // The same check against a given level item's limits.
  static int CheckLevel(const ParamItem& level, int field, const QString& newText, const QString& oldText);
  void UpdateControlStates();

  QString LevelText;
  enum : int {
    kGroupLabel = 1892, kGroupList = 1532, kFormatLabel = 1648, kFormatList = 1489, kTimeDivLabel = 1651,
    kTimeDivList = 1652, kTriggerBox = 1586, kModeLabel = 1587, kModeList = 1164, kSourceLabel = 1653,
    kSourceList = 1657, kSlopeLabel = 1654, kSlopeList = 1656, kLevelLabel = 1655, kLevelEdit = 1680,
    kLevelSpin = 1591, kPercentLabel = 1882, kSettingsBox = 1588, kInterpolateLabel = 1589, kInterpolateList = 1165,
    kGraticuleLabel = 1461, kGraticuleList = 1274, kScaleLabel = 1660, kScaleList = 1668, kWaveLabelLabel = 1662,
    kWaveLabelList = 1669,
  };

 protected:
  const std::vector<DisplayPageRow>& Rows() const override;
  const std::vector<PanelCaptionRow>& Captions() const override;
  void AfterFill() override { UpdateControlStates(); }
  void InitPage() override;
  void ArrangeControls() override;
  void BeforeWrite() override { UpdateControlStates(); }
  void ReloadDependants(int field, int equipment, int area) override;
  unsigned SiblingMessage(int field, int* wParam) const override;
  int WavePanelField(int field) const override {
    namespace dw = panel::displaywave;
    return field >= dw::TimeDiv && field <= dw::TriggerSlope ? field - dw::TimeDiv + panel::wave::TimeDiv : 0;
  }

 private:
  void OnKillFocusLevel();
  CFloatEdit levelEdit_;
  CSpinButtonCtrlEx levelSpin_;
  int initialHeight_ = 0;
  int triggerBoxHeight_ = 0;
};

class CSettingDisplayTrend : public CSettingDisplayPageOf<CSettingDisplayTrend, DisplayTrendParam> {
 public:
  static constexpr int kTemplateId = 1586;
  explicit CSettingDisplayTrend(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingDisplayTrend"); }
  int Kind() const override { return kPageTrend; }
  int FieldOffset() const override { return 24; }

  static ParamItem* Item(DisplayTrendParam& r, int field, int area);
  static int LoadData(DisplayTrendParam* record, int equipment, int area, int field);
  static int SetData(DisplayTrendParam* record, int equipment, int area, int field, int ignored,
                     bool thisEquipmentOnly);

  enum : int { kGroupLabel = 1892, kGroupList = 1532, kNumericLabel = 1663, kNumericList = 1664, kClearButton = 1123 };

 protected:
  const std::vector<DisplayPageRow>& Rows() const override;
  const std::vector<PanelCaptionRow>& Captions() const override;
  void AfterFill() override;
  void ArrangeControls() override;
  void ReloadDependants(int field, int equipment, int area) override;
  unsigned SiblingMessage(int field, int* wParam) const override;

 private:
  void OnClearTrend();
};

class CSettingDisplayBar : public CSettingDisplayPageOf<CSettingDisplayBar, DisplayBarParam> {
 public:
  static constexpr int kTemplateId = 1587;
  explicit CSettingDisplayBar(fw::Wnd* parent = nullptr) : CSettingDisplayPageOf(kTemplateId, parent) {}
  QString GetClassName() const override { return QStringLiteral("CSettingDisplayBar"); }
  int Kind() const override { return kPageBar; }
  int FieldOffset() const override { return 19; }

  static ParamItem* Item(DisplayBarParam& r, int field, int area);
  static int LoadData(DisplayBarParam* record, int equipment, int area, int field);
  static int SetData(DisplayBarParam* record, int equipment, int area, int field, int ignored,
                     bool thisEquipmentOnly);

  enum : int { kGroupLabel = 1892, kGroupList = 1532, kFormatList = 1489, kStartList = 1660, kEndList = 1662 };

 protected:
  const std::vector<DisplayPageRow>& Rows() const override;
  const std::vector<PanelCaptionRow>& Captions() const override;
  void AfterFill() override;
  void ArrangeControls() override;
  void ReloadDependants(int field, int equipment, int area) override;
};

class CSettingDisplayVector : public CSettingDisplayPageOf<CSettingDisplayVector, DisplayVectorParam> {
 public:
  static constexpr int kTemplateId = 1588;
  explicit CSettingDisplayVector(fw::Wnd* parent = nullptr) : CSettingDisplayPageOf(kTemplateId, parent) {}
  QString GetClassName() const override { return QStringLiteral("CSettingDisplayVector"); }
  int Kind() const override { return kPageVector; }
  int FieldOffset() const override { return 34; }

  static ParamItem* Item(DisplayVectorParam& r, int field, int area);
  static int LoadData(DisplayVectorParam* record, int equipment, int area, int field);
  static int SetData(DisplayVectorParam* record, int equipment, int area, int field, int ignored,
                     bool thisEquipmentOnly);

  enum : int { kGroupLabel = 1892, kGroupList = 1532, kFormatLabel = 1648, kFormatList = 1489, kNumericList = 1662 };

 protected:
  const std::vector<DisplayPageRow>& Rows() const override;
  const std::vector<PanelCaptionRow>& Captions() const override;
  void AfterFill() override;
  void ArrangeControls() override;
  void ReloadDependants(int field, int equipment, int area) override;
};

// Registers templates 1584 to 1588.
void RegisterDisplayPageTemplates();
