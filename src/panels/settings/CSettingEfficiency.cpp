/*
 * Runs a settings dialog for four efficiency fractions with selectable numerators and
 * denominators, two sums of four selectable terms, and a compensation switch. record_ holds the
 * last loaded state; UpdateControlValues copies it into the dialog data, FillChoiceControls
 * refills the lists and decides what is visible, and UpdateData moves the data to and from the
 * controls. Edits from a list, the check box or a tree cell end in SetData, which writes one
 * field, reloads the current target and refreshes the tree. The compensation takes two tests:
 * whether the target has it, and whether the instrument concerned lets it change.
 */
#include "panels/settings/CSettingEfficiency.h"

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

const QString kEfficiencyClassName = QStringLiteral("CSettingEfficiency");
// The fraction bar as plain text, shared by the four formulas.
constexpr const char* kFraction = "= ------------------- * 100 [%]";

// A formula is a numerator list, the bar and a denominator list, at y 69, 82 and 92 for the first
// one. The check box at y 272 is the lowest item in the frame, which ends at 7 + 282 = 289, so the
// frame can shrink when the box is absent without any control having to move.
const fw::DlgTemplate kEfficiency1581{
    CSettingEfficiency::kTemplateId,
    fw::WS_CHILD,
    200,
    294,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Efficiency", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 282},
        {-1, CtlKind::GroupBox, 0, nullptr, 7, 17, 174, 34},
        {CSettingEfficiency::kPatternHeader, CtlKind::Static, fw::SS_LEFTNOWORDWRAP, nullptr, 9, 24, 169, 8},
        {CSettingEfficiency::kPatternWiring, CtlKind::Static, fw::SS_LEFTNOWORDWRAP, nullptr, 9, 32, 169, 8},
        {CSettingEfficiency::kPatternSum, CtlKind::Static, fw::SS_LEFTNOWORDWRAP, nullptr, 9, 40, 169, 8},
        {CSettingEfficiency::kEta1Label, CtlKind::Static, 0, "Eta1", 7, 82, 16, 8},
        {CSettingEfficiency::kEta1Line, CtlKind::Static, 0, kFraction, 24, 82, 94, 8},
        {CSettingEfficiency::kEta1N, CtlKind::ComboBox, kListStyle, nullptr, 33, 69, 47, 60},
        {CSettingEfficiency::kEta1D, CtlKind::ComboBox, kListStyle, nullptr, 33, 92, 47, 60},
        {CSettingEfficiency::kEta2Label, CtlKind::Static, 0, "Eta2", 8, 127, 16, 8},
        {CSettingEfficiency::kEta2Line, CtlKind::Static, 0, kFraction, 24, 127, 94, 8},
        {CSettingEfficiency::kEta2N, CtlKind::ComboBox, kListStyle, nullptr, 33, 114, 47, 60},
        {CSettingEfficiency::kEta2D, CtlKind::ComboBox, kListStyle, nullptr, 33, 137, 47, 60},
        {CSettingEfficiency::kEta3Label, CtlKind::Static, 0, "Eta3", 7, 189, 16, 8},
        {CSettingEfficiency::kEta3Line, CtlKind::Static, 0, kFraction, 24, 189, 94, 8},
        {CSettingEfficiency::kEta3N, CtlKind::ComboBox, kListStyle, nullptr, 33, 175, 47, 60},
        {CSettingEfficiency::kEta3D, CtlKind::ComboBox, kListStyle, nullptr, 33, 199, 47, 60},
        {CSettingEfficiency::kEta4Label, CtlKind::Static, 0, "Eta4", 8, 234, 16, 8},
        {CSettingEfficiency::kEta4Line, CtlKind::Static, 0, kFraction, 24, 234, 94, 8},
        {CSettingEfficiency::kEta4N, CtlKind::ComboBox, kListStyle, nullptr, 33, 221, 47, 60},
        {CSettingEfficiency::kEta4D, CtlKind::ComboBox, kListStyle, nullptr, 33, 244, 47, 60},
        {CSettingEfficiency::kUdef1Frame, CtlKind::GroupBox, 0, "Udef1", 123, 57, 57, 100},
        {CSettingEfficiency::kUdef1Item1, CtlKind::ComboBox, kListStyle, nullptr, 128, 69, 47, 60},
        {-1, CtlKind::Static, 0, "+", 148, 82, 8, 8},
        {CSettingEfficiency::kUdef1Item2, CtlKind::ComboBox, kListStyle, nullptr, 128, 92, 47, 60},
        {-1, CtlKind::Static, 0, "+", 148, 105, 8, 8},
        {CSettingEfficiency::kUdef1Item3, CtlKind::ComboBox, kListStyle, nullptr, 128, 114, 47, 60},
        {-1, CtlKind::Static, 0, "+", 148, 127, 8, 8},
        {CSettingEfficiency::kUdef1Item4, CtlKind::ComboBox, kListStyle, nullptr, 128, 137, 47, 60},
        {CSettingEfficiency::kUdef2Frame, CtlKind::GroupBox, 0, "Udef2", 123, 164, 57, 100},
        {CSettingEfficiency::kUdef2Item1, CtlKind::ComboBox, kListStyle, nullptr, 128, 175, 47, 60},
        {-1, CtlKind::Static, 0, "+", 148, 189, 8, 8},
        {CSettingEfficiency::kUdef2Item2, CtlKind::ComboBox, kListStyle, nullptr, 128, 199, 47, 60},
        {-1, CtlKind::Static, 0, "+", 148, 212, 8, 8},
        {CSettingEfficiency::kUdef2Item3, CtlKind::ComboBox, kListStyle, nullptr, 128, 221, 47, 60},
        {-1, CtlKind::Static, 0, "+", 148, 235, 8, 8},
        {CSettingEfficiency::kUdef2Item4, CtlKind::ComboBox, kListStyle, nullptr, 128, 244, 47, 60},
        {CSettingEfficiency::kCompensationCheck, CtlKind::CheckBox, fw::WS_TABSTOP, "Efficiency Compensation", 11, 272,
         94, 10},
    }};

