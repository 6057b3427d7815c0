// How the QX9600's groups reach each other through the model object: the
// read-backs after a new update rate, the input group's couplings, the one
// list of synchronization sources and the group state the shared
// operations ask.
#include <algorithm>

#include "GroupFixture.h"
#include "models/common/ModelGroupState.h"

namespace {

using qx9600test::Commands;

class CouplingsTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 2;
    eq.OptG5 = eq.OptDualHarmonics = true;
    eq.OptEX = true;
  }
  // Where a command was sent (-1 when it was not).
  std::ptrdiff_t At(const std::string& command) const {
    const Commands sent = Sent();
    const auto it = std::find(sent.begin(), sent.end(), command);
    return it == sent.end() ? -1 : it - sent.begin();
  }
};

// A new rate makes the instrument change what depends on it: the elements
// first (with the automatic update also their frequency filters and
// rectifiers), then trigger mode, integration, harmonics and the wave
// display's time per division.
TEST_F(CouplingsTest, ANewRateReadsTheDependentSettingsBackInOrder) {
  const Commands after = {":UPD:TRIG:MODE?",   ":INTEG:MODE?",      ":INTEG:WPTY?", ":INTEG:ACAL?",
                          ":HARM:CONF:ELEM1?", ":HARM:CONF:ELEM2?", ":HARM2:PLLS?", ":HARM2:ORD?",
                          ":HARM2:THD?",       ":DISP:WAVE:TDIV?"};
  struct Case {
    int updateMode;
    Commands elements;
  } const cases[] = {
      {0, {":INP:SYNC:ELEM1?", ":INP:SYNC:ELEM2?"}},
      {2,
       {":UPD:AUTO:TIM?", ":INP:FILT:FAUT:ELEM1?", ":INP:SYNC:RECT:VOLT:ELEM1?", ":INP:SYNC:RECT:CURR:ELEM1?",
        ":INP:SYNC:ELEM1?", ":INP:FILT:FAUT:ELEM2?", ":INP:SYNC:RECT:VOLT:ELEM2?", ":INP:SYNC:RECT:CURR:ELEM2?",
        ":INP:SYNC:ELEM2?"}},
  };
  inst.Reply(":UPD:RATE?", "500.0E-03");
  inst.Reply(":INP:FILT:FAUT:ELEM2?", "100.0E+00");
  AnswerEveryQuery("0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.updateMode);
    inst.ClearLog();
    eq.Update.UpdateMode = c.updateMode;
    eq.Input.Element[1].SyncSourceFilter = 0;
    eq.Rate.UpdateRate = 3;
    ASSERT_EQ(eq.Rate.Save(eq, id, 0x2), 0);
    Commands expected = {":UPD:RATE 500.0E-03", ":UPD:RATE?"};
    expected.insert(expected.end(), c.elements.begin(), c.elements.end());
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(eq.AutoUpdateMode, c.updateMode == 2);
    EXPECT_EQ(eq.Input.Element[1].SyncSourceFilter, c.updateMode == 2 ? 1 : 0);
  }
}

// A wiring change re-reads the delta sum mode right after the wiring, and
// each element's harmonics group right after that element's settings.
TEST_F(CouplingsTest, AWiringChangeReadsDeltaAndEachElementsHarmonicsGroup) {
  eq.ElementNum = 3;
  eq.OptDelta = true;
  eq.CreateWiringTable();
  AnswerEveryQuery("0");
  eq.Input.Wiring = 0;
  ASSERT_EQ(eq.Input.Save(eq, id, 2, 0x4), 0);
  const Commands sent = Sent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[1], ":INP:WIR?");
  EXPECT_EQ(sent[2], ":MEAS:DM:SIGMA?");
  for (int e = 1; e <= 3; ++e) {
    SCOPED_TRACE(e);
    const std::ptrdiff_t harmonics = At(":HARM:CONF:ELEM" + std::to_string(e) + "?");
    ASSERT_GT(harmonics, 0);
    EXPECT_EQ(sent[static_cast<std::size_t>(harmonics - 1)], ":INP:FREQ2:LEV:CURR:ELEM" + std::to_string(e) + "?");
    if (e < 3) {
      EXPECT_EQ(sent[static_cast<std::size_t>(harmonics + 1)], ":INP:CURR:TERM:ELEM" + std::to_string(e + 1) + "?");
    }
  }
  EXPECT_EQ(sent.back(), ":HARM:CONF:ELEM3?");
}

