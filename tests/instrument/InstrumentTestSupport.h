#pragma once

// What the instrument tests share: a recorder for the main window's
// messages, the log, records of the simulator, a link of a test's own to
// the simulated instrument for looking at its state, and an instrument of
// the test's own in process.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "support/TestLog.h"
#include "brimlink/brimlink.h"
#include "support/MainWindowRecorder.h"
#include "support/ScriptedTransport.h"
#include "support/StandInOptionWords.h"
#include "base/AppState.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"

namespace insttest {

using testsupport::MainWindowRecorder;
using testsupport::Message;

// The record the program builds for a simulated instrument.
inline ConnectionSetting SimulatorRecord(int simPort, int modelKind, int wireKind = 1) {
  ConnectionSetting cs;
  cs.ModelKind = modelKind;
  cs.WireKind = wireKind;
  cs.IP = kSimulatorIp;
  cs.SimPort = simPort;
  cs.Serial = QStringLiteral("Simulator");
  return cs;
}

// A network record (host-order IP from a dotted text).
inline std::uint32_t Ip(int a, int b, int c, int d) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(b) << 16) |
         (static_cast<std::uint32_t>(c) << 8) | static_cast<std::uint32_t>(d);
}

// A separate login session to the simulator: it asks what the instrument's
// state is without going through the object under test.
class Probe {
 public:
  explicit Probe(int simPort) {
    const std::string address = "127.0.0.1," + std::to_string(simPort) + ",anonymous,40617395";
    if (BlkInitializeEx(4, address.c_str(), &id_, 50) == 0) {
      BlkSetTerm(id_, 2, 1);
      BlkSetTimeout(id_, 20);
    }
  }
  ~Probe() {
    if (id_ >= 0) BlkFinish(id_);
  }
  bool ok() const { return id_ >= 0; }
  std::string Ask(const std::string& query) {
    if (BlkSend(id_, query.c_str()) != 0) return "<send failed>";
    char buf[8192];
    int count = 0;
    if (BlkReceive(id_, buf, sizeof buf, &count) != 0) return "<no reply>";
    std::string s(buf, static_cast<std::size_t>(count));
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  void Tell(const std::string& command) { BlkSend(id_, command.c_str()); }
  // The instrument's state as this session sees it once the commands of
  // other sessions, still on their way, are carried out: asks until the
  // expected reply comes (or 3 s pass) and returns the last reply.
  std::string AskUntil(const std::string& query, const std::string& expected) {
    QElapsedTimer t;
    t.start();
    std::string reply;
    while ((reply = Ask(query)) != expected && t.elapsed() < 3000) QThread::msleep(10);
    return reply;
  }

 private:
  int id_ = -1;
};

// An instrument of the test's own, in process (support/ScriptedTransport.h):
// each command is logged and answered from the script at once.
class ScriptedInstrument : public ScriptedTransport {
 public:
  // Opens a device to it and hands it to eq.
  bool Attach(CEquipment& eq, int timeoutUnits = 10) {
    eq.DeviceId = Open(timeoutUnits);
    return eq.DeviceId >= 0;
  }
  // The network record of it that the program opens by wire 8 (the bare
  // address): EqConnect of the record reaches this script.
  ConnectionSetting Record(int modelKind, const QString& serial = QStringLiteral("S1")) const {
    ConnectionSetting cs;
    cs.ModelKind = modelKind;
    cs.WireKind = 1;
    cs.IP = ip();
    cs.Serial = serial;
    return cs;
  }
  // Answers the questions of the connect sequence as an instrument in a
  // state of its own: header and verbose on, overlap 3.
  void Identify(const std::string& model, const std::string& serial = "S1") {
    Reply("*IDN?", "MAKER," + model + "," + serial + ",F2.41");
    Reply("*OPT?", "G6,DT");
    Reply(":STAT:ERR?", "0,\"No error\"");
    Reply(":COMM:HEAD?", ":COMMUNICATE:HEADER 1");
    Reply(":COMM:VERB?", ":COMMUNICATE:VERBOSE 1");
    Reply(":COMM:OVER?", ":COMMUNICATE:OVERLAP 3");
  }
};

// Restores the process-wide fields a test changed.
struct AppStateGuard {
  ~AppStateGuard() {
    AppState& a = AppState::Get();
    a.CommFailureReported = false;
    a.MeasureState = 0;
    a.MeasureUpdateInterval = 0;
    a.IntegSleep = 300;
    a.EmulateModeExclusion = 0;
    a.SearchBaudIndex = 0;
    a.SetSettingsFilePath(QString());
  }
};

}  // namespace insttest
