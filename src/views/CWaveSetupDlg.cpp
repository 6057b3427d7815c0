/*
 * Edits the stored waveform display settings of one instrument: general options and a table with
 * one row for each channel. Opening fits the layout to the model, loads options and rows from the
 * record, then sets armed_, after which a change in the observation edit counts as the user's.
 * Each row's item data is a bit mask of usable columns, which the auto scale and window options
 * narrow. Edits stay in the controls until setParam checks the observation time and writes the
 * record; if it returns false, Apply and OK leave the dialog open with its edits.
 */
#include "views/CWaveSetupDlg.h"

#include <QString>
#include <QWidget>

#include <algorithm>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "controls/CListEdit.h"
#include "core/CConfigData.h"
#include "core/ViewSettings.h"
#include "core/WaveViewSetting.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "framework/UiConstants.h"
#include "framework/WindowHandles.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/GdiObjects.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelKindTable.h"
#include "instrument/SettingRecordsGroups.h"

namespace {

// The window combo and the record hold the count less one, 0 to 5. A row's window is likewise
// stored from 0 and shown from 1.
constexpr int kGraphWindows = 6;
// Taken from the list class, so the cell editor's limits and the clamp in onListNotify cannot
// drift apart.
constexpr double kPositionLower = CWaveChannelList::kPositionLower;
constexpr double kPositionUpper = CWaveChannelList::kPositionUpper;
// One bit for each of the eight columns.
constexpr int kWaveAllColumns = 0xFF;
const QString kWaveHeaderUnchecked = QStringLiteral("\u2610");
const QString kWaveHeaderChecked = QStringLiteral("\u2611");

// The colours the Color column offers, as the trace colours of the views.
constexpr fw::COLORREF kTraceColors[16] = {0x00FFFF, 0x00FF00, 0xFF00FF, 0xFFFF00, 0x0000FF, 0x00A0FF,
                                           0xFFA000, 0xC0C0C0, 0xFF0000, 0x808000, 0x800080, 0x800000,
                                           0x008080, 0x000080, 0x808080, 0xFFFFFF};
constexpr double kZoomFactors[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};

const fw::DlgTemplate kWave226{
    CWaveSetupDlg::kTemplateId,
    fw::DS_MODALFRAME,
    360,
    234,
    "Wave Detail",
    {
        {CWaveSetupDlg::kAutoScale, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Auto Scale", 7, 8, 62, 12},
        {CWaveSetupDlg::kScaleValue, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Scale Value", 7, 24, 62, 12},
        {CWaveSetupDlg::kWindowsLabel, fw::CtlKind::Static, fw::SS_LEFT, "Windows", 74, 10, 42, 10},
        {CWaveSetupDlg::kWindows, fw::CtlKind::ComboBox, fw::WS_TABSTOP, "", 118, 7, 44, 80},
        {CWaveSetupDlg::kGraticuleLabel, fw::CtlKind::Static, fw::SS_LEFT, "Graticule", 74, 26, 42, 10},
        {CWaveSetupDlg::kGraticule, fw::CtlKind::ComboBox, fw::WS_TABSTOP, "", 118, 23, 44, 60},
        {CWaveSetupDlg::kObservationGroup, fw::CtlKind::GroupBox, 0, "Observation Time", 172, 2, 181, 36},
        {CWaveSetupDlg::kObservationEdit, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP | fw::ES_RIGHT, "", 180, 17,
         60, 13},
        {CWaveSetupDlg::kObservationSpin, fw::CtlKind::Spin, 0, "", 240, 17, 10, 13},
        {CWaveSetupDlg::kObservationUnit, fw::CtlKind::Static, fw::SS_LEFT, "msec", 254, 19, 60, 10},
        {CWaveSetupDlg::kList, fw::CtlKind::List, fw::LVS_REPORT | fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 7, 44, 346,
         164},
        {fw::IDOK, fw::CtlKind::DefPushButton, fw::WS_TABSTOP, "OK", 187, 214, 52, 14},
        {fw::IDCANCEL, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 244, 214, 52, 14},
        {CWaveSetupDlg::kApply, fw::CtlKind::PushButton, fw::WS_TABSTOP | fw::WS_DISABLED, "Apply", 301, 214, 52, 14},
    },
};

CWaveSetupDlg*& CurrentWaveDialog() {
  static CWaveSetupDlg* dialog = nullptr;
  return dialog;
}

void LogWaveSetup(const char* method) {
  WriteAppLog(QString(), QStringLiteral("CWaveSetupDlg"), QString::fromLatin1(method), QStringLiteral("Error"),
              QStringLiteral("GetEquipmentParam"), LogError);
}

// Gives null for a missing control and for one that is no combo box, so callers test the result.
fw::ComboBox* Combo(fw::Wnd& dialog, int id) { return dynamic_cast<fw::ComboBox*>(dialog.GetDlgItem(id)); }

// Moves a control's rectangle (dialog client coordinates): its top by dTop,
// its bottom by dBottom pixels.
void Shift(fw::Wnd& dialog, int id, int dTop, int dBottom) {
  fw::Wnd* w = dialog.GetDlgItem(id);
  if (!w) return;
  fw::RECT r;
  w->GetWindowRect(&r);
  dialog.ScreenToClient(&r);
  // The height is the new bottom less the new top. Shifts of -20 and -20 move a control up by 20
  // with its height kept; 0 and -20 leave the top in place and make it 20 shorter.
  w->MoveWindow(r.left, r.top + dTop, r.right - r.left, r.bottom + dBottom - r.top - dTop);
}

}  // namespace

void CWaveChannelList::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  // The handle is taken before the base call because the window may be gone when that call
  // returns. Looking it up again then avoids touching the members of a destroyed list.
  const fw::HWND self = GetSafeHwnd();
  CSetupListCtrl::OnLButtonDown(flags, point);
  if (!fw::Wnd::FromHandle(self)) return;
  CListEdit* editor = GetTextEditor();
  // There is no editor when the click opened none, and the other columns keep the editor settings
  // of the base class.
  if (!editor || editor->Column() != kPositionColumn) return;
  // The limits belong to this editor, not to the column, so they are set again whenever a click
  // leaves an editor open on a position cell.
  editor->kind = 5;
  editor->lower = kPositionLower;
  editor->upper = kPositionUpper;
}

const fw::DlgTemplate& CWaveSetupDlg::Template() { return kWave226; }

CWaveSetupDlg* CWaveSetupDlg::Current() { return CurrentWaveDialog(); }

CWaveSetupDlg::CWaveSetupDlg(fw::Wnd* view, int equipment, int isAnalyze)
    : fw::Dialog(kWave226, view), ParentView(view), IsAnalyze(isAnalyze), Equipment(equipment) {}

CWaveSetupDlg::~CWaveSetupDlg() {
  if (CurrentWaveDialog() == this) CurrentWaveDialog() = nullptr;
}

void CWaveSetupDlg::OnDestroy() {
  if (CurrentWaveDialog() == this) CurrentWaveDialog() = nullptr;
  // The callback captures this, so it goes before the base class takes the window down. Lowering
  // armed_ keeps late notifications from the observation edit from counting as changes.
  List.callback = nullptr;
  armed_ = false;
  fw::Dialog::OnDestroy();
}

int CWaveSetupDlg::LayoutShift(int modelKind, int elementCount) {
  const ModelKindRow& row = ModelKindOf(modelKind);
  // The result is the number of pixels taken off the list's height. A table row with a shift of 60
  // and 10 per element would give 30 for three elements and 0 for six, so more channels leave a
  // taller list.
  return row.WaveSetupShift - row.WaveSetupShiftPerElement * elementCount;
}

WaveViewSetting* CWaveSetupDlg::Record() const {
  CConfigData* config = AppServices::Get().Config();
  // The same range test as for an array access, since Equipment indexes Wave directly. Callers get
  // null for a missing store or an index outside it, and otherwise a pointer into the
  // configuration itself.
  if (!config || Equipment < 0 || Equipment >= kViewEquipments) return nullptr;
  return &(IsAnalyze ? config->AnalyzeViews : config->MeasureViews).Wave[Equipment];
}

// Also serves as a plain test that the instrument is still registered: enableControl uses it for
// nothing else.
CEquipment* CWaveSetupDlg::model(const char* method) const {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(Equipment, entry) || !entry.Equipment) {
    LogWaveSetup(method);
    return nullptr;
  }
  return entry.Equipment;
}

