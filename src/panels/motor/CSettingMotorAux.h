#pragma once

#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "framework/ui/ComboBox.h"
#include "framework/ui/Static.h"
#include "instrument/SettingRecords.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/motor/MotorAuxItemTable.h"
#include "panels/motor/MtrDetailOwner.h"

// The QX9600 Motor/AUX panel (template 10101, setting key 23): per motor
// unit MTR1 and MTR2 its configuration, its electrical-angle switch, a
// picture of the configuration and the way into the detail dialog. Every
// other motor, electrical-angle and AUX setting is edited in the detail
// dialog or in the parameter tree, where the panel owns 313 items with one
// value column per connected instrument. While an analog motor or AUX
// input of a connected instrument has auto range on, the setting-page panel
// listens to the auto-range worker (users 1 and 2).
class CSettingMotorAux : public CSettingBase, public MtrDetailOwner, public panelkit::AutoRangeListener {
 public:
  static constexpr int kTemplateId = 10101;
  static constexpr int kTitleKey = 413;
  static constexpr int kMotorUser = 1;
  static constexpr int kAuxUser = 2;
  static constexpr int kRangeBits = 0x3C;

  // The detail dialog as the panel runs it: shows it on `page` over the
  // pair of records it edits and answers IDOK or IDCANCEL. The dialog's
  // Apply sends WM_VIEW_SETUP_CHANGED to the panel while it runs. (The
  // runner of MtrDetailOwner.h, for this panel.)
  using DetailRunner = std::function<int(CSettingMotorAux& owner, int page, std::array<MotorAuxParam, 2>& records)>;
  static void SetDetailRunner(DetailRunner runner);

  explicit CSettingMotorAux(fw::Wnd* parent = nullptr);
  QString GetClassName() const override { return QStringLiteral("CSettingMotorAux"); }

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

  // ---- Load and apply ----
  // Reads `field` (0: every field) of `part` of one unit; with an item (and
  // not noCell) that item's cell of the instrument is rewritten. 0, or -1
  // when the index holds no instrument.
  int LoadData(MotorAuxParam* record, int equipment, int unit, int field, int part, int item, bool noCell,
               bool highlight);
  // Writes `field` of `part` (fromTree: the typed cell of item `field` is
  // read, converted and checked first; a refused or unchanged text puts the
  // stored value back and answers 0). 0, -1 (no instrument) or the failing
  // answer.
  int SetData(MotorAuxParam* record, int equipment, int unit, int field, int part, int item, bool fromTree,
              bool highlight, bool reload);
  int LoadTreeItems(int mode);
  // Rewrites every cell (itemId 0) or the cells a change of itemId touches,
  // for every connected instrument.
  int RefreshTreeItems(bool highlight, int itemId);
  // Whether the row is editable for the instrument; a grey cell otherwise
  // (coloured at once with applyToTree).
  void UpdateItemEnable(int row, int equipment, int element, int mtr, ItemStyle* style, bool applyToTree,
                        const MotorAuxParam& record);
  // The same for every cell of the instrument's row at once: the rule is
  // judged once, and a grey row colours its common and element cells.
  void UpdateRowEnable(int row, int equipment, int elements, const MotorAuxParam& record);
  // Judges the row's enabling rule for the instrument and keeps the answer
  // for the tree's editors; true when the row has a rule that greys it.
  bool RowIsGrey(int row, int equipment, const MotorAuxParam& record);
  int CheckItemValue(const MotorAuxParam& record, int item, const QString& text, const QString& current,
                     int show) const override {
    return motoraux::CheckItemValue(record, item, text, current, show);
  }
  fw::Wnd& OwnerWindow() override { return *this; }

  // ---- Controls ----
  void FillCombos(std::uint64_t mask, bool bitmaps);
  void UpdateControls(std::uint64_t mask);
  void EnableControls();

  // ---- The detail dialog ----
  void OpenDetailDialog(int page);
  // Applies every item in which `records` differ from the instrument.
  void DetailApply(const std::array<MotorAuxParam, 2>& records, bool sync, bool noHighlight);

  bool _CheckAutoRange() override;
  void _UpdateAutoRange() override;

  const std::array<MotorAuxParam, 2>& Records() const { return params_; }
  bool DetailChangesPending() const { return detailChangesPending_; }
  static bool AutoRangeHighlight() { return s_highlightAutoRange; }
  static bool ItemEnabled(int equipment, int row) { return s_itemEnabled[static_cast<size_t>(equipment)][static_cast<size_t>(row)]; }
  static CSettingMotorAux* Registered(int place) { return s_instances.Registered(place); }

  // Dialog data.
  int Mtr1ModeSel = 0;
  int Mtr2ModeSel = 0;
  int Mtr1EAngleSel = 0;
  int Mtr2EAngleSel = 0;
  // The picture ids the two units show now.
  std::array<int, 2> PictureIds{113, 113};

  enum : int {
    kHeadMtr1 = 1883,
    kHeadMtr2 = 1884,
    kLabelMode = 1048,
    kLabelEAngle = 1753,
    kMode1 = 1532,
    kMode2 = 1533,
    kEAngle1 = 1536,
    kEAngle2 = 1537,
    kDetail1 = 1885,
    kDetail2 = 1886,
    kPicture1 = 1887,
    kPicture2 = 1888,
  };

 private:
  void OnSelChangeCombo();
  void OnClickedDetail();
  void OnEAngleCommand(int id, bool autoEnter);
  fw::HWND AutoRangeWindow();
  void ShowPicture(int unit);

  std::array<fw::ComboBox, 4> combos_;
  std::array<fw::Static, 2> pictures_;
  std::array<MotorAuxParam, 2> params_;
  std::array<MotorAuxParam, 2>* detailRecords_ = nullptr;  // the open dialog's pair
  bool detailChangesPending_ = false;

  static panelkit::InstanceSlots<CSettingMotorAux> s_instances;
  static bool s_highlightAutoRange;
  static std::array<std::array<bool, motoraux::kItemRows>, 4> s_itemEnabled;
};

// Registers template 10101 and the panel's factory in the panel registry.
void RegisterSettingMotorAux();
