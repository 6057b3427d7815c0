#include "views/CAssistantMeasureNumeric.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "core/FileNames.h"
#include "framework/Archive.h"
#include "framework/Messages.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "instrument/CEquipment.h"
#include "instrument/FunctionListItem.h"
#include "instrument/ScaledRange.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/ValueText.h"
#include "models/common/DataLayout.h"
#include "views/CNumericSetupSheet.h"
#include "views/NumericItemSelection.h"
#include "views/ViewModelKinds.h"

namespace {

enum : int {
  kMenuButton = 1017,
  kSaveMode = 1156,
  kIntervalMode = 1400,
  kIntervalH = 1339,
  kIntervalM = 1340,
  kIntervalS = 1341,
  kIntervalSpinH = 1342,
  kIntervalSpinM = 1343,
  kIntervalSpinS = 1344,
  kStopH = 1345,
  kStopM = 1346,
  kStopS = 1347,
  kStopSpinH = 1348,
  kStopSpinM = 1349,
  kStopSpinS = 1350,
  kStopLabel = 1442,
  kExec = 1298,
  kCounter = 1299,
  kCommentLabel = 1401,
  kComment = 1174,
  kList = 1161,
};

constexpr int kMaxSeconds = 86400;
const QString kDash = QStringLiteral("---------");

const fw::DlgTemplate kNumeric153 = {
    153,
    fw::WS_CHILD,
    480,
    320,
    nullptr,
    {
        {kMenuButton, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Setup", 4, 4, 40, 14},
        {kSaveMode, fw::CtlKind::ComboBox, fw::WS_TABSTOP, "", 50, 4, 70, 60},
        {kIntervalMode, fw::CtlKind::ComboBox, fw::WS_TABSTOP, "", 126, 4, 60, 60},
        {kIntervalH, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 190, 4, 18, 13},
        {kIntervalSpinH, fw::CtlKind::Spin, 0, "", 208, 4, 8, 13},
        {kIntervalM, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 218, 4, 18, 13},
        {kIntervalSpinM, fw::CtlKind::Spin, 0, "", 236, 4, 8, 13},
        {kIntervalS, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "1", 246, 4, 18, 13},
        {kIntervalSpinS, fw::CtlKind::Spin, 0, "", 264, 4, 8, 13},
        {kStopLabel, fw::CtlKind::Static, fw::SS_LEFT, "Stop Timer", 278, 6, 40, 10},
        {kStopH, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 320, 4, 18, 13},
        {kStopSpinH, fw::CtlKind::Spin, 0, "", 338, 4, 8, 13},
        {kStopM, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 348, 4, 18, 13},
        {kStopSpinM, fw::CtlKind::Spin, 0, "", 366, 4, 8, 13},
        {kStopS, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "0", 376, 4, 18, 13},
        {kStopSpinS, fw::CtlKind::Spin, 0, "", 394, 4, 8, 13},
        {kExec, fw::CtlKind::PushButton, fw::WS_TABSTOP, "Exec", 126, 22, 40, 14},
        {kCounter, fw::CtlKind::Edit, fw::WS_BORDER | fw::ES_READONLY, "0", 170, 22, 30, 13},
        {kCommentLabel, fw::CtlKind::Static, fw::SS_LEFT, "Comment", 206, 24, 36, 10},
        {kComment, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, "", 244, 22, 160, 13},
        {kList, fw::CtlKind::List,
         fw::LVS_REPORT | fw::LVS_OWNERDATA | fw::LVS_SHOWSELALWAYS | fw::WS_BORDER | fw::WS_TABSTOP, "", 0, 40, 480,
         280},
    },
};

CConfigData* Config() { return AppServices::Get().Config(); }

CEquipment* Model(int index, int* kind = nullptr) {
  CConfigData* cfg = Config();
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

fw::SYSTEMTIME LocalNow() {
  const QDateTime now = QDateTime::currentDateTime();
  fw::SYSTEMTIME t;
  t.wYear = fw::WORD(now.date().year());
  t.wMonth = fw::WORD(now.date().month());
  t.wDay = fw::WORD(now.date().day());
  t.wDayOfWeek = fw::WORD(now.date().dayOfWeek() % 7);
  t.wHour = fw::WORD(now.time().hour());
  t.wMinute = fw::WORD(now.time().minute());
  t.wSecond = fw::WORD(now.time().second());
  t.wMilliseconds = fw::WORD(now.time().msec());
  return t;
}

// The functions of a set row's group in column order, as the item page
// offers them.
std::vector<const numitems::FunctionGroupRow*> SetColumns(const CEquipment& model, int tableIndex, int groupKey) {
  std::vector<const numitems::FunctionGroupRow*> out;
  for (const numitems::FunctionGroupRow& row : numitems::FunctionGroupTable(tableIndex)) {
    if (row.groupKey != groupKey) continue;
    if (row.name == QLatin1String("FreqPLL2") && !model.IsDualHarmonicsEnable()) continue;
    if (model.IsMotorFunctionName(row.name) && !model.IsMotorHarmonicsEnable()) continue;
    out.push_back(&row);
  }
  return out;
}

// The first word of item m in the instruments' numeric setup block.
int NumericSetupWord(int m) { return m < 255 ? 2 + 3 * m : m < 596 ? 11 + 3 * m : m < 745 ? 12 + 3 * m : 13 + 3 * m; }

// What the model's function list tells of a function: measured per
// element, with harmonic orders.
bool HasElement(const FunctionListItem& f, int elementCount) {
  return (f.attributes & 0x80000) == 0 && elementCount > 0;
}
bool HasOrders(const FunctionListItem& f) {
  return (f.attributes & 0x100000) != 0 || f.name.contains(QLatin1String("(k)"));
}

}  // namespace

int NumericItemCount(int itemsIndex) {
  static const int kCounts[5] = {12, 24, 48, 200, 900};
  return itemsIndex >= 0 && itemsIndex < 5 ? kCounts[itemsIndex] : 12;
}

std::vector<NumericViewItem> BuildNumericViewItems(const NumericViewSetting& s, const CEquipment& model,
                                                   const std::array<bool, 4>& registered, int limit) {
  std::vector<NumericViewItem> items;
  const int tableIndex = model.GetFunctionTableIndex();
  const int elements = model.GetElementCount();
  QStringList elementNames, orderNames;
  model.GetElementSigmaNameList(elementNames, true);
  model.GetOrderNameList(orderNames, true);
  const bool harm = model.IsHarmonicsEnable(), delta = model.IsDeltaEnable(), motor = model.IsMotorEnable(),
             aux = model.IsAuxEnable(), motor2 = model.IsMotorEnable2();
  const auto give = [&](int function, int element, int order) {
    for (int g = 0; g < 4 && int(items.size()) < limit; ++g) {
      if (!registered[std::size_t(g)]) continue;
      if (s.QXIDMode != 0 && ((s.QXID >> g) & 1) == 0) continue;
      items.push_back({g, function, element, order});
    }
  };
  int word = 0;
  for (const numitems::NumericItemRow& setRow : numitems::ItemRowTable(tableIndex)) {
    if (int(items.size()) >= limit) break;
    const int k = setRow.kind;
    if (k == 1 || !numitems::IsSetRowKind(k)) continue;
    const int n = word++;
    if (n >= 26) continue;
    int key = k;
    if (k >= 20 && k <= 29 && !harm) continue;
    if (k >= 39 && k <= 41 && !delta) continue;
    if (k >= 35 && k <= 37) {
      if (motor)
        key = k - 4;
      else if (!aux)
        continue;
    }
    if ((k == 47 || k == 48 || k == 52) && !motor) continue;
    if ((k == 49 || k == 50 || k == 53) && !motor2) continue;
    const std::vector<const numitems::FunctionGroupRow*> columns = SetColumns(model, tableIndex, key);
    for (int c = 0; c < int(columns.size()) && int(items.size()) < limit; ++c) {
      if (c >= 31 || ((s.FuctionColum[n] >> c) & 1) == 0) continue;
      const numitems::FunctionGroupRow& row = *columns[std::size_t(c)];
      if (row.function < 0) continue;
      const int elementEnd = row.elementFlags == 0 ? 1 : int(elementNames.size());
      for (int e = 0; e < elementEnd && int(items.size()) < limit; ++e) {
        if (row.elementFlags != 0) {
          const bool sigma = e >= elements;
          if (!(row.elementFlags & (sigma ? 2 : 1))) continue;
          if (s.ElementMode != 0) {
            const int bit = sigma ? e - elements : e;
            if (bit >= 31 || (((sigma ? s.Sigmat : s.Element) >> bit) & 1) == 0) continue;
          }
        }
        const int orderEnd = row.orderFlags == 0 ? 1 : int(orderNames.size());
        for (int o = 0; o < orderEnd && int(items.size()) < limit; ++o) {
          if (row.orderFlags != 0) {
            if (s.OrderMode != 0 && (o < s.StartOrder || o > s.EndOrder)) continue;
            const bool sigma = row.elementFlags != 0 && e >= elements;
            const int bit = (sigma ? 0 : 16) + std::min(o, 3);
            if (!((row.orderFlags >> bit) & 1)) continue;
          }
          give(row.function, row.elementFlags == 0 ? -1 : e, row.orderFlags == 0 ? -1 : o);
        }
      }
    }
  }
  return items;
}

// ---- The view -----------------------------------------------------------------

CAssistantMeasureNumeric::CAssistantMeasureNumeric() : CMeasureViewBase(kNumeric153, 0) {}

CAssistantMeasureNumeric::~CAssistantMeasureNumeric() = default;

const fw::DlgTemplate& CAssistantMeasureNumeric::Template() { return kNumeric153; }

NumericViewSetting* CAssistantMeasureNumeric::Setting() const {
  CConfigData* cfg = Config();
  if (!cfg) return nullptr;
  return isAnalyze ? &cfg->AnalyzeViews.Numeric : &cfg->MeasureViews.Numeric;
}

void CAssistantMeasureNumeric::DoDataExchange(fw::DataExchange* pDX) {
  fw::DDX_Control(pDX, kList, list_);
  fw::DDX_CBIndex(pDX, kSaveMode, saveMode_);
  fw::DDX_CBIndex(pDX, kIntervalMode, intervalMode_);
  fw::DDX_Text(pDX, kIntervalH, interval_[0]);
  fw::DDX_Text(pDX, kIntervalM, interval_[1]);
  fw::DDX_Text(pDX, kIntervalS, interval_[2]);
  fw::DDX_Text(pDX, kStopH, stopTimer_[0]);
  fw::DDX_Text(pDX, kStopM, stopTimer_[1]);
  fw::DDX_Text(pDX, kStopS, stopTimer_[2]);
  fw::DDX_Text(pDX, kCounter, storeCounter_);
  fw::DDX_Text(pDX, kComment, comment_);
}

void CAssistantMeasureNumeric::OnInitialUpdate() {
  fw::FormView::OnInitialUpdate();
  OnLanguageChanged();
  list_.SetExtendedStyle(fw::LVS_EX_DOUBLEBUFFER | fw::LVS_EX_FULLROWSELECT | fw::LVS_EX_GRIDLINES);
  static const char* const kTitles[kColumns] = {"No.", "Function", "Element", "Order", "Data", "Max", "Min", "Units"};
  while (list_.GetColumnCount() > 0) list_.DeleteColumn(0);
  for (int c = 0; c < kColumns; ++c)
    list_.InsertColumn(c, QString::fromLatin1(kTitles[c]), c == 1 ? fw::LVCFMT_LEFT : fw::LVCFMT_RIGHT, 70);
  loadControls();
  // A chosen item cell goes to the instrument at once.
  list_.callback = [this](fw::Wnd*, fw::UINT message, fw::WPARAM, fw::LPARAM lParam) {
    if (message != fw::WM_LISTEDIT_COMMIT || !lParam) return;
    const auto* item = reinterpret_cast<const fw::LVITEM*>(lParam);
    if (item->pszText) CommitItemCell(item->iItem, item->iSubItem, *item->pszText);
  };
  SetupItemList();
  BuildRows();
  // What the instruments hold now is what a cancelled setup goes back to.
  SaveInstrumentItems();
  applyStyle();
  UpdateData(false);
  updateControlState();
  initialized_ = true;
  if (GetDataCount(MeasureFrame::Get().Measure(0)) > 0) UpdateItemDataAll();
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
  StartUpdateThread(update, [hwnd, shared] {
    RawValues raw = ReadValues(*shared, false);
    PostToView(hwnd, [raw = std::move(raw)](CMeasureViewBase& v) {
      if (auto* view = dynamic_cast<CAssistantMeasureNumeric*>(&v)) view->ShowValues(raw);
    });
  });
  MeasureThreadKind save;
  save.eventName = "CAssistantMeasureNumeric_AutoSaveFileEvent";
  save.bit = 0x4;
  save.logClass = "AutoSaveFileThread_Numeric";
  save.stopDescription = "AutoSaveFileThread";
  save.wakeOnUpdate = false;
  std::shared_ptr<numcsv::Writer> writer = writer_;
  StartUpdateThread(save, [writer] { writer->Pass(); });
}

void CAssistantMeasureNumeric::OnDestroy() {
  const bool hadWriter = !isAnalyze && ThreadEvent(0x4) != nullptr;
  StopUpdateThreads();
  if (hadWriter) writer_->Finish(100);
  if (initialized_) storeControls(0);
  CMeasureViewBase::OnDestroy();
}

fw::LRESULT CAssistantMeasureNumeric::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  switch (message) {
    case fw::WM_MEASURE_ELAPSED:
      if (!isAnalyze) OnMeasureElapsed(std::int64_t(wParam), int(lParam));
      return 1;
    case fw::WM_MEASURE_INTERVAL_CHANGED:
      if (NumericViewSetting* s = Setting()) schedule_.nextDue = std::max(1, s->UpdateRate[1]);
      return 1;
    default: break;
  }
  return CMeasureViewBase::WindowProc(message, wParam, lParam);
}

bool CAssistantMeasureNumeric::OnNotify(fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  auto* header = reinterpret_cast<fw::NMHDR*>(lParam);
  if (header && header->code == fw::LVN_GETDISPINFO && int(wParam) == kList) {
    auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
    const int row = info->item.iItem, column = info->item.iSubItem;
    if (row >= 0 && row < int(rows_.size()) && column >= 0 && column < kColumns)
      info->text = rows_[std::size_t(row)].texts[std::size_t(column)];
    if (result) *result = 0;
    return true;
  }
  return CMeasureViewBase::OnNotify(wParam, lParam, result);
}

bool CAssistantMeasureNumeric::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = int(wParam & 0xFFFF), code = int((wParam >> 16) & 0xFFFF);
  if (id == kExec && code == fw::BN_CLICKED) {
    CMeasure* m = MeasureFrame::Get().Measure(0);
    if (GetDataCount(m) > 0) AutoSaveFileAll(0, GetLatestData(m).primeNo);
    return true;
  }
  if ((id == kSaveMode || id == kIntervalMode) && code == fw::CBN_SELCHANGE) {
    const int oldMode = saveMode_, oldInterval = intervalMode_;
    if (!storeControls(0)) {
      saveMode_ = oldMode;
      intervalMode_ = oldInterval;
      UpdateData(false);
      return true;
    }
    if (id == kSaveMode && saveMode_ == 2 && oldMode != 2) {
      schedule_.storeCounter = storeCounter_ = 0;
      UpdateData(false);
    }
    updateControlState();
    return true;
  }
  if ((id == kCmdSetupDetail || id == kCmdSetupItems) && code == 0) {
    const int page = id == kCmdSetupItems ? 1 : 0;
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
  saveMode_ = std::clamp(s->AutoSaving, 0, 2);
  intervalMode_ = std::clamp(s->UpdateRate[0], 0, 1);
  const int custom = std::clamp(s->UpdateRate[1], 1, kMaxSeconds);
  interval_[0] = custom / 3600;
  interval_[1] = custom / 60 % 60;
  interval_[2] = custom % 60;
  const int stop = std::clamp(s->StopTimer, 0, kMaxSeconds);
  stopTimer_[0] = stop / 3600;
  stopTimer_[1] = stop / 60 % 60;
  stopTimer_[2] = stop % 60;
  comment_ = s->Comment;
  schedule_.nextDue = custom;
}

bool CAssistantMeasureNumeric::storeControls(int flag) {
  if (GetSafeHwnd() && !UpdateData(true)) return false;
  const auto seconds = [](const int hms[3]) {
    return std::int64_t(hms[0]) * 3600 + std::int64_t(hms[1]) * 60 + std::int64_t(hms[2]);
  };
  const std::int64_t custom = seconds(interval_);
  std::int64_t stop = seconds(stopTimer_);
  // While the edits count down they do not hold the configured stop time.
  if (countingDown_)
    if (const NumericViewSetting* s = Setting()) stop = s->StopTimer;
  const bool fieldsOk = [](const int hms[3]) {
    return hms[0] >= 0 && hms[0] <= 24 && hms[1] >= 0 && hms[1] <= 59 && hms[2] >= 0 && hms[2] <= 59;
  }(interval_);
  if (!fieldsOk || custom < 1 || custom > kMaxSeconds) {
    ShowMessageBox(CAppInterface::AppText(20003), fw::MB_OK | fw::MB_ICONERROR, this);
    return false;
  }
  if (stop < 0 || stop > kMaxSeconds) {
    ShowMessageBox(CAppInterface::AppText(20004), fw::MB_OK | fw::MB_ICONERROR, this);
    return false;
  }
  NumericViewSetting* s = Setting();
  if (!s) return true;
  s->MeasureStarted = static_cast<unsigned char>(flag);
  s->AutoSaving = saveMode_;
  s->UpdateRate[0] = intervalMode_;
  s->UpdateRate[1] = int(custom);
  s->StopTimer = int(stop);
  s->Comment = comment_;
  schedule_.nextDue = custom;
  for (int c = 0; c < kColumns && c < list_.GetColumnCount(); ++c) s->ColWidth[c] = list_.GetColumnWidth(c);
  return true;
}

void CAssistantMeasureNumeric::updateControlState() {
  if (!GetSafeHwnd()) return;
  const bool measuring = AppState::Get().MeasureState.load() != 0;
  const bool on = !measuring && saveMode_ != 0;
  const auto enable = [this](int id, bool e) {
    if (fw::Wnd* w = GetDlgItem(id)) w->EnableWindow(e);
  };
  const auto show = [this](int id, bool s) {
    if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(s ? fw::SW_SHOW : fw::SW_HIDE);
  };
  enable(kSaveMode, !measuring && !isAnalyze);
  for (int id : {kIntervalMode, kStopH, kStopM, kStopS, kStopSpinH, kStopSpinM, kStopSpinS}) enable(id, on);
  for (int id : {kIntervalH, kIntervalM, kIntervalS, kIntervalSpinH, kIntervalSpinM, kIntervalSpinS})
    enable(id, on && intervalMode_ == 1);
  enable(kExec, measuring);
  const bool manual = saveMode_ == 2;
  for (int id = kIntervalH; id <= kStopSpinS; ++id) show(id, !manual);
  show(kIntervalMode, !manual);
  show(kStopLabel, !manual);
  for (int id : {kExec, kCounter, kCommentLabel, kComment}) show(id, manual);
  updateEditMasks();
}

void CAssistantMeasureNumeric::applyStyle() {
  const NumericViewSetting* s = Setting();
  if (!s || !list_.GetSafeHwnd()) return;
  const int points = (s->Font >> 16) & 0xFFFF;
  if (points > 0) list_.SetFontSize(points);
  list_.textColor = fw::COLORREF(s->TextColor);
  list_.backColor = fw::COLORREF(s->BackColor);
  list_.SetBackgroundColor(list_.backColor);
  list_.Invalidate();
  for (int c = 0; c < kColumns && c < 12; ++c) {
    if (s->ColWidth[c] < 0) break;
    if (s->ColWidth[c] > 0) list_.SetColumnWidth(c, s->ColWidth[c]);
  }
}

void CAssistantMeasureNumeric::OnLanguageChanged() {
  if (!GetSafeHwnd()) return;
  if (fw::Wnd* w = GetDlgItem(kSaveMode)) {
    auto* combo = static_cast<fw::ComboBox*>(w);
    const int sel = saveMode_;
    combo->ResetContent();
    const int ids[3] = {581, 582, 583};
    const char* const texts[3] = {"OFF", "AutoSaving", "ManualSaving"};
    for (int i = 0; i < 3; ++i) {
      const QString t = GetLangText(4, ids[i]);
      combo->AddString(t.isEmpty() ? QString::fromLatin1(texts[i]) : t);
    }
    combo->SetCurSel(sel);
  }
  if (fw::Wnd* w = GetDlgItem(kIntervalMode)) {
    auto* combo = static_cast<fw::ComboBox*>(w);
    const int sel = intervalMode_;
    combo->ResetContent();
    const QString a = GetLangText(4, 585), b = GetLangText(4, 586);
    combo->AddString(a.isEmpty() ? QStringLiteral("UpdateRate") : a);
    combo->AddString(b.isEmpty() ? QStringLiteral("Custom") : b);
    combo->SetCurSel(sel);
  }
  const std::pair<int, int> labels[] = {{kCommentLabel, 588}, {kExec, 563}, {kStopLabel, 587}};
  for (const auto& [id, text] : labels) {
    const QString t = GetLangText(4, text);
    if (!t.isEmpty())
      if (fw::Wnd* w = GetDlgItem(id)) w->SetWindowText(t);
  }
  const int columnTexts[kColumns] = {564, 565, 566, 567, 569, 570, 571, 572};
  for (int c = 0; c < kColumns && c < list_.GetColumnCount(); ++c) {
    const QString t = GetLangText(4, columnTexts[c]);
    if (!t.isEmpty()) list_.SetColumnTitle(c, t);
  }
  SetTitleById(kTitleTextId);
}

void CAssistantMeasureNumeric::applySetting(bool keepInstrumentItems, bool itemsChanged) {
  loadControls();
  if (itemsChanged) {
    if (!keepInstrumentItems) SetupItemList();
    BuildRows();
  }
  applyStyle();
  UpdateData(false);
  updateControlState();
}

bool CAssistantMeasureNumeric::ItemsDiffer(const NumericViewSetting& a, const NumericViewSetting& b) {
  return a.Items != b.Items || !std::equal(std::begin(a.FuctionColum), std::end(a.FuctionColum), b.FuctionColum) ||
         a.ElementMode != b.ElementMode || a.Element != b.Element || a.Sigmat != b.Sigmat ||
         a.OrderMode != b.OrderMode || a.StartOrder != b.StartOrder || a.EndOrder != b.EndOrder ||
         a.QXIDMode != b.QXIDMode || a.QXID != b.QXID || a.StartPosition != b.StartPosition;
}

void CAssistantMeasureNumeric::OnViewSetupChanged() {
  NumericViewSetting* s = Setting();
  if (!s) return;
  pendingFlags_ |= s->ChangeFlags;
  const bool changed = ItemsDiffer(*s, lastApplied_);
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
  if (!storeControls(0)) return false;
  opened_ = working_ = *s;
  // What Cancel puts back: the record exactly as it was (loading the
  // sheet already normalises words such as "all" in the record).
  const NumericViewSetting untouched = *s;
  pendingFlags_ = 0;
  int registered = 0;
  if (const CConfigData* cfg = Config()) registered = int(cfg->EquipmentRegistry.size());

  CNumericSetupSheet sheet(this, page == 1 ? 1 : 0);
  sheet.SetAnalyze(isAnalyze);
  sheet.SetViewCopies(&opened_, &working_);
  sheet.SetEquipmentCount(registered);
  const fw::INT_PTR result = sheet.DoModal();
  if (CAppInterface* app = CAppInterface::Get()) app->NumericSetupPage = sheet.GetActiveIndex();

  if (result == fw::IDOK) {
    const bool changed = ItemsDiffer(*s, lastApplied_);
    lastApplied_ = *s;
    applySetting(false, changed);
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
  if (fontChanged) s->FontChanged = 1;
  pendingFlags_ = s->ChangeFlags;
  lastApplied_ = *s;
  RestoreInstrumentItems();
  applySetting(true, true);
  for (int c = 0; c < kColumns && c < 12; ++c) {
    if (untouched.ColWidth[c] < 0) break;
    if (untouched.ColWidth[c] > 0) list_.SetColumnWidth(c, untouched.ColWidth[c]);
  }
  return true;
}

void CAssistantMeasureNumeric::StoreLayout(fw::Archive& ar) {
  storeControls(0);
  const NumericViewSetting* s = Setting();
  NumericViewSetting none;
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
  if (!s) s = &none;
  // Each value is taken as it is read: a block that ends early keeps what
  // came before.
  const int items = ar.ReadInt32();
  s->Items = items >= 0 && items <= 4 ? items : 0;
  int font = ar.ReadInt32();
  // The old form held only the size index.
  if (font >= 0 && font < 0x10000) font = font | ((font + 3) << 17);
  s->Font = font;
  s->TextColor = ar.ReadInt32();
  s->BackColor = ar.ReadInt32();
  for (int c = 0; c < 12; ++c) s->ColWidth[c] = ar.ReadInt32();
  if (GetSafeHwnd()) {
    lastApplied_ = *s;
    applySetting(false, true);
  }
}

// ---- Items and rows ---------------------------------------------------------------

void CAssistantMeasureNumeric::SetupItemList() {
  NumericViewSetting* s = Setting();
  int kind = 0;
  CEquipment* model0 = Model(0, &kind);
  items_.clear();
  if (!s || !model0) {
    LogNumeric("setupItemList", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  std::array<bool, 4> registered{};
  for (int g = 0; g < 4; ++g) registered[std::size_t(g)] = Model(g) != nullptr;
  items_ = BuildNumericViewItems(*s, *model0, registered, NumericItemCount(s->Items));
  if (isAnalyze) {
    s->ItemsAllocated = int(items_.size());
    return;
  }
  // Each instrument measures its items in the view's row order.
  for (int g = 0; g < 4; ++g) {
    CEquipment* eq = Model(g);
    if (!eq) continue;
    std::vector<std::pair<int, const NumericViewItem*>> mine;
    for (int m = 0; m < int(items_.size()); ++m)
      if (items_[std::size_t(m)].equipment == g) mine.push_back({m, &items_[std::size_t(m)]});
    try {
      if (eq->IsNotKindQX7300R()) {
        NumericGroup count;
        count.Mask = 0x1;
        eq->SetNumeric(&count);
        // The block holds every item of the view at its row position.
        std::vector<std::uint16_t> block(3013, 0);
        const int total = int(items_.size());
        for (int m = 0; m < total; ++m) {
          const NumericViewItem& it = items_[std::size_t(m)];
          const int w = NumericSetupWord(m);
          block[std::size_t(w)] = std::uint16_t(it.equipment == g ? it.function : 0);
          block[std::size_t(w + 1)] = std::uint16_t(it.element);
          block[std::size_t(w + 2)] = std::uint16_t(it.order);
        }
        block[0] = std::uint16_t(total);
        eq->SetNumericSetup(block.data(), 0, total);
      } else {
        NumericGroup count;
        count.Mask = 0x1;
        eq->SetNumeric(&count);
        for (const auto& [m, it] : mine) {
          NumericGroup r;
          r.Mask = 0x2;
          r.ItemIndex = m;
          r.Function = it->function;
          r.Element = it->element;
          r.Order = it->order;
          eq->SetNumeric(&r);
        }
      }
    } catch (const CQxException& e) {
      LogNumeric("setupItemList", QStringLiteral("Exception"), e.message, LogError);
    } catch (const std::exception& e) {
      LogNumeric("setupItemList", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    }
  }
  s->ItemsAllocated = int(items_.size());
}

void CAssistantMeasureNumeric::refreshItemCatalog() {
  for (int g = 0; g < 4; ++g) {
    ItemCatalog& c = catalog_[std::size_t(g)];
    CEquipment* eq = Model(g);
    c.present = eq != nullptr;
    c.functions.clear();
    c.elementNames.clear();
    c.orderNames.clear();
    c.elementCount = 0;
    if (!eq) {
      c.readBack.clear();
      continue;
    }
    eq->GetFunctionList(c.functions, 32, 1);
    eq->GetElementSigmaNameList(c.elementNames, true);
    eq->GetOrderNameList(c.orderNames, true);
    c.elementCount = std::clamp(eq->GetElementCount(), 0, int(c.elementNames.size()));
  }
}

void CAssistantMeasureNumeric::fillRow(int m, RowSource* source) {
  Row& row = rows_[std::size_t(m)];
  row = Row{};
  row.texts.fill(kDash);
  row.texts[0] = QString::asprintf("%d", m + 1);
  row.csvName = kDash;
  rowFlags_[std::size_t(m)] = 0;
  *source = RowSource{};
  // A row past the items, or one whose item was cleared, shows no item.
  if (m >= int(items_.size()) || items_[std::size_t(m)].function < 0) {
    row.texts[1] = row.texts[2] = row.texts[3] = row.texts[7] = QString();
    return;
  }
  const NumericViewItem& it = items_[std::size_t(m)];
  const ItemCatalog& c = catalog_[std::size_t(std::clamp(it.equipment, 0, 3))];
  if (CEquipment* eq = Model(it.equipment)) {
    if (it.function == eq->GetFunctionIndex313()) row.range = RangeVoltage;
    if (it.function == eq->GetFunctionIndex314()) row.range = RangeCurrent;
  }
  QString name, unit;
  if (it.function < int(c.functions.size())) {
    name = c.functions[std::size_t(it.function)].name;
    unit = c.functions[std::size_t(it.function)].unit;
  }
  row.hasItem = true;
  row.texts[1] = name;
  row.texts[2] = it.element >= 0 && it.element < c.elementNames.size() ? c.elementNames[it.element] : kDash;
  row.texts[3] = it.order >= 0 && it.order < c.orderNames.size() ? c.orderNames[it.order] : kDash;
  row.texts[7] = row.unit = unit;
  row.csvName = name;
  if (it.element >= 0) row.csvName += QLatin1Char('-') + row.texts[2];
  if (it.order >= 0) row.csvName += QLatin1Char('-') + row.texts[3];
  rowFlags_[std::size_t(m)] = (it.element >= 0 ? RowHasElement : 0) | (it.order >= 0 ? RowHasOrder : 0);
  *source = {it.equipment, true, row.range, it.element};
}

void CAssistantMeasureNumeric::BuildRows() {
  const NumericViewSetting* s = Setting();
  const int count = NumericItemCount(s ? s->Items : 0);
  refreshItemCatalog();
  rows_.assign(std::size_t(count), Row{});
  rowFlags_.assign(std::size_t(count), 0);
  std::vector<RowSource> sources(static_cast<std::size_t>(count));
  for (int m = 0; m < count; ++m) fillRow(m, &sources[std::size_t(m)]);
  {
    std::lock_guard lock(shared_->lock);
    shared_->rows = std::move(sources);
  }
  if (list_.GetSafeHwnd()) {
    fillChoices();
    updateEditMasks();
    list_.SetItemCount(count);
    list_.Invalidate();
  }
}

// ---- Item cells edited in place -----------------------------------------------------

int ParseInstrumentNumber(const QString& text) {
  int n = 0, digits = 0;
  for (const QChar ch : text.trimmed()) {
    if (!ch.isDigit() || digits >= 6) break;
    n = n * 10 + ch.digitValue();
    ++digits;
  }
  return digits == 0 ? 1 : n;
}

int ParseElementText(const QString& text, int elementCount) {
  const QString t = text.trimmed().toUpper();
  static const char* const kSigma[3] = {"SIGMA", "SIGMB", "SIGMC"};
  for (int i = 0; i < 3; ++i)
    if (t == QLatin1String(kSigma[i])) return elementCount + i;
  bool ok = false;
  const int n = t.toInt(&ok);
  return ok && n >= 1 && n <= elementCount ? n - 1 : -1;
}

void CAssistantMeasureNumeric::fillChoices() {
  // The drop-downs offer instrument 0's names: the rows follow its tables.
  const ItemCatalog& c = catalog_[0];
  list_.columnKinds = {0, 10, 11, 8, 0, 0, 0, 0};
  list_.allowUnlisted = true;  // a row without an item opens its function list too
  list_.ClearChoices(10);
  for (const FunctionListItem& f : c.functions)
    if (!f.name.isEmpty()) list_.AddChoice(10, f.name);
  list_.AddChoice(10, QStringLiteral("NONE"));
  list_.ClearChoices(11);
  list_.ClearChoices(12);
  for (int e = 0; e < c.elementNames.size(); ++e) {
    list_.AddChoice(11, c.elementNames[e]);
    if (e < c.elementCount) list_.AddChoice(12, c.elementNames[e]);
  }
  list_.ClearChoices(8);
  for (const QString& o : c.orderNames) list_.AddChoice(8, o);
  list_.ClearChoices(3);
  list_.ClearEnableFlags();
  for (int g = 0; g < 4; ++g) {
    list_.AddChoice(3, QString::number(g + 1));
    list_.AddEnableFlag(catalog_[std::size_t(g)].present);
  }
}

void CAssistantMeasureNumeric::updateEditMasks() {
  if (!list_.GetSafeHwnd()) return;
  // The analyze side programs no instrument, and a running measurement
  // records the columns it started with: no editing then.
  const bool editable = !isAnalyze && AppState::Get().MeasureState.load() == 0;
  list_.itemEnable.assign(rows_.size(), 0);
  if (!editable) return;
  for (std::size_t m = 0; m < rows_.size(); ++m) {
    fw::DWORD bits = 1u << FunctionColumn;
    if (rowFlags_[m] & RowHasElement) bits |= 1u << ElementColumn;
    if (rowFlags_[m] & RowHasOrder) bits |= 1u << OrderColumn;
    list_.itemEnable[m] = bits;
  }
}

bool CAssistantMeasureNumeric::sendItem(int g, int row, const NumericViewItem& item) {
  CEquipment* eq = Model(g);
  if (!eq) return false;
  NumericGroup r;
  r.Mask = 0x2;
  r.ItemIndex = row;
  r.Function = item.function;
  r.Element = item.element;
  r.Order = item.order;
  int result = 0;
  try {
    result = eq->SetNumeric(&r);
  } catch (const CQxException& e) {
    LogNumeric("setNumericItem", QStringLiteral("Exception"), e.message, LogError);
    return false;
  } catch (const std::exception& e) {
    LogNumeric("setNumericItem", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    return false;
  }
  if (result != 0) {
    LogNumeric("setNumericItem", QStringLiteral("Error"), QStringLiteral("SetNumeric %1").arg(result), LogError);
    return false;
  }
  return true;
}

bool CAssistantMeasureNumeric::CommitItemCell(int row, int column, const QString& text) {
  const NumericViewSetting* s = Setting();
  if (isAnalyze || !s || AppState::Get().MeasureState.load() != 0) return false;
  if (row < 0 || row >= int(rows_.size())) return false;
  NumericViewItem old;
  if (row < int(items_.size())) old = items_[std::size_t(row)];
  if (old.equipment < 0 || old.equipment > 3) old.equipment = 0;
  NumericViewItem item = old;
  const ItemCatalog& c = catalog_[std::size_t(item.equipment)];
  if (!c.present) return false;
  const QString t = text.trimmed();
  switch (column) {
    case FunctionColumn: {
      if (t.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0) {
        item.function = item.element = item.order = -1;
        break;
      }
      int f = -1;
      for (int i = 0; i < int(c.functions.size()) && f < 0; ++i)
        if (!c.functions[std::size_t(i)].name.isEmpty() && c.functions[std::size_t(i)].name == t) f = i;
      if (f < 0) return false;
      const FunctionListItem& fn = c.functions[std::size_t(f)];
      const bool hasElement = HasElement(fn, c.elementCount);
      const bool hasOrder = HasOrders(fn);
      item.function = f;
      // The element and order chosen before stay where the new function has them.
      item.element = !hasElement ? -1 : old.element >= 0 && old.element < c.elementNames.size() ? old.element : 0;
      item.order = !hasOrder ? -1 : old.order >= 0 && old.order < c.orderNames.size() ? old.order : 0;
      break;
    }
    case ElementColumn: {
      if (item.function < 0 || item.element < 0) return false;
      const int e = ParseElementText(t, c.elementCount);
      if (e < 0 || e >= c.elementNames.size()) return false;
      item.element = e;
      break;
    }
    case OrderColumn: {
      if (item.function < 0 || item.order < 0) return false;
      const int o = int(c.orderNames.indexOf(t));
      if (o < 0) return false;
      item.order = o;
      break;
    }
    case InstrumentColumn: {
      const int g = ParseInstrumentNumber(t) - 1;
      if (g < 0 || g > 3 || !catalog_[std::size_t(g)].present) return false;
      item.equipment = g;
      break;
    }
    default: return false;
  }
  const bool moved = item.equipment != old.equipment;
  if (!moved && item.function == old.function && item.element == old.element && item.order == old.order) return true;
  if (!sendItem(item.equipment, row, item)) {
    saveInstrumentItems(item.equipment);
    return false;
  }
  // The instrument the item left no longer measures it at this row.
  if (moved && old.function >= 0) sendItem(old.equipment, row, NumericViewItem{old.equipment, -1, -1, -1});
  if (row >= int(items_.size())) items_.resize(std::size_t(row) + 1, NumericViewItem{0, -1, -1, -1});
  items_[std::size_t(row)] = item;
  RowSource source;
  fillRow(row, &source);
  {
    std::lock_guard lock(shared_->lock);
    if (row < int(shared_->rows.size())) shared_->rows[std::size_t(row)] = source;
  }
  updateEditMasks();
  saveInstrumentItems(item.equipment);
  if (moved) saveInstrumentItems(old.equipment);
  if (list_.GetSafeHwnd()) list_.Invalidate();
  return true;
}

// ---- The instruments' item lists --------------------------------------------------

bool CAssistantMeasureNumeric::saveInstrumentItems(int g) {
  if (g < 0 || g > 3) return false;
  ItemCatalog& c = catalog_[std::size_t(g)];
  CEquipment* eq = Model(g);
  if (!eq) {
    c.readBack.clear();
    return false;
  }
  std::vector<NumericViewItem> items;
  try {
    NumericGroup count;
    count.Mask = 0x1;
    if (eq->GetNumeric(&count) != 0) return false;
    // The rows of the view are what a restore needs back.
    const NumericViewSetting* s = Setting();
    const int total = std::clamp(count.ItemCount, 0, NumericItemCount(s ? s->Items : 0));
    items.reserve(std::size_t(total));
    for (int m = 0; m < total; ++m) {
      NumericGroup r;
      r.Mask = 0x2;
      r.ItemIndex = m;
      if (eq->GetNumeric(&r) != 0) return false;
      NumericViewItem it{g, r.Function, r.Element, r.Order};
      // The instrument may answer an element or order for a function that
      // has none; sent back as read, it would name another item.
      if (it.function < 0) {
        it.element = it.order = -1;
      } else if (it.function < int(c.functions.size())) {
        const FunctionListItem& fn = c.functions[std::size_t(it.function)];
        if (!HasElement(fn, c.elementCount)) it.element = -1;
        if (!HasOrders(fn)) it.order = -1;
      }
      items.push_back(it);
    }
  } catch (const CQxException& e) {
    LogNumeric("saveInstrumentItems", QStringLiteral("Exception"), e.message, LogError);
    return false;
  } catch (const std::exception& e) {
    LogNumeric("saveInstrumentItems", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    return false;
  }
  c.readBack = std::move(items);
  return true;
}

void CAssistantMeasureNumeric::SaveInstrumentItems() {
  if (isAnalyze) return;
  for (int g = 0; g < 4; ++g) saveInstrumentItems(g);
}

const std::vector<NumericViewItem>& CAssistantMeasureNumeric::InstrumentItems(int g) const {
  static const std::vector<NumericViewItem> kNone;
  return g >= 0 && g <= 3 ? catalog_[std::size_t(g)].readBack : kNone;
}

void CAssistantMeasureNumeric::RestoreInstrumentItems() {
  NumericViewSetting* s = Setting();
  int kind = 0;
  CEquipment* model0 = Model(0, &kind);
  if (isAnalyze || !s || !model0) return;
  for (int g = 0; g < 4; ++g) {
    CEquipment* eq = Model(g);
    const std::vector<NumericViewItem>& saved = catalog_[std::size_t(g)].readBack;
    if (!eq || saved.empty()) continue;
    try {
      if (eq->IsNotKindQX7300R()) {
        std::vector<std::uint16_t> block(3013, 0);
        const int total = int(saved.size());
        for (int m = 0; m < total; ++m) {
          const std::size_t w = std::size_t(NumericSetupWord(m));
          block[w] = std::uint16_t(saved[std::size_t(m)].function);
          block[w + 1] = std::uint16_t(saved[std::size_t(m)].element);
          block[w + 2] = std::uint16_t(saved[std::size_t(m)].order);
        }
        block[0] = std::uint16_t(total);
        eq->SetNumericSetup(block.data(), 0, total);
      } else {
        // One refused item does not keep the others from going back.
        for (int m = 0; m < int(saved.size()); ++m) sendItem(g, m, saved[std::size_t(m)]);
      }
    } catch (const CQxException& e) {
      LogNumeric("restoreInstrumentItems", QStringLiteral("Exception"), e.message, LogError);
    } catch (const std::exception& e) {
      LogNumeric("restoreInstrumentItems", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    }
  }
  // The setting places the instruments on the rows; each row shows what
  // its instrument holds there.
  std::array<bool, 4> registered{};
  for (int g = 0; g < 4; ++g) registered[std::size_t(g)] = Model(g) != nullptr;
  items_ = BuildNumericViewItems(*s, *model0, registered, NumericItemCount(s->Items));
  for (std::size_t m = 0; m < items_.size(); ++m) {
    NumericViewItem& it = items_[m];
    const std::vector<NumericViewItem>& saved = catalog_[std::size_t(it.equipment)].readBack;
    if (m < saved.size()) it = {it.equipment, saved[m].function, saved[m].element, saved[m].order};
  }
  s->ItemsAllocated = int(items_.size());
  BuildRows();
}

CAssistantMeasureNumeric::RawValues CAssistantMeasureNumeric::ReadValues(SharedRows& shared, bool analyze) {
  std::vector<RowSource> rows;
  {
    std::lock_guard lock(shared.lock);
    rows = shared.rows;
  }
  RawValues raw;
  raw.present.assign(rows.size(), 0);
  raw.sensor.assign(rows.size(), 0);
  raw.value.assign(rows.size(), 0.0f);
  raw.max.assign(rows.size(), 0.0f);
  raw.min.assign(rows.size(), 0.0f);
  if (analyze) return raw;
  struct Source {
    bool ok = false;
    CMeasureData data;
    std::vector<std::pair<float, float>> extremes;
    DataLayout layout;
  };
  std::array<Source, 4> src;
  for (int g = 0; g < 4; ++g) {
    CMeasure* m = MeasureFrame::Get().Measure(g);
    if (!m || m->GetDataCount() <= 0) continue;
    Source& s = src[std::size_t(g)];
    s.data = m->GetLatestData();
    s.extremes = m->GetExtremes();
    s.layout = m->GetDataLayout();
    s.ok = !s.data.values.empty();
    if (g == 0 && s.ok) raw.primeNo = s.data.primeNo;
  }
  for (std::size_t m = 0; m < rows.size(); ++m) {
    const RowSource& r = rows[m];
    if (!r.valid || r.equipment < 0 || r.equipment > 3) continue;
    const Source& s = src[std::size_t(r.equipment)];
    bool sensor = false;
    if (!s.ok || !RowValue(s.data, s.layout, r, m, &raw.value[m], &sensor)) continue;
    raw.present[m] = 1;
    raw.sensor[m] = sensor ? 1 : 0;
    if (m < s.extremes.size()) {
      raw.max[m] = s.extremes[m].first;
      raw.min[m] = s.extremes[m].second;
    } else {
      raw.max[m] = raw.min[m] = raw.value[m];
    }
  }
  return raw;
}

bool CAssistantMeasureNumeric::RowValue(const CMeasureData& data, const DataLayout& layout, const RowSource& row,
                                        std::size_t m, float* value, bool* sensor) {
  const auto word = [&data](std::int64_t at, float* out) {
    // A position outside the snapshot is no data.
    if (at < 0 || at >= std::int64_t(data.values.size())) return false;
    *out = data.values[std::size_t(at)];
    return true;
  };
  if (row.range == RangeNone) {
    if (layout.NumericItemPos < 0) return false;
    return word(std::int64_t(layout.NumericItemPos) + std::int64_t(m), value);
  }
  // The element's range record: auto range, sensor terminal, range value.
  if (row.element < 0 || row.element >= 7) return false;
  const models::DataLayout table = layout.ToModelTable();
  const std::int64_t record = models::DataOffset(table, row.range == RangeVoltage ? 0 : 1, row.element, 0);
  if (record <= 0 || !word(record + 2, value)) return false;
  float terminal = 0.0f;
  if (sensor) *sensor = row.range == RangeCurrent && word(record + 1, &terminal) && terminal == 1.0f;
  return true;
}

QString CAssistantMeasureNumeric::formatItemValue(int row, float value) const {
  if (row < 0 || row >= int(items_.size())) return FormatValueText(5, value);
  const NumericViewItem& it = items_[std::size_t(row)];
  CEquipment* eq = Model(it.equipment);
  if (!eq) return FormatValueText(5, value);
  ScaledRangeArgs args;
  args.function = it.function;
  args.element = std::max(0, it.element);
  args.order = std::max(0, it.order);
  return eq->GetValueText(value, it.function, args, 0);
}

bool CAssistantMeasureNumeric::modelKindSupported(const char* method, CEquipment** model) const {
  int kind = 0;
  CEquipment* eq = Model(0, &kind);
  if (!eq) {
    LogNumeric(method, QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return false;
  }
  if (!viewkinds::HasNumericView(kind)) {
    LogNumeric(method, QStringLiteral("Error"), QStringLiteral("Equipment ID"), LogError);
    return false;
  }
  if (model) *model = eq;
  return true;
}

void CAssistantMeasureNumeric::UpdateItemDataAll() {
  if (!modelKindSupported("updateItemDataAll", nullptr)) return;
  ShowValues(ReadValues(*shared_, isAnalyze != 0));
}

void CAssistantMeasureNumeric::ShowValues(const RawValues& raw) {
  if (!modelKindSupported("updateItemDataAll", nullptr)) return;
  for (std::size_t m = 0; m < rows_.size(); ++m) {
    Row& row = rows_[m];
    if (!row.hasItem || m >= raw.present.size() || !raw.present[m]) {
      row.texts[4] = row.texts[5] = row.texts[6] = kDash;
      continue;
    }
    // A current sensor with voltage output gives its range in volts.
    if (row.range == RangeCurrent) row.texts[7] = raw.sensor[m] ? QStringLiteral("V") : row.unit;
    row.texts[4] = formatItemValue(int(m), raw.value[m]);
    row.texts[5] = formatItemValue(int(m), raw.max[m]);
    row.texts[6] = formatItemValue(int(m), raw.min[m]);
  }
  if (list_.GetSafeHwnd()) {
    list_.Invalidate();
    list_.UpdateWindow();
  }
  if (raw.primeNo >= 0) NotifyPaint(Slot(), raw.primeNo);
}

// ---- CSV recording ----------------------------------------------------------------------

bool CAssistantMeasureNumeric::CheckDuplicateFile(const QString& folder, const QString& name) {
  const QString wanted = name.toLower();
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QFileInfo& e : entries) {
    if (!e.completeBaseName().toLower().startsWith(wanted) && !e.baseName().toLower().startsWith(wanted)) continue;
    LogNumeric("checkDuplicateFile", QStringLiteral("Already File"), QString(), LogDebug);
    return ShowMessageBox(CAppInterface::AppText(602), fw::MB_YESNO | fw::MB_ICONQUESTION, nullptr) == fw::IDYES;
  }
  return true;
}

bool CAssistantMeasureNumeric::PrepareMeasureStart() {
  if (isAnalyze) return true;
  if (!storeControls(1)) return false;
  writer_->ClearCloseRequest();
  startTime_ = LocalNow();
  NumericViewSetting* s = Setting();
  if (!s) return true;
  schedule_.saveMode = saveMode_;
  schedule_.intervalMode = intervalMode_;
  schedule_.customInterval = std::max(1, s->UpdateRate[1]);
  schedule_.lineCount = s->LineCount > 0 ? s->LineCount : 100000;
  schedule_.lastStored = -1;
  if (schedule_.saveMode == 1) schedule_.storeCounter = 0;
  if (saveMode_ == 0) return true;
  // Names are checked here: a settings file can bring any text.
  const QString folder = s->SavePath;
  QString test;
  if (s->AutoNaming) {
    test = QStringLiteral("Auto_") + QString::asprintf("%04d%02d%02d%02d%02d%02d", startTime_.wYear, startTime_.wMonth,
                                                       startTime_.wDay, startTime_.wHour, startTime_.wMinute,
                                                       startTime_.wSecond);
  } else {
    test = s->FileName;
  }
  if (folder.isEmpty() || !QFileInfo(folder).isDir() || test.isEmpty() || IsInvalidFileName(test)) {
    ShowMessageBox(CAppInterface::AppText(614), fw::MB_OK | fw::MB_ICONERROR, this);
    return false;
  }
  schedule_.baseName = QDir(folder).filePath(test);
  schedule_.currentFile = schedule_.baseName + QStringLiteral(".CSV");
  const std::int64_t stop = s->StopTimer;
  std::int64_t interval = s->UpdateRate[1];
  if (intervalMode_ != 1) interval = std::int64_t(AppState::Get().MeasureUpdateInterval.load() / 1000);
  if (stop != 0 && interval >= stop &&
      ShowMessageBox(CAppInterface::AppText(612), fw::MB_YESNO | fw::MB_ICONQUESTION, this) != fw::IDYES)
    return false;
  if (!CheckDuplicateFile(folder, test)) return false;
  // The header, for this file and the rest of the measurement.
  std::vector<QString> names;
  for (const Row& r : rows_) names.push_back(r.csvName);
  std::vector<numcsv::InstrumentColumns> instruments;
  for (int g = 0; g < 4; ++g) {
    int kind = 0;
    CEquipment* eq = Model(g, &kind);
    if (!eq) continue;
    numcsv::InstrumentColumns c;
    c.elementModes = eq->IsCapability20();
    c.elementCount = std::clamp(eq->GetElementCount(), 0, 7);
    c.updateStatus = (kind == 14 || kind == 17 || kind == 18) && eq->IsUpdateRateAuto();
    instruments.push_back(c);
  }
  header_ = std::make_shared<const QString>(
      numcsv::HeaderLine(names, instruments, saveMode_ == 2, fw::GetUserNumberFormat()));
  QFile file(schedule_.currentFile);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write((*header_ + QStringLiteral("\r\n")).toUtf8()) < 0) {
    const bool readable = QFile(schedule_.currentFile).open(QIODevice::ReadOnly);
    ShowMessageBox(CAppInterface::AppText(readable ? 615 : 614), fw::MB_OK | fw::MB_ICONERROR, this);
    return false;
  }
  file.close();
  updateControlState();
  return true;
}

fw::LRESULT CAssistantMeasureNumeric::OnQueryMeasureStart() {
  if (!PrepareMeasureStart()) return 0;
  // The items stay as the measurement's columns begin; the stop opens them again.
  list_.itemEnable.assign(rows_.size(), 0);
  return 1;
}

void CAssistantMeasureNumeric::OnMeasureStopped() {
  if (isAnalyze) return;
  writer_->RequestClose();
  if (auto event = ThreadEvent(0x4)) event->Set();
  updateControlState();
  countingDown_ = false;
  if (const NumericViewSetting* s = Setting()) showStopTime(s->StopTimer);
  restartIconTimer(20);
  SetTimer(kStopTimeTimer, 10);
}

void CAssistantMeasureNumeric::showStopTime(std::int64_t seconds) {
  seconds = std::clamp<std::int64_t>(seconds, 0, kMaxSeconds);
  stopTimer_[0] = int(seconds / 3600);
  stopTimer_[1] = int(seconds / 60 % 60);
  stopTimer_[2] = int(seconds % 60);
  const int ids[3] = {kStopH, kStopM, kStopS};
  for (int i = 0; i < 3; ++i)
    if (fw::Wnd* w = GetDlgItem(ids[i])) w->SetWindowText(QString::number(stopTimer_[i]));
}

void CAssistantMeasureNumeric::setFrameIcon(int icon) {
  const MeasureFrame::Services services = MeasureFrame::Get().GetServices();
  if (services.SetViewIcon) services.SetViewIcon(Slot(), icon);
}

void CAssistantMeasureNumeric::restartIconTimer(fw::UINT elapse) {
  if (!GetSafeHwnd()) return;
  KillTimer(kIconTimer);
  SetTimer(kIconTimer, elapse);
}

void CAssistantMeasureNumeric::OnTimer(fw::UINT_PTR id) {
  if (id == kIconTimer) {
    KillTimer(kIconTimer);
    const bool warning = MeasureFrame::Get().MeasureWarningFlag.load();
    const bool late = MeasureFrame::Get().NumericDisplayState.load() == 2;
    setFrameIcon(warning && late ? IconWarningLate : warning ? IconWarning : late ? IconLate : IconNormal);
    return;
  }
  if (id == kStopTimeTimer) {
    KillTimer(kStopTimeTimer);
    if (const NumericViewSetting* s = Setting()) showStopTime(s->StopTimer);
    return;
  }
  CMeasureViewBase::OnTimer(id);
}

void CAssistantMeasureNumeric::OnMeasureElapsed(std::int64_t elapsedMs, int updateCount) {
  const NumericViewSetting* s = Setting();
  const std::int64_t stop = s ? s->StopTimer : 0;
  const std::int64_t remaining = std::max<std::int64_t>(0, stop - elapsedMs / 1000);
  // The stop-timer edits count down while the measurement runs.
  if (initialized_) {
    showStopTime(remaining);
    countingDown_ = true;
  }
  if (saveMode_ == 1 && (remaining > 0 || stop == 0)) {
    AutoSaveFileAll(elapsedMs, updateCount);
    return;
  }
  restartIconTimer(20);
  if (saveMode_ == 1 && stop != 0 && remaining == 0 && ThreadEvent(0x4) && !writer_->CloseRequested()) {
    writer_->RequestClose();
    ThreadEvent(0x4)->Set();
  }
}

void CAssistantMeasureNumeric::AutoSaveFileAll(std::int64_t elapsedMs, int storeNo) {
  if (isAnalyze) return;
  if (!modelKindSupported("autoSaveFileAll", nullptr)) return;
  storeRecord(elapsedMs, storeNo);
}

numcsv::Record CAssistantMeasureNumeric::makeRecord(int storeNo) const {
  numcsv::Record r;
  r.storeNo = storeNo;
  r.fileName = schedule_.currentFile;
  r.baseName = schedule_.baseName;
  r.header = header_;
  r.manual = saveMode_ == 2;
  r.comment = comment_;
  std::array<CMeasureData, 4> snaps;
  std::array<bool, 4> has{};
  std::array<DataLayout, 4> layouts{};
  for (int g = 0; g < 4; ++g) {
    CMeasure* m = MeasureFrame::Get().Measure(g);
    if (!m || !Model(g) || GetDataCount(m) <= 0) continue;
    snaps[std::size_t(g)] = GetLatestData(m);
    layouts[std::size_t(g)] = m->GetDataLayout();
    has[std::size_t(g)] = true;
  }
  r.time = snaps[0].time;
  for (std::size_t m = 0; m < rows_.size(); ++m) {
    QString text;
    if (rows_[m].hasItem && m < items_.size()) {
      // The line holds what the row shows.
      const std::size_t g = std::size_t(items_[m].equipment);
      const RowSource source{items_[m].equipment, true, rows_[m].range, items_[m].element};
      float value = 0.0f;
      if (has[g] && RowValue(snaps[g], layouts[g], source, m, &value, nullptr)) text = formatItemValue(int(m), value);
    }
    r.values.push_back(text);
  }
  for (int g = 0; g < 4; ++g) {
    int kind = 0;
    CEquipment* eq = Model(g, &kind);
    if (!eq || !has[std::size_t(g)]) continue;
    const CMeasureData& d = snaps[std::size_t(g)];
    std::vector<int> modes;
    if (eq->IsCapability20()) {
      const int count = std::clamp(eq->GetElementCount(), 0, 7);
      for (int e = 0; e < count; ++e) {
        modes.push_back(d.elementMeasureMode[std::size_t(e)]);
        modes.push_back(d.displayMode);
        modes.push_back(d.elementIntegrateMode[std::size_t(e)]);
        modes.push_back(d.updateRate);
      }
    } else {
      modes = {d.measureMode, d.displayMode, d.integrateMode, d.updateRate};
    }
    r.modes.push_back(modes);
  }
  for (int g = 0; g < 4; ++g) {
    int kind = 0;
    CEquipment* eq = Model(g, &kind);
    if (!eq || !has[std::size_t(g)] || !((kind == 14 || kind == 17 || kind == 18) && eq->IsUpdateRateAuto())) continue;
    const CMeasureData& d = snaps[std::size_t(g)];
    r.status.push_back({std::uint32_t(d.updateStatus[1]), std::uint32_t(d.updateStatus[2]),
                        std::uint32_t(d.updateStatus[3]), std::uint32_t(d.updateStatus[5]),
                        std::uint32_t(d.updateStatus[4])});
  }
  return r;
}

void CAssistantMeasureNumeric::storeRecord(std::int64_t elapsedMs, int n) {
  // After the stop no line of this measurement is queued.
  if (writer_->CloseRequested() || !header_) return;
  if (GetSafeHwnd()) UpdateData(true);
  schedule_.saveMode = saveMode_;
  const bool hasRecords = GetDataCount(MeasureFrame::Get().Measure(0)) > 0;
  const std::optional<int> s = schedule_.Next(elapsedMs, n, hasRecords);
  if (!s) return;
  if (schedule_.OwnNumbering()) {
    storeCounter_ = schedule_.storeCounter;
    if (GetSafeHwnd()) UpdateData(false);
  }
  writer_->Enqueue(makeRecord(*s));
  if (auto event = ThreadEvent(0x4)) event->Set();
  // The frame shows that a line went out until timer 3 puts its icon back.
  setFrameIcon(IconStored);
  const unsigned rate = AppState::Get().MeasureUpdateInterval.load();
  restartIconTimer(rate < 200 ? 20 : rate < 1000 ? 50 : 80);
}