// Control, text group and text id. The texts 337, 338 and 341 to 344 are missing here because they
// name tree rows only.
const std::vector<PanelCaptionRow> kEfficiencyCaptions = {
    {kPanelTitleStripId, 3, CSettingEfficiency::kTitleKey},
    {CSettingEfficiency::kEta1Label, 3, 333},
    {CSettingEfficiency::kEta2Label, 3, 334},
    {CSettingEfficiency::kEta3Label, 3, 335},
    {CSettingEfficiency::kEta4Label, 3, 336},
    {CSettingEfficiency::kUdef1Frame, 3, 339},
    {CSettingEfficiency::kUdef2Frame, 3, 340},
    {CSettingEfficiency::kCompensationCheck, 3, 345},
};

// The combo table: control, field.
using panelkit::ListChoice;
// A row's position is its index in combos_ and ComboIndex, so kUdef1Item1 with field 15 has index
// 8. The skipped numbers 5, 8, 11, 14 and 19 are heading rows without a choice. The compensation
// is not listed, since it is a check box with its own handler.
constexpr ListChoice kEfficiencyCombos[16] = {
    {CSettingEfficiency::kEta1N, 3},       {CSettingEfficiency::kEta1D, 4},       {CSettingEfficiency::kEta2N, 6},
    {CSettingEfficiency::kEta2D, 7},       {CSettingEfficiency::kEta3N, 9},       {CSettingEfficiency::kEta3D, 10},
    {CSettingEfficiency::kEta4N, 12},      {CSettingEfficiency::kEta4D, 13},      {CSettingEfficiency::kUdef1Item1, 15},
    {CSettingEfficiency::kUdef1Item2, 16}, {CSettingEfficiency::kUdef1Item3, 17}, {CSettingEfficiency::kUdef1Item4, 18},
    {CSettingEfficiency::kUdef2Item1, 20}, {CSettingEfficiency::kUdef2Item2, 21}, {CSettingEfficiency::kUdef2Item3, 22},
    {CSettingEfficiency::kUdef2Item4, 23},
};

