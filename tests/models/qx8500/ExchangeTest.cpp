// The QX8500's group exchange over a scripted instrument that answers each
// query with the value last set: element numbering, range stepping and
// re-reads, numeric items, integration controls and state, the wave time
// base and the motor range limits.
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "GroupFixture.h"
#include "base/AppState.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/qx8500/RangeTables.h"

namespace {

using qx8500test::Commands;

// Fills a record, passes it to a Set or Get method of the model object, then checks the commands
// sent, the values left in the record and the object's own fields. The scripted instrument is a
// small store keyed by command header: a set command writes it and a query reads it, so a
// read-back meets the value just sent. Answer() plants a value before a call, and Sets() filters
// the command log down to the commands without a question mark. The log grows until ClearLog(), so
// tests that compare command lists over several steps clear it in between.
class ExchangeTest : public qx8500test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    // An instrument that keeps what it was sent: a query answers the last
    // value of its header, else "0" (or the first entry of a list "0"
    // names no entry of); the integration state is scripted.
    inst.Handle([s = store](const std::string& cmd) -> std::optional<std::string> {
      const std::size_t q = cmd.find('?');
      if (q != std::string::npos) {
        const auto it = s->find(cmd.substr(0, q));
        if (it != s->end()) return it->second;
        if (auto shape = ScriptedTransport::ZeroShapeReply(cmd)) return shape;
        return ChoiceReply(cmd).value_or("0");
      }
      const std::size_t space = cmd.find(' ');
      // Splits at the first space: ":NUM:NORM:NUM 255" stores "255" under ":NUM:NORM:NUM". A
      // command without an argument, such as ":INTEG:STAR", stores nothing, so the integration
      // state stays what the test scripted.
      if (space != std::string::npos) (*s)[cmd.substr(0, space)] = cmd.substr(space + 1);
      return std::nullopt;
    });
  }
  // Takes the header without its question mark, since the lookup cuts it off. A later set command
  // with the same header overwrites the value.
  void Answer(const std::string& header, const std::string& value) { (*store)[header] = value; }
  // The commands sent that set something.
  Commands Sets() const {
    Commands out;
    for (const std::string& c : Sent())
      if (c.find('?') == std::string::npos) out.push_back(c);
    return out;
  }
  // Four elements wired `wiring`.
  void Wire(const QString& wiring, int elements = 4) {
    eq.ElementCount = elements;
    eq.CreateWiringTable();
    eq.Input.Wiring = static_cast<int>(eq.WiringTable().indexOf(wiring));
    ASSERT_GE(eq.Input.Wiring, 0) << wiring.toStdString();
  }

  // Shared with the reply handler, which keeps its own reference: the members of this class are
  // destroyed before the base's instrument, and the handler must not be left with a dead map.
  std::shared_ptr<std::map<std::string, std::string>> store = std::make_shared<std::map<std::string, std::string>>();
};

TEST_F(ExchangeTest, ElementNumbersBeyondTheElementsAddressTheFirstElementOfTheirSumGroup) {
  const struct {
    const char* wiring;
    int elements;
    int number;  // the record's element number
    // The element expected to answer. With four elements wired "P1W3,P1W3", 5 and 6 name the sum
    // groups, which begin at elements 1 and 3; in "P1W2,P3W4" the group named 5 begins at element
    // 2. Zero and negative numbers fall back to element 1.
    int element;
  } cases[] = {{"P1W3,P1W3", 4, 6, 3}, {"P1W3,P1W3", 4, 5, 1}, {"P1W3,P1W3", 4, 0, 1}, {"P1W3,P1W3", 4, -3, 1},
               {"P1W2,P1W3", 3, 4, 2}, {"P1W2,P1W2", 2, 3, 1}, {"P1W3,P1W3", 4, 4, 4}, {"P1W2,P3W4", 4, 5, 2}};
  for (const auto& c : cases) {
    Wire(QString::fromLatin1(c.wiring), c.elements);
    // Each element's filter holds its own index, so the value read back tells which element was
    // addressed: number 6 in the first case must give 2, that is element 3.
    for (int e = 0; e < 4; ++e) eq.Input.Elements[std::size_t(e)].LineFilter = e;
    FilterGroup r;
    r.Mask = 0x1;
    r.Element = c.number;
    EXPECT_EQ(eq.GetFilter(&r), 0);
    EXPECT_EQ(r.LineFilter, c.element - 1) << c.wiring << " " << c.number;
  }
}

