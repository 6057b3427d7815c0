// The QX9600's answers to the instrument interface: the capability flags and
// constants the windows ask before they offer a step, view or field, and the
// small behaviours behind element names, update rate, measure step,
// integration state and wave channels.
#include <functional>
#include <string>
#include <vector>

#include "GroupFixture.h"

namespace {

// An object as the connect step leaves a four-element instrument with both
// motor units: extended item numbering, harmonics, motor and aux options.
void Connected(CEqQX9600& eq) {
  eq.ElementNum = 4;
  // This flag decides the item limits: with it GetNumNormItemMax gives 900, while a fresh object
  // gives 200, as ItemLimitFollowsTheExtendedNumbering checks.
  eq.NumericItemExtend = true;
  eq.OptG5 = eq.OptDualHarmonics = eq.OptEX = eq.OptAddFrequency = true;
  eq.OptMotor = eq.OptMotor2 = eq.OptAux = eq.OptAux2 = true;
}

TEST(QX9600Interface, AnswersEveryFixedQuestionAsTheModelDoes) {
  CEqQX9600 eq;
  Connected(eq);
  // The rows ask through a const reference to the interface, as a caller that knows only
  // CEquipment would; IsMeasureEndFlag is the one row asked of the model object itself.
  const CEquipment& base = eq;
  struct Row {
    const char* name;
    // Flags are cast to int so that one table holds yes/no answers and numbers alike. The lambdas
    // capture by reference, so they must run while eq is alive, as the loop below does.
    std::function<int()> ask;
    int expected;
  };
  // Several rows pin both sides of a boundary. Element positions count from 0: with four elements
  // 3 is valid and 4 is not, and with the extra rows on 5 still is and 6 is not. Function names
  // run Total = 0, DC = 1, then order n at n + 1, so "500" gives 501 and "501" gives -1. Motor
  // function names match in either case ("EaM3I"), but channel names do not: "Aux8 Wind" is
  // accepted and "AUX1" is refused.
  const std::vector<Row> rows = {
      {"IsSettingFileEnable", [&] { return int(base.IsSettingFileEnable()); }, 1},
      {"IsCompatibleSetting15", [&] { return int(base.IsCompatibleSetting15()); }, 1},
      {"IsIntegTimerExtend", [&] { return int(base.IsIntegTimerExtend()); }, 1},
      {"IsIntegDARatedTimeEnable", [&] { return int(base.IsIntegDARatedTimeEnable()); }, 1},
      {"IsIntegWPTypeEnable", [&] { return int(base.IsIntegWPTypeEnable()); }, 1},
      {"IsCapability20", [&] { return int(base.IsCapability20()); }, 1},
      {"IsTrendItemExtend", [&] { return int(base.IsTrendItemExtend()); }, 1},
      {"IsTrendItemExtend2", [&] { return int(base.IsTrendItemExtend2()); }, 1},
      {"IsVectorExtend", [&] { return int(base.IsVectorExtend()); }, 1},
      {"IsBarRangeEnable", [&] { return int(base.IsBarRangeEnable()); }, 1},
      {"IsVectorDrawExtend", [&] { return int(base.IsVectorDrawExtend()); }, 1},
      {"IsModeBarHelpImage", [&] { return int(base.IsModeBarHelpImage()); }, 1},
      {"IsNullEnable", [&] { return int(base.IsNullEnable()); }, 1},
      {"IsCapability163", [&] { return int(base.IsCapability163()); }, 1},
      {"IsCapability164", [&] { return int(base.IsCapability164()); }, 1},
      {"IsPhaseDiffEnable", [&] { return int(base.IsPhaseDiffEnable()); }, 1},
      {"IsCapability324", [&] { return int(base.IsCapability324()); }, 0},
      {"IsMeasureEndFlag", [&] { return int(eq.IsMeasureEndFlag()); }, 1},
      {"IsMotorHarmonicsEnable", [&] { return int(base.IsMotorHarmonicsEnable()); }, 1},
      {"IsUpdateRateAuto", [&] { return int(base.IsUpdateRateAuto()); }, 0},
      {"GetNumNormItemMax", [&] { return base.GetNumNormItemMax(); }, 900},
      {"GetNumNormItemNum", [&] { return base.GetNumNormItemNum(); }, 901},
      {"GetElementCount", [&] { return base.GetElementCount(); }, 4},
      {"GetMatrixMode", [&] { return base.GetMatrixMode(); }, 5},
      {"GetFunctionTableIndex", [&] { return base.GetFunctionTableIndex(); }, 4},
      {"GetCapabilityLevel", [&] { return base.GetCapabilityLevel(); }, 2},
      {"GetBarOrderMax", [&] { return base.GetBarOrderMax(); }, 500},
      {"GetFunctionIndex218", [&] { return base.GetFunctionIndex218(); }, 491},
      {"GetFunctionIndex219", [&] { return base.GetFunctionIndex219(); }, 11},
      {"GetFunctionIndex220", [&] { return base.GetFunctionIndex220(); }, 501},
      {"GetFunctionIndex222", [&] { return base.GetFunctionIndex222(); }, 501},
      {"GetFunctionIndex223", [&] { return base.GetFunctionIndex223(); }, 10},
      {"GetFunctionIndex224", [&] { return base.GetFunctionIndex224(); }, 502},
      {"GetElementIndex(-3)", [&] { return base.GetElementIndex(-3); }, 0},
      {"GetElementIndex(5)", [&] { return base.GetElementIndex(5); }, 5},
      {"GetElementIndexByCount(-1)", [&] { return base.GetElementIndexByCount(-1); }, 0},
      {"GetElementIndexByCount(2)", [&] { return base.GetElementIndexByCount(2); }, 2},
      {"IsElementValid(3, rows off)", [&] { return base.IsElementValid(3, false); }, 1},
      {"IsElementValid(4, rows off)", [&] { return base.IsElementValid(4, false); }, 0},
      {"IsElementValid(5, rows on)", [&] { return base.IsElementValid(5, true); }, 1},
      {"IsElementValid(6, rows on)", [&] { return base.IsElementValid(6, true); }, 0},
      {"IsElementValid(-1, rows on)", [&] { return base.IsElementValid(-1, true); }, 0},
      {"GetListItemColumn(0)", [&] { return base.GetListItemColumn(0); }, 0},
      {"GetListItemColumn(1)", [&] { return base.GetListItemColumn(1); }, 5},
      {"GetListItemColumn(3)", [&] { return base.GetListItemColumn(3); }, 11},
      {"GetListItemColumn(8)", [&] { return base.GetListItemColumn(8); }, 16},
      {"GetFunctionIndex(Total)", [&] { return base.GetFunctionIndex(QStringLiteral("Total")); }, 0},
      {"GetFunctionIndex(DC)", [&] { return base.GetFunctionIndex(QStringLiteral("DC")); }, 1},
      {"GetFunctionIndex(500)", [&] { return base.GetFunctionIndex(QStringLiteral("500")); }, 501},
      {"GetFunctionIndex(501)", [&] { return base.GetFunctionIndex(QStringLiteral("501")); }, -1},
      {"IsMotorFunctionName(eam1u)", [&] { return int(base.IsMotorFunctionName(QStringLiteral("eam1u"))); }, 1},
      {"IsMotorFunctionName(EaM3I)", [&] { return int(base.IsMotorFunctionName(QStringLiteral("EaM3I"))); }, 1},
      {"IsMotorFunctionName(Speed1)", [&] { return int(base.IsMotorFunctionName(QStringLiteral("Speed1"))); }, 0},
      {"IsMotorFunctionName(Uthd)", [&] { return int(base.IsMotorFunctionName(QStringLiteral("Uthd"))); }, 0},
      {"GetMotorChannelUIName(Speed4)", [&] { return int(base.GetMotorChannelUIName(QStringLiteral("Speed4"))); }, 1},
      {"GetMotorChannelUIName(Torque1)", [&] { return int(base.GetMotorChannelUIName(QStringLiteral("Torque1"))); }, 1},
      {"GetMotorChannelUIName(Aux8 name)",
       [&] { return int(base.GetMotorChannelUIName(QStringLiteral("Aux8 Wind"))); }, 1},
      {"GetMotorChannelUIName(Speed5)", [&] { return int(base.GetMotorChannelUIName(QStringLiteral("Speed5"))); }, 0},
      {"GetMotorChannelUIName(Speed)", [&] { return int(base.GetMotorChannelUIName(QStringLiteral("Speed"))); }, 0},
      {"GetMotorChannelUIName(Aux9)", [&] { return int(base.GetMotorChannelUIName(QStringLiteral("Aux9"))); }, 0},
      {"GetMotorChannelUIName(AUX1)", [&] { return int(base.GetMotorChannelUIName(QStringLiteral("AUX1"))); }, 0},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the name tells which row failed,
  // since the compared expressions look the same for each.
  for (const Row& r : rows) EXPECT_EQ(r.ask(), r.expected) << r.name;
}

TEST(QX9600Interface, ItemLimitFollowsTheExtendedNumbering) {
  CEqQX9600 eq;  // before the connect step sets the extended numbering
  // The item number stays one above the maximum in both numberings: 200 and 201 here, 900 and 901
  // once extended.
  EXPECT_EQ(eq.GetNumNormItemMax(), 200);
  EXPECT_EQ(eq.GetNumNormItemNum(), 201);
  EXPECT_EQ(eq.GetNumNormItemLimit(), 255);
}

TEST(QX9600Interface, ElementAndOrderNames) {
  CEqQX9600 eq;
  Connected(eq);
  // The entry already in the list shows that names are appended: a call that cleared the list
  // first would lose "kept".
  QStringList names{QStringLiteral("kept")};
  eq.GetElementSigmaNameList(names, true);
  EXPECT_EQ(names, (QStringList{"kept", "1", "2", "3", "4", "SIGMA", "SIGMB"}));
  QStringList sigma;
  eq.GetSigmaNameList(sigma, false);
  // With the flag false the two wiring-unit names are left out, and only the four elements remain.
  EXPECT_EQ(sigma, (QStringList{"1", "2", "3", "4"}));
  QStringList orders;
  eq.GetOrderNameList(orders, true);
  // 502 entries are Total, DC and the orders 1 to 500. The size is asserted because back() below
  // needs a list that is not empty.
  ASSERT_EQ(orders.size(), 502);
  EXPECT_EQ(orders.mid(0, 3), (QStringList{"Total", "DC", "1"}));
  EXPECT_EQ(orders.back(), "500");
  std::vector<int> types{9};
  // Only the second element gets another module, so the 1 in the expected types must stand in
  // second place among the four added.
  eq.Input.Element[1].Module = qx9600::kModule5A;
  // The result counts the types added, 4, and not the vector's new size, which is 5 because the 9
  // already there is kept.
  EXPECT_EQ(eq.GetModuleTypeList(types), 4);
  EXPECT_EQ(types, (std::vector<int>{9, 0, 1, 0, 0}));
  // The next wiring unit is asked after the elements and the index moves
  // on by the element count.
  std::uint16_t index = 0;
  int wiring = -1;
  int expectedWiring = -1;
  // Starting from index 0 with four elements, the next unit is the one at 0 + 4, so asking
  // GetElementRange for 4 directly supplies both the expected result and the expected wiring.
  const int expected = eq.GetElementRange(4, &expectedWiring);
  EXPECT_EQ(eq.GetElementRangeNext(&index, &wiring), expected);
  EXPECT_EQ(wiring, expectedWiring);
  EXPECT_EQ(index, 4);
}

TEST(QX9600Interface, MeasureStepAndDataSizeFollowUpdateModeAndTrigger) {
  CEqQX9600 eq;
  struct Case {
    int updateMode, trigger, step;
    bool measureEnd;
  } cases[] = {{0, 0, 1, false}, {0, 1, 1, false}, {1, 0, 2, false}, {1, 1, 4, true}, {1, 5, 1, false}};
  for (const Case& c : cases) {
    // One object serves all cases, so both fields are set on each pass; a value left from the case
    // before would change the step.
    eq.Update.UpdateMode = c.updateMode;
    eq.Update.WaveTriggerMode = c.trigger;
    EXPECT_EQ(eq.GetMeasureStep(), c.step) << c.updateMode << "/" << c.trigger;
    EXPECT_EQ(eq.IsMeasureEndEnable(), c.measureEnd) << c.updateMode << "/" << c.trigger;
  }
  // The first five rows are accepted combinations, and their size equals the rate class: 8, 4, 2
  // gives 2. The last four give 4, either because step and trace size do not go together (2 with
  // 1, 3 with 2) or because the rate class is 0.
  struct Size {
    int step, traceSize, rateClass, size;
  } sizes[] = {{1, 1, 1, 1}, {1, 1, 2, 2}, {8, 4, 2, 2}, {2, 2, 1, 1}, {4, 8, 2, 2},
               {2, 1, 1, 4}, {4, 1, 2, 4}, {3, 2, 1, 4}, {1, 1, 0, 4}};
  for (const Size& s : sizes)
    EXPECT_EQ(eq.GetDataSize(s.step, s.traceSize, s.rateClass), s.size) << s.step << "," << s.traceSize << ","
                                                                         << s.rateClass;
}

TEST(QX9600Interface, IntegrationStatesGiveTheirStatusBits) {
  CEqQX9600 eq;
  // The seven states cover each value from 0 to 5 and one beyond them. States 0, 1 and 2 give the
  // bits 1, 2 and 4, the states 3 to 5 share 8, and 9 is answered like state 0.
  eq.Integrate.State = {0, 1, 2, 3, 4, 5, 9};
  const int bits[] = {1, 2, 4, 8, 8, 8, 1};
  for (int e = 1; e <= 7; ++e) {
    // Elements are asked by number from 1, while State is indexed from 0, hence e - 1.
    EXPECT_EQ(eq.GetTraceValue(e), eq.Integrate.State[e - 1]) << e;
    EXPECT_EQ(eq.GetTraceDataSize(e), bits[e - 1]) << e;
  }
  // Numbers on either side of 1 to 7 must not index State: the value is 0, and the size for 8 is
  // 1, the same answer state 0 gets.
  EXPECT_EQ(eq.GetTraceValue(0), 0);
  EXPECT_EQ(eq.GetTraceValue(8), 0);
  EXPECT_EQ(eq.GetTraceDataSize(8), 1);
  EXPECT_EQ(eq.GetWaveDataSize(), 1);
  // Only the first element's state changes here, so the move from 1 to 4 shows that the wave size
  // follows element 1 and not the others.
  eq.Integrate.State[0] = 2;
  EXPECT_EQ(eq.GetWaveDataSize(), 4);
  EXPECT_FALSE(eq.IsIndependentIntegration());
  eq.Integrate.Independent = 1;
  EXPECT_TRUE(eq.IsIndependentIntegration());
}

TEST(QX9600Interface, UpdateRateRangeClassAndWaveTime) {
  CEqQX9600 eq;
  struct Case {
    int rate;
    double max;
    int rateClass;
  } cases[] = {{0, 5.0, 1}, {3, 50.0, 1}, {4, 100.0, 2}, {8, 2000.0, 2}, {CEqQX9600::CRate::kAutoRate, 5.0, 1}};
  for (const Case& c : cases) {
    eq.Rate.UpdateRate = c.rate;
    // The outputs start at 0 on each pass, so one that the call leaves unfilled fails the checks
    // instead of passing with the previous case's value.
    double min = 0, max = 0, step = 0;
    eq.GetUpdateRateRange(&min, &max, &step);
    EXPECT_DOUBLE_EQ(min, 0.01) << c.rate;
    EXPECT_DOUBLE_EQ(max, c.max) << c.rate;
    EXPECT_DOUBLE_EQ(step, 0.05) << c.rate;
    EXPECT_EQ(eq.GetUpdateRateClass(), c.rateClass) << c.rate;
  }
  // Rows 0 and 16 are the ends of the time-per-division list; 17 and -1 lie just outside and give
  // 0.0 seconds.
  const std::pair<int, double> tdiv[] = {{0, 10e-6}, {6, 1e-3}, {16, 2.0}, {17, 0.0}, {-1, 0.0}};
  for (const auto& [row, seconds] : tdiv) {
    // Despite its name, GetUpdateRateValue follows the wave display's row: Rate.UpdateRate still
    // holds the automatic rate from the loop above while the seconds change.
    eq.Display.WaveTdiv = row;
    EXPECT_DOUBLE_EQ(eq.GetUpdateRateValue(), seconds) << row;
  }
}

TEST(QX9600Interface, WaveChannelsNameTheirPairsInputsAndUnits) {
  CEqQX9600 eq;
  Connected(eq);
  // The first pair is set to auxiliary inputs and the second stays a motor pair, so one object
  // shows both kinds of naming.
  eq.Input.MtrConfig = {CEqQX9600::kMtrAux, 0};
  eq.Aux.Channels[0].Unit = QStringLiteral("m/s");
  eq.Motor.Motors[2].TorqueUnit = QStringLiteral("kNm");
  eq.Motor.Motors[3].SpeedUnit = QStringLiteral("rpm");
  // Element channels come first, two for each element with voltage before current: channel 3 is I2
  // and 6 is U4. With four elements n2 is 8, so 8 to 11 belong to the first pair, 13 is Torque3
  // and 14 is Speed4.
  const int n2 = 2 * eq.ElementNum;
  struct Case {
    int channel;
    const char* name;
    const char* unit;
  } cases[] = {{3, "I2", "A"},        {6, "U4", "V"},           {n2, "AUX1", "m/s"},
               {n2 + 3, "AUX4", ""},  {n2 + 5, "Torque3", "kNm"}, {n2 + 6, "Speed4", "rpm"}};
  for (const Case& c : cases) {
    EXPECT_EQ(eq.GetMotorChannelName(c.channel), c.name) << c.channel;
    // The old text must be replaced, even by an empty unit as for AUX4; unlike the name lists,
    // this call does not append.
    QString unit = QStringLiteral("old");
    eq.GetMotorChannelNameList(unit, c.channel);
    EXPECT_EQ(unit, c.unit) << c.channel;
  }
  // Without the second unit its channels have no place of their own.
  eq.OptMotor2 = false;
  // A channel number with no input behind it falls back to the first channel's name.
  EXPECT_EQ(eq.GetMotorChannelName(n2 + 5), "U1");
}

// The answers that talk to the instrument send what the model's own
// commands are and keep the reply.
class QX9600InterfaceCommands : public qx9600test::GroupTest {};

TEST_F(QX9600InterfaceCommands, ErrorQueueRateNullAveragingAndSyncRole) {
  inst.Reply(":UPD:RATE?", "1.00E+00");
  inst.Reply(":MEAS:AVER:STAT?", "1");
  inst.Reply(":INP:NULL:STAT?", "1");
  // This script takes a regular expression, so the question mark is escaped to match the query's
  // own.
  inst.ReplyMatching(":MEAS:SYNC\\?", "SLAV");
  EXPECT_EQ(eq.SystemEClear(), 0);
  EXPECT_EQ(Sent(), (qx9600test::Commands{":SYST:ECL"}));
  inst.ClearLog();
  eq.QueryUpdateRate();
  EXPECT_EQ(Sent(), (qx9600test::Commands{":UPD:RATE?"}));
  // The reply is matched against the rate list as a number of seconds, and 1.00E+00 is row 4.
  EXPECT_EQ(eq.Rate.UpdateRate, 4);
  const struct {
    int type;
    qx9600test::Commands sent;
  } states[] = {{1, {":MEAS:AVER:STAT?"}}, {2, {":INP:NULL:STAT?"}}, {0, {":MEAS:AVER:STAT?", ":INP:NULL:STAT?"}}};
  for (const auto& s : states) {
    inst.ClearLog();
    eq.QueryNullAverageState(s.type, 1);
    EXPECT_EQ(Sent(), s.sent) << s.type;
  }
  EXPECT_EQ(eq.MeasureCalc.AveState, 1);
  EXPECT_EQ(eq.Input.Null, 1);
  inst.ClearLog();
  eq.SetSyncMeasure(1);
  // The list must hold something before front() is called, since front() on an empty vector is
  // undefined.
  ASSERT_FALSE(Sent().empty());
  EXPECT_EQ(Sent().front(), ":MEAS:SYNC SLAV");
  EXPECT_EQ(eq.GetSyncMeasure(), 1);
  EXPECT_EQ(Posts(), 0);
}

// A failed state query counts as a failure only when the low byte of the
// caller's flag says so: then the operation logs it; nothing escapes either
// way, and the state keeps its value (no reply is no 0).
TEST_F(QX9600InterfaceCommands, AFailedStateQueryIsAFailureOnlyWhenTheFlagAsks) {
  const struct {
    int flag;
    int logged;
  } cases[] = {{0, 0}, {0x100, 0}, {1, 1}};
  // Type 1 re-reads the averaging state, type 2 the NULL state.
  for (const int type : {1, 2}) {
    for (const auto& c : cases) {
      // Both states start at 1 so that a missing reply wrongly taken as 0 would show in the last
      // check.
      eq.MeasureCalc.AveState = 1;
      eq.Input.Null = 1;
      // The log runs on through all the cases of this test, so each pass compares the count with
      // its own starting point.
      const int before = testlog::Count(QStringLiteral("QueryNullAverageState"));
      // The next command gets no reply. Types 1 and 2 send a single query, so that query is the
      // one that fails, and the script is set again for each pass.
      inst.NoReplyTo(1);
      EXPECT_NO_THROW(eq.QueryNullAverageState(type, c.flag)) << type << ' ' << c.flag;
      EXPECT_EQ(testlog::Count(QStringLiteral("QueryNullAverageState")) - before, c.logged) << type << ' ' << c.flag;
      EXPECT_EQ(type == 1 ? eq.MeasureCalc.AveState : eq.Input.Null, 1) << type << ' ' << c.flag;
    }
  }
}

}  // namespace
