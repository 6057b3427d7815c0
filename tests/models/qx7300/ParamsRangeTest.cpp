// The range and scaling panels' pairs.
#include "ParamsFixture.h"
#include "instrument/SettingRecords.h"
#include "models/common/RangeLookup.h"
#include "models/qx7300/RangeTables.h"

namespace {

using paramstest::Bits;
using paramstest::Commands;

class ParamsRangeTest : public paramstest::ParamsTest {
 protected:
  // Elements count from 1 here and from 0 in the array: El(1) is Elements[0]. El(0) would turn -1
  // into a huge index.
  qx7300::CInputElement& El(int e) { return eq.Input.Elements[std::size_t(e - 1)]; }
  // Reads all fields first and narrows the mask afterwards. The record then equals the model, and
  // a following Set sees only what the test edits.
  RangeParam Record(int element, int mask) {
    RangeParam r;
    r.Mask = -1;
    eq.GetRangeParam(&r, element, 0, 0);
    r.Mask = mask;
    return r;
  }
  // The commands without their values: which settings went, in order.
  Commands Heads() const {
    Commands heads;
    // Cuts at the first space: ":INP:SCAL:PT:ELEM2 3.0000" becomes ":INP:SCAL:PT:ELEM2". Without a
    // space the whole command stays.
    for (const std::string& s : Sets()) heads.push_back(s.substr(0, s.find(' ')));
    return heads;
  }
};

TEST_F(ParamsRangeTest, CurrentRangeTokensOnlyForRangesOfTheElementsInput) {
  struct Case {
    const char* name;
    int crest, module, terminal;
    int need;  // flags every row with a token has
    int without;  // flags none of them has
  };
  // The excluded flags do not name the other crest factor, so a row that carries both crest flags
  // still has to offer a token.
  const Case cases[] = {
      {"direct, crest 3", 3, 50, 0, models::kRangeCrest3, models::kRangeModule | models::kRangeSensor},
      {"low-current module, crest 6", 6, 5, 0, models::kRangeCrest6 | models::kRangeModule, models::kRangeSensor},
      {"external sensor, crest 3", 3, 50, 1, models::kRangeCrest3 | models::kRangeSensor, models::kRangeModule},
  };
  const std::vector<RangeEntry>& table = qx7300::CurrentRangeTable();
  for (const Case& c : cases) {
    eq.Input.CrestFactor = c.crest;
    El(2).Module = c.module;
    El(2).Terminal = c.terminal;
    El(2).CurrentRange = 7;
    RangeParam r = Record(2, -1);
    // Both lists have one entry for each table row, so an index is also the row number. A range
    // that does not fit the input keeps its place and has an empty token.
    ASSERT_EQ(r.CurrentRangeTokens.Count(), qx7300::kCurrentRows) << c.name;
    ASSERT_EQ(r.CurrentRangeList.Count(), qx7300::kCurrentRows);
    EXPECT_EQ(r.CurrentRangeList.current, 7);
    EXPECT_EQ(r.ModuleCode[2], c.module);
    int tokens = 0;
    for (int row = 0; row < qx7300::kCurrentRows; ++row) {
      const int flags = table[std::size_t(row)].groupFlags;
      // A row needs all of the case's flags, none of the excluded ones, and must not be an auto
      // row. For the direct input, a crest 3 row that is also flagged for the module is therefore
      // out.
      const bool wanted = (flags & c.need) == c.need && (flags & c.without) == 0 && (flags & models::kRangeAuto) == 0 &&
                          flags != 0;
      EXPECT_EQ(!r.CurrentRangeTokens.GetChoiceText(row).isEmpty(), wanted) << c.name << " row " << row;
      EXPECT_EQ(r.CurrentRangeList.GetChoiceText(row), table[std::size_t(row)].label);
      tokens += wanted ? 1 : 0;
    }
    // Keeps the loop from passing on a table in which hardly any row matches.
    EXPECT_GT(tokens, 3) << c.name;
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ParamsRangeTest, SensorDisplayLabelsTheRangesWithTheScaledCurrent) {
  eq.OptionEX = 1;
  El(1).Terminal = 1;
  El(1).ExSensorDisplay = 1;
  El(1).CurrentSensorRatio = 10.0;
  const std::vector<RangeEntry>& table = qx7300::CurrentRangeTable();
  int sensorRow = -1;
  // Ends with the last fixed sensor row of the table, since later matches overwrite earlier ones.
  for (const RangeEntry& e : table)
    if ((e.groupFlags & models::kRangeSensor) != 0 && (e.groupFlags & models::kRangeAuto) == 0) sensorRow = e.row;
  ASSERT_GE(sensorRow, 0);
  El(1).CurrentRange = sensorRow;
  RangeParam r = Record(1, -1);
  // With the sensor display on and a ratio of 10, the label must no longer be the table's own. The
  // list entry of the same row has to show the same scaled text.
  EXPECT_NE(r.CurrentRangeLabel, table[std::size_t(sensorRow)].label);
  EXPECT_EQ(r.CurrentRangeList.GetChoiceText(sensorRow), r.CurrentRangeLabel);
  EXPECT_EQ(r.CurrentSensorRatio.kind, 7);
  EXPECT_DOUBLE_EQ(r.CurrentSensorRatio.GetRealValue(), 10.0);
}

TEST_F(ParamsRangeTest, NoElementFillsNothingAndSetsNothing) {
  eq.ElementCount = 4;
  // With four elements, 0 and 5 lie directly outside the valid numbers and 7 further out.
  for (const int element : {0, 5, 7}) {
    RangeParam r;
    r.Mask = -1;
    // 99 is a marker: finding it again proves that Get left the record alone although it returned
    // 0.
    r.CurrentRange = 99;
    EXPECT_EQ(eq.GetRangeParam(&r, element, 0, 0), 0);
    EXPECT_EQ(r.CurrentRange, 99) << element;
    EXPECT_EQ(r.CurrentRangeList.Count(), 0);
    r.CurrentRange = 3;
    // Set answers -1 when there was nothing to send, as opposed to 1 for an error and 0 for
    // settings that went out.
    EXPECT_EQ(eq.SetRangeParam(&r, element, 0, 0), -1) << element;
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ParamsRangeTest, SetSendsChangedFieldsInTheInstrumentsOrder) {
  AnswerZero();
  eq.OptionEX = 1;
  eq.Input.Independent = 1;
  // The first pair is the element's state before the Set, the record values are what is asked of
  // it. Bits 2 and 6 are the auto switches, 4 and 7 the current and voltage ranges.
  struct Case {
    const char* name;
    int mask;
    int currentAuto, voltageAuto;  // the element's before the Set
    int recordCurrentAuto, recordVoltageAuto, recordCurrentRange, recordVoltageRange;
    int result;
    Commands heads;
  };
  const Case cases[] = {
      {"nothing differs", -1, 0, 0, 0, 0, 4, 5, -1, {}},
      {"auto first, then the range", Bits({2, 4, 6, 7}), 0, 0, 0, 1, 6, 5, 0,
       {":INP:VOLT:AUTO:ELEM1", ":INP:CURR:RANG:ELEM1"}},
      // A fixed range ends auto ranging: the same row is still sent.
      {"same range while auto is on", Bits({4}), 1, 0, 0, 0, 4, 5, 0, {":INP:CURR:RANG:ELEM1"}},
      // The record turns auto on: sending its range would end it again.
      {"auto on in the same record", Bits({2, 4, 6, 7}), 0, 0, 1, 1, 6, 8, 0,
       {":INP:CURR:AUTO:ELEM1", ":INP:VOLT:AUTO:ELEM1"}},
  };
  for (const Case& c : cases) {
    El(1).CurrentRangeAuto = c.currentAuto;
    El(1).VoltageRangeAuto = c.voltageAuto;
    // Each Set changes the model, so the start values 4 and 5 are restored before the record is
    // taken. In the last case the record asks for ranges 6 and 8, and still only the auto switches
    // may go.
    El(1).CurrentRange = 4;
    El(1).VoltageRange = 5;
    RangeParam r = Record(1, c.mask);
    r.CurrentAuto = c.recordCurrentAuto;
    r.VoltageAuto = c.recordVoltageAuto;
    r.CurrentRange = c.recordCurrentRange;
    r.VoltageRange = c.recordVoltageRange;
    // Cleared after the record is read, so the log holds the Set's commands alone.
    inst.ClearLog();
    EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), c.result) << c.name;
    EXPECT_EQ(Heads(), c.heads) << c.name;
    if (c.result == -1) {
      EXPECT_TRUE(Sent().empty()) << c.name;
    }
  }
}

TEST_F(ParamsRangeTest, TerminalNeedsTheSensorOptionAndForeignRowsAreRefused) {
  AnswerZero();
  RangeParam r = Record(1, Bits({3}));
  // OptionEX is not switched on in this test. The Set then sends nothing and also writes the
  // terminal in the caller's record back to 0.
  r.Terminal = 1;
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), -1);
  EXPECT_EQ(r.Terminal, 0);
  EXPECT_TRUE(Sent().empty());

  r.Mask = Bits({4});
  r.CurrentRange = qx7300::kCurrentRows - 1;  // the terminating row
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 1);
  r.Mask = Bits({7});
  // A negative row is refused like the terminating one: result 1, one logged error, no command.
  r.VoltageRange = -2;
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetRangeParam::Parameter Error")), 2);
}