TEST_F(ExchangeTest, OneValueServesEveryRatioItsBitsChoose) {
  ScalingGroup r;
  r.Mask = 0x880;
  r.RatioValue = 2.5;
  r.Element = 2;
  EXPECT_EQ(eq.SetScaling(&r), 0);
  EXPECT_EQ(Sets(), (Commands{":INP:SCAL:PT:ELEM2 2.5000", ":INP:SCAL:CT:ELEM2 2.5000"}));
  EXPECT_EQ(eq.Input.Elements[1].PtRatio, 2.5);
  EXPECT_EQ(eq.Input.Elements[1].CtRatio, 2.5);
  // Several bits in a Get: the last one listed is left in the record.
  eq.Input.Elements[1].ScalingFactor = 7.0;
  r.Mask = 0x8880;
  eq.GetScaling(&r);
  EXPECT_EQ(r.RatioValue, 7.0);
}

TEST_F(ExchangeTest, RangeStepsStopAtTheEndsOfTheElementsRows) {
  CEqQX8500::CInputElement& el = eq.Input.Elements[0];
  const int vmax = eq.GetVoltageRangeMax(0);
  const int vmin = eq.GetVoltageRangeMin(0);
  const int cmax = eq.GetCurrentRangeMax(false, 0);
  const QString vtop = qx8500::VoltageRow(vmax).command;
  const QString vnext = qx8500::VoltageRow(vmax - 1).command;
  // 0x200 steps the voltage range up, 0x400 steps it down, and 0x2000 steps the current range up;
  // a step beyond an end sends nothing. Up and down together from the top send the top row once,
  // while down alone sends row vmax - 1. With the auto bit 0x2 in the mask, just the auto command
  // goes out.
  const struct {
    int mask;
    int voltage;
    int current;
    Commands sets;
  } cases[] = {
      {0x200, vmax, 0, {}},
      {0x400, vmin, 0, {}},
      {0x2000, 0, cmax, {}},
      {0x200 | 0x400, vmax, 0, {":INP:VOLT:RANG:ELEM1 " + vtop.toStdString()}},
      {0x400, vmax, 0, {":INP:VOLT:RANG:ELEM1 " + vnext.toStdString()}},
      {0x2 | 0x200, vmax, 0, {":INP:VOLT:AUTO:ELEM1 ON"}},
  };
  for (const auto& c : cases) {
    // The store keeps what the previous case sent, so it is set to the same row as the object;
    // otherwise a read-back could bring in the earlier case's row.
    Answer(":INP:VOLT:RANG:ELEM1", qx8500::VoltageRow(c.voltage).command.toStdString());
    Answer(":INP:CURR:RANG:ELEM1", qx8500::CurrentRow(c.current).command.toStdString());
    el.VoltageRange = c.voltage;
    el.CurrentRange = c.current;
    inst.ClearLog();
    RangeGroup r;
    r.FieldMask = c.mask;
    r.VoltageAuto = 1;
    r.ElementNumber = 1;
    EXPECT_EQ(eq.SetRange(&r), 0) << std::hex << c.mask;
    EXPECT_EQ(Sets(), c.sets) << std::hex << c.mask;
  }
}

TEST_F(ExchangeTest, RangeReadBacksFillTheRecord) {
  Answer(":INP:VOLT:RANG:ELEM2", "300.0E+00");
  Answer(":INP:VOLT:AUTO:ELEM2", "1");
  Answer(":INP:CURR:RANG:ELEM2", "5.0E+00");
  Answer(":INP:CURR:AUTO:ELEM2", "ON");
  const struct {
    // These masks count as whole values, not as bits: 0x30000 contains 0x20000 yet asks for the
    // voltage alone, and -1 contains the step bits yet sends six queries and no set.
    int mask;
    Commands sent;
  } cases[] = {{0x20000, {":INP:CURR:AUTO:ELEM2?", ":INP:CURR:RANG:ELEM2?"}},
               {0x30000, {":INP:VOLT:AUTO:ELEM2?", ":INP:VOLT:RANG:ELEM2?"}},
               {-1,
                {":INP:VOLT:RANG:ELEM2?", ":INP:VOLT:AUTO:ELEM2?", ":INP:CURR:RANG:ELEM2?", ":INP:CURR:AUTO:ELEM2?",
                 ":INP:CURR:MODE:ELEM2?", ":INP:VOLT:MODE:ELEM2?"}}};
  for (const auto& c : cases) {
    inst.ClearLog();
    RangeGroup r;
    r.FieldMask = c.mask;
    r.ElementNumber = 2;
    EXPECT_EQ(eq.SetRange(&r), 0);
    EXPECT_EQ(Sent(), c.sent) << std::hex << c.mask;
    if (c.mask == 0x20000) {
      EXPECT_EQ(r.CurrentAuto, 1);
      EXPECT_EQ(r.CurrentRangeText, qx8500::CurrentRow(eq.Input.Elements[1].CurrentRange).number);
    }
    if (c.mask == 0x30000) {
      EXPECT_EQ(r.VoltageAuto, 1);
      EXPECT_EQ(r.VoltageRangeText, QStringLiteral("300"));
    }
  }
  // The auto-range poll lets a failure through to its caller.
  inst.NoReplyTo(1);
  RangeGroup all;
  all.FieldMask = -1;
  all.ElementNumber = 1;
  EXPECT_FALSE(Thrown([&] { eq.SetRange(&all); }).empty());
}

