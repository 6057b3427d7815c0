#include "panels/copy/CDialogBatchCopy.h"

#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/AppServices.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/DataExchange.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Edit.h"
#include "framework/ui/ProgressCtrl.h"
#include "framework/ui/Static.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelKindTable.h"
#include "panels/base/PanelHost.h"

// ---- The model tables ---------------------------------------------------------------

namespace batchcopy {

std::vector<int> Groups(int modelKind) {
  std::vector<int> keys;
  for (const SettingKey key : ModelKindOf(modelKind).BatchCopyGroups) keys.push_back(static_cast<int>(key));
  return keys;
}

int ModelIcon(int modelKind) { return ModelPicturesOf(modelKind).BatchCopy; }

QString ModelName(int modelKind) { return QString::fromLatin1(ModelKindOf(modelKind).BatchCopyName); }

QString GroupName(int settingKey) {
  if (settingKey < 0 || settingKey >= kSettingKeyCount) return QString();
  return QString::fromLatin1(kSettingGroupNames[settingKey]);
}

QString Label(int number, int modelKind) { return QStringLiteral("QX%1:%2").arg(number).arg(ModelName(modelKind)); }

}  // namespace batchcopy

// ---- The worker's job ---------------------------------------------------------------

namespace {

const QString kStopText = QString::fromUtf8("中止");
const QString kRunText = QString::fromUtf8("実行");

// Posted to the dialog when the worker queued something for it.
constexpr fw::UINT kMsgCopyEvents = fw::WM_APP + 47;
constexpr fw::UINT_PTR kAnimationTimer = 1;
constexpr int kAnimationMs = 100;
constexpr fw::UINT_PTR kDrainTimer = 2;
constexpr int kDrainMs = 30;

const int kDestIcons[3] = {CDialogBatchCopy::kDestIcon1, CDialogBatchCopy::kDestIcon2, CDialogBatchCopy::kDestIcon3};
const int kDestLabels[3] = {CDialogBatchCopy::kDestLabel1, CDialogBatchCopy::kDestLabel2,
                            CDialogBatchCopy::kDestLabel3};

// The registry's model object and kind of an index (null when none).
CEquipment* modelAt(int index, int* kind = nullptr) {
  CConfigData* cfg = AppServices::Get().Config();
  EquipmentEntry e;
  if (!cfg || !cfg->GetEquipmentEntry(index, e) || !e.Equipment) return nullptr;
  if (kind) *kind = e.EqID;
  return e.Equipment;
}

}  // namespace

// Everything the worker reads and writes; shared by the dialog and the
// worker, so either may go first.
struct BatchCopyJob {
  struct Event {
    enum Kind { Append, Show, Hide, Failed, Beep, Done } kind;
    QString text;
    int slot = 0;
  };
  struct Destination {
    int index = 0;  // registry index
    int slot = 0;   // 0..2
    QString label;
  };

  // Set up on the user-interface thread before the worker starts.
  CEquipment* source = nullptr;
  QString sourceLabel;
  std::vector<Destination> destinations;
  std::vector<int> groups;
  fw::HWND dialog = 0;
  fw::HWND host = 0;

  std::atomic<bool> running{true};
  std::mutex mutex;
  std::condition_variable ended;
  bool finished = false;
  std::deque<Event> events;
  // The destinations written, in order: the host reloads them once the
  // copy's work has ended (guarded by mutex).
  std::vector<int> written;
  std::thread thread;

  // Queues an event. The dialog takes the queue in on its drain timer, so
  // the log's text work never keeps pace with every group; the end of the
  // copy wakes it at once.
  void post(Event e) {
    const bool wake = e.kind == Event::Done;
    {
      std::lock_guard lock(mutex);
      events.push_back(std::move(e));
    }
    if (wake) fw::PostMessage(dialog, kMsgCopyEvents, 0, 0);
  }
  std::deque<Event> take() {
    std::lock_guard lock(mutex);
    return std::exchange(events, {});
  }

