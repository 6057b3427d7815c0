/*
 * Runs the filter detail dialog, which edits the owner's FilterParam in place. The Lists() table
 * ties each combo to a record field and a display form, and the filling, reading and committing
 * code goes through it. A selection is written to the record at once, while typed text waits until
 * its list loses the focus and is then checked. Check boxes and rectifiers are also sent through
 * the owner, which reloads the values that depend on them. After a change the order is
 * LoadControlValues, UpdateData(false), UpdateControlStates, because the last one reads the
 * controls back into the members.
 */
#include "panels/filter/CSettingFilterDetailDlg.h"

#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Images.h"
#include "framework/ui/Static.h"
#include "panels/filter/CSettingFilterChecks.h"
#include "panels/filter/FilterDetailOwner.h"
#include "panels/kit/PanelKit.h"

namespace {

using filtercheck::DisplayText;
using filtercheck::TextWithLabel;
using fw::CtlKind;

// A CBS_DROPDOWNLIST combo only offers its lines, whereas CBS_DROPDOWN has an edit field and so
// can send the edit changes that OnEditChange records.
constexpr fw::DWORD kDropList = fw::CBS_DROPDOWNLIST | fw::WS_VSCROLL | fw::WS_TABSTOP;
constexpr fw::DWORD kEditList = fw::CBS_DROPDOWN | fw::CBS_AUTOHSCROLL | fw::WS_VSCROLL | fw::WS_TABSTOP;
// An automatic check box flips itself before it reports the click, so OnSwitch reads the new state
// with UpdateData.
constexpr fw::DWORD kCheck = fw::BS_AUTOCHECKBOX | fw::WS_TABSTOP;
constexpr fw::DWORD kPicture = fw::SS_BITMAP;

// The line filter and anti-alias lists share one position, 91,33; ShowAdvancedControls shows one
// and hides the other.
const fw::DlgTemplate kDetail590{
    CSettingFilterDetailDlg::kTemplateId,
    0,
    344,
    427,
    "Filter Detail Setting",
    {
        {CSettingFilterDetailDlg::kLineGroup, CtlKind::GroupBox, 0, "Line Filter", 7, 0, 329, 139},
        {CSettingFilterDetailDlg::kLineAdvanced, CtlKind::CheckBox, kCheck, "Advanced Settings", 21, 16, 76, 10},
        {CSettingFilterDetailDlg::kLineTypeText, CtlKind::Static, 0, "Line Filter Type (Cutoff:0.1kHz~100.0kHz)", 170,
         13, 87, 16},
        {CSettingFilterDetailDlg::kLineType, CtlKind::ComboBox, kDropList, nullptr, 260, 15, 60, 30},
        {CSettingFilterDetailDlg::kLineDiagram, CtlKind::Static, kPicture, nullptr, 21, 31, 300, 108},
        {CSettingFilterDetailDlg::kLineFilter, CtlKind::ComboBox, kEditList, nullptr, 91, 33, 46, 30},
        {CSettingFilterDetailDlg::kAntiAlias, CtlKind::ComboBox, kDropList, nullptr, 91, 33, 46, 30},
        {CSettingFilterDetailDlg::kDlfNormal, CtlKind::ComboBox, kEditList, nullptr, 184, 33, 46, 30},
        {CSettingFilterDetailDlg::kDlfHarmonics, CtlKind::ComboBox, kEditList, nullptr, 184, 123, 46, 30},
        {CSettingFilterDetailDlg::kFreqGroup, CtlKind::GroupBox, 0, "Freq Measurement(Sync Source)", 7, 143, 329, 136},
        {CSettingFilterDetailDlg::kFreqAdvanced, CtlKind::CheckBox, kCheck, "Advanced Settings", 21, 156, 76, 10},
        {CSettingFilterDetailDlg::kFreqDiagram, CtlKind::Static, kPicture, nullptr, 21, 169, 300, 108},
        {CSettingFilterDetailDlg::kHighPass, CtlKind::ComboBox, kEditList, nullptr, 56, 171, 46, 30},
        {CSettingFilterDetailDlg::kRectifierVol, CtlKind::ComboBox, kDropList, nullptr, 104, 171, 46, 30},
        {CSettingFilterDetailDlg::kRectifierCur, CtlKind::ComboBox, kDropList, nullptr, 104, 262, 46, 30},
        {CSettingFilterDetailDlg::kFreqFilter, CtlKind::ComboBox, kEditList, nullptr, 152, 171, 50, 30},
        {CSettingFilterDetailDlg::kLevelVol, CtlKind::ComboBox, kEditList, nullptr, 204, 171, 46, 30},
        {CSettingFilterDetailDlg::kLevelCur, CtlKind::ComboBox, kEditList, nullptr, 204, 262, 46, 30},
        {CSettingFilterDetailDlg::kFreq2Group, CtlKind::GroupBox, 0, "Freq2 Measurement", 7, 282, 329, 124},
        {CSettingFilterDetailDlg::kFreq2Diagram, CtlKind::Static, kPicture, nullptr, 21, 297, 300, 108},
        {CSettingFilterDetailDlg::kHighPass2, CtlKind::ComboBox, kEditList, nullptr, 92, 299, 46, 30},
        {CSettingFilterDetailDlg::kLevel2Vol, CtlKind::ComboBox, kEditList, nullptr, 168, 299, 46, 30},
        {CSettingFilterDetailDlg::kLevel2Cur, CtlKind::ComboBox, kEditList, nullptr, 168, 391, 46, 30},
        {fw::IDOK, CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 180, 409, 50, 14},
        {fw::IDCANCEL, CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 233, 409, 50, 14},
        {CSettingFilterDetailDlg::kApply, CtlKind::PushButton, fw::WS_TABSTOP, "Apply", 286, 409, 50, 14},
    }};

// Both check boxes use the same text, 3 and 110. The dialog title is not a control and is set
// apart in UpdateCaptions.
const std::vector<PanelCaptionRow> kFilterDetailCaptions = {
    {CSettingFilterDetailDlg::kLineGroup, 3, 108},
    {CSettingFilterDetailDlg::kLineAdvanced, 3, 110},
    {CSettingFilterDetailDlg::kFreqGroup, 3, 115},
    {CSettingFilterDetailDlg::kFreqAdvanced, 3, 110},
    {CSettingFilterDetailDlg::kFreq2Group, 3, 122},
    {fw::IDOK, 16, 912},
    {fw::IDCANCEL, 16, 913},
    {CSettingFilterDetailDlg::kApply, 16, 914},
};

// The ten editable lists, in the order their edit flags and refills go.
constexpr int kEditOrder[] = {CSettingFilterDetailDlg::kLineFilter,   CSettingFilterDetailDlg::kDlfNormal,
                              CSettingFilterDetailDlg::kDlfHarmonics, CSettingFilterDetailDlg::kHighPass,
                              CSettingFilterDetailDlg::kFreqFilter,   CSettingFilterDetailDlg::kLevelVol,
                              CSettingFilterDetailDlg::kLevelCur,     CSettingFilterDetailDlg::kHighPass2,
                              CSettingFilterDetailDlg::kLevel2Vol,    CSettingFilterDetailDlg::kLevel2Cur};

// The slot indexes both editLists_ and editFlags_; -1 marks an id that is not an editable list.
int EditSlot(int id) {
  for (int i = 0; i < 10; ++i)
    if (kEditOrder[i] == id) return i;
  return -1;
}

// Slot in dropLists_ for the four lists without typing, -1 for other ids.
int DropSlot(int id) {
  switch (id) {
    case CSettingFilterDetailDlg::kLineType: return 0;
    case CSettingFilterDetailDlg::kAntiAlias: return 1;
    case CSettingFilterDetailDlg::kRectifierVol: return 2;
    case CSettingFilterDetailDlg::kRectifierCur: return 3;
    default: return -1;
  }
}

}  // namespace

