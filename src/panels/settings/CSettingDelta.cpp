/*
 * Runs a settings dialog whose state is one DeltaParam record, shown both in controls and as rows
 * of a parameter tree. A load fills record_ from the instrument, CopyChoices and
 * FillChoiceControls carry it into ComboIndex and the lists, and UpdateData(false) puts the
 * indexes on screen. Edits come back through SetData, from a list by way of OnSelectChange or from
 * a tree cell by way of ApplyTreeEdit; after a successful write the current target is loaded
 * afresh and the tree refreshed. Field numbers tie the parts together: one number names a tree
 * row, a ParamItem and a mask bit.
 */
#include "panels/settings/CSettingDelta.h"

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
#include "panels/settings/CSettingDeltaWiring.h"

namespace {

using panelkit::kListStyle;

using fw::CtlKind;
using panelkit::Row;

const QString kDeltaClassName = QStringLiteral("CSettingDelta");

// The last four numbers of an entry are x, y, width and height. The sum groups lie 16 units apart
// (lists at y 58, 74 and 90) with the separator and the mode below them; fitToAvailableFields
// relies on that order when it closes the gap of a missing group.
const fw::DlgTemplate kDelta1577{
    CSettingDelta::kTemplateId,
    fw::WS_CHILD,
    200,
    143,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Delta", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 130},
        {-1, CtlKind::GroupBox, 0, nullptr, 7, 17, 174, 34},
        {CSettingDelta::kPatternHeader, CtlKind::Static, fw::SS_LEFTNOWORDWRAP, nullptr, 9, 24, 169, 8},
        {CSettingDelta::kPatternWiring, CtlKind::Static, fw::SS_LEFTNOWORDWRAP, nullptr, 9, 32, 169, 8},
        {CSettingDelta::kPatternSum, CtlKind::Static, fw::SS_LEFTNOWORDWRAP, nullptr, 9, 40, 169, 8},
        {CSettingDelta::kLabelA, CtlKind::Static, 0, "SigmaA", 12, 60, 38, 8},
        {CSettingDelta::kLabelB, CtlKind::Static, 0, "SigmaB", 12, 76, 38, 8},
        {CSettingDelta::kLabelC, CtlKind::Static, 0, "SigmaC", 12, 92, 38, 8},
        {CSettingDelta::kWiringA, CtlKind::Static, fw::SS_CENTERIMAGE, nullptr, 51, 58, 47, 12},
        {CSettingDelta::kWiringB, CtlKind::Static, fw::SS_CENTERIMAGE, nullptr, 51, 74, 47, 12},
        {CSettingDelta::kWiringC, CtlKind::Static, fw::SS_CENTERIMAGE, nullptr, 51, 91, 47, 12},
        {CSettingDelta::kTypeA, CtlKind::ComboBox, kListStyle, nullptr, 110, 58, 60, 60},
        {CSettingDelta::kTypeB, CtlKind::ComboBox, kListStyle, nullptr, 110, 74, 60, 60},
        {CSettingDelta::kTypeC, CtlKind::ComboBox, kListStyle, nullptr, 110, 90, 60, 60},
        {CSettingDelta::kSeparator, CtlKind::Static, fw::SS_ETCHEDFRAME, nullptr, 9, 108, 170, 1},
        {CSettingDelta::kModeLabel, CtlKind::Static, 0, "Delta Measure Mode", 12, 116, 67, 8},
        {CSettingDelta::kModeList, CtlKind::ComboBox, kListStyle, nullptr, 84, 114, 51, 60},
    }};

// Control, text group and text id. The row table uses 322, 323, 324 and 326 too, so a control and
// its tree row draw on the same text.
const std::vector<PanelCaptionRow> kDeltaCaptions = {
    {kPanelTitleStripId, 3, CSettingDelta::kTitleKey},
    {CSettingDelta::kLabelA, 3, 322},
    {CSettingDelta::kLabelB, 3, 323},
    {CSettingDelta::kLabelC, 3, 324},
    {CSettingDelta::kModeLabel, 3, 326},
};

// The combo table: control, field.
using panelkit::ListChoice;
// A row's position here is also its index in combos_ and ComboIndex, so the three must keep the
// same order and length. Each field needs a case in DeltaItemOf, whose result is dereferenced for
// these rows, and must be below 32 to fit the field mask.
constexpr ListChoice kDeltaCombos[4] = {{CSettingDelta::kTypeA, 4},
                                        {CSettingDelta::kTypeB, 7},
                                        {CSettingDelta::kTypeC, 10},
                                        {CSettingDelta::kModeList, 11}};