TEST_F(ExchangeTest, NumericItemsGoToTheInstrumentWithinTheTablesOnly) {
  NumericGroup count;
  count.Mask = 0x1;
  count.ItemCount = 10;
  EXPECT_EQ(eq.SetNumeric(&count), 0);
  EXPECT_EQ(Sets(), Commands{":NUM:NORM:NUM 255"});
  // An index outside its table is refused before anything is stored or sent.
  const struct {
    int mask;
    // The normal table takes 0 to 254 and the list table 0 to 63, so 255 and 64 are the first
    // beyond. Mask 0x3 also chooses the count, and nothing goes out for that either: the index is
    // checked first.
    int index;
  } refused[] = {{0x2, 255}, {0x2, -1}, {0x8, 64}, {0x8, -900}, {0x3, 900}};
  for (const auto& c : refused) {
    inst.ClearLog();
    const auto before = eq.Numeric.NumericItem;
    NumericGroup r;
    r.Mask = c.mask;
    r.ItemIndex = c.index;
    EXPECT_EQ(eq.SetNumeric(&r), 1) << c.index;
    EXPECT_TRUE(Sent().empty()) << c.index;
    EXPECT_EQ(eq.Numeric.NumericItem, before);
  }
  EXPECT_EQ(Reports(), 0);
  // The last slot of each table is taken.
  NumericGroup last;
  last.Mask = 0x2;
  // Indexes count from 0 and the instrument's items from 1, so slot 254 is ITEM255 and element 1
  // is sent as 2.
  last.ItemIndex = 254;
  last.Function = 1;
  last.Element = 1;
  EXPECT_EQ(eq.SetNumeric(&last), 0);
  EXPECT_EQ(Sets(), Commands{":NUM:NORM:ITEM255 I,2,TOT"});
}

TEST_F(ExchangeTest, AnItemBeyondTheSumGroupsIsRepairedWhereItWasAsked) {
  eq.ElementCount = 4;  // 4 elements and 2 sum groups: elements 0 to 5
  eq.Numeric.NumericItem[3] = {1, 6, 0};
  // Both tables hold a bad item in the same slot, so a repair made in the wrong table would show.
  eq.Numeric.ListItem[3] = {0, 7, 0};
  const models::ItemCode normalBefore = eq.Numeric.NumericItem[3];
  NumericGroup list;
  list.Mask = 0x8;
  list.ItemIndex = 3;
  eq.GetNumeric(&list);
  EXPECT_EQ(list.Element, 0);
  EXPECT_EQ(Sets(), Commands{":NUM:LIST:ITEM4 U,1"});
  EXPECT_EQ(eq.Numeric.NumericItem[3], normalBefore);  // the normal item is not touched
  inst.ClearLog();
  NumericGroup normal;
  normal.Mask = 0x2;
  normal.ItemIndex = 3;
  eq.GetNumeric(&normal);
  EXPECT_EQ(normal.Element, 0);
  EXPECT_EQ(Sets(), Commands{":NUM:NORM:ITEM4 I,1,TOT"});
  // Beyond the count (or the table) there is no item.
  eq.Numeric.NormalNumber = 3;
  inst.ClearLog();
  // With a count of 3 the slots in use are 0 to 2, so index 3 is the first beyond. Function -1
  // marks the missing item, and no repair is sent.
  eq.GetNumeric(&normal);
  EXPECT_EQ(normal.Function, -1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ExchangeTest, IntegrationStartRefusedWhileRunningStillRereadsTheRanges) {
  eq.ElementCount = 2;
  eq.Input.Null = 1;
  Answer(":INTEG:STAT", "STAR");
  IntegrateGroup r;
  r.Mask = 0x4;
  EXPECT_EQ(eq.SetIntegrate(&r), 7);
  const Commands sent = Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), ":INTEG:STAR"), 0);
  for (const char* c : {":INP:VOLT:AUTO:ELEM1?", ":INP:CURR:RANG:ELEM2?"})
    EXPECT_EQ(std::count(sent.begin(), sent.end(), c), 1) << c;
  EXPECT_EQ(eq.Input.Null, 1);
  // Accepted: NULL is off.
  Answer(":INTEG:STAT", "RES");
  EXPECT_EQ(eq.SetIntegrate(&r), 0);
  EXPECT_EQ(eq.Input.Null, 0);
  // Stop and reset read NULL back.
  Answer(":INTEG:STAT", "STOP");
  inst.ClearLog();
  r.Mask = 0x10;
  EXPECT_EQ(eq.SetIntegrate(&r), 0);
  EXPECT_EQ(Sent().back(), ":INP:NULL?");
}