// The grey has equal red, green and blue parts, so it is the same in either byte order.
constexpr ItemStyle kGreyStyle{1, 0x808080, 0xFFFFFF};

// With word = 0x600 bits 9 and 10 are set, so HasEta3 and HasEta3D are true and HasEta4 is false.
bool WordBit(int word, int n) { return (word >> n) & 1; }
// Bit 9 decides for the heading row and the numerator row of the third formula, bit 10 for its
// denominator row; bits 12 and 13 divide the fourth in the same way. The dialog's controls follow
// bits 9 and 12 alone.
bool HasEta3(const EfficiencyParam& r) { return WordBit(r.Available, 9); }
bool HasEta3D(const EfficiencyParam& r) { return WordBit(r.Available, 10); }
bool HasEta4(const EfficiencyParam& r) { return WordBit(r.Available, 12); }
bool HasEta4D(const EfficiencyParam& r) { return WordBit(r.Available, 13); }
bool HasCompensation(const EfficiencyParam& r) { return WordBit(r.Available, CSettingEfficiency::kCompensationField); }
// Available says that the switch exists, Enabled that its value may change. With the first bit set
// and the second clear, the tree cell is grey and the check box visible but disabled.
bool CompensationChangeable(const EfficiencyParam& r) {
  return WordBit(r.Enabled, CSettingEfficiency::kCompensationField);
}

// Field 17 gives Udef1Items[2] and field 22 gives Udef2Items[2], while the headings 14 and 19 just
// below the two ranges give null, like the other headings. Callers look up the switch by
// kCompensationField, so that constant has to agree with case 24.
ParamItem* EfficiencyItemOf(EfficiencyParam& r, int field) {
  switch (field) {
    case 3: return &r.Eta1Numerator;
    case 4: return &r.Eta1Denominator;
    case 6: return &r.Eta2Numerator;
    case 7: return &r.Eta2Denominator;
    case 9: return &r.Eta3Numerator;
    case 10: return &r.Eta3Denominator;
    case 12: return &r.Eta4Numerator;
    case 13: return &r.Eta4Denominator;
    case 24: return &r.Compensation;
    default:
      if (field >= 15 && field <= 18) return &r.Udef1Items[field - 15];
      if (field >= 20 && field <= 23) return &r.Udef2Items[field - 20];
      return nullptr;
  }
}

}  // namespace

// Holds the panels by place; a panel enters itself in OnInitDialog and leaves through
// ClearInstance.
panelkit::InstanceSlots<CSettingEfficiency> CSettingEfficiency::s_instances;

