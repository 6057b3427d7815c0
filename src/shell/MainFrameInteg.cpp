// The main window's integration commands (start, stop, reset and setup of
// the instruments' integration), the NULL commands and the settings copy.
#include <QFile>
#include <QWidget>

#include <exception>
#include <functional>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/LangText.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "panes/CIntegSetupDlg.h"
#include "panes/CMeasureIntegrate.h"
#include "shell/CMainFrame.h"
#include "shell/CNullSetupDlgInd.h"
#include "shell/MainFrameShared.h"

namespace {

// The Setup record's fields these commands use.
constexpr int kSetupNullState = 0x400;
// The update-rate index of AUTO.
constexpr int kUpdateRateAuto = 9;
// The text of the integration results without a text of their own.
constexpr int kTextIntegrateError = 611;

// The result codes that have a text of their own (group 17).
struct ResultText {
  int code;
  int id;
};
constexpr ResultText kResultTexts[] = {
    {3, 989},   {4, 1010},  {5, 1011},  {6, 1012},  {7, 1013}, {8, 1014}, {9, 1015},
    {10, 1016}, {11, 1017}, {12, 1018}, {13, 1019}, {14, 963}, {15, 964}, {17, 965},
};

// The model object of a registered instrument, or null.
CEquipment* IntegModel(int index) {
  CConfigData* config = AppConfig();
  EquipmentEntry entry;
  if (!config || !config->GetEquipmentEntry(index, entry)) return nullptr;
  return entry.Equipment;
}

int EquipmentCount() {
  CConfigData* config = AppConfig();
  return config ? config->GetEquipmentCount() : 0;
}

// The measure bar's instrument (its selection, from 1; instrument 1 when
// the selection names none).
int MeasureBarIndex() {
  const int index = MeasureFrame::Get().MeasureBarEquipment.load() - 1;
  return IntegModel(index) ? index : 0;
}

// The application's measure-side and setting-side instruments.
int AppEquipment(int mode) {
  CAppInterface* app = CAppInterface::Get();
  return app ? app->ModeEquipment(mode) : 0;
}

// Runs an instrument operation; a failure of the instrument layer is
// logged (that layer reports communication failures itself) and answers
// false.
bool IntegInstrumentCall(const char* method, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const CQxException& e) {
    LogMainFrame(method, QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    LogMainFrame(method, QStringLiteral("Exception"), QString::fromLocal8Bit(e.what()), LogError);
  }
  return false;
}

// The NULL state of an instrument (1 on), -1 when it could not be read.
int NullStateOf(CEquipment& eq) {
  SetupGroup setup;
  setup.Mask = kSetupNullState;
  setup.Element = 1;
  int state = -1;
  IntegInstrumentCall("GetSetup", [&] {
    if (eq.GetSetup(&setup) == 0) state = setup.NullState;
  });
  return state;
}

void SetNullState(CEquipment& eq, int state) {
  SetupGroup setup;
  setup.Mask = kSetupNullState;
  setup.Element = 1;
  IntegInstrumentCall("SetSetup", [&] {
    eq.GetSetup(&setup);
    setup.Mask = kSetupNullState;
    setup.NullState = state;
    eq.SetSetup(&setup);
  });
}

void ReloadWarningMaskCount() {
  CConfigData* config = AppConfig();
  MeasureFrame::Get().WarningMaskCount = config ? config->Settings.MeasureWarningMessageMask : 0;
}

// An integration call of controller `index`; a failure of the instrument
// layer counts as a refusal without a text.
int Integrate(int index, const std::function<int(CMeasure&)>& call) {
  CMeasure* m = MeasureFrame::Get().Measure(index);
  if (!m) return 1;
  int code = 1;
  if (!IntegInstrumentCall("SetIntegrate", [&] { code = call(*m); })) return -1;
  return code;
}

int StartOf(CMeasure& m) { return m.StartMeasure(4); }
int StopOf(CMeasure& m) { return m.StopMeasure(5); }
int ResetOf(CMeasure& m) { return m.ResetMeasure(); }

}  // namespace

// ---- Commands and their states --------------------------------------------------

