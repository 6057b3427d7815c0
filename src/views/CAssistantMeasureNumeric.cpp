/*
 * Runs the numeric list view with its row of controls, its setting record and two background
 * threads. Values travel from the record to the controls through loadControls and applySetting,
 * and back through storeControls, which checks the times before it writes. The update thread reads
 * values and posts them to the window, while the saving thread drives the writer shared with the
 * view. The threads start only after columns and rows exist, and OnDestroy stops them before the
 * controls are stored. Changes of size, language or style end in placeControls, which positions
 * the controls and then fits the columns.
 */
#include "views/CAssistantMeasureNumeric.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/FunctionListItem.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "views/CAssistantMeasureNumericParts.h"
#include "views/CNumericSetupSheet.h"
#include "views/ListColumnFit.h"

namespace numview {

// Null when there is no configuration or no such entry. *kind is written as soon as the entry is
// found, so it can be set even if the entry's model pointer is null.
CEquipment* Model(int index, int* kind) {
  CConfigData* cfg = AppConfig();
  if (!cfg) return nullptr;
  EquipmentEntry entry;
  if (!cfg->GetEquipmentEntry(index, entry)) return nullptr;
  if (kind) *kind = entry.EqID;
  return entry.Equipment;
}

void LogNumeric(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CAssistantMeasureNumeric"), QString::fromLatin1(method), description, details,
              level);
}

// Three words per m, with extra words skipped at three places: m = 254 gives 764 and 255 gives
// 776; 595 gives 1796 and 596 gives 1800; 744 gives 2244 and 745 gives 2248.
int NumericSetupWord(int m) { return m < 255 ? 2 + 3 * m : m < 596 ? 11 + 3 * m : m < 745 ? 12 + 3 * m : 13 + 3 * m; }

// What the model's function list tells of a function: measured per
// element, with harmonic orders.
bool HasElement(const FunctionListItem& f, int elementCount) {
  // The attribute bit marks functions that are not measured per element, so it has to be clear.
  return (f.attributes & 0x80000) == 0 && elementCount > 0;
}
bool HasOrders(const FunctionListItem& f) {
  // Either sign is enough: the attribute bit or a "(k)" in the name.
  return (f.attributes & 0x100000) != 0 || f.name.contains(QLatin1String("(k)"));
}

}  // namespace numview

namespace {

// placeControls reads these positions back through TemplateItem, and constants such as
// kIntervalBoxesX repeat some of them. A control moved here needs the constants changed as well.
const fw::DlgTemplate kNumeric153 = {
    153,
    fw::WS_CHILD,
    480,
    320,
    nullptr,
    {
        {numview::kMenuButton, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Setup", 4, 4, 40, 14},
        {numview::kSaveMode, fw::CtlKind::ComboBox, fw::WS_TABSTOP, "", 50, 4, 70, 60},
        {numview::kIntervalMode, fw::CtlKind::ComboBox, fw::WS_TABSTOP, "", 126, 4, 72, 60},
        {numview::kIntervalH, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 202, 4, 18, 13},
        {numview::kIntervalSpinH, fw::CtlKind::Spin, 0, "", 220, 4, 8, 13},
        {numview::kIntervalM, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 230, 4, 18, 13},
        {numview::kIntervalSpinM, fw::CtlKind::Spin, 0, "", 248, 4, 8, 13},
        {numview::kIntervalS, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "1", 258, 4, 18, 13},
        {numview::kIntervalSpinS, fw::CtlKind::Spin, 0, "", 276, 4, 8, 13},
        {numview::kStopLabel, fw::CtlKind::Static, fw::SS_LEFT, "Stop Timer", 290, 6, 48, 10},
        {numview::kStopH, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 340, 4, 18, 13},
        {numview::kStopSpinH, fw::CtlKind::Spin, 0, "", 358, 4, 8, 13},
        {numview::kStopM, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 368, 4, 18, 13},
        {numview::kStopSpinM, fw::CtlKind::Spin, 0, "", 386, 4, 8, 13},
        {numview::kStopS, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 396, 4, 18, 13},
        {numview::kStopSpinS, fw::CtlKind::Spin, 0, "", 414, 4, 8, 13},
        {numview::kExec, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Exec", 126, 22, 40, 14},
        {numview::kCounter, fw::CtlKind::Edit, fw::WS_BORDER | fw::ES_READONLY, "0", 170, 22, 30, 13},
        {numview::kCommentLabel, fw::CtlKind::Static, fw::SS_LEFT, "Comment", 206, 24, 36, 10},
        {numview::kComment, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "", 244, 22, 160, 13},
        {numview::kList, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_OWNERDATA | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER | fw::WS_TABSTOP, "", 0, 40, 480,
         280},
    },
};

}  // namespace

// ---- The view -----------------------------------------------------------------

CAssistantMeasureNumeric::CAssistantMeasureNumeric() : CMeasureViewBase(kNumeric153, 0) {}

// Threads and controls are dealt with in OnDestroy, while the window still exists.
CAssistantMeasureNumeric::~CAssistantMeasureNumeric() = default;

const fw::DlgTemplate& CAssistantMeasureNumeric::Template() { return kNumeric153; }

// One record per mode, shared by all instruments, unlike the bar view's record per instrument. The
// pointer leads into the configuration, so writes through it take effect there.
NumericViewSetting* CAssistantMeasureNumeric::Setting() const {
  CConfigData* cfg = AppConfig();
  if (!cfg) return nullptr;
  return isAnalyze ? &cfg->AnalyzeViews.Numeric : &cfg->MeasureViews.Numeric;
}

// Serves both directions: UpdateData(true) fills the members from the controls, UpdateData(false)
// shows the members. Index 0 of both time arrays is hours, 1 minutes and 2 seconds.
void CAssistantMeasureNumeric::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, numview::kList, list_);
  fw::DDX_Control(pDX, numview::kMenuButton, setupButton_);
  fw::DDX_CBIndex(pDX, numview::kSaveMode, saveMode_);
  fw::DDX_CBIndex(pDX, numview::kIntervalMode, intervalMode_);
  fw::DDX_Text(pDX, numview::kIntervalH, interval_[0]);
  fw::DDX_Text(pDX, numview::kIntervalM, interval_[1]);
  fw::DDX_Text(pDX, numview::kIntervalS, interval_[2]);
  fw::DDX_Text(pDX, numview::kStopH, stopTimer_[0]);
  fw::DDX_Text(pDX, numview::kStopM, stopTimer_[1]);
  fw::DDX_Text(pDX, numview::kStopS, stopTimer_[2]);
  fw::DDX_Text(pDX, numview::kCounter, storeCounter_);
  fw::DDX_Text(pDX, numview::kComment, comment_);
}