QStringList CWaveSetupDlg::ChannelNames(CEquipment& eq) {
  // The order built here is the storage order: row n of the list is index n of the record's
  // channel arrays. Inserting or moving a name would attach stored settings to other channels.
  QStringList names;
  const int n = eq.GetElementNum(false);
  for (int i = 1; i <= n; ++i) {
    // Elements are walked in order but named by their display number, so the number in a name can
    // differ from the loop counter.
    const int shown = eq.ElementToDisplay(i);
    names << QString::asprintf("U%d", shown) << QString::asprintf("I%d", shown);
  }
  if (eq.IsMultiMotor()) {
    SetupGroup setup;
    // The mask goes in before the call that receives the record; MtrConfig is read from the answer
    // further down.
    setup.Mask = 0x1000000;
    eq.GetSetup(&setup);
    // Adds four names for one pair of motor inputs. With first = 3 that is Aux5 to Aux8 (2 * 3 - 1
    // = 5), or Speed3, Torque3, Speed4 and Torque4.
    const auto pair = [&](bool aux, int first) {
      if (aux) {
        for (int k = 0; k < 4; ++k) names << QString::asprintf("Aux%d", 2 * first - 1 + k);
      } else {
        names << QString::asprintf("Speed%d", first) << QString::asprintf("Torque%d", first)
              << QString::asprintf("Speed%d", first + 1) << QString::asprintf("Torque%d", first + 1);
      }
    };
    // The two pairs are independent: when only the second is enabled, its names follow the
    // elements directly but keep their numbers 3 and 4, or 5 to 8 for Aux.
    if (eq.IsMotorEnable()) pair(setup.MtrConfig[0] == 3, 1);
    if (eq.IsMotorEnable2()) pair(setup.MtrConfig[1] == 3, 3);
  } else {
    if (eq.IsMotorEnable()) names << QStringLiteral("Speed") << QStringLiteral("Torque");
    if (eq.IsAuxEnable()) names << QStringLiteral("Aux1") << QStringLiteral("Aux2");
  }
  while (names.size() > kMaxRows) names.removeLast();
  // Names beyond kMaxRows have been dropped from the end, the same bound setParam puts on the rows
  // it stores.
  return names;
}

