#pragma once

// What the instrument tests share: a recorder for the main window's
// messages, the log, records of the simulator, and a link of a test's own
// to the simulated instrument for looking at its state.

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

#include "../brimlink/ScriptedServer.h"
#include "../brimlink/TestLog.h"
#include "brimlink/brimlink.h"
#include "base/AppState.h"
#include "framework/WindowHandles.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"

namespace insttest {

struct Message {
  fw::UINT message;
  fw::WPARAM wParam;
  fw::LPARAM lParam;
};

// Stands in for the main window: registered as AppState's main window
// while it lives.
class MainWindowRecorder : public QObject, public fw::MessageTarget {
 public:
  MainWindowRecorder() { AppState::Get().MainWindow = RegisterHandle(this); }
  ~MainWindowRecorder() override {
    AppState::Get().MainWindow = 0;
    UnregisterHandle();
  }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({message, wParam, lParam});
    return 0;
  }
  // Delivers what was posted so far (posts arrive through the event loop).
  std::vector<Message> Drain(int settleMs = 100) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < settleMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::lock_guard lock(mutex_);
    return messages_;
  }
  void Clear() {
    Drain(20);
    std::lock_guard lock(mutex_);
    messages_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<Message> messages_;
};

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
  // The same for a state that must not change: gives commands still on
  // their way 300 ms to arrive first.
  std::string AskSettled(const std::string& query) {
    QThread::msleep(300);
    return Ask(query);
  }

 private:
  int id_ = -1;
};

// An instrument of the test's own on a loopback address: each command line
// is answered from a table (no entry: no reply) or by a handler; every line
// is recorded. The object under test is given the open device id.
class ScriptedInstrument {
 public:
  ScriptedInstrument()
      : server_(testsrv::LineSession([this](const std::string& line) { return Answer(line); }, &log_)) {}

  void Reply(const std::string& command, const std::string& reply) {
    std::lock_guard lock(mutex_);
    replies_[command] = reply;
  }
  void Handle(std::function<std::optional<std::string>(const std::string&)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }
  std::vector<std::string> Lines() const { return log_.Lines(); }
  int Count(const std::string& command) const {
    int n = 0;
    for (const std::string& l : log_.Lines()) n += l == command;
    return n;
  }
  bool ok() const { return server_.ok(); }
  // Waits until every command sent so far has reached the instrument (a
  // query that is answered after them), and forgets that query again.
  void Sync(CEquipment& eq) {
    Reply("*OPC?", "1");
    QString reply;
    eq.Query(eq.DeviceId, QStringLiteral("*OPC?"), reply);
    log_.RemoveLast("*OPC?");
  }

  // Opens a raw device to the instrument and hands it to eq.
  bool Attach(CEquipment& eq, int timeoutUnits = 10) {
    int id = -1;
    if (BlkInitializeEx(8, server_.address().c_str(), &id, 50) != 0) return false;
    BlkSetTerm(id, 2, 1);
    BlkSetTimeout(id, timeoutUnits);
    eq.DeviceId = id;
    return true;
  }

 private:
  std::optional<std::string> Answer(const std::string& line) {
    std::function<std::optional<std::string>(const std::string&)> handler;
    {
      std::lock_guard lock(mutex_);
      handler = handler_;
      if (!handler) {
        const auto it = replies_.find(line);
        if (it == replies_.end()) return std::nullopt;
        return it->second;
      }
    }
    return handler(line);
  }

  std::mutex mutex_;
  std::map<std::string, std::string> replies_;
  std::function<std::optional<std::string>(const std::string&)> handler_;
  testsrv::LineLog log_;
  testsrv::ScriptedServer server_;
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