// One table serves all panels and is built on the first call. Its functions get the instrument or
// record as an argument, so no state of a panel may be captured in it.
const panelkit::RowTable<EfficiencyParam>& CSettingEfficiency::Rows() {
  static const panelkit::RowTable<EfficiencyParam> table = [] {
    using R = Row<EfficiencyParam>;
    panelkit::RowTable<EfficiencyParam> t;
    t.settingKey = kSettingEfficiency;
    t.className = kEfficiencyClassName;
    // Item id, text id and parent item, with a test on the rows that not every record offers.
    // Headings have the parent -1 and come before their children. The texts 337 and 338 repeat
    // under each formula, so only the parent tells which formula such a row belongs to.
    t.rows = {R{0},
              R{2, 333, -1},
              R{3, 337, 2},
              R{4, 338, 2},
              R{5, 334, -1},
              R{6, 337, 5},
              R{7, 338, 5},
              R{8, 335, -1, {}, HasEta3},
              R{9, 337, 8, {}, HasEta3},
              R{10, 338, 8, {}, HasEta3D},
              R{11, 336, -1, {}, HasEta4},
              R{12, 337, 11, {}, HasEta4},
              R{13, 338, 11, {}, HasEta4D},
              R{14, 339, -1}};
    // For i = 2 this adds row 17 with text 343 under heading 14; the second loop adds row 22 with
    // the same text under heading 19.
    for (int i = 0; i < 4; ++i) t.rows.push_back(R{15 + i, 341 + i, 14});
    t.rows.push_back(R{19, 340, -1});
    for (int i = 0; i < 4; ++i) t.rows.push_back(R{20 + i, 341 + i, 19});
    t.rows.push_back(R{kCompensationField, 345, -1, {}, HasCompensation});
    t.rows.push_back(R{0});
    t.get = [](CEquipment& m, EfficiencyParam& r) { return m.GetEfficiencyParam(&r, 0, 0, 0); };
    t.set = [](CEquipment& m, EfficiencyParam& r) { return m.SetEfficiencyParam(&r, 0, 0, 0); };
    t.fieldText = [](int itemId, const EfficiencyParam& r, int element, QString& out) {
      out.clear();
      // A heading has no item and so returns false. A row with an item returns true even when its
      // text stays empty, which happens for elements other than 0 and for items whose kind is 0.
      const ParamItem* item = EfficiencyItemOf(const_cast<EfficiencyParam&>(r), itemId);
      if (!item) return false;
      if (element != 0 || item->kind == 0) return true;
      // The switch shows on or off words instead of a list choice, and stays blank for a record
      // that lacks it.
      if (itemId == kCompensationField)
        out = HasCompensation(r) ? panelkit::OnOffText(*item) : QString();
      else
        out = item->CurrentText();
      return true;
    };
    // A compensation its instrument does not let change gets no editor.
    t.item = [](const EfficiencyParam& r, int itemId) -> const ParamItem* {
      if (itemId == kCompensationField && !CompensationChangeable(r)) return nullptr;
      return EfficiencyItemOf(const_cast<EfficiencyParam&>(r), itemId);
    };
    return t;
  }();
  return table;
}

// The filter goes onto a copy, so the shared table stays as it is and the caller may change the
// result, as UpdateAllTreeItems does.
panelkit::RowTable<EfficiencyParam> CSettingEfficiency::ShownRows() const {
  return deltawiring::ShownRows(Rows());
}

CSettingEfficiency::CSettingEfficiency(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingEfficiency;
  // One element and this pattern give the drawing something to show until a record is loaded.
  record_.ElementCount = 1;
  record_.WiringPattern = QStringLiteral("P1W2");
  // The lists share one handler that finds the sender in the table; the check box needs another,
  // as its value is no list index.
  for (const ListChoice& c : kEfficiencyCombos)
    MapCommand(c.control, fw::CBN_SELCHANGE, &CSettingEfficiency::OnSelectChange);
  MapCommand(kCompensationCheck, fw::BN_CLICKED, &CSettingEfficiency::OnCompensationClicked);
}

CSettingBase::NotifyCallback CSettingEfficiency::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

// Moves ComboIndex and Compensation between members and controls. record_ is not part of it, so a
// handler must copy a changed value into the record itself.
void CSettingEfficiency::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  deltawiring::ExchangeControls(pDX, pattern_, kEfficiencyCombos, combos_, ComboIndex);
  fw::DDX_Control(pDX, kCompensationCheck, compensationCheck_);
  fw::DDX_Check(pDX, kCompensationCheck, Compensation);
}

// The load comes before fitToAvailableFields and UpdateCaptions because both read record_.
// UpdateControlValues is needed although FillChoiceControls renews ComboIndex too: it alone sets
// Compensation, which UpdateData(false) then shows.
bool CSettingEfficiency::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false);
  fitToAvailableFields();
  UpdateCaptions();
  FillChoiceControls(-1);
  UpdateControlValues();
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingEfficiency::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  // This message is answered here and does not go on to the base class.
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingEfficiency::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingEfficiency::StartLoadData(int mode) {
  // Other modes do nothing.
  if (mode == 1) LoadTreeItems(1);
}

// ---- Record and tree ----