void CWaveSetupDlg::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kList, List);
  // The edit has no text member in this exchange: its value is set and read through
  // ObservationSpin.
  fw::DDX_Control(pDX, kObservationEdit, ObservationEdit);
  fw::DDX_Control(pDX, kObservationSpin, ObservationSpin);
  fw::DDX_Control(pDX, kObservationGroup, ObservationGroup);
  fw::DDX_Check(pDX, kAutoScale, m_bAutoScale);
  fw::DDX_Check(pDX, kScaleValue, m_bScaleValue);
  fw::DDX_CBIndex(pDX, kWindows, m_nWindows);
  fw::DDX_CBIndex(pDX, kGraticule, m_nGraticule);
}

bool CWaveSetupDlg::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  ObservationGroup.frameColor = fw::GetSysColor(fw::COLOR_BTNFACE);
  ObservationGroup.style = 1;
  // The spin must know its edit before getParam sets the observation time through it.
  ObservationSpin.SetBuddy(&ObservationEdit);
  setCaptions();
  layoutByModel();
  initializeControl();
  getParam();
  WaveViewSetting* s = Record();
  // An early end of the set-up: armed_ stays false and the list gets no callback.
  if (!model("OnInitDialog") || !s) return false;
  // Kept so that setParam can tell a new observation time from an untouched one.
  ObservationAtOpen = s->TimeDivMs;
  CEquipment* eq = model("OnInitDialog");
  // The suffix is added to the text on screen, so "msec" becomes "msec/div". It must run just once
  // for each opening.
  if (!eq->IsPFFunctionName())
    SetDlgItemText(kObservationUnit, GetDlgItemText(kObservationUnit) + QStringLiteral("/div"));
  enableControl();
  setListSelectData();
  updateHeaderCheck();
  Modified = 0;
  if (auto* apply = GetDlgItem(kApply)) apply->EnableWindow(false);
  // Opening lowers the record's flag; setParam raises it again when something was edited.
  s->Changed = 0;
  armed_ = true;
  return true;
}

