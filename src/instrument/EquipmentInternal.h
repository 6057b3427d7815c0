#pragma once

// Helpers shared by the files that implement CEquipment.

#include <QString>

#include "base/AppLog.h"
#include "framework/WinTypes.h"
#include "instrument/CommLock.h"

namespace eqdetail {

// The level that a log entry asked with log = false gets: above every
// configured level, so it is never written.
constexpr LogLevel kNeverLogged = static_cast<LogLevel>(5);

inline void Log(const QString& prefix, const char* method, const QString& description, const QString& details,
                LogLevel level) {
  WriteAppLog(prefix, QStringLiteral("CEquipment"), QString::fromLatin1(method), description, details, level);
}

// The primitives' hold of CommLock for one exchange. A wait the thread's
// watch gave up holds nothing; the exchange then fails at once, as every
// command of that thread does (nothing is sent, nothing parsed).
class ExchangeLock {
 public:
  ExchangeLock() : scope_(::CommLockScope::Kind::kExchange) {}

 private:
  ::CommLockScope scope_;
};
using CommLockScope = ExchangeLock;

// Posts to the main window now, or when this thread's CommLockScope ends.
void PostToMainWindow(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam);

// The value part of a reply that may repeat its header (the instrument's
// header switch is as the operator left it): the text after the first
// blank, or the whole reply when it has none. ":COMM:HEAD 1" and "1" both
// give "1".
QString StripReplyHeader(const QString& reply);

// Milliseconds of a monotonic clock.
fw::DWORD TickMs();

// Sleeps ms milliseconds.
void SleepMs(int ms);

}  // namespace eqdetail