void CMainFrame::runIntegrationCommand(fw::UINT id) {
  if (id == kCmdIntegStop) OnIntegrateStop();
  if (id == kCmdIntegReset) OnIntegrateReset();
}

bool CMainFrame::OnIntegCommand(fw::UINT id) {
  switch (id) {
    case kCmdIntegStart: OnIntegrateStart(); return true;
    case kCmdIntegStop: OnIntegrateStop(); return true;
    case kCmdIntegReset: OnIntegrateReset(); return true;
    case kCmdIntegSetup: OnMeasureSetup(); return true;
    case kCmdNullToggle: OnNullToggle(); return true;
    case kCmdNullOn: OnNullOn(); return true;
    case kCmdNullOff: OnNullOff(); return true;
    case kCmdNullSetup: OnNullSetup(); return true;
    case kCmdSettingCopy: OnBnClickedButtonCopy(); return true;
    case kCmdMeasureCopy: OnBnClickedButtonMeasCopy(); return true;
    default: return false;
  }
}

bool CMainFrame::OnIntegUpdate(fw::CmdUI& ui) {
  const int status = AppState::Get().IntegrationStatus.load();
  const int state = IntegrateState;
  switch (ui.Id()) {
    case kCmdIntegStart: ui.Enable(!(status == 6 && state != 5) && state != 4); return true;
    case kCmdIntegStop: ui.Enable(status != 6 && state == 4); return true;
    case kCmdIntegReset: ui.Enable(status == 6 || state == 5); return true;
    case kCmdIntegSetup: ui.Enable(CurrentMeasureState() == 0 && state == 0); return true;
    case kCmdNullToggle: {
      CEquipment* eq = IntegModel(MeasureBarIndex());
      if (!eq) {
        ui.SetCheck(0);
        ui.Enable(state == 0);
        return true;
      }
      if (!eq->IsNullEnable()) {
        ui.SetCheck(0);
        ui.Enable(false);
        return true;
      }
      const int shown = nullStateAnswer_.Take(eq, [&] { return NullStateOf(*eq); });
      if (shown != NullStateShown) {
        NullStateShown = shown;
        postMeasureBarActivate();
      }
      ui.SetCheck(shown == 1 && state == 0 ? 1 : 0);
      ui.Enable(state == 0);
      return true;
    }
    case kCmdNullOn:
    case kCmdNullOff: {
      CEquipment* eq = IntegModel(MeasureBarIndex());
      ui.Enable(state == 0 && (!eq || eq->IsNullEnable()));
      return true;
    }
    case kCmdSettingCopy: ui.Enable(AppEquipment(AppModeSetting) != 0); return true;
    case kCmdMeasureCopy:
      // With one instrument the button keeps whatever state it has.
      if (EquipmentCount() > 1)
        ui.Enable(AppEquipment(AppModeMeasure) != 0 && CurrentMeasureState() != 1 && state != 4);
      return true;
    default: return false;
  }
}

// ---- Integration ------------------------------------------------------------------

QString CMainFrame::GetIntegrateErrorText(int code) {
  QString text;
  for (const ResultText& t : kResultTexts) {
    if (t.code == code && text.isEmpty()) text = GetLangText(17, t.id);
  }
  if (text.isEmpty()) text = CAppInterface::AppText(kTextIntegrateError);
  // The instrument refused the start with an error of its own: its text
  // follows the message.
  if (code == 3) {
    const QString instrument = AppState::Get().InstrumentErrorText();
    if (!instrument.isEmpty()) text += QStringLiteral("\n\n") + instrument;
  }
  return text;
}

bool CMainFrame::IsTargetedIntegrationAvailable() {
  CConfigData* config = AppConfig();
  if (!config) return false;
  for (const auto& [index, entry] : config->GetEquipmentEntries()) {
    (void)index;
    if (entry.Equipment && entry.Equipment->IsIntegTimerExtend() && entry.Equipment->IsIndependentIntegration())
      return true;
  }
  return false;
}

bool CMainFrame::acceptIntegrateResult(int code) {
  if (code == 0) return true;
  if (code < 0) return false;  // the instrument layer has reported it
  if (code > 15) {
    ShowMessageBox(GetIntegrateErrorText(code), fw::MB_ICONINFORMATION, this);
    return true;
  }
  ShowMessageBox(GetIntegrateErrorText(code), fw::MB_ICONERROR, this);
  return false;
}