void CWaveSetupDlg::setCaptions() {
  const QString caption = GetLangText(kLangGroupMeasure, 737);
  if (!caption.isEmpty()) SetWindowText(caption);
  const struct {
    int control, id;
  } controls[] = {
      {kAutoScale, 738}, {kScaleValue, 739}, {kWindowsLabel, 740}, {kGraticuleLabel, 741}, {kObservationGroup, 742}};
  for (const auto& c : controls) {
    // A control without a language text keeps its template caption.
    const QString text = GetLangText(kLangGroupMeasure, c.id);
    if (!text.isEmpty()) SetDlgItemText(c.control, text);
  }
  // The order must match the column indexes and the kinds in initializeControl. The first title is
  // left empty for the header's check mark.
  titles_ = {QString(),
             GetLangTextOr(kLangGroupMeasure, 743, QStringLiteral("Ch")),
             GetLangTextOr(kLangGroupMeasure, 744, QStringLiteral("Window")),
             GetLangTextOr(kLangGroupMeasure, 745, QStringLiteral(" Zoom")),
             GetLangTextOr(kLangGroupMeasure, 746, QStringLiteral("Upper")),
             GetLangTextOr(kLangGroupMeasure, 747, QStringLiteral("Lower")),
             GetLangTextOr(kLangGroupMeasure, 748, QStringLiteral(" Position")),
             GetLangTextOr(kLangGroupMeasure, 749, QStringLiteral("Color"))};
  SetDlgItemText(fw::IDOK, GetLangTextOr(kLangGroupButton, 912, QStringLiteral("OK")));
  SetDlgItemText(fw::IDCANCEL, GetLangTextOr(kLangGroupButton, 913, QStringLiteral("Cancel")));
  SetDlgItemText(kApply, GetLangTextOr(kLangGroupButton, 914, QStringLiteral("Apply")));
}

void CWaveSetupDlg::layoutByModel() {
  CConfigData* config = AppServices::Get().Config();
  EquipmentEntry entry;
  // These values apply when no entry is found; the count of three also stays when the entry has no
  // instrument object.
  int kind = modelkind::None, count = 3;
  if (config && config->GetEquipmentEntry(config->MeasureEquipmentIndex(), entry)) {
    kind = entry.EqID;
    if (entry.Equipment) count = entry.Equipment->GetElementCount();
  }
  const int d = LayoutShift(kind, count);
  // The list keeps its top and loses d pixels at the bottom, while the buttons move up by d
  // unchanged, so the gap between them stays the same.
  Shift(*this, kList, 0, -d);
  for (int id : {static_cast<int>(fw::IDOK), static_cast<int>(fw::IDCANCEL), kApply}) Shift(*this, id, -d, -d);
  // A dialog keeps the size its template gives: the new height is fixed
  // in its place.
  if (QWidget* self = GetWidget()) self->setFixedSize(self->width(), std::max(1, self->height() - d));
}

void CWaveSetupDlg::initializeControl() {
  CEquipment* eq = model("initializeControl");
  if (!eq) return;
  double step = 1;
  // The limits go into members because they are needed twice: for the spin below and for the range
  // check in setParam.
  eq->GetUpdateRateRange(&ObservationMin, &ObservationMax, &step);
  if (fw::ComboBox* windows = Combo(*this, kWindows)) {
    windows->ResetContent();
    for (int i = 1; i <= kGraphWindows; ++i) windows->AddString(QString::number(i));
  }
  if (fw::ComboBox* graticule = Combo(*this, kGraticule)) {
    graticule->ResetContent();
    graticule->AddString(QStringLiteral("OFF"));
    graticule->AddString(QStringLiteral("ON"));
  }
  List.SetExtendedStyle(List.GetExtendedStyle() | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_CHECKBOXES |
                        fw::LVS_EX_GRIDLINES);
  while (List.GetColumnCount() > 0) List.DeleteColumn(0);
  for (int c = 0; c < titles_.size(); ++c) List.InsertColumn(c, titles_[c], fw::LVCFMT_RIGHT, 40);
  // One kind for each column in order. Kinds 8, 9 and 7, on window, zoom and colour, are the keys
  // under which setListSelectData adds the choices.
  List.columnKinds = {1, 2, 8, 9, 4, 5, 6, 7};
  ObservationSpin.SetStep(step);
  ObservationSpin.minimum = ObservationMin;
  ObservationSpin.maximum = ObservationMax;
  List.SetColumnTitle(ColCheck, kWaveHeaderUnchecked);
  CurrentWaveDialog() = this;
}

