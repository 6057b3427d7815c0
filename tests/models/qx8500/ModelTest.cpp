// The QX8500 model object: its connect check, what Initialize learns and
// sends, and the answers computed from its state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Messages.h"
#include "framework/ui/MessageBox.h"
#include "models/qx8500/CEqQX8500.h"
#include "support/MainWindowRecorder.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace {

using Commands = std::vector<std::string>;

// Takes the recorded boxes away as it reads them, so a call returns those shown since the last one
// and a case never sees its predecessor's.
QStringList Boxes() {
  QStringList texts;
  for (const fw::MessageBoxRecord& r : fw::TakeMessageBoxRecords()) texts.append(r.request.text);
  return texts;
}

// The cases fix the order of the checks. F6.10AD fails on its number although it carries AD.
// F6.11EM lacks AD too, yet gets the emulate text, so that check precedes the advance one. Kind 15
// needs no AD but still needs F6.11 or later.
TEST(Qx8500ConnectCheck, FirmwareAndModesDecideTheConnection) {
  // The records are shared by the process, so boxes left by earlier tests are discarded first.
  fw::TakeMessageBoxRecords();
  const struct {
    const char* firmware;
    int kind;
    bool accepted;
    const char* box;  // the start of the refusal's text
  } cases[] = {{"F6.10AD", 8, false, "The firmware of connected QX8500 is non-correspondence."},
               {"F6.11", 8, false, "QX8500 can't be connected\nbecause Advance Mode"},
               {"F6.11EM", 8, false, "QX8500E can't be connected because Emulate Mode"},
               {"F6.11ADEM", 8, false, "QX8500E can't be connected because Emulate Mode"},
               {"F6.11AD", 8, true, ""},
               {"F6.11", 15, true, ""},
               {"F6.10", 15, false, "The firmware of connected QX8500 is non-correspondence."},
               {"F7.01AD", 8, true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.firmware) + " kind " + std::to_string(c.kind));
    CEqQX8500 eq;
    // The call goes through the base class, which checks that the model's override is the one
    // reached.
    CEquipment& asInterface = eq;
    EXPECT_EQ(asInterface.CheckEquipmentVersion(c.firmware, "", c.kind), c.accepted);
    const QStringList boxes = Boxes();
    if (c.accepted) {
      EXPECT_TRUE(boxes.isEmpty());
    } else {
      ASSERT_EQ(boxes.size(), 1);
      EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8(c.box))) << boxes[0].toStdString();
    }
  }
}

// Records the base operations that later parts of the driver serve.
class RecordingModel : public CEqQX8500 {
 public:
  // Notes the call and sends nothing, so no hold command appears in the command lists compared
  // below.
  int SetHold(int on) override {
    calls.push_back("SetHold " + std::to_string(on));
    return 0;
  }
  std::vector<std::string> calls;
};

