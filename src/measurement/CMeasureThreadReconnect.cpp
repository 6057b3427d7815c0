#include <algorithm>
#include <optional>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/Profile.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/ModelKindTable.h"
#include "measurement/CMeasureThread.h"
#include "measurement/CMeasureThreadInternal.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureThreadRules.h"
#include "measurement/MeasureViewSlots.h"

// ---- Reconnect ------------------------------------------------------------------

namespace {

std::atomic<fw::DWORD>& ReconnectAskWait() {
  static std::atomic<fw::DWORD> wait{10000};
  return wait;
}

// Answers of the USB check in a row that count as the device being back.
constexpr int kUsbChecksInARow = 5;
constexpr fw::DWORD kReconnectPollMs = 1000;
// A reconnect's communication time-out (units of 100 ms).
constexpr int kReconnectTimeoutUnits = 30;

}  // namespace

void CMeasureThread::SetReconnectAskWait(fw::DWORD ms) { ReconnectAskWait() = ms; }

bool CMeasureThread::pauseOrStop(fw::DWORD ms) {
  const fw::DWORD start = measurethread::NowMs();
  while (!stop_) {
    const fw::DWORD spent = measurethread::NowMs() - start;
    if (spent >= ms) return false;
    // Slices, so that a stop is seen also where the thread object runs no
    // thread of its own (Run driven directly).
    thread_.SleepOrStop(std::min<fw::DWORD>(ms - spent, 50));
  }
  return true;
}

bool CMeasureThread::ReconnectMeasure() {
  const QString method = QStringLiteral("ReconnectMeasure");
  log(method, QStringLiteral("Start"), QString(), LogDebug);
  MeasureFrame& frame = MeasureFrame::Get();
  CAppInterface* app = CAppInterface::Get();
  const bool errorTest = fw::GetPrivateProfileInt(QStringLiteral("DEBUG"), QStringLiteral("ReconnectError"), 0,
                                                  AppState::Get().SettingsFilePath()) != 0;
  const fw::DWORD askWait = ReconnectAskWait().load();
  fw::DWORD deadline = measurethread::NowMs() + askWait;
  auto deadlinePassed = [&] { return static_cast<std::int32_t>(measurethread::NowMs() - deadline) >= 0; };
  log(method, QStringLiteral("ReconnectError Test Check"),
      QString::asprintf("ReconnectError = %s", errorTest ? "true" : "false"), LogDebug);

  bool result = false;
  {
    // Every command is tried once while reconnecting.
    CommRetryPause singleTries;
    setCommTimeout(kReconnectTimeoutUnits);
    if (app) {
      app->StopAutoRange(0);
      app->StopCpuCheckThread();
    }
    for (int i = 0; i < kEquipments; ++i) {
      CEquipment* eq = model(i);
      if (!eq) continue;
      // What the disconnect writes back into the model, under CommLock like
      // the reconnect's own writes (CEquipment::Reconnect).
      UnderCommLock([&] { eq->Disconnect(); });
    }

    CConfigData* config = measurethread::Config();
    while (!stop_) {
      // A USB instrument's device must be back before it can be opened.
      CEquipment* first = model(0);
      if (first && entries_[0].Kind == wirekind::USB && ModelKindOf(entries_[0].EqID).UsbCheckOnReconnect) {
        int inARow = 0;
        for (;;) {
          log(method, QStringLiteral("Driver Check"), QStringLiteral("Start"), LogDebug);
          inARow = app && app->CheckUsbDevice() ? inARow + 1 : 0;
          if (inARow >= kUsbChecksInARow) {
            log(method, QStringLiteral("Driver Find"), QString(), LogDebug);
            break;
          }
          if (errorTest && deadlinePassed()) break;
          if (pauseOrStop(kReconnectPollMs)) break;
        }
        if (stop_) break;
      }

      // One pass: in index order, up to the first instrument that fails.
      bool passed = false;
      bool serious = false;
      for (int i = 0; i < kEquipments; ++i) {
        CEquipment* eq = model(i);
        if (!eq) continue;
        ConnectionSetting record;
        if (config) config->GetEquipmentInfo(i, record);
        passed = eq->Reconnect(record, &serious);
        if (!passed) break;
      }
      if (stop_) break;

      if (errorTest && !passed && deadlinePassed()) {
        log(method, QStringLiteral("ReconnectError Test Start"), QString(), LogDebug);
        serious = true;
      }
      if (serious) {
        // The main window asks the operator; 3 gives up.
        log(method, QStringLiteral("Reconnect Serious Error"), QString(), LogDebug);
        frame.ReconnectState = 2;
        fw::PostMessage(AppState::Get().MainWindow.load(), fw::WM_RECONNECT_PROGRESS_B, 0, 0);
        while (frame.ReconnectState.load() == 2 && !pauseOrStop(kReconnectPollMs)) {
        }
        if (stop_ || frame.ReconnectState.load() == 3) break;
        if (errorTest) deadline = measurethread::NowMs() + askWait;
        continue;
      }
      if (passed) {
        for (int i = 0; i < MeasureFrame::kControllers; ++i)
          if (CMeasure* controller = frame.Measure(i)) controller->ClearMeasureData(1);
        if (app) {
          app->StartAutoRangeForMainWindow();
          app->StartCpuCheckThread();
        }
        // Only this thread talks to the instruments while measuring.
        const MeasureFrame::Services services = frame.GetServices();
        if (services.PauseAutoRange) services.PauseAutoRange();
        if (services.StartCpuCheck) services.StartCpuCheck();
        for (int slot = 0; slot < MeasureViewSlots::kSlots; ++slot) {
          const std::optional<MeasureViewSlot> view = MeasureViewSlots::Get().Find(slot);
          if (!view) continue;
          fw::SendMessage(view->view, fw::WM_MEASURE_INTERVAL_CHANGED, 0, 0);
          if (view->itemView) fw::SendMessage(view->itemView, fw::WM_MEASURE_INTERVAL_CHANGED, 0, 0);
        }
        initializeRun();
        result = true;
        break;
      }
      if (pauseOrStop(kReconnectPollMs)) break;
    }
  }
  // A stop leaves its request set: the run ends.
  if (!stop_) reconnectPending_ = false;
  frame.ReconnectState = 0;
  log(method, QString::asprintf("Reconnect %s", result ? "OK" : "NG"), QString(), LogInformation);
  log(method, QStringLiteral("End"), QString(), LogDebug);
  return result;
}