void CMainFrame::postMeasureBarActivate() {
  if (const fw::HWND bar = ModeBarWindow(AppModeMeasure)) fw::PostMessage(bar, fw::WM_BAR_ACTIVATE, 0, 0);
}

void CMainFrame::updateMeasureWave() {
  CAppInterface* app = CAppInterface::Get();
  if (!app) return;
  if (const fw::HWND wave = app->ModeViewWindow(AppModeMeasure, ModeViewWave, 0))
    fw::SendMessage(wave, fw::WM_VIEW_UPDATE, 0, 0);
}

void CMainFrame::queryNullAverage(int type, int flag) {
  CEquipment* eq = IntegModel(MeasureBarIndex());
  if (!eq) return;
  IntegInstrumentCall("QueryNullAverageState", [&] { eq->QueryNullAverageState(type, flag); });
}

void CMainFrame::OnIntegrateStart() {
  if (IntegrateState == 4) return;
  // A stopped integration cannot go on while the update rate is AUTO.
  if (CEquipment* eq = IntegModel(AppEquipment(AppModeMeasure))) {
    SetupGroup setup;
    setup.Mask = kSetupUpdateRate;
    setup.Element = 1;
    int rate = -1;
    IntegInstrumentCall("OnIntegrateStart", [&] {
      if (eq->GetSetup(&setup) == 0) rate = setup.UpdateRate;
    });
    if (AppState::Get().IntegrationStatus.load() == 5 && rate == kUpdateRateAuto) {
      ShowMessageBox(GetIntegrateErrorText(5), fw::MB_ICONINFORMATION, this);
      return;
    }
  }
  integrationStart(-1, true);
}

void CMainFrame::integrationStart(int target, bool command) {
  if (target < 0 && IntegrateState == 4) return;
  if (!NotifyMasureStart(CurrentMeasureState(), 4)) return;
  ReloadWarningMaskCount();
  const int first = target < 0 ? 0 : target;
  if (!acceptIntegrateResult(Integrate(first, StartOf))) {
    if (CurrentMeasureState() != 1) UpdateStepButtons(false);
    IntegrateState = 0;
    AppState::Get().IntegrationStatus = 0;
  } else {
    if (target < 0)
      for (int i = 1; i < EquipmentCount(); ++i) Integrate(i, StartOf);
    IntegrateState = 4;
    armIntegTimer(kTimerIntegAlign, 2000);
    stopIntegTimer(kTimerIntegStates);
    stopIntegTimer(kTimerIntegStates2);
    integStatesPeriod_ = CurrentMeasureState() == 1 ? 3000 : 100;
    armIntegTimer(kTimerIntegStates, integStatesPeriod_);
    AppState::Get().IntegrationStatus = IntegrateState;
  }
  if (command) updateMeasureWave();
  postMeasureBarActivate();
}

void CMainFrame::OnIntegrateStop() { integrationStop(-1, true); }

void CMainFrame::integrationStop(int target, bool) {
  if (target < 0 && IntegrateState == 5) return;
  ReloadWarningMaskCount();
  stopIntegTimer(kTimerIntegAlign);
  const int first = target < 0 ? 0 : target;
  if (acceptIntegrateResult(Integrate(first, StopOf))) {
    IntegrateState = 5;
    AppState::Get().IntegrationStatus = 5;
    if (target < 0)
      for (int i = 1; i < EquipmentCount(); ++i) Integrate(i, StopOf);
    if (CurrentMeasureState() != 1) UpdateStepButtons(false);
  }
  queryNullAverage(0, 1);
}

void CMainFrame::OnIntegrateReset() { integrationReset(-1, true); }

void CMainFrame::integrationReset(int target, bool command) {
  if (command && IntegrateState == 6) return;
  ReloadWarningMaskCount();
  const int first = target < 0 ? 0 : target;
  if (acceptIntegrateResult(Integrate(first, ResetOf))) {
    if (target < 0)
      for (int i = 1; i < EquipmentCount(); ++i) Integrate(i, ResetOf);
    // The panel's reset leaves the display idle; the toolbar's marks it reset.
    IntegrateState = command ? 6 : 0;
    AppState::Get().IntegrationStatus = IntegrateState;
    if (CurrentMeasureState() != 1) UpdateStepButtons(false);
  }
  if (command) updateMeasureWave();
}

