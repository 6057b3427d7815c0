// The main window's measuring: start, stop and single update, equipment
// failures and the reconnect of a measurement.
#include <QThread>

#include <atomic>
#include <cmath>
#include <exception>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "base/SystemSettings.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/CommandUpdate.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/ModelAbilities.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "shell/CMainFrame.h"
#include "shell/MainFrameShared.h"

namespace {

std::atomic<int>& StartSettleWait() {
  static std::atomic<int> ms{500};
  return ms;
}

// The texts of the failure reports.
constexpr int kTextCommOffline = 514;
constexpr int kTextPeakOver = 518;
constexpr int kTextPllSync = 519;
constexpr int kTextCommStop = 521;
constexpr int kTextResetIntegration = 603;

CMeasure* Controller0() { return MeasureFrame::Get().Measure(0); }

bool RegisteredEntry(CConfigData* config, int index, EquipmentEntry& entry) {
  return config && config->GetEquipmentEntry(index, entry) && entry.Equipment;
}

// The row of `eq`'s rate table that gives `seconds`, else the one nearest
// to it; `row` itself where the model names no periods. The families'
// tables differ (row 2 is 500 ms on one, 200 ms or 250 ms on others), so a
// row number taken from another instrument would set another rate.
int RateRowOf(const CEquipment& eq, double seconds, int row) {
  if (seconds <= 0.0) return row;
  int best = -1;
  double nearest = 0.0;
  for (int r = 0; r < 64; ++r) {
    const double s = eq.GetUpdateRatePeriod(r);
    if (s <= 0.0) continue;
    const double d = std::fabs(std::log(s / seconds));
    if (best < 0 || d < nearest - 1e-9) {
      best = r;
      nearest = d;
    }
  }
  return best < 0 ? row : best;
}

// The update-rate index of an instrument's setup record (element 1).
SetupGroup ReadUpdateRate(CEquipment& eq) {
  SetupGroup setup;
  setup.Mask = kSetupUpdateRate;
  setup.Element = 1;
  eq.GetSetup(&setup);
  return setup;
}

}  // namespace

void CMainFrame::SetStartSettleWait(int ms) { StartSettleWait() = ms; }

// ---- Commands and their states --------------------------------------------------

bool CMainFrame::OnMeasureCommand(fw::UINT id) {
  switch (id) {
    case kCmdMeasureStart: OnMeasureStart(); return true;
    case kCmdMeasureStop: OnMeasureStop(); return true;
    case kCmdMeasureUpdate: OnMeasureUpdate(); return true;
    default: return false;
  }
}

bool CMainFrame::OnMeasureUpdate(fw::CmdUI& ui) {
  const int state = CurrentMeasureState();
  switch (ui.Id()) {
    case kCmdMeasureStart:
    case kCmdMeasureUpdate: ui.Enable(state != 1 && state != 3); return true;
    case kCmdMeasureStop:
      ui.Enable(state == 1 || (state == 3 && MeasureFrame::Get().TriggerMode.load() != 0));
      return true;
    default: return false;
  }
}

// ---- Start, update, stop ----------------------------------------------------------

void CMainFrame::startOfRun(bool readPacing) {
  MeasureFrame& frame = MeasureFrame::Get();
  if (readPacing) {
    CConfigData* config = AppServices::Get().Config();
    DisplayRateSettings rates;
    systemsettings::ReadDisplayRates(rates, AppState::Get().SettingsFilePath());
    if (config) config->DisplayRateSetting = rates;
    frame.ResetPacing(static_cast<unsigned>(rates.MeasureMinDispRate));
  } else {
    for (auto& t : frame.NextDue) t = 0;
  }
  for (auto& f : frame.FirstUpdate) f = true;
}

