/*
 * Shows and edits an instrument's wiring settings twice over: in the dialog's eight combos and as
 * cells of the parameter tree. LoadData reads a record from the instrument and SetData writes one
 * back, then rereads, so both views show what the instrument holds and not what was asked for. A
 * change comes in through OnSelChangeCombo or ApplyTreeEdit; both pass through SetData and then
 * let ReloadDependents refresh the panels that build on the wiring. The tables kWiringRows and
 * kWiringCombos tie field, tree row, control and record item together, and the methods loop over
 * them. record_ is the panel's own target, and its AvailableFields decides which rows and controls
 * are shown, so it has to be loaded before the layout and the captions.
 */
#include "panels/settings/CSettingWiring.h"

#include <QComboBox>

#include <iterator>
#include <memory>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/UiTypes.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/kit/PanelEntries.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"
#include "panels/base/ParameterTree.h"

namespace {

using fw::CtlKind;

const QString kWiringClassName = QStringLiteral("CSettingWiring");

// Tree masks (bit n: row n): a pattern or first-element change refreshes
// the three groups' pattern and element rows; the independent setting its
// own row.
namespace w = panel::wiring;
// Bits 2, 3, 5, 6, 8 and 9, that is 0x36C. Bits 1, 4 and 7 are left out because those rows are the
// group headings, which have no cells.
constexpr int kMaskGroups = FieldBit(w::SigmaAPattern) | FieldBit(w::SigmaAElement) | FieldBit(w::SigmaBPattern) |
                            FieldBit(w::SigmaBElement) | FieldBit(w::SigmaCPattern) | FieldBit(w::SigmaCElement);
constexpr int kMaskIndependent = FieldBit(w::ElementIndependent);
// Kept apart from the instrument's fields because SetData writes the compensation element by
// element.
constexpr int kMaskCompensation = FieldBit(w::WiringCompensation);
// Fields 2, 3, 5, 6, 8, 9 and 10: the instrument's own settings.
constexpr int kInstrumentFields = kMaskGroups | kMaskIndependent;
// Target elements above this are written as element 1.
constexpr int kMaxTargetElement = 8;

// The application texts of the three refusals that show a warning.
constexpr int kTextMixedElementTypes = 2020;
constexpr int kTextTooFewElements = 2021;
constexpr int kTextElementsNotAssigned = 2026;

// Laid out as if each row were offered; CompactLayout closes the gaps of the absent ones when the
// dialog opens.
const fw::DlgTemplate kWiring408{
    CSettingWiring::kTemplateId,
    fw::WS_CHILD,
    200,
    148,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Wiring", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 7, 182, 136},
        {fw::IDC_STATIC, CtlKind::GroupBox, 0, nullptr, 7, 16, 174, 34},
        {CSettingWiring::kDiagramLine1, CtlKind::Static, 0, "", 9, 24, 169, 8},
        {CSettingWiring::kDiagramLine2, CtlKind::Static, 0, "", 9, 31, 169, 8},
        {CSettingWiring::kDiagramLine3, CtlKind::Static, 0, "", 9, 38, 169, 8},
        {CSettingWiring::kSigmaALabel, CtlKind::Static, 0, "SigmaA", 12, 60, 41, 8},
        {CSettingWiring::kSigmaAPattern, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 57, 58, 47, 60},
        {CSettingWiring::kSigmaAElement, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 110, 58, 60, 60},
        {CSettingWiring::kSigmaBLabel, CtlKind::Static, 0, "SigmaB", 12, 76, 41, 8},
        {CSettingWiring::kSigmaBPattern, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 57, 74, 47, 60},
        {CSettingWiring::kSigmaBElement, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 110, 74, 60, 60},
        {CSettingWiring::kSigmaCLabel, CtlKind::Static, 0, "SigmaC", 12, 92, 41, 8},
        {CSettingWiring::kSigmaCPattern, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 57, 90, 47, 60},
        {CSettingWiring::kSigmaCElement, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 110, 90, 60, 60},
        {CSettingWiring::kIndependentLabel, CtlKind::Static, 0, "Element Independent", 12, 109, 70, 8},
        // Unsorted: a list position is the driver's choice index.
        {CSettingWiring::kIndependentCombo, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 110, 106, 48, 30},
        {CSettingWiring::kCompensationLabel, CtlKind::Static, 0, "Wiring Compensation", 12, 124, 83, 10},
        {CSettingWiring::kCompensationCombo, CtlKind::ComboBox, fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP,
         nullptr, 110, 122, 48, 30},
    }};