// Available holds one bit per field number. With Available = 0x240 bits 6 and 9 are set, so HasB
// and HasC are true and HasMode is false.
bool HasBit(const DeltaParam& r, int bit) { return (r.Available >> bit) & 1; }
// Bit 6 belongs to the wiring of the second group but also decides for its type, field 7; bit 9
// does the same for field 10.
bool HasB(const DeltaParam& r) { return HasBit(r, 6); }
bool HasC(const DeltaParam& r) { return HasBit(r, 9); }
bool HasMode(const DeltaParam& r) { return HasBit(r, 11); }

// Null means that the field has no choice to edit, as with the wiring rows 2, 5 and 8, and SetData
// turns it into a refusal. The pointer leads into r and is valid only as long as r is.
ParamItem* DeltaItemOf(DeltaParam& r, int field) {
  switch (field) {
    case 4: return &r.DeltaTypeA;
    case 7: return &r.DeltaTypeB;
    case 10: return &r.DeltaTypeC;
    case 11: return &r.DeltaMode;
    default: return nullptr;
  }
}

}  // namespace

// Shared by all panels of the class: OnInitDialog enters a panel under its place, and
// ClearInstance empties that slot.
panelkit::InstanceSlots<CSettingDelta> CSettingDelta::s_instances;

// Built on the first call and shared by every panel afterwards, so it must hold nothing that
// belongs to one panel or instrument. What varies reaches its functions as arguments.
const panelkit::RowTable<DeltaParam>& CSettingDelta::Rows() {
  static const panelkit::RowTable<DeltaParam> table = [] {
    panelkit::RowTable<DeltaParam> t;
    t.settingKey = kSettingDelta;
    t.className = kDeltaClassName;
    // Item id, text id and parent item, then for some rows the test whether a record offers them.
    // Row 7 has text 325, hangs under row 5 and needs HasB. Parents stand before their children.
    t.rows = {Row<DeltaParam>{0},
              Row<DeltaParam>{2, 322, -1},
              Row<DeltaParam>{4, 325, 2},
              Row<DeltaParam>{5, 323, -1, {}, HasB},
              Row<DeltaParam>{7, 325, 5, {}, HasB},
              Row<DeltaParam>{8, 324, -1, {}, HasC},
              Row<DeltaParam>{10, 325, 8, {}, HasC},
              Row<DeltaParam>{11, 326, -1, {}, HasMode}};
    t.get = [](CEquipment& m, DeltaParam& r) { return m.GetDeltaParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, DeltaParam& r) { return m.SetDeltaParam(&r, 0, 0, 0); };
    // False means an unknown item; true with an empty text means a known item with nothing to
    // show. Elements other than 0 get that empty text.
    t.fieldText = [](int itemId, const DeltaParam& r, int element, QString& out) {
      out.clear();
      switch (itemId) {
        case 2:
        case 5:
        case 8: {
          if (element != 0) return true;
          // Item 5 with WiringB = "P1W2" gives text 323 followed by [P1W2].
          const int label = itemId == 2 ? 322 : itemId == 5 ? 323 : 324;
          const QString& wiring = itemId == 2 ? r.WiringA : itemId == 5 ? r.WiringB : r.WiringC;
          out = GetLangText(3, label) + QStringLiteral("[%1]").arg(wiring);
          return true;
        }
        case 4:
        case 7:
        case 10:
        case 11: {
          // The cast lets one lookup serve const records too; nothing is written through it. The
          // case labels above must all be known to DeltaItemOf, or item would be null here.
          const ParamItem* item = DeltaItemOf(const_cast<DeltaParam&>(r), itemId);
          if (element == 0 && item->kind != 0) out = item->CurrentText();
          return true;
        }
        default: return false;
      }
    };
    t.item = [](const DeltaParam& r, int itemId) -> const ParamItem* {
      return DeltaItemOf(const_cast<DeltaParam&>(r), itemId);
    };
    return t;
  }();
  return table;
}

// Makes a new filtered copy at each call, so keep the result in a local when several steps need
// it, as LoadTreeItems does.
panelkit::RowTable<DeltaParam> CSettingDelta::ShownRows() const { return deltawiring::ShownRows(Rows()); }

CSettingDelta::CSettingDelta(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingDelta;
  // Something to draw before the first load.
  record_.ElementCount = 1;
  record_.WiringPattern = QStringLiteral("P1W2");
  // The four lists share one handler, which works out from the sender which of them changed.
  for (const ListChoice& c : kDeltaCombos) MapCommand(c.control, fw::CBN_SELCHANGE, &CSettingDelta::OnSelectChange);
}

CSettingBase::NotifyCallback CSettingDelta::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// Of the panel's own data this moves only ComboIndex. record_ takes no part in it, so the handlers
// copy between the two themselves.
void CSettingDelta::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  deltawiring::ExchangeControls(pDX, pattern_, kDeltaCombos, combos_, ComboIndex);
}