// A row's position is also its position in indexes_, which IndexOf relies on. Level marks the two
// lists whose lines depend on a rectifier; the Freq2 levels have no rectifier and use the plain
// Percent form.
const std::array<CSettingFilterDetailDlg::ListRow, 14>& CSettingFilterDetailDlg::Lists() {
  // In the order of the first fill.
  static const std::array<ListRow, 14> lists = {{
      {kLineType, panel::filter::LFType, ListRow::Drop},
      {kLineFilter, panel::filter::LineFilter, ListRow::KiloHertz},
      {kAntiAlias, panel::filter::LFAAFilter, ListRow::Drop},
      {kDlfNormal, panel::filter::LFDLFNormal, ListRow::KiloHertz},
      {kDlfHarmonics, panel::filter::LFDLFHarmonics, ListRow::KiloHertz},
      {kHighPass, panel::filter::FFHPFilter, ListRow::HighPass},
      {kRectifierVol, panel::filter::FFRectifierVol, ListRow::Drop},
      {kRectifierCur, panel::filter::FFRectifierCur, ListRow::Drop},
      {kFreqFilter, panel::filter::FreqFilter, ListRow::KiloHertz},
      {kLevelVol, panel::filter::FFLevelVol, ListRow::Level},
      {kLevelCur, panel::filter::FFLevelCur, ListRow::Level},
      {kHighPass2, panel::filter::FF2HPFilter, ListRow::HighPass},
      {kLevel2Vol, panel::filter::FF2LevelVol, ListRow::Percent},
      {kLevel2Cur, panel::filter::FF2LevelCur, ListRow::Percent},
  }};
  return lists;
}