// Plays a healthy four-element instrument with integration at rest, so a test changes just the
// replies it is about.
class InitializeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    // This flag belongs to the process, not the model. It is cleared before and after each test so
    // that a failure in one cannot affect how the next one reports.
    AppState::Get().CommFailureReported = false;
    id = inst.Open();
    ASSERT_GE(id, 0);
    model.DeviceId = id;
    Identify("PELMORA,531304,S1,F6.11AD", "");
    inst.ReplyMatching(":INP:MODU\\? \\d", "30");
    inst.Reply(":STAT:QMES?", "0");
    inst.Reply(":STAT:EESE?", "32899");
    inst.Reply(":STAT:FILT1?", "FALL");
    inst.Reply(":STAT:FILT2?", "FALL");
    inst.Reply(":STAT:FILT8?", "BOTH");
    inst.Reply(":STAT:FILT16?", "RISE");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
    inst.Reply(":DISP:MODE?", "NUM");
    inst.Reply(":HARM:FBAN?", "NORM");
    Integration("RES");
  }
  void TearDown() override {
    model.DeviceId = -1;
    AppState::Get().CommFailureReported = false;
  }
  // Calling it again replaces the earlier answers, which lets a test override the identity given
  // in SetUp.
  void Identify(const std::string& idn, const std::string& options) {
    inst.Reply("*IDN?", idn);
    inst.Reply("*OPT?", options);
  }
  // An integrator whose stop and reset change the state it reports.
  void Integration(const std::string& first) {
    // The handler outlives this function, so the state is held by a shared pointer that the
    // handler copies. A local variable would be gone by the first command.
    auto state = std::make_shared<std::string>(first);
    // Stop and reset change the state but answer nothing. A second call must take precedence over
    // the handler from SetUp, or a test asking for "STAR" would still be told "RES".
    inst.Handle([state](const std::string& cmd) -> std::optional<std::string> {
      if (cmd == ":INTEG:STAT?") return *state;
      if (cmd == ":INTEG:STOP") *state = "STOP";
      if (cmd == ":INTEG:RES") *state = "RES";
      return std::nullopt;
    });
  }
  // Returns the named command and all that follow it, which skips the identification queries. The
  // result is empty if the command was never sent.
  Commands From(const std::string& first) const {
    Commands out;
    bool on = false;
    for (const std::string& c : inst.Commands()) {
      on = on || c == first;
      if (on) out.push_back(c);
    }
    return out;
  }
  // Every report of a communication failure (the link's own retry report
  // or the model's post): one per burst of failures.
  int Reports() {
    int n = 0;
    // The conditional covers both comparisons, so either message adds one. Drain empties the
    // window's queue, so a second call counts afresh.
    for (const auto& m : window.Drain())
      n += m.message == fw::WM_EQUIPMENT_EXCEPTION || m.message == fw::WM_COMM_RETRY ? 1 : 0;
    return n;
  }

  // Members are destroyed from the bottom up: the model goes before the transport it talks
  // through, and the transport before the window recorder.
  testsupport::MainWindowRecorder window;
  ScriptedTransport inst;
  RecordingModel model;
  int id = -1;
};

// The reconnect's status set-up answers false when any step fails, the
// unanswered NULL query too; nothing leaves it as an exception.
TEST_F(InitializeTest, AFailedStatusSetUpAnswersFalseAndThrowsNothing) {
  // Starts as true so that the false checked below must come from the call.
  bool done = true;
  EXPECT_NO_THROW(done = model.SetStatusFilterAll());
  EXPECT_FALSE(done);
  EXPECT_EQ(inst.Count(":INP:NULL?"), 1);
}

// QMES answers 0, which makes Initialize write the enable and filter registers and read them back.
// The integration is checked again after the stop because a reset applies to a stopped integrator.
// The band is forced here since the options include G6.
TEST_F(InitializeTest, SetsUpRegistersStopsAndResetsARunningIntegrationAndForcesTheViews) {
  Integration("STAR");
  Identify("PELMORA,531304,S1,F6.11AD", "G6,DA,CC,FL");
  // 3 is none of the values expected afterwards, so a filter that was not read back would show.
  model.StatusFilter = {3, 3, 3, 3};
  ASSERT_EQ(model.Initialize(1), 0);
  EXPECT_EQ(From(":INP:MODU? 1"),
            (Commands{":INP:MODU? 1", ":INP:MODU? 2", ":INP:MODU? 3", ":INP:MODU? 4", ":STAT:QMES?",
                      ":STAT:EESE 32899", ":STAT:FILT1 FALL", ":STAT:FILT2 FALL", ":STAT:FILT8 RISE",
                      ":STAT:FILT16 RISE", ":STAT:QMES ON", ":STAT:EESE?", ":STAT:FILT1?", ":STAT:FILT2?",
                      ":STAT:FILT8?", ":STAT:FILT16?", ":STAT:ERR?", "*CLS",
                      // the state, the stop's own check, the stop and its re-read
                      ":INTEG:STAT?", ":INTEG:STAT?", ":INTEG:STOP", ":INTEG:STAT?",
                      // the state again: stopped, so reset (check, reset, re-read)
                      ":INTEG:STAT?", ":INTEG:STAT?", ":INTEG:RES", ":INTEG:STAT?", ":DISP:MODE?", ":DISP:MODE NUM",
                      ":DISP:MODE?", ":HARM:FBAN NORM", ":HARM:FBAN?"}));
  EXPECT_EQ(model.calls, Commands{"SetHold 0"});
  EXPECT_EQ(model.StatusEnable, 32899);
  // The record follows the replies, not what was sent: FILT8 is set to RISE but answers BOTH,
  // giving 2. FALL is 1 and RISE is 0.
  EXPECT_EQ(model.StatusFilter, (std::array<int, 4>{1, 1, 2, 0}));
  EXPECT_EQ(model.ElementCount, 4);
  EXPECT_TRUE(model.OptionG6 && model.OptionDA && model.OptionCC && model.OptionFL);
  EXPECT_TRUE(model.AdvanceMode);
  EXPECT_FALSE(model.OptionG5 || model.OptionDT || model.MotorOption);
  EXPECT_EQ(model.Integrate.State, 0);
}

