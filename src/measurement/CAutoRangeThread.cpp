#include "measurement/CAutoRangeThread.h"

#include <algorithm>
#include <chrono>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/SettingRecordsGroups.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/RangeAutoChecks.h"

namespace {

constexpr int kRangeRecords = 7;
constexpr int kRangeFields = 23;  // auto switches, ranges and terminal
constexpr int kRereadVoltage = 0x10000;
constexpr int kRereadCurrent = 0x20000;
constexpr int kMaxRegistry = 16;

void log(const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CAutoRangeThread"), QStringLiteral("Run"), description, details, level);
}

int appMode() {
  const CAppInterface* app = CAppInterface::Get();
  return app ? app->CurrentMode.load() : 0;
}

// The range the instrument uses, as both reads give it. The texts are left
// out: the setting read and the status read format them differently, and
// the position within the range table already says which range it is.
bool RangeDiffers(const RangeGroup& a, const RangeGroup& b) {
  return a.VoltageAuto != b.VoltageAuto || a.VoltageRange != b.VoltageRange || a.CurrentAuto != b.CurrentAuto ||
         a.CurrentRange != b.CurrentRange;
}

void Require(bool ok, const char* what) {
  if (!ok) throw CQxException(QString::fromLatin1(what));
}

}  // namespace

CAutoRangeThread::CAutoRangeThread() = default;

CAutoRangeThread::~CAutoRangeThread() {
  RequestStop();
  worker_.Join(0);
}

bool CAutoRangeThread::Resume() {
  if (started_.exchange(true)) return false;
  return worker_.Start([this](fw::WorkerControl&) { Run(); });
}

void CAutoRangeThread::RequestStop() {
  stop_ = true;
  wake();
}

bool CAutoRangeThread::WaitForEnd(fw::DWORD ms) { return worker_.Join(ms); }

// ---- Users --------------------------------------------------------------------

bool CAutoRangeThread::AddUser(int user, fw::HWND window) {
  if (user < 0 || user >= kUsers || window == 0) return false;
  std::lock_guard lock(mutex_);
  std::vector<fw::HWND>& set = users_[static_cast<std::size_t>(user)];
  if (std::find(set.begin(), set.end(), window) == set.end()) set.push_back(window);
  userBits_ |= 1 << user;
  return true;
}

bool CAutoRangeThread::RemoveUser(int user, fw::HWND window) {
  if (user < 0 || user >= kUsers) return false;
  std::lock_guard lock(mutex_);
  std::vector<fw::HWND>& set = users_[static_cast<std::size_t>(user)];
  const bool had = std::erase(set, window) > 0;
  if (set.empty()) {
    userBits_ &= ~(1 << user);
    if (had) lastUsers_[static_cast<std::size_t>(user)] = {window};
  }
  return true;
}

bool CAutoRangeThread::RemoveUser(int user) {
  if (user < 0 || user >= kUsers) return false;
  std::lock_guard lock(mutex_);
  std::vector<fw::HWND>& set = users_[static_cast<std::size_t>(user)];
  if (!set.empty()) lastUsers_[static_cast<std::size_t>(user)] = set;
  set.clear();
  userBits_ &= ~(1 << user);
  return true;
}

void CAutoRangeThread::ClearUserWindows() {
  std::lock_guard lock(mutex_);
  for (auto& set : users_) set.clear();
  for (auto& set : lastUsers_) set.clear();
}

std::vector<fw::HWND> CAutoRangeThread::Users(int user) const {
  if (user < 0 || user >= kUsers) return {};
  std::lock_guard lock(mutex_);
  return users_[static_cast<std::size_t>(user)];
}

// ---- Flags ----------------------------------------------------------------------

void CAutoRangeThread::RefreshChecks() {
  checkFlags_ = 0;
  checkFlags_ |= kCheckCurrent;
  checkFlags_ |= kCheckVoltage | kCheckMotor1 | kCheckMotor2 | kCheckAux1 | kCheckAux2;
}

void CAutoRangeThread::RequestRefresh(RefreshKind kind) { refresh_[static_cast<std::size_t>(kind)] = true; }

