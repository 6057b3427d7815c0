// The command primitives: every instrument command of the program goes
// through them, one command and its reply under CommLock, with retries of
// transient failures and reports of lasting ones to the main window.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QThread>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/ReplyWait.h"
#include "brimlink/brimlink.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentInternal.h"

namespace {

std::mutex& WindowWaitReportLock() {
  static std::mutex lock;
  return lock;
}
std::function<void()>& WindowWaitReport() {
  static std::function<void()> report;
  return report;
}

}  // namespace

bool CommLockWaitWouldStallWindow() {
  if (AppState::Get().MeasureState.load() == 0) return false;
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

void SetWindowCommLockWaitReport(std::function<void()> report) {
  const std::lock_guard hold(WindowWaitReportLock());
  WindowWaitReport() = std::move(report);
}

CommLockScope::CommLockScope(Kind kind) {
  if (kind == Kind::kRead && CommLockWaitWouldStallWindow()) {
    std::function<void()> report;
    {
      const std::lock_guard hold(WindowWaitReportLock());
      report = WindowWaitReport();
    }
    if (report) report();
  }
  fw::CriticalSection& lock = AppState::Get().CommLock();
  ReplyWaitWatch* watch = CurrentReplyWaitWatch();
  if (!watch) {
    lock.Lock();
  } else if (!lock.TryLock()) {
    // Another thread's exchange holds the line (it may itself wait for a
    // reply that does not come): a watched thread waits in slices, so that
    // its watch can tell the wait and give it up.
    const int slice = std::max(10, watch->SliceMs());
    const fw::DWORD start = eqdetail::TickMs();
    bool late = false;
    while (!lock.TryLockFor(slice)) {
      if (watch->Cancelled()) {
        held_ = false;
        break;
      }
      if (!late && eqdetail::TickMs() - start >= static_cast<fw::DWORD>(kReplyLateMs)) {
        late = true;
        watch->ReplyLate(1, 1);
      }
      watch->Waiting();
    }
    if (late) watch->ReplyWaitEnded();
    if (!held_) return;
  }
  AppState::HoldPosts();
}

CommLockScope::~CommLockScope() {
  if (!held_) return;
  AppState::Get().CommLock().Unlock();
  AppState::ReleasePosts();
}

CommLockTryScope::CommLockTryScope() : held_(AppState::Get().CommLock().TryLock()) {
  if (held_) AppState::HoldPosts();
}

CommLockTryScope::~CommLockTryScope() {
  if (!held_) return;
  AppState::Get().CommLock().Unlock();
  AppState::ReleasePosts();
}

namespace eqdetail {

void PostToMainWindow(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  AppState::PostToMainWindow(message, wParam, lParam);
}

fw::DWORD TickMs() {
  return static_cast<fw::DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

QString StripReplyHeader(const QString& reply) {
  const qsizetype blank = reply.indexOf(QLatin1Char(' '));
  return blank >= 0 ? reply.mid(blank + 1) : reply;
}

}  // namespace eqdetail

namespace {

// Pause between two attempts of a failed transfer.
constexpr int kRetryPauseMs = 5;

// How one step of a transfer is tried again.
struct RetryPolicy {
  int limit;                // attempts at the most
  const char* method;       // of the log entries
  const char* retryFormat;  // the entry before the next attempt; %d: the attempts made
  LogLevel retryLevel;
  bool logLastingError;  // a failure that is not tried again is logged with its error
};

struct RetryOutcome {
  bool ok = false;
  int attempts = 0;        // made, the failed last one included
  bool cancelled = false;  // the thread's watch gave the waits up
};

// True when the watch of the calling thread has given its waits up: nothing
// more is sent or awaited on this thread.
bool WaitsCancelled() { return ReplyWaitsCancelled(); }

// The command buffer keeps characters of its own. Were they shared with a
// caller's string (a command, a reply), the caller would let them go after
// CommLock, while another thread's exchange writes the buffer: sound, as
// the sharing count is atomic, but the count's last step is then taken in
// the Qt library, which ThreadSanitizer does not see.
void KeepInBuffer(QString& buffer, const QString& text) {
  buffer.resize(0);
  buffer.append(text.constData(), text.size());
}

// The transfers of this thread that failed after every attempt.
thread_local unsigned t_transferFailures = 0;

// The waits of one primitive for the bytes of a reply. Without a watch on
// the thread each wait is the library's own, bounded by the device's
// time-out. With one, the device's time-out is lowered to one slice for as
// long as this object lives and each wait is made of slices up to the whole
// time-out, so that the watch hears of a late reply and a cancel ends the
// wait within a slice. A late reply is not lost between slices: what has
// arrived stays in the library's buffer for the next slice.
class ReplyWaiter {
 public:
  explicit ReplyWaiter(int id) : id_(id), watch_(CurrentReplyWaitWatch()) {
    if (!watch_) return;
    const int slice = std::max(100, watch_->SliceMs());
    int units = 0;
    if (BlkGetTimeout(id, &units) != 0 || units * 100 <= slice) return;
    wholeMs_ = units * 100;
    units_ = units;
    sliced_ = BlkSetTimeout(id, slice / 100) == 0;
  }
  ~ReplyWaiter() { End(); }
  ReplyWaiter(const ReplyWaiter&) = delete;
  ReplyWaiter& operator=(const ReplyWaiter&) = delete;

  // One wait: receive() is a library call answering 0 or its error. A
  // cancelled watch answers BLK_ERR_TIMEOUT without waiting.
  template <class Receive>
  int Wait(Receive receive, int attempt, int limit) {
    if (!watch_) return receive();
    if (watch_->Cancelled()) return BLK_ERR_TIMEOUT;
    const fw::DWORD start = eqdetail::TickMs();
    // Late counts from the first attempt: attempts shorter than the late
    // mark that fail one after another still keep the operator waiting.
    if (!began_) {
      began_ = true;
      firstStart_ = start;
    }
    for (;;) {
      const int rc = receive();
      if (rc != BLK_ERR_TIMEOUT) return rc;
      const fw::DWORD now = eqdetail::TickMs();
      const fw::DWORD waited = now - start;
      if (now - firstStart_ >= static_cast<fw::DWORD>(kReplyLateMs) && lateAttempt_ != attempt) {
        lateAttempt_ = attempt;
        watch_->ReplyLate(attempt, limit);
      }
      // A time-out no longer than a slice is waited whole, once.
      if (!sliced_ || watch_->Cancelled() || waited >= static_cast<fw::DWORD>(wholeMs_)) return rc;
      watch_->Waiting();
      if (watch_->Cancelled()) return rc;
    }
  }

  // The device's own time-out back (this sets the device's last error:
  // read it before) and the watch told that the wait is over.
  void End() {
    if (sliced_) {
      sliced_ = false;
      BlkSetTimeout(id_, units_);
    }
    if (lateAttempt_ != 0) {
      lateAttempt_ = 0;
      watch_->ReplyWaitEnded();
    }
  }

 private:
  const int id_;
  ReplyWaitWatch* const watch_;
  bool sliced_ = false;
  int units_ = 0;
  int wholeMs_ = 0;
  int lateAttempt_ = 0;  // the attempt the watch last heard was late; 0 none
  bool began_ = false;
  fw::DWORD firstStart_ = 0;  // when the first attempt began to wait
};

// Runs attempt() until it succeeds, policy.limit times at the most. After a
// failure the link's last error tells a transient failure (bit 0 set) from a
// lasting one (a dropped link, a broken block), which ends the tries at
// once. A transient failure may still have done its work (recovered() says
// so); otherwise a log entry and a short pause come before the next attempt,
// also after the last one.
template <class Attempt, class Recovered>
RetryOutcome RunWithRetries(const QString& serial, int id, const RetryPolicy& policy, Attempt attempt,
                            Recovered recovered) {
  RetryOutcome outcome;
  while (outcome.attempts < policy.limit) {
    if (attempt()) {
      outcome.ok = true;
      return outcome;
    }
    ++outcome.attempts;
    if (WaitsCancelled()) {
      // The operator gave the wait up: no further attempt.
      outcome.cancelled = true;
      eqdetail::Log(serial, policy.method, QStringLiteral("Cancelled"), QString::asprintf("Retry(%d)", outcome.attempts),
          LogWarning);
      break;
    }
    const int e = BlkGetLastError(id);
    if ((e & 1) == 0) {
      if (policy.logLastingError)
        eqdetail::Log(serial, policy.method, QString::asprintf("BlkGetLastError(%d)", e), QString(), LogError);
      break;
    }
    if (recovered()) {
      outcome.ok = true;
      return outcome;
    }
    eqdetail::Log(serial, policy.method, QString::asprintf(policy.retryFormat, outcome.attempts), QString(), policy.retryLevel);
    eqdetail::SleepMs(kRetryPauseMs);
  }
  ++t_transferFailures;
  return outcome;
}

template <class Attempt>
RetryOutcome RunWithRetries(const QString& serial, int id, const RetryPolicy& policy, Attempt attempt) {
  return RunWithRetries(serial, id, policy, attempt, [] { return false; });
}

// One reply line into buffer (kTextBufferSize bytes), waited for under the
// thread's watch and tried as the policy says; *last is the link's last
// error, read before the wait gives the device its own time-out back.
RetryOutcome ReceiveLine(const QString& serial, int id, const RetryPolicy& policy, char* buffer, int* count, int* last) {
  int attempt = 0;
  ReplyWaiter waiter(id);
  const RetryOutcome received = RunWithRetries(serial, id, policy, [&] {
    ++attempt;
    return waiter.Wait([&] { return BlkReceive(id, buffer, CEquipment::kTextBufferSize, count); }, attempt, policy.limit) == 0;
  });
  *last = BlkGetLastError(id);
  waiter.End();
  return received;
}

bool IsIntegCommand(const QString& command, QString& expectedState) {
  if (command.compare(QLatin1String(":INTEG:STAR"), Qt::CaseInsensitive) == 0) {
    expectedState = QStringLiteral("STAR");
    return true;
  }
  if (command.compare(QLatin1String(":INTEG:RES"), Qt::CaseInsensitive) == 0) {
    expectedState = QStringLiteral("RES");
    return true;
  }
  return false;
}

QString ExceptionText(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

}  // namespace

unsigned CEquipment::ThreadTransferFailures() { return t_transferFailures; }

int CEquipment::RetryCount() const {
  if (!AppState::CommRetryEnabled()) return 1;
  return InWaitMeasure.load() ? 5 : 20;
}

void CEquipment::ReportSendFailure() {
  AppState& app = AppState::Get();
  // A failure while the thread connects is the connect's own (its row says
  // "Connect Error"): no communication failure besides.
  if (app.MainWindow.load() == 0 || ConnectingScope::Active()) return;
  const int state = app.MeasureState.load();
  if (state != 1 && state != 3) return;
  if (InWaitMeasure.load())
    eqdetail::PostToMainWindow(fw::WM_EQUIPMENT_EXCEPTION, 3, 0);
  else if (!app.SetRetrying(true))
    eqdetail::PostToMainWindow(fw::WM_EQUIPMENT_EXCEPTION, 0, 0);
}

void CEquipment::ReportReceiveFailure(int attempts, bool checkRetryEnabled) {
  AppState& app = AppState::Get();
  if (app.MainWindow.load() == 0 || ConnectingScope::Active()) return;
  if (checkRetryEnabled && !AppState::CommRetryEnabled()) return;
  if (InWaitMeasure.load())
    eqdetail::PostToMainWindow(fw::WM_COMM_RETRY, 3, attempts);
  else if (!app.SetRetrying(true))
    eqdetail::PostToMainWindow(fw::WM_COMM_RETRY, 0, attempts);
}

int CEquipment::QueryTimed(int id, const QString& command, QString& reply, fw::DWORD* elapsed, bool log,
                           const char* method) {
  int result = 1;
  if (elapsed) *elapsed = 0;
  try {
    eqdetail::CommLockScope lock;
    reply.clear();
    const fw::DWORD start = eqdetail::TickMs();
    try {
      if (SendData(id, command, static_cast<int>(command.size()), log) != 0)
        throw CQxException(QString::fromLatin1(method) + QStringLiteral(" : SendData Error"));
      result = ReceiveAsciiData(id, &reply, log);
      if (elapsed) *elapsed = eqdetail::TickMs() - start;
    } catch (const CQxException& e) {
      eqdetail::Log(Serial, method, QStringLiteral("Exception"), e.message, LogError);
      result = 1;
    }
  } catch (const std::exception& e) {
    eqdetail::Log(Serial, method, QStringLiteral("Exception"), ExceptionText(e), LogError);
    result = 1;
  }
  SuppressCommLog.store(false);
  return result;
}

int CEquipment::Query(int id, const QString& command, QString& reply, bool log) {
  return QueryTimed(id, command, reply, nullptr, log, "Query");
}

int CEquipment::QueryEx(int id, const QString& command, QString& reply, fw::DWORD* elapsed, bool log) {
  return QueryTimed(id, command, reply, elapsed, log, "QueryEx");
}

int CEquipment::Set(int id, const QString& command) {
  try {
    eqdetail::CommLockScope lock;
    if (SendData(id, command, static_cast<int>(command.size()), true) != 0)
      throw CQxException(QStringLiteral("Set : SendData Error"));
    return 0;
  } catch (const CQxException& e) {
    eqdetail::Log(Serial, "Set", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    eqdetail::Log(Serial, "Set", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

int CEquipment::SendData(int id, const QString& command, int length, bool log) {
  try {
    if (WaitsCancelled()) {
      // The waits of this thread were given up: nothing more goes out, and
      // the operator's cancel is no communication failure to report.
      eqdetail::Log(Serial, "SendData", QStringLiteral("Cancelled"), command.left(qMax(0, length)), LogWarning);
      return 1;
    }
    if (!DropOwedReply(id)) {
      eqdetail::Log(Serial, "SendData", QStringLiteral("Cancelled"), command.left(qMax(0, length)), LogWarning);
      return 1;
    }
    const QString text = command.left(qMax(0, length));
    // One command is one line of at most 8191 characters: a longer text, or
    // one with a line end inside, would reach the instrument as something
    // else than what was asked.
    if (text.size() >= kTextBufferSize || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
        text.contains(QChar(0))) {
      LastLibraryError.store(BLK_ERR_PARAM);
      throw CQxException(QStringLiteral("SendData : Command Text Error"));
    }
    KeepInBuffer(TextBuffer, text);
    if (!SuppressCommLog.load())
      eqdetail::Log(Serial, "SendData", QStringLiteral("BlkSend"), text, log ? LogDebug : eqdetail::kNeverLogged);
    const QByteArray bytes = text.toLatin1();
    AppState& app = AppState::Get();
    QString expectedState;
    const bool integ = IsIntegCommand(text, expectedState);
    int rc = 0;
    bool measuring = false;
    const RetryOutcome sent = RunWithRetries(
        Serial, id, {RetryCount(), "SendData", "BlkSend Retry(%d)", LogDebug, true},
        [&] {
          rc = BlkSend(id, bytes.constData());
          measuring = app.MeasureState.load() == 1;
          if (measuring && integ) eqdetail::SleepMs(app.IntegSleep.load());
          return rc == 0;
        },
        [&] {
          if (!measuring || !integ) return false;
          // The instrument may have carried the command out although the send
          // timed out: its integration state tells.
          QString state;
          return BlkSend(id, ":INTEG:STAT?") == 0 && ReceiveAsciiData(id, &state, true) == 0 &&
                 state.compare(expectedState, Qt::CaseInsensitive) == 0;
        });
    if (sent.ok) return 0;
    const int last = BlkGetLastError(id);
    eqdetail::Log(Serial, "SendData", QStringLiteral("Error"), QString::asprintf("BlkGetLastError(%d)[%d]", last, id), LogError);
    LastLibraryError.store(last);
    ReportSendFailure();
    return rc != 0 ? rc : 1;
  } catch (const CQxException& e) {
    eqdetail::Log(Serial, "SendData", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    eqdetail::Log(Serial, "SendData", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

int CEquipment::ReceiveAsciiData(int id, QString* reply, bool log) {
  try {
    TextBuffer.clear();
    char buffer[kTextBufferSize];
    int count = 0;
    int last = 0;
    const RetryOutcome received = ReceiveLine(
        Serial, id, {RetryCount(), "ReceiveAsciiData", "BlkSend Retry(%d)", LogInformation, true}, buffer, &count, &last);
    if (received.ok) {
      QString text = QString::fromLatin1(buffer, qBound(0, count, kTextBufferSize));
      text.chop(1);  // the terminator
      KeepInBuffer(TextBuffer, text);
      if (reply) *reply = text;
      if (!SuppressCommLog.load())
        eqdetail::Log(Serial, "ReceiveAsciiData", QStringLiteral("BlkReceive"), text, log ? LogDebug : eqdetail::kNeverLogged);
      return 0;
    }
    LastLibraryError.store(last);
    if (received.cancelled) {
      ReplyOwed.store(true);
      return 1;
    }
    ReportReceiveFailure(received.attempts, true);
    eqdetail::Log(Serial, "ReceiveAsciiData", QStringLiteral("Error"), QString::asprintf("BlkGetLastError(%d)", last), LogError);
    throw CQxException(QStringLiteral("ReceiveAsciiData : BlkReceive Error"));
  } catch (const CQxException& e) {
    eqdetail::Log(Serial, "ReceiveAsciiData", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    eqdetail::Log(Serial, "ReceiveAsciiData", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

bool CEquipment::DropOwedReply(int id) {
  if (!ReplyOwed.load()) return true;
  char buffer[kTextBufferSize];
  int count = 0;
  int last = 0;
  const RetryOutcome late =
      ReceiveLine(Serial, id, {RetryCount(), "DropOwedReply", "BlkReceive Retry(%d)", LogDebug, false}, buffer, &count, &last);
  if (late.cancelled) return false;
  // Came and dropped, or never came within every attempt (then it is taken
  // as lost, and what may still come is dropped by the next send).
  ReplyOwed.store(false);
  eqdetail::Log(Serial, "DropOwedReply", late.ok ? QStringLiteral("Dropped") : QStringLiteral("Lost"),
                late.ok ? QString::fromLatin1(buffer, qBound(0, count, 64)).trimmed() : QString(), LogInformation);
  return true;
}

int CEquipment::SendBin(const QString& command, const void* data, int length) {
  try {
    eqdetail::CommLockScope lock;
    if (length < 0 || (length > 0 && !data)) return BLK_ERR_PARAM;
    // The waits of this thread were given up: nothing more goes out.
    if (WaitsCancelled() || !DropOwedReply(DeviceId)) return 1;
    QByteArray buffer = command.toLatin1();
    buffer.append(static_cast<const char*>(data), length);
    return BlkSendByLength(DeviceId, buffer.constData(), static_cast<int>(buffer.size()));
  } catch (const std::exception& e) {
    eqdetail::Log(Serial, "SendBin", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

int CEquipment::GetBin(const QString& command, std::vector<float>& data, int capacity, int* received) {
  if (received) *received = 0;
  try {
    eqdetail::CommLockScope lock;
    const std::size_t size0 = data.size();
    const RetryOutcome got = RunWithRetries(
        Serial, DeviceId, {RetryCount(), "GetBin", "BlkSend Retry(%d)", LogDebug, true},
        [&] {
          return SendData(DeviceId, command, static_cast<int>(command.size()), true) == 0 &&
                 ReceiveBin(data, capacity, received) == 0;
        },
        [&] {
          data.assign(size0, 0.0f);
          return false;
        });
    if (got.ok) return 0;
    LastLibraryError.store(BlkGetLastError(DeviceId));
    if (got.attempts > 0 && !got.cancelled) ReportReceiveFailure(got.attempts, false);
    eqdetail::Log(Serial, "GetBin", QStringLiteral("Exception"), QStringLiteral("GetBin : GetBin Error"), LogError);
  } catch (const std::exception& e) {
    eqdetail::Log(Serial, "GetBin", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

int CEquipment::ReceiveBin(std::vector<float>& data, int capacity, int* received) {
  if (received) *received = 0;
  try {
    // The block keeps its full count of attempts also during the wait for a
    // measurement.
    const int limit = AppState::CommRetryEnabled() ? 20 : 1;
    eqdetail::Log(Serial, "ReceiveBin", QStringLiteral("BlkReceiveBlockHeader"), QStringLiteral("Start"), LogDebug);
    int length = 0;
    int attempt = 0;
    ReplyWaiter waiter(DeviceId);
    const RetryOutcome header = RunWithRetries(
        Serial, DeviceId, {limit, "ReceiveBin", "ReceiveBin-BlkReceiveBlockHeader Retry(%d)", LogDebug, false}, [&] {
          ++attempt;
          return waiter.Wait([&] { return BlkReceiveBlockHeader(DeviceId, &length); }, attempt, limit) == 0;
        });
    if (!header.ok) throw CQxException(QStringLiteral("ReceiveBin : BlkReceiveBlockHeader Error"));
    // A length the program cannot take is refused before anything is sized
    // for it.
    if (length < 1 || length > BLK_MAX_BLOCK)
      throw CQxException(QStringLiteral("ReceiveBin : BlkReceiveBlockHeader Length Error"));
    const int dataLength = length;
    length += 1;  // the trailing terminator byte

    // The caller's vector is never written beyond its own size, whatever
    // capacity is passed.
    const std::size_t vectorBytes = data.size() * sizeof(float);
    std::size_t cap = capacity > 0 ? static_cast<std::size_t>(capacity) : 0;
    if (cap > vectorBytes) cap = vectorBytes;
    const bool little = IsLittleEndianEnable();
    unsigned char* target = nullptr;
    if (little) {
      if (static_cast<std::size_t>(length) > cap) {
        data.clear();
        data.resize((static_cast<std::size_t>(length) + sizeof(float) - 1) / sizeof(float));
        eqdetail::Log(Serial, "ReceiveBin", QStringLiteral("buffer size over"), QString(), LogWarning);
      }
      target = reinterpret_cast<unsigned char*>(data.data());
    } else {
      try {
        if (BlockBuffer.size() < static_cast<std::size_t>(length)) BlockBuffer.resize(static_cast<std::size_t>(length));
      } catch (const std::bad_alloc&) {
        throw CQxException(QStringLiteral("ReceiveBin : Memory Error"));
      }
      target = BlockBuffer.data();
    }

    eqdetail::Log(Serial, "ReceiveBin", QStringLiteral("BlkReceiveBlockData"), QStringLiteral("Start"), LogDebug);
    std::memset(target, 0, static_cast<std::size_t>(length));
    int p = 0;
    int r = length;
    int end = 0;
    while (!end) {
      attempt = 0;
      const RetryOutcome got = RunWithRetries(
          Serial, DeviceId, {limit, "ReceiveBin", "ReceiveBin-BlkReceiveBlockData Retry(%d)", LogDebug, false}, [&] {
            int read = 0;
            ++attempt;
            const int rc =
                waiter.Wait([&] { return BlkReceiveBlockData(DeviceId, target + p, r, &read, &end); }, attempt, limit);
            if (rc != 0 || (read == 0 && !end)) return false;
            eqdetail::Log(Serial, "ReceiveBin", QStringLiteral("BlkReceiveBlockData"),
                QString::asprintf("BufPos=%d RequestSize=%d ReadSize=%d End=%d", p, r, read, end), LogDebug);
            r -= read;
            p += read;
            return true;
          });
      if (!got.ok) throw CQxException(QStringLiteral("ReceiveBin : BlkReceiveBlockData Error"));
    }

    if (!little) {
      // The instrument sends the most significant byte first.
      const std::size_t words = qMin(static_cast<std::size_t>(p) / 4, cap / 4);
      for (std::size_t w = 0; w < words; ++w) {
        const unsigned char* b = BlockBuffer.data() + 4 * w;
        const unsigned char swapped[4] = {b[3], b[2], b[1], b[0]};
        std::memcpy(&data[w], swapped, 4);
      }
    }
    eqdetail::Log(Serial, "ReceiveBin", QStringLiteral("Convert End"), QString(), LogDebug);
    if (received) *received = qMin(dataLength, p);
    return 0;
  } catch (const CQxException& e) {
    if (WaitsCancelled()) ReplyOwed.store(true);
    eqdetail::Log(Serial, "ReceiveBin", QStringLiteral("Error"),
        QString::asprintf("BlkGetLastError(%d)", BlkGetLastError(DeviceId)), LogError);
    eqdetail::Log(Serial, "ReceiveBin", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    eqdetail::Log(Serial, "ReceiveBin", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

std::unique_ptr<unsigned char[]> CEquipment::ReadStructure(const QString& command, int* length, const char* method) {
  const QString name = QString::fromLatin1(method);
  if (length) *length = 0;
  try {
    eqdetail::CommLockScope lock;
    if (SendData(DeviceId, command, static_cast<int>(command.size()), true) != 0)
      throw CQxException(name + QStringLiteral(" : SendData Error"));
    int len = 0;
    ReplyWaiter waiter(DeviceId);
    if (waiter.Wait([&] { return BlkReceiveBlockHeader(DeviceId, &len); }, 1, 1) != 0 || len < 0 || len > BLK_MAX_BLOCK)
      throw CQxException(name + QStringLiteral(" : BlkReceiveBlockHeader Error"));
    if (length) *length = len;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[static_cast<std::size_t>(len) + 10]());
    int pos = 0;
    int end = 0;
    while (!end) {
      int read = 0;
      const int want = len + 1 - pos;
      if (waiter.Wait([&] { return BlkReceiveBlockData(DeviceId, buffer.get() + pos, want, &read, &end); }, 1, 1) !=
              0 ||
          (read == 0 && !end))
        throw CQxException(name + QStringLiteral(" : BlkReceiveBlockData Error"));
      pos += read;
    }
    return buffer;
  } catch (const CQxException& e) {
    if (WaitsCancelled()) ReplyOwed.store(true);
    eqdetail::Log(Serial, method, QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    eqdetail::Log(Serial, method, QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return nullptr;
}

std::unique_ptr<unsigned char[]> CEquipment::GetStructure(const QString& command, int* length) {
  return ReadStructure(command, length, "GetStructure");
}

std::unique_ptr<unsigned char[]> CEquipment::GetCommNumeric(const QString& command, int* length) {
  return ReadStructure(command, length, "GetCommNumeric");
}