// A QMES reply of 1 means the registers need no set-up, and an integrator in "RES" is neither
// stopped nor reset.
TEST_F(InitializeTest, RegistersAlreadySetAndIntegrationAtRestSendNothingMore) {
  inst.Reply(":STAT:QMES?", "1");
  model.ConnectMode = 1;  // a configuration file: the views stay as they are
  ASSERT_EQ(model.Initialize(1), 0);
  EXPECT_EQ(inst.Count(":STAT:QMES ON"), 0);
  EXPECT_EQ(inst.Count(":INTEG:STOP") + inst.Count(":INTEG:RES"), 0);
  EXPECT_EQ(inst.Count(":DISP:MODE NUM"), 0);
  EXPECT_EQ(inst.Count(":HARM:FBAN NORM"), 0);  // no G6
}

// The last digit of the model number gives the element count. The E model has delta and CC without
// listing any option, -MV brings the motor option, and EM in the firmware sets emulate mode. DT is
// dropped when there is just one element.
TEST_F(InitializeTest, IdentificationAndOptionsSetTheModelFlags) {
  const struct {
    const char* idn;
    const char* options;
    int elements;
    bool dt, cc, motor, g5, emulate;
  } cases[] = {
      {"PELMORA,531303,S1,F6.11AD", "", 3, false, false, false, false, false},
      {"PELMORA,QX8502E,S1,F6.11", "", 2, true, true, false, false, false},
      {"PELMORA,531301,S1,F6.11AD", "G5,DT,MTR", 1, false, false, true, true, false},  // DT needs two elements
      {"PELMORA,531304-MV,S1,F6.11AD", "G5", 4, false, false, true, true, false},
      {"PELMORA,531302,S1,F6.11EM", "DT,CC", 2, true, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idn);
    RecordingModel eq;
    eq.DeviceId = id;
    // A second connection forgets the options of the first.
    eq.OptionFL = eq.OptionG6 = eq.MotorOption = true;
    Identify(c.idn, c.options);
    ASSERT_EQ(eq.Initialize(1), 0);
    EXPECT_EQ(eq.ElementCount, c.elements);
    EXPECT_EQ(eq.OptionDT, c.dt);
    EXPECT_EQ(eq.OptionCC, c.cc);
    EXPECT_EQ(eq.MotorOption, c.motor);
    EXPECT_EQ(eq.OptionG5, c.g5);
    EXPECT_EQ(eq.EmulateMode, c.emulate);
    EXPECT_FALSE(eq.OptionFL || eq.OptionG6);
    // The cases share the fixture's connection, so this model lets go of the id before it is
    // destroyed.
    eq.DeviceId = -1;
  }
}

TEST_F(InitializeTest, AFailedModuleQueryIsReportedOnceAndAnswersOne) {
  inst.NoReplyTo(4);  // "*IDN?", "*OPT?", ":INP:MODU? 1", then this one
  EXPECT_EQ(model.Initialize(1), 1);
  EXPECT_EQ(Reports(), 1);
  // The status set-up comes after the modules, so none of it may be sent once a module query has
  // failed.
  EXPECT_EQ(inst.Count(":STAT:QMES?"), 0);
}

TEST_F(InitializeTest, AFailedStatusCommandEndsTheSequence) {
  inst.NoReplyTo(7);  // ":STAT:QMES?" after the identification and four modules
  EXPECT_EQ(model.Initialize(1), 1);
  EXPECT_EQ(inst.Count(":STAT:EESE 32899"), 0);
  EXPECT_EQ(Reports(), 1);
}