const CSettingFilterDetailDlg::ListRow* CSettingFilterDetailDlg::RowOf(int id) {
  for (const ListRow& row : Lists())
    if (row.id == id) return &row;
  return nullptr;
}

// The ranges hold a single id each so that shared handlers receive the id of the control. The
// rectifiers go to OnSwitch with the check boxes, because the owner has to reload levels after
// they change.
CSettingFilterDetailDlg::CSettingFilterDetailDlg(FilterDetailOwner& owner)
    : fw::Dialog(kTemplateId, &owner.OwnerWindow()), owner_(&owner) {
  MapCommandRange(kLineAdvanced, kLineAdvanced, fw::BN_CLICKED, &CSettingFilterDetailDlg::OnSwitch);
  MapCommandRange(kFreqAdvanced, kFreqAdvanced, fw::BN_CLICKED, &CSettingFilterDetailDlg::OnSwitch);
  MapCommandRange(kRectifierVol, kRectifierVol, fw::CBN_SELCHANGE, &CSettingFilterDetailDlg::OnSwitch);
  MapCommandRange(kRectifierCur, kRectifierCur, fw::CBN_SELCHANGE, &CSettingFilterDetailDlg::OnSwitch);
  MapCommandRange(kLineType, kLineType, fw::CBN_SELCHANGE, &CSettingFilterDetailDlg::OnDropChoice);
  MapCommandRange(kAntiAlias, kAntiAlias, fw::CBN_SELCHANGE, &CSettingFilterDetailDlg::OnDropChoice);
  for (int id : kEditOrder) {
    // The two level lists need their own handler: with the rectifier on, a list position is not
    // the index of the choice.
    if (id == kLevelVol || id == kLevelCur)
      MapCommandRange(id, id, fw::CBN_SELCHANGE, &CSettingFilterDetailDlg::OnLevelChoice);
    else
      MapCommandRange(id, id, fw::CBN_SELCHANGE, &CSettingFilterDetailDlg::OnEditListChoice);
    MapCommandRange(id, id, fw::CBN_EDITCHANGE, &CSettingFilterDetailDlg::OnEditChange);
    MapCommandRange(id, id, fw::CBN_SETFOCUS, &CSettingFilterDetailDlg::OnListFocus);
    MapCommandRange(id, id, fw::CBN_KILLFOCUS, &CSettingFilterDetailDlg::OnListLeave);
  }
  MapCommand(kApply, fw::BN_CLICKED, &CSettingFilterDetailDlg::OnApply);
}

FilterParam& CSettingFilterDetailDlg::Record() { return owner_->Record(); }

// Maps a field number to the item in the owner's record, so writing through the reference changes
// that record directly. A number without a case ends at FF2LevelCur, so pass only fields handled
// here.
ParamItem& CSettingFilterDetailDlg::Item(int field) {
  FilterParam& r = Record();
  switch (field) {
    case panel::filter::LineFilter: return r.LineFilter;
    case panel::filter::FreqFilter: return r.FreqFilter;
    case panel::filter::LFAdvancedSet: return r.LFAdvancedSet;
    case panel::filter::LFType: return r.LFType;
    case panel::filter::LFAAFilter: return r.LFAAFilter;
    case panel::filter::LFDLFNormal: return r.LFDLFNormal;
    case panel::filter::LFDLFHarmonics: return r.LFDLFHarmonics;
    case panel::filter::FFAdvancedSet: return r.FFAdvancedSet;
    case panel::filter::FFHPFilter: return r.FFHPFilter;
    case panel::filter::FFRectifierVol: return r.FFRectifierVol;
    case panel::filter::FFRectifierCur: return r.FFRectifierCur;
    case panel::filter::FFLevelVol: return r.FFLevelVol;
    case panel::filter::FFLevelCur: return r.FFLevelCur;
    case panel::filter::FF2HPFilter: return r.FF2HPFilter;
    case panel::filter::FF2LevelVol: return r.FF2LevelVol;
    default: return r.FF2LevelCur;
  }
}