void CMainFrame::OnIntegStartRequest(int target) {
  integrationStart(IsTargetedIntegrationAvailable() ? target : -1, false);
}

void CMainFrame::OnIntegStopRequest(int target) {
  if (!IsTargetedIntegrationAvailable()) {
    if (IntegrateState == 5) return;
    target = -1;
  }
  integrationStop(target, false);
}

void CMainFrame::OnIntegResetRequest(int target) {
  if (!IsTargetedIntegrationAvailable()) {
    if (IntegrateState == 0) return;
    target = -1;
  }
  integrationReset(target, false);
}

void CMainFrame::OnMeasureSetup() {
  if (!IntegModel(AppEquipment(AppModeMeasure))) {
    LogMainFrame("OnMeasureSetup", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  if (CurrentMeasureState() == 1) return;
  CIntegSetupDlg dialog(this, MeasureBarIndex());
  dialog.DoModal();
}

void CMainFrame::showIntegrationPanel(const fw::NMTOOLBAR& nm) {
  CEquipment* eq = IntegModel(MeasureBarIndex());
  if (!integPanel_ || !eq || !eq->IsIntegTimerExtend()) return;
  integPanel_->createElementButtons(MeasureBarIndex());
  fw::RECT rc = nm.rcButton;
  if (fw::Wnd* bar = fw::Wnd::FromHandle(nm.hdr.hwndFrom)) {
    bar->ClientToScreen(&rc);
    ScreenToClient(&rc);
  }
  integPanel_->MoveWindow(rc.left, rc.bottom, integPanel_->GetPanelWidth(), integPanel_->GetPanelHeight());
  integPanel_->ShowWindow(fw::SW_SHOW);
  if (QWidget* w = integPanel_->GetWidget()) w->raise();
  integPanel_->SetFocus();
}

// ---- NULL -------------------------------------------------------------------------

void CMainFrame::setNullAll(int state, bool always) {
  // Every instrument up to the first gap in the registry.
  for (int i = 0;; ++i) {
    CEquipment* eq = IntegModel(i);
    if (!eq) break;
    if (always || NullStateOf(*eq) != state) SetNullState(*eq, state);
  }
  postMeasureBarActivate();
}

void CMainFrame::OnNullToggle() {
  CEquipment* eq = IntegModel(MeasureBarIndex());
  if (!eq) return;
  // Every instrument takes the opposite of the measure bar's state.
  setNullAll(NullStateOf(*eq) != 1 ? 1 : 0, true);
}

void CMainFrame::OnNullOn() { setNullAll(1, false); }

void CMainFrame::OnNullOff() { setNullAll(0, false); }

void CMainFrame::OnNullSetup() {
  CNullSetupDlgInd dialog(MeasureBarIndex(), this);
  dialog.DoModal();
}

// ---- Settings copy ----------------------------------------------------------------

QString CMainFrame::CopySettingsFile() {
  CConfigData* config = AppConfig();
  const QString folder = config ? config->LogFolder : QString();
  return QString::asprintf("%s%s.%s", folder.toUtf8().constData(), "EquipmentSetting", "cfg");
}

void CMainFrame::OnBnClickedButtonCopy() {
  fw::WaitCursor wait;
  const int target = AppEquipment(AppModeSetting);
  LogMainFrame("OnBnClickedButtonCopy", QString::asprintf("Copy Equipment 1 -> %d", target), QString(), LogDebug);
  CConfigData* config = AppConfig();
  if (!config || !IntegModel(target)) {
    LogMainFrame("OnBnClickedButtonCopy", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  const QString file = CopySettingsFile();
  {
    // The file goes whatever happens while it is written or read.
    struct Remove {
      QString path;
      ~Remove() { QFile::remove(path); }
    } remove{file};
    IntegInstrumentCall("OnBnClickedButtonCopy", [&] {
      // A copy whose file was not written in full sends nothing.
      if (config->EquipmentToFile(file)) config->FileToEquipment(target, file, true);
    });
  }
  CAppInterface* app = CAppInterface::Get();
  if (const fw::HWND view = app ? app->ModeViewWindow(AppModeSetting, 0, 0) : 0)
    fw::SendMessage(view, fw::WM_EQUIPMENT_CHANGED, 1, static_cast<fw::LPARAM>(target));
}

void CMainFrame::OnBnClickedButtonMeasCopy() {
  fw::WaitCursor wait;
  const int target = AppEquipment(AppModeMeasure);
  LogMainFrame("OnBnClickedButtonMeasCopy", QString::asprintf("Copy Equipment 1 -> %d", target), QString(), LogDebug);
  if (!IntegModel(target)) {
    LogMainFrame("OnBnClickedButtonMeasCopy", QStringLiteral("Error"), QStringLiteral("GetEquipmentParam"), LogError);
    return;
  }
  CAppInterface* app = CAppInterface::Get();
  if (!app) return;
  // The numeric and trend views keep their own settings.
  const struct {
    int slot;
    int views;
  } targets[] = {
      {ModeViewNumericList, 2}, {ModeViewNumericMatrix, 1}, {ModeViewBar, 1}, {ModeViewVector, 1}, {ModeViewWave, 1}};
  for (const auto& t : targets)
    for (int n = 0; n < t.views; ++n)
      if (const fw::HWND view = app->ModeViewWindow(AppModeMeasure, t.slot, n))
        fw::SendMessage(view, fw::WM_COPY_VIEW_SETTINGS, 0, static_cast<fw::LPARAM>(target));
}

// ---- Private messages and timers -------------------------------------------------

bool CMainFrame::OnIntegMessage(fw::UINT message, fw::WPARAM wParam, fw::LPARAM, fw::LRESULT* result) {
  const int target = static_cast<int>(static_cast<fw::LPARAM>(wParam));
  switch (message) {
    case fw::WM_INTEG_START: OnIntegStartRequest(target); break;
    case fw::WM_INTEG_STOP: OnIntegStopRequest(target); break;
    case fw::WM_INTEG_RESET: OnIntegResetRequest(target); break;
    default: return false;
  }
  *result = 1;
  return true;
}

void CMainFrame::armIntegTimer(fw::UINT_PTR id, fw::UINT ms) {
  SetTimer(id, ms);
  integTimers_[id] = true;
}

void CMainFrame::stopIntegTimer(fw::UINT_PTR id) {
  KillTimer(id);
  integTimers_[id] = false;
}

bool CMainFrame::IsIntegrationTimerArmed(fw::UINT_PTR id) const {
  const auto it = integTimers_.find(id);
  return it != integTimers_.end() && it->second;
}

bool CMainFrame::OnIntegTimer(fw::UINT_PTR id) {
  if (id != kTimerIntegStates && id != kTimerIntegStates2 && id != kTimerIntegAlign) return false;
  // Answered true, the frame stops the timer.
  integTimers_[id] = false;
  // The frame stops a timer once its owner answers true: the state timers
  // are armed again here while an integration runs, and answer false so
  // that they stay. A reported communication failure skips the reading.
  const bool reading = !AppState::Get().CommFailureReported.load();
  switch (id) {
    case kTimerIntegStates:
      if (IntegrateState != 4) return true;
      if (reading) {
        queryNullAverage(1, 0);
        postMeasureBarActivate();
        armIntegTimer(kTimerIntegStates2, 1000);
      }
      armIntegTimer(kTimerIntegStates, integStatesPeriod_);
      return false;
    case kTimerIntegStates2:
      if (IntegrateState != 4) return true;
      if (reading) queryNullAverage(2, 0);
      armIntegTimer(kTimerIntegStates2, 1000);
      return false;
    case kTimerIntegAlign: {
      const int status = AppState::Get().IntegrationStatus.load();
      if (status == 4) {
        IntegrateState = 4;
        UpdateStepButtons(true);
      } else if (status == 5) {
        IntegrateState = 5;
      } else if (IntegrateState == 4) {
        UpdateStepButtons(true);
      } else if (IntegrateState == 0 && CurrentMeasureState() != 1) {
        UpdateStepButtons(false);
      }
      return true;
    }
    default: return false;
  }
}