// --- Answers from the model's state ------------------------------------------

TEST(Qx8500Model, ChannelsStepsAndRates) {
  CEqQX8500 eq;
  eq.MotorOption = true;
  EXPECT_EQ(eq.GetMotorChannel(8), 8);
  EXPECT_EQ(eq.GetMotorChannelName(8), "Speed");
  eq.ElementCount = 3;
  eq.MotorOption = false;
  EXPECT_EQ(eq.GetMotorChannel(6), 10);
  EXPECT_EQ(eq.GetMotorChannelName(6), "Math1");
  EXPECT_EQ(eq.GetMotorChannel(40), 0);  // outside the channel names
  eq.MotorOption = true;
  eq.Motor.SpeedUnit = "rpm";
  QString unit;
  eq.GetMotorChannelNameList(unit, 3);
  // Voltage and current alternate from position 0, so 3 is the second element's current.
  EXPECT_EQ(unit, "A");
  eq.GetMotorChannelNameList(unit, 6);
  EXPECT_EQ(unit, "rpm");

  eq.Display.Mode = 1;  // WAVE
  eq.Display.WaveTriggerMode = 2;
  EXPECT_EQ(eq.GetMeasureStep(), 8);
  eq.Display.Mode = 0;
  // The trigger mode is still 2 here; outside the wave display it has no effect on the step.
  EXPECT_EQ(eq.GetMeasureStep(), 1);
  eq.Rate.UpdateRate = 4;
  double min = 0, max = 0, step = 0;
  eq.GetUpdateRateRange(&min, &max, &step);
  EXPECT_DOUBLE_EQ(min, 0.5);
  EXPECT_DOUBLE_EQ(max, 100.0);
  EXPECT_DOUBLE_EQ(step, 0.5);
  EXPECT_EQ(eq.GetListItemColumn(8), 18);
  EXPECT_EQ(eq.GetListItemColumn(9), 0);
  EXPECT_EQ(eq.GetFunctionNameByIndex(84), 0x2000000);
  // The full list has 91 functions, numbered 0 to 90, so 91 is one past the end and answers 0.
  // Irange is the last entry.
  EXPECT_EQ(eq.GetFunctionNameByIndex(91), 0);
  EXPECT_EQ(eq.GetFunctionIndexByName("irange"), 90);
  EXPECT_EQ(eq.GetHarmFunctionIndex("freqpll"), 9);
}

// Element numbers count from 0: module 2 on element 1 changes the second label to 2A, and the
// other three stay at 30A. Range limits are positions in a range table and depend on the crest
// factor too.
TEST(Qx8500Model, RangesFollowTheElementsModuleAndTerminal) {
  CEqQX8500 eq;
  eq.Input.Elements[1].Module = 2;
  eq.Input.CrestFactor = 6;
  EXPECT_EQ(eq.GetCurrentRangeMin(false, 1), 35);
  EXPECT_EQ(eq.GetCurrentRangeMax(false, 1), 43);
  eq.Input.CrestFactor = 3;
  // Starts as false so that the true comes from the EXT prefix in the name.
  bool external = false;
  EXPECT_EQ(eq.GetCurrentRangeByName("EXT,5.0E+00", &external, 9, 0), 24);
  EXPECT_TRUE(external);
  QStringList labels;
  EXPECT_TRUE(eq.GetCurrentRangeText(labels));
  EXPECT_EQ(labels, (QStringList{"30A", "2A", "30A", "30A"}));
  eq.ElementCount = 2;
  EXPECT_FALSE(eq.IsDeltaWiringEnable());
  // The wiring panel is offered whatever the elements' modules.
  EXPECT_TRUE(eq.IsWiringPanelEnable());
}

