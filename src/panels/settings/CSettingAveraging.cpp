/*
 * Shows averaging on/off, type and count in three controls and in the parameter tree, and writes
 * an edit to the instruments. A control handler puts the new index into record_ and calls
 * ApplyChange, which runs SetData; a tree edit goes through ApplyTreeEdit, which loads a scratch
 * record and lets SetData parse the cell's text into it. Either way SetData writes one field,
 * reads record_ back from the current target and redraws the cells. The controls follow record_ in
 * three steps: lists filled, indexes copied to the public members, then UpdateData(false), which
 * has to come last.
 */
#include "panels/settings/CSettingAveraging.h"

#include <memory>

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelKit.h"

namespace {

using fw::CtlKind;
using panelkit::Row;

const QString kAveragingClassName = QStringLiteral("CSettingAveraging");

// Tree masks of a change: the type also changes the count's label and list.
constexpr int kMaskOnOff = FieldBit(panel::averaging::State);
constexpr int kMaskType = FieldBit(panel::averaging::Type) | FieldBit(panel::averaging::Count);
constexpr int kMaskCount = FieldBit(panel::averaging::Count);

const fw::DlgTemplate kAveraging405{
    CSettingAveraging::kTemplateId,
    fw::WS_CHILD,
    200,
    77,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Averaging", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 64},
        {CSettingAveraging::kOnOffLabel, CtlKind::Static, 0, "Averaging", 10, 24, 55, 8},
        {CSettingAveraging::kOffRadio, CtlKind::RadioButton, fw::WS_GROUP | fw::WS_TABSTOP, "OFF", 69, 23, 29, 10},
        {CSettingAveraging::kOnRadio, CtlKind::RadioButton, 0, "ON", 103, 23, 26, 10},
        {CSettingAveraging::kTypeLabel, CtlKind::Static, 0, "Type", 10, 40, 55, 8},
        {CSettingAveraging::kTypeList, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 69, 37, 80, 60},
        {CSettingAveraging::kCountLabel, CtlKind::Static, 0, "Count", 10, 57, 55, 8},
        {CSettingAveraging::kCountList, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 69, 54, 80, 60},
    }};

const std::vector<PanelCaptionRow> kAveragingCaptions = {
    {kPanelTitleStripId, 3, CSettingAveraging::kTitleKey},
    {CSettingAveraging::kOnOffLabel, 3, 102},
    {CSettingAveraging::kTypeLabel, 3, 103},
    {CSettingAveraging::kCountLabel, 3, 104},
};

}  // namespace

panelkit::InstanceSlots<CSettingAveraging> CSettingAveraging::s_instances;

// Describes the three rows to the panel kit once, on the first call; later calls and other panel
// objects get the same table. The lambdas capture nothing and work only on the record and
// instrument they are handed, so sharing is possible.
const panelkit::RowTable<AveragingParam>& CSettingAveraging::Rows() {
  static const panelkit::RowTable<AveragingParam> table = [] {
    panelkit::RowTable<AveragingParam> t;
    t.settingKey = kSettingAverag;
    t.className = kAveragingClassName;
    // A row's item id is its field of the record.
    t.rows = {Row<AveragingParam>{panel::averaging::State, 102, -1},
              Row<AveragingParam>{panel::averaging::Type, 103, -1},
              Row<AveragingParam>{panel::averaging::Count, 104, -1}};
    t.get = [](CEquipment& m, AveragingParam& r) { return m.GetAveragingParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, AveragingParam& r) { return m.SetAveragingParam(&r, 0, 0, 0); };
    // False means the id is no row of this panel. For a row, an element other than 0 answers true
    // with an empty text, so the value appears in the instrument's first cell only.
    t.fieldText = [](int itemId, const AveragingParam& r, int element, QString& out) {
      out.clear();
      if (itemId < panel::averaging::State || itemId > panel::averaging::Count) return false;
      if (element != 0) return true;
      if (itemId == panel::averaging::State) out = panelkit::OnOffText(r.AveragingState);
      if (itemId == panel::averaging::Type) out = r.AveragingType.CurrentText();
      if (itemId == panel::averaging::Count) out = r.AveragingCount.CurrentText();
      return true;
    };
    // The pointer leads into the caller's record, so it is usable only as long as that record
    // lives.
    t.item = [](const AveragingParam& r, int itemId) -> const ParamItem* {
      switch (itemId) {
        case panel::averaging::State: return &r.AveragingState;
        case panel::averaging::Type: return &r.AveragingType;
        case panel::averaging::Count: return &r.AveragingCount;
        default: return nullptr;
      }
    };
    // Only the count's label depends on the record; the other two rows answer 0.
    t.label = [](const Row<AveragingParam>& row, const AveragingParam& r) {
      return row.itemId == panel::averaging::Count ? CountLabelId(r) : 0;
    };
    return t;
  }();
  return table;
}

