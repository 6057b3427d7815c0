// The whole program's window connecting and disconnecting several
// instruments of different families while its idle passes run, by both
// roads of the connect pane: a new connection, and the same condition as the
// last execution, each taken twice so that the second connect replaces the
// models of the first. The instruments are the simulator's, inside this
// program: the scripted transport carries the drivers' commands to them, so
// only the connect thread and the window's thread run (no simulator
// program, no socket), and the suite runs under ThreadSanitizer as it is.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "framework/ui/CommandUpdate.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "measurement/MeasureViewSlots.h"
#include "panes/CAssistantConnect.h"
#include "shell/CMainFrame.h"
#include "sim/CommandTable.h"
#include "sim/Instrument.h"
#include "sim/ModelProfile.h"
#include "sim/OutBuffer.h"
#include "sim/ScpiParser.h"
#include "support/ScriptedTransport.h"

namespace connect_while_idle_test_names {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;        // the connect pane's online button
constexpr int kRadioLastRun = 1024;  // "Same Condition as Last Execution"

// One simulated instrument inside the test program, answering the drivers
// through the scripted transport at its own loopback name. The connect
// thread and the window's thread both talk to it, one command at a time.
class InProcessInstrument {
 public:
  InProcessInstrument(const char* profile, const char* serial) : session_{QByteArray(serial), "test"} {
    sim::InstrumentConfig config;
    config.profile = sim::FindProfile(profile);
    if (config.profile) instrument_ = std::make_unique<sim::Instrument>(0, config);
    link_.Handle([this](const std::string& message) { return Answer(message); });
  }
  bool Valid() const { return instrument_ != nullptr; }

  // The connect pane's row of it, as a search finds it.
  ConnectionSetting Row(const char* model, int kind) const {
    ConnectionSetting row;
    row.Enable = true;
    row.ModelKind = kind;
    row.WireKind = 1;
    row.IP = link_.ip();
    row.Serial = QString::fromLatin1(session_.serial);
    row.Model = QString::fromLatin1(model);
    return row;
  }

 private:
  std::optional<std::string> Answer(const std::string& message) {
    std::lock_guard lock(mutex_);
    sim::OutBuffer out;
    int parts = 0;
    for (const sim::ScpiCommand& cmd : sim::ParseMessage(QByteArray::fromStdString(message))) {
      sim::CommandContext ctx(*instrument_, cmd, session_, out, parts);
      instrument_->execute(ctx);
    }
    if (parts == 0) return std::nullopt;
    return std::string(out.data(), static_cast<std::size_t>(out.size()));
  }

  const sim::SessionInfo session_;
  std::unique_ptr<sim::Instrument> instrument_;
  std::mutex mutex_;
  ScriptedTransport link_;
};

class ConnectWhileIdle : public testing::Test {
 protected:
  void SetUp() override {
    struct Kind {
      const char* profile;
      const char* model;
      int kind;
    };
    const Kind kinds[] = {{"QX7300", "QX7304", 7}, {"QX9600", "QX9604", 17}, {"QX600", "QX603", 6}};
    CAssistantConnect::NewConnectionRows.clear();
    int n = 0;
    for (const Kind& k : kinds) {
      const std::string serial = "IDLE000" + std::to_string(++n);
      instruments_.push_back(std::make_unique<InProcessInstrument>(k.profile, serial.c_str()));
      ASSERT_TRUE(instruments_.back()->Valid()) << k.profile;
      CAssistantConnect::NewConnectionRows.push_back(instruments_.back()->Row(k.model, k.kind));
    }
    // The drivers, as the program's start registers them.
    ClearModelDrivers();
    RegisterModelDrivers();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
  }
  void TearDown() override {
    ExitProgram();
    CAssistantConnect::NewConnectionRows.clear();
    CAssistantConnect::SameConditionRows.clear();
    ClearModelDrivers();
  }

  void StartProgram() {
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    deliverPosted();
    pane_ = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane_, nullptr);
  }
  void ExitProgram() {
    MeasureViewSlots::Get().Clear();
    if (w_) w_->Exit();
    w_.reset();
    frame_ = nullptr;
    pane_ = nullptr;
  }

  int Count() const { return int(instruments_.size()); }

  // The instruments the window's thread sees connected now.
  int SeenConnected() const {
    int connected = 0;
    for (int key = 0; key < Count(); ++key) {
      ConnectionSetting record;
      if (w_->app.ConfigData.GetEquipmentInfo(key, record) && record.Connected) ++connected;
    }
    return connected;
  }

  // A click on a button of the connect pane.
  void Click(int id) {
    auto* button = dynamic_cast<fw::Button*>(pane_->GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    button->Click();
  }

  // The online button, and the wait for the pane's worker, with the
  // window's idle pass run at every turn of the loop (and its own timer
  // asked for as well). The window never sees the instruments half
  // connected or half disconnected: while the worker works it sees none,
  // once it has ended all (or none, after a disconnect).
  void Online() {
    Click(kOnline);
    int passes = 0;
    std::set<int> seen;
    ASSERT_TRUE(pumpUntil(
        [&] {
          fw::RequestCommandUpdates();
          fw::UpdateCommandStates(frame_);
          ++passes;
          if (!pane_->Busy()) return true;
          seen.insert(SeenConnected());
          return false;
        },
        240000));
    EXPECT_GT(passes, 2) << "the idle passes ran while the worker worked";
    for (int connected : seen)
      EXPECT_TRUE(connected == 0 || connected == Count()) << connected << " of " << Count() << " seen connected";
  }

  // Connects, checks what the window sees, disconnects.
  void ConnectAndDisconnect(const char* road) {
    SCOPED_TRACE(road);
    Online();
    ASSERT_TRUE(pane_->Online());
    ASSERT_EQ(w_->app.ConfigData.GetEquipmentCount(), Count());
    for (int key = 0; key < Count(); ++key) {
      ConnectionSetting record;
      ASSERT_TRUE(w_->app.ConfigData.GetEquipmentInfo(key, record)) << key;
      EXPECT_TRUE(record.Connected) << key;
      EXPECT_TRUE(record.Identification.contains(record.Serial)) << record.Identification.toStdString();
    }
    // The window's view commands answer from the connected instruments.
    fw::UpdateCommandStates(frame_);
    Online();
    ASSERT_FALSE(pane_->Online());
    EXPECT_EQ(w_->app.ConfigData.GetEquipmentCount(), 0);
  }

  std::vector<std::unique_ptr<InProcessInstrument>> instruments_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  CAssistantConnect* pane_ = nullptr;
};

}  // namespace

TEST_F(ConnectWhileIdle, SeveralInstrumentsConnectAndLeaveByBothRoadsWhileTheWindowsIdlePassesRun) {
  for (int round = 0; round < 2; ++round) ConnectAndDisconnect("new connection");
  // The program started again offers the last execution's rows: the same
  // instruments, found again by their serials at their addresses, then
  // loaded from the last-condition file.
  ExitProgram();
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  Click(kRadioLastRun);
  deliverPosted();
  ASSERT_EQ(pane_->Condition(), 2);
  ASSERT_EQ(pane_->List().GetItemCount(), Count());
  for (int round = 0; round < 2; ++round) ConnectAndDisconnect("same condition as last execution");
}

}  // namespace connect_while_idle_test_names
