/*
 * Edits the bar view settings of one instrument, on either the analyze or the measure side,
 * through two order combos and a list with one row per trace. Opening the dialog copies the stored
 * record into the controls, then attaches the cell choices and the change callback. Edits only
 * touch the controls and set a dirty flag, which enables Apply. OK and Apply both write the
 * controls back to the record and rebuild the harmonic items that depend on it. Every access to
 * the model goes through one lookup that logs and answers null when the instrument or its record
 * is missing.
 */
#include "views/CBarSetupDlg.h"

#include <algorithm>
#include <mutex>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "core/BarViewSetting.h"
#include "core/CConfigData.h"
#include "core/ViewSettings.h"
#include "framework/Messages.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchange.h"
#include "instrument/CEquipment.h"
#include "measurement/CMeasure.h"
#include "views/BarViewCompute.h"

namespace {

constexpr fw::DWORD kCombo = fw::CBS_DROPDOWNLIST | fw::WS_TABSTOP | fw::WS_VSCROLL;

// Column kinds of the setup list: check box, function, element, zoom, scale
// type, colour.
constexpr int kColumnKinds[CBarSetupDlg::ColCount] = {1, 10, 11, 9, 14, 7};

// Row enable mask: every cell of a trace row can be edited.
constexpr fw::UINT_PTR kAllCells = 0xFFFFFFFFu;

// The English captions here are fallbacks; OnInitDialog replaces each one for which the language
// table has a text.
const fw::DlgTemplate kBarSetup228{
    CBarSetupDlg::kTemplateId,
    fw::DS_MODALFRAME,
    300,
    150,
    "Bar Detail",
    {
        {CBarSetupDlg::kOrderFrame, fw::CtlKind::GroupBox, 0, "Order", 7, 4, 286, 34},
        {CBarSetupDlg::kStartLabel, fw::CtlKind::Static, fw::SS_LEFT, "Start", 15, 19, 30, 10},
        {CBarSetupDlg::kStartCombo, fw::CtlKind::ComboBox, kCombo, "", 48, 17, 70, 120},
        {CBarSetupDlg::kEndLabel, fw::CtlKind::Static, fw::SS_LEFT, "End", 150, 19, 30, 10},
        {CBarSetupDlg::kEndCombo, fw::CtlKind::ComboBox, kCombo, "", 183, 17, 70, 120},
        {CBarSetupDlg::kList, fw::CtlKind::List, fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::WS_BORDER | fw::WS_TABSTOP,
         nullptr, 7, 44, 286, 78},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_GROUP | fw::WS_TABSTOP, "OK", 127, 129, 50, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 185, 129, 50, 14},
        {CBarSetupDlg::kApply, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Apply", 243, 129, 50, 14},
    },
};

// The texts keep two decimals because getParam prints the stored zoom with "%.2f": a zoom of 10
// becomes "10.00" and so matches a choice. setParam parses the text back to a float.
const QStringList& ZoomTexts() {
  static const QStringList texts = {QStringLiteral("0.10"), QStringLiteral("1.00"), QStringLiteral("10.00"),
                                    QStringLiteral("100.00")};
  return texts;
}

// The entry at a stored index, or an empty text when the index lies outside
// the list (a record from another model or a damaged file).
QString EntryAt(const QStringList& list, int index) {
  return index >= 0 && index < list.size() ? list[index] : QString();
}

}  // namespace

const fw::DlgTemplate& CBarSetupDlg::Template() { return kBarSetup228; }

// COLORREF keeps red in the low byte, so 0x00FFFF is yellow. The list carries a colour as decimal
// text, here "65535", and setParam turns that back into the number.
const std::vector<fw::COLORREF>& CBarSetupDlg::TraceColors() {
  static const std::vector<fw::COLORREF> colors = {0x00FFFF, 0x00FF00, 0xFF00FF, 0xFFFF00, 0x0000FF, 0x00A0FF,
                                                   0xFFA000, 0xC0C0C0, 0xFF0000, 0x808000, 0x800080, 0x800000,
                                                   0x008080, 0x000080, 0x808080, 0xFFFFFF};
  return colors;
}

// Both combos share one handler because a change of either can break the minimum distance between
// start and end.
CBarSetupDlg::CBarSetupDlg(fw::Wnd* owner, int analyze, int equipment)
    : fw::Dialog(kBarSetup228, owner), owner_(owner), analyze_(analyze), equipment_(equipment) {
  MapCommand(kStartCombo, fw::CBN_SELCHANGE, &CBarSetupDlg::onOrderChange);
  MapCommand(kEndCombo, fw::CBN_SELCHANGE, &CBarSetupDlg::onOrderChange);
  MapCommand(kApply, fw::BN_CLICKED, &CBarSetupDlg::onApply);
}