// The language ids are those of the matching tree rows in kWiringRows, so a label and its row read
// the same in every language.
const std::vector<PanelCaptionRow> kWiringCaptions = {
    {kPanelTitleStripId, 3, CSettingWiring::kTitleKey},
    {CSettingWiring::kSigmaALabel, 3, 72},
    {CSettingWiring::kSigmaBLabel, 3, 73},
    {CSettingWiring::kSigmaCLabel, 3, 74},
    {CSettingWiring::kIndependentLabel, 3, 81},
    {CSettingWiring::kCompensationLabel, 3, 82},
};

// The tree rows in tree order. The row is created when the instrument
// offers its tree bit; its cells and caption are written when it offers its
// value bit (an element row whenever its group's pattern is offered).
struct WiringRow {
  // Also the field number and the bit number in a tree mask: row 5 is field w::SigmaBPattern and
  // mask bit 0x20.
  int itemId;
  int languageId;
  // The itemId of the heading above, or -1 for a row directly under the panel's group.
  int parentId;
  // Both bits are tested against a record's AvailableFields.
  int treeBit;
  int valueBit;
};
// A heading stands before its children, since LoadTreeItems adds the rows in this order and a
// child names its parent. With AvailableFields 0x80C the tree gets rows 1 and 2 (0x4), 3 (0x8) and
// 11 (0x800).
constexpr WiringRow kWiringRows[] = {
    {1, 72, -1, 0x4, 0x4},    {2, 75, 1, 0x4, 0x4},       {3, 78, 1, 0x8, 0x4},       {4, 73, -1, 0x20, 0x20},
    {5, 76, 4, 0x20, 0x20},   {6, 79, 4, 0x40, 0x20},     {7, 74, -1, 0x100, 0x100},  {8, 77, 7, 0x100, 0x100},
    {9, 80, 7, 0x200, 0x100}, {10, 81, -1, 0x400, 0x400}, {11, 82, -1, 0x800, 0x800},
};

// The combos in ComboIndex order: control, field, the record's item, the
// AvailableFields bit that shows it, its label, and the combo (index into
// this table) whose selection enables it.
struct WiringCombo {
  int controlId;
  int field;
  // Pointer to member, so one table serves both record_ and the scratch records.
  ParamItem WiringParam::*item;
  int shownBit;
  // 0 when the combo has no label of its own: the element combos share the line and the label of
  // their group's pattern.
  int labelId;
  // -1 when no other combo decides; UpdateControlStates then leaves the enabled state alone.
  int enabledBy;
};
// The positions matter: combos_ and ComboIndex run parallel to this table, enabledBy counts in it,
// and CompactLayout takes entries 0 to 2 as the three pattern lines. A new entry in the middle
// shifts all of these.
const WiringCombo kWiringCombos[] = {
    {CSettingWiring::kSigmaAPattern, w::SigmaAPattern, &WiringParam::SigmaAPattern, FieldBit(w::SigmaAPattern),
     CSettingWiring::kSigmaALabel, -1},
    {CSettingWiring::kSigmaBPattern, w::SigmaBPattern, &WiringParam::SigmaBPattern, FieldBit(w::SigmaBPattern),
     CSettingWiring::kSigmaBLabel, 0},
    {CSettingWiring::kSigmaCPattern, w::SigmaCPattern, &WiringParam::SigmaCPattern, FieldBit(w::SigmaCPattern),
     CSettingWiring::kSigmaCLabel, 1},
    {CSettingWiring::kSigmaAElement, w::SigmaAElement, &WiringParam::SigmaAElement, FieldBit(w::SigmaAElement), 0, -1},
    {CSettingWiring::kSigmaBElement, w::SigmaBElement, &WiringParam::SigmaBElement, FieldBit(w::SigmaBElement), 0, 3},
    {CSettingWiring::kSigmaCElement, w::SigmaCElement, &WiringParam::SigmaCElement, FieldBit(w::SigmaCElement), 0, 4},
    {CSettingWiring::kIndependentCombo, w::ElementIndependent, &WiringParam::ElementIndependent,
     FieldBit(w::ElementIndependent), CSettingWiring::kIndependentLabel, -1},
    {CSettingWiring::kCompensationCombo, w::WiringCompensation, &WiringParam::WiringCompensation,
     FieldBit(w::WiringCompensation), CSettingWiring::kCompensationLabel, -1},
};

