#include "measurement/CCPUCheckThread.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "base/AppInterface.h"
#include "base/AppLog.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Profile.h"
#include "framework/WorkerThread.h"

namespace {

void LogCpuCheck(const char* method, const QString& description, const QString& details, LogLevel level) {
  WriteAppLog(QString(), QStringLiteral("CCPUCheckThread"), QString::fromLatin1(method), description, details, level);
}

int SettingInt(const char* key, int def) {
  return fw::GetPrivateProfileInt(QStringLiteral("SYSTEM"), QString::fromLatin1(key), def,
                                  AppState::Get().SettingsFilePath());
}

}  // namespace

// ---- The processor's time ----------------------------------------------------------

ProcStatTickSource::ProcStatTickSource(QString path) : path_(std::move(path)) {}

namespace {

// The counts of one aggregate line ("cpu" and a blank onwards), without the
// name; false when a field is not a number or fewer than four are there.
bool ParseAggregate(const char* p, const char* end, CpuTicks& out) {
  // user nice system idle [iowait irq softirq steal [guest [guest_nice]]]
  constexpr int kCounted = 8;
  std::uint64_t value[kCounted] = {};
  int present = 0;
  for (;;) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    if (p == end) break;
    const char* field = p;
    while (p < end && *p != ' ' && *p != '\t' && *p != '\r') ++p;
    if (present < kCounted) {
      bool ok = false;
      value[present] = QByteArray::fromRawData(field, static_cast<qsizetype>(p - field)).toULongLong(&ok);
      if (!ok) return false;
    }
    ++present;
  }
  if (present < 4) return false;
  out.idle = value[3] + value[4];
  out.total = 0;
  for (std::uint64_t v : value) out.total += v;
  return true;
}

}  // namespace

bool ProcStatTickSource::Parse(const QByteArray& text, CpuTicks& out) {
  // The aggregate line is "cpu" followed by blanks; "cpu0" and the like are
  // single processors. The lines are looked at in place: the thread reads
  // the file about twice a second while a measurement runs.
  const char* p = text.constData();
  const char* const end = p + text.size();
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!eol) eol = end;
    if (eol - p >= 4 && std::memcmp(p, "cpu", 3) == 0 && (p[3] == ' ' || p[3] == '\t'))
      return ParseAggregate(p + 4, eol, out);
    p = eol + 1;
  }
  return false;
}