void CSettingEfficiency::GreyCompensation(const EfficiencyParam& record, int equipment, int lastElement) const {
  // Two records are asked: record_, the panel's own, tells whether the switch is present for the
  // target, and the one passed in tells whether its instrument allows a change.
  if (!HasCompensation(record_) || CompensationChangeable(record)) return;
  ParameterTree* tree = GetParameterTreeView();
  // lastElement is included, so 0 colours one cell and 3 colours the four cells 0 to 3.
  for (int element = 0; element <= lastElement; ++element)
    tree->SetItemColor(kSettingEfficiency, -1, kCompensationField, equipment, element, &kGreyStyle);
}

// Field 0 goes with an empty tree mask, another field with all 64 bits set. Only that second kind
// of load is followed by the grey colour, on element 0, and only if it succeeded. The loads in
// this file all pass field 0, so there the colour comes from LoadTreeItems and UpdateAllTreeItems.
int CSettingEfficiency::LoadData(EfficiencyParam* record, int equipment, int field, bool highlight) {
  const int result =
      panelkit::LoadRecord(ShownRows(), *record, equipment, field, field != 0 ? ~std::uint64_t{0} : 0, highlight);
  if (result == 0 && field != 0) GreyCompensation(*record, equipment, 0);
  return result;
}

// A tree edit takes its new value from the cell, whereas for a control the caller has already
// stored it in the record. A result other than 0 means that the field was refused or the write
// failed, and then nothing is reloaded. After success record_ is up to date, but ComboIndex and
// Compensation are not, so a caller coming from the tree has to renew them.
int CSettingEfficiency::SetData(EfficiencyParam* record, int equipment, int field, bool fromTree, bool highlight) {
  UpdateData(true);
  if (fromTree) {
    ParamItem* item = EfficiencyItemOf(*record, field);
    if (!item) return panelkit::kEntryRefused;  // the formula and sum rows carry no value
    // The switch must exist for the panel's target and be changeable on the edited instrument,
    // which can be another one; hence one test on record_ and one on the record passed in.
    if (field == kCompensationField && (!HasCompensation(record_) || !CompensationChangeable(*record)))
      return panelkit::kEntryRefused;
    QString text;
    if (!panelkit::ReadCell(Rows(), field, equipment, 0, &text)) return panelkit::kEntryRefused;
    // The cell of the switch is read as on or off and stored as 1 or 0; the other cells are
    // matched to one of the item's choices.
    if (field == kCompensationField)
      panelkit::SetOnOffValue(*item, panelkit::TreeTextIsOn(text) ? 1 : 0);
    else
      item->current = panelkit::TreeTextChoice(*item, text);
  }
  const int result = panelkit::WriteRecord(Rows(), *record, panelkit::TargetsOf(equipment, 0, fromTree), field);
  if (result != 0) return result;
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, highlight);
  UpdateAllTreeItems(highlight);
  UpdateData(false);
  return 0;
}

// Ends at once if AddsTreeGroup has dealt with the mode. Otherwise it builds the rows where a
// group item exists and then reloads record_, all while the TreeLoad object is alive.
void CSettingEfficiency::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  const panelkit::TreeLoad load(*this);
  if (TreeGroupItem()) {
    const panelkit::RowTable<EfficiencyParam> rows = ShownRows();
    panelkit::AddRows(rows, record_);
    panelkit::AppendCells(rows);
    // The table used above has no grey rule, so the switch is coloured in a second pass, from a
    // record read for each instrument. It has to follow AppendCells, which makes the cells to be
    // coloured.
    for (int index : panelkit::LeadingInstrumentIndexes()) {
      CEquipment* model = panelkit::EquipmentAt(index);
      EfficiencyParam r;
      r.Mask = -1;
      model->GetEfficiencyParam(&r, 0, 0, 0);
      // The element count is passed as the last index, so an instrument with 4 elements gets the
      // cells 0 to 4 coloured, five in all.
      GreyCompensation(r, index, model->GetElementNum(false));
    }
  }
  // The lists keep what they got when the panel was made.
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, false);
  UpdateData(false);
}