  void run() {
    if (source) {
      // Every destination's icon and label hide until it is done.
      for (const Destination& d : destinations) post({Event::Hide, QString(), d.slot});
      bool first = true;
      bool stopped = false;
      bool unsupported = false;
      for (const Destination& d : destinations) {
        if (!first) post({Event::Append, QStringLiteral("\r\n")});
        first = false;
        post({Event::Append, QStringLiteral("%1 -> %2...Copying\r\n").arg(sourceLabel, d.label)});
        for (int key : groups) {
          const int result = source->CopyData(d.index, key);
          // A model without a copy of its own copies no group at all: the
          // log says so once instead of a line per group.
          if (result == CEquipment::kCopyNotSupported) {
            post({Event::Failed});
            post({Event::Append, QStringLiteral("%1 cannot copy its settings...Failure\r\n").arg(sourceLabel)});
            unsupported = true;
            break;
          }
          const QString line =
              QStringLiteral("[%1]...%2\r\n")
                  .arg(batchcopy::GroupName(key), result == 0 ? QStringLiteral("Success") : QStringLiteral("Failure"));
          if (result != 0) post({Event::Failed});
          post({Event::Append, line});
          if (!running.load()) {
            stopped = true;
            break;
          }
        }
        if (unsupported) break;
        // A destination left part-written by a stop is reloaded too.
        {
          std::lock_guard lock(mutex);
          written.push_back(d.index);
        }
        if (stopped) break;
        post({Event::Show, QString(), d.slot});
      }
      if (!stopped && !unsupported) post({Event::Beep});
      post({Event::Append, QStringLiteral("Copy End\r\n")});
    }
  }
  // After run, once the worker's hold of the copy's work has gone: the
  // dialog goes back to idle on every end, also without a source.
  void finish() {
    post({Event::Done});
    std::lock_guard lock(mutex);
    finished = true;
    ended.notify_all();
  }
  std::vector<int> takeWritten() {
    std::lock_guard lock(mutex);
    return std::exchange(written, {});
  }
};

// ---- The dialog ---------------------------------------------------------------------

namespace {

using fw::CtlKind;

const fw::DlgTemplate kBatchCopy528{
    CDialogBatchCopy::kTemplateId,
    0,
    382,
    322,
    "Batch Copy",
    {
        {CDialogBatchCopy::kQuestion, CtlKind::Static, 0,
         "Do you carry out the copying of the measuring instrument setting information?", 7, 7, 368, 10},
        {CDialogBatchCopy::kSourceBox, CtlKind::GroupBox, 0, "Source", 7, 22, 368, 40},
        {CDialogBatchCopy::kSourceIcon, CtlKind::Static, fw::SS_ICON, nullptr, 15, 34, 20, 20},
        {CDialogBatchCopy::kSourceLabel, CtlKind::Static, 0, nullptr, 40, 40, 150, 10},
        {CDialogBatchCopy::kDestinationBox, CtlKind::GroupBox, 0, "Destination", 7, 66, 368, 40},
        {CDialogBatchCopy::kDestIcon1, CtlKind::Static, fw::SS_ICON, nullptr, 15, 78, 20, 20},
        {CDialogBatchCopy::kDestLabel1, CtlKind::Static, 0, nullptr, 40, 84, 90, 10},
        {CDialogBatchCopy::kDestIcon2, CtlKind::Static, fw::SS_ICON, nullptr, 135, 78, 20, 20},
        {CDialogBatchCopy::kDestLabel2, CtlKind::Static, 0, nullptr, 160, 84, 90, 10},
        {CDialogBatchCopy::kDestIcon3, CtlKind::Static, fw::SS_ICON, nullptr, 255, 78, 20, 20},
        {CDialogBatchCopy::kDestLabel3, CtlKind::Static, 0, nullptr, 280, 84, 90, 10},
        {CDialogBatchCopy::kAnimation, CtlKind::Progress, 0, nullptr, 7, 112, 368, 8},
        {CDialogBatchCopy::kCopyResult, CtlKind::CheckBox, fw::WS_TABSTOP, "Display a copy result", 7, 126, 150, 10},
        {CDialogBatchCopy::kLogFrame, CtlKind::GroupBox, 0, nullptr, 7, 140, 368, 156},
        {CDialogBatchCopy::kLog, CtlKind::Edit,
         fw::ES_MULTILINE | fw::ES_READONLY | fw::WS_VSCROLL | fw::WS_BORDER | fw::ES_AUTOVSCROLL, nullptr, 7, 140, 368,
         156},
        {CDialogBatchCopy::kExecute, CtlKind::DefPushButton, fw::WS_TABSTOP, "Execute", 250, 302, 60, 14},
        {fw::IDCANCEL, CtlKind::PushButton, fw::WS_TABSTOP, "Cancel", 315, 302, 60, 14},
    }};

fw::RECT clientRectOf(const fw::Wnd& dialog, int id) {
  fw::RECT r{};
  if (fw::Wnd* w = dialog.GetDlgItem(id)) {
    w->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
  }
  return r;
}

}  // namespace