// Finds the headings 1, 4 and 7 as well; it is ItemOfField that answers null for them.
const WiringRow* FindWiringRow(int itemId) {
  for (const WiringRow& row : kWiringRows)
    if (row.itemId == itemId) return &row;
  return nullptr;
}

// Points into the caller's record, so the result lives no longer than that record. Null for a
// heading or an unknown field.
ParamItem* ItemOfField(WiringParam& record, int field) {
  for (const WiringCombo& c : kWiringCombos)
    if (c.field == field) return &(record.*c.item);
  return nullptr;
}
// The cast only lets the overload above form the member's address; nothing is written through it
// and the result is const again.
const ParamItem* ItemOfField(const WiringParam& record, int field) {
  return ItemOfField(const_cast<WiringParam&>(record), field);
}

// The current choice's text; empty for a field without data or without a
// current choice.
QString CurrentChoiceText(const ParamItem& item) {
  if (item.kind == 0 || item.current < 0) return QString();
  return item.CurrentText();
}

// The target used for reading as well as for writing, so both agree on the element: 8 stays 8, 9
// becomes 1, and 0, the common column, passes unchanged.
panelkit::Target WiringTarget() {
  panelkit::Target t = panelkit::CurrentTarget();
  if (t.element > kMaxTargetElement) t.element = 1;
  return t;
}

}  // namespace

panelkit::InstanceSlots<CSettingWiring> CSettingWiring::s_instances;

const fw::DlgTemplate& CSettingWiring::Template() { return kWiring408; }

CSettingWiring::CSettingWiring(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingWiring;
  // Start values for the diagram, which FillControls draws from these two members.
  record_.ElementCount = 1;
  record_.PatternText = QStringLiteral("P1W2");
  // One handler serves all the combos; it finds out which one changed from the sender's control
  // id.
  for (const WiringCombo& c : kWiringCombos)
    MapCommand(c.controlId, fw::CBN_SELCHANGE, &CSettingWiring::OnSelChangeCombo);
}

CSettingBase::NotifyCallback CSettingWiring::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingWiring::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kDiagramLine1, pattern_.headerStatic);
  fw::DDX_Control(pDX, kDiagramLine2, pattern_.wiringStatic);
  fw::DDX_Control(pDX, kDiagramLine3, pattern_.sumStatic);
  // ComboIndex[i] is what UpdateData moves: true reads the combos into it, false writes it back to
  // them. A method that changes a selection therefore has to bring ComboIndex up to date before
  // UpdateData(false).
  for (size_t i = 0; i < std::size(kWiringCombos); ++i) {
    fw::DDX_Control(pDX, kWiringCombos[i].controlId, combos_[i]);
    fw::DDX_CBIndex(pDX, kWiringCombos[i].controlId, ComboIndex[i]);
  }
}

bool CSettingWiring::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // A group without a current choice shows "---".
  for (fw::ComboBox& combo : combos_)
    if (auto* box = qobject_cast<QComboBox*>(combo.GetWidget())) box->setPlaceholderText(QStringLiteral("---"));
  const panelkit::Target target = WiringTarget();
  // Has to come before CompactLayout and UpdateCaptions, which both look at
  // record_.AvailableFields. Field 0 reads every field and tree mask 0 leaves the tree alone.
  LoadData(&record_, target.equipment, target.element, 0, 0, false);
  // Called just once, here: it moves the controls by an offset from where they stand, so a second
  // call would shift them again.
  CompactLayout();
  UpdateCaptions();
  FillControls();
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingWiring::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingWiring::ClearInstance(int place) { s_instances.Clear(place); }

void CSettingWiring::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// ---- Cells ----

