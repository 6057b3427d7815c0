// Commands every model shares: the communication settings header, verbose
// and overlap, the status registers, clear and reset, and the wait for the
// next measurement update.
#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "base/ReplyWait.h"
#include "framework/Messages.h"
#include "framework/Numbers.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentInternal.h"

namespace {

const QString kException = QStringLiteral("Exception");

}  // namespace

int CEquipment::QueryCommValue(const char* command, int* value) {
  QString reply;
  if (Query(DeviceId, QString::fromLatin1(command), reply, true) != 0)
    throw CQxException(QString::fromLatin1(command) + QStringLiteral(" Error"));
  // The value is given back when the program leaves: a reply that is no
  // whole number (nothing, a word, "NAN") is no setting of the instrument,
  // and the connect fails before anything is changed.
  const QByteArray text = eqdetail::StripReplyHeader(reply).trimmed().toLatin1();
  const char* end = nullptr;
  const long long read = text.isEmpty() ? 0 : fw::strtoll(text.constData(), &end, 10);
  if (text.isEmpty() || end == text.constData() || *end != '\0' || read < 0 || read > 65535)
    throw CQxException(QString::fromLatin1(command) + QStringLiteral(" Error"));
  if (value) *value = static_cast<int>(read);
  return 0;
}

int CEquipment::SetCommValue(const QString& command, const char* failure) {
  if (Set(DeviceId, command) != 0) throw CQxException(QString::fromLatin1(failure));
  return 0;
}

int CEquipment::QueryCommHeader(int* value) { return QueryCommValue(":COMM:HEAD?", value); }

int CEquipment::SetCommHeader(int value) {
  return SetCommValue(QStringLiteral(":COMM:HEAD %1").arg(value ? QStringLiteral("ON") : QStringLiteral("OFF")),
                      ":COMM:HEAD Error");
}

int CEquipment::QueryCommVerbose(int* value) { return QueryCommValue(":COMM:VERB?", value); }

int CEquipment::SetCommVerbose(int value) {
  return SetCommValue(QStringLiteral(":COMM:VERB %1").arg(value ? QStringLiteral("ON") : QStringLiteral("OFF")),
                      ":COMM:VERB Error");
}

int CEquipment::QueryCommOverlap(int* value) { return QueryCommValue(":COMM:OVER?", value); }

int CEquipment::SetCommOverlap(int value) {
  return SetCommValue(QString::asprintf(":COMM:OVER %d", value), ":COMM:OVER Error");
}

int CEquipment::QueryStatusError(QString& text) {
  if (Query(DeviceId, QStringLiteral(":STAT:ERR?"), text, true) == 0) return 0;
  eqdetail::Log(QString(), "QueryStatusError", kException, QStringLiteral(":STAT:ERR? Error"), LogError);
  return 1;
}

int CEquipment::QuerStatusEESR(fw::DWORD* value, fw::DWORD* elapsed, bool log) {
  QString reply;
  const int rc = elapsed ? QueryEx(DeviceId, QStringLiteral(":STAT:EESR?"), reply, elapsed, log)
                         : Query(DeviceId, QStringLiteral(":STAT:EESR?"), reply, log);
  if (rc != 0) {
    eqdetail::Log(QString(), "QuerStatusEESR", kException, QStringLiteral(":STAT:EESR? Error"), LogError);
    return 1;
  }
  if (value) *value = static_cast<fw::DWORD>(fw::atoi(reply));
  return 0;
}

int CEquipment::SetStatusFilter(int filter, int transition) {
  static const char* const kTransitions[] = {"RISE", "FALL", "BOTH", "NEV"};
  // A transition outside the four would send a command the instrument
  // cannot take; it is refused here.
  if (transition < 0 || transition > 3 ||
      Set(DeviceId, QString::asprintf(":STAT:FILT%d %s", filter, kTransitions[transition])) != 0) {
    eqdetail::Log(QString(), "SetStatusFilter", kException, QStringLiteral(":STAT:FILT Error"), LogError);
    return 1;
  }
  return 0;
}