void CAssistantMeasureNumeric::OnInitialUpdate() {
  // The form's own initialisation is called directly, past CMeasureViewBase, whose version starts
  // the threads and therefore has to wait until the end.
  fw::FormView::OnInitialUpdate();
  // Fills the two combo boxes, which must have their entries before UpdateData below can select
  // one.
  OnLanguageChanged();
  // The Setup button's menu: the two pages of the setup sheet.
  auto pages = std::make_unique<fw::Menu>();
  pages->CreatePopupMenu();
  pages->AppendMenu(fw::MF_STRING, kCmdSetupDetail, QStringLiteral("Numeric - Detail"));
  pages->AppendMenu(fw::MF_STRING, kCmdSetupItems, QStringLiteral("Numeric - Item Setting"));
  auto menu = std::make_unique<fw::Menu>();
  menu->CreatePopupMenu();
  menu->AppendMenu(fw::MF_POPUP, std::move(pages), QStringLiteral("Numeric Setup"));
  setupButton_.AttachMenu(std::move(menu));
  setupButton_.SetOwner(this);
  list_.SetExtendedStyle(fw::LVS_EX_DOUBLEBUFFER | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES);
  // Eight columns share a tile of the main window: the cells leave the
  // header's own margin around their texts.
  list_.SetTextMargin(4);
  static const char* const kTitles[kItemColumns] = {"No.", "Function", "Element", "Order", "Data", "Max", "Min", "Units"};
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  for (int c = 0; c < kItemColumns; ++c)
    list_.InsertColumn(c, QString::fromLatin1(kTitles[c]), c == 1 ? fw::LVCFMT_LEFT : fw::LVCFMT_RIGHT, 70);
  applyColumnTitles();  // the columns are made after the first language texts
  loadControls();
  // A chosen item cell goes to the instrument at once.
  list_.callback = [this](fw::Wnd*, fw::UINT message, fw::WPARAM, fw::LPARAM lParam) {
    // Other messages of the list, and commits without an item, are not meant for the instrument.
    if (message != fw::WM_LISTEDIT_COMMIT || !lParam) return;
    const auto* item = reinterpret_cast<const fw::LVITEM*>(lParam);
    if (item->pszText) CommitItemCell(item->iItem, item->iSubItem, *item->pszText);
  };
  SetupItemList();
  BuildRows();
  ShowFromStartPosition();
  // What the instruments hold now is what a cancelled setup goes back to.
  SaveInstrumentItems();
  applyStyle();
  UpdateData(false);
  updateControlState();
  // From here on OnDestroy may store the controls; before this the members could still hold values
  // that never came from the record.
  initialized_ = true;
  // Data measured before the view was opened is shown at once and not only with the next update.
  if (GetDataCount(MeasureFrame::Get().Measure(0)) > 0) UpdateItemDataAll();
  // The starting point for ItemsDiffer, which decides at the next setup change whether the rows
  // are rebuilt.
  if (const NumericViewSetting* s = Setting()) lastApplied_ = *s;
  // Threads last: they read the rows just built.
  CMeasureViewBase::OnInitialUpdate();
}