bool CSettingWiring::GetItemValueText(int itemId, const WiringParam& record, int element, QString& out) {
  // Cleared first, because true with an empty text means a blank cell: a pattern in element column
  // 2, or the compensation in common column 0. False means that the row has no cells, and LoadData
  // and RefreshTreeValues then write nothing.
  out.clear();
  switch (itemId) {
    // These seven ids are all in kWiringCombos, so ItemOfField finds an item for each and its
    // result can be dereferenced without a test. A case added here needs an entry there.
    case w::SigmaAPattern:
    case w::SigmaAElement:
    case w::SigmaBPattern:
    case w::SigmaBElement:
    case w::SigmaCPattern:
    case w::SigmaCElement:
    case w::ElementIndependent:
      // The instrument's own settings: its common column only.
      if (element == 0) out = CurrentChoiceText(*ItemOfField(record, itemId));
      return true;
    case w::WiringCompensation:
      if (element >= 1) out = CurrentChoiceText(record.WiringCompensation);
      return true;
    default: return false;  // the group headings and unknown ids have no cells
  }
}

// ---- Record and tree ----

int CSettingWiring::LoadData(WiringParam* record, int equipment, int element, int field, int treeMask, bool highlight) {
  // With no instrument at this index the answer is -1 and the record keeps its earlier contents.
  CEquipment* model = panelkit::EquipmentOrLog(equipment, kWiringClassName, QStringLiteral("LoadData"));
  if (!model) return -1;
  // The mask tells the driver which fields to read; field 0 selects them all.
  record->Mask = panelkit::FieldMask32(field);
  model->GetWiringParam(record, element, 0, 0);
  // Most callers want only the record and pass 0; the tree is then not touched.
  if (treeMask == 0) return 0;
  ParameterTree* tree = GetParameterTreeView();
  // Holds back painting until all cells are written. Nothing may return between here and the
  // matching SetRedraw(true), or the tree would stay frozen.
  tree->SetRedraw(false);
  for (const WiringRow& row : kWiringRows) {
    // Availability is taken from record_, the panel's own record, even when the caller loads a
    // scratch record.
    if (!(treeMask & (1 << row.itemId)) || !(record_.AvailableFields & row.valueBit)) continue;
    QString text;
    if (GetItemValueText(row.itemId, *record, element, text)) {
      tree->UpdateItemValue(kSettingWiring, row.parentId, row.itemId, equipment, element, text,
                            &panelkit::CellStyle(highlight), false);
      treeMask &= ~(1 << row.itemId);
    }
  }
  tree->SetRedraw(true);
  return 0;
}

