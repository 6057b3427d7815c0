/*
 * Lets the user edit a table of one or two diagram traces and writes it back to a stored settings
 * record on Apply or OK. Opening builds titles, then columns, then rows, and last the choices and
 * the callback through which list edits enable Apply. Until setParam runs, edits live in the
 * controls alone, so Cancel leaves the record as it was. List clicks are posted back to the
 * dialog, where WindowProc brings the header's check mark into line with the rows. A static
 * pointer gives access to the running dialog.
 */
#include "views/CVectorSetupDlg.h"

#include <QString>

#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/VectorViewSetting.h"
#include "core/ViewSettings.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "views/ViewModelKinds.h"

namespace {

// The title the list shows over the row check boxes for the header's check.
const QString kVectorHeaderUnchecked = QStringLiteral("\u2610");
// Both marks are plain characters in a column title, so the header's check is drawn by setting the
// title, and headerCheck_ holds the actual state.
const QString kVectorHeaderChecked = QStringLiteral("\u2611");

const fw::DlgTemplate kVector1594{
    CVectorSetupDlg::kTemplateId,
    fw::DS_MODALFRAME,
    236,
    112,
    "Vector Detail",
    {
        {CVectorSetupDlg::kList, fw::CtlKind::List, fw::LVS_REPORT | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 7, 7, 222,
         58},
        {CVectorSetupDlg::kNumericLabel, fw::CtlKind::Static, fw::SS_LEFT, "Numeric", 7, 74, 40, 10},
        {CVectorSetupDlg::kNumeric, fw::CtlKind::ComboBox, fw::WS_TABSTOP, "", 50, 72, 60, 60},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 62, 92, 52, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 119, 92, 52, 14},
        {CVectorSetupDlg::kApply, fw::CtlKind::PushButton, fw::WS_TABSTOP | fw::WS_DISABLED, "Apply", 176, 92, 52, 14},
    },
};

// Returns a reference so that callers can assign through it. It is null until initializeControl
// has built the list.
CVectorSetupDlg*& CurrentVectorDialog() {
  static CVectorSetupDlg* dialog = nullptr;
  return dialog;
}

void LogVectorSetup(const char* method) {
  WriteAppLog(QString(), QStringLiteral("CVectorSetupDlg"), QString::fromLatin1(method), QStringLiteral("Error"),
              QStringLiteral("GetEquipmentParam"), LogError);
}

}  // namespace

const fw::DlgTemplate& CVectorSetupDlg::Template() { return kVector1594; }

CVectorSetupDlg* CVectorSetupDlg::Current() { return CurrentVectorDialog(); }

CVectorSetupDlg::CVectorSetupDlg(fw::Wnd* view, int equipment, int isAnalyze)
    : fw::Dialog(kVector1594, view), ParentView(view), IsAnalyze(isAnalyze), Equipment(equipment) {}

CVectorSetupDlg::~CVectorSetupDlg() {
  // The comparison keeps a dialog that goes away from clearing the pointer of another one that has
  // since taken its place.
  if (CurrentVectorDialog() == this) CurrentVectorDialog() = nullptr;
}

void CVectorSetupDlg::OnDestroy() {
  if (CurrentVectorDialog() == this) CurrentVectorDialog() = nullptr;
  // The callback captures this, so it is dropped before the base class takes the window down.
  List.callback = nullptr;
  fw::Dialog::OnDestroy();
}

VectorViewSetting* CVectorSetupDlg::Record() const {
  CConfigData* config = AppServices::Get().Config();
  // The index is checked because it goes straight into the Vector array. The returned pointer
  // leads into the configuration object itself, so a write through it changes the stored settings
  // at once.
  if (!config || Equipment < 0 || Equipment >= kViewEquipments) return nullptr;
  return &(IsAnalyze ? config->AnalyzeViews : config->MeasureViews).Vector[Equipment];
}

// Looks the instrument up again at each call instead of keeping a pointer, so one that has gone
// since the dialog opened gives null. The method name serves only the log entry.
CEquipment* CVectorSetupDlg::model(const char* method) const {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(Equipment, entry) || !entry.Equipment) {
    LogVectorSetup(method);
    return nullptr;
  }
  return entry.Equipment;
}

QStringList CVectorSetupDlg::sigmaNames(CEquipment& eq) const {
  QStringList names;
  // The record stores a trace's object as a position in this list. Showing, choosing and storing
  // must therefore all use this same call with the same flag, or positions would point at other
  // names.
  eq.GetSigmaNameList(names, true);
  return names;
}

void CVectorSetupDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kList, List);
  fw::DDX_CBIndex(pDX, kNumeric, m_nNumeric);
}

