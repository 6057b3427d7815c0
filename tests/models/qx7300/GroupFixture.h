#pragma once

// What the setting-group tests share: a QX7300 model object talking to an
// in-process scripted instrument, a stand-in main window that records the
// communication-failure posts, and the test's own log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Messages.h"
#include "models/qx7300/CEqQX7300.h"
#include "support/MainWindowRecorder.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace grouptest {

using Commands = std::vector<std::string>;

class GroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    id = inst.Open();
    ASSERT_GE(id, 0);
  }
  void TearDown() override { AppState::Get().CommFailureReported = false; }

  // Every option of the model on (the groups' gates open).
  void AllOptions() {
    eq.OptionG5 = eq.OptionG6 = eq.OptionDA = eq.OptionAUX = eq.OptionHS = eq.OptionMTR = eq.OptionEX = 1;
    eq.OptionDT = eq.OptionFQ = eq.OptionCC = eq.OptionEC = eq.OptionPD = eq.OptionG7 = 1;
  }

  // The communication-failure messages posted to the main window so far.
  int Posts() {
    int n = 0;
    for (const auto& m : window.Drain()) n += m.message == fw::WM_EQUIPMENT_EXCEPTION ? 1 : 0;
    return n;
  }

  // Every report of a communication failure (the link's own retry report
  // or a group's post): one per burst of failures.
  int Reports() {
    int n = 0;
    for (const auto& m : window.Drain())
      n += m.message == fw::WM_EQUIPMENT_EXCEPTION || m.message == fw::WM_COMM_RETRY ? 1 : 0;
    return n;
  }

  // The settings whose entries are numbers none of which is 0 (harmonics
  // groups, FFT point counts, numeric pages, crest factors) answer their
  // first entry as the instrument spells it; install before a catch-all
  // pattern.
  void NumberLists() {
    inst.Reply(":INP:CFAC?", "3");
    inst.ReplyMatching(":HARM:CONF:ELEM\\d\\?", "1");
    inst.Reply(":HARM1:POIN?", "8192");
    inst.ReplyMatching(":DISP:NUM:.*:PAGE\\?", "1");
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
  CEqQX7300 eq;
  int id = -1;
};

}  // namespace grouptest