CpuTicks ProcStatTickSource::Read() {
  // One plain read into a buffer kept between samples: the aggregate line
  // comes first in the kernel's file, the per-processor lines and the
  // interrupt counts after it are not needed.
  if (path8_.isEmpty()) path8_ = QFile::encodeName(path_);
  const int fd = ::open(path8_.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw CQxException(QStringLiteral("Processor Statistics Open Error"));
  buffer_.resize(kReadBytes);
  ssize_t got;
  do {
    got = ::read(fd, buffer_.data(), static_cast<size_t>(kReadBytes));
  } while (got < 0 && errno == EINTR);
  ::close(fd);
  CpuTicks ticks;
  if (got < 0 || !Parse(QByteArray::fromRawData(buffer_.constData(), static_cast<qsizetype>(got)), ticks))
    throw CQxException(QStringLiteral("Processor Statistics Read Error"));
  return ticks;
}

bool CpuLoadBetween(const CpuTicks& previous, const CpuTicks& now, double& load) {
  // A total that did not move on (or went back) tells nothing about the load.
  if (now.total <= previous.total) return false;
  const double total = static_cast<double>(now.total - previous.total);
  const double idle = now.idle >= previous.idle ? std::min(total, static_cast<double>(now.idle - previous.idle)) : 0.0;
  load = 100.0 * (1.0 - idle / total);
  return true;
}

CpuCheckSettings CpuCheckSettings::Read() {
  CpuCheckSettings s;
  s.Top = SettingInt("CpuPerformanceTop", 50);
  s.Bottom = SettingInt("CpuPerformanceBottom", 15);
  s.SamplingCount = std::max(1, SettingInt("CpuSamplingCount", 5));
  s.SamplingInterval = std::max(1, SettingInt("CpuSamplingInterval", 600));
  s.DecisionMethod = SettingInt("CpuDecisionMethod", 0);
  return s;
}

// ---- The start-up check -----------------------------------------------------------

bool CCPUCheckThread::CheckCPUSpec() { return CheckCPUSpec(static_cast<int>(std::thread::hardware_concurrency())); }

bool CCPUCheckThread::CheckCPUSpec(int processors) {
  LogCpuCheck("CheckCPUSpec", QStringLiteral("Start"), QString(), LogDebug);
  const int minCore = SettingInt("CpuMinCore", 1);
  const bool enabled = processors > minCore;
  if (CAppInterface* app = CAppInterface::Get()) app->CpuCheckEnabled = enabled;
  LogCpuCheck("CheckCPUSpec", QStringLiteral("Check"),
              QString::asprintf("%s(Core = %d)", enabled ? "true" : "false", processors), LogInformation);
  LogCpuCheck("CheckCPUSpec", QStringLiteral("End"), QString(), LogDebug);
  return true;
}

// ---- The thread ----------------------------------------------------------------------

CCPUCheckThread::CCPUCheckThread(std::unique_ptr<CpuTickSource> source)
    : source_(source ? std::move(source) : std::make_unique<ProcStatTickSource>()) {}

CCPUCheckThread::~CCPUCheckThread() { worker_.reset(); }

bool CCPUCheckThread::Start() {
  if (worker_) return false;
  sampling_ = false;
  {
    std::lock_guard lock(settingsMutex_);
    settings_ = CpuCheckSettings::Read();
  }
  if (CAppInterface* app = CAppInterface::Get()) app->CpuLoadAccepted = true;
  worker_ = std::make_unique<fw::WorkerThread>(QStringLiteral("CCPUCheckThread"));
  return worker_->Start([this](fw::WorkerControl& control) { Run(control); });
}

void CCPUCheckThread::RequestStop() {
  if (worker_) worker_->RequestStop();
}

bool CCPUCheckThread::WaitForEnd(fw::DWORD ms) { return !worker_ || worker_->Join(ms); }

void CCPUCheckThread::LetEndOnItsOwn() {
  if (worker_) worker_->LetEndOnItsOwn();
}

void CCPUCheckThread::StartSampling() {
  {
    std::lock_guard lock(settingsMutex_);
    settings_ = CpuCheckSettings::Read();
  }
  if (CAppInterface* app = CAppInterface::Get()) app->CpuLoadAccepted = true;
  sampling_ = true;
  samplingStarted_.Set();
}

void CCPUCheckThread::StopSampling() { sampling_ = false; }

CpuCheckSettings CCPUCheckThread::Settings() const {
  std::lock_guard lock(settingsMutex_);
  return settings_;
}

void CCPUCheckThread::Run(fw::WorkerControl& control) {
  LogCpuCheck("Run", QStringLiteral("Thread Start"), QString(), LogDebug);
  CheckCPUPerformance(control);
  LogCpuCheck("Run", QStringLiteral("Thread End"), QString(), LogDebug);
}

void CCPUCheckThread::SetLoadAccepted(bool accepted, double load) {
  CAppInterface* app = CAppInterface::Get();
  if (!app || app->CpuLoadAccepted.load() == accepted) return;
  app->CpuLoadAccepted = accepted;
  LogCpuCheck("CheckCPUPerformance", QStringLiteral("Check"),
              QString::asprintf("%s(%.15f)", accepted ? "true" : "false", load), LogDebug);
}

void CCPUCheckThread::CheckCPUPerformance(fw::WorkerControl& control) {
  try {
    CpuTicks previous = source_->Read();
    while (!control.StopRequested()) {
      const CpuCheckSettings s = Settings();
      double sum = 0;
      int count = 0;
      int decision = -1;  // 0 high, 1 low
      double decided = 0;
      while (decision < 0 && !control.StopRequested() && sampling_.load()) {
        if (control.SleepOrStop(static_cast<fw::DWORD>(s.SamplingInterval))) break;
        const CpuTicks now = source_->Read();
        double load = 0;
        const bool valid = CpuLoadBetween(previous, now, load);
        previous = now;
        if (!valid) continue;
        if (s.DecisionMethod == 0) {
          sum += load;
          if (++count < s.SamplingCount) continue;
          load = sum / count;
          sum = 0;
          count = 0;
        }
        if (load > s.Top) {
          decision = 0;
        } else if (load < s.Bottom) {
          decision = 1;
        }
        decided = load;
      }
      if (decision < 0) {
        // Sampling is off (or the thread stops): no decision this pass. The
        // thread sleeps until a measurement switches sampling on or a stop
        // comes, rather than looking again every second: between
        // measurements it has nothing to do. A start that came after the
        // look at the flag has left its event set, so it is not missed.
        if (!control.StopRequested() && !sampling_.load())
          fw::WaitForAny({&control.StopEvent(), &samplingStarted_}, fw::INFINITE);
        continue;
      }
      SetLoadAccepted(decision == 1, decided);
    }
  } catch (const CQxException& e) {
    LogCpuCheck("CheckCPUPerformance", QStringLiteral("Exception"), e.message, LogError);
    // Nothing is left to do but end when asked: the stop event wakes it.
    while (!control.StopRequested()) control.StopEvent().Wait(fw::INFINITE);
  }
}