void CSettingEfficiency::UpdateAllTreeItems(bool highlight) {
  // A compensation its instrument does not let change is grey: from the
  // same read that gives the instrument's cells.
  panelkit::RowTable<EfficiencyParam> rows = ShownRows();
  // Captured by value, so the rule keeps the same answer for the whole refresh and does not refer
  // to the panel.
  const bool compensation = HasCompensation(record_);
  rows.grey = [compensation](const panelkit::Instrument&, const EfficiencyParam& r, int itemId) {
    return compensation && itemId == kCompensationField && !CompensationChangeable(r);
  };
  panelkit::RefreshAllCells(rows, highlight);
}

// Answers from the full table, also for rows that the tree does not show for this target.
bool CSettingEfficiency::GetFieldText(int field, const EfficiencyParam* record, int element, QString& out) const {
  return Rows().fieldText(field, *record, element, out);
}

int CSettingEfficiency::ReloadPanel(int, int highlight) {
  record_.Mask = -1;
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, highlight != 0);
  // The mask 2 has only bit 1 set, so the drawing is renewed but no list is refilled: for the
  // lowest list field (2 >> 3) & 1 is already 0. ComboIndex keeps its values too, while showing
  // and enabling controls still follow the new record.
  FillChoiceControls(2);
  UpdateData(false);
  return 0;
}

// ---- Controls ----

void CSettingEfficiency::FillChoiceControls(int fieldMask) {
  const auto bit = [fieldMask](int n) { return (static_cast<unsigned>(fieldMask) >> n) & 1u; };
  // Comes before the window test, so ComboIndex is renewed for the masked fields even in a panel
  // without a window.
  deltawiring::FillLists(kEfficiencyCombos, combos_, ComboIndex, record_, EfficiencyItemOf, fieldMask);
  if (!GetSafeHwnd()) return;
  if (bit(1)) deltawiring::RefreshWiringPattern(pattern_, record_.ElementCount, record_.WiringPattern);
  // A formula is shown or hidden as a whole, and this happens at every call, whatever the mask.
  panelkit::ShowControls(*this, {kEta3Label, kEta3Line, kEta3N, kEta3D}, HasEta3(record_));
  panelkit::ShowControls(*this, {kEta4Label, kEta4Line, kEta4N, kEta4D}, HasEta4(record_));
  panelkit::ShowControls(*this, {kCompensationCheck}, HasCompensation(record_));
  // A switch that exists but may not change stays visible and only loses its input.
  GetDlgItem(kCompensationCheck)->EnableWindow(CompensationChangeable(record_));
}

// Renews all the dialog data from record_ without touching a control, so UpdateData(false) has to
// follow before it is seen. When the record offers no choices for the switch, Count() is 0 and
// Compensation becomes 0 instead of being read from the item.
void CSettingEfficiency::UpdateControlValues() {
  deltawiring::TakeChoices(kEfficiencyCombos, ComboIndex, record_, EfficiencyItemOf);
  Compensation = record_.Compensation.Count() > 0 ? panelkit::OnOffValue(record_.Compensation) : 0;
}

// Only a missing switch shortens the frame. Missing third and fourth formulas leave their space
// empty, because the second sum beside them takes up the same height. A check box 20 pixels high
// gives 20 + 13 = 33 pixels. Call it once, after the first load, as each call would shrink the
// frame further.
void CSettingEfficiency::fitToAvailableFields() {
  if (HasCompensation(record_)) return;
  fw::RECT r;
  GetDlgItem(kCompensationCheck)->GetWindowRect(&r);
  panelkit::ShrinkFrame(*this, frame_, r.bottom - r.top + 13);
}

// The row captions depend on record_, so a record should be loaded before this runs.
void CSettingEfficiency::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kEfficiencyCaptions);
  panelkit::ApplyRowCaptions(ShownRows(), GetLangText(3, kTitleKey), record_);
}