CDialogBatchCopy::CDialogBatchCopy(int source, int destination, int equipmentCount, fw::Wnd* parent)
    : fw::Dialog(kBatchCopy528, parent), source_(source), destination_(destination), equipmentCount_(equipmentCount) {}

CDialogBatchCopy::~CDialogBatchCopy() { stopWorker(); }

void CDialogBatchCopy::DoDataExchange(fw::DataExchange* pDX) {
  fw::Dialog::DoDataExchange(pDX);
  fw::DDX_Check(pDX, kCopyResult, CopyResult);
}

bool CDialogBatchCopy::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  applyCaptions();
  GetClientRect(&dialogRect_);
  frameRect_ = clientRectOf(*this, kLogFrame);
  executeRect_ = clientRectOf(*this, kExecute);
  cancelRect_ = clientRectOf(*this, fw::IDCANCEL);
  logRect_ = clientRectOf(*this, kLog);
  // The frame only measures the log area.
  if (fw::Wnd* frame = GetDlgItem(kLogFrame)) frame->ShowWindow(fw::SW_HIDE);
  if (fw::Wnd* log = GetDlgItem(kLog)) log->SetBackgroundColor(fw::RGB(255, 255, 255));
  setupLabels();
  return true;
}

void CDialogBatchCopy::applyCaptions() {
  const struct {
    int id, group, key;
  } captions[] = {{kQuestion, 3, 554},   {kSourceBox, 3, 555}, {kDestinationBox, 3, 556},
                  {kCopyResult, 3, 552}, {kExecute, 3, 557},   {fw::IDCANCEL, 16, 913}};
  const QString title = GetLangText(3, 553);
  if (!title.isEmpty()) SetWindowText(title);
  for (const auto& c : captions) {
    const QString text = GetLangText(c.group, c.key);
    if (!text.isEmpty()) SetDlgItemText(c.id, text);
  }
}

void CDialogBatchCopy::setupLabels() {
  for (int id : kDestLabels) SetDlgItemText(id, QString());
  auto setIcon = [this](int id, int kind) {
    if (auto* s = dynamic_cast<fw::Static*>(GetDlgItem(id)); s && batchcopy::ModelIcon(kind) != 0)
      s->SetIcon(batchcopy::ModelIcon(kind));
  };
  modelAt(source_ - 1, &modelKind_);
  setIcon(kSourceIcon, modelKind_);
  SetDlgItemText(kSourceLabel, batchcopy::Label(source_, modelKind_));
  if (destination_ != 0) {
    modelAt(destination_ - 1, &modelKind_);
    setIcon(kDestIcon1, modelKind_);
    SetDlgItemText(kDestLabel1, batchcopy::Label(destination_, modelKind_));
  } else {
    int slot = 0;
    for (int i = 1; i <= equipmentCount_ && slot < 3; ++i) {
      if (i == source_) continue;
      modelAt(i - 1, &modelKind_);
      setIcon(kDestIcons[slot], modelKind_);
      SetDlgItemText(kDestLabels[slot], batchcopy::Label(i, modelKind_));
      ++slot;
    }
  }
  CopyResult = AppServices::Get().Config() ? (AppServices::Get().Config()->CopyResult != 0 ? 1 : 0) : 1;
  applyResultLayout();
  UpdateData(false);
}