void CMainFrame::reloadViewsOnTrigger(const char* method) {
  // The thread sets TriggerMode while it initialises, concurrently with the
  // start: the views clear what they show.
  if (MeasureFrame::Get().TriggerMode.load() == 0) return;
  LogMainFrame(method, QStringLiteral("Trigger mode"), QStringLiteral("View clear"), LogDebug);
  tellMeasureViews(fw::WM_RELOAD_SETTINGS, 0, 0, true, false);
  // The numeric list's item pane as well.
  if (const std::optional<MeasureViewSlot> list = MeasureViewSlots::Get().Find(ModeViewNumericList))
    if (list->itemView) fw::PostMessage(list->itemView, fw::WM_RELOAD_SETTINGS, 0, 0);
}

bool CMainFrame::tellMeasureViews(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, bool post, bool veto) {
  CAppInterface* app = CAppInterface::Get();
  if (!app) return true;
  for (int slot = 0; slot < ModeViewCount; ++slot) {
    const fw::HWND view = app->ModeViewWindow(AppModeMeasure, slot, 0);
    if (!view) continue;
    if (post) {
      fw::PostMessage(view, message, wParam, lParam);
    } else if (fw::SendMessage(view, message, wParam, lParam) == 0 && veto) {
      return false;
    }
  }
  return true;
}

void CMainFrame::OnMeasureStart() {
  if (CurrentMeasureState() == 1) return;
  MeasureFrame& frame = MeasureFrame::Get();
  frame.TriggerMode = 0;
  CConfigData* config = AppServices::Get().Config();
  for (int i = 0; i < kMaxEquipments; ++i) {
    EquipmentEntry entry;
    if (RegisteredEntry(config, i, entry)) {
      try {
        entry.Equipment->SetStatusClear();
      } catch (const CQxException& e) {
        LogMainFrame("OnMeasureStart", QStringLiteral("Exception"), e.message, LogError);
      }
    }
  }
  // Several instruments, the first a model that may then miss readings at
  // its fastest rate: the operator is warned once per answer.
  EquipmentEntry first;
  if (config && config->GetEquipmentCount() > 1 && RegisteredEntry(config, 0, first) &&
      AbilitiesOf(first.EqID).equipment.missesReadingsAtFastestRate) {
    try {
      if (ReadUpdateRate(*first.Equipment).UpdateRate == 0 && !frame.WarningBoxPending.exchange(true))
        PostMessage(fw::WM_MEASURE_WARNING, 0, 0);
    } catch (const CQxException& e) {
      LogMainFrame("OnMeasureStart", QStringLiteral("Exception"), e.message, LogError);
    }
  }
  if (CAppInterface* app = CAppInterface::Get()) app->RefreshEquipmentUpdateRates();
  const int previous = CurrentMeasureState();
  AppState::Get().MeasureState = 1;
  startOfRun(true);
  if (!NotifyMasureStart(previous, 1)) {
    AppState::Get().MeasureState = 0;
    return;
  }
  frame.ClearMeasureData(0);
  if (CMeasure* m = Controller0()) m->StartMeasure(1);
  WaveViewOpenAtStart = MeasureViewSlots::Get().Exists(ModeViewWave);
  // The bars show the run at once, before the next idle pass.
  for (int i = 0; i < 5; ++i) fw::UpdateCommandStates(this);
  reloadViewsOnTrigger("OnMeasureStart");
}

void CMainFrame::OnMeasureUpdate() {
  LogMainFrame("OnMeasureUpdate", QStringLiteral("Start"), QString(), LogDebug);
  const int previous = CurrentMeasureState();
  if (previous == 1 || previous == 3) return;
  if (CAppInterface* app = CAppInterface::Get()) app->RefreshEquipmentUpdateRates();
  AppState::Get().MeasureState = 3;
  startOfRun(false);
  if (!NotifyMasureStart(previous, 3)) {
    AppState::Get().MeasureState = 0;
    return;
  }
  MeasureFrame::Get().ClearMeasureData(0);
  if (CMeasure* m = Controller0()) m->StartMeasure(3);
  reloadViewsOnTrigger("OnMeasureUpdate");
  LogMainFrame("OnMeasureUpdate", QStringLiteral("End"), QString(), LogDebug);
}

