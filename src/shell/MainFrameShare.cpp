// The main window's screen save (a picture of one view or of the whole
// window) and the shared parameter block other programs read.
#include <QDir>
#include <QFile>
#include <QWidget>

#include <mutex>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "base/TextFill.h"
#include "controls/CImageTool.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Folders.h"
#include "framework/Messages.h"
#include "framework/ui/GdiObjects.h"
#include "shell/CMainFrame.h"
#include "shell/MainFrameShared.h"

namespace {

// The names of the targets in the file names.
constexpr const char* kTargetNames[] = {"Numeric", "NumericList", "NumericMatrix", "Trend",
                                        "Bar",     "Vector",      "Wave",          "All"};
// How long a maximised view gets to repaint before it is captured.
constexpr fw::UINT kRepaintWaitMs = 1000;
// The poller's pass when it has no signal to wait on, and how long a close
// waits for it.
constexpr fw::DWORD kSharePollMs = 1000;
constexpr fw::DWORD kSharePollerStopMs = 2000;
// (17, 986) "Saved in the %s." and (17, 959) "Save failed.".
constexpr int kTextSaved = 986;
constexpr int kTextSaveFailed = 959;

std::mutex g_clockMutex;
std::function<QDateTime()>& Clock() {
  static std::function<QDateTime()> clock;
  return clock;
}

QDateTime Now() {
  std::lock_guard lock(g_clockMutex);
  return Clock() ? Clock()() : QDateTime::currentDateTime();
}

// The text with its one "%s" filled by substitution (a language file's
// text is never used as a format).
QString WithPath(const QString& text, const QString& path) {
  if (!text.contains(QStringLiteral("%s"))) return text + QLatin1Char('\n') + path;
  return FillTextArgument(text, path);
}

// A file of the save's second that no earlier save took: "<base>.bmp", then
// "<base>_2.bmp", "<base>_3.bmp"... The name is reserved by creating the
// file, so that nothing else takes it meanwhile; empty when the folder
// takes no file.
QString ReserveFile(const QString& base) {
  for (int n = 1; n < 1000; ++n) {
    const QString path = n == 1 ? base + QStringLiteral(".bmp") : base + QStringLiteral("_%1.bmp").arg(n);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
    if (!file.exists()) return QString();
  }
  return QString();
}

}  // namespace

void CMainFrame::SetScreenSaveClock(std::function<QDateTime()> clock) {
  std::lock_guard lock(g_clockMutex);
  Clock() = std::move(clock);
}

// ---- Commands and their states ---------------------------------------------------------------

bool CMainFrame::OnShareCommand(fw::UINT id) {
  if (id == kCmdSnapshot || id == kCmdSaveScreen) {
    if (screenSavePending_) return true;
    screenSaveTarget_ = kScreenSaveAll;
    StartScreenSave(nullptr);
    return true;
  }
  for (int slot = 0; slot < ModeViewCount; ++slot) {
    if (id != kCmdViewScreen[slot]) continue;
    SaveViewScreen(slot);
    return true;
  }
  return false;
}

bool CMainFrame::OnShareUpdate(fw::CmdUI& ui) {
  if (ui.Id() == kCmdSnapshot) {
    ui.Enable(AppState::Get().MeasureState.load() == 0);
    return true;
  }
  if (ui.Id() == kCmdSaveScreen) {
    ui.Enable(true);
    return true;
  }
  for (int slot = 0; slot < ModeViewCount; ++slot) {
    if (ui.Id() != kCmdViewScreen[slot]) continue;
    const CAppInterface* app = CAppInterface::Get();
    ui.Enable(app && ((app->OpenViewMask(AppModeMeasure) >> slot) & 1u));
    return true;
  }
  return false;
}

bool CMainFrame::OnShareMessage(fw::UINT message, fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) {
  if (message != fw::WM_SAVE_SCREEN) return false;
  saveScreen(static_cast<int>(lParam));
  *result = 1;
  return true;
}

bool CMainFrame::OnShareTimer(fw::UINT_PTR id) {
  if (id != kTimerScreenSave) return false;
  PostMessage(fw::WM_SAVE_SCREEN, 0, screenSaveTarget_);
  return true;
}

// ---- Screen save ----------------------------------------------------------------------------

void CMainFrame::SaveViewScreen(int slot) {
  if (slot < 0 || slot >= ModeViewCount || screenSavePending_) return;
  fw::WaitCursor wait;
  fw::MDIChildWnd* frame = viewFrame(AppModeMeasure, slot);
  screenSaveTarget_ = slot;
  StartScreenSave(frame);
}

