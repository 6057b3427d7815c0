/*
 * Runs the filter settings panel: two combos, a button for the detail dialog and the filter rows
 * of the parameter tree. Param holds the target element's settings. LoadData fills it from the
 * instrument, LoadControlValues copies it to the bound variables and UpdateData(false) shows them;
 * a change goes back through SetData, which writes it and can then reload. A cell edit works on a
 * scratch record that ParseCell fills, so Param is not touched until the reload. A refused entry
 * is tracked in EditPending, which IsEditPending and QueryLeave consult.
 */
#include "panels/filter/CSettingFilter.h"

#include <QFont>
#include <QWidget>

#include <memory>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKinds.h"
#include "panels/filter/CSettingFilterChecks.h"
#include "panels/filter/CSettingFilterDetailDlg.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "panels/selectors/CSettingTarget.h"
#include "panels/base/ParameterTree.h"

namespace {

using filtercheck::CurrentDisplayText;
using filtercheck::DisplayText;
using filtercheck::TextWithLabel;
using fw::CtlKind;

const QString kFilterClassName = QStringLiteral("CSettingFilter");
constexpr int kMaxElements = 7;

// Tree masks: the two filters, the frequency filter alone, everything the
// detail dialog edits, every row.
namespace filter = panel::filter;
constexpr int kMaskFilters = FieldBit(filter::LineFilter) | FieldBit(filter::FreqFilter);
constexpr int kMaskFreqFilter = FieldBit(filter::FreqFilter);
constexpr int kMaskDetail =
    FieldBit(filter::LineFilter) | FieldBit(filter::FreqFilter) | FieldBit(filter::LFAdvancedSet) |
    FieldBit(filter::LFType) | FieldBit(filter::LFAAFilter) | FieldBit(filter::LFDLFNormal) |
    FieldBit(filter::LFDLFHarmonics) | FieldBit(filter::FFAdvancedSet) | FieldBit(filter::FFHPFilter) |
    FieldBit(filter::FFRectifierVol) | FieldBit(filter::FFRectifierCur) | FieldBit(filter::FFLevelVol) |
    FieldBit(filter::FFLevelCur) | FieldBit(filter::FF2HPFilter) | FieldBit(filter::FF2LevelVol) |
    FieldBit(filter::FF2LevelCur);
constexpr int kMaskAll = -1;

// Both combos start out as drop-downs with a text field; OnInitDialog recreates one as a plain
// list where the instrument takes no typed value.
const fw::DlgTemplate kFilter404{
    CSettingFilter::kTemplateId,
    fw::WS_CHILD,
    200,
    63,
    nullptr,
    {
        {kPanelTitleStripId, CtlKind::Static, 0, "Filter", 3, 0, 190, 18},
        {kPanelFrameId, CtlKind::GroupBox, 0, nullptr, 3, 8, 182, 49},
        {CSettingFilter::kLineLabel, CtlKind::Static, 0, "LineFilter", 11, 21, 52, 8},
        {CSettingFilter::kLineCombo, CtlKind::ComboBox, fw::CBS_DROPDOWN | fw::WS_VSCROLL | fw::WS_TABSTOP, nullptr, 70,
         20, 56, 30},
        {CSettingFilter::kFreqLabel, CtlKind::Static, 0, "FreqFilter", 11, 38, 52, 8},
        {CSettingFilter::kFreqCombo, CtlKind::ComboBox, fw::CBS_DROPDOWN | fw::WS_VSCROLL | fw::WS_TABSTOP, nullptr, 70,
         36, 56, 30},
        {CSettingFilter::kDetailButton, CtlKind::PushButton, fw::WS_TABSTOP, "Detail Setting", 130, 28, 50, 14},
    }};

const std::vector<PanelCaptionRow> kFilterCaptions = {
    {kPanelTitleStripId, 3, CSettingFilter::kTitleKey},
    {CSettingFilter::kLineLabel, 3, 108},
    {CSettingFilter::kFreqLabel, 3, 109},
    {CSettingFilter::kDetailButton, 3, 127},
};

// True only with a configuration, an entry at the index and an instrument in that entry. On false
// the entry must not be used.
bool EntryAt(int index, EquipmentEntry& entry) {
  CConfigData* config = AppServices::Get().Config();
  return config && config->GetEquipmentEntry(index, entry) && entry.Equipment;
}

// For the advanced switches 0 means off; the grey, editor and combo rules below all test them
// through this.
int FirstValue(const ParamItem& item) { return item.GetFirstChoice(); }

// "ON" or "OFF" by the value at an on/off item's current index; empty for
// an item the model does not have.
QString SwitchText(const ParamItem& item) {
  if (item.kind == 0) return QString();
  const IntChoice* at = item.IntAt(item.current);
  // When the current index holds no integer choice, the first choice decides instead.
  const int value = at ? at->value : item.GetFirstChoice();
  return value != 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QString PlainText(const ParamItem& item) { return item.kind == 0 ? QString() : item.CurrentText(); }

// Makes current the first choice whose compared text is `text`, else a new
// choice of that text (empty label). False when it had to be added.
bool SelectByText(ParamItem& item, const QString& text, bool withLabelAlways) {
  // The label flag has to match how the compared text was made, or an existing choice would be
  // missed and added a second time. Of equal texts the first wins.
  for (int i = 0; i < item.Count(); ++i) {
    const QString compared = withLabelAlways ? TextWithLabel(item, i) : DisplayText(item, i);
    if (compared == text) {
      item.current = i;
      return true;
    }
  }
  // A typed 1.5 that the list lacks, for example, becomes a new choice at the end and is current
  // at once; the false answer lets ParseCell add it to the combo too.
  item.current = item.AddText(text);
  return false;
}

void FillList(fw::ComboBox& combo, const ParamItem& item) {
  if (!combo.GetSafeHwnd()) return;
  combo.SetRedraw(false);
  combo.ResetContent();
  // Strings go in by choice index, so a combo position equals an index in the record item.
  // LineIndex and FreqIndex depend on that.
  for (int i = 0; i < item.Count(); ++i) combo.AddString(DisplayText(item, i));
  combo.SetCurSel(item.current);
  combo.SetRedraw(true);
}

// Any field but the line filter gives the frequency filter, so callers must pass one of these two.
ParamItem& FilterItem(FilterParam& r, int field) { return field == filter::LineFilter ? r.LineFilter : r.FreqFilter; }

// Whether an instrument has the advanced filter settings.
bool HasAdvanced(const panelkit::Instrument& instrument) { return AbilitiesOf(instrument.kind).filter.details; }

// The filter rows in tree order; the record is each element's. The full
// table holds the advanced settings too, the rows of an instrument that has
// them; a branch without such an instrument has only the two filters, the
// frequency filter under its own label. The branch is built from the first
// seven elements of an instrument.
const panelkit::RowTable<FilterParam>& FilterRows(bool advanced = true) {
  // Both tables are built on the first call and kept, so the returned reference stays valid.
  // Reads, writes and cell refreshes use the full table; the choice between the two matters for
  // adding rows and labelling them.
  static const auto make = [](bool advanced) {
    using R = panelkit::Row<FilterParam>;
    panelkit::RowTable<FilterParam> t;
    t.settingKey = kSettingFilter;
    t.className = kFilterClassName;
    if (advanced) {
      // A row is its item id, its text id and, if it has one, its parent's id. The ids double as
      // the field numbers of panel::filter, which is why a tree item can be passed on as a field.
      // Row 14 is a heading without a value.
      t.rows = {R{1, 108},     R{3, 110, 1}, R{4, 111, 1},   R{5, 112, 1},   R{6, 113, 1},  R{7, 114, 1},
                R{2, 115},     R{8, 116, 2}, R{9, 117, 2},   R{10, 118, 2},  R{11, 119, 2}, R{12, 120, 2},
                R{13, 121, 2}, R{14, 122},   R{15, 123, 14}, R{16, 124, 14}, R{17, 125, 14}};
      // Beside an instrument without them, the advanced rows stay empty in
      // its columns.
      t.shown = [](const panelkit::Instrument& i, const FilterParam&, int itemId) {
        return itemId == filter::LineFilter || itemId == filter::FreqFilter || HasAdvanced(i);
      };
    } else {
      t.rows = {R{1, 108}, R{2, 109}};
    }
    t.columns = panelkit::ColumnRecords::kElement;
    t.maxElementColumns = kMaxElements;
    t.get = [](CEquipment& m, FilterParam& r, int element) { return m.GetFilterParam(&r, element, 0, 0); };
    t.set = [](CEquipment& m, FilterParam& r, int element) { return m.SetFilterParam(&r, element, 0, 0); };
    t.fieldText = [](const panelkit::Instrument& i, int field, const FilterParam& r, int element, QString& out) {
      return CSettingFilter::GetFieldValueText(i.kind, field, r, element, out);
    };
    // Greyness depends on the record alone, so the same rule serves every instrument.
    t.grey = [](const panelkit::Instrument&, const FilterParam& r, int field) {
      return CSettingFilter::IsGreyCell(r, field);
    };
    return t;
  };
  static const panelkit::RowTable<FilterParam> tables[2] = {make(false), make(true)};
  return tables[advanced ? 1 : 0];
}

}  // namespace

panelkit::InstanceSlots<CSettingFilter> CSettingFilter::s_instances;

CSettingFilter::CSettingFilter(fw::Wnd* parent) : CSettingBase(kTemplateId, parent) {
  titleKey_ = kTitleKey;
  settingKey_ = kSettingFilter;
  // A pick from the list is applied at once, while typed text waits until the combo loses the
  // focus.
  MapCommand(kLineCombo, fw::CBN_SELCHANGE, &CSettingFilter::OnSelChangeLineFilter);
  MapCommand(kFreqCombo, fw::CBN_SELCHANGE, &CSettingFilter::OnSelChangeFreqFilter);
  MapCommand(kLineCombo, fw::CBN_KILLFOCUS, &CSettingFilter::OnKillFocusLineFilter);
  MapCommand(kFreqCombo, fw::CBN_KILLFOCUS, &CSettingFilter::OnKillFocusFreqFilter);
  MapCommand(kLineCombo, fw::CBN_EDITCHANGE, &CSettingFilter::OnEditChangeLineFilter);
  MapCommand(kFreqCombo, fw::CBN_EDITCHANGE, &CSettingFilter::OnEditChangeFreqFilter);
  MapCommand(kDetailButton, fw::BN_CLICKED, &CSettingFilter::OnDetailSetting);
}

CSettingBase::NotifyCallback CSettingFilter::GetNotifyCallback() { return &panelkit::PanelNotifyCallback; }

void CSettingFilter::DoDataExchange(fw::DataExchange* pDX) {
  CSettingBase::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kLineCombo, LineCombo);
  fw::DDX_Control(pDX, kFreqCombo, FreqCombo);
  // Index and text of the same combo are both exchanged, the text last, so on a fill the text has
  // the final word on what the combo shows.
  fw::DDX_CBIndex(pDX, kLineCombo, LineIndex);
  fw::DDX_CBIndex(pDX, kFreqCombo, FreqIndex);
  fw::DDX_Text(pDX, kLineCombo, LineText);
  fw::DDX_Text(pDX, kFreqCombo, FreqText);
}