void CAssistantMeasureNumeric::StartThreads() {
  MeasureThreadKind update;
  update.eventName = "CAssistantMeasureNumeric_MeasureUpdateEvent";
  update.bit = 0x2;
  update.logClass = "MeasureUpdateThread_Numeric";
  update.stopDescription = "MeasureUpdateThread";
  const fw::HWND hwnd = GetSafeHwnd();
  std::shared_ptr<SharedRows> shared = shared_;
  // The thread holds the window handle and the shared rows but not the view, so the rows stay
  // alive even if the view goes first.
  StartUpdateThread(update, [hwnd, shared] {
    RawValues raw = ReadValues(*shared, false);
    // The values are moved into the posted function, because ShowValues has to run on the window's
    // thread. The cast leaves out a view of another type.
    PostToView(hwnd, [raw = std::move(raw)](CMeasureViewBase& v) {
      if (auto* view = dynamic_cast<CAssistantMeasureNumeric*>(&v)) view->ShowValues(raw);
    });
  });
  MeasureThreadKind save;
  save.eventName = "CAssistantMeasureNumeric_AutoSaveFileEvent";
  // The same bit is used in OnDestroy to ask whether this thread was started.
  save.bit = 0x4;
  save.logClass = "AutoSaveFileThread_Numeric";
  save.stopDescription = "AutoSaveFileThread";
  save.wakeOnUpdate = false;
  std::shared_ptr<numcsv::Writer> writer = writer_;
  StartUpdateThread(save, [writer] { writer->Pass(); });
}

void CAssistantMeasureNumeric::OnDestroy() {
  // Asked before the threads are stopped, as the answer depends on the saving thread's event.
  const bool hadWriter = !isAnalyze && ThreadEvent(0x4) != nullptr;
  StopUpdateThreads();
  // Finish comes after the stop, so it does not run beside a Pass of the saving thread.
  if (hadWriter) writer_->Finish(100);
  // The edits are read through UpdateData, so this must come before the base class handles the
  // destruction.
  if (initialized_) storeControls(0);
  CMeasureViewBase::OnDestroy();
}

fw::LRESULT CAssistantMeasureNumeric::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_MEASURE_ELAPSED:
      if (!isAnalyze) OnMeasureElapsed(std::int64_t(wParam), int(lParam));
      return 1;
    case fw::WM_MEASURE_INTERVAL_CHANGED:
      // A changed interval starts the schedule again from the custom seconds, with 1 as the least,
      // so the next save is never due at 0.
      if (NumericViewSetting* s = Setting()) schedule_.nextDue = std::max(1, s->UpdateRate[1]);
      return 1;
    default: break;
  }
  return CMeasureViewBase::WindowProc(message, wParam, lParam);
}

bool CAssistantMeasureNumeric::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  auto* header = reinterpret_cast<fw::NMHDR*>(lParam);
  // The list is created with LVS_OWNERDATA and keeps no texts of its own: it asks for each cell it
  // draws, and the answer comes from rows_.
  if (header && header->code == fw::LVN_GETDISPINFO && int(wParam) == numview::kList) {
    auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
    const int row = info->item.iItem, column = info->item.iSubItem;
    // The list can ask for a cell that rows_ does not have; the text is then left as it came and
    // the request still counts as handled.
    if (row >= 0 && row < int(rows_.size()) && column >= 0 && column < kColumns)
      info->text = rows_[std::size_t(row)].texts[std::size_t(column)];
    if (result) *result = 0;
    return true;
  }
  return CMeasureViewBase::OnNotify(wParam, lParam, result);
}

bool CAssistantMeasureNumeric::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  // The low word carries the control or menu ID, the high word the notification code, which is 0
  // for a menu command.
  const int id = int(wParam & 0xFFFF), code = int((wParam >> 16) & 0xFFFF);
  if (id == numview::kExec && code == fw::BN_CLICKED) {
    CMeasure* m = MeasureFrame::Get().Measure(0);
    // With an empty store there is no record to save, and the click is just consumed.
    if (GetDataCount(m) > 0) AutoSaveFileAll(0, GetLatestData(m).primeNo);
    return true;
  }
  if ((id == numview::kSaveMode || id == numview::kIntervalMode) && code == fw::CBN_SELCHANGE) {
    // storeControls reads the new choice into these members before it checks the times, so the old
    // values must be kept now to be able to go back.
    const int oldMode = saveMode_, oldInterval = intervalMode_;
    if (!storeControls(0)) {
      // The times were refused: the former choice returns to the members and then to the boxes, so
      // that the controls agree with the unchanged record.
      saveMode_ = oldMode;
      intervalMode_ = oldInterval;
      UpdateData(false);
      return true;
    }
    // Only entering manual saving starts the counter again; choosing the same mode once more keeps
    // it.
    if (id == numview::kSaveMode && saveMode_ == 2 && oldMode != 2) {
      schedule_.storeCounter = storeCounter_ = 0;
      UpdateData(false);
    }
    updateControlState();
    return true;
  }
  if ((id == kCmdSetupDetail || id == kCmdSetupItems) && code == 0) {
    const int page = id == kCmdSetupItems ? 1 : 0;
    // Remembered in the application object, so OnOpenViewSetup opens the same page next time.
    if (CAppInterface* app = CAppInterface::Get()) app->NumericSetupPage = page;
    OpenSetupSheet(page);
    return true;
  }
  return CMeasureViewBase::OnCommand(wParam, lParam);
}