TEST_F(ExchangeTest, IntegrationStateMovesTheIndicator) {
  const struct {
    const char* state;
    int mode;
    // Differs from the expected result in seven of the eight rows, so an update that did nothing
    // would show; the row for STOP in mode 3 starts at its result, 5.
    int before;
    int after;
  } cases[] = {{"RES", 0, 4, 0},  {"READ", 2, 0, 4}, {"STAR", 0, 0, 4}, {"STOP", 1, 4, 5},
               {"STOP", 2, 4, 6}, {"STOP", 3, 5, 5}, {"TIM", 0, 4, 6},  {"ERR", 0, 4, 6}};
  for (const auto& c : cases) {
    Answer(":INTEG:STAT", c.state);
    eq.Integrate.Mode = c.mode;
    AppState::Get().IntegrationStatus = c.before;
    EXPECT_TRUE(eq.UpdateIntegStatus(0));
    EXPECT_EQ(AppState::Get().IntegrationStatus.load(), c.after) << c.state << " mode " << c.mode;
  }
  // A normal integration with a timer is asked twice.
  eq.Integrate.Mode = 0;
  eq.Integrate.TimerSecond = 10;
  inst.ClearLog();
  eq.UpdateIntegStatus(0);
  EXPECT_EQ(Sent(), (Commands{":INTEG:STAT?", ":INTEG:STAT?"}));
  inst.NoReplyTo(1);
  EXPECT_FALSE(eq.UpdateIntegStatus(0));
  AppState::Get().IntegrationStatus = 0;
}

TEST_F(ExchangeTest, WaveTimeBaseGoesInSecondsWhateverTheBand) {
  eq.Harmonics.Fband = 1;
  Answer(":DISP:WAVE:TDIV", "20.0E-03");
  WaveGroup r;
  r.Mask = 0x1;
  r.TimeDivMs = 20.0;
  EXPECT_EQ(eq.SetWave(&r), 0);
  // 20.0 ms is divided by 1000 and sent as 2.000000e-02. That text replaces the planted one in the
  // store, so the read-back answers it, and the record gets milliseconds again.
  EXPECT_EQ(Sent(), (Commands{":DISP:WAVE:TDIV 2.000000e-02", ":DISP:WAVE:TDIV?"}));
  EXPECT_EQ(r.TimeDivIndex, eq.Display.WaveTdiv);
  EXPECT_DOUBLE_EQ(r.TimeDivMs, 20.0);
  inst.DropLink(1);
  EXPECT_EQ(eq.SetWave(&r), 1);
}