bool CAutoRangeThread::takeRefresh(RefreshKind kind) { return refresh_[static_cast<std::size_t>(kind)].exchange(false); }

// ---- Pause ------------------------------------------------------------------------

bool CAutoRangeThread::Pause(fw::DWORD ms) {
  pauseRequest_ = true;
  wake();
  if (!started_.load()) return true;
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms),
                           [this] { return pausedAck_.load() || ended_.load(); });
}

void CAutoRangeThread::Release() {
  pauseRequest_ = false;
  wake();
}

bool CAutoRangeThread::WaitForPasses(int n, fw::DWORD ms) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return passes_.load() >= n || ended_.load(); });
  return passes_.load() >= n;
}

void CAutoRangeThread::wake() {
  {
    std::lock_guard lock(mutex_);
    wakeRequest_ = true;
  }
  changed_.notify_all();
}

void CAutoRangeThread::sleepPass() {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, std::chrono::milliseconds(passInterval_.load()),
                    [this] { return wakeRequest_ || stop_.load(); });
  wakeRequest_ = false;
}

// ---- Reports ------------------------------------------------------------------------

void CAutoRangeThread::postToUsers(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam, int user) {
  for (fw::HWND window : Users(user))
    if (fw::IsWindow(window)) fw::PostMessage(window, message, wParam, lParam);
}

void CAutoRangeThread::report(int user) {
  postToUsers(fw::WM_RANGE_UPDATED, 0, static_cast<fw::LPARAM>(checkFlags_.load()), user);
}

void CAutoRangeThread::reportFailure() {
  const fw::HWND main = AppState::Get().MainWindow.load();
  for (int user = 0; user < kUsers; ++user) {
    for (fw::HWND window : Users(user)) {
      if (!fw::IsWindow(window)) continue;
      // One report per failure burst: the main window clears the flag once
      // it has handled the message.
      if (AppState::Get().CommFailureReported.exchange(true)) continue;
      fw::PostMessage(window, fw::WM_EQUIPMENT_EXCEPTION, 0, 0);
      if (window != main && main != 0) fw::PostMessage(main, fw::WM_EQUIPMENT_EXCEPTION, 0, 0);
    }
  }
  if (CMeasure* measure = MeasureFrame::Get().Measure(0)) measure->MarkReconnectPending();
}

// ---- The loop ------------------------------------------------------------------------

int CAutoRangeThread::Run() {
  log(QStringLiteral("Thread Start"), QString(), LogDebug);
  std::vector<EquipmentEntry> entries;
  if (const CConfigData* config = AppServices::Get().Config()) {
    for (int i = 0; i < kMaxRegistry; ++i) {
      EquipmentEntry entry;
      if (!config->GetEquipmentEntry(i, entry) || !entry.Equipment) break;
      entries.push_back(entry);
    }
  }
  pausedAck_ = pauseRequest_.load();
  for (auto& r : refresh_) r = false;
  try {
    while (!stop_.load()) {
      if (pauseRequest_.load()) {
        {
          std::lock_guard lock(mutex_);
          pausedAck_ = true;
        }
        changed_.notify_all();
        pausedStep(entries);
      } else {
        pausedAck_ = false;
        CheckPass(entries);
        {
          std::lock_guard lock(mutex_);
          ++passes_;
        }
        changed_.notify_all();
      }
      sleepPass();
    }
  } catch (const CQxException& e) {
    log(QStringLiteral("Exception"), e.message, LogError);
    failed_ = true;
    reportFailure();
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
    return 0;
  }
  for (int user = 0; user < kUsers; ++user) {
    std::vector<fw::HWND> windows = Users(user);
    if (windows.empty()) {
      // The users that left last (their leaving stopped the thread) hear
      // of its end too.
      std::lock_guard lock(mutex_);
      windows = lastUsers_[static_cast<std::size_t>(user)];
    }
    for (fw::HWND window : windows)
      if (fw::IsWindow(window)) fw::PostMessage(window, fw::WM_MEASURE_END, 0, 1);
  }
  log(QStringLiteral("Thread End"), QString(), LogDebug);
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
  return 0;
}