// ---- Settings and controls ----------------------------------------------------------

void CAssistantMeasureNumeric::loadControls() {
  const NumericViewSetting* s = Setting();
  if (!s) return;
  // Clamped to the three entries of the box, and the interval choice to its two, so an odd stored
  // number still selects something.
  saveMode_ = std::clamp(s->AutoSaving, 0, 2);
  intervalMode_ = std::clamp(s->UpdateRate[0], 0, 1);
  // 3725 seconds appear as 1 h, 2 min, 5 s: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5.
  const int custom = std::clamp(s->UpdateRate[1], 1, numview::kMaxSeconds);
  interval_[0] = custom / 3600;
  interval_[1] = custom / 60 % 60;
  interval_[2] = custom % 60;
  const int stop = std::clamp(s->StopTimer, 0, numview::kMaxSeconds);
  stopTimer_[0] = stop / 3600;
  stopTimer_[1] = stop / 60 % 60;
  stopTimer_[2] = stop % 60;
  comment_ = s->Comment;
  schedule_.nextDue = custom;
}

// Reads, checks and then stores. False means an entry was refused and the record is unchanged;
// callers that depend on the record must stop then.
bool CAssistantMeasureNumeric::storeControls(int flag) {
  if (GetSafeHwnd() && !UpdateData(true)) return false;
  const auto seconds = [](const int hms[3]) {
    // Widened before the multiplication, so that a huge number typed as hours cannot overflow an
    // int and pass the range test below.
    return std::int64_t(hms[0]) * 3600 + std::int64_t(hms[1]) * 60 + std::int64_t(hms[2]);
  };
  const std::int64_t custom = seconds(interval_);
  std::int64_t stop = seconds(stopTimer_);
  // While the edits count down they do not hold the configured stop time.
  if (countingDown_)
    if (const NumericViewSetting* s = Setting()) stop = s->StopTimer;
  // Checks each interval field by itself: 0 h 90 min is refused although the sum alone would not
  // show the bad field.
  const bool fieldsOk = [](const int hms[3]) {
    return hms[0] >= 0 && hms[0] <= 24 && hms[1] >= 0 && hms[1] <= 59 && hms[2] >= 0 && hms[2] <= 59;
  }(interval_);
  if (!fieldsOk || custom < 1 || custom > numview::kMaxSeconds) {
    ShowMessageBox(CAppInterface::AppText(20003), fw::MB_OK | fw::MB_ICONERROR, this);
    return false;
  }
  if (stop < 0 || stop > numview::kMaxSeconds) {
    ShowMessageBox(CAppInterface::AppText(20004), fw::MB_OK | fw::MB_ICONERROR, this);
    return false;
  }
  NumericViewSetting* s = Setting();
  // Without a record there is nowhere to store, but the entries were valid, so this is no failure.
  if (!s) return true;
  s->MeasureStarted = static_cast<unsigned char>(flag);
  s->AutoSaving = saveMode_;
  s->UpdateRate[0] = intervalMode_;
  s->UpdateRate[1] = int(custom);
  s->StopTimer = int(stop);
  s->Comment = comment_;
  // The schedule follows the stored interval, so the next save falls due after the new number of
  // seconds.
  schedule_.nextDue = custom;
  // Widths are taken from the list itself, which keeps columns the user has dragged. Columns not
  // present keep their stored width.
  for (int c = 0; c < kColumns && c < list_.GetColumnCount(); ++c) s->ColWidth[c] = list_.GetColumnWidth(c);
  return true;
}

void CAssistantMeasureNumeric::updateControlState() {
  if (!GetSafeHwnd()) return;
  const bool measuring = AppState::Get().MeasureState.load() != 0;
  // Interval and stop time can be edited only while no measurement runs and a saving mode is
  // chosen.
  const bool on = !measuring && saveMode_ != 0;
  const auto enable = [this](int id, bool e) {
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(e);
  };
  const auto show = [this](int id, bool s) {
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(s ? fw::SW_SHOW : fw::SW_HIDE);
  };
  enable(numview::kSaveMode, !measuring && !isAnalyze);
  for (int id : {numview::kIntervalMode, numview::kStopH, numview::kStopM, numview::kStopS, numview::kStopSpinH, numview::kStopSpinM, numview::kStopSpinS}) enable(id, on);
  for (int id : {numview::kIntervalH, numview::kIntervalM, numview::kIntervalS, numview::kIntervalSpinH, numview::kIntervalSpinM, numview::kIntervalSpinS})
    enable(id, on && intervalMode_ == 1);
  // The reverse of the others: saving by hand needs a running measurement.
  enable(numview::kExec, measuring);
  const bool manual = saveMode_ == 2;
  // Walks the IDs as one run, so every ID from kIntervalH to kStopSpinS has to belong to the
  // interval or the stop timer.
  for (int id = numview::kIntervalH; id <= numview::kStopSpinS; ++id) show(id, !manual);
  show(numview::kIntervalMode, !manual);
  show(numview::kStopLabel, !manual);
  // Manual saving replaces the timing controls with the store row, which is why placeControls may
  // let the two share the second row.
  for (int id : {numview::kExec, numview::kCounter, numview::kCommentLabel, numview::kComment}) show(id, manual);
  updateEditMasks();
}