void CWaveSetupDlg::getParam() {
  CEquipment* eq = model("getParam");
  WaveViewSetting* s = Record();
  if (!eq || !s) return;
  const QStringList names = ChannelNames(*eq);
  m_bAutoScale = s->AutoRange ? 1 : 0;
  // The combo index is the window count less one: a stored 2 selects "3". Clamping keeps a stored
  // value outside 0 to 5 from selecting an entry that does not exist.
  m_nWindows = std::clamp(s->Windows, 0, kGraphWindows - 1);
  m_nGraticule = s->Graticule == 1 ? 1 : 0;
  m_bScaleValue = s->YScale ? 1 : 0;
  // This can make the edit report a change, which is why armed_ is still false at this point.
  ObservationSpin.SetValue(s->TimeDivMs);
  List.DeleteAllItems();
  for (int n = 0; n < names.size(); ++n) {
    const int item = List.InsertItem(n, QString());
    // Rows start with all columns usable; enableControl narrows the mask once the options are in
    // their controls.
    List.SetItemData(item, kWaveAllColumns);
    List.SetItemText(item, ColName, names[n]);
    // A record from another model may hold a window the view does not have.
    const int window = s->Window[n] >= 0 && s->Window[n] < kGraphWindows ? s->Window[n] : 0;
    // Stored from 0, shown from 1: window 2 reads "3", and setParam subtracts the 1 again.
    List.SetItemText(item, ColWindow, QString::asprintf("%d", window + 1));
    List.SetItemText(item, ColZoom, QString::asprintf("%.2f", static_cast<double>(s->VZoom[n])));
    List.SetItemText(item, ColUpper, FormatValueByWidth(QString(), false, s->Upper[n], 11));
    List.SetItemText(item, ColLower, FormatValueByWidth(QString(), false, s->Lower[n], 11));
    // setParam parses the cell text back, so a position is stored with the three decimals shown
    // here.
    List.SetItemText(item, ColPosition, QString::asprintf("%.3f", static_cast<double>(s->Position[n])));
    List.SetItemText(item, ColColor, QString::asprintf("%d", s->Color[n]));
    List.SetCheck(item, s->Ch[n] != 0);
  }
  List.AdjustColumnWidth(-1);
  // Has to come before enableControl and setListSelectData: both begin with UpdateData(true) and
  // would otherwise replace the loaded options with the controls' initial state.
  UpdateData(false);
}

void CWaveSetupDlg::enableControl() {
  UpdateData(true);
  if (!model("enableControl")) return;
  for (int i = 0; i < List.GetItemCount(); ++i) {
    // Built from all ones each time, so columns come back as soon as the option that blocked them
    // is switched off.
    fw::DWORD mask = 0xFFFFFFFF;
    // Auto scale takes the typed upper and lower limits out of use.
    if (m_bAutoScale) mask &= ~((1u << ColUpper) | (1u << ColLower));
    // Index 0 means a single window, which leaves nothing to choose in the window column.
    if (m_nWindows == 0) mask &= ~(1u << ColWindow);
    List.SetItemData(i, mask);
  }
  List.Invalidate(false);
  List.UpdateWindow();
  if (auto* apply = GetDlgItem(kApply)) apply->EnableWindow(Modified == 1);
}

void CWaveSetupDlg::setListSelectData() {
  // Fetches the current window count first, because it limits the window choices below.
  UpdateData(true);
  // onWindowsChanged calls this function again, and without the clearing each call would add the
  // choices once more.
  for (int kind : {7, 8, 9, 3}) List.ClearChoices(kind);
  // A colour is held in the cell as a decimal number: 0x00FFFF, yellow with red in the low byte,
  // reads "65535". setParam turns it back with toInt().
  for (fw::COLORREF c : kTraceColors) List.AddChoice(7, QString::asprintf("%d", static_cast<int>(c)));
  // With m_nWindows at 2 the choices are 1, 2 and 3.
  for (int i = 1; i <= m_nWindows + 1; ++i) List.AddChoice(8, QString::number(i));
  // Written in the same "%.2f" form as the cells in getParam, so a stored factor of 0.5 and its
  // choice are both "0.50".
  for (double z : kZoomFactors) List.AddChoice(9, QString::asprintf("%.2f", z));
  List.callback = [this](fw::Wnd*, fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
    onListNotify(message, wParam, lParam);
  };
}