void CAutoRangeThread::pausedStep(const std::vector<EquipmentEntry>& entries) {
  for (const EquipmentEntry& entry : entries) {
    if (entry.Equipment->HasMotorAuxLayout()) continue;
    CommRetryPause single;
    // The integration state the measurement thread sizes its reads by.
    UnderCommLock([&] { Require(entry.Equipment->UpdateIntegStatus(-1), "UpdateIntegStatus Error"); });
  }
}

void CAutoRangeThread::CheckPass(const std::vector<EquipmentEntry>& entries) {
  const int mode = appMode();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (stop_.load() || pauseRequest_.load()) return;
    CEquipment& eq = *entries[i].Equipment;
    const int index = static_cast<int>(i);
    // Single tries: a failing instrument ends the thread rather than
    // holding the others up.
    CommRetryPause single;
    Changes changes;
    if (eq.HasMotorAuxLayout())
      checkLayoutModel(index, eq, mode, changes);
    else
      checkPlainModel(index, eq, mode, changes);
  }
}

void CAutoRangeThread::checkLayoutModel(int index, CEquipment& eq, int mode, Changes& changes) {
  // The model's settings are read and the status parsed under CommLock (the
  // window and the measurement thread write them too); the users hear of
  // the changes after it is let go.
  if (!UnderCommLock([&] { return compareLayoutModel(index, eq, mode, changes); }).value_or(false)) return;
  if (changes.range) report(0);
  if (mode == AppModeSetting) {
    if (changes.motor) report(1);
    if (changes.aux) report(2);
  }
}

bool CAutoRangeThread::compareLayoutModel(int index, CEquipment& eq, int mode, Changes& changes) {
  const int elements = std::min(eq.GetElementNum(false), kRangeRecords);
  const bool multi = eq.IsMultiMotor();
  if (mode == AppModeSetting) {
    bool anyAuto = false;
    for (int e = 0; e < elements && !anyAuto; ++e)
      anyAuto = IsRangeAutoOn(index, e, 6) || IsRangeAutoOn(index, e, 2);
    for (int k = 0; k < 2 && !anyAuto; ++k) {
      if (multi) {
        // Speed and torque switches of each motor, and on their own the
        // switches of the unit's two analog AUX inputs (the check answers
        // a motor switch before it looks at an AUX one).
        for (int sub = 0; sub < 2 && !anyAuto; ++sub)
          anyAuto = IsMotorAuxRangeAutoOn(index, k + 1, 6, 0, sub) || IsMotorAuxRangeAutoOn(index, k + 1, 24, 0, sub) ||
                    IsMotorAuxRangeAutoOn(index, k + 1, 0, 6, sub);
      } else {
        anyAuto = IsMotorRangeAutoOn(index, 0, 9 + k) || IsAuxRangeAutoOn(index, 0, 7 + k);
      }
    }
    if (!anyAuto) return false;
  }
  RangeGroup before[kRangeRecords];
  for (int e = 0; e < elements; ++e) {
    before[e].FieldMask = kRangeFields;
    before[e].ElementNumber = e + 1;
    eq.GetRange(&before[e]);
  }
  MotorRangeGroup motorSet;
  AuxRangeGroup auxSet;
  if (mode == AppModeSetting) {
    motorSet.Mask = 3;
    auxSet.Mask = 3;
    eq.GetMotorRange(&motorSet);
    eq.GetAuxRange(&auxSet);
  }
  RangeGroup now[kRangeRecords];
  MotorRangeGroup motorNow;
  AuxRangeGroup auxNow;
  Require(eq.GetPrimeRangeStatus(now, &motorNow, &auxNow) == 0, "GetPrimeRangeStatus Error");
  for (int e = 0; e < elements; ++e) changes.range = changes.range || RangeDiffers(before[e], now[e]);
  if (takeRefresh(RefreshRange)) changes.range = true;
  if (mode == AppModeSetting) {
    if (multi) {
      for (std::size_t k = 0; k < 2; ++k)
        changes.motor = changes.motor || motorSet.SpeedRanges[k] != motorNow.SpeedRanges[k] ||
                        motorSet.TorqueRanges[k] != motorNow.TorqueRanges[k];
      for (std::size_t k = 0; k < auxSet.Ranges.size(); ++k)
        changes.aux = changes.aux || auxSet.Ranges[k] != auxNow.Ranges[k];
    } else {
      changes.motor = motorSet.SpeedRange != motorNow.SpeedRange || motorSet.TorqueRange != motorNow.TorqueRange;
      changes.aux = auxSet.Range1 != auxNow.Range1 || auxSet.Range2 != auxNow.Range2;
    }
    if (takeRefresh(RefreshMotor)) changes.motor = true;
    if (takeRefresh(RefreshAux)) changes.aux = true;
  }
  return true;
}

