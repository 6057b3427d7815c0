#pragma once

// What the QX8500 setting-group tests share: a model object talking to an
// in-process scripted instrument, a stand-in main window that records the
// communication-failure reports, and the test's own log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Messages.h"
#include "models/qx8500/CEqQX8500.h"
#include "support/MainWindowRecorder.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace qx8500test {

using Commands = std::vector<std::string>;

class GroupTest : public ::testing::Test {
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
  // Every report of a communication failure (the link's own retry report
  // or a group's post): one per burst of failures.
  int Reports() {
    int n = 0;
    for (const auto& m : window.Drain())
      n += m.message == fw::WM_EQUIPMENT_EXCEPTION || m.message == fw::WM_COMM_RETRY ? 1 : 0;
    return n;
  }
  Commands Sent() const { return inst.Commands(); }
  // What a call throws ("" when nothing).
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
  CEqQX8500 eq;
  int id = -1;
};

}  // namespace qx8500test