void CMainFrame::OnMeasureStop() {
  const int state = CurrentMeasureState();
  if (state != 1 && !(state == 3 && MeasureFrame::Get().TriggerMode.load() != 0)) return;
  ClearViewToggleGuards();
  // The end of the thread reaches the frame as WM_MEASURE_END, which ends
  // the run (OnMeasureStop_NoEvent).
  if (CMeasure* m = Controller0()) m->StopMeasure(2);
}

void CMainFrame::OnMeasureStop_NoEvent() {
  LogMainFrame("OnMeasureStop_NoEvent", QStringLiteral("Start"), QString(), LogDebug);
  CMeasure* m = Controller0();
  if (m && m->HasMeasureThread()) m->StopMeasure(2);
  AppState::Get().MeasureState = 0;
  tellMeasureViews(fw::WM_MEASURE_STOPPED, 0, 0, true, false);
  if (IntegrateState != 4) UpdateStepButtons();
  LogMainFrame("OnMeasureStop_NoEvent", QStringLiteral("End"), QString(), LogDebug);
}

bool CMainFrame::NotifyMasureStart(int previousState, int kind) {
  if (kind != 4 && !tellMeasureViews(fw::WM_QUERY_MEASURE_START, 0, static_cast<fw::LPARAM>(kind), false, true))
    return false;
  // A run leaves only the measure step open.
  UpdateStepButtons(true);
  if (previousState == 1 || IntegrateState != 0 || kind == 3) return true;
  // Every instrument takes the first one's update rate.
  CConfigData* config = AppServices::Get().Config();
  try {
    EquipmentEntry first;
    if (!RegisteredEntry(config, 0, first)) {
      LogMainFrame("NotifyMasureStart", QStringLiteral("GetEquipmentParam(Master)"), QStringLiteral("Error"), LogError);
      return false;
    }
    const int rate = ReadUpdateRate(*first.Equipment).UpdateRate;
    const double seconds = first.Equipment->IsUpdateRateAuto() ? 0.0 : first.Equipment->GetUpdateRatePeriod(rate);
    for (int i = 1; i < config->GetEquipmentCount(); ++i) {
      EquipmentEntry other;
      if (!RegisteredEntry(config, i, other)) {
        LogMainFrame("NotifyMasureStart", QStringLiteral("GetEquipmentParam(Client)"), QStringLiteral("Error"),
                     LogError);
        return false;
      }
      SetupGroup setup = ReadUpdateRate(*other.Equipment);
      setup.Mask = kSetupUpdateRate;
      setup.UpdateRate = RateRowOf(*other.Equipment, seconds, rate);
      other.Equipment->SetSetup(&setup);
    }
  } catch (const CQxException& e) {
    LogMainFrame("NotifyMasureStart", QStringLiteral("Exception"), e.message, LogError);
    return false;
  } catch (const std::exception& e) {
    LogMainFrame("NotifyMasureStart", QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
    return false;
  }
  if (kind == 1 && StartSettleWait().load() > 0) QThread::msleep(static_cast<unsigned long>(StartSettleWait().load()));
  return true;
}

bool CMainFrame::QueryLeaveMode(int mode) {
  CAppInterface* app = CAppInterface::Get();
  if (!app) return false;
  if (mode == AppModeSetting) {
    const fw::HWND view = app->ModeViewWindow(AppModeSetting, 0, 0);
    return view && fw::SendMessage(view, fw::WM_QUERY_LEAVE, 0, 0) != 1;
  }
  if (mode != AppModeMeasure) return false;
  const int status = AppState::Get().IntegrationStatus.load();
  if (status == 4) return true;
  if (status == 5) {
    if (ShowMessageBox(CAppInterface::AppText(kTextResetIntegration), fw::MB_YESNO | fw::MB_ICONQUESTION, this) !=
        fw::IDYES)
      return true;
    runIntegrationCommand(kCmdIntegReset);
  }
  for (int slot = 0; slot < ModeViewCount; ++slot) {
    const fw::HWND view = app->ModeViewWindow(AppModeMeasure, slot, 0);
    if (view && fw::SendMessage(view, fw::WM_QUERY_LEAVE, 0, 0) != 1) return true;
  }
  return false;
}

// ---- Private messages and timers -------------------------------------------------

bool CMainFrame::OnMeasureMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, fw::LRESULT* result) {
  switch (message) {
    case fw::WM_MEASURE_END:
    case fw::WM_MEASURE_ERROR:
    case fw::WM_MEASURE_FAIL: {
      // While the thread reconnects, the end of its run is not the end of
      // the measurement.
      CMeasure* m = Controller0();
      if (!m || !m->IsReconnectPending()) OnMeasureStop_NoEvent();
      break;
    }
    case fw::WM_EQUIPMENT_EXCEPTION:
      // The auto-range thread tells no window of it any more; its users
      // stay registered so that going offline still stops it.
      if (CAppInterface* app = CAppInterface::Get()) app->ClearAutoRangeUsers();
      EquipmentException(static_cast<int>(wParam), 0);
      break;
    case fw::WM_RECONNECT_EXCEPTION: EquipmentException(static_cast<int>(wParam), 1); break;
    case fw::WM_COMM_RETRY:
      LogMainFrame("WindowProc", QString::asprintf("Retry Count=%d", static_cast<int>(lParam)), QString(), LogError);
      EquipmentException(static_cast<int>(wParam), 0);
      break;
    case fw::WM_MEASURE_WARNING: {
      const int answer = ShowMessageBox(GetLangText(17, 979), fw::MB_YESNO | fw::MB_ICONEXCLAMATION, this);
      if (answer == fw::IDNO) OnMeasureStop_NoEvent();
      MeasureFrame::Get().WarningBoxPending = false;
      break;
    }
    case fw::WM_RECONNECT_PROGRESS_A:
    case fw::WM_RECONNECT_PROGRESS_B:
      if (reconnectInProgress_ && reconnectDialog_) reconnectDialog_->Progress(message);
      break;
    default: return false;
  }
  *result = 1;
  return true;
}