bool CVectorSetupDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  // The order matters: setCaptions makes the titles that initializeControl turns into columns, and
  // initializeControl sets traces_, which getParam needs for the rows and setListSelectData for
  // the callback.
  setCaptions();
  initializeControl();
  getParam();
  UpdateData(true);
  if (auto* apply = GetDlgItem(kApply)) apply->EnableWindow(Modified == 1);
  setListSelectData();
  updateHeaderCheck();
  // Cleared after all the filling, so nothing done while opening counts as an edit.
  Modified = 0;
  UpdateData(true);
  if (auto* apply = GetDlgItem(kApply)) apply->EnableWindow(false);
  return true;
}

void CVectorSetupDlg::setCaptions() {
  const QString caption = GetLangText(kLangGroupMeasure, 750);
  if (!caption.isEmpty()) SetWindowText(caption);
  const QString numeric = GetLangText(kLangGroupMeasure, 751);
  if (!numeric.isEmpty()) SetDlgItemText(kNumericLabel, numeric);
  // The first title is empty because updateHeaderCheck puts the check mark there; with one trace
  // it stays empty.
  titles_ = {QString(), GetLangTextOr(kLangGroupMeasure, 752, QStringLiteral("Object")),
             GetLangTextOr(kLangGroupMeasure, 753, QStringLiteral("U Mag")),
             GetLangTextOr(kLangGroupMeasure, 754, QStringLiteral("I Mag"))};
  SetDlgItemText(fw::IDOK, GetLangTextOr(kLangGroupButton, 912, QStringLiteral("OK")));
  SetDlgItemText(fw::IDCANCEL, GetLangTextOr(kLangGroupButton, 913, QStringLiteral("Cancel")));
  SetDlgItemText(kApply, GetLangTextOr(kLangGroupButton, 914, QStringLiteral("Apply")));
}

void CVectorSetupDlg::initializeControl() {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(Equipment, entry) || !entry.Equipment) {
    LogVectorSetup("initializeControl");
    return;
  }
  traces_ = viewkinds::VectorTraceCount(entry.EqID);
  List.SetExtendedStyle(List.GetExtendedStyle() | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_CHECKBOXES |
                        fw::LVS_EX_GRIDLINES);
  while (List.GetColumnCount() > 0) List.DeleteColumn(0);
  for (int c = 0; c < titles_.size(); ++c) List.InsertColumn(c, titles_[c], fw::LVCFMT_RIGHT, 40);
  // One kind for each column in order. Kind 19, on the object column, is the key under which
  // setListSelectData adds its choices.
  List.columnKinds = {1, 19, 20, 21};
  if (auto* combo = dynamic_cast<fw::ComboBox*>(GetDlgItem(kNumeric))) {
    combo->ResetContent();
    // OFF comes first so that the combo position equals the stored Numeric value, 0 or 1.
    combo->AddString(QStringLiteral("OFF"));
    combo->AddString(QStringLiteral("ON"));
  }
  // Set last, once the columns and the combo exist. When the instrument is not found the early
  // return leaves the pointer as it was.
  CurrentVectorDialog() = this;
}

void CVectorSetupDlg::getParam() {
  CEquipment* eq = model("getParam");
  VectorViewSetting* s = Record();
  if (!eq || !s) return;
  const QStringList names = sigmaNames(*eq);
  List.DeleteAllItems();
  for (int n = 0; n < traces_; ++n) {
    const int item = List.InsertItem(n, QString());
    List.SetItemData(item, 0xFFFFFFFF);
    // A record from another model may name a position the list does not have.
    const int object = s->Object[n];
    // With five names, object 2 shows the third one, while object 7 shows "1".
    List.SetItemText(item, ColObject, object >= 0 && object < names.size() ? names[object] : QStringLiteral("1"));
    // setParam parses this text back, so a magnification is stored with the two decimals shown:
    // 1.256 returns as 1.26.
    List.SetItemText(item, ColUMag, QString::asprintf("%.2f", static_cast<double>(s->UMag[n])));
    List.SetItemText(item, ColIMag, QString::asprintf("%.2f", static_cast<double>(s->IMag[n])));
    List.SetCheck(item, s->Trace[n] != 0);
  }
  List.AdjustColumnWidth(-1);
  List.kind19Editable = true;
  // Values other than 1 show as OFF, which keeps the index within the combo's two entries.
  m_nNumeric = s->Numeric == 1 ? 1 : 0;
  UpdateData(false);
}

void CVectorSetupDlg::setListSelectData() {
  UpdateData(true);
  // Clearing first keeps a repeated call from doubling the choices.
  List.ClearChoices(19);
  CEquipment* eq = model("setListSelectData");
  if (eq)
    for (const QString& name : sigmaNames(*eq)) List.AddChoice(19, name);
  // With one trace the list reports nothing: its edits do not enable Apply.
  if (traces_ == 2) {
    // The clicks are posted, not handled here, so the header check is worked out after the list
    // has finished its own click handling. changed() runs at once for whatever message arrives.
    List.callback = [this](fw::Wnd*, fw::UINT message, fw::WPARAM wParam, fw::LPARAM) {
      if (message == fw::WM_LIST_ITEMCLICK || message == fw::WM_LIST_HEADERCLICK) PostMessage(message, wParam, 0);
      changed();
    };
  } else {
    List.callback = nullptr;
  }
}