// A motor pair's new configuration reads the electrical-angle states and
// harmonics triggers of motors 1 and 3 and the pair's signal types back,
// before the NULL targets; motors the instrument lacks send nothing.
TEST_F(CouplingsTest, AMotorPairsConfigurationReadsTheMotorGroupBack) {
  struct Case {
    bool second;
    int pair;
    Commands motor;
  } const cases[] = {
      {false, 1, {":MOT1:EANG:STAT?", ":MOT1:EANG:TRIG?", ":MOT1:SPE:TYPE?", ":MOT1:TORQ:TYPE?"}},
      {true,
       2,
       {":MOT1:EANG:STAT?", ":MOT3:EANG:STAT?", ":MOT1:EANG:TRIG?", ":MOT3:EANG:TRIG?", ":MOT3:SPE:TYPE?",
        ":MOT3:TORQ:TYPE?"}},
  };
  inst.Reply(":MOT1:SPE:TYPE?", "PULS");
  inst.Reply(":MOT3:SPE:TYPE?", "PULS");
  AnswerEveryQuery("0");
  eq.OptMotor = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    eq.OptMotor2 = c.second;
    inst.ClearLog();
    eq.Motor.Motors[static_cast<std::size_t>(2 * c.pair - 2)].SpeedType = 0;
    eq.Input.MtrConfig[static_cast<std::size_t>(c.pair - 1)] = 1;
    ASSERT_EQ(eq.Input.Save(eq, id, 4, c.pair == 1 ? 0x4 : 0x20), 0);
    const Commands sent = Sent();
    ASSERT_GT(sent.size(), 2 + c.motor.size());
    const std::string conf = ":INP:MTR" + std::to_string(c.pair) + ":CONF";
    EXPECT_EQ(Commands(sent.begin(), sent.begin() + 2), (Commands{conf + " SING,ANAL", conf + "?"}));
    EXPECT_EQ(Commands(sent.begin() + 2, sent.begin() + 2 + static_cast<std::ptrdiff_t>(c.motor.size())), c.motor);
    EXPECT_EQ(sent[2 + c.motor.size()], ":INP:NULL:TARG:SPE1?");
    EXPECT_EQ(eq.Motor.Motors[static_cast<std::size_t>(2 * c.pair - 2)].SpeedType, 1);
  }
}

// The elements and motors share the model's one list, which the input and
// motor loads rebuild first, so a source of the options found since is
// matched and sent.
TEST_F(CouplingsTest, InputAndMotorLoadsRebuildTheOneSourceList) {
  eq.ElementNum = 3;
  eq.OptMotor = true;
  eq.OptMotor2 = true;
  using Load = int (*)(CEqQX9600&, int);
  const Load loads[] = {[](CEqQX9600& m, int i) { return m.Input.Load(m, i); },
                        [](CEqQX9600& m, int i) { return m.Motor.Load(m, i); }};
  inst.ReplyMatching(":INP:MODU\\? \\d", "30");
  AnswerEveryQuery("0");
  for (Load load : loads) {
    eq.SyncSourceList.Rebuild(CEqQX9600());  // seven elements, no motors
    EXPECT_EQ(load(eq, id), 0);
    QStringList tokens;
    for (const auto& row : eq.SyncSourceList.Rows()) tokens << row.token;
    EXPECT_EQ(tokens, (QStringList{"U1", "I1", "U2", "I2", "U3", "I3", "EXT", "Z1", "Z3", "NONE"}));
  }
  inst.Reply(":INP:SYNC:ELEM2?", "z3");
  inst.Reply(":MOT2:SYNC?", "ext");
  AnswerEveryQuery("0");
  ASSERT_EQ(eq.Input.Element[1].QuerySynchronize(eq, id), 0);
  ASSERT_EQ(eq.Motor.QuerySynchronize(eq, id, 2), 0);
  EXPECT_EQ(eq.Input.Element[1].Synchronize, 8);
  EXPECT_EQ(eq.Motor.Motors[1].Synchronize, 6);
  inst.ClearLog();
  eq.Input.Element[0].Synchronize = 7;
  ASSERT_EQ(eq.Input.Element[0].SetSynchronize(eq, id), 0);
  EXPECT_EQ(Sent().front(), ":INP:SYNC:ELEM1 Z1");
}

// The shared operations ask the model for the rate group's automatic state
// (not the update mode's flag) and for the high-speed page.
TEST_F(CouplingsTest, TheGroupStateIsTheRateGroupsAutoStateAndTheHighSpeedPage) {
  const groups::ModelGroupState* state = groups::GroupStateOf(eq);
  ASSERT_NE(state, nullptr);
  struct Case {
    int autoState;
    bool updateFlag;
    bool rateAuto;
  } const cases[] = {{0, false, false}, {256, false, true}, {0, true, false}};
  inst.Reply(":INTEG:MODE?", "CONT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoState);
    eq.Rate.UpdateRateAutoOnOff = c.autoState;
    eq.AutoUpdateMode = c.updateFlag;
    EXPECT_EQ(state->IsRateAutoOn(), c.rateAuto);
    // The integration mode's twin keeps the user's mode while automatic.
    eq.Integrate.SavedAutoMode = 0;
    ASSERT_EQ(eq.Integrate.QueryMode(eq, id), 0);
    EXPECT_EQ(eq.Integrate.SavedAutoMode, c.rateAuto ? 0 : 1);
  }
  eq.Display.Mode = {1, 0};
  EXPECT_FALSE(state->IsHighSpeedDisplayOn());
  eq.Display.Mode[1] = CEqQX9600::CDisplay::kHighSpeed;
  EXPECT_TRUE(state->IsHighSpeedDisplayOn());
}

}  // namespace