void CDialogBatchCopy::applyResultLayout() {
  fw::Wnd* frame = GetDlgItem(kLogFrame);
  fw::Wnd* log = GetDlgItem(kLog);
  fw::Wnd* execute = GetDlgItem(kExecute);
  fw::Wnd* cancel = GetDlgItem(fw::IDCANCEL);
  if (!frame || !log || !execute || !cancel) return;
  const int d = CopyResult ? 0 : frameRect_.bottom - frameRect_.top;
  frame->MoveWindow(frameRect_.left, frameRect_.top, frameRect_.right - frameRect_.left,
                    frameRect_.bottom - frameRect_.top - d);
  log->MoveWindow(logRect_.left, logRect_.top, logRect_.right - logRect_.left, logRect_.bottom - logRect_.top - d);
  log->ShowWindow(CopyResult ? fw::SW_SHOW : fw::SW_HIDE);
  execute->MoveWindow(executeRect_.left, executeRect_.top - d, executeRect_.right - executeRect_.left,
                      executeRect_.bottom - executeRect_.top);
  cancel->MoveWindow(cancelRect_.left, cancelRect_.top - d, cancelRect_.right - cancelRect_.left,
                     cancelRect_.bottom - cancelRect_.top);
  // The dialog keeps a fixed size; only its height changes, by the frame.
  if (QWidget* w = GetWidget())
    w->setFixedSize(dialogRect_.right - dialogRect_.left, dialogRect_.bottom - dialogRect_.top - d);
}

bool CDialogBatchCopy::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const int id = fw::LOWORD(wParam);
  if (id == kExecute && fw::HIWORD(wParam) == fw::BN_CLICKED) {
    OnExecute();
    return true;
  }
  if (id == kCopyResult && fw::HIWORD(wParam) == fw::BN_CLICKED) {
    OnCopyResultClicked();
    return true;
  }
  return fw::Dialog::OnCommand(wParam, lParam);
}

void CDialogBatchCopy::OnCopyResultClicked() {
  UpdateData(true);
  if (CConfigData* cfg = AppServices::Get().Config()) cfg->CopyResult = CopyResult;
  applyResultLayout();
}

void CDialogBatchCopy::OnExecute() {
  if (running_) {
    if (job_) job_->running = false;  // a stop request: taken after the group being copied
    return;
  }
  stopWorker();  // a worker that ended is joined
  auto job = std::make_shared<BatchCopyJob>();
  job->source = modelAt(source_ - 1);
  job->sourceLabel = GetDlgItemText(kSourceLabel);
  job->groups = batchcopy::Groups(modelKind_);
  job->dialog = GetSafeHwnd();
  if (PanelHost* host = CurrentPanelHost()) job->host = host->HostWindow().GetSafeHwnd();
  if (destination_ != 0) {
    job->destinations.push_back({destination_ - 1, 0, GetDlgItemText(kDestLabel1)});
  } else {
    int slot = 0;
    for (int i = 0; i < equipmentCount_ && slot < 3; ++i) {
      if (i == source_ - 1) continue;
      job->destinations.push_back({i, slot, GetDlgItemText(kDestLabels[slot])});
      ++slot;
    }
  }
  // The worker starts first; the dialog's own changes overlap its copy (its
  // queue is read only after them).
  job_ = job;
  running_ = true;
  red_ = false;
  copyWork_.Begin();
  job->thread = std::thread(copyWork_.ForWorker([job] { job->run(); }, [job] { job->finish(); }));
  if (auto* log = dynamic_cast<fw::Edit*>(GetDlgItem(kLog))) {
    log->SetWindowText(QString());
    log->SetTextColor(0);
  }
  if (fw::Wnd* cancel = GetDlgItem(fw::IDCANCEL)) cancel->EnableWindow(false);
  SetDlgItemText(kExecute, kStopText);
  animationStep_ = 0;
  SetTimer(kAnimationTimer, kAnimationMs);
  SetTimer(kDrainTimer, kDrainMs);
}

void CDialogBatchCopy::appendLog(const QString& text) {
  auto* log = dynamic_cast<fw::Edit*>(GetDlgItem(kLog));
  if (!log) return;
  const int end = static_cast<int>(log->GetWindowText().size());
  log->SetSel(end, end);
  log->ReplaceSel(text);
}