// Writes only a real change: UpdateData(true) brings the new index into ComboIndex while record_
// still has the old one, and equal values end the call. A choice in kUdef1Item3 gives i = 10 and
// field 17, hence Udef1Items[2]. The record is changed before SetData runs, because SetData takes
// a control's value from there.
void CSettingEfficiency::OnSelectChange() {
  const int i = panelkit::SenderListChoice(kEfficiencyCombos);
  if (i < 0) return;
  UpdateData(true);
  const int field = kEfficiencyCombos[i].field;
  ParamItem& item = *EfficiencyItemOf(record_, field);
  if (ComboIndex[i] == item.current) return;
  item.current = ComboIndex[i];
  const int target = panelkit::CurrentTarget().equipment;
  if (!panelkit::ApplyControlChange(this, kSettingEfficiency, target, field,
                                    [&] { return SetData(&record_, target, field, false, true); }))
    return;
  UpdateData(false);
}

void CSettingEfficiency::OnCompensationClicked() {
  UpdateData(true);
  // Every click writes, also one that leaves the value as it was.
  if (record_.Compensation.Count() > 0) panelkit::SetOnOffValue(record_.Compensation, Compensation);
  const int target = panelkit::CurrentTarget().equipment;
  // The write runs inside ApplyControlChange through a lambda that refers to target, so it is
  // valid only during this call.
  if (!panelkit::ApplyControlChange(this, kSettingEfficiency, target, kCompensationField,
                                    [&] { return SetData(&record_, target, kCompensationField, false, true); }))
    return;
  UpdateData(false);
}

// ---- The host's and the tree's calls ----

void CSettingEfficiency::ApplyTreeEdit(int equipment, int, int, int itemId) {
  UpdateData(true);
  // A separate record keeps the edited instrument's values apart from those of the panel's target.
  // It is filled before the edit so that the fields not edited are written back as they were read.
  EfficiencyParam scratch;
  LoadData(&scratch, equipment, 0, false);
  if (SetData(&scratch, equipment, itemId, true, false) != 0) return;
  // The write renewed record_ alone. This brings the lists and the check box into line with it.
  UpdateControlValues();
  FillChoiceControls(-1);
  UpdateData(false);
}

// Returns 0 when the instrument's record cannot be loaded or when the panel's target has no
// compensation and that row is asked for. Otherwise DescribeRow decides from the fresh record,
// where the table's item function withholds a switch that may not change.
int CSettingEfficiency::GetControlEditMode(int equipment, int, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  EfficiencyParam scratch;
  const int loaded = LoadData(&scratch, equipment, 0, false);
  panelkit::LogEquipment(kEfficiencyClassName, QStringLiteral("GetControlEditMode"), equipment, 0);
  if (loaded != 0) return 0;
  if (itemId == kCompensationField && !HasCompensation(record_)) return 0;
  return panelkit::DescribeRow(Rows(), scratch, itemId, mode);
}

void CSettingEfficiency::SyncLoadData(int equipment, int, int, int) {
  panelkit::LogEquipment(kEfficiencyClassName, QStringLiteral("SyncLoadData"), equipment, 0);
  UpdateData(true);
  // Loads the instrument given by the caller into record_, so the panel then shows that one.
  LoadData(&record_, equipment, 0, false);
  UpdateControlValues();
  FillChoiceControls(-1);
  UpdateData(false);
}

// Reloads the current target, whichever instrument is named; the arguments for instrument and
// element go to the log only. With mode 1 the tree cells are refreshed as well, after record_ has
// been loaded, since their grey rule depends on it.
void CSettingEfficiency::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kEfficiencyClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  LoadData(&record_, panelkit::CurrentTarget().equipment, 0, highlight != 0);
  UpdateControlValues();
  FillChoiceControls(-1);
  if (mode == 1) UpdateAllTreeItems(highlight != 0);
  UpdateData(false);
}

// Run this after static initialisation, since it passes on the template object defined above. The
// factory makes each panel without a parent.
void RegisterSettingEfficiency() {
  fw::RegisterDialogTemplate(kEfficiency1581);
  RegisterPanelFactory(kSettingEfficiency, [] { return std::make_unique<CSettingEfficiency>(); });
}
