// The command primitives: every instrument command of the program goes
// through them, one command and its reply under CommLock, with retries of
// transient failures and reports of lasting ones to the main window.
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "brimlink/brimlink.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentInternal.h"

namespace eqdetail {
namespace {

struct PendingPost {
  fw::UINT message;
  fw::WPARAM wParam;
  fw::LPARAM lParam;
};

thread_local int t_lockDepth = 0;
thread_local std::vector<PendingPost> t_pending;

}  // namespace

CommLockScope::CommLockScope() {
  AppState::Get().CommLock().Lock();
  ++t_lockDepth;
}

CommLockScope::~CommLockScope() {
  --t_lockDepth;
  AppState::Get().CommLock().Unlock();
  if (t_lockDepth == 0 && !t_pending.empty()) {
    std::vector<PendingPost> posts;
    posts.swap(t_pending);
    const fw::HWND hwnd = AppState::Get().MainWindow.load();
    for (const PendingPost& p : posts) fw::PostMessage(hwnd, p.message, p.wParam, p.lParam);
  }
}

void PostToMainWindow(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (t_lockDepth > 0)
    t_pending.push_back({message, wParam, lParam});
  else
    fw::PostMessage(AppState::Get().MainWindow.load(), message, wParam, lParam);
}

fw::DWORD TickMs() {
  return static_cast<fw::DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace eqdetail

using namespace eqdetail;

namespace {

// Pause between two attempts of a failed transfer.
constexpr int kRetryPauseMs = 5;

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

int CEquipment::RetryCount() const {
  if (!AppState::Get().CommRetryEnabled.load()) return 1;
  return InWaitMeasure.load() ? 5 : 20;
}

void CEquipment::ReportSendFailure() {
  AppState& app = AppState::Get();
  if (app.MainWindow.load() == 0) return;
  const int state = app.MeasureState.load();
  if (state != 1 && state != 3) return;
  if (InWaitMeasure.load())
    PostToMainWindow(fw::WM_EQUIPMENT_EXCEPTION, 3, 0);
  else if (!app.SetRetrying(true))
    PostToMainWindow(fw::WM_EQUIPMENT_EXCEPTION, 0, 0);
}

void CEquipment::ReportReceiveFailure(int attempts, bool checkRetryEnabled) {
  AppState& app = AppState::Get();
  if (app.MainWindow.load() == 0) return;
  if (checkRetryEnabled && !app.CommRetryEnabled.load()) return;
  if (InWaitMeasure.load())
    PostToMainWindow(fw::WM_COMM_RETRY, 3, attempts);
  else if (!app.SetRetrying(true))
    PostToMainWindow(fw::WM_COMM_RETRY, 0, attempts);
}

int CEquipment::QueryTimed(int id, const QString& command, QString& reply, fw::DWORD* elapsed, bool log,
                           const char* method) {
  int result = 1;
  if (elapsed) *elapsed = 0;
  try {
    CommLockScope lock;
    reply.clear();
    const fw::DWORD start = TickMs();
    try {
      if (SendData(id, command, static_cast<int>(command.size()), log) != 0)
        throw CQxException(QString::fromLatin1(method) + QStringLiteral(" : SendData Error"));
      result = ReceiveAsciiData(id, &reply, log);
      if (elapsed) *elapsed = TickMs() - start;
    } catch (const CQxException& e) {
      Log(Serial, method, QStringLiteral("Exception"), e.message, LogError);
      result = 1;
    }
  } catch (const std::exception& e) {
    Log(Serial, method, QStringLiteral("Exception"), ExceptionText(e), LogError);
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
    CommLockScope lock;
    if (SendData(id, command, static_cast<int>(command.size()), true) != 0)
      throw CQxException(QStringLiteral("Set : SendData Error"));
    return 0;
  } catch (const CQxException& e) {
    Log(Serial, "Set", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    Log(Serial, "Set", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

int CEquipment::SendData(int id, const QString& command, int length, bool log) {
  try {
    const QString text = command.left(qMax(0, length));
    // One command is one line of at most 8191 characters: a longer text, or
    // one with a line end inside, would reach the instrument as something
    // else than what was asked.
    if (text.size() >= kTextBufferSize || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
        text.contains(QChar(0))) {
      LastLibraryError.store(BLK_ERR_PARAM);
      throw CQxException(QStringLiteral("SendData : Command Text Error"));
    }
    TextBuffer = text;
    if (!SuppressCommLog.load()) Log(Serial, "SendData", QStringLiteral("BlkSend"), text, log ? LogDebug : kNeverLogged);
    const QByteArray bytes = text.toLatin1();
    AppState& app = AppState::Get();
    QString expectedState;
    const bool integ = IsIntegCommand(text, expectedState);
    const int n = RetryCount();
    int rc = 0;
    for (int k = 0; k < n;) {
      rc = BlkSend(id, bytes.constData());
      const bool measuring = app.MeasureState.load() == 1;
      if (measuring && integ) SleepMs(app.IntegSleep.load());
      if (rc == 0) return 0;
      const int e = BlkGetLastError(id);
      if ((e & 1) == 0) {
        ++k;
        Log(Serial, "SendData", QString::asprintf("BlkGetLastError(%d)", e), QString(), LogError);
        break;
      }
      if (measuring && integ) {
        // The instrument may have carried the command out although the send
        // timed out: its integration state tells.
        QString state;
        if (BlkSend(id, ":INTEG:STAT?") == 0 && ReceiveAsciiData(id, &state, true) == 0 &&
            state.compare(expectedState, Qt::CaseInsensitive) == 0)
          return 0;
      }
      ++k;
      Log(Serial, "SendData", QString::asprintf("BlkSend Retry(%d)", k), QString(), LogDebug);
      SleepMs(kRetryPauseMs);
    }
    const int last = BlkGetLastError(id);
    Log(Serial, "SendData", QStringLiteral("Error"), QString::asprintf("BlkGetLastError(%d)[%d]", last, id), LogError);
    LastLibraryError.store(last);
    ReportSendFailure();
    return rc != 0 ? rc : 1;
  } catch (const CQxException& e) {
    Log(Serial, "SendData", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    Log(Serial, "SendData", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

int CEquipment::ReceiveAsciiData(int id, QString* reply, bool log) {
  try {
    TextBuffer.clear();
    const int n = RetryCount();
    int k = 0;
    char buffer[kTextBufferSize];
    int count = 0;
    bool ok = false;
    while (k < n) {
      if (BlkReceive(id, buffer, kTextBufferSize, &count) == 0) {
        ok = true;
        break;
      }
      const int e = BlkGetLastError(id);
      if ((e & 1) == 0) {
        ++k;
        Log(Serial, "ReceiveAsciiData", QString::asprintf("BlkGetLastError(%d)", e), QString(), LogError);
        break;
      }
      ++k;
      Log(Serial, "ReceiveAsciiData", QString::asprintf("BlkSend Retry(%d)", k), QString(), LogInformation);
      SleepMs(kRetryPauseMs);
    }
    if (ok) {
      QString text = QString::fromLatin1(buffer, qBound(0, count, kTextBufferSize));
      text.chop(1);  // the terminator
      TextBuffer = text;
      if (reply) *reply = text;
      if (!SuppressCommLog.load())
        Log(Serial, "ReceiveAsciiData", QStringLiteral("BlkReceive"), text, log ? LogDebug : kNeverLogged);
      return 0;
    }
    const int last = BlkGetLastError(id);
    LastLibraryError.store(last);
    ReportReceiveFailure(k, true);
    Log(Serial, "ReceiveAsciiData", QStringLiteral("Error"), QString::asprintf("BlkGetLastError(%d)", last), LogError);
    throw CQxException(QStringLiteral("ReceiveAsciiData : BlkReceive Error"));
  } catch (const CQxException& e) {
    Log(Serial, "ReceiveAsciiData", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    Log(Serial, "ReceiveAsciiData", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

int CEquipment::SendBin(const QString& command, const void* data, int length) {
  try {
    CommLockScope lock;
    if (length < 0 || (length > 0 && !data)) return BLK_ERR_PARAM;
    QByteArray buffer = command.toLatin1();
    buffer.append(static_cast<const char*>(data), length);
    return BlkSendByLength(DeviceId, buffer.constData(), static_cast<int>(buffer.size()));
  } catch (const std::exception& e) {
    Log(Serial, "SendBin", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

int CEquipment::GetBin(const QString& command, std::vector<float>& data, int capacity) {
  try {
    CommLockScope lock;
    const std::size_t size0 = data.size();
    const int n = RetryCount();
    int k = 0;
    while (k < n) {
      if (SendData(DeviceId, command, static_cast<int>(command.size()), true) == 0 && ReceiveBin(data, capacity) == 0)
        return 0;
      const int e = BlkGetLastError(DeviceId);
      if ((e & 1) == 0) {
        ++k;
        Log(Serial, "GetBin", QString::asprintf("BlkGetLastError(%d)", e), QString(), LogError);
        break;
      }
      data.assign(size0, 0.0f);
      ++k;
      Log(Serial, "GetBin", QString::asprintf("BlkSend Retry(%d)", k), QString(), LogDebug);
      SleepMs(kRetryPauseMs);
    }
    LastLibraryError.store(BlkGetLastError(DeviceId));
    if (k > 0) ReportReceiveFailure(k, false);
    Log(Serial, "GetBin", QStringLiteral("Exception"), QStringLiteral("GetBin : GetBin Error"), LogError);
  } catch (const std::exception& e) {
    Log(Serial, "GetBin", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

int CEquipment::ReceiveBin(std::vector<float>& data, int capacity) {
  try {
    const int n = AppState::Get().CommRetryEnabled.load() ? 20 : 1;
    Log(Serial, "ReceiveBin", QStringLiteral("BlkReceiveBlockHeader"), QStringLiteral("Start"), LogDebug);
    int length = 0;
    bool headerOk = false;
    for (int k = 0; k < n; ++k) {
      if (BlkReceiveBlockHeader(DeviceId, &length) == 0) {
        headerOk = true;
        break;
      }
      if ((BlkGetLastError(DeviceId) & 1) == 0) break;
      Log(Serial, "ReceiveBin", QString::asprintf("ReceiveBin-BlkReceiveBlockHeader Retry(%d)", k + 1), QString(),
          LogDebug);
      SleepMs(kRetryPauseMs);
    }
    if (!headerOk) throw CQxException(QStringLiteral("ReceiveBin : BlkReceiveBlockHeader Error"));
    // A length the program cannot take is refused before anything is sized
    // for it.
    if (length < 1 || length > BLK_MAX_BLOCK)
      throw CQxException(QStringLiteral("ReceiveBin : BlkReceiveBlockHeader Length Error"));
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
        Log(Serial, "ReceiveBin", QStringLiteral("buffer size over"), QString(), LogWarning);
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

    Log(Serial, "ReceiveBin", QStringLiteral("BlkReceiveBlockData"), QStringLiteral("Start"), LogDebug);
    std::memset(target, 0, static_cast<std::size_t>(length));
    int p = 0;
    int r = length;
    int end = 0;
    while (!end) {
      bool got = false;
      for (int k = 0; k < n; ++k) {
        int read = 0;
        if (BlkReceiveBlockData(DeviceId, target + p, r, &read, &end) == 0 && (read > 0 || end)) {
          Log(Serial, "ReceiveBin", QStringLiteral("BlkReceiveBlockData"),
              QString::asprintf("BufPos=%d RequestSize=%d ReadSize=%d End=%d", p, r, read, end), LogDebug);
          r -= read;
          p += read;
          got = true;
          break;
        }
        // A dropped link or a broken block is not tried again.
        if ((BlkGetLastError(DeviceId) & 1) == 0) break;
        Log(Serial, "ReceiveBin", QString::asprintf("ReceiveBin-BlkReceiveBlockData Retry(%d)", k + 1), QString(),
            LogDebug);
        SleepMs(kRetryPauseMs);
      }
      if (!got) throw CQxException(QStringLiteral("ReceiveBin : BlkReceiveBlockData Error"));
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
    Log(Serial, "ReceiveBin", QStringLiteral("Convert End"), QString(), LogDebug);
    return 0;
  } catch (const CQxException& e) {
    Log(Serial, "ReceiveBin", QStringLiteral("Error"),
        QString::asprintf("BlkGetLastError(%d)", BlkGetLastError(DeviceId)), LogError);
    Log(Serial, "ReceiveBin", QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    Log(Serial, "ReceiveBin", QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return 1;
}

std::unique_ptr<unsigned char[]> CEquipment::ReadStructure(const QString& command, int* length, const char* method) {
  const QString name = QString::fromLatin1(method);
  if (length) *length = 0;
  try {
    CommLockScope lock;
    if (SendData(DeviceId, command, static_cast<int>(command.size()), true) != 0)
      throw CQxException(name + QStringLiteral(" : SendData Error"));
    int len = 0;
    if (BlkReceiveBlockHeader(DeviceId, &len) != 0 || len < 0 || len > BLK_MAX_BLOCK)
      throw CQxException(name + QStringLiteral(" : BlkReceiveBlockHeader Error"));
    if (length) *length = len;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[static_cast<std::size_t>(len) + 10]());
    int pos = 0;
    int end = 0;
    while (!end) {
      int read = 0;
      const int want = len + 1 - pos;
      if (BlkReceiveBlockData(DeviceId, buffer.get() + pos, want, &read, &end) != 0 || (read == 0 && !end))
        throw CQxException(name + QStringLiteral(" : BlkReceiveBlockData Error"));
      pos += read;
    }
    return buffer;
  } catch (const CQxException& e) {
    Log(Serial, method, QStringLiteral("Exception"), e.message, LogError);
  } catch (const std::exception& e) {
    Log(Serial, method, QStringLiteral("Exception"), ExceptionText(e), LogError);
  }
  return nullptr;
}

std::unique_ptr<unsigned char[]> CEquipment::GetStructure(const QString& command, int* length) {
  return ReadStructure(command, length, "GetStructure");
}

std::unique_ptr<unsigned char[]> CEquipment::GetCommNumeric(const QString& command, int* length) {
  return ReadStructure(command, length, "GetCommNumeric");
}