bool CSettingFilter::OnInitDialog() {
  CSettingBase::OnInitDialog();
  s_instances.Register(panelkit::PlaceOf(this), this);
  // All bits set, so the first read is not narrowed to some fields.
  Param.Mask = -1;
  const panelkit::Target t = panelkit::CurrentTarget();
  LoadData(&Param, t.equipment, t.element, 0, 0, false);
  // The style is settled after the load, because FreqComboEditable reads Param, and before the
  // lists are filled, because a recreated combo starts out empty.
  if (DecidingKind() >= 0) {
    SetComboStyle(LineCombo, kLineCombo, LineComboEditable());
    SetComboStyle(FreqCombo, kFreqCombo, FreqComboEditable());
  }
  LoadControlValues();
  UpdateCaptions();
  // -1 has every flag bit set, so both lists are filled.
  RefreshControls(-1);
  UpdateData(false);
  return true;
}

fw::LRESULT CSettingFilter::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_VIEW_SETUP_CHANGED) {
    const panelkit::Target t = panelkit::CurrentTarget();
    // Writes the whole record without reloading it. A positive answer ends the handling here,
    // before DetailApplied is set.
    if (SetData(&Param, t.equipment, t.element, 0, false, true, false) > 0) return 1;
    // OnDetailSetting reads this after its dialog has closed: once it is set, Cancel has to write
    // the old settings back.
    DetailApplied = 1;
    // A wParam of -1 leaves the bound variables as SetData read them from the controls.
    if (static_cast<int>(wParam) != -1) LoadControlValues();
    UpdateData(false);
    return 1;
  }
  if (message == fw::WM_RELOAD_SETTINGS) {
    LoadTreeItems(2);
    return 1;
  }
  return CSettingBase::WindowProc(message, wParam, lParam);
}