// Writes one field, then rereads the panel's record and the tree. For a tree edit the new value
// comes from the edited cell and goes to that instrument and element only; for a control change
// the record already holds it, and the "all" targets are written one after the other. Answers 0
// once a write answered 0, the answer of the write that was refused, or -1 when there is no
// instrument or no value row. An early return skips the reread, so the caller has to restore what
// is shown.
int CSettingWiring::SetData(WiringParam* record, int equipment, int element, int field, bool fromTree, bool highlight) {
  UpdateData(true);
  int treeMask = 0;
  if (fromTree) {
    const WiringRow* row = FindWiringRow(field);
    ParamItem* item = ItemOfField(*record, field);
    if (!row || !item) return -1;  // a heading or no row of this panel: nothing to write
    QString text;
    GetParameterTreeView()->GetItemValue(kSettingWiring, row->parentId, field, equipment, element, &text);
    // Turns the cell's text back into a choice index, for which the item needs its choices: the
    // record must have been loaded before the call, as ApplyTreeEdit does.
    item->current = panelkit::TreeTextChoice(*item, text);
    // Pattern and element of a group are refreshed as a pair whichever was edited: field 5 or 6
    // gives bits 5 and 6, 0x60.
    switch (field) {
      case w::SigmaAPattern:
      case w::SigmaAElement: treeMask = FieldBit(w::SigmaAPattern) | FieldBit(w::SigmaAElement); break;
      case w::SigmaBPattern:
      case w::SigmaBElement: treeMask = FieldBit(w::SigmaBPattern) | FieldBit(w::SigmaBElement); break;
      case w::SigmaCPattern:
      case w::SigmaCElement: treeMask = FieldBit(w::SigmaCPattern) | FieldBit(w::SigmaCElement); break;
      case w::ElementIndependent: treeMask = kMaskIndependent; break;
      // Only the compensation gets here: any other field without a case above had no item and has
      // already returned.
      default: treeMask = kMaskCompensation; break;
    }
    UpdateData(false);
  }

  // A tree edit names its own cell, so it stays with that instrument even when the target is set
  // to all.
  const std::vector<int> instruments =
      !fromTree && panelkit::IsAllTarget() ? panelkit::InstrumentIndexes() : std::vector<int>{equipment};
  int result = -1;
  for (int e : instruments) {
    CEquipment* model = panelkit::EquipmentOrLog(e, kWiringClassName, QStringLiteral("SetData"));
    if (!model) return -1;
    // With a single field just one of the two blocks below runs: field 11 takes the element loop,
    // fields 2 to 10 the single write per instrument.
    record->Mask = panelkit::FieldMask32(field);
    if (record->Mask & kMaskCompensation) {
      std::vector<int> elements{element};
      if (!fromTree && panelkit::IsAllElements()) {
        elements.clear();
        // Counted for each model, since instruments can differ in size: three elements give 1, 2
        // and 3. Element 0 is the common column, which has no compensation.
        for (int k = 1; k <= model->GetElementNum(false); ++k) elements.push_back(k);
      }
      for (int k : elements) {
        const int r = model->SetWiringParam(record, k, 0, 0);
        if (r == 0) result = 0;
        if (!panelkit::SetResultGoesOn(r)) return r;
      }
    }
    if (record->Mask & kInstrumentFields) {
      int r = model->SetWiringParam(record, element, 0, 0);
      const bool warn = r == kMixedElementTypes || r == kTooFewElements || r == kElementsNotAssigned;
      // One tree edit reaches the panel of each page: only the first warns.
      const bool firstApply = !fromTree || panelkit::TreeEditApplyCount(kSettingWiring) == 0;
      if (warn && firstApply) {
        const int text = r == kMixedElementTypes ? kTextMixedElementTypes
                         : r == kTooFewElements  ? kTextTooFewElements
                                                 : kTextElementsNotAssigned;
        ShowMessageBoxById(text, fw::MB_ICONWARNING);
      }
      // On a repeat of the same tree edit this answer counts as success, so the second panel goes
      // on to the reread below and does not return early. The first one has already shown the
      // warning.
      if (fromTree && !firstApply && r == kElementsNotAssigned) r = 0;
      if (r == 0) result = 0;
      if (!panelkit::SetResultGoesOn(r)) return r;
    }
  }
  UpdateData(true);
  const panelkit::Target target = WiringTarget();
  // Loads record_ even when a scratch record was written, so the panel shows its own target again.
  // A control change comes with tree mask 0 and gets its cells from RefreshTreeValues.
  LoadData(&record_, target.equipment, target.element, 0, treeMask, highlight);
  RefreshTreeValues(highlight);
  // Moves ComboIndex, which holds the selections read from the combos above and not the values
  // just loaded. Callers follow up with LoadControlValues and FillControls.
  UpdateData(false);
  return result;
}