// The order matters: fitToAvailableFields and UpdateCaptions read record_, so the load comes
// before them, and UpdateData(false) comes last, when ComboIndex holds the loaded choices.
bool CSettingDelta::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  fitToAvailableFields();
  UpdateCaptions();
  CopyChoices();
  FillChoiceControls(-1);
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingDelta::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // The reload message ends here with result 1; the base class does not get it.
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingDelta::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingDelta::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

int CSettingDelta::LoadData(DeltaParam* record, int equipment, int field, int treeMask, bool highlight) {
  // The cast turns a mask of -1 into 0xFFFFFFFF, bits 0 to 31, with no sign extension if it is
  // widened later. The record need not be record_: tree edits load other instruments into a
  // scratch record this way.
  return panelkit::LoadRecord(ShownRows(), *record, equipment, field, static_cast<std::uint32_t>(treeMask), highlight);
}

// Writes one field and returns 0, or the code that stopped it. For a tree edit the new choice is
// first read from the cell's text; for a list the caller has already put it in the record. After
// success record_ is loaded from the current target, even when the record written belongs to
// another instrument, while ComboIndex is left for the caller to renew.
int CSettingDelta::SetData(DeltaParam* record, int equipment, int field, bool fromTree, bool highlight) {
  UpdateData(true);
  if (fromTree) {
    ParamItem* item = DeltaItemOf(*record, field);
    if (!item) return panelkit::kEntryRefused;  // the sum group rows are read-only
    QString text;
    if (!panelkit::ReadCell(Rows(), field, equipment, 0, &text)) return panelkit::kEntryRefused;
    item->current = panelkit::TreeTextChoice(*item, text);
  }
  const int result = panelkit::WriteRecord(Rows(), *record, panelkit::TargetsOf(equipment, 0, fromTree), field);
  if (result != 0) return result;
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, highlight);
  UpdateAllTreeItems(highlight);
  UpdateData(false);
  return 0;
}

// If AddsTreeGroup deals with the call, nothing more happens. Otherwise the rows are built,
// provided the group item exists, and the panel is loaded anew. The TreeLoad object lives until
// the return, so it spans both steps.
void CSettingDelta::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    const panelkit::RowTable<DeltaParam> rows = ShownRows();
    // Rows come before their cells. AddRows gets record_ as the previous load left it, since the
    // reload follows only below.
    panelkit::AddRows(rows, record_);
    panelkit::AppendCells(rows);
  }
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, false);
  CopyChoices();
  FillChoiceControls(-1);
  UpdateData(false);
}

void CSettingDelta::UpdateAllTreeItems(bool highlight) { panelkit::RefreshAllCells(ShownRows(), highlight); }

// Goes through the full table, so it also gives text for a row that the tree leaves out.
bool CSettingDelta::GetFieldText(int field, const DeltaParam* record, int element, QString& out) const {
  return Rows().fieldText(field, *record, element, out);
}

int CSettingDelta::ReloadPanel(int, int highlight) {
  record_.Mask = -1;
  const int target = panelkit::CurrentTarget().equipment;
  CEquipment* model = panelkit::EquipmentAt(target);
  if (!model || !model->IsDeltaEnable()) return 0;
  // The tree mask -1 covers every cell, unlike the 0 of the other loads here.
  LoadData(&record_, target, 0, -1, highlight != 0);
  CopyChoices();
  FillChoiceControls(-1);
  UpdateData(false);
  return 0;
}

// ---- Controls ----

void CSettingDelta::CopyChoices() { deltawiring::TakeChoices(kDeltaCombos, ComboIndex, record_, DeltaItemOf); }

// Bits 4, 7, 10 and 11 of fieldMask renew the lists, bits 3, 6 and 9 the wiring texts, and bit 1
// the drawing. A mask of 0x88, bits 3 and 7, would renew the first wiring text and the second type
// list.
void CSettingDelta::FillChoiceControls(int fieldMask) {
  const auto bit = [fieldMask](int n) { return (static_cast<unsigned>(fieldMask) >> n) & 1u; };
  deltawiring::FillLists(kDeltaCombos, combos_, ComboIndex, record_, DeltaItemOf, fieldMask);
  // A panel without a window has its ComboIndex renewed by now; the rest needs real controls.
  if (!GetSafeHwnd()) return;
  if (bit(3)) SetDlgItemText(kWiringA, QLatin1Char(' ') + record_.WiringA);
  if (bit(6)) SetDlgItemText(kWiringB, QLatin1Char(' ') + record_.WiringB);
  if (bit(9)) SetDlgItemText(kWiringC, QLatin1Char(' ') + record_.WiringC);
  if (bit(1)) deltawiring::RefreshWiringPattern(pattern_, record_.ElementCount, record_.WiringPattern);
  // Visibility follows the record, whatever the mask says.
  panelkit::ShowControls(*this, {kLabelB, kWiringB, kTypeB}, HasB(record_));
  panelkit::ShowControls(*this, {kLabelC, kWiringC, kTypeC}, HasC(record_));
  panelkit::ShowControls(*this, {kSeparator, kModeLabel, kModeList}, HasMode(record_));
}