void CAssistantMeasureNumeric::applyStyle() {
  const NumericViewSetting* s = Setting();
  if (!s || !list_.GetSafeHwnd()) return;
  // The upper 16 bits of Font hold the point size; 0 leaves the list's font as it is.
  const int points = (s->Font >> 16) & 0xFFFF;
  if (points > 0) list_.SetFontSize(points);
  list_.textColor = fw::COLORREF(s->TextColor);
  list_.backColor = fw::COLORREF(s->BackColor);
  list_.SetBackgroundColor(list_.backColor);
  list_.Invalidate();
  for (int c = 0; c < kColumns && c < 12 && c < list_.GetColumnCount(); ++c) {
    // A negative width ends the stored widths, while 0 skips just that column.
    if (s->ColWidth[c] < 0) break;
    if (s->ColWidth[c] > 0) list_.SetColumnWidth(c, s->ColWidth[c]);
  }
  // Runs after the stored widths and the font are set, since both decide whether a title still
  // fits.
  list_.FitColumnsToTitles();
  placeControls();
}

void CAssistantMeasureNumeric::OnSize(fw::UINT type, int cx, int cy) {
  CMeasureViewBase::OnSize(type, cx, cy);
  placeControls();
}

namespace {

// The interval's boxes in the template (x 202 to the right edge of the last
// spin, x 284), then the stop timer's row: its label, then the boxes from
// the first edit (x 340) to the right edge of the last spin (x 422).
constexpr int kIntervalBoxesX = 202, kIntervalBoxesRight = 284;
constexpr int kStopLabelX = 290, kStopBoxesX = 340, kStopBoxesRight = 422;
// The second row: under the interval choice, where the store row stands
// (shown only in manual saving, when the interval and the stop timer are
// hidden), or from the left edge of the view.
constexpr int kSecondRowX = 126, kLeftX = 4, kSecondRowDy = 18;

const fw::DlgItem* TemplateItem(int id) {
  for (const fw::DlgItem& item : kNumeric153.items)
    if (item.id == id) return &item;
  return nullptr;
}

// The width (pixels) a push button needs for its caption: the text and the
// style's frame around the text.
int CaptionWidth(fw::Wnd& button) {
  QWidget* w = button.GetWidget();
  // A width of 0 lets the caller fall back on the template's width.
  if (!w) return 0;
  QStyleOptionButton option;
  option.initFrom(w);
  option.text = button.GetWindowText();
  // What the style takes for border and padding: the button's width less the part left for its
  // contents.
  const int frame = w->width() - w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w).width();
  return QFontMetrics(w->font()).horizontalAdvance(option.text) + frame + 6;
}

}  // namespace

