#pragma once

// What the QX600 tests share: a model object talking to an in-process
// scripted instrument, a stand-in main window that records the
// communication-failure reports, and the test's own log.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Messages.h"
#include "models/qx600/CEqQX600.h"
#include "support/MainWindowRecorder.h"
#include "support/RangeReplies.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace qx600test {

using Commands = std::vector<std::string>;

class Qx600Test : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    id = inst.Open();
    ASSERT_GE(id, 0);
    eq.DeviceId = id;
  }
  void TearDown() override {
    eq.DeviceId = -1;
    AppState::Get().CommFailureReported = false;
  }
  int Reports() {
    int n = 0;
    for (const auto& m : window.Drain())
      n += m.message == fw::WM_EQUIPMENT_EXCEPTION || m.message == fw::WM_COMM_RETRY ? 1 : 0;
    return n;
  }
  Commands Sent() const { return inst.Commands(); }
  // The commands from the first `first` on.
  Commands From(const std::string& first) const {
    Commands out;
    bool on = false;
    for (const std::string& c : inst.Commands()) {
      on = on || c == first;
      if (on) out.push_back(c);
    }
    return out;
  }
  // An integrator whose stop and reset change the state it reports.
  void Integration(const std::string& first) {
    auto state = std::make_shared<std::string>(first);
    inst.Handle([state](const std::string& cmd) -> std::optional<std::string> {
      if (cmd == ":INTEG:STAT?") return *state;
      if (cmd == ":INTEG:STOP") *state = "STOP";
      if (cmd == ":INTEG:RES") *state = "RES";
      return std::nullopt;
    });
  }
  template <class F>
  static std::string Thrown(F&& call) {
    try {
      call();
    } catch (const CQxException& e) {
      return e.message.toStdString();
    }
    return {};
  }

  testsupport::MainWindowRecorder window;
  ScriptedTransport inst;
  CEqQX600 eq;
  int id = -1;
};

}  // namespace qx600test
