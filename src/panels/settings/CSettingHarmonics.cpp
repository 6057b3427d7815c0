/*
 * Keeps one instrument's harmonics settings in step between four combo boxes, the settings tree
 * and the instrument. A single row table drives loading, writing and the tree cells, while record_
 * holds the loaded values and Selection the combo indexes that UpdateData exchanges. A combo
 * choice goes from OnSelChangeList into SetData; a tree edit reaches the same SetData through
 * ApplyTreeEdit with a scratch record. After a successful write the current target is read again,
 * so the panel shows what the instrument reports. Lists are filled and Selection is set before
 * UpdateData(false) shows them.
 */
#include "panels/settings/CSettingHarmonics.h"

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

using panelkit::kListStyle;

using fw::CtlKind;
using panelkit::Row;

const QString kHarmonicsClassName = QStringLiteral("CSettingHarmonics");

// The Min Order row sits between PLL Source and Max Order, so hiding it leaves a gap that
// ArrangeControls closes. The height of 60 on the combo boxes includes the dropped list, not just
// the closed box.
const fw::DlgTemplate kHarmonics409{
    CSettingHarmonics::kTemplateId,
    fw::WS_CHILD,
    200,
    99,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Harmonics", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 85},
        {CSettingHarmonics::kPllLabel, CtlKind::Static, 0, "PLL Source", 10, 23, 42, 8},
        {CSettingHarmonics::kPllList, CtlKind::ComboBox, kListStyle, nullptr, 56, 20, 48, 60},
        {CSettingHarmonics::kMinOrderLabel, CtlKind::Static, 0, "Min Order", 10, 40, 42, 8},
        {CSettingHarmonics::kMinOrderList, CtlKind::ComboBox, kListStyle, nullptr, 56, 37, 48, 60},
        {CSettingHarmonics::kMaxOrderLabel, CtlKind::Static, 0, "Max Order", 10, 56, 42, 8},
        {CSettingHarmonics::kMaxOrderList, CtlKind::ComboBox, kListStyle, nullptr, 56, 54, 48, 60},
        {CSettingHarmonics::kThdLabel, CtlKind::Static, 0, "Thd Formula", 10, 73, 42, 8},
        {CSettingHarmonics::kThdList, CtlKind::ComboBox, kListStyle, nullptr, 56, 71, 66, 60},
    }};

// The English words in the template stand until UpdateCaptions applies these texts.
const std::vector<PanelCaptionRow> kHarmonicsCaptions = {
    {kPanelTitleStripId, 3, CSettingHarmonics::kTitleKey},
    {CSettingHarmonics::kPllLabel, 3, 205},
    {CSettingHarmonics::kMinOrderLabel, 3, 203},
    {CSettingHarmonics::kMaxOrderLabel, 3, 204},
    {CSettingHarmonics::kThdLabel, 3, 206},
};

// The lists by field (1 to 4).
constexpr int kListIds[4] = {CSettingHarmonics::kPllList, CSettingHarmonics::kMinOrderList,
                             CSettingHarmonics::kMaxOrderList, CSettingHarmonics::kThdList};

// Field numbers start at 1, and any number outside 1 to 4 gives null. Callers that take a field
// from outside must test for that; the loops over 1 to 4 need not.
ParamItem* HarmonicsFieldItem(HarmonicsParam& r, int field) {
  switch (field) {
    case 1: return &r.PllSource;
    case 2: return &r.MinOrder;
    case 3: return &r.MaxOrder;
    case 4: return &r.ThdFormula;
    default: return nullptr;
  }
}
// The cast lets both overloads share one switch; the result is const again, so the record cannot
// be changed through it.
const ParamItem* HarmonicsFieldItem(const HarmonicsParam& r, int field) {
  return HarmonicsFieldItem(const_cast<HarmonicsParam&>(r), field);
}