void CSettingFilter::ClearInstance(int place) { s_instances.Clear(place); }

// Modes other than 1 load nothing.
void CSettingFilter::StartLoadData(int mode) {
  if (mode == 1) LoadTreeItems(1);
}

// The cell named by the arguments does not matter: one flag serves the whole panel.
bool CSettingFilter::IsEditPending(int, int, int, int) { return EditPending.IsSet(); }

bool CSettingFilter::QueryLeave() { return EditPending.QueryLeave(); }

// ---- The deciding instrument ----

int CSettingFilter::DecidingKind() const {
  // -1 stands for a target without an instrument. OnInitDialog, RefreshControls and the input
  // checks test for it before they ask for the model's abilities.
  EquipmentEntry entry;
  return EntryAt(panelkit::CurrentTarget().equipment, entry) ? entry.EqID : -1;
}

bool CSettingFilter::LineComboEditable() const {
  return AbilitiesOf(DecidingKind()).filter.lineFilterForm != LineFilterForm::Listed;
}

// Needs the model's consent and the loaded record's, so Param has to be current when this is
// asked.
bool CSettingFilter::FreqComboEditable() const {
  return AbilitiesOf(DecidingKind()).filter.typedFrequencyFilter && Param.FreqFilterListOnly == 0;
}

void CSettingFilter::SetComboStyle(CComboBoxEdit& combo, int id, bool editable) {
  if (!combo.GetSafeHwnd()) return;
  const fw::DWORD style = combo.GetStyle();
  const fw::DWORD wanted = editable ? fw::CBS_DROPDOWN : fw::CBS_DROPDOWNLIST;
  // Nothing is done when the type already fits, which keeps the list and the text of the existing
  // combo.
  if ((style & fw::CBS_TYPEMASK) == wanted) return;
  fw::RECT rect;
  combo.GetWindowRect(&rect);
  ScreenToClient(&rect);
  rect.bottom = rect.top + 100;
  // The font has to be taken before DestroyWindow, as it belongs to the old widget. The list
  // entries are lost too, so callers fill the list again afterwards.
  const QFont font = combo.GetWidget()->font();
  combo.DestroyWindow();
  // The new combo keeps the old id, so the commands mapped in the constructor still reach it. Only
  // the type bits of the style change.
  combo.Create((style & ~fw::CBS_TYPEMASK) | wanted, rect, this, id);
  if (QWidget* w = combo.GetWidget()) w->setFont(font);
  combo.ShowWindow(fw::SW_SHOW);
}

// ---- Record ----

int CSettingFilter::LoadData(FilterParam* record, int equipment, int element, int field, int treeMask, bool highlight) {
  // The tree mask chooses the rows whose cells are refreshed along with the read: 0 none, and -1,
  // cast to a value with all bits set, every row.
  return panelkit::LoadRecord(FilterRows(), *record, equipment, element, field, static_cast<unsigned>(treeMask),
                              highlight);
}

int CSettingFilter::SetData(FilterParam* record, int equipment, int element, int field, bool fromTree, bool highlight,
                            bool reload) {
  // Brings the bound variables up to date with the controls; the record passed in is not changed
  // by this.
  UpdateData(true);
  int treeMask = 0;
  if (fromTree) {
    // For a tree edit the cell's text is checked and put into the record first. If it is refused,
    // nothing is written to the instrument.
    if (!ParseCell(*record, field, equipment, element, &treeMask)) return panelkit::kEntryRefused;
    UpdateData(false);
  }
  const int status =
      panelkit::WriteRecordSent(FilterRows(), *record, panelkit::ElementTargetsOf(equipment, element, fromTree), field);
  // A status that does not go on is returned before any reload, so Param may still hold the
  // rejected value. ApplyListChoice, CommitTypedText and OnDetailSetting load it again in that
  // case.
  if (!panelkit::SetResultGoesOn(status)) return status;
  if (!reload) return 0;
  UpdateData(true);
  const panelkit::Target t = panelkit::CurrentTarget();
  // The reload goes into Param for the current target, not into the record passed in: that may be
  // a scratch copy for another element.
  LoadData(&Param, t.equipment, t.element, 0, treeMask, highlight);
  // The write may have gone to several elements, so the cells are refreshed for all of them.
  LoadAllElementData(highlight);
  UpdateData(false);
  return status;
}