// The two kinds of list live in separate arrays, hence the cast to their common base. The id must
// come from Lists(): any other id gives slot -1 in both lookups.
fw::ComboBox& CSettingFilterDetailDlg::Combo(int id) {
  const int edit = EditSlot(id);
  return edit >= 0 ? static_cast<fw::ComboBox&>(editLists_[edit]) : dropLists_[DropSlot(id)];
}

// The selection member bound to a list. An id that is not in Lists() falls back to the first
// entry, which belongs to the line type.
int& CSettingFilterDetailDlg::IndexOf(int id) {
  for (size_t i = 0; i < Lists().size(); ++i)
    if (Lists()[i].id == id) return indexes_[i];
  return indexes_[0];
}

// The control bindings come first, then the values. UpdateData(true) overwrites every selection
// member and both check box members, so unsaved changes to them are lost.
void CSettingFilterDetailDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::Dialog::DoDataExchange(pDX);
  fw::DDX_Control(pDX, kLineGroup, groups_[0]);
  fw::DDX_Control(pDX, kFreqGroup, groups_[1]);
  fw::DDX_Control(pDX, kFreq2Group, groups_[2]);
  for (const ListRow& row : Lists()) fw::DDX_Control(pDX, row.id, Combo(row.id));
  fw::DDX_Check(pDX, kLineAdvanced, lineAdvanced_);
  fw::DDX_Check(pDX, kFreqAdvanced, freqAdvanced_);
  for (const ListRow& row : Lists()) fw::DDX_CBIndex(pDX, row.id, IndexOf(row.id));
}

// The base call comes first because it binds the controls that the following steps fill. The lists
// are filled before SelectCurrentValues reads their selections, and applyPending_ is cleared
// before the last state update so that Apply starts disabled.
bool CSettingFilterDetailDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  UpdateCaptions();
  InitControls();
  SelectCurrentValues();
  ShowAdvancedControls();
  applyPending_ = false;
  UpdateControlStates();
  for (CGroupBoxLabel& box : groups_) {
    box.flags = 17;
    box.fontHeight = 13;
    box.Invalidate();
  }
  return true;
}

void CSettingFilterDetailDlg::UpdateCaptions() {
  const QString caption = GetLangText(3, 126);
  // An empty language text keeps the title from the template.
  if (!caption.isEmpty()) SetWindowText(caption);
  panelkit::ApplyCaptionTable(*this, kFilterDetailCaptions);
  UpdateData(false);
}

// ---- Lists ----

void CSettingFilterDetailDlg::FillList(const ListRow& row, bool initial) {
  // Level lists are built elsewhere because their lines and positions depend on the rectifier.
  if (row.form == ListRow::Level) {
    const ParamItem& level = Item(row.field);
    FillLevelList(row.field, level.GetChoiceText(level.current));
    return;
  }
  fw::ComboBox& combo = Combo(row.id);
  const ParamItem& item = Item(row.field);
  combo.SetRedraw(false);
  combo.ResetContent();
  for (int i = 0; i < item.Count(); ++i) {
    // Drop lists show the bare text, percent lists add the label to every line, and the kHz and
    // high-pass lists add it to all but "OFF".
    switch (row.form) {
      case ListRow::Drop: combo.AddString(item.GetChoiceText(i)); break;
      case ListRow::Percent: combo.AddString(TextWithLabel(item, i)); break;
      default: combo.AddString(DisplayText(item, i)); break;
    }
  }
  int selected = item.current;
  // While the frequency filter's advanced settings are off the instrument
  // works with the high-pass filter's 0.1 choice.
  if (initial && row.id == kHighPass && Record().FFAdvancedSet.GetFirstChoice() == 0)
    selected = item.FindText(QStringLiteral("0.1"));
  combo.SetCurSel(selected);
  combo.SetRedraw(true);
}