bool CMainFrame::OnMeasureTimer(fw::UINT_PTR) { return false; }

// ---- Failures and the reconnect ---------------------------------------------------

void CMainFrame::EquipmentException(int kind, int fromReconnect) {
  LogMainFrame("EquipmentException", QString::asprintf("Exception(%d)", kind), QString(), LogError);
  CConfigData* config = AppServices::Get().Config();
  if (!fromReconnect && (kind == 0 || kind == 3) && CurrentMeasureState() == 1) {
    // The measurement thread reconnects when every instrument can.
    bool capable = true;
    const int count = config ? config->GetEquipmentCount() : 0;
    for (int i = 0; i < count; ++i) {
      EquipmentEntry entry;
      if (!RegisteredEntry(config, i, entry)) break;
      if (!entry.Equipment->IsCapability352()) {
        capable = false;
        break;
      }
    }
    if (capable) {
      if (!reconnectInProgress_) {
        reconnectInProgress_ = true;
        showReconnectDialog();
        LogMainFrame("EquipmentException", QStringLiteral("Reconnect"), QString(), LogInformation);
      }
      return;
    }
  }
  goOffline(kind, fromReconnect);
}

void CMainFrame::goOffline(int kind, int fromReconnect) {
  OnMeasureStop_NoEvent();
  if (kind == 1 || kind == 2) {
    if (IntegrateState == 4) runIntegrationCommand(kCmdIntegStop);
    if (IntegrateState == 5) runIntegrationCommand(kCmdIntegReset);
  }
  IntegrateState = 0;
  AppState::Get().IntegrationStatus = 0;

  AppState& state = AppState::Get();
  switch (kind) {
    case 0:
      if (!fromReconnect) ShowMessageBox(CAppInterface::AppText(kTextCommOffline), fw::MB_ICONERROR, this);
      break;
    case 1: ShowMessageBox(CAppInterface::AppText(kTextPeakOver), fw::MB_ICONERROR, this); break;
    case 2: ShowMessageBox(CAppInterface::AppText(kTextPllSync), fw::MB_ICONERROR, this); break;
    case 3:
      // A failure while waiting for data only ends the measurement: the
      // instruments stay connected.
      if (!state.CommFailureReported.load())
        ShowMessageBox(CAppInterface::AppText(kTextCommStop), fw::MB_ICONERROR, this);
      return;
    default: ShowMessageBox(CAppInterface::AppText(kTextCommOffline), fw::MB_ICONERROR, this); break;
  }

  fw::WaitCursor wait;
  CAppInterface* app = CAppInterface::Get();
  if (app) {
    // Every user of the auto-range thread goes, so it stops before the
    // registry is emptied.
    for (int user = 0; user < 3; ++user) app->StopAutoRange(user);
    app->StopCpuCheckThread();
  }
  IntegrateState = 0;
  state.IntegrationStatus = 0;
  if (app) app->StopMeasureDataThread();
  ConnectRegistry::SaveAndDisconnectAll(fromReconnect != 0);
  if (CConfigData* config = AppServices::Get().Config()) config->ClearEquipments();
  if (app) {
    app->SetSettingEquipment();
    app->SetMeasureEquipment(0);
  }
  MeasureFrame::Get().ClearMeasureData(0);
  SendMessage(fw::WM_UPDATE_ASSISTANT, 0, 0);
  if (app) {
    app->ConnectionLostFlag = true;
    app->CloseModeViews(AppModeSetting, 0);
  }
  if (app && !app->StepSwitchGuard) {
    app->StepSwitchGuard = true;
    ClearViewToggleGuards();
    ClickedAssist(AppModeConnect);
    app->StepSwitchGuard = false;
  }
  state.CommFailureReported = false;
}