// startIndex and endIndex are positions within the combos, not order numbers; getParam and
// setParam convert the end position.
void CBarSetupDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kOrderFrame, frame_);
  fw::DDX_Control(pDX, kList, list_);
  fw::DDX_CBIndex(pDX, kStartCombo, startIndex);
  fw::DDX_CBIndex(pDX, kEndCombo, endIndex);
}

// Answers a pointer into the configuration's own record, so writes through it change the live
// settings at once. Null means no configuration or an instrument index outside 0 to
// kViewEquipments - 1.
BarViewSetting* CBarSetupDlg::Setting() const {
  CConfigData* config = AppServices::Get().Config();
  if (!config || equipment_ < 0 || equipment_ >= kViewEquipments) return nullptr;
  return &(analyze_ ? config->AnalyzeViews : config->MeasureViews).Bar[equipment_];
}

// The check of Setting() lets a caller that got a model dereference the record without a test of
// its own, as getParam does. The method name serves the log entry only.
CEquipment* CBarSetupDlg::model(const char* method) const {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(equipment_, entry) || !entry.Equipment || !Setting()) {
    WriteAppLog(QString(), QStringLiteral("CBarSetupDlg"), QString::fromLatin1(method), QStringLiteral("Error"),
                QStringLiteral("GetEquipmentParam"), LogError);
    return nullptr;
  }
  return entry.Equipment;
}

bool CBarSetupDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  frame_.style = 1;
  frame_.frameColor = fw::GetSysColor(fw::COLOR_BTNFACE);

  titles_ = {QString(),
             QStringLiteral("Function"),
             QStringLiteral("Element"),
             QStringLiteral(" Zoom"),
             QStringLiteral("Y Scale Type"),
             QStringLiteral("Color")};
  // Column c takes text 729 + c, so column 1 reads 730 and column 2 reads 731; the built-in title
  // stays as the fallback.
  for (int c = 1; c < ColCount; ++c) titles_[c] = GetLangTextOr(kLangGroupMeasure, 729 + c, titles_[c]);
  // The position in this list is the stored YScaleType: 0 is linear, 1 is logarithm. The text ids
  // run the other way round, so sorting them would swap the meaning of saved settings.
  scaleNames_ = {GetLangTextOr(kLangGroupMeasure, 736, QStringLiteral("Linear")),
                 GetLangTextOr(kLangGroupMeasure, 735, QStringLiteral("Logarithm"))};
  const QString title = GetLangText(kLangGroupMeasure, 726);
  if (!title.isEmpty()) SetWindowText(title);
  const struct {
    int control, group, id;
  } captions[] = {{kOrderFrame, kLangGroupMeasure, 727}, {kStartLabel, kLangGroupMeasure, 728},
                  {kEndLabel, kLangGroupMeasure, 729},   {fw::IDOK, kLangGroupButton, 912},
                  {fw::IDCANCEL, kLangGroupButton, 913}, {kApply, kLangGroupButton, 914}};
  for (const auto& c : captions) {
    const QString text = GetLangText(c.group, c.id);
    if (!text.isEmpty()) SetDlgItemText(c.control, text);
  }

  // The columns and combo entries must exist before getParam sets cells and selections. The dirty
  // flag is cleared after all filling, so the dialog opens with Apply disabled.
  initializeControl();
  getParam();
  UpdateData(true);
  enableApply();
  setListSelectData();
  updateHeaderCheck();
  dirty_ = 0;
  UpdateData(true);
  enableApply();
  if (BarViewSetting* s = Setting()) s->Changed = 0;
  return true;
}

void CBarSetupDlg::initializeControl() {
  CEquipment* eq = model("initializeControl");
  if (!eq) return;
  QStringList orders;
  eq->GetOrderNameList(orders, true);
  auto fill = [&orders](fw::Wnd* w, int first, int last) {
    auto* combo = dynamic_cast<fw::ComboBox*>(w);
    if (!combo) return;
    combo->ResetContent();
    // Clamped at both ends, so a range that begins below 0 or runs past the name list adds only
    // names that exist.
    for (int i = std::max(first, 0); i <= last && i < orders.size(); ++i) combo->AddString(orders[i]);
  };
  fill(GetDlgItem(kStartCombo), eq->GetFunctionIndex217(), eq->GetFunctionIndex218());
  fill(GetDlgItem(kEndCombo), eq->GetFunctionIndex219(), eq->GetFunctionIndex220());

  list_.SetExtendedStyle(list_.GetExtendedStyle() | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_CHECKBOXES |
                         fw::LVS_EX_GRIDLINES);
  list_.columnKinds.assign(std::begin(kColumnKinds), std::end(kColumnKinds));
  for (int c = 0; c < ColCount; ++c) list_.InsertColumn(c, titles_[c], fw::LVCFMT_RIGHT, 10);
}