// Rebuilds one level list and selects the record's choice. Take choices "-5.0", "0.0", "5.0" with
// the rectifier on, offset 1 and current choice 2: position is 1, "-5.0" is skipped, "0.0" is
// added, and "5.0" is inserted at 1 and selected.
void CSettingFilterDetailDlg::FillLevelList(int levelField, const QString& currentText) {
  fw::ComboBox& combo = Combo(levelField == panel::filter::FFLevelVol ? kLevelVol : kLevelCur);
  const ParamItem& item = Item(levelField);
  combo.SetRedraw(false);
  combo.ResetContent();
  const bool on = RectifierOn(levelField);
  // With the rectifier on the list shows the levels from "0.0" up: list
  // position p stands for choice p + offset.
  const int offset = on ? LevelOffset(levelField) : 0;
  const int position = item.current - offset;
  for (int i = 0; i < item.Count(); ++i) {
    const QString shown = TextWithLabel(item, i);
    // The current choice is inserted at its computed position only if the list already reaches
    // that far; otherwise it is treated like the other choices. A negative current level gets no
    // line while the rectifier is on.
    if (item.GetChoiceText(i) == currentText && position >= 0 && position <= combo.GetCount())
      combo.InsertString(position, shown);
    else if (!(on && item.GetChoiceText(i).startsWith(u'-')))
      combo.AddString(shown);
  }
  // A current index outside the list, or below the offset, selects nothing.
  const bool valid = item.current >= 0 && item.current < item.Count() && position >= 0 && position < combo.GetCount();
  combo.SetCurSel(valid ? position : -1);
  combo.SetRedraw(true);
}

// Rebuilding replaces text that was typed but not committed with the record's choices. Callers
// that need the user's selection must read it with UpdateData(true) beforehand.
void CSettingFilterDetailDlg::RefillEditLists() {
  for (int id : kEditOrder) FillList(*RowOf(id), false);
}

void CSettingFilterDetailDlg::InitControls() {
  if (auto* picture = dynamic_cast<fw::Static*>(GetDlgItem(kFreq2Diagram)))
    picture->SetBitmap(fw::LoadBitmapImage(kDiagramFreq2));
  for (const ListRow& row : Lists()) FillList(row, true);
  const int typed = Record().TypedInputMask;
  for (int id : kEditOrder) {
    CComboBoxEdit& combo = editLists_[EditSlot(id)];
    const int field = RowOf(id)->field;
    // Bit n of the mask permits typing in field n: a mask of 5 permits fields 0 and 2.
    combo.NumEdit().EnableTyping(((typed >> field) & 1) != 0);
    // Only the four percent levels can be negative; the frequency lists take no minus sign.
    combo.NumEdit().m_bAllowMinus = id == kLevelVol || id == kLevelCur || id == kLevel2Vol || id == kLevel2Cur;
  }
  ShowAdvancedControls();
  UpdateControlStates();
}

// The first UpdateData takes over the selections the fills have just made. Without it, the second
// would write older selection members back to the lists. The check boxes then come from the
// record.
void CSettingFilterDetailDlg::SelectCurrentValues() {
  UpdateData(true);
  lineAdvanced_ = Record().LFAdvancedSet.GetFirstChoice();
  freqAdvanced_ = Record().FFAdvancedSet.GetFirstChoice();
  UpdateData(false);
}

// Only sets the members; the controls change with the UpdateData(false) that follows. A level list
// must already be filled when its rectifier is on, since its position is read from the list and
// not from the record.
void CSettingFilterDetailDlg::LoadControlValues() {
  FilterParam& r = Record();
  lineAdvanced_ = r.LFAdvancedSet.GetFirstChoice();
  freqAdvanced_ = r.FFAdvancedSet.GetFirstChoice();
  for (const ListRow& row : Lists()) {
    int& index = IndexOf(row.id);
    if (row.form == ListRow::Level) {
      // With the rectifier on the list keeps its own selection.
      index = RectifierOn(row.field) ? Combo(row.id).GetCurSel() : Item(row.field).current;
    } else if (row.id == kHighPass && r.FFAdvancedSet.GetFirstChoice() == 0) {
      // Matches the first fill: with the advanced settings off, the high-pass list shows 0.1
      // whatever choice the record holds.
      index = r.FFHPFilter.FindText(QStringLiteral("0.1"));
    } else {
      index = Item(row.field).current;
    }
  }
}