int CEquipment::SetStatusClear() {
  if (Set(DeviceId, QStringLiteral("*CLS")) == 0) return 0;
  eqdetail::Log(QString(), "SetStatusClear", kException, QStringLiteral("*CLS Error"), LogError);
  return 1;
}

int CEquipment::SetInitialize() {
  if (Set(DeviceId, QStringLiteral("*RST")) == 0) return 0;
  eqdetail::Log(QString(), "SetInitialize", kException, QStringLiteral("*RST Error"), LogError);
  // The main window is told whatever was reported before.
  if (AppState::Get().MainWindow.load() != 0 && !ReplyWaitsCancelled() && !ConnectingScope::Active())
    eqdetail::PostToMainWindow(fw::WM_EQUIPMENT_EXCEPTION, 0, 0);
  return 1;
}

int CEquipment::SetCommWait(int value) {
  if (Set(DeviceId, QString::asprintf(":COMM:WAIT %d", value)) == 0) return 0;
  eqdetail::Log(QString(), "SetCommWait", kException, QStringLiteral(":COMM:WAIT Error"), LogError);
  return 1;
}

int CEquipment::WaitMeasure(fw::DWORD* eesr, const std::atomic<bool>* stop, fw::DWORD* elapsed, fw::DWORD timeoutMs) {
  fw::DWORD status = 0;
  if (eesr) *eesr = 0;
  if (elapsed) *elapsed = 0;
  const fw::DWORD start = eqdetail::TickMs();
  int result = 0;
  try {
    const unsigned interval = AppState::Get().MeasureUpdateInterval.load();
    // At most a second; at least a millisecond, so an interval not yet
    // recorded never turns the wait into a busy loop.
    const fw::DWORD poll = interval < 1 ? 1 : (interval < 1000 ? interval : 1000);
    bool firstContinue = true;
    const auto stopped = [stop] { return stop && stop->load(); };
    for (;;) {
      if (stopped()) break;
      if (IsMeasureEndEnable()) {
        if (QuerStatusEESR(&status, nullptr, true) != 0) {
          result = 1;
          break;
        }
        if (status & 1) {
          eqdetail::Log(QString(), "WaitMeasure", QStringLiteral("MeasureUpdate"), QString(), LogInformation);
          break;
        }
        if (eqdetail::TickMs() - start >= timeoutMs) {
          if (!IsMeasureEndFlag()) {
            eqdetail::Log(Serial, "WaitMeasure", QStringLiteral("Query EESR Timeout"), QStringLiteral("End"), LogInformation);
            break;
          }
          if (firstContinue) {
            eqdetail::Log(Serial, "WaitMeasure", QStringLiteral("Query EESR"), QStringLiteral("Continue..."), LogInformation);
            firstContinue = false;
          }
        }
        // One poll interval by the clock (sleeps run long on a busy
        // machine), cut short by a stop.
        const fw::DWORD pollStart = eqdetail::TickMs();
        for (fw::DWORD waited = 0; waited < poll && !stopped(); waited = eqdetail::TickMs() - pollStart)
          eqdetail::SleepMs(static_cast<int>(qMin<fw::DWORD>(10, poll - waited)));
      } else {
        SetCommWait(1);
        if (QuerStatusEESR(&status, nullptr, true) != 0) {
          result = 1;
          break;
        }
        if (status & 1) break;
        eqdetail::SleepMs(1);
      }
    }
  } catch (const CQxException& e) {
    eqdetail::Log(QString(), "WaitMeasure", kException, e.message, LogError);
    result = 1;
  } catch (const std::exception& e) {
    eqdetail::Log(QString(), "WaitMeasure", kException, QString::fromLocal8Bit(e.what()), LogError);
    result = 1;
  }
  if (eesr) *eesr = status;
  if (elapsed) *elapsed = eqdetail::TickMs() - start;
  return result;
}

// Bit 15 of the status word: the update failed; bit 7: a warning.
unsigned CEquipment::UpdateExceptions(fw::DWORD eesr) const {
  return ((eesr & 0x8000) ? kUpdateFault : 0u) | ((eesr & 0x80) ? kUpdateWarning : 0u);
}
