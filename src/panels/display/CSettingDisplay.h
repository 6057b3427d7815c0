#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <vector>

#include "controls/CTabCtrlEx.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/ImageList.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/display/CSettingDisplayPages.h"
#include "panels/display/CSettingDisplayShared.h"
#include "panels/display/CSettingDisplayTree.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"

// A display mode combo: a drop-down list whose entries carry the icon of
// their display kind (the entry's item data is the image number).
class CDisplayModeCombo : public fw::ComboBox {
 public:
  QString GetClassName() const override { return QStringLiteral("CDisplayModeCombo"); }
  void SetImageList(const fw::ImageList* icons) { icons_ = icons; }
  const fw::ImageList* ImageList() const { return icons_; }
  void DrawItem(fw::DRAWITEMSTRUCT* item) override;
  void MeasureItem(fw::MEASUREITEMSTRUCT* item) override;

 private:
  const fw::ImageList* icons_ = nullptr;
};

// The display panel (template 1583, setting key 13) of the models with a
// display group: what fills display area 1 of the instrument's screen and,
// when the screen is split, area 2, and the settings of each display kind on
// five pages behind a tab control. Where the model has an area selector it
// chooses which area's copy of the page settings is shown and written. The panel's
// rows in the parameter tree (one cell per instrument) are built in
// CSettingDisplayTree.cpp.
class CSettingDisplay : public CSettingBase, public DisplayPageOwner {
 public:
  static constexpr int kTemplateId = 1583;
  static constexpr int kTitleKey = kDisplayTitleKey;

  explicit CSettingDisplay(fw::Wnd* parent = nullptr);
  ~CSettingDisplay() override;
  QString GetClassName() const override { return QStringLiteral("CSettingDisplay"); }

  // ---- CSettingBase ----
  int GetDialogId() override { return kTemplateId; }
  NotifyCallback GetNotifyCallback() override;
  void StartLoadData(int mode) override;
  void ApplyTreeEdit(int equipment, int element, int settingKey, int itemId) override;
  int GetControlEditMode(int equipment, int element, int settingKey, int itemId, ControlEditMode* mode) override;
  void SyncLoadData(int equipment, int element, int field, int flag) override;
  void SyncReLoadData(int equipment, int element, std::vector<int> keys, int mode, int highlight) override;
  void UpdateCaptions() override;
  bool QueryLeave() override;
  void ClearInstance(int place) override;
  // The wave panel's refresh of each placed copy after one of the shared
  // wave settings changed: the copy's records and wave page, and the tree
  // once for all copies; the field is not read.
  int ReloadPanel(int field, int highlight) override;

  bool OnInitDialog() override;
  void DoDataExchange(fw::DataExchange* pDX) override;
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override;

  // ---- The panel's members ----
  DisplayRecordRefs Own();
  // 0, or -1 when the index holds no instrument. The tree rows of `rows`
  // (displaytree items) show the records read.
  int LoadData(DisplayRecordRefs records, int equipment, int field, const displaytree::ItemSet& rows, bool highlight);
  // Writes one item (a displaytree item: the modes or a page field). 0, an
  // instrument's failure, -1 (no instrument) or panelkit::kEntryRefused (a
  // refused tree level).
  int SetData(DisplayRecordRefs records, int equipment, int item, bool fromTree, bool fromControl);

  // ---- The tree ----
  int LoadTreeItems(int mode);
  int UpdateTreeValues(int ignored, int highlight);
  // The refresh of every instrument's display rows, with `own` as the
  // display record whose second-area list decides row 3 (an empty record
  // leaves row 3 alone). The pages call it without a panel.
  static int RefreshTreeValues(const DisplayParam& own, bool highlight);
  void RefreshTimeDivValues();
  static bool GetItemValueText(int item, DisplayRecordRefs records, int element, QString* out);

  // ---- Controls ----
  void RefreshControls(int which);
  void FillModeCombos(int which);
  void UpdateAreaControls();
  void ArrangeTab();
  void SyncSelections();
  void UpdateDisplayArea();
  int DisplayArea() const override { return displayArea_; }

  // The registered panel of a place, or null; GetInstance gives the
  // window-less default where none is registered.
  static CSettingDisplay* Registered(int place) { return s_instances.Registered(place); }
  static CSettingDisplay* GetInstance(int place) { return s_instances.GetInstance(place); }

  CSettingDisplayNumeric& NumericPage() { return numeric_; }
  CSettingDisplayWave& WavePage() { return wave_; }
  CSettingDisplayTrend& TrendPage() { return trend_; }
  CSettingDisplayBar& BarPage() { return bar_; }
  CSettingDisplayVector& VectorPage() { return vector_; }
  CSettingDisplayPage* Page(int kind);
  const DisplayParam& Record() const { return display_; }
  const std::vector<int>& PageKinds() const { return pageKinds_; }
  fw::TabCtrl& Tabs() { return tab_; }
  const fw::ImageList& ModeIcons(int set) const { return icons_[static_cast<size_t>(set & 3)]; }

  // Dialog data.
  int Mode1Index = 0;
  int Mode2Index = 0;
  int AreaRadio = 0;

  enum : int {
    kModeLabel = 1644, kMode1Combo = 1696, kPlusLabel = 1665, kMode2Combo = 1697, kSeparator = 1682,
    kWholePicture = 1930, kAreaFrame = 1933, kArea1Radio = 1891, kArea1Picture = 1931, kArea2Radio = 1892,
    kArea2Picture = 1932, kTabControl = 1647,
  };
  // Timer of the host's refresh mode.
  static constexpr int kTimeDivTimer = 9;

 protected:
  void OnTimer(fw::UINT_PTR id) override;

 private:
  void OnModeSelChange(fw::UINT id);
  void OnTabSelChange(fw::NMHDR* header, fw::LRESULT* result);
  void SelectTab(int index);
  void OnAreaRadioClicked();
  void OnArea1PictureClicked();
  void OnArea2PictureClicked();
  void AfterAreaChange();
  void CreatePages();
  void PageUpDown(int step);
  // The tree side of SetData: the edited cell into the records; false ends
  // the write (a refused level). rows gets the rows of the final reload.
  bool TakeTreeCell(DisplayRecordRefs records, int equipment, int item, displaytree::ItemSet* rows, int* result);
  static void ReadPageRecords(DisplayRecordRefs records, int equipment);
  // Whether no copy on an earlier page has a window: that copy refreshes
  // the tree both share.
  bool FirstPlacedCopy() const;

  DisplayParam display_;
  CTabCtrlEx tab_;
  CSettingDisplayNumeric numeric_;
  CSettingDisplayWave wave_;
  CSettingDisplayTrend trend_;
  CSettingDisplayBar bar_;
  CSettingDisplayVector vector_;
  CDisplayModeCombo combo1_;
  CDisplayModeCombo combo2_;
  std::array<fw::ImageList, 4> icons_;
  std::vector<int> pageKinds_;
  std::array<QImage, 6> areaPictures_;
  int displayArea_ = 1;
  panelkit::PendingInput pending_;

  static panelkit::InstanceSlots<CSettingDisplay> s_instances;
};

// Registers templates 1583 to 1588 and the panel's factory.
void RegisterSettingDisplay();