void CSettingWiring::LoadTreeItems(int mode) {
  if (AddsTreeGroup(mode)) return;
  const panelkit::TreeLoad load(*this);
  // Without a group item in the tree, only the record and the controls are brought up to date.
  if (TreeGroupItem()) {
    ParameterTree* tree = GetParameterTreeView();
    for (const WiringRow& row : kWiringRows)
      if (record_.AvailableFields & row.treeBit)
        tree->AddItem(kSettingWiring, row.itemId, row.parentId, GetLangText(3, row.languageId));
    // Each (instrument, element) record is read once for all its cells.
    QString texts[std::size(kWiringRows)];
    // Taken from the first instrument's common column, and then decides for all columns which rows
    // get cells.
    int shownFields = 0;
    bool first = true;
    std::vector<std::vector<WiringParam>> records;
    for (int e : panelkit::LeadingInstrumentIndexes()) {
      CEquipment* model = panelkit::EquipmentAt(e);
      std::vector<WiringParam>& columns = records.emplace_back();
      // Column 0 is the common column and 1 to n are the elements, so an instrument with three
      // elements fills four columns.
      for (int j = 0; j <= model->GetElementNum(false); ++j) {
        WiringParam& r = columns.emplace_back();
        r.Mask = -1;
        model->GetWiringParam(&r, j, 0, 0);
        if (first) shownFields = r.AvailableFields;
        first = false;
      }
    }
    for (const std::vector<WiringParam>& columns : records)
      for (size_t j = 0; j < columns.size(); ++j)
        for (size_t i = 0; i < std::size(kWiringRows); ++i) {
          QString text;
          GetItemValueText(kWiringRows[i].itemId, columns[j], static_cast<int>(j), text);
          // A blank cell adds its separator too, which keeps the columns aligned. For one
          // instrument with two elements, a pattern row becomes its text and three separators,
          // while the compensation row starts with a separator, followed by the texts of elements
          // 1 and 2, each with its own.
          texts[i] += text + kTreeCellSeparator;
        }
    tree->SetRedraw(false);
    for (size_t i = 0; i < std::size(kWiringRows); ++i)
      if (shownFields & kWiringRows[i].valueBit)
        tree->AppendItemColumn(kSettingWiring, kWiringRows[i].parentId, kWiringRows[i].itemId, texts[i], false);
    tree->SetRedraw(true);
  }
  const panelkit::Target target = WiringTarget();
  LoadData(&record_, target.equipment, target.element, 0, 0, false);
  LoadControlValues();
  FillControls();
  UpdateData(false);
}

// Rewrites the cells of each column of the leading instruments, where LoadData updates a single
// column. SetData needs this because one change may have gone to several instruments and elements.
// It reads into a local record, so record_ and the combos stay as they are.
void CSettingWiring::RefreshTreeValues(bool highlight) {
  ParameterTree* tree = GetParameterTreeView();
  tree->SetRedraw(false);
  for (int e : panelkit::LeadingInstrumentIndexes()) {
    CEquipment* model = panelkit::EquipmentAt(e);
    for (int j = 0; j <= model->GetElementNum(false); ++j) {
      WiringParam r;
      r.Mask = -1;
      model->GetWiringParam(&r, j, 0, 0);
      for (const WiringRow& row : kWiringRows) {
        if (!(record_.AvailableFields & row.valueBit)) continue;
        QString text;
        if (GetItemValueText(row.itemId, r, j, text))
          tree->UpdateItemValue(kSettingWiring, row.parentId, row.itemId, e, j, text, &panelkit::CellStyle(highlight),
                                false);
      }
    }
  }
  tree->SetRedraw(true);
}

// ---- Controls ----

void CSettingWiring::LoadControlValues() {
  for (size_t i = 0; i < std::size(kWiringCombos); ++i) ComboIndex[i] = (record_.*kWiringCombos[i].item).current;
}

void CSettingWiring::FillControls() {
  for (size_t i = 0; i < std::size(kWiringCombos); ++i) {
    const ParamItem& item = record_.*kWiringCombos[i].item;
    panelkit::FillCombo(combos_[i], item);
    // Follows the fill because the index counts the new choices. With -1 nothing is selected, and
    // UpdateControlStates disables the combo that depends on this one.
    if (combos_[i].GetWidget()) combos_[i].SetCurSel(item.current);
    // Kept in step with the list, or the next UpdateData(false) would put the earlier selection
    // back.
    ComboIndex[i] = item.current;
  }
  pattern_.CreatePatternFont();
  pattern_.elementCount = record_.ElementCount;
  pattern_.pattern = record_.PatternText;
  const int kind = panelkit::ModelKindAt(WiringTarget().equipment);
  // Without a model kind the diagram keeps the split setting it had.
  if (kind >= 0) pattern_.split = AbilitiesOf(kind).equipment.splitWiring;
  pattern_.UpdatePatternText();
  // Comes last, as it reads the selections made in the loop above.
  UpdateControlStates();
}