void CAssistantMeasureNumeric::placeControls() {
  // Size and language messages can arrive before the controls exist.
  if (!GetSafeHwnd() || !list_.GetSafeHwnd()) return;
  fw::RECT client{};
  GetClientRect(&client);
  fw::Wnd* label = GetDlgItem(numview::kStopLabel);
  // At least the template's width of 48 dialog units (340 - 290 - 2), more when the translated
  // text needs it.
  const int labelWidth =
      label && label->GetWidget()
          ? std::max(fw::DluToPixelX(kStopBoxesX - kStopLabelX - 2),
                     QFontMetrics(label->GetWidget()->font()).horizontalAdvance(label->GetWindowText()) + 4)
          : fw::DluToPixelX(kStopBoxesX - kStopLabelX - 2);
  // The setup button is as wide as its caption (another language's may be
  // longer than the template's); what it grows moves the rest of the first
  // row, and the store row under the interval choice, to the right.
  int shift = 0;
  if (const fw::DlgItem* item = TemplateItem(numview::kMenuButton)) {
    fw::Wnd* button = GetDlgItem(numview::kMenuButton);
    const fw::RECT r = fw::DialogItemRect(item->x, item->y, item->cx, item->cy);
    // The button never becomes narrower than in the template, so shift is 0 or more and the
    // controls after it move only to the right.
    const int width = std::max(r.right - r.left, button ? CaptionWidth(*button) : 0);
    shift = width - (r.right - r.left);
    if (button) button->MoveWindow(fw::RECT{r.left, r.top, r.left + width, r.bottom});
  }
  // Moves a group of controls to `left` (pixels), `dy` dialog units below
  // their template row, each at its template offset from `templateX`;
  // the label of the stop timer takes labelWidth.
  const auto move = [&](std::initializer_list<int> ids, int templateX, int left, int dy) {
    for (int id : ids) {
      const fw::DlgItem* item = TemplateItem(id);
      fw::Wnd* w = GetDlgItem(id);
      if (!item || !w) continue;
      // Computed from the template and not from the present position, so repeated calls do not add
      // up.
      const fw::RECT r = fw::DialogItemRect(item->x, item->y + dy, item->cx, item->cy);
      const int width = id == numview::kStopLabel ? labelWidth : r.right - r.left;
      // The minutes edit of the stop timer, at 368 in the template with templateX 340, lands 28
      // units right of left.
      const int x = id == numview::kStopLabel ? left : left + fw::DluToPixelX(item->x - templateX);
      w->MoveWindow(fw::RECT{x, r.top, x + width, r.bottom});
    }
  };
  // The controls after the setup button keep their size and row.
  for (int id : {numview::kSaveMode, numview::kIntervalMode, numview::kExec, numview::kCounter, numview::kCommentLabel,
                 numview::kComment}) {
    const fw::DlgItem* item = TemplateItem(id);
    fw::Wnd* w = GetDlgItem(id);
    if (!item || !w) continue;
    fw::RECT r{};
    // Size and row come from the live window; only x is worked out again from the template.
    w->GetWindowRect(&r);
    ScreenToClient(&r);
    const int x = fw::DluToPixelX(item->x) + shift;
    w->MoveWindow(fw::RECT{x, r.top, x + (r.right - r.left), r.bottom});
  }
  const int intervalWidth = fw::DluToPixelX(kIntervalBoxesRight - kIntervalBoxesX);
  // The label, 2 units of space and the 82 units of the boxes.
  const int stopWidth = labelWidth + fw::DluToPixelX(2 + kStopBoxesRight - kStopBoxesX);
  const auto placeInterval = [&](int left, int dy) {
    move({numview::kIntervalH, numview::kIntervalSpinH, numview::kIntervalM, numview::kIntervalSpinM, numview::kIntervalS, numview::kIntervalSpinS}, kIntervalBoxesX, left,
         dy);
    return left + intervalWidth;
  };
  const auto placeStop = [&](int left, int dy) {
    move({numview::kStopLabel}, kStopLabelX, left, dy);
    move({numview::kStopH, numview::kStopSpinH, numview::kStopM, numview::kStopSpinM, numview::kStopS, numview::kStopSpinS}, kStopBoxesX,
         left + labelWidth + fw::DluToPixelX(2), dy);
    return left + stopWidth;
  };
  // The interval's boxes follow its choice on the first row when they fit
  // there; the stop timer follows them on the same row, else stands on the
  // second row under the interval choice, else at its left edge. Where the
  // interval's boxes do not fit the first row, they begin the second row
  // and the stop timer follows them.
  const int gap = fw::DluToPixelX(kStopLabelX - kIntervalBoxesRight);
  const int intervalRight = fw::DluToPixelX(kIntervalBoxesX) + shift + intervalWidth;
  // In dialog units with no shift and the template's label: the interval ends at 284 and the stop
  // timer would end at 284 + 6 + 48 + 84 = 422. A client 422 wide takes both on the first row; at
  // 300 the stop timer moves to the second row, where it ends at 126 + 132 = 258. The left edge is
  // used when a longer label makes even that too wide.
  if (intervalRight <= client.right) {
    placeInterval(fw::DluToPixelX(kIntervalBoxesX) + shift, 0);
    if (intervalRight + gap + stopWidth <= client.right)
      placeStop(intervalRight + gap, 0);
    else if (fw::DluToPixelX(kSecondRowX) + shift + stopWidth <= client.right)
      placeStop(fw::DluToPixelX(kSecondRowX) + shift, kSecondRowDy);
    else
      placeStop(fw::DluToPixelX(kLeftX), kSecondRowDy);
  } else {
    // The inner call places the interval and returns its right edge, from which the stop timer
    // continues.
    placeStop(placeInterval(fw::DluToPixelX(kLeftX), kSecondRowDy) + gap, kSecondRowDy);
  }
  fw::RECT r{};
  list_.GetWindowRect(&r);
  ScreenToClient(&r);
  // The list keeps its corner and fills the rest of the client area. The max calls prevent a
  // negative size in a client smaller than that corner.
  list_.MoveWindow(fw::RECT{r.left, r.top, std::max(r.left, client.right), std::max(r.top, client.bottom)});
  // Last, because the room for the columns depends on the width just given to the list.
  fitColumns();
}