void CWaveSetupDlg::onListNotify(fw::UINT message, fw::WPARAM wParam, fw::LPARAM) {
  // Posted, not handled here, so that the header check is worked out after the list has finished
  // with the click.
  if (message == fw::WM_LIST_ITEMCLICK || message == fw::WM_LIST_HEADERCLICK) PostMessage(message, wParam, 0);
  if (message == fw::WM_LISTEDIT_END) {
    // The position the views can draw: a typed value beyond it is pulled in.
    for (int i = 0; i < List.GetItemCount(); ++i) {
      const double p = fw::atof(List.GetItemText(i, ColPosition));
      const double bounded = std::clamp(p, kPositionLower, kPositionUpper);
      // The cell is rewritten only when clamping altered the number, so an entry within the limits
      // keeps the text as typed.
      if (bounded != p) List.SetItemText(i, ColPosition, QString::asprintf("%.3f", bounded));
    }
  }
  // Runs for whatever message the list reports, so a plain click on a row also enables Apply.
  changed();
}

void CWaveSetupDlg::changed() {
  Modified = 1;
  if (auto* apply = GetDlgItem(kApply)) apply->EnableWindow(true);
}

void CWaveSetupDlg::updateHeaderCheck() {
  // Rows whose mask lacks bit 0 do not count, and setAllChecks passes over them by the same test;
  // otherwise such a row could hold the header unticked for good. An empty list counts as ticked.
  bool all = true;
  for (int i = 0; i < List.GetItemCount(); ++i)
    if ((List.GetItemData(i) & 1u) && !List.GetCheck(i)) all = false;
  headerCheck_ = all;
  List.SetColumnTitle(ColCheck, headerCheck_ ? kWaveHeaderChecked : kWaveHeaderUnchecked);
}

void CWaveSetupDlg::setAllChecks(bool check) {
  for (int i = 0; i < List.GetItemCount(); ++i)
    if (List.GetItemData(i) & 1u) List.SetCheck(i, check);
  List.Invalidate(false);
}

void CWaveSetupDlg::ClickHeaderCheck() {
  // Takes the path of a header click without the posted message, so it calls changed() itself
  // instead of relying on the list's callback.
  setAllChecks(!headerCheck_);
  updateHeaderCheck();
  changed();
}

fw::LRESULT CWaveSetupDlg::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_LIST_HEADERCLICK) {
    // The header is unticked while rows are mixed, so the first click ticks them all and the
    // second clears them. updateHeaderCheck then takes the state from the rows again.
    headerCheck_ = !headerCheck_;
    setAllChecks(headerCheck_);
    updateHeaderCheck();
    return 1;
  }
  if (message == fw::WM_LIST_ITEMCLICK) {
    updateHeaderCheck();
    return 1;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

void CWaveSetupDlg::onWindowsChanged() {
  // Comes first because it reads the new count into m_nWindows, which the loop and enableControl
  // depend on.
  setListSelectData();
  // Rows assigned to a window that no longer exists go back to the first. Going from four windows
  // to two, "3" and "4" become "1", while "1" and "2" stay.
  for (int i = 0; i < List.GetItemCount(); ++i)
    if (List.GetItemText(i, ColWindow).toInt() > m_nWindows + 1) List.SetItemText(i, ColWindow, QStringLiteral("1"));
  enableControl();
  changed();
}

bool CWaveSetupDlg::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = static_cast<int>(wParam & 0xFFFF), code = static_cast<int>((wParam >> 16) & 0xFFFF);
  if (id == kWindows && code == fw::CBN_SELCHANGE) {
    onWindowsChanged();
    return true;
  }
  if (id == kAutoScale && code == fw::BN_CLICKED) {
    // Reads the new state of the check box and rebuilds the row masks from it.
    enableControl();
    changed();
    return true;
  }
  if ((id == kScaleValue && code == fw::BN_CLICKED) || (id == kGraticule && code == fw::CBN_SELCHANGE)) {
    changed();
    return true;
  }
  if (id == kObservationEdit && code == fw::EN_CHANGE) {
    // Filling the edit while the dialog opens is no change.
    if (armed_) changed();
    return true;
  }
  if (id == kApply && code == fw::BN_CLICKED) {
    onApply();
    return true;
  }
  if (id == fw::IDOK && code == fw::BN_CLICKED) {
    // The dialog stays open when setParam refuses, so the user can correct the observation time.
    if (setParam()) EndDialog(fw::IDOK);
    return true;
  }
  return fw::Dialog::OnCommand(wParam, lParam);
}