void CBarSetupDlg::getParam() {
  CEquipment* eq = model("getParam");
  if (!eq) return;
  BarViewSetting& s = *Setting();
  QStringList names, units, elements;
  eq->GetElementSigmaNameList(elements, true);
  eq->GetFunctionName(names, units);
  startIndex = s.StartOrder;
  // The record holds the end as a position in the whole order list, while the combo starts at
  // GetFunctionIndex219(). If that is 10, a stored 25 selects entry 15.
  endIndex = s.EndOrder - eq->GetFunctionIndex219();
  // Rows are created only when the count differs; otherwise the existing rows are refilled in
  // place.
  if (list_.GetItemCount() != kBarTraces) {
    list_.DeleteAllItems();
    for (int i = 0; i < kBarTraces; ++i) {
      list_.InsertItem(i, QString());
      list_.SetItemData(i, kAllCells);
    }
  }
  for (int i = 0; i < kBarTraces; ++i) {
    list_.SetCell(i, ColTrace, QString(), -1);
    list_.SetCell(i, ColFunction, EntryAt(names, s.Function[i]), -1);
    // An element the model does not have (a sigma entry stored earlier, or
    // a record of a larger instrument) shows as the first element.
    const bool valid = s.Element[i] >= 0 && s.Element[i] < elements.size() && eq->IsElementValid(s.Element[i], false);
    // Elements are stored from 0 and shown from 1, so a stored 2 appears as "3".
    list_.SetCell(i, ColElement, valid ? QString::asprintf("%d", s.Element[i] + 1) : QStringLiteral("1"), -1);
    list_.SetCell(i, ColZoom, QString::asprintf("%.2f", static_cast<double>(s.VZoom[i])), -1);
    list_.SetCell(i, ColScale, EntryAt(scaleNames_, s.YScaleType[i]), -1);
    list_.SetCell(i, ColColor, QString::asprintf("%d", s.Color[i]), -1);
    list_.SetCheck(i, s.Trace[i] == 1);
  }
  list_.AdjustColumnWidth(-1);
  UpdateData(false);
}

// Fills the choices per column kind, using the numbers in kColumnKinds. Clearing first keeps a
// repeated call from doubling the entries.
void CBarSetupDlg::setListSelectData() {
  UpdateData(true);
  CEquipment* eq = model("setListSelectData");
  if (!eq) return;
  for (int kind : {10, 11, 9, 14, 7}) list_.ClearChoices(kind);
  for (const QString& z : ZoomTexts()) list_.AddChoice(9, z);
  QStringList names, units, elements;
  eq->GetFunctionName(names, units);
  for (const QString& n : names) list_.AddChoice(10, n);
  eq->GetElementSigmaNameList(elements, false);
  for (const QString& e : elements) list_.AddChoice(11, e);
  for (const QString& n : scaleNames_) list_.AddChoice(14, n);
  for (fw::COLORREF c : TraceColors()) list_.AddChoice(7, QString::asprintf("%d", static_cast<int>(c)));
  list_.callback = [this](fw::Wnd*, fw::UINT message, fw::WPARAM, fw::LPARAM) { onListChange(message); };
}

// Clicks are posted to the dialog rather than handled here, so WindowProc reads the check boxes
// after this callback has returned. Every list message counts as an edit.
void CBarSetupDlg::onListChange(fw::UINT message) {
  if (message == fw::WM_LIST_ITEMCLICK || message == fw::WM_LIST_HEADERCLICK) PostMessage(message, 0, 0);
  markDirty();
}

void CBarSetupDlg::markDirty() {
  dirty_ = 1;
  UpdateData(true);
  enableApply();
}

void CBarSetupDlg::enableApply() { EnableDlgItem(kApply, dirty_ != 0); }

// Only the end is moved, whichever combo changed. With the end list starting at order 10, start 5
// and end entry 2 give 12 - 5 = 7, so the end becomes entry 5, which is order 15.
void CBarSetupDlg::resetOrder() {
  UpdateData(true);
  CEquipment* eq = model("resetOrder");
  if (!eq) return;
  // The end stays at least ten positions of the order list after the start.
  const int endMin = eq->GetFunctionIndex219();
  if (endMin + endIndex - startIndex < 10) {
    endIndex = startIndex - endMin + 10;
    UpdateData(false);
  }
}

// resetOrder writes a corrected end back to the combo before markDirty reads the controls again,
// so the correction survives.
void CBarSetupDlg::onOrderChange() {
  resetOrder();
  markDirty();
}