panelkit::RowTable<HarmonicsParam> MakeRows() {
  panelkit::RowTable<HarmonicsParam> t;
  t.settingKey = kSettingHarmonics;
  t.className = kHarmonicsClassName;
  // The text keys follow the field order, not their own: field 2 has key 203 and field 1 has 205,
  // the same pairs as in the caption table.
  t.rows = {Row<HarmonicsParam>{1, 205, -1}, Row<HarmonicsParam>{2, 203, -1}, Row<HarmonicsParam>{3, 204, -1},
            Row<HarmonicsParam>{4, 206, -1}};
  // The Min Order row is there for a model that reports it.
  t.shown = [](const panelkit::Instrument&, const HarmonicsParam& r, int field) {
    // Fields 1, 3 and 4 always pass. Field 2 needs bit 0x4: Available 0x3 hides it, 0x7 shows it.
    return field != 2 || (r.Available & 0x4) != 0;
  };
  t.get = [](CEquipment& m, HarmonicsParam& r) { return m.GetHarmonicsParam(&r, 0, 0, 0); };
  t.set = [](CEquipment& m, HarmonicsParam& r) { return m.SetHarmonicsParam(&r, 0, 0, 0); };
  // False means an unknown field. A known field returns true even when its text is left empty.
  t.fieldText = [](int field, const HarmonicsParam& r, int element, QString& out) {
    out.clear();
    const ParamItem* item = HarmonicsFieldItem(r, field);
    if (!item) return false;
    // The settings belong to the instrument: its element columns stay empty;
    // a current index outside the list reads as no text.
    if (element == 0 && item->kind != 0) out = item->CurrentText();
    return true;
  };
  t.item = [](const HarmonicsParam& r, int field) { return HarmonicsFieldItem(r, field); };
  return t;
}

}  // namespace

panelkit::InstanceSlots<CSettingHarmonics> CSettingHarmonics::s_instances;

// Built at the first call and then shared by all panels. This works because its functions capture
// nothing and get the instrument and record as arguments.
const panelkit::RowTable<HarmonicsParam>& CSettingHarmonics::Rows() {
  static const panelkit::RowTable<HarmonicsParam> table = MakeRows();
  return table;
}

CSettingHarmonics::CSettingHarmonics(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingHarmonics;
  // All bits set, so the Min Order row counts as present until a load reports otherwise.
  record_.Available = -1;
  // Each range holds a single id, which lets one handler serve the four lists and still learn
  // which one changed.
  for (int id : kListIds)
    MapCommandRange(static_cast<fw::UINT>(id), static_cast<fw::UINT>(id), fw::CBN_SELCHANGE,
                    &CSettingHarmonics::OnSelChangeList);
}

CSettingBase::NotifyCallback CSettingHarmonics::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingHarmonics::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  // Index i stands for field i + 1 in kListIds, lists_ and Selection alike; the three must keep
  // the same order.
  for (int i = 0; i < 4; ++i) {
    fw::DDX_Control(pDX, kListIds[i], lists_[i]);
    fw::DDX_CBIndex(pDX, kListIds[i], Selection[i]);
  }
}

bool CSettingHarmonics::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // The load comes before the layout and captions because both depend on what the record says is
  // available.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false);
  ArrangeControls();
  UpdateCaptions();
  RefreshControls();
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingHarmonics::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingHarmonics::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingHarmonics::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

int CSettingHarmonics::LoadData(HarmonicsParam* record, int equipment, int field, bool highlight) {
  // A field's load rewrites all four cells of the instrument; the tree
  // lights only those whose text changed.
  return panelkit::LoadRecord(Rows(), *record, equipment, field, field != 0 ? ~std::uint64_t{0} : 0, highlight);
}

// Returns 0 on success, kEntryRefused for an unknown field or unreadable cell, or the write's own
// error. On failure record_ is not reloaded. On success record_ is reloaded from the current
// target, even when the caller passed another record.
int CSettingHarmonics::SetData(HarmonicsParam* record, int equipment, int field, bool fromTree, bool highlight) {
  UpdateData(true);
  if (fromTree) {
    ParamItem* item = HarmonicsFieldItem(*record, field);
    QString text;
    if (!item || !panelkit::ReadCell(Rows(), field, equipment, 0, &text)) return panelkit::kEntryRefused;
    item->current = panelkit::TreeTextChoice(*item, text);
    UpdateData(false);
  }
  const int result = panelkit::WriteRecord(Rows(), *record, panelkit::TargetsOf(equipment, 0, fromTree), field);
  if (result != 0) return result;
  UpdateData(true);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, highlight);
  RefreshTreeValues(highlight);
  UpdateData(false);
  return 0;
}

void CSettingHarmonics::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  // This object lives until the function returns, so its scope covers the added rows, the load and
  // the combo refresh.
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    panelkit::AddRows(Rows(), record_);
    panelkit::AppendCells(Rows());
  }
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false);
  RefreshControls();
  UpdateData(false);
}

void CSettingHarmonics::RefreshTreeValues(bool highlight) { panelkit::RefreshAllCells(Rows(), highlight); }

bool CSettingHarmonics::GetItemValueText(int field, const HarmonicsParam* record, int element, QString& out) const {
  return Rows().fieldText(field, *record, element, out);
}

// ---- Controls ----