void CMainFrame::showReconnectDialog() {
  if (!reconnectDialog_) reconnectDialog_ = MakeReconnectDialog(this);
  // The thread may have failed seriously before the dialog came up (its 2
  // and WM_RECONNECT_PROGRESS_B came first): its question stays asked and
  // the dialog opens in its failed form.
  std::atomic<int>& state = MeasureFrame::Get().ReconnectState;
  int current = state.load();
  while (current != 2 && !state.compare_exchange_weak(current, 1)) {
  }
  reconnectDialog_->Show([this] { reconnectDialogClosed(); });
  if (state.load() == 2) reconnectDialog_->Progress(fw::WM_RECONNECT_PROGRESS_B);
}

void CMainFrame::reconnectDialogClosed() {
  MeasureFrame& frame = MeasureFrame::Get();
  if (frame.ReconnectState.load() == 2) {
    // The operator gave the failed reconnect up: the frame goes offline.
    PostMessage(fw::WM_RECONNECT_EXCEPTION, 0, 0);
    frame.ReconnectState = 3;
  } else {
    CMeasure* m = Controller0();
    if (m && m->IsReconnectPending()) {
      // Closed while the reconnect still runs: the dialog comes back.
      showReconnectDialog();
      return;
    }
    // The thread is back: the integration display takes the instrument's
    // integration state again.
    const int status = AppState::Get().IntegrationStatus.load();
    if (status == 0 || status == 4 || status == 5) IntegrateState = status;
  }
  endReconnectDialog();
}

void CMainFrame::endReconnectDialog() {
  reconnectInProgress_ = false;
  if (!reconnectDialog_) return;
  // The dialog may be the caller (its close runs this): it goes once the
  // current message is done.
  ReconnectDialog* dialog = reconnectDialog_.release();
  dialog->Close();
  RunOnUiThread([dialog] { delete dialog; });
}