// Only index 0 selects label 105. Any other index, a negative one included, selects 106.
int CSettingAveraging::CountLabelId(const AveragingParam& record) {
  return record.AveragingType.current == 0 ? 105 : 106;
}

CSettingAveraging::CSettingAveraging(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingAverag;
  // Both buttons share one handler, because it reads the chosen side from OnOffIndex after the
  // data exchange and not from the id of the button clicked.
  MapCommand(kOffRadio, fw::BN_CLICKED, &CSettingAveraging::OnClickedOnOff);
  MapCommand(kOnRadio, fw::BN_CLICKED, &CSettingAveraging::OnClickedOnOff);
  MapCommand(kTypeList, fw::CBN_SELCHANGE, &CSettingAveraging::OnSelChangeType);
  MapCommand(kCountList, fw::CBN_SELCHANGE, &CSettingAveraging::OnSelChangeCount);
}

CSettingBase::NotifyCallback CSettingAveraging::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingAveraging::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  // The exchange counts buttons from the one that opens the group, so the template must keep OFF
  // (with WS_GROUP) directly before ON: OFF gives 0 and ON gives 1, the values stored in the
  // record.
  fw::DDX_Radio(pDX, kOffRadio, OnOffIndex);
  fw::DDX_Control(pDX, kTypeList, typeList_);
  fw::DDX_CBIndex(pDX, kTypeList, TypeIndex);
  fw::DDX_Control(pDX, kCountList, countList_);
  fw::DDX_CBIndex(pDX, kCountList, CountIndex);
}

bool CSettingAveraging::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  // The controls show the record from the start, not only after the
  // deferred load.
  UpdateControlValues();
  UpdateCaptions();
  // The lists need their entries before UpdateData(false) selects TypeIndex and CountIndex; an
  // index cannot be selected in an empty list.
  FillChoiceControls();
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingAveraging::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingAveraging::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingAveraging::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

int CSettingAveraging::LoadData(AveragingParam* record, int equipment, int field, int treeMask, bool highlight) {
  return panelkit::LoadRecord(Rows(), *record, equipment, field, static_cast<unsigned>(treeMask), highlight);
}

// The record is either record_, already holding the control's choice, or a scratch record that
// still has to take the tree cell's text. Nothing is written when the cell cannot be read or the
// field is not one of the three rows. A non-zero answer of the write is returned before the reload
// and the redraw.
int CSettingAveraging::SetData(AveragingParam* record, int equipment, int field, bool fromTree, bool highlight) {
  // Brings the index members level with the controls first, because the UpdateData(false) at the
  // end writes those members back and would otherwise replace a selection with an older one.
  UpdateData(true);
  int treeMask = 0;
  if (fromTree) {
    QString text;
    if (!panelkit::ReadCell(Rows(), field, equipment, 0, &text)) return panelkit::kEntryRefused;
    switch (field) {
      case panel::averaging::State:
        panelkit::SetOnOffValue(record->AveragingState, panelkit::TreeTextIsOn(text) ? 1 : 0);
        treeMask = kMaskOnOff;
        break;
      case panel::averaging::Type:
        // The text is looked up among the choices of the record passed in, so that record must
        // have been loaded from the instrument whose cell was edited.
        record->AveragingType.current = panelkit::TreeTextChoice(record->AveragingType, text);
        treeMask = kMaskType;
        break;
      case panel::averaging::Count:
        record->AveragingCount.current = panelkit::TreeTextChoice(record->AveragingCount, text);
        treeMask = kMaskCount;
        break;
      default: return panelkit::kEntryRefused;  // not a row of this panel: nothing to write
    }
  }
  const int result = panelkit::WriteRecord(Rows(), *record, panelkit::TargetsOf(equipment, 0, fromTree), field);
  if (result != 0) return result;
  // Reads the current target and not the edited instrument: a tree edit may concern another one,
  // while record_ and the controls must keep showing the target. The mask carries the count along
  // when the type has changed.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, treeMask, highlight);
  UpdateAllTreeItems(highlight);
  UpdateData(false);
  return 0;
}

// Ends early when AddsTreeGroup has dealt with the call. Otherwise the rows are added before their
// cells are appended, and the controls are refreshed from a newly read record even when the panel
// has no group in the tree.
void CSettingAveraging::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    panelkit::AddRows(Rows(), record_);
    panelkit::AppendCells(Rows());
  }
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  UpdateControlValues();
  FillChoiceControls();
  UpdateData(false);
}

void CSettingAveraging::UpdateAllTreeItems(bool highlight) { panelkit::RefreshAllCells(Rows(), highlight); }

bool CSettingAveraging::GetFieldText(int field, const AveragingParam* record, int element, QString& out) const {
  return Rows().fieldText(field, *record, element, out);
}