QString CDialogBatchCopy::LogText() const {
  const fw::Wnd* log = GetDlgItem(kLog);
  return log ? log->GetWindowText() : QString();
}

void CDialogBatchCopy::drainEvents() {
  if (!job_) return;
  // Consecutive log lines go into the log at once.
  QString pending;
  for (BatchCopyJob::Event& e : job_->take()) {
    if (e.kind == BatchCopyJob::Event::Append) {
      pending += e.text;
      continue;
    }
    if (!pending.isEmpty()) appendLog(std::exchange(pending, QString()));
    switch (e.kind) {
      case BatchCopyJob::Event::Append: break;
      case BatchCopyJob::Event::Show:
      case BatchCopyJob::Event::Hide: {
        const int show = e.kind == BatchCopyJob::Event::Show ? fw::SW_SHOW : fw::SW_HIDE;
        if (e.slot < 0 || e.slot > 2) break;
        for (int id : {kDestIcons[e.slot], kDestLabels[e.slot]})
          if (fw::Wnd* w = GetDlgItem(id)) w->ShowWindow(show);
        break;
      }
      case BatchCopyJob::Event::Failed:
        // The log stays red once any group failed.
        red_ = true;
        if (fw::Wnd* log = GetDlgItem(kLog)) log->SetTextColor(kFailureColor);
        break;
      case BatchCopyJob::Event::Beep: fw::MessageBeep(); break;
      case BatchCopyJob::Event::Done:
        if (!pending.isEmpty()) appendLog(std::exchange(pending, QString()));
        setIdle();
        return;
    }
  }
  if (!pending.isEmpty()) appendLog(pending);
}

void CDialogBatchCopy::setIdle() {
  if (fw::Wnd* cancel = GetDlgItem(fw::IDCANCEL)) cancel->EnableWindow(true);
  SetDlgItemText(kExecute, kRunText);
  KillTimer(kAnimationTimer);
  KillTimer(kDrainTimer);
  if (auto* anim = dynamic_cast<fw::ProgressCtrl*>(GetDlgItem(kAnimation))) anim->SetPos(0);
  running_ = false;
  stopWorker();
}

void CDialogBatchCopy::OnTimer(fw::UINT_PTR id) {
  if (id == kDrainTimer) {
    drainEvents();
    return;
  }
  if (id == kAnimationTimer) {
    animationStep_ = (animationStep_ + 10) % 110;
    if (auto* anim = dynamic_cast<fw::ProgressCtrl*>(GetDlgItem(kAnimation))) anim->SetPos(animationStep_);
    return;
  }
  fw::Dialog::OnTimer(id);
}

fw::LRESULT CDialogBatchCopy::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == kMsgCopyEvents) {
    drainEvents();
    return 0;
  }
  return fw::Dialog::WindowProc(message, wParam, lParam);
}

void CDialogBatchCopy::stopWorker() {
  std::shared_ptr<BatchCopyJob> job = std::move(job_);
  if (!job) return;
  job->running = false;
  if (!job->thread.joinable()) {
    copyWork_.End();
    return;
  }
  std::unique_lock lock(job->mutex);
  const bool ended = job->ended.wait_for(lock, std::chrono::milliseconds(kCloseWaitMs), [&] { return job->finished; });
  lock.unlock();
  // A worker still inside an instrument call keeps the job alive itself and
  // ends on its own; it posts only to windows that may be gone. Its hold
  // keeps the copy's work until then.
  if (ended)
    job->thread.join();
  else
    job->thread.detach();
  copyWork_.End();
  // The window reads the models again: the host reloads what the copy
  // wrote, once each.
  if (ended && job->host)
    for (int index : job->takeWritten())
      fw::PostMessage(job->host, fw::WM_RELOAD_SETTINGS, static_cast<fw::WPARAM>(index), 0);
}

void CDialogBatchCopy::OnDestroy() {
  // Closing during a copy: the worker stops after its current group.
  if (job_) drainEvents();
  stopWorker();
  KillTimer(kAnimationTimer);
  KillTimer(kDrainTimer);
  fw::Dialog::OnDestroy();
}