// A copied record whose current range has no row here still sends its
// voltage range; the pair answers 1 since not everything arrived.
TEST_F(ParamsRangeTest, AForeignRowIsSkippedAndTheLaterRangesStillGo) {
  AnswerZero();
  El(1).VoltageRange = 5;
  RangeParam r = Record(1, Bits({4, 7}));
  r.CurrentRange = qx7300::kCurrentRows - 1;
  r.VoltageRange = 3;
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetRangeParam::Parameter Error")), 1);
  bool voltageSent = false, currentSent = false;
  for (const std::string& line : Sets()) {
    voltageSent |= line.find("VOLT") != std::string::npos;
    currentSent |= line.find("CURR") != std::string::npos;
  }
  EXPECT_TRUE(voltageSent);
  EXPECT_FALSE(currentSent);
}

TEST_F(ParamsRangeTest, ARangeChangeRereadsTheWholeWiringUnit) {
  AnswerZero();
  eq.ElementCount = 6;
  // The table is built after the element count has changed, so that the six-element wiring can be
  // looked up by its text.
  eq.CreateWiringTable();
  // P3W4 takes elements 1 to 3, P1W3 elements 4 and 5, and P1W2 element 6. A change on element 1
  // must therefore reread 2 and 3 but leave 4 to 6 alone.
  eq.Input.Wiring = static_cast<int>(eq.WiringTable.indexOf(QStringLiteral("P3W4,P1W3,P1W2")));
  eq.Input.Independent = 0;
  RangeParam r = Record(1, Bits({7}));
  r.VoltageRange = El(1).VoltageRange + 1;
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 0);
  for (const int e : {2, 3}) {
    const std::string n = std::to_string(e);
    EXPECT_EQ(inst.Count(":INP:CURR:TERM:ELEM" + n + "?"), 1) << e;
    EXPECT_EQ(inst.Count(":INP:VOLT:RANG:ELEM" + n + "?"), 1) << e;
    EXPECT_EQ(inst.Count(":INP:CURR:CONF:ELEM" + n + "?"), 1) << e;
  }
  EXPECT_EQ(inst.Count(":INP:CURR:TERM:ELEM1?"), 0);  // the element itself: its four ranges
  EXPECT_GE(inst.Count(":INP:CURR:AUTO:ELEM1?"), 1);
  for (const int e : {4, 5, 6}) EXPECT_EQ(inst.Count(":INP:VOLT:RANG:ELEM" + std::to_string(e) + "?"), 0) << e;

  // Independent elements: only the element's own four ranges.
  eq.Input.Independent = 1;
  inst.ClearLog();
  r.VoltageRange += 1;
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(inst.Count(":INP:VOLT:RANG:ELEM2?"), 0);
}