TEST_F(ExchangeTest, MotorRangeLimitsFollowTheInputType) {
  CEqQX8500::CMotor& m = eq.Motor;
  m.SpeedType = 0;
  m.SpeedScaling = 100.0;
  m.SpeedRange = 4;  // 20 V
  m.TorqueType = 1;
  m.TorquePulseRange = {50.0, -50.0};
  MotorRangeGroup r;
  r.Mask = 0x3;
  EXPECT_EQ(eq.GetMotorRange(&r), 0);
  // For speed type 0 the limit is range times scaling, 20 V * 100 = 2000, and the lower one is its
  // negative. Torque type 1 takes its limits from TorquePulseRange unchanged.
  EXPECT_FLOAT_EQ(r.SpeedUpper, 2000.0f);
  EXPECT_FLOAT_EQ(r.SpeedLower, -2000.0f);
  EXPECT_FLOAT_EQ(r.TorqueUpper, 50.0f);
  EXPECT_FLOAT_EQ(r.TorqueLower, -50.0f);
  EXPECT_EQ(r.SpeedRange, 4);
  // The set reads the instrument's choice back, with the motor option only.
  EXPECT_EQ(eq.SetMotorRange(&r), 0);
  EXPECT_TRUE(Sent().empty());
  eq.MotorOption = true;
  Answer(":MOT:SPE:RANG", "5.0E+00");
  EXPECT_EQ(eq.SetMotorRange(&r), 0);
  // No set command goes out here: the call sends two queries, and the 5 V answered becomes index 2
  // in the record.
  EXPECT_EQ(Sent(), (Commands{":MOT:SPE:AUTO?", ":MOT:SPE:RANG?"}));
  EXPECT_EQ(r.SpeedRange, 2);
}

TEST_F(ExchangeTest, SetupModesGoTogetherAndAverageCountFollowsItsType) {
  SetupGroup s;
  s.Mask = 0x1 | 0x4;
  s.Element = 2;
  s.CurrentMode = 2;
  s.MeasureMode = 1;
  s.UpdateRate = 4;
  EXPECT_EQ(eq.SetSetup(&s), 0);
  const Commands sets = Sets();
  ASSERT_GE(sets.size(), 3u);
  EXPECT_EQ(Commands(sets.begin(), sets.begin() + 3),
            (Commands{":INP:CURR:MODE:ELEM2 DC", ":INP:VOLT:MODE:ELEM2 MEAN", ":RATE 1.00E+00"}));
  EXPECT_FLOAT_EQ(s.UpdateRateSec, 1.0f);
  AveragingGroup a;
  a.Mask = 0x7;
  a.AverageState = 1;
  a.AverageType = 1;
  // An index into the counts of the averaging type, not the count itself: 2 goes out as 32 for
  // LIN.
  a.AverageCount = 2;
  inst.ClearLog();
  EXPECT_EQ(eq.SetAveraging(&a), 0);
  EXPECT_EQ(Sets(), (Commands{":MEAS:AVER:STAT 1", ":MEAS:AVER:TYPE LIN", ":MEAS:AVER:COUN 32"}));
}

TEST_F(ExchangeTest, AWiringChangeRereadsTheDeltaModes) {
  eq.OptionDT = true;
  Wire(QStringLiteral("P1W3,P1W3"));
  Answer(":INP:WIR", "P1W3,P1W3");
  Answer(":MEAS:DM:SIGMB", "DIFF");
  SetupGroup s;
  s.Mask = 0x2;
  s.Wiring = eq.Input.Wiring;
  EXPECT_EQ(eq.SetSetup(&s), 0);
  const Commands sent = Sent();
  const auto at = [&](const char* c) { return std::find(sent.begin(), sent.end(), c) - sent.begin(); };
  EXPECT_LT(at(":INP:WIR?"), at(":MEAS:DM:SIGMA?"));
  EXPECT_LT(at(":MEAS:DM:SIGMB?"), at(":INP:CURR:TERM:ELEM1?"));
  // A missing command gets the log's size as its position and would pass as the later one, so the
  // terminal query is also shown to be in the log.
  EXPECT_LT(at(":INP:CURR:TERM:ELEM1?"), static_cast<long>(sent.size()));
  EXPECT_EQ(eq.Measure.DeltaModeSigma[1], 1);
}

}  // namespace

namespace {

TEST_F(ExchangeTest, OneElementHasNoWiringToSend) {
  eq.ElementCount = 1;
  SetupGroup s;
  s.Mask = 0x2;
  s.Wiring = 0;
  EXPECT_EQ(eq.SetSetup(&s), 0);
  EXPECT_EQ(eq.Input.Save(eq, id, -1 & ~0x1000), 0);
  // Searches for the header alone, so neither the set command nor the query may appear, from
  // either of the two calls.
  for (const std::string& c : Sent()) EXPECT_EQ(c.find(":INP:WIR"), std::string::npos) << c;
}

}  // namespace