// 1 means accepted, which is also the answer without an instrument or without a rule for the
// field. The limits are taken from Param, the target element's record.
int CSettingFilter::CheckInputValue(int field, const QString& text) {
  const int kind = DecidingKind();
  if (kind < 0) return 1;
  const auto rule = filtercheck::PanelRule(kind, Param, field);
  return rule ? filtercheck::Check(*rule, text, nullptr) : 1;
}

// Does the same check against a given record, because the edited cell may belong to another
// element than the one in Param. Fields other than the two levels pass with 1.
int CSettingFilter::CheckLevelInputValue(const FilterParam& record, int field, const QString& text) {
  const int kind = DecidingKind();
  if (kind < 0 || (field != filter::FFLevelVol && field != filter::FFLevelCur)) return 1;
  const auto rule = filtercheck::PanelRule(kind, record, field);
  return rule ? filtercheck::Check(*rule, text, nullptr) : 1;
}

// ---- Tree ----

bool CSettingFilter::GetFieldValueText(int modelKind, int field, const FilterParam& r, int element, QString& out) {
  // False is kept for a field number outside the table. True with an empty text means a blank
  // cell, for instance an advanced row of a model without those settings.
  out.clear();
  if (field < filter::LineFilter || field > filter::FF2LevelCur) return false;
  const FilterAbilities& can = AbilitiesOf(modelKind).filter;
  const bool advanced = can.details;
  const bool common = element == 0;
  // The two main filters appear either in the common column or in the element columns, never in
  // both. Without commonColumn, element 0 is blank and element 3 shows its own value.
  const bool filterColumn = can.commonColumn ? common : !common;
  switch (field) {
    case filter::LineFilter:
      if (filterColumn) out = CurrentDisplayText(r.LineFilter);
      break;
    case filter::FreqFilter:
      if (filterColumn) out = CurrentDisplayText(r.FreqFilter);
      break;
    case filter::LFAdvancedSet:
    case filter::FFAdvancedSet:
      // The advanced switches and the line filter type count for the whole instrument, so they
      // appear in the common column alone.
      if (advanced && common) out = SwitchText(field == filter::LFAdvancedSet ? r.LFAdvancedSet : r.FFAdvancedSet);
      break;
    case filter::LFType:
      if (advanced && common) out = PlainText(r.LFType);
      break;
    case 14: break;
    default: {
      // The remaining advanced settings belong to an element, so their common column stays blank.
      if (!advanced || common) break;
      switch (field) {
        case filter::LFAAFilter: out = PlainText(r.LFAAFilter); break;
        case filter::LFDLFNormal: out = CurrentDisplayText(r.LFDLFNormal); break;
        case filter::LFDLFHarmonics: out = CurrentDisplayText(r.LFDLFHarmonics); break;
        case filter::FFHPFilter:
          // While the frequency filter's advanced settings are off the
          // instrument works with its 0.1 choice.
          out = FirstValue(r.FFAdvancedSet) != 0
                    ? CurrentDisplayText(r.FFHPFilter)
                    : TextWithLabel(r.FFHPFilter, r.FFHPFilter.FindText(QStringLiteral("0.1")));
          break;
        case filter::FFRectifierVol: out = PlainText(r.FFRectifierVol); break;
        case filter::FFRectifierCur: out = PlainText(r.FFRectifierCur); break;
        case filter::FFLevelVol: out = CurrentDisplayText(r.FFLevelVol); break;
        case filter::FFLevelCur: out = CurrentDisplayText(r.FFLevelCur); break;
        case filter::FF2HPFilter: out = CurrentDisplayText(r.FF2HPFilter); break;
        case filter::FF2LevelVol: out = CurrentDisplayText(r.FF2LevelVol); break;
        case filter::FF2LevelCur: out = CurrentDisplayText(r.FF2LevelCur); break;
        default: break;
      }
    }
  }
  return true;
}

// Grey follows the switch above each group: the line rows need LFAdvancedSet and the first
// frequency rows FFAdvancedSet.
bool CSettingFilter::IsGreyCell(const FilterParam& r, int field) {
  const bool lineAdvancedOff = FirstValue(r.LFAdvancedSet) == 0;
  const bool freqAdvancedOff = FirstValue(r.FFAdvancedSet) == 0;
  switch (field) {
    case filter::LFAAFilter:
    case filter::LFDLFNormal:
    case filter::LFDLFHarmonics: return lineAdvancedOff;
    case filter::FFHPFilter:
    case filter::FFRectifierVol:
    case filter::FFRectifierCur: return freqAdvancedOff;
    // With the switch on, a level is live when the HP filter is at index 0 or its own rectifier at
    // index 1. HP index 2 with rectifier index 0 greys it; changing either to the value named
    // makes it live.
    case filter::FFLevelVol: return (r.FFHPFilter.current != 0 && r.FFRectifierVol.current != 1) || freqAdvancedOff;
    case filter::FFLevelCur: return (r.FFHPFilter.current != 0 && r.FFRectifierCur.current != 1) || freqAdvancedOff;
    // These two look at their own HP filter alone; the advanced switch has no say.
    case filter::FF2LevelVol:
    case filter::FF2LevelCur: return r.FF2HPFilter.current != 0;
    default: return false;
  }
}