// An empty list stands for the model's function names. A text that is not found answers the list
// size, one past the last index; a missing model answers 0.
int CBarSetupDlg::getTargetPosition(const QStringList& list, const QString& text) {
  CEquipment* eq = model("getTargetPosition");
  if (!eq) return 0;
  QStringList names = list;
  if (names.isEmpty()) {
    QStringList units;
    eq->GetFunctionName(names, units);
  }
  const int at = static_cast<int>(names.indexOf(text));
  return at < 0 ? static_cast<int>(names.size()) : at;
}

// Writes the controls to the record. The callers clear dirty_ only afterwards, because the last
// step reads it to decide whether the record counts as changed.
void CBarSetupDlg::setParam() {
  UpdateData(true);
  BarViewSetting* s = Setting();
  if (!s) return;
  // A combo without a selection keeps the stored order.
  if (startIndex >= 0) s->StartOrder = startIndex;
  CEquipment* eq = model("setParam");
  if (!eq) {
    UpdateData(false);
    return;
  }
  // Reverses the offset of getParam: entry 15 with a first end order of 10 is stored as 25.
  if (endIndex >= 0) s->EndOrder = endIndex + eq->GetFunctionIndex219();
  QStringList elements;
  eq->GetElementSigmaNameList(elements, true);
  bool anyShown = false;
  int functions[kBarTraces] = {};
  int traceElements[kBarTraces] = {};
  // The names are resolved into local arrays first, so the acquisition lock below is held only for
  // the plain assignments.
  for (int i = 0; i < kBarTraces; ++i) {
    functions[i] = getTargetPosition(QStringList(), list_.GetItemText(i, ColFunction));
    const qsizetype e = elements.indexOf(list_.GetItemText(i, ColElement));
    traceElements[i] = eq->GetElementIndexByCount(static_cast<int>(e < 0 ? elements.size() : e));
  }
  {
    // The measurement thread latches the traces' items under the engine's
    // acquisition lock with each block.
    std::lock_guard acquisition(AppState::Get().LockTable[measurelock::kAcquisition]);
    for (int i = 0; i < kBarTraces; ++i) {
      // Reset together with the function and element, so a range state kept for the previous item
      // is not carried over to the new one.
      s->RangeState[i] = -1;
      s->Function[i] = functions[i];
      s->Element[i] = traceElements[i];
    }
  }
  for (int i = 0; i < kBarTraces; ++i) {
    s->Trace[i] = list_.GetCheck(i) ? 1 : 0;
    anyShown = anyShown || s->Trace[i] == 1;
    s->VZoom[i] = list_.GetItemText(i, ColZoom).toFloat();
    const qsizetype t = scaleNames_.indexOf(list_.GetItemText(i, ColScale));
    s->YScaleType[i] = static_cast<int>(t < 0 ? scaleNames_.size() : t);
    s->Color[i] = list_.GetItemText(i, ColColor).toInt();
  }
  // A bar view always shows at least one trace.
  if (!anyShown) s->Trace[0] = 1;
  // The configuration needs no null test here, since Setting() has already answered a record from
  // it.
  CConfigData* config = AppServices::Get().Config();
  ViewSettingSet& set = analyze_ ? config->AnalyzeViews : config->MeasureViews;
  // Must follow the stores above, as the items are rebuilt from the record. Only the measure side
  // passes the result on to the instrument model.
  barview::RebuildHarmonicItems(*s, set.NumericList[equipment_]);
  if (!analyze_) eq->SetNumericListParam();
  if (dirty_ == 1) s->Changed = 1;
}

// The dialog stays open, so the owner is told by a posted message that the record has changed.
void CBarSetupDlg::onApply() {
  setParam();
  dirty_ = 0;
  UpdateData(true);
  enableApply();
  if (owner_ && owner_->GetSafeHwnd()) owner_->PostMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
}

// Stores like Apply but posts no message; the IDOK result is what tells the caller.
void CBarSetupDlg::OnOK() {
  setParam();
  dirty_ = 0;
  UpdateData(true);
  enableApply();
  EndDialog(fw::IDOK);
}

// The header counts as checked only when every row is; an empty list counts as unchecked.
void CBarSetupDlg::updateHeaderCheck() {
  bool all = list_.GetItemCount() > 0;
  for (int i = 0; i < list_.GetItemCount(); ++i) all = all && list_.GetCheck(i);
  headerChecked_ = all;
}

void CBarSetupDlg::checkAllRows(bool check) {
  for (int i = 0; i < list_.GetItemCount(); ++i) list_.SetCheck(i, check);
  list_.Invalidate(false);
}

// A header click checks all rows if at least one was unchecked and clears them all otherwise. The
// header state is then recomputed from the rows, so the next click does the opposite.
fw::LRESULT CBarSetupDlg::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_LIST_ITEMCLICK: updateHeaderCheck(); return 0;
    case fw::WM_LIST_HEADERCLICK:
      checkAllRows(!headerChecked_);
      updateHeaderCheck();
      return 0;
    default: break;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}