bool CMainFrame::StartScreenSave(fw::Wnd* window) {
  // One save at a time: a second one would take the maximised frame's
  // placement for the one to restore.
  if (screenSavePending_) return false;
  try {
    fw::WaitCursor wait;
    if (!window || !window->GetSafeHwnd()) window = this;
    screenSavePlaced_ = false;
    if (auto* child = dynamic_cast<fw::MDIChildWnd*>(window)) {
      screenSavePlaced_ = child->GetWindowPlacement(&screenSavePlacement_);
      if (screenSavePlaced_ && screenSaveTarget_ != kScreenSaveAll) {
        fw::WINDOWPLACEMENT maximised = screenSavePlacement_;
        maximised.showCmd = fw::SW_MAXIMIZE;
        child->SetWindowPlacement(maximised);
      }
    }
    screenSaveWindow_ = window->GetSafeHwnd();
    screenSavePending_ = true;
    if (QWidget* w = GetWidget()) w->grabMouse();
    SetTimer(kTimerScreenSave, kRepaintWaitMs);
    return true;
  } catch (const std::exception& e) {
    LogMainFrame("StartScreenSave", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    KillTimer(kTimerScreenSave);
    endScreenCapture(window);
    return false;
  }
}

void CMainFrame::endScreenCapture(fw::Wnd* window) {
  if (auto* child = dynamic_cast<fw::MDIChildWnd*>(window); child && screenSavePlaced_)
    child->SetWindowPlacement(screenSavePlacement_);
  screenSavePlaced_ = false;
  screenSaveWindow_ = 0;
  screenSavePending_ = false;
  if (QWidget* w = GetWidget(); w && QWidget::mouseGrabber() == w) w->releaseMouse();
}

void CMainFrame::saveScreen(int target) {
  if (!screenSavePending_) return;
  lastScreenSavePath_.clear();
  // A view closed during the wait leaves nothing to capture.
  fw::Wnd* window = fw::Wnd::FromHandle(screenSaveWindow_);
  fw::Bitmap bitmap;
  bool captured = false;
  if (window) {
    if (QWidget* w = window->GetWidget()) w->repaint();
    fw::RECT rect{};
    window->GetClientRect(&rect);
    window->ClientToScreen(&rect);
    // The whole window's picture leaves out the assistant.
    if (target == kScreenSaveAll && assistantBar_.GetSafeHwnd() && assistantBar_.IsWindowVisible()) {
      fw::RECT bar{};
      assistantBar_.GetWindowRect(&bar);
      rect.left += fw::Width(bar);
    }
    captured = CImageTool::CaptureRect(&rect, &bitmap);
  }
  // The frame goes back and the mouse is free whatever happens next.
  endScreenCapture(window);
  if (!captured) {
    LogMainFrame("WindowProc", QStringLiteral("CaptureRect"), QStringLiteral("Error"), LogError);
    ShowMessageBox(GetLangText(17, kTextSaveFailed), fw::MB_ICONERROR, this);
    return;
  }
  const QDateTime now = Now();
  const QDate d = now.date();
  const QTime t = now.time();
  const int name = target >= 0 && target <= kScreenSaveAll ? target : kScreenSaveAll;
  const CConfigData* config = AppServices::Get().Config();
  const QString folder = config ? config->DataFolder : QString();
  const QString base =
      fw::JoinPath(folder, QString::asprintf("Screen_%s_%04d%02d%02d%02d%02d%02d", kTargetNames[name], d.year(),
                                             d.month(), d.day(), t.hour(), t.minute(), t.second()));
  const QString path = folder.isEmpty() ? QString() : ReserveFile(base);
  if (path.isEmpty() || !CImageTool::SaveBitmapFile(this, &bitmap, path)) {
    if (!path.isEmpty()) QFile::remove(path);
    LogMainFrame("WindowProc", QStringLiteral("SaveBitmapFile"), path.isEmpty() ? base : path, LogError);
    ShowMessageBox(GetLangText(17, kTextSaveFailed), fw::MB_ICONERROR, this);
    return;
  }
  lastScreenSavePath_ = path;
  ShowMessageBox(WithPath(GetLangText(17, kTextSaved), QDir::toNativeSeparators(path)), fw::MB_ICONINFORMATION, this);
}

// ---- The shared parameter block ---------------------------------------------------------------

void CMainFrame::createShareParameter() {
  StopShareParameterPoller();
  CAppInterface* app = CAppInterface::Get();
  if (!app || !app->CreateShareParameter()) return;
  sharePoller_ = std::make_unique<fw::WorkerThread>(QStringLiteral("ShareParameter"));
  // The poller sleeps on the sender's signal itself rather than looking for
  // it briefly once a second: it wakes only when a block is handed back
  // (taken at once, where a pass took it within a second) or when a stop
  // ends the wait (StopShareParameterPoller).
  sharePoller_->Start([](fw::WorkerControl& control) {
    while (!control.StopRequested()) {
      CAppInterface* a = CAppInterface::Get();
      const CAppInterface::ShareWait waited =
          a ? a->WaitShareParameter(fw::INFINITE) : CAppInterface::ShareWait::NothingToWaitOn;
      if (waited == CAppInterface::ShareWait::Taken) continue;
      // Nothing to wait on, or a wait that failed: a pass a second.
      if (control.SleepOrStop(kSharePollMs)) break;
    }
  });
}

bool CMainFrame::IsShareParameterPolling() const { return sharePoller_ && sharePoller_->IsRunning(); }

void CMainFrame::StopShareParameterPoller() {
  if (!sharePoller_) return;
  sharePoller_->RequestStop();
  if (CAppInterface* app = CAppInterface::Get()) app->WakeShareParameterWait();
  // A poller that does not end in time is left to end on its own.
  if (!sharePoller_->Stop(kSharePollerStopMs))
    LogMainFrame("OnClose", QStringLiteral("ShareParameter"), QStringLiteral("Thread Stop Timeout"), LogWarning);
  sharePoller_.reset();
}