// Follows the check box members and not the record, so these must be loaded first. The simple line
// filter list is shown exactly when the three advanced ones are hidden.
void CSettingFilterDetailDlg::ShowAdvancedControls() {
  const int lineShown = lineAdvanced_ ? fw::SW_SHOW : fw::SW_HIDE;
  const int freqShown = freqAdvanced_ ? fw::SW_SHOW : fw::SW_HIDE;
  if (fw::Wnd* w = GetDlgItem(kLineFilter)) w->ShowWindow(lineAdvanced_ ? fw::SW_HIDE : fw::SW_SHOW);
  for (int id : {kAntiAlias, kDlfNormal, kDlfHarmonics})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(lineShown);
  for (int id : {kRectifierVol, kRectifierCur, kLevelVol, kLevelCur})
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(freqShown);
  lineDiagram_ = lineAdvanced_ ? kDiagramLineAdvanced : kDiagramLineSimple;
  freqDiagram_ = freqAdvanced_ ? kDiagramFreqAdvanced : kDiagramFreqSimple;
  if (auto* picture = dynamic_cast<fw::Static*>(GetDlgItem(kLineDiagram)))
    picture->SetBitmap(fw::LoadBitmapImage(lineDiagram_));
  if (auto* picture = dynamic_cast<fw::Static*>(GetDlgItem(kFreqDiagram)))
    picture->SetBitmap(fw::LoadBitmapImage(freqDiagram_));
  Invalidate();
}