int CSettingFilter::LoadTreeItems(int mode) {
  // A pass that adds the group ends here, before the TreeLoad below exists.
  if (AddsTreeGroup(mode)) return 0;
  // Every scheduled load is answered by one FinishLoad, also when the
  // target has no instrument.
  const panelkit::TreeLoad load(*this);
  const panelkit::Target t = panelkit::CurrentTarget();
  EquipmentEntry target;
  if (!EntryAt(t.equipment, target)) return 1;
  const bool advanced = AbilitiesOf(target.EqID).filter.details;
  if (TreeGroupItem()) {
    // One instrument with advanced settings is enough for the full table. Rows and cells must come
    // from the same table, or values would land in the wrong rows.
    const panelkit::RowTable<FilterParam>& rows = FilterRows(panelkit::AnyTreeInstrument(HasAdvanced));
    panelkit::AddRows(rows, Param);
    panelkit::AppendCells(rows);
  }
  LoadData(&Param, t.equipment, t.element, 0, 0, false);
  LoadControlValues();
  RefreshControls(-1);
  UpdateData(false);
  // These flags decide whether leaving a combo sends its typed text. While a flag is 0 the
  // matching kill-focus handler does nothing.
  LineCommitOnLeave = AbilitiesOf(target.EqID).filter.lineCommitOnLeave ? 1 : 0;
  // Param was loaded just above, so its list-only flag is that of the current target.
  FreqCommitOnLeave = advanced && Param.FreqFilterListOnly == 0 ? 1 : 0;
  return 0;
}

int CSettingFilter::LoadAllElementData(bool highlight) {
  panelkit::RefreshAllCells(FilterRows(), highlight);
  return 0;
}

int CSettingFilter::GetControlEditMode(int equipment, int element, int, int itemId, ControlEditMode* mode) {
  UpdateData(true);
  // The cell's element is read into a record of its own, since it need not be the target element
  // that Param holds. A failed read gives no editor.
  FilterParam r;
  const int loaded = LoadData(&r, equipment, element, 0, 0, false);
  panelkit::LogEquipment(kFilterClassName, QStringLiteral("GetControlEditMode"), equipment, element);
  if (loaded != 0 || !mode) return 0;
  // No editor on an advanced row of an instrument without those settings.
  if (itemId != filter::LineFilter && itemId != filter::FreqFilter && !HasAdvanced(panelkit::InstrumentAt(equipment)))
    return 0;
  const bool lineAdvancedOff = FirstValue(r.LFAdvancedSet) == 0;
  const bool freqAdvancedOff = FirstValue(r.FFAdvancedSet) == 0;
  const ParamItem* item = nullptr;
  // How the choices are handed over: as shown in the combo, as bare text, or as integers for the
  // on/off rows.
  enum { kDisplay, kPlain, kValues } form = kDisplay;
  bool skipNegative = false;
  switch (itemId) {
    case filter::LineFilter: item = &r.LineFilter; break;
    case filter::FreqFilter: item = &r.FreqFilter; break;
    case filter::LFAdvancedSet: item = &r.LFAdvancedSet, form = kValues; break;
    case filter::FFAdvancedSet: item = &r.FFAdvancedSet, form = kValues; break;
    case filter::LFType: item = &r.LFType, form = kPlain; break;
    case filter::LFAAFilter:
      if (!lineAdvancedOff) item = &r.LFAAFilter, form = kPlain;
      break;
    case filter::LFDLFNormal:
    case filter::LFDLFHarmonics:
      if (!lineAdvancedOff) item = itemId == filter::LFDLFNormal ? &r.LFDLFNormal : &r.LFDLFHarmonics;
      break;
    case filter::FFHPFilter:
      if (!freqAdvancedOff) item = &r.FFHPFilter;
      break;
    case filter::FFRectifierVol:
    case filter::FFRectifierCur:
      if (!freqAdvancedOff)
        item = itemId == filter::FFRectifierVol ? &r.FFRectifierVol : &r.FFRectifierCur, form = kPlain;
      break;
    case filter::FFLevelVol:
    case filter::FFLevelCur: {
      // Each level looks at its own rectifier, voltage or current.
      const ParamItem& rectifier = itemId == filter::FFLevelVol ? r.FFRectifierVol : r.FFRectifierCur;
      if (freqAdvancedOff || (r.FFHPFilter.current != 0 && rectifier.current == 0)) break;
      item = itemId == filter::FFLevelVol ? &r.FFLevelVol : &r.FFLevelCur;
      // With the rectifier at index 1 negative levels are left out: of -10, 0 and 10 the editor
      // offers 0 and 10.
      skipNegative = rectifier.current == 1;
      break;
    }
    case filter::FF2HPFilter: item = &r.FF2HPFilter; break;
    case filter::FF2LevelVol:
    case filter::FF2LevelCur:
      if (r.FF2HPFilter.current == 0) item = itemId == filter::FF2LevelVol ? &r.FF2LevelVol : &r.FF2LevelCur;
      break;
    default: break;
  }
  // Nothing was chosen for the heading row, an unknown row or a row that is switched off, so no
  // editor opens.
  if (!item) return 0;
  mode->kind = item->kind;
  for (int i = 0; i < item->Count(); ++i) {
    // Integer choices go into a list of their own and the text choices stay empty.
    if (form == kValues) {
      const IntChoice* c = item->IntAt(i);
      mode->intValues.push_back(c ? c->value : 0);
      continue;
    }
    // Leaving choices out shifts the positions, so a position in the editor need not be an index
    // in the item. ParseCell therefore looks the choice up by its text.
    if (skipNegative && item->GetChoiceText(i).startsWith(u'-')) continue;
    mode->choices << (form == kPlain ? item->GetChoiceText(i) : DisplayText(*item, i));
  }
  return item->kind;
}

