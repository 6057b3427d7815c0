#pragma once

// What the QX8500 setting-group tests share: a model object talking to an
// in-process scripted instrument, a stand-in main window that records the
// communication-failure reports, and the test's own log.

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Messages.h"
#include "models/qx8500/CEqQX8500.h"
#include "support/RangeReplies.h"
#include "support/MainWindowRecorder.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace qx8500test {

using Commands = std::vector<std::string>;

class GroupTest : public ::testing::Test {
 protected:
  // A reply of each choice whose list holds no entry "0" names: a list of
  // numbers (update rate, wave time base, motor input ranges) or of
  // wirings (that of four elements).
  static constexpr std::pair<const char*, const char*> kChoiceReplies[] = {
      {":RATE?", "50.0E-03"},
      {":DISP:WAVE:TDIV?", "500.0E-06"},
      {":MOT:SPE:RANG?", "1.0E+00"},
      {":MOT:TORQ:RANG?", "1.0E+00"},
      {":INP:WIR?", "P1W2,P1W2,P1W2,P1W2"},
      {":INP:CFAC?", "3"}};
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
  // What the instrument answers to a query of kChoiceReplies: its list's
  // first entry, for a script whose other queries answer a plain value. An
  // instrument never answers a number or a word its list lacks. Nothing
  // for any other command.
  static std::optional<std::string> ChoiceReply(const std::string& cmd) {
    if (auto range = RangeReply(cmd)) return range;
    for (const auto& [query, reply] : kChoiceReplies)
      if (cmd == query) return std::string(reply);
    return std::nullopt;
  }
  // Every query not scripted before answered `reply` (a text query the
  // empty quoted text), save those of kChoiceReplies, which get their
  // list's first entry.
  void AnswerEveryQuery(const std::string& reply) {
    for (const auto& [query, entry] : kChoiceReplies) {
      std::string pattern(query);
      pattern.insert(pattern.size() - 1, "\\");  // the query's "?"
      inst.ReplyMatching(pattern, entry);
    }
    ReplyRanges(inst);
    inst.ReplyToEveryQuery(reply);
  }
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
