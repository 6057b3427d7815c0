#pragma once

// What the QX9600 setting-group tests share: a model object talking to an
// in-process scripted instrument, a stand-in main window that records the
// communication-failure posts, and the test's own log.

#include <gtest/gtest.h>

#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Messages.h"
#include "instrument/ParamItem.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RangeTables.h"
#include "support/RangeReplies.h"
#include "support/MainWindowRecorder.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace qx9600test {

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
  void TearDown() override { AppState::Get().CommFailureReported = false; }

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
  Commands Sent() const { return inst.Commands(); }
  // The queries that choose from a list "0" names no entry of (a list of
  // numbers: ranges, rates, time bases, counts, crest factors), as
  // whole-command patterns, and the list's first entry.
  static constexpr std::pair<const char*, const char*> kChoices[] = {
      {R"(:DISP:WAVE:TDIV\?)", "10.0E-06"}, {R"(:MOT\d:(SPE|TORQ):RANG\?)", "1.0E+00"},
      {R"(:AUX\d:RANG\?)", "1.0E+00"},     {R"(:HARM:CONF:ELEM\d\?)", "1"},
      {R"(:HARM\d:POIN\?)", "8192"},       {R"(:UPD:RATE\?)", "50.0E-03"},
      {R"(:UPD:AUTO:TIM\?)", "1"},          {R"(:INP:CFAC\?)", "3"},
      // Integers whose range holds no 0: the numeric pages are 1 to 999.
      {R"(:DISP:NUM\d:NORM:\w+:PAGE\?)", "1"}};
  // What the instrument answers to a query of kChoices or the wiring query:
  // the list's first entry, for a script whose other queries answer a
  // plain value. An instrument never answers a number or a word its list
  // lacks. Nothing for any other command.
  static std::optional<std::string> ChoiceReply(const std::string& cmd, int elements) {
    if (cmd == ":INP:WIR?") return SinglePhaseWiring(elements);
    if (auto range = RangeReply(cmd)) return range;
    for (const auto& [pattern, reply] : kChoices)
      if (std::regex_match(cmd, std::regex(pattern))) return std::string(reply);
    return std::nullopt;
  }
  // Every query not scripted before answered `reply` (a text query the
  // empty quoted text), save those of ChoiceReply, which get their list's
  // first entry (the wiring of the element count the model has now).
  void AnswerEveryQuery(const std::string& reply) {
    inst.ReplyMatching(R"(:INP:WIR\?)", SinglePhaseWiring(eq.ElementNum));
    for (const auto& [pattern, entry] : kChoices) inst.ReplyMatching(pattern, entry);
    ReplyRanges(inst);
    inst.ReplyToEveryQuery(reply);
  }
  // The current range queries answered as the instrument holds each element
  // now: the first range of its module, terminal and sensor type (a
  // current-sensor module's sensor ranges hold no 1 A, so the common range
  // reply names none of them).
  void AnswerCurrentRangesAsTheElementsStand() {
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      static const std::regex query(R"(:INP:CURR:RANG:ELEM(\d)\?)");
      std::smatch m;
      if (!std::regex_match(cmd, m, query)) return std::nullopt;
      const int element = std::stoi(m[1].str()) - 1;
      const int terminal = eq.Input.Element[std::size_t(element)].Terminal;
      for (const RangeEntry& row : qx9600::CurrentRangeTable()) {
        bool external = false;
        if (eq.GetCurrentRangeByName(row.command, &external, terminal, element) >= 0)
          return row.command.toStdString();
      }
      return std::nullopt;
    });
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
  CEqQX9600 eq;
  int id = -1;
};

// The choice texts of a list, in order.
inline QStringList Texts(const ParamItem& item) {
  QStringList out;
  for (int i = 0; i < item.Count(); ++i) out << item.GetChoiceText(i);
  return out;
}

// A panel's pair (the Get and the Set of its record) against an instrument
// that answers every query with "0".
class PairTest : public GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    AnswerEveryQuery("0");
    // (A display configuration names its display kinds.)
    inst.Reply(":DISP:CONF?", "NUM");
  }
  // The setting commands sent so far, without the queries.
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  // Each setting's query answers what its last set sent, as an instrument
  // that takes every value does; the others still answer "0".
  void EchoSettings() {
    auto last = std::make_shared<std::map<std::string, std::string>>();
    inst.Handle([last](const std::string& cmd) -> std::optional<std::string> {
      if (cmd.back() == '?') {
        const auto it = last->find(cmd);
        return it == last->end() ? std::nullopt : std::optional<std::string>(it->second);
      }
      if (const std::size_t space = cmd.find(' '); space != std::string::npos)
        (*last)[cmd.substr(0, space) + "?"] = cmd.substr(space + 1);
      return std::nullopt;
    });
  }
  // The record of `element` as a Get of every field leaves it.
  template <class R>
  R Read(int (CEqQX9600::*get)(R*, int, int, int), int element = 0) {
    R r;
    r.Mask = -1;
    EXPECT_EQ((eq.*get)(&r, element, 0, 0), 0);
    return r;
  }
};

}  // namespace qx9600test