void CAssistantMeasureNumeric::fitColumns() {
  // While OnInitialUpdate is still inserting columns there is nothing complete to fit.
  if (list_.GetColumnCount() < kItemColumns) return;
  // Data, Max and Min keep room for a value of a full display, so that the
  // values still to come fit as well; the item columns' titles are cut
  // short last, the function's first. The units stay in view.
  const std::vector<int> values = {4, 5, 6};
  columnfit::Fit(list_, columnfit::Measure(list_, values, QStringLiteral("-999.99k")), columnfit::Room(list_), values,
                 {{1}, {2}, {3}, {0}, {7}, {InstrumentColumn}, values});
}

void CAssistantMeasureNumeric::OnLanguageChanged() {
  if (!GetSafeHwnd()) return;
  if (fw::Wnd* w = GetDlgItem(numview::kSaveMode)) {
    auto* combo = static_cast<fw::ComboBox*>(w);
    // Emptying the box loses its selection, so it is set again from the member once the new texts
    // are in.
    const int sel = saveMode_;
    combo->ResetContent();
    const int ids[3] = {581, 582, 583};
    const char* const texts[3] = {"OFF", "AutoSaving", "ManualSaving"};
    for (int i = 0; i < 3; ++i) {
      const QString t = GetLangText(4, ids[i]);
      // A text missing from the language table falls back to English. The entry must not be left
      // out, since the index is the stored mode.
      combo->AddString(t.isEmpty() ? QString::fromLatin1(texts[i]) : t);
    }
    combo->SetCurSel(sel);
  }
  if (fw::Wnd* w = GetDlgItem(numview::kIntervalMode)) {
    auto* combo = static_cast<fw::ComboBox*>(w);
    const int sel = intervalMode_;
    combo->ResetContent();
    const QString a = GetLangText(4, 585), b = GetLangText(4, 586);
    combo->AddString(a.isEmpty() ? QStringLiteral("UpdateRate") : a);
    combo->AddString(b.isEmpty() ? QStringLiteral("Custom") : b);
    combo->SetCurSel(sel);
  }
  const std::pair<int, int> labels[] = {{numview::kCommentLabel, 588}, {numview::kExec, 563}, {numview::kStopLabel, 587}};
  for (const auto& [id, text] : labels) {
    const QString t = GetLangText(4, text);
    // Without a translation the caption from the template stays.
    if (!t.isEmpty())
      if (fw::Wnd* w = GetDlgItem(id)) w->SetWindowText(t);
  }
  applyColumnTitles();
  SetTitleById(kTitleTextId);
}

void CAssistantMeasureNumeric::applyColumnTitles() {
  // One text ID per column in column order. The loop also stops at the columns present, because
  // OnInitialUpdate inserts only kItemColumns of them.
  const int columnTexts[kColumns] = {564, 565, 566, 567, 569, 570, 571, 572, 568};
  for (int c = 0; c < kColumns && c < list_.GetColumnCount(); ++c) {
    const QString t = GetLangText(4, columnTexts[c]);
    if (!t.isEmpty()) list_.SetColumnTitle(c, t);
  }
  list_.FitColumnsToTitles();
  // The setup button opens the view's setup, as the toolbar's Setup does.
  if (const QString t = GetLangText(5, 773); !t.isEmpty()) SetDlgItemText(numview::kMenuButton, t);
  placeControls();  // the setup button, the stop timer's label and the titles may have grown
}

void CAssistantMeasureNumeric::applySetting(bool keepInstrumentItems, bool itemsChanged) {
  loadControls();
  if (itemsChanged) {
    // Skipped when the instruments have just been given back their former items, which
    // SetupItemList would set anew from the record.
    if (!keepInstrumentItems) SetupItemList();
    BuildRows();
    ShowFromStartPosition();
  }
  applyStyle();
  // Shows what loadControls read; updateControlState then enables and hides controls according to
  // the same members.
  UpdateData(false);
  updateControlState();
}

// Compares only the fields that decide which rows exist. A change of font, colour or width does
// not rebuild them; a new setting that affects rows has to be added here.
bool CAssistantMeasureNumeric::ItemsDiffer(const NumericViewSetting& a, const NumericViewSetting& b) {
  return a.Items != b.Items || !std::equal(std::begin(a.FuctionColum), std::end(a.FuctionColum), b.FuctionColum) ||
         a.ElementMode != b.ElementMode || a.Element != b.Element || a.Sigmat != b.Sigmat ||
         a.OrderMode != b.OrderMode || a.StartOrder != b.StartOrder || a.EndOrder != b.EndOrder ||
         a.QXIDMode != b.QXIDMode || a.QXID != b.QXID || a.StartPosition != b.StartPosition;
}

void CAssistantMeasureNumeric::OnViewSetupChanged() {
  NumericViewSetting* s = Setting();
  if (!s) return;
  // Collected over all changes while the sheet is open, so OpenSetupSheet can tell a Cancel after
  // an Apply from a plain one.
  pendingFlags_ |= s->ChangeFlags;
  const bool changed = ItemsDiffer(*s, lastApplied_);
  // Updated before applySetting, with the comparison already made, so the next change is measured
  // against this one.
  lastApplied_ = *s;
  applySetting(false, changed);
}