// Works from record_ and from where the controls are now, so it has to run after the first load
// and only once: a second call would shift them again.
void CSettingDelta::fitToAvailableFields() {
  const auto height = [this](int id) {
    fw::RECT r;
    GetDlgItem(id)->GetWindowRect(&r);
    return r.bottom - r.top;
  };
  // A missing group takes away its list's height plus 5, a missing mode its list's height plus 20.
  // With lists 20 pixels high and the last two groups missing, shrink is 25 + 25 = 50.
  int shrink = 0;
  if (!HasBit(record_, 3)) shrink += height(kTypeA) + 5;
  if (!HasB(record_)) shrink += height(kTypeB) + 5;
  if (!HasC(record_)) shrink += height(kTypeC) + 5;
  if (!HasMode(record_)) shrink += height(kModeList) + 20;
  if (shrink == 0) return;
  for (int id : {kSeparator, kModeLabel, kModeList}) {
    fw::Wnd* control = GetDlgItem(id);
    fw::RECT r;
    control->GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, while MoveWindow expects those of the dialog's
    // client area.
    ScreenToClient(&r);
    control->MoveWindow(r.left, r.top - shrink, r.right - r.left, r.bottom - r.top);
  }
  panelkit::ShrinkFrame(*this, frame_, shrink);
}

void CSettingDelta::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kDeltaCaptions);
  panelkit::ApplyRowCaptions(ShownRows(), GetLangText(3, kTitleKey), record_);
}

// After UpdateData(true) ComboIndex holds the user's choice and record_ still the previous one, so
// comparing them drops a choice that changes nothing. A change in kTypeB gives i = 1 and field 7,
// hence DeltaTypeB.
void CSettingDelta::OnSelectChange() {
  const int i = panelkit::SenderListChoice(kDeltaCombos);
  if (i < 0) return;
  UpdateData(true);
  const int field = kDeltaCombos[i].field;
  ParamItem& item = *DeltaItemOf(record_, field);
  if (ComboIndex[i] == item.current) return;
  item.current = ComboIndex[i];
  const int target = panelkit::CurrentTarget().equipment;
  // The lambda refers to locals of this method, so it must not be kept beyond the call.
  if (!panelkit::ApplyControlChange(this, kSettingDelta, target, field,
                                    [&] { return SetData(&record_, target, field, false, true); }))
    return;
  UpdateData(false);
}

// ---- The host's and the tree's calls ----

void CSettingDelta::ApplyTreeEdit(int equipment, int, int, int itemId) {
  UpdateData(true);
  // The edited instrument need not be the current target, so its record goes into scratch. It is
  // loaded first because the whole record is handed over in the write, and the other fields must
  // hold that instrument's values.
  DeltaParam scratch;
  LoadData(&scratch, equipment, 0, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  // SetData has reloaded record_ but not ComboIndex, so the choices are carried over here.
  CopyChoices();
  FillChoiceControls(-1);
  UpdateData(false);
}

// The answer rests on a fresh record of the instrument asked about, not on record_. If that load
// fails the result is 0 and mode is not filled in.
int CSettingDelta::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  DeltaParam scratch;
  const int loaded = LoadData(&scratch, equipment, 0, 0, false);
  panelkit::LogEquipment(kDeltaClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  if (loaded != 0) return 0;
  return panelkit::DescribeRow(Rows(), scratch, itemId, mode);
}

void CSettingDelta::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kDeltaClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  // Here record_ takes the values of the instrument named by the caller, which may not be the
  // current target.
  LoadData(&record_, equipment, 0, 0, false);
  CopyChoices();
  FillChoiceControls(-1);
  UpdateData(false);
}

// The instrument and element passed in serve only the log; the record comes from the current
// target. The key list is ignored, and mode 1 also refreshes the tree cells.
void CSettingDelta::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kDeltaClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, 0, highlight != 0);
  CopyChoices();
  FillChoiceControls(-1);
  if (mode == 1) UpdateAllTreeItems(highlight != 0);
  UpdateData(false);
}

// Hands over a namespace-level template object, so it must run after this file's static objects
// are built.
void RegisterSettingDelta() {
  fw::RegisterDialogTemplate(kDelta1577);
  RegisterPanelFactory(kSettingDelta, [] { return std::make_unique<CSettingDelta>(); });
}