void CSettingWiring::UpdateControlStates() {
  if (!GetSafeHwnd()) return;
  for (size_t i = 0; i < std::size(kWiringCombos); ++i) {
    const WiringCombo& c = kWiringCombos[i];
    const int show = (record_.AvailableFields & c.shownBit) ? fw::SW_SHOW : fw::SW_HIDE;
    combos_[i].ShowWindow(show);
    if (c.labelId != 0)
      if (fw::Wnd* label = GetDlgItem(c.labelId)) label->ShowWindow(show);
    // Makes the groups fill up in order. With a SigmaA pattern chosen and none for SigmaB, the
    // SigmaB pattern combo is enabled and the SigmaC one disabled; the element combos follow the
    // same chain through entries 3 and 4.
    if (c.enabledBy >= 0) combos_[i].EnableWindow(combos_[static_cast<size_t>(c.enabledBy)].GetCurSel() != -1);
  }
}

// Works from top to bottom with a growing offset, so each line moves up by the height of the
// absent lines above it. With combos 20 high and neither SigmaC nor the independent setting
// offered, the independent line moves by 25, the compensation line by 50, and the frame shrinks by
// 50. Only the pattern combos are counted for the groups, because the element combos stand on the
// same lines.
void CSettingWiring::CompactLayout() {
  int offset = 0;
  for (const WiringCombo& c : {kWiringCombos[0], kWiringCombos[1], kWiringCombos[2]})
    if (!(record_.AvailableFields & c.shownBit)) offset += fw::Height(panelkit::ControlRect(*this, c.controlId)) + 5;
  panelkit::MoveControls(*this, {kIndependentLabel, kIndependentCombo}, -offset);
  if (!(record_.AvailableFields & kMaskIndependent))
    offset += fw::Height(panelkit::ControlRect(*this, kIndependentCombo)) + 5;
  panelkit::MoveControls(*this, {kCompensationLabel, kCompensationCombo}, -offset);
  if (!(record_.AvailableFields & kMaskCompensation))
    offset += fw::Height(panelkit::ControlRect(*this, kCompensationCombo)) + 5;
  if (offset != 0) panelkit::ShrinkFrame(*this, frame_, offset);
}

void CSettingWiring::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  panelkit::ApplyCaptionTable(*this, kWiringCaptions);
  ParameterTree* tree = GetParameterTreeView();
  // The pair -1, -1 addresses the panel's own group and not one of its rows.
  tree->SetItemCaption(kSettingWiring, -1, -1, GetLangText(3, kTitleKey));
  for (const WiringRow& row : kWiringRows)
    if (record_.AvailableFields & row.valueBit)
      tree->SetItemCaption(kSettingWiring, row.itemId, row.parentId, GetLangText(3, row.languageId));
}

// ---- Handlers and refreshes ----

void CSettingWiring::ReloadDependents(bool patternChange, int equipment, int element, int highlight) {
  // True for a change of a group's pattern or of its first element; false for the independent
  // setting, which leaves the delta and efficiency panels as they are.
  if (patternChange) {
    panelkit::ReloadPlacedPanels(kSettingDelta, 0, highlight);
    panelkit::ReloadPlacedPanels(kSettingEfficiency, 0, highlight);
  }
  panelkit::ForEachPlacedEntry<AllElementsReload>(
      kSettingSyncSrc, [highlight](AllElementsReload& p) { p.ReloadAllElements(0, highlight); });
  panelkit::ReloadPlacedPanels(kSettingHarmGroup, 0, highlight);
  panelkit::ReloadPlacedPanels(kSettingFilter, 0, highlight);
  panelkit::SyncReLoadSettingDialogs(equipment, element, {kSettingRange}, false, highlight != 0);
}

void CSettingWiring::OnSelChangeCombo() {
  UpdateData(true);
  const fw::UINT sender = fw::GetCurrentSenderId();
  size_t index = std::size(kWiringCombos);
  for (size_t i = 0; i < std::size(kWiringCombos); ++i)
    if (static_cast<fw::UINT>(kWiringCombos[i].controlId) == sender) index = i;
  // The table size serves as "not found": a sender outside the table changes nothing.
  if (index == std::size(kWiringCombos)) return;
  const int field = kWiringCombos[index].field;
  (record_.*kWiringCombos[index].item).current = combos_[index].GetCurSel();
  fw::WaitCursor wait;
  const panelkit::Target target = WiringTarget();
  // A write that went on reloaded the panel and every cell once (SetData);
  // a refused one reloads nothing itself: the combo goes back to the
  // instrument's value, and the other page's copy reloads as well (the
  // instruments and elements before the one that refused took the change).
  const bool wentOn = panelkit::ApplyControlChange(
      this, kSettingWiring, {target.equipment, target.element, field, 0, true},
      [&] { return SetData(&record_, target.equipment, target.element, field, false, true); },
      panelkit::SetResultGoesOn);
  if (!wentOn) {
    // Reads back only the refused field and rewrites its one cell; for field 5 the tree mask is
    // 0x20.
    LoadData(&record_, target.equipment, target.element, field, 1 << field, true);
    panelkit::SyncSettingDialog(this, kSettingWiring, {target.equipment, target.element, field, 0, false});
  }
  // Needed on both paths: after a success it shows the reread values, after a refusal it undoes
  // the user's selection.
  LoadControlValues();
  FillControls();
  UpdateData(false);
  // The compensation has no dependent panels, here as in ApplyTreeEdit.
  if (!wentOn || field == w::WiringCompensation) return;
  ReloadDependents(field != w::ElementIndependent, target.equipment, target.element, 1);
}