void CAutoRangeThread::checkPlainModel(int index, CEquipment& eq, int mode, Changes& changes) {
  const bool withMotorAux = mode == AppModeSetting || mode == AppModeMeasure;
  const int elements = eq.GetElementNum(false);  // fixed at the connect
  for (int e = 1; e <= elements; ++e) {
    if (stop_.load()) return;
    // One element's settings read, asked again and compared under CommLock:
    // the window and the measurement thread write them too.
    UnderCommLock([&] {
      const bool first = e == 1 && withMotorAux;
      const bool voltageAuto = IsRangeAutoOn(index, e - 1, 6);
      const bool currentAuto = IsRangeAutoOn(index, e - 1, 2);
      bool motorAuto[2] = {}, auxAuto[2] = {};
      if (first) {
        for (int k = 0; k < 2; ++k) {
          motorAuto[k] = IsMotorRangeAutoOn(index, 0, 9 + k);
          auxAuto[k] = IsAuxRangeAutoOn(index, 0, 7 + k);
        }
      }
      RangeGroup before;
      before.FieldMask = kRangeFields;
      before.ElementNumber = e;
      eq.GetRange(&before);
      MotorRangeGroup motorBefore;
      AuxRangeGroup auxBefore;
      if (first) {
        motorBefore.Mask = 3;
        auxBefore.Mask = 3;
        eq.GetMotorRange(&motorBefore);
        eq.GetAuxRange(&auxBefore);
      }
      const int flags = checkFlags_.load();
      for (int reread : {kRereadVoltage, kRereadCurrent}) {
        const bool on = reread == kRereadVoltage ? (flags & kCheckVoltage) && voltageAuto
                                                 : (flags & kCheckCurrent) && currentAuto;
        if (!on) continue;
        RangeGroup r = before;
        r.FieldMask = reread;
        r.ElementNumber = e;
        const int result = eq.SetRange(&r);
        Require(result != 1, "SetRange Error");
        if (result != 0) continue;
        const bool refresh = takeRefresh(RefreshRange);
        if (refresh || RangeDiffers(before, r)) changes.range = true;
      }
      if (!first) return;
      for (int k = 0; k < 2; ++k) {
        if ((flags & (kCheckMotor1 << k)) && motorAuto[k]) {
          MotorRangeGroup r = motorBefore;
          r.Mask = 1 << k;
          Require(eq.SetMotorRange(&r) != 1, "SetMotorRange Error");
          const bool moved = k == 0 ? r.SpeedRange != motorBefore.SpeedRange : r.TorqueRange != motorBefore.TorqueRange;
          if (takeRefresh(RefreshMotor) || moved) changes.motor = true;
        }
        if ((flags & (kCheckAux1 << k)) && auxAuto[k]) {
          AuxRangeGroup r = auxBefore;
          r.Mask = 1 << k;
          Require(eq.SetAuxRange(&r) != 1, "SetAuxRange Error");
          const bool moved = k == 0 ? r.Range1 != auxBefore.Range1 : r.Range2 != auxBefore.Range2;
          if (takeRefresh(RefreshAux) || moved) changes.aux = true;
        }
      }
    });
  }
  if (changes.range) report(0);
  if (mode == AppModeSetting) {
    if (changes.motor) report(1);
    if (changes.aux) report(2);
  }
  if (mode == AppModeMeasure) {
    // The integration state the measurement thread sizes its reads by.
    UnderCommLock([&] { Require(eq.UpdateIntegStatus(-1), "UpdateIntegStatus Error"); });
  }
}