TEST(Qx8500Model, WiringAnswersReadTheCurrentWiring) {
  CEqQX8500 eq;
  // Looks the position up in the four-element table by name, so the test does not depend on the
  // table's order.
  eq.Input.Wiring = static_cast<int>(qx8500::CreateWiringTable(4).indexOf("P1W3,P1W3"));
  int pattern = -1;
  // With two groups of two elements, 5 is the second sum, whose first element is 2 counted from 0.
  EXPECT_EQ(eq.GetElementRange(5, &pattern), 2);
  EXPECT_EQ(pattern, 1);
  int a = 0, b = 0, c = -1;
  eq.ParseWiring(&a, &b, &c);
  // One bit per element: 0x3 is elements 1 and 2, 0xc is elements 3 and 4. The third mask starts
  // at -1, so its 0 shows that the call cleared it.
  EXPECT_EQ(a, 0x3);
  EXPECT_EQ(b, 0xc);
  EXPECT_EQ(c, 0);
  QStringList names;
  eq.GetWiringSigmaName(names, true);
  EXPECT_EQ(names, (QStringList{"1", "2", "SIGMA", "3", "4", "SIGMB"}));
  EXPECT_EQ(eq.GetWiringUnit(3), 1);
  eq.Input.Wiring = 999;  // from a file: no wiring
  // -1 marks a sum group that does not exist. A wiring position outside the table gives three of
  // them and no out-of-range access.
  EXPECT_EQ(eq.GetSigmaStartElements(), (std::array<int, 3>{-1, -1, -1}));
  eq.ElementCount = 1;
  names.clear();
  eq.GetSigmaNameList(names, true);
  EXPECT_EQ(names, QStringList{"SIGMA"});
  eq.FillWiringRecord("P1W2,P3W4");
  // P1W2 forms no sum group, so the three-phase part takes the first place although it is second
  // in the text.
  EXPECT_EQ(eq.SigmaWiringText(), (std::array<QString, 3>{"3P4W", "", ""}));
}

// The bare model lists 49 functions; all options together with flag 1 give 91. Units are taken
// from the model's current state, so F5 shows the unit of the fifth user function and the DELTA
// units depend on each group's mode.
TEST(Qx8500Model, FunctionListFollowsOptionsAndUnits) {
  CEqQX8500 eq;
  const auto tokens = [&](int flag) {
    std::vector<FunctionListItem> list;
    eq.GetFunctionList(list, 32, flag);
    QStringList out;
    for (const auto& f : list) out << f.token;
    return std::make_pair(out, list);
  };
  auto [bare, bareList] = tokens(0);
  EXPECT_FALSE(bare.contains("SPE"));
  EXPECT_FALSE(bare.contains("DELTA1"));
  EXPECT_FALSE(bare.contains("UTHD"));
  EXPECT_FALSE(bare.contains("NONE"));  // Urange, Irange
  EXPECT_EQ(bare.size(), 49);
  eq.MotorOption = eq.OptionDT = eq.OptionG5 = true;
  eq.Measure.Functions[4].FunctionUnit = "Hz";
  eq.Motor.SpeedUnit = "rpm";
  eq.Measure.DeltaModeSigma = {3, 1};  // A ST_DT, B DIFF
  auto [all, list] = tokens(1);
  EXPECT_EQ(all.size(), 91);
  // The two names come from a structured binding, which a lambda cannot capture directly before
  // C++20, hence the captures with initialisers. The token must be in the list: a missing one
  // gives -1, which turns into a huge index.
  const auto unitOf = [&all = all, &list = list](const char* token) {
    return list[std::size_t(all.indexOf(token))].unit;
  };
  EXPECT_EQ(unitOf("F5"), "Hz");
  EXPECT_EQ(unitOf("SYNC"), "rpm");
  EXPECT_EQ(unitOf("DELTA1"), "V");
  EXPECT_EQ(unitOf("DELTA2"), "");
  EXPECT_EQ(unitOf("DELTA3"), "V");
  EXPECT_EQ(unitOf("DELTA4"), "A");
  EXPECT_EQ(list[std::size_t(all.indexOf("ETA1"))].attributes, 0x20 | 0x80000);
  EXPECT_EQ(list[49].attributes, 0x1050 | 0x100000);  // U(k)
  std::vector<FunctionListItem> fixed;
  eq.GetFunctionList(fixed, 0x8000041, 0);
  ASSERT_EQ(fixed.size(), 10u);
  EXPECT_EQ(fixed[0].attributes, 0x81040);
  // The same vector is passed again without clearing; its size stays 10, so the call does not
  // append to old contents.
  eq.GetFunctionList(fixed, 7, 0);
  EXPECT_EQ(fixed.size(), 10u);
}

}  // namespace