// ---- Controls ----

void CSettingAveraging::FillChoiceControls() {
  // Both lists are refilled together because the count's choices belong to the type in force. The
  // selection is not set here; the caller does that with UpdateData(false).
  panelkit::FillCombo(typeList_, record_.AveragingType);
  panelkit::FillCombo(countList_, record_.AveragingCount);
  // The label can be set only once the window exists, hence the test of the handle.
  if (GetSafeHwnd()) SetDlgItemText(kCountLabel, GetLangText(3, CountLabelId(record_)));
}

// Copies the record into the exchange members only. The controls change at the next
// UpdateData(false).
void CSettingAveraging::UpdateControlValues() {
  OnOffIndex = panelkit::OnOffValue(record_.AveragingState);
  TypeIndex = record_.AveragingType.current;
  CountIndex = record_.AveragingCount.current;
}

void CSettingAveraging::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kAveragingCaptions);
  // Must follow the caption table, which gives this label the general text 104. This call replaces
  // it with 105 or 106 according to the record's type.
  SetDlgItemText(kCountLabel, GetLangText(3, CountLabelId(record_)));
  panelkit::ApplyRowCaptions(Rows(), GetLangText(3, kTitleKey), record_);
}

// The target is read once, so that the change is announced for the same instrument that SetData
// writes to. The caller must have put the new choice into record_ beforehand.
bool CSettingAveraging::ApplyChange(int field) {
  const int target = panelkit::CurrentTarget().equipment;
  return panelkit::ApplyControlChange(this, kSettingAverag, target, field,
                                     [&] { return SetData(&record_, target, field, false, true); });
}

void CSettingAveraging::OnClickedOnOff() {
  UpdateData(true);
  // A click on the button that is already chosen ends here and writes nothing: with the record at
  // 1 and ON clicked again, both sides are 1.
  if (panelkit::OnOffValue(record_.AveragingState) == OnOffIndex) return;
  panelkit::SetOnOffValue(record_.AveragingState, OnOffIndex);
  if (!ApplyChange(panel::averaging::State)) return;
  UpdateData(false);
}

void CSettingAveraging::OnSelChangeType() {
  UpdateData(true);
  if (record_.AveragingType.current == TypeIndex) return;
  record_.AveragingType.current = TypeIndex;
  if (!ApplyChange(panel::averaging::Type)) return;
  // SetData has read record_ back by now, and the instrument may report another count for the new
  // type. Going from type 0 to type 1, for example, moves the label from 105 to 106, and the
  // count's index is taken from the record just read.
  UpdateControlValues();
  FillChoiceControls();  // the count's list and label follow the type
  UpdateData(false);
}

void CSettingAveraging::OnSelChangeCount() {
  UpdateData(true);
  // Choosing the entry that is already in force writes nothing.
  if (record_.AveragingCount.current == CountIndex) return;
  record_.AveragingCount.current = CountIndex;
  if (!ApplyChange(panel::averaging::Count)) return;
  UpdateData(false);
}

// ---- The host's and the tree's calls ----

void CSettingAveraging::ApplyTreeEdit(int equipment, int, int, int itemId) {
  UpdateData(true);
  // The edited instrument's values go into a scratch record, so record_ stays the target's if the
  // edit is refused.
  AveragingParam scratch;
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  FillChoiceControls();
  UpdateControlValues();
  UpdateData(false);
}

// Reads the instrument afresh instead of using record_, since the cell may belong to an instrument
// other than the target. Answers 0 when the load fails.
int CSettingAveraging::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  AveragingParam scratch;
  const int loaded = LoadData(&scratch, equipment, 0, 0, false);
  panelkit::LogEquipment(kAveragingClassName, QStringLiteral("GetControlEditMode"), equipment, element);
  if (loaded != 0) return 0;
  return panelkit::DescribeRow(Rows(), scratch, itemId, mode);
}

// Shows the instrument named by the caller, unlike SyncReLoadData, which uses its argument for the
// log only and reads the current target.
void CSettingAveraging::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kAveragingClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  LoadData(&record_, equipment, 0, 0, false);
  UpdateControlValues();
  FillChoiceControls();
  UpdateData(false);
}

void CSettingAveraging::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  const bool updateTree = mode != 0;
  panelkit::LogEquipment(kAveragingClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  FillChoiceControls();
  UpdateControlValues();
  // The tree is redrawn only for a non-zero mode; a non-zero highlight selects the highlighted
  // cell style.
  if (updateTree) UpdateAllTreeItems(highlight);
  UpdateData(false);
}

void RegisterSettingAveraging() {
  fw::RegisterDialogTemplate(kAveraging405);
  RegisterPanelFactory(kSettingAverag, [] { return std::make_unique<CSettingAveraging>(); });
}