// The record must already hold the element's settings, as the checks and the restored text depend
// on them. On success the edited field is changed in it and the mask names the rows to refresh; on
// false nothing is to be written.
bool CSettingFilter::ParseCell(FilterParam& r, int field, int equipment, int element, int* treeMask) {
  QString text;
  if (!panelkit::ReadCell(FilterRows(), field, equipment, element, &text)) return false;
  // Each field's check, then what an accepted text does to the record.
  auto checked = [&](int verdict) {
    // Only a verdict of 1 accepts. Otherwise the cell gets its old text back, which works because
    // the record has not been changed yet.
    if (verdict == 1) return true;
    RefuseCell(r, field, equipment, element);
    return false;
  };
  switch (field) {
    case filter::LineFilter:
    case filter::FreqFilter: {
      // An earlier refusal is forgotten before the new text is judged; RefuseCell hands the flag
      // on again if this one fails too.
      EditPending.Clear();
      if (!checked(CheckInputValue(field, text))) return false;
      ParamItem& item = FilterItem(r, field);
      CComboBoxEdit& combo = field == filter::LineFilter ? LineCombo : FreqCombo;
      // SelectByText has to stay on the left: it sets the current choice and must run even when
      // the combo has no window. A value new to the item is added to the combo as well.
      if (!SelectByText(item, text, false) && combo.GetSafeHwnd()) combo.AddString(text);
      *treeMask = kMaskFilters;
      return true;
    }
    case filter::LFAdvancedSet:
    case filter::FFAdvancedSet: {
      ParamItem& item = field == filter::LFAdvancedSet ? r.LFAdvancedSet : r.FFAdvancedSet;
      // Any text other than ON switches the setting off.
      panelkit::SetOnOffValue(item, text == QLatin1String("ON") ? 1 : 0);
      *treeMask = 1 << field;
      return true;
    }
    case filter::LFType:
      r.LFType.current = r.LFType.FindText(text);
      *treeMask = 1 << field;
      return true;
    case filter::LFAAFilter:
    case filter::FFRectifierVol:
    case filter::FFRectifierCur: {
      EditPending.Clear();
      if (!checked(CheckInputValue(field, text))) return false;
      ParamItem& item = field == filter::LFAAFilter       ? r.LFAAFilter
                        : field == filter::FFRectifierVol ? r.FFRectifierVol
                                                          : r.FFRectifierCur;
      item.current = item.FindText(text);
      *treeMask = 1 << field;
      return true;
    }
    case filter::LFDLFNormal:
    case filter::LFDLFHarmonics:
    case filter::FFHPFilter:
    case filter::FF2HPFilter: {
      EditPending.Clear();
      if (!checked(CheckInputValue(field, text))) return false;
      ParamItem& item = field == filter::LFDLFNormal      ? r.LFDLFNormal
                        : field == filter::LFDLFHarmonics ? r.LFDLFHarmonics
                        : field == filter::FFHPFilter     ? r.FFHPFilter
                                                          : r.FF2HPFilter;
      SelectByText(item, text, false);
      *treeMask = 1 << field;
      return true;
    }
    case filter::FFLevelVol:
    case filter::FFLevelCur:
    case filter::FF2LevelVol:
    case filter::FF2LevelCur: {
      EditPending.Clear();
      // The first two levels are checked against the edited element's record, the other two
      // against Param. The comparison relies on the FF2 fields being numbered after FFLevelCur.
      const int verdict =
          field <= filter::FFLevelCur ? CheckLevelInputValue(r, field, text) : CheckInputValue(field, text);
      if (!checked(verdict)) return false;
      ParamItem& item = field == filter::FFLevelVol    ? r.FFLevelVol
                        : field == filter::FFLevelCur  ? r.FFLevelCur
                        : field == filter::FF2LevelVol ? r.FF2LevelVol
                                                       : r.FF2LevelCur;
      // Levels are compared with their label, unlike the filters above, which are compared as
      // DisplayText gives them.
      SelectByText(item, text, true);
      *treeMask = 1 << field;
      return true;
    }
    // The heading has nothing to parse: the record stays as it is and no row is refreshed.
    case 14: *treeMask = 0; return true;
    default: return false;
  }
}

void CSettingFilter::RefuseCell(const FilterParam& record, int field, int equipment, int element) {
  QString text;
  // The old text is made from the record, which still has the value from before the edit. Without
  // a model the text is empty.
  if (const int kind = panelkit::ModelKindAt(equipment); kind >= 0)
    GetFieldValueText(kind, field, record, element, text);
  panelkit::RefuseCell(FilterRows(), field, equipment, element, text, EditPending);
}

void CSettingFilter::ApplyTreeEdit(int equipment, int element, int, int itemId) {
  FilterParam scratch;
  UpdateData(true);
  // The scratch record must be loaded before SetData: the write sends more than the edited field's
  // text, and ParseCell changes just that one field of it.
  LoadData(&scratch, equipment, element, 0, 0, false);
  const int r = SetData(&scratch, equipment, element, itemId, true, false, true);
  // After a refusal or a failed write the other panels and the controls are left alone.
  if (!panelkit::SetResultGoesOn(r)) return;
  ReloadUpdateRate();
  // The measure panels are reloaded for the line filter only, the update rate panels after every
  // accepted edit.
  if (itemId == filter::LineFilter) ReloadMeasure(0);
  LoadControlValues();
  RefreshControls(-1);
  UpdateData(false);
}

void CSettingFilter::ReloadUpdateRate() {
  // Reaches the update rate panels through the FrequencyFilterReload interface, so their class
  // need not be known here.
  panelkit::ForEachPlacedEntry<FrequencyFilterReload>(kSettingUpdateRate,
                                                      [](FrequencyFilterReload& p) { p.ReloadFrequencyFilter(0, 1); });
}

void CSettingFilter::ReloadMeasure(int highlight) { panelkit::ReloadPlacedPanels(kSettingMeasure, 0, highlight); }

// ---- Controls ----

void CSettingFilter::LoadControlValues() {
  // Sets the bound variables only; the controls change with the next UpdateData(false).
  LineIndex = Param.LineFilter.current;
  FreqIndex = Param.FreqFilter.current;
  LineText = TextWithLabel(Param.LineFilter, Param.LineFilter.current);
  FreqText = TextWithLabel(Param.FreqFilter, Param.FreqFilter.current);
}