TEST_F(ParamsRangeTest, SetStopsAtTheFirstFailedSend) {
  AnswerZero();
  eq.Input.Independent = 1;
  RangeParam r = Record(1, Bits({2, 6}));
  r.CurrentAuto = 1;
  r.VoltageAuto = 1;
  // Message 1 switches the current's auto range and message 2 reads it back. The voltage's auto
  // range was changed too but must not follow the failure.
  inst.NoReplyTo(2);  // the current auto's read-back
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 1);
  EXPECT_EQ(Heads(), (Commands{":INP:CURR:AUTO:ELEM1"}));
  EXPECT_EQ(Reports(), 1);
}

TEST_F(ParamsRangeTest, ScalingSwitchesEveryElementAndRatiosTheOneElement) {
  Echo();
  AnswerZero();
  eq.ElementCount = 3;
  // Element 2 is already on, so the switch has to reach elements 1 and 3 only.
  El(2).Scaling = 1;
  ScalingParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetScalingParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.ScalingOn.kind, 1);
  EXPECT_EQ(r.VTRatio.Count(), 0);  // no element: the switch only
  // Replaces the field's content with the value 1 in the range 0 to 1, which turns scaling on.
  r.ScalingOn.Clear();
  r.ScalingOn.AddIntRange(1, 0, 1);
  EXPECT_EQ(eq.SetScalingParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Heads(), (Commands{":INP:SCAL:STAT:ELEM1", ":INP:SCAL:STAT:ELEM3"}));
  // The first Set stored the new state in the model, so the same record now has no difference left
  // and gives -1.
  EXPECT_EQ(eq.SetScalingParam(&r, 0, 0, 0), -1);  // nothing differs now
  EXPECT_EQ(eq.Input.Elements[0].Scaling, 1);

  inst.ClearLog();
  r.Mask = -1;
  EXPECT_EQ(eq.GetScalingParam(&r, 2, 0, 0), 0);
  EXPECT_EQ(r.CTRatio.kind, 7);
  double value = 0, low = 0, high = 0;
  r.CTRatio.GetRealLimits(&value, &low, &high);
  // The lower limit is a float widened to double, which is not the same number as the double
  // 0.0001. Comparing with the plain literal would fail.
  EXPECT_DOUBLE_EQ(low, double(0.0001f));
  EXPECT_DOUBLE_EQ(high, 99999.9999);
  r.ScalingFactor.SetRealValue(2.5);
  r.VTRatio.SetRealValue(3.0);
  EXPECT_EQ(eq.SetScalingParam(&r, 2, 0, 0), 0);
  // The factor was edited first, yet the voltage ratio goes first: the order is the Set's own. The
  // unchanged current ratio is not sent.
  EXPECT_EQ(Sets(), (Commands{":INP:SCAL:PT:ELEM2 3.0000", ":INP:SCAL:SFAC:ELEM2 2.5000"}));
}

}  // namespace