void CAssistantMeasureNumeric::OnOpenViewSetup() {
  const CAppInterface* app = CAppInterface::Get();
  OpenSetupSheet(app ? app->NumericSetupPage : 0);
}

bool CAssistantMeasureNumeric::OpenSetupSheet(int page) {
  NumericViewSetting* s = Setting();
  if (!s || AppState::Get().MeasureState.load() != 0) return false;
  // The record must hold what the controls show before it is copied; otherwise Cancel would undo
  // edits made in the view itself.
  if (!storeControls(0)) return false;
  opened_ = working_ = *s;
  // What Cancel puts back: the record exactly as it was (loading the
  // sheet already normalises words such as "all" in the record).
  const NumericViewSetting untouched = *s;
  pendingFlags_ = 0;
  int registered = 0;
  if (const CConfigData* cfg = AppConfig()) registered = cfg->GetEquipmentCount();

  CNumericSetupSheet sheet(this, page == 1 ? 1 : 0);
  sheet.SetAnalyze(isAnalyze);
  sheet.SetViewCopies(&opened_, &working_);
  sheet.SetEquipmentCount(registered);
  const fw::INT_PTR result = sheet.DoModal();
  // Remembered whatever the result, so the sheet opens next time on the page last seen.
  if (CAppInterface* app = CAppInterface::Get()) app->NumericSetupPage = sheet.GetActiveIndex();

  if (result == fw::IDOK) {
    // An Apply has already moved lastApplied_ forward, so only changes made after it cause a
    // rebuild.
    const bool changed = ItemsDiffer(*s, lastApplied_);
    lastApplied_ = *s;
    applySetting(false, changed);
    // With OK, the items the instruments hold now become what a later Cancel returns to.
    SaveInstrumentItems();
    return true;
  }
  if (pendingFlags_ == 0) {
    *s = untouched;
    return true;
  }
  // Cancel after Apply: back to the setting of the opening, the instruments
  // to the items they held then.
  const bool fontChanged = s->Font != untouched.Font;
  *s = untouched;
  // Set after the copy, which would otherwise overwrite the mark with its old value.
  if (fontChanged) s->FontChanged = 1;
  pendingFlags_ = s->ChangeFlags;
  lastApplied_ = *s;
  // The instruments go first: applySetting then rebuilds the rows without sending the items again.
  RestoreInstrumentItems();
  applySetting(true, true);
  // applySetting has fitted the columns, so the widths from the opening are put back last, by the
  // same rule as in applyStyle.
  for (int c = 0; c < kColumns && c < 12 && c < list_.GetColumnCount(); ++c) {
    if (untouched.ColWidth[c] < 0) break;
    if (untouched.ColWidth[c] > 0) list_.SetColumnWidth(c, untouched.ColWidth[c]);
  }
  return true;
}

void CAssistantMeasureNumeric::StoreLayout(fw::Archive& ar) {
  // Brings the record up to date with the controls and column widths; if an entry is refused, the
  // record is written as it last stood.
  storeControls(0);
  const NumericViewSetting* s = Setting();
  NumericViewSetting none;
  // Default values are written when there is no record, so the block keeps its sixteen 32-bit
  // values and whatever follows stays in place.
  if (!s) s = &none;
  ar.WriteInt32(s->Items);
  ar.WriteInt32(s->Font);
  ar.WriteInt32(s->TextColor);
  ar.WriteInt32(s->BackColor);
  for (int c = 0; c < 12; ++c) ar.WriteInt32(s->ColWidth[c]);
}

void CAssistantMeasureNumeric::LoadLayout(fw::Archive& ar) {
  NumericViewSetting* s = Setting();
  NumericViewSetting none;
  // Reading into a spare record still moves the archive past the block.
  if (!s) s = &none;
  // Each value is taken as it is read: a block that ends early keeps what
  // came before.
  const int items = ar.ReadInt32();
  // An item choice outside 0 to 4 becomes 0.
  s->Items = items >= 0 && items <= 4 ? items : 0;
  // A bare index i becomes a size of 2 * (i + 3) points in the upper half: index 2 gives 5 << 17,
  // which is 10 << 16, so applyStyle reads 10 points.
  int font = ar.ReadInt32();
  // The old form held only the size index.
  if (font >= 0 && font < 0x10000) font = font | ((font + 3) << 17);
  s->Font = font;
  s->TextColor = ar.ReadInt32();
  s->BackColor = ar.ReadInt32();
  for (int c = 0; c < 12; ++c) s->ColWidth[c] = ar.ReadInt32();
  // Without a window only the record is filled, and OnInitialUpdate takes it from there. A read
  // that throws leaves before this point, so the view is not refreshed.
  if (GetSafeHwnd()) {
    lastApplied_ = *s;
    applySetting(false, true);
  }
}