bool CWaveSetupDlg::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  // An arrow click on the spin counts as a change even before the value moves. The message still
  // goes on to the base class.
  const auto* header = reinterpret_cast<const fw::NMHDR*>(lParam);
  if (header && header->code == fw::UDN_DELTAPOS && header->idFrom == static_cast<fw::UINT_PTR>(kObservationSpin))
    changed();
  return fw::Dialog::OnNotify(wParam, lParam, result);
}

// Returns false when the dialog has to stay open: the exchange failed, the observation time is out
// of range or the user declined to go on. A missing instrument or record gives true with nothing
// written, so OK still closes.
bool CWaveSetupDlg::setParam() {
  if (!UpdateData(true)) return false;
  CEquipment* eq = model("setParam");
  WaveViewSetting* s = Record();
  if (!eq || !s) return true;
  const double observation = ObservationSpin.GetValue();
  // Checked before the first write, so a refused value leaves the whole record as it was. Both
  // limits are allowed values.
  if (observation < ObservationMin || observation > ObservationMax) {
    QString text = CAppInterface::AppText(kOutOfRangeMessage);
    if (text.isEmpty()) text = QStringLiteral("Wave observe is out of range");
    ShowMessageBox(text, fw::MB_OK | fw::MB_ICONERROR, this);
    return false;
  }
  AppState& app = AppState::Get();
  const int integration = app.IntegrationStatus.load();
  // The question concerns the observation time alone: other edits go through without it, whatever
  // the integration status. The status is read once here so that both comparisons see the same
  // value.
  if (observation != ObservationAtOpen && integration != 0 && integration != 6) {
    const QString question = GetLangTextOr(
        17, 1037,
        QStringLiteral("Cannot be set while integration is running.\nAfter the integration reset, Do you want to "
                       "change settings?"));
    if (ShowMessageBox(question, fw::MB_YESNO | fw::MB_ICONQUESTION, this) != fw::IDYES) return false;
    const fw::HWND main = app.MainWindow.load();
    // The status is loaded anew for each test, and SendMessage returns only after the main window
    // has handled the command. If stopping from 4 leaves the status at 5, the next line therefore
    // goes on to reset.
    if (app.IntegrationStatus.load() == 4 && main) fw::SendMessage(main, fw::WM_COMMAND, kIntegrateStop, 0);
    if (app.IntegrationStatus.load() == 5 && main) fw::SendMessage(main, fw::WM_COMMAND, kIntegrateReset, 0);
  }
  // The names are counted afresh and can differ from the rows built at opening, so the smallest
  // count wins: 12 names and 8 rows store 8. Array entries beyond that keep their old values.
  const int rows = std::min({static_cast<int>(ChannelNames(*eq).size()), List.GetItemCount(), kMaxRows});
  s->AutoRange = m_bAutoScale;
  s->Windows = m_nWindows;
  s->Graticule = m_nGraticule;
  s->YScale = m_bScaleValue;
  s->TimeDivMs = observation;
  for (int n = 0; n < rows; ++n) {
    s->Ch[n] = List.GetCheck(n) ? 1 : 0;
    // "3" is stored as 2. A text that is no number gives 0 from toInt(), hence -1, which the clamp
    // raises to the first window.
    s->Window[n] = std::clamp(List.GetItemText(n, ColWindow).toInt() - 1, 0, kGraphWindows - 1);
    s->VZoom[n] = static_cast<float>(fw::atof(List.GetItemText(n, ColZoom)));
    // The limits are stored even while auto scale blocks their columns, so they are there again
    // when it is switched off.
    s->Upper[n] = fw::atof(List.GetItemText(n, ColUpper));
    s->Lower[n] = fw::atof(List.GetItemText(n, ColLower));
    s->Position[n] = static_cast<float>(fw::atof(List.GetItemText(n, ColPosition)));
    s->Color[n] = List.GetItemText(n, ColColor).toInt();
  }
  // Raised but not lowered here, so a flag set by an earlier Apply outlasts an OK without new
  // edits.
  if (Modified == 1) s->Changed = 1;
  return true;
}

void CWaveSetupDlg::onApply() {
  // On a refusal Modified and the Apply button stay as they are, so the user can try again.
  if (!setParam()) return;
  Modified = 0;
  if (auto* apply = GetDlgItem(kApply)) apply->EnableWindow(false);
  // Sent and not posted: the view has handled the new settings by the time this call returns.
  if (ParentView && ParentView->GetSafeHwnd()) ParentView->SendMessage(fw::WM_VIEW_SETUP_CHANGED, 0, 0);
}