void CSettingFilterDetailDlg::UpdateControlStates() {
  // Reads the controls back into the members, so a caller that has loaded new values must have
  // shown them with UpdateData(false) before.
  UpdateData(true);
  const FilterParam& r = Record();
  const bool highPassOff = r.FFHPFilter.current == 0;
  auto enable = [this](int id, bool on) {
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  // The list is locked while it shows the fixed 0.1 choice.
  enable(kHighPass, r.FFAdvancedSet.GetFirstChoice() != 0);
  // A level can be set while the high-pass filter is at its first choice or the rectifier is on.
  // With high-pass choice 2 and rectifier choice 0 the list is disabled. The Freq2 levels depend
  // on their high-pass filter alone.
  enable(kLevelVol, highPassOff || r.FFRectifierVol.current != 0);
  enable(kLevelCur, highPassOff || r.FFRectifierCur.current != 0);
  enable(kLevel2Vol, r.FF2HPFilter.current == 0);
  enable(kLevel2Cur, r.FF2HPFilter.current == 0);
  enable(kApply, applyPending_);
  for (int id : {kLineAdvanced, kFreqAdvanced, kLineType, kLineFilter, kAntiAlias, kDlfNormal, kDlfHarmonics,
                 kRectifierVol, kRectifierCur, kFreqFilter, kHighPass2})
    enable(id, true);
}

// Common end of a selection that changed the record. The pending flag is set before the state
// update, which enables Apply from it.
void CSettingFilterDetailDlg::AfterChange() {
  LoadControlValues();
  UpdateData(false);
  applyPending_ = true;
  UpdateControlStates();
}

// ---- Choices ----

void CSettingFilterDetailDlg::OnDropChoice(fw::UINT id) { TakeChoice(static_cast<int>(id), true); }

void CSettingFilterDetailDlg::OnEditListChoice(fw::UINT id) { TakeChoice(static_cast<int>(id), false); }

// Stores a selection whose list position equals the choice index. Refilling is left out for
// editable lists, since it would rebuild the list the user has just chosen from. No selection, or
// the choice already held, leaves the record and Apply as they were.
void CSettingFilterDetailDlg::TakeChoice(int id, bool refill) {
  UpdateData(true);
  if (refill) RefillEditLists();
  ParamItem& item = Item(RowOf(id)->field);
  const int index = IndexOf(id);
  if (index < 0 || index == item.current) return;
  item.current = index;
  AfterChange();
}

// Compares by shown text, as the list position may be shifted against the choices. With the
// rectifier on, the text is looked up among the item's choices from the end, so the last of
// several equal texts wins; with it off, position and choice index agree.
void CSettingFilterDetailDlg::OnLevelChoice(fw::UINT uid) {
  const int id = static_cast<int>(uid);
  UpdateData(true);
  const int field = RowOf(id)->field;
  ParamItem& item = Item(field);
  const int index = IndexOf(id);
  if (index < 0) return;
  const QString chosen = Combo(id).GetLBText(index);
  if (chosen == TextWithLabel(item, item.current)) return;
  if (RectifierOn(field)) {
    for (int i = item.Count() - 1; i >= 0; --i) {
      if (TextWithLabel(item, i) == chosen) {
        item.current = i;
        break;
      }
    }
  } else {
    item.current = index;
  }
  AfterChange();
}

// Handles the two check boxes and the two rectifiers, whose change affects other fields. The new
// value goes into the record, is sent through the owner, and the dependent values are loaded back
// before the controls are updated.
void CSettingFilterDetailDlg::OnSwitch(fw::UINT uid) {
  const int id = static_cast<int>(uid);
  UpdateData(true);
  // Comes after UpdateData(true), so the user's new state is already held in the members when the
  // lists are rebuilt.
  RefillEditLists();
  const bool checkBox = id == kLineAdvanced || id == kFreqAdvanced;
  // These are the record's field numbers for the four controls; Item and SetData both take them.
  const int field = id == kLineAdvanced ? 3 : id == kFreqAdvanced ? 8 : id == kRectifierVol ? 10 : 11;
  ParamItem& item = Item(field);
  const int wanted = id == kLineAdvanced ? lineAdvanced_ : id == kFreqAdvanced ? freqAdvanced_ : IndexOf(id);
  const int present = checkBox ? item.GetFirstChoice() : item.current;
  // A click or selection that changes nothing sends nothing.
  if (wanted == present) return;
  if (checkBox)
    panelkit::SetOnOffValue(item, wanted);
  else
    item.current = wanted;
  const panelkit::Target t = panelkit::CurrentTarget();
  // The instrument derives other fields from this one: it is sent at once.
  if (owner_->SetData(&Record(), t.equipment, t.element, field, false, true, false) != 0) return;
  if (checkBox) {
    owner_->LoadData(&Record(), t.equipment, t.element, 0, 0, true);
  } else {
    const int level = field == panel::filter::FFRectifierVol ? panel::filter::FFLevelVol : panel::filter::FFLevelCur;
    owner_->LoadData(&Record(), t.equipment, t.element, level, 0, true);
    // The rectifier decides whether negative levels are listed and how positions are shifted, so
    // the list is rebuilt here. This must precede LoadControlValues, which takes the selection
    // from the list while the rectifier is on.
    FillLevelList(level, Item(level).GetChoiceText(Item(level).current));
  }
  LoadControlValues();
  UpdateData(false);
  applyPending_ = true;
  // Runs after LoadControlValues, so the layout follows the value now in the record.
  if (checkBox) ShowAdvancedControls();
  UpdateControlStates();
}

// ---- Typing ----

void CSettingFilterDetailDlg::OnEditChange(fw::UINT id) { editFlags_[EditSlot(static_cast<int>(id))] = 1; }

void CSettingFilterDetailDlg::OnListFocus(fw::UINT) { RefillEditLists(); }

// Without the flag, passing the focus through a list commits nothing. Level lists take their own
// path because of the shifted positions.
void CSettingFilterDetailDlg::OnListLeave(fw::UINT uid) {
  const int id = static_cast<int>(uid);
  if (!editFlags_[EditSlot(id)]) return;
  const ListRow& row = *RowOf(id);
  if (row.form == ListRow::Level)
    CommitLevel(row);
  else
    CommitTyped(row);
}

// Returns 1 to accept and 2 to refuse, like Check, which has then already shown its message. A
// field without a rule accepts any text.
int CSettingFilterDetailDlg::CheckInputValue(int field, const QString& text) {
  // The current target's instrument decides; without one every text passes.
  if (!panelkit::EquipmentAt(panelkit::CurrentTarget().equipment)) return 1;
  const auto rule = filtercheck::DetailRule(Record(), field);
  return rule ? filtercheck::Check(*rule, text, this) : 1;
}

namespace {

// A typed text split into the number of a new choice and its label, with
// the unit it is shown with in the list.
struct Typed {
  QString number;
  QString label;
  QString shownUnit;
};

// The unit a bare number takes: the label of the list's choice `index`,
// else (a shorter list) the unit of the field's check.
QString LabelOr(const ParamItem& item, int index, const QString& unit) {
  return index < item.Count() ? item.GetChoiceLabel(index) : unit;
}

// Splits "12.5%" into "12.5" and "%". A bare number borrows the label of an existing choice:
// choice 4 in the high-pass form, whose lower choices include Hz values, and choice 1 in the
// others.
Typed SplitUnit(const QString& text, const ParamItem& item, int form) {
  const QString kHz = QStringLiteral("kHz"), hz = QStringLiteral("Hz"), pc = QStringLiteral("%");
  if (form == 4 /* percent */) {
    if (text.endsWith(pc)) return {text.chopped(1), pc, pc};
    return {text, LabelOr(item, 1, pc), pc};
  }
  // "kHz" must be tested before "Hz", because it also ends with "Hz": "0.5kHz" would otherwise be
  // cut to "0.5k".
  if (text.endsWith(kHz)) return {text.chopped(3), kHz, kHz};
  if (form == 2 /* high-pass */) {
    if (text.endsWith(hz)) return {text.chopped(2), hz, hz};
    return {text, LabelOr(item, 4, kHz), kHz};
  }
  return {text, LabelOr(item, 1, kHz), kHz};
}

}  // namespace

// Turns typed text into a new choice of the item. The earlier choice is remembered because the
// item takes the list's index before the text has been checked; both branches below then give it a
// final value.
void CSettingFilterDetailDlg::CommitTyped(const ListRow& row) {
  ParamItem& item = Item(row.field);
  const int remembered = item.current;
  UpdateData(true);
  int& index = IndexOf(row.id);
  if (index == item.current) return;  // nothing typed over the choice: the flag stays
  item.current = index;
  fw::ComboBox& combo = Combo(row.id);
  const QString text = combo.GetWindowText();
  if (CheckInputValue(row.field, text) == 1) {
    // These numbers are the forms SplitUnit tests for: 4 percent, 2 high-pass, and 1 for a plain
    // kHz list.
    const int form = row.form == ListRow::Percent ? 4 : row.form == ListRow::HighPass ? 2 : 1;
    const Typed typed = SplitUnit(text, item, form);
    // The label goes to the index AddText returned, so number and unit stay together. The list
    // gets a line as well, because the selection shown below is set by index.
    const int added = item.AddText(typed.number);
    item.SetText(typed.label, added);
    combo.AddString(typed.number + typed.shownUnit);
    item.current = added;
  } else {
    // A refused text returns the focus to the list and the item to its earlier choice.
    combo.SetFocus();
    item.current = remembered;
  }
  index = item.current;
  LoadControlValues();
  UpdateData(false);
  editFlags_[EditSlot(row.id)] = 0;
  applyPending_ = true;
  UpdateControlStates();
}

// Looks for the typed level among the listed lines first and adds a new choice only when none
// matches. A refused text puts the earlier choice back.
void CSettingFilterDetailDlg::CommitLevel(const ListRow& row) {
  ParamItem& item = Item(row.field);
  const int remembered = item.current;
  UpdateData(true);
  fw::ComboBox& combo = Combo(row.id);
  const QString typed = combo.GetWindowText();
  QString looked = typed;
  // The lines end in '%', so a bare "50.0" is looked up as "50.0%".
  if (!looked.contains(u'%')) looked += u'%';
  const bool on = RectifierOn(row.field);
  const int found = combo.FindStringExact(-1, looked);
  if (found >= 0) {
    // The search gives a list position. With the rectifier on, the offset turns it into a choice:
    // position 3 with offset 20 is choice 23.
    item.current = found + (on ? LevelOffset(row.field) : 0);
  } else if (CheckInputValue(row.field, typed) == 1) {
    const Typed split = SplitUnit(typed, item, 4);
    const int added = item.AddText(split.number);
    item.SetText(split.label, added);
    item.current = added;
  } else {
    item.current = remembered;
  }
  // With the rectifier on, the list must be rebuilt before LoadControlValues, which reads the
  // selection back from it.
  if (on)
    FillLevelList(row.field, item.GetChoiceText(item.current));
  else
    IndexOf(row.id) = item.current;
  LoadControlValues();
  UpdateData(false);
  editFlags_[EditSlot(row.id)] = 0;
  applyPending_ = true;
  UpdateControlStates();
}

// ---- Buttons ----

void CSettingFilterDetailDlg::OnApply() {
  if (!applyPending_) return;
  applyPending_ = false;
  UpdateControlStates();
  owner_->OwnerWindow().PostMessage(fw::WM_VIEW_SETUP_CHANGED, static_cast<fw::WPARAM>(-1), 0);
}

// Posts no change message itself. It drops the pending state and leaves closing to the base class;
// the record already holds the edits.
void CSettingFilterDetailDlg::OnOK() {
  applyPending_ = false;
  fw::Dialog::OnOK();
}

// The constructor refers to the template only by its id, so this has to run before the dialog is
// opened.
void RegisterFilterDetailTemplate() { fw::RegisterDialogTemplate(kDetail590); }