// The flag bits follow the field numbers: 2 is field 1, the line filter, and 4 is field 2, the
// frequency filter. ReloadFrequencyFilter passes 4 and so leaves the line list as it is.
void CSettingFilter::RefreshControls(int flags) {
  if (!GetSafeHwnd()) return;
  if (flags & 2) FillList(LineCombo, Param.LineFilter);
  // Typing follows the record on each call, even when the list is not filled again.
  LineCombo.NumEdit().EnableTyping((Param.TypedInputMask & 2) != 0);
  if (flags & 4) FillList(FreqCombo, Param.FreqFilter);
  FreqCombo.NumEdit().EnableTyping((Param.TypedInputMask & 4) != 0);
  if (const int kind = DecidingKind(); kind >= 0)
    if (fw::Wnd* button = GetDlgItem(kDetailButton))
      button->ShowWindow(AbilitiesOf(kind).filter.details ? fw::SW_SHOW : fw::SW_HIDE);
  // Reads the controls back into the bound variables. A list that was not refilled above would
  // bring its old selection and text with it, so in that case LoadControlValues has to run after
  // this method.
  UpdateData(true);
  // A combo is locked while its advanced switch is on, since the detail settings then apply. An
  // empty switch item, as on a model without it, leaves the combo usable.
  LineCombo.EnableWindow(FirstValue(Param.LFAdvancedSet) == 0 || Param.LFAdvancedSet.Count() == 0);
  FreqCombo.EnableWindow(FirstValue(Param.FFAdvancedSet) == 0 || Param.FFAdvancedSet.Count() == 0);
}

void CSettingFilter::UpdateCaptions() {
  CSettingBase::UpdateCaptions();
  const int kind = DecidingKind();
  // Without an instrument the row labels and the panel's own captions are not set here.
  if (kind < 0) return;
  panelkit::ApplyCaptionTable(*this, kFilterCaptions);
  // Picks its table by the same test as LoadTreeItems, so the labels fit the rows that were added.
  panelkit::ApplyRowCaptions(FilterRows(panelkit::AnyTreeInstrument(HasAdvanced)), GetLangText(3, kTitleKey), Param);
}

// ---- Handlers ----

bool CSettingFilter::ApplyChange(int field, int& answer) {
  // Gives two answers: the result says whether the change went through, and the second argument
  // takes SetData's own status. Callers start that at 0, so it is still 0 if the write was not
  // run.
  const panelkit::Target t = panelkit::CurrentTarget();
  return panelkit::ApplyControlChange(
      this, kSettingFilter, {t.equipment, t.element, field, 0, true},
      [&] { return answer = SetData(&Param, t.equipment, t.element, field, false, true, true); },
      panelkit::SetResultGoesOn);
}

void CSettingFilter::RestoreAfterRefusal(int field, int mask) {
  const panelkit::Target t = panelkit::CurrentTarget();
  // Reading from the instrument again puts the value it really has back into Param and into the
  // masked tree rows.
  LoadData(&Param, t.equipment, t.element, field, mask, true);
  panelkit::SyncSettingDialog(this, kSettingFilter, {t.equipment, t.element, field, 0, false});
}

// Takes the picked index into Param, writes it, then refreshes the panels that depend on it and
// the controls.
void CSettingFilter::ApplyListChoice(int field) {
  panelkit::TakeListChoice(*this, FilterItem(Param, field), field == filter::LineFilter ? LineIndex : FreqIndex, false);
  int r = 0;
  // A status of 0 or less on failure means that Param holds a value the instrument did not take,
  // so it is read again. A line filter refreshes both filter rows, a frequency filter just its
  // own.
  if (!ApplyChange(field, r) && r <= 0)
    RestoreAfterRefusal(field, field == filter::LineFilter ? kMaskFilters : kMaskFreqFilter);
  // A positive status stops here, without refreshing other panels or the controls.
  if (r > 0) return;
  if (field == filter::LineFilter)
    ReloadMeasure(1);
  else
    ReloadUpdateRate();
  LoadControlValues();
  RefreshControls(-1);
  UpdateData(false);
}

void CSettingFilter::OnSelChangeLineFilter() { ApplyListChoice(1); }

void CSettingFilter::OnSelChangeFreqFilter() { ApplyListChoice(2); }

void CSettingFilter::OnKillFocusLineFilter() {
  if (LineCommitOnLeave) CommitTypedText(1);
}

void CSettingFilter::OnKillFocusFreqFilter() {
  if (FreqCommitOnLeave) CommitTypedText(2);
}

// Judges and sends the text typed into a combo. Param is changed only after the check has accepted
// it.
void CSettingFilter::CommitTypedText(int field) {
  UpdateData(true);
  EditPending.Clear();
  const QString typed = field == filter::LineFilter ? LineText : FreqText;
  ParamItem& item = FilterItem(Param, field);
  if (CheckInputValue(field, typed) == 1) {
    // OFF is not a number to add: it stands for the first choice.
    if (typed == QLatin1String("OFF")) {
      item.current = 0;
    } else {
      // The unit is the list's: the label of its second choice (a list
      // with fewer choices gives none, and nothing is taken off).
      QString number = typed;
      // With Hz as the second choice's label, a typed 500Hz is stored as 500. The second choice is
      // used because the first is OFF.
      if (item.Count() >= 2 && !item.GetChoiceLabel(1).isEmpty()) number.remove(item.GetChoiceLabel(1));
      // The index that AddText answers becomes the current choice.
      item.current = item.AddText(number);
    }
    int r = 0;
    if (!ApplyChange(field, r) && r <= 0) RestoreAfterRefusal(field, kMaskFilters);
    if (r > 0) return;
  } else {
    // The flag makes the refusal known to QueryLeave, and the focus goes back to the combo for
    // another try.
    EditPending.Set();
    (field == filter::LineFilter ? LineCombo : FreqCombo).SetFocus();
  }
  // Runs after a refusal too, where Param is unchanged, so the combo shows the last accepted value
  // again.
  LoadControlValues();
  RefreshControls(-1);
  UpdateData(false);
}