void CVectorSetupDlg::changed() {
  Modified = 1;
  UpdateData(true);
  if (auto* apply = GetDlgItem(kApply)) apply->EnableWindow(true);
}

void CVectorSetupDlg::updateHeaderCheck() {
  if (!HasHeaderCheck()) return;
  // The header is ticked when no row is unticked: two ticked rows give a tick, one of two does
  // not, and an empty list gives a tick because the value starts true.
  bool all = true;
  for (int i = 0; i < List.GetItemCount(); ++i) all = all && List.GetCheck(i);
  headerCheck_ = all;
  List.SetColumnTitle(ColTrace, headerCheck_ ? kVectorHeaderChecked : kVectorHeaderUnchecked);
}

void CVectorSetupDlg::setAllChecks(bool check) {
  for (int i = 0; i < List.GetItemCount(); ++i) List.SetCheck(i, check);
  List.Invalidate(false);
}

void CVectorSetupDlg::ClickHeaderCheck() {
  if (!HasHeaderCheck()) return;
  // Does directly what a header click does through the posted message. It has to call changed()
  // itself, since the list's callback is not involved.
  setAllChecks(!headerCheck_);
  updateHeaderCheck();
  changed();
}

fw::LRESULT CVectorSetupDlg::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_LIST_HEADERCLICK) {
    if (HasHeaderCheck()) {
      // With mixed rows headerCheck_ is false, so the first click ticks both rows and the next one
      // clears both.
      headerCheck_ = !headerCheck_;
      setAllChecks(headerCheck_);
      updateHeaderCheck();
    }
    return 1;
  }
  if (message == fw::WM_LIST_ITEMCLICK) {
    updateHeaderCheck();
    return 1;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

bool CVectorSetupDlg::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  // A command message carries the control id in the low word and the notification code in the high
  // word.
  const int id = static_cast<int>(wParam & 0xFFFF), code = static_cast<int>((wParam >> 16) & 0xFFFF);
  if (id == kNumeric && code == fw::CBN_SELCHANGE) {
    changed();
    return true;
  }
  if (id == kApply && code == fw::BN_CLICKED) {
    onApply();
    return true;
  }
  // Handled before the base class sees it: onOK is this class's own function, not an override of
  // OnOK.
  if (id == fw::IDOK && code == fw::BN_CLICKED) {
    onOK();
    return true;
  }
  return fw::Dialog::OnCommand(wParam, lParam);
}

void CVectorSetupDlg::setParam() {
  UpdateData(true);
  VectorViewSetting* s = Record();
  CEquipment* eq = model("setParam");
  if (!eq || !s) {
    UpdateData(false);
    return;
  }
  const QStringList names = sigmaNames(*eq);
  bool anyOn = false;
  // Bounded by the row count as well, because the list is empty when getParam returned early.
  for (int n = 0; n < traces_ && n < List.GetItemCount(); ++n) {
    s->Trace[n] = List.GetCheck(n) ? 1 : 0;
    anyOn = anyOn || s->Trace[n] == 1;
    CConfigData* config = AppServices::Get().Config();
    EquipmentEntry entry;
    if (!config || !config->GetEquipmentEntry(Equipment, entry) || !entry.Equipment) {
      LogVectorSetup("getTargetPosition");
      s->Object[n] = 0;
    } else {
      // A name missing from the list is stored as one past the last position: 5 with five names.
      // getParam finds that out of range and shows "1".
      const int at = static_cast<int>(names.indexOf(List.GetItemText(n, ColObject)));
      s->Object[n] = at < 0 ? static_cast<int>(names.size()) : at;
    }
    s->UMag[n] = static_cast<float>(fw::atof(List.GetItemText(n, ColUMag)));
    s->IMag[n] = static_cast<float>(fw::atof(List.GetItemText(n, ColIMag)));
  }
  s->Numeric = m_nNumeric;
  // The flag is raised here but not cleared, so one left by an earlier Apply survives an OK
  // without further edits.
  if (Modified) s->Changed = 1;
  // With no row ticked the first trace is switched on in the record, so the diagram has something
  // to draw; the list's own checks are not touched.
  if (!anyOn) s->Trace[0] = 1;
}

void CVectorSetupDlg::onApply() {
  setParam();
  // Cleared after setParam, which reads Modified to decide on the record's flag.
  Modified = 0;
  if (auto* apply = GetDlgItem(kApply)) apply->EnableWindow(false);
  // Posted after the record is written, so the view finds the new values when it handles the
  // message.
  if (ParentView && ParentView->GetSafeHwnd()) ParentView->PostMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
}

void CVectorSetupDlg::onOK() {
  setParam();
  Modified = 0;
  UpdateData(true);
  if (auto* apply = GetDlgItem(kApply)) apply->EnableWindow(false);
  // The view gets no message on this path; the opener learns of the change from the result code.
  EndDialog(fw::IDOK);
}