void CSettingHarmonics::TakeSelections() {
  // An index outside the list becomes -1, which selects nothing. With three entries, current 2
  // stays 2 and current 3 becomes -1.
  for (int field = 1; field <= 4; ++field) {
    const ParamItem& item = *HarmonicsFieldItem(record_, field);
    Selection[field - 1] = item.current >= 0 && item.current < item.Count() ? item.current : -1;
  }
}

// Sets Selection but does not move it into the combo boxes; callers follow with UpdateData(false).
void CSettingHarmonics::RefreshControls() {
  for (int field = 1; field <= 4; ++field) panelkit::FillCombo(lists_[field - 1], *HarmonicsFieldItem(record_, field));
  TakeSelections();
  if (!GetSafeHwnd()) return;
  const int show = HasMinOrder() ? fw::SW_SHOW : fw::SW_HIDE;
  if (fw::Wnd* label = GetDlgItem(kMinOrderLabel)) label->ShowWindow(show);
  if (fw::Wnd* list = GetDlgItem(kMinOrderList)) list->ShowWindow(show);
}

void CSettingHarmonics::ArrangeControls() {
  // The shift is relative, so a second run would move the controls up again; arranged_ prevents
  // that.
  if (HasMinOrder() || arranged_) return;
  if (!panelkit::HasControl(*this, kMinOrderList)) return;
  const fw::RECT minOrder = panelkit::ControlRect(*this, kMinOrderList);
  arranged_ = true;
  // A list from top 100 to bottom 120 gives a shift of 25: the rows below move up by 25 and the
  // frame shrinks by as much.
  const int shift = (minOrder.bottom - minOrder.top) + 5;
  panelkit::MoveControls(*this, {kMaxOrderLabel, kMaxOrderList, kThdLabel, kThdList}, -shift);
  panelkit::ShrinkFrame(*this, frame_, shift);
}

void CSettingHarmonics::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kHarmonicsCaptions);
  panelkit::ApplyRowCaptions(Rows(), GetLangText(3, kTitleKey), record_);
}

void CSettingHarmonics::OnSelChangeList(fw::UINT id) {
  // Brings the new choice into Selection while record_ still holds the old one, so the two can be
  // compared below.
  UpdateData(true);
  int field = 0;
  for (int i = 0; i < 4; ++i)
    if (kListIds[i] == static_cast<int>(id)) field = i + 1;
  ParamItem* item = HarmonicsFieldItem(record_, field);
  // The null test must come first: an unmatched id leaves field at 0, and Selection[field - 1]
  // would then read index -1. An unchanged or empty selection writes nothing.
  if (!item || item->current == Selection[field - 1] || Selection[field - 1] < 0) return;
  item->current = Selection[field - 1];
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingHarmonics, target, field,
                                    [&] { return SetData(&record_, target, field, false, true); }))
    return;
  // SetData has reloaded record_, so the index is taken from there and may differ from the one
  // picked.
  TakeSelections();
  UpdateData(false);
}

// ---- The host's and the tree's calls ----

void CSettingHarmonics::ApplyTreeEdit(int equipment, int, int, int itemId) {
  UpdateData(true);
  // The edited instrument need not be the current target, so its values go into a scratch record
  // and leave record_ alone. The item id serves as the field number.
  HarmonicsParam scratch;
  LoadData(&scratch, equipment, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  RefreshControls();
  UpdateData(false);
}

int CSettingHarmonics::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  HarmonicsParam scratch;
  const int loaded = LoadData(&scratch, equipment, 0, false);
  panelkit::LogEquipment(kHarmonicsClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  // A failed load reports 0 and leaves mode untouched.
  if (loaded != 0) return 0;
  return panelkit::DescribeRow(Rows(), scratch, itemId, mode);
}

void CSettingHarmonics::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kHarmonicsClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  // Loads the instrument named by the caller, unlike SyncReLoadData, which loads the current
  // target and uses its equipment argument just for the log.
  LoadData(&record_, equipment, 0, false);
  RefreshControls();
  UpdateData(false);
}

void CSettingHarmonics::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kHarmonicsClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, highlight != 0);
  RefreshControls();
  // Mode 1 also refreshes the tree cells; other modes stop at the record and the combo boxes.
  if (mode == 1) RefreshTreeValues(highlight != 0);
  UpdateData(false);
}

void RegisterSettingHarmonics() {
  fw::RegisterDialogTemplate(kHarmonics409);
  RegisterPanelFactory(kSettingHarmonics, [] { return std::make_unique<CSettingHarmonics>(); });
}