void CSettingFilter::OnDetailSetting() {
  const panelkit::Target t = panelkit::CurrentTarget();
  FilterParam backup = Param;
  // The copy is read afresh from the instrument, so it holds what the instrument had before the
  // dialog opened.
  LoadData(&backup, t.equipment, t.element, 0, 0, true);
  // Cleared before the dialog opens, because WindowProc may set it while the dialog is up.
  DetailApplied = 0;
  fw::INT_PTR result = fw::IDCANCEL;
  {
    CSettingFilterDetailDlg dialog(*this);
    result = dialog.DoModal();
  }
  if (result == fw::IDOK) {
    // Field 0 sends the whole record, since the dialog can change several settings at once.
    const int r = SetData(&Param, t.equipment, t.element, 0, false, true, true);
    if (r > 0) return;
    // After a write that did not go on, the dialog's values are dropped by reading the instrument
    // again.
    if (!panelkit::SetResultGoesOn(r)) LoadData(&Param, t.equipment, t.element, 0, kMaskDetail, true);
    panelkit::SyncSettingDialog(this, kSettingFilter, {t.equipment, t.element, 0, 0, DetailApplied || r == 0});
  } else {
    // A changed switch or rectifier also leads to a write, even with the flag clear: if
    // LFAdvancedSet was 0 in the copy and is 1 in Param, the copy is sent back.
    const bool switchesKept = FirstValue(Param.LFAdvancedSet) == FirstValue(backup.LFAdvancedSet) &&
                              FirstValue(Param.FFAdvancedSet) == FirstValue(backup.FFAdvancedSet) &&
                              Param.FFRectifierVol.current == backup.FFRectifierVol.current &&
                              Param.FFRectifierCur.current == backup.FFRectifierCur.current;
    if (!DetailApplied && switchesKept) {
      // Nothing reached the instrument: drop the dialog's edits.
      LoadData(&Param, t.equipment, t.element, 0, kMaskDetail, true);
    } else {
      // The instrument has some of the dialog's values: it gets back what
      // it had before the dialog.
      const int r = SetData(&backup, t.equipment, t.element, 0, false, true, true);
      if (r > 0) return;
      // SetData reloads Param only when its write went on; setting it from the copy covers the
      // other case before the final read.
      Param = backup;
      LoadData(&Param, t.equipment, t.element, 0, kMaskDetail, true);
    }
    panelkit::SyncSettingDialog(this, kSettingFilter, {t.equipment, t.element, 0, 0, false});
  }
  LoadControlValues();
  RefreshControls(-1);
  UpdateData(false);
}

// ---- Refreshes asked by other panels and the host ----

int CSettingFilter::ReloadPanel(int, int highlight) {
  Param.Mask = -1;
  const panelkit::Target t = panelkit::CurrentTarget();
  CEquipment* model = panelkit::EquipmentAt(t.equipment);
  if (!model) return 0;
  // Every element's cells are refreshed; the record keeps the target
  // element's values, which the controls show and the next choice edits.
  FilterParam other;
  // Elements count from 1. A target without an instrument was turned away above.
  for (int e = 1; e <= model->GetElementNum(false); ++e) {
    // Other elements share one throwaway record: their read serves to refresh their tree cells.
    FilterParam& record = e == t.element ? Param : other;
    LoadData(&record, t.equipment, e, 0, kMaskAll, highlight);
    if (e == t.element) {
      // The controls come first here because RefreshControls reads them back into the bound
      // variables, which LoadControlValues then sets from Param.
      RefreshControls(-1);
      LoadControlValues();
    }
  }
  UpdateData(false);
  return 0;
}

void CSettingFilter::ReloadFrequencyFilter(int, int highlight) {
  LoadAllElementData(highlight);
  Param.Mask = -1;
  const panelkit::Target t = panelkit::CurrentTarget();
  LoadData(&Param, t.equipment, t.element, 0, kMaskAll, highlight);
  // Must come after the load, since the list-only flag may have changed with it, and before the
  // list is filled, since a recreated combo is empty.
  if (DecidingKind() >= 0) SetComboStyle(FreqCombo, kFreqCombo, FreqComboEditable());
  // Only the frequency list is filled; the line combo's text is put right by LoadControlValues
  // below.
  RefreshControls(4);
  LoadControlValues();
  UpdateData(false);
}

void CSettingFilter::SyncLoadData(int equipment, int element, int, int) {
  panelkit::LogEquipment(kFilterClassName, QStringLiteral("SyncLoadData"), equipment, element);
  UpdateData(true);
  // Loads the element named by the caller, in contrast to SyncReLoadData, which keeps to the
  // current target.
  LoadData(&Param, equipment, element, 0, 0, false);
  LoadControlValues();
  RefreshControls(-1);
  UpdateData(false);
}

void CSettingFilter::SyncReLoadData(int equipment, int element, std::vector<int>, int mode, int highlight) {
  panelkit::LogEquipment(kFilterClassName, QStringLiteral("SyncReLoadData"), equipment, element);
  UpdateData(true);
  const panelkit::Target t = panelkit::CurrentTarget();
  // The caller's instrument and element are just logged; what is read is the current target.
  LoadData(&Param, t.equipment, t.element, 0, 0, highlight != 0);
  LoadControlValues();
  RefreshControls(-1);
  // Mode 1 also refreshes the cells of the other elements; other modes leave the tree as it is.
  if (mode == 1) LoadAllElementData(highlight != 0);
  UpdateData(false);
}

// Both templates are registered ahead of the factory, so a panel made by it finds its own and its
// detail dialog's. The factory makes a new panel on each call and the caller owns it.
void RegisterSettingFilter() {
  fw::RegisterDialogTemplate(kFilter404);
  RegisterFilterDetailTemplate();
  RegisterPanelFactory(kSettingFilter, [] { return std::make_unique<CSettingFilter>(); });
}