// ---- The host's and the tree's calls ----

void CSettingWiring::ApplyTreeEdit(int equipment, int element, int, int itemId) {
  fw::WaitCursor wait;
  // The edited cell may belong to another instrument or element than the panel's target, so
  // record_ is not used for the write.
  WiringParam scratch;
  UpdateData(true);
  // Gives SetData the choices against which it reads the cell's text, and the current values of
  // the other fields.
  LoadData(&scratch, equipment, element, 0, 0, false);
  const int r = SetData(&scratch, equipment, element, itemId, true, false);
  // What the write selected; the reloads below read every field again.
  const int written = scratch.Mask;
  if (written & kMaskGroups) {
    // Stands before the test of the answer on purpose: after a refusal the cells get the
    // instrument's values back in place of the edited text.
    LoadData(&scratch, equipment, element, 0, kMaskGroups, false);
    if (!panelkit::SetResultGoesOn(r)) return;
    ReloadDependents(true, equipment, element, 0);
  }
  if (written & kMaskIndependent) {
    LoadData(&scratch, equipment, element, 0, kMaskIndependent, false);
    ReloadDependents(false, equipment, element, 0);
  }
  // The combos are filled from record_, the panel's target, and not from the scratch record of the
  // edited cell.
  LoadControlValues();
  FillControls();
  UpdateData(false);
}

// Tells the tree how a cell is edited: the item's kind and its choices in index order. The answer
// is 0 for a heading, a missing instrument or a null mode, and also for an item without data,
// whose kind is 0.
int CSettingWiring::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  WiringParam scratch;
  const int loaded = LoadData(&scratch, equipment, element, 0, 0, false);
  panelkit::LogEquipment(kWiringClassName, QStringLiteral("GetControlEditMode"), equipment, element);
  ParamItem* item = ItemOfField(scratch, itemId);
  if (loaded != 0 || !item || !mode) return 0;
  mode->kind = item->kind;
  for (int i = 0; i < item->Count(); ++i) mode->choices << item->GetChoiceText(i);
  return mode->kind;
}

void CSettingWiring::SyncLoadData(int equipment, int element, int, int) {
  panelkit::LogEquipment(kWiringClassName, QStringLiteral("SyncLoadData"), equipment, element);
  UpdateData(true);
  // Shows the instrument and element given by the caller, whereas SyncReLoadData goes back to the
  // current target and only logs the ones it was given.
  LoadData(&record_, equipment, element, 0, 0, false);
  LoadControlValues();
  FillControls();
  UpdateData(false);
}

void CSettingWiring::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kWiringClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  const panelkit::Target target = WiringTarget();
  LoadData(&record_, target.equipment, target.element, 0, 0, highlight != 0);
  LoadControlValues();
  FillControls();
  // Only a reload that comes from the utility settings rewrites the tree's cells; otherwise just
  // the record and the controls are refreshed.
  if (mode == kSettingUtility) RefreshTreeValues(highlight != 0);
  UpdateData(false);
}

// Makes the panel known by its template and its setting key. Each call of the factory builds a new
// panel, which belongs to the caller.
void RegisterSettingWiring() {
  fw::RegisterDialogTemplate(kWiring408);
  RegisterPanelFactory(kSettingWiring, [] { return std::make_unique<CSettingWiring>(); });
}
