// What the measurement thread asks of a QX9600: hold and formats, the
// waveform window and trace, and the binary reads with their sizes.
#include <bit>
#include <cstdint>

#include "GroupFixture.h"
#include "models/common/DataLayout.h"

namespace {

using qx9600test::Commands;

// `n` floats, least significant byte first (the QX9600's byte order).
std::string Floats(std::size_t n, float value = 1.5f) {
  std::string out;
  // The shifts work on the value's bits, so the bytes come out in the same order whatever the
  // host's own byte order. 1.5f has the bits 0x3FC00000 and is written as 00 00 C0 3F.
  const auto w = std::bit_cast<std::uint32_t>(value);
  for (std::size_t k = 0; k < n; ++k)
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((w >> (8 * b)) & 0xFF));
  return out;
}

class DataTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    // Standing answers for queries that some of the tested calls send along with their commands.
    // The patterns are regular expressions, so the question mark has to be escaped.
    inst.ReplyMatching(":NUM:LIST:NUM\\?", "1");
    inst.ReplyMatching(":WAV:(STAR|END)\\?", "0");
  }
  void TearDown() override {
    // The layout source is set through a free function, not on the model, so one installed by a
    // test would otherwise still be in place for the next test.
    models::SetDataLayoutSource(nullptr);
    GroupTest::TearDown();
  }
};

TEST_F(DataTest, HoldFormatsAndByteOrderCommands) {
  int state = -1;
  inst.Reply(":WAV:HOLD?", "1");
  EXPECT_EQ(eq.SetHold(1), 0);
  EXPECT_EQ(eq.SetNumericFormat(1), 0);
  EXPECT_EQ(eq.SetNumericByteOrder(), 0);
  EXPECT_EQ(eq.SetWaveFormat(0), 0);
  EXPECT_EQ(eq.SetWaveByteOrder(), 0);
  EXPECT_EQ(eq.QueryWaveHold(&state), 0);
  EXPECT_EQ(state, 1);
  // The whole log is compared, order included, so this also proves that none of the five setters
  // sends a read-back. The only query is the one from QueryWaveHold.
  EXPECT_EQ(Sent(), (Commands{":HOLD 1", ":NUM:FORM FLO", ":NUM:BYT LSBF", ":WAV:FORM ASC", ":WAV:BYT LSBF",
                              ":WAV:HOLD?"}));
  EXPECT_TRUE(eq.IsLittleEndianEnable());
}

TEST_F(DataTest, AFailedCommandAnswersOneAndThrowsNothing) {
  const CommRetryPause once;
  inst.NoReplyTo(1);
  // A value no reply would give, so the check below shows that a failed query leaves the caller's
  // variable alone. The array read further down behaves differently: it empties its vector on
  // failure.
  int state = 5;
  EXPECT_EQ(eq.QueryWaveHold(&state), 1);
  EXPECT_EQ(state, 5);
  EXPECT_EQ(testlog::Count(QStringLiteral(":WAV:HOLD? Error")), 1);
  std::vector<float> data{1, 2, 3};
  // Armed a second time because the array read needs a lost reply of its own.
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.QueryNumVal(&data), 1);
  EXPECT_TRUE(data.empty());
}

TEST_F(DataTest, TheWaveWindowIsAlwaysTheFullTrace) {
  // A length unlike the full trace. If the window were taken from it, the end point below would
  // not be 2001. Points 0 to 2001 are 2002 values, the size the waveform read is tested with
  // further down.
  eq.Wave.Length = 100;
  EXPECT_EQ(eq.SetWaveStartEndPoint(), 0);
  Commands sets;
  for (const std::string& c : Sent())
    if (c.back() != '?') sets.push_back(c);
  EXPECT_EQ(sets, (Commands{":WAV:STAR 0", ":WAV:END 2001"}));
}

TEST_F(DataTest, TracesNeedTheirMotorOptionAndFollowTheAuxConfiguration) {
  // Trace 15 needs the first motor option and trace 19 the second as well, while trace 13 needs
  // neither. With the option present, the first auxiliary configuration decides the name: 0 gives
  // TORQ1 for trace 15, and 3 gives AUX2.
  const struct {
    int trace;
    bool motor, motor2;
    int config1;
    const char* sent;  // "" nothing
  } cases[] = {
      {15, false, false, 0, ""},       {15, true, false, 0, ":WAV:TRAC TORQ1"},
      {15, true, false, 3, ":WAV:TRAC AUX2"}, {19, true, false, 0, ""},
      {19, true, true, 0, ":WAV:TRAC TORQ3"}, {13, false, false, 0, ":WAV:TRAC I7"},
  };
  for (const auto& c : cases) {
    inst.ClearLog();
    eq.OptMotor = c.motor;
    eq.OptMotor2 = c.motor2;
    eq.Input.MtrConfig = {c.config1, 0};
    // A trace whose option is absent is not an error: the call still returns 0 and merely sends
    // nothing.
    EXPECT_EQ(eq.SetWaveTrace(c.trace), 0) << c.trace;
    // An empty string has to become an empty list, since a list holding one empty string would
    // never equal an empty log.
    EXPECT_EQ(Sent(), std::string(c.sent).empty() ? Commands{} : Commands{c.sent}) << c.trace;
  }
}

TEST_F(DataTest, ReadsSizeTheirArraysByTheCountAsked) {
  inst.ReplyBlock(":NUM:NORM:VAL?", Floats(1000));
  // One item takes 502 values, so three items take 1506. The reply with an item number serves the
  // single read, the one without serves the reads of several items.
  inst.ReplyBlock(":NUM:LIST:VAL? 5", Floats(502));
  inst.ReplyBlock(":NUM:LIST:VAL?", Floats(3 * 502));
  inst.ReplyBlock(":WAV:SEND?", Floats(2002));
  eq.OptG5 = true;
  std::vector<float> data;
  ASSERT_EQ(eq.QueryNumVal(&data), 0);
  EXPECT_GE(data.size(), 1000u);
  EXPECT_FLOAT_EQ(data[999], 1.5f);
  // The item index counts from 0 and the instrument's from 1, so index 4 is asked for as item 5. A
  // count of 1 uses that form; counts of 3 and 0 use the query without a number.
  ASSERT_EQ(eq.QueryNumListVal(&data, 4, 1), 0);
  EXPECT_GE(data.size(), 502u);
  ASSERT_EQ(eq.QueryNumListVal(&data, 4, 3), 0);
  EXPECT_GE(data.size(), 1506u);
  ASSERT_EQ(eq.QueryNumListVal(&data, 4, 0), 0);  // every item: the array grows to the block
  EXPECT_GE(data.size(), 1506u);
  ASSERT_EQ(eq.QueryWaveVal(&data), 0);
  EXPECT_GE(data.size(), 2002u);
  Commands list;
  // The space at the end of the prefix keeps the count commands and drops the ":NUM:LIST:NUM?"
  // queries.
  for (const std::string& c : Sent())
    if (c.rfind(":NUM:LIST:NUM ", 0) == 0) list.push_back(c);
  EXPECT_EQ(list, (Commands{":NUM:LIST:NUM 1", ":NUM:LIST:NUM 3", ":NUM:LIST:NUM ALL"}));
  EXPECT_EQ(inst.Count(":NUM:LIST:VAL? 5"), 1);
  EXPECT_EQ(inst.Count(":NUM:LIST:VAL?"), 2);
}

TEST_F(DataTest, AShortBlockFailsRatherThanReadAsZeros) {
  // One value short of the 1000 that the read asks for, the smallest shortfall there can be.
  inst.ReplyBlock(":NUM:NORM:VAL?", Floats(999));
  // Starts with content, so that an empty vector afterwards proves the old data was discarded and
  // cannot pass for a fresh reading.
  std::vector<float> data{7};
  EXPECT_EQ(eq.QueryNumVal(&data), 1);
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE((testlog::Count(QStringLiteral("QueryNumVal Error")) > 0));
}

TEST_F(DataTest, HighSpeedItemsAboveThirtyAreRefusedBeforeSending) {
  inst.ReplyBlock(":NUM:HSP:VAL? 30", Floats(30 * 30));
  std::vector<float> data{1, 2};
  EXPECT_EQ(eq.QueryHspeedValue(&data, 31), 1);
  // The refusal comes before the array is touched, so the caller's data survives here, unlike
  // after a failed read.
  EXPECT_EQ(data, (std::vector<float>{1, 2}));
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE((testlog::Count(QStringLiteral("QueryHspeedValue::Parameter Error")) > 0));
  EXPECT_EQ(eq.QueryHspeedValue(&data, 30), 0);
  EXPECT_EQ(Sent(), Commands{":NUM:HSP:VAL? 30"});
}

TEST_F(DataTest, PrimeReadsTakeRangesInsideTheBlockOnly) {
  // Element 1's voltage record at 0, its current record at 3; element 2's
  // records lie beyond the block.
  models::DataLayout layout(models::layout::kWords, 0);
  // Offsets count floats within the block. The block below has six, so 0 and 3 each leave room for
  // a record of three, and 100 lies past the end.
  layout[models::layout::kVoltageRange] = 0;
  layout[models::layout::kCurrentRange] = 3;
  layout[models::layout::kVoltageRange + 1] = 100;
  layout[models::layout::kCurrentRange + 1] = 100;
  // The lambda holds its own copy of the layout and gives it for whatever index it is asked.
  models::SetDataLayoutSource([layout](int) { return layout; });
  eq.RegistryIndex = 0;
  eq.Input.Element[1].VoltageRange = 5;
  // Each record has the automatic flag first and the range value third. The voltage record is 1,
  // 0, 150 and the current record 1, 0, 5.
  std::string block = Floats(1, 1.0f) + Floats(1, 0.0f) + Floats(1, 150.0f) + Floats(1, 1.0f) + Floats(1, 0.0f) +
                      Floats(1, 5.0f);
  inst.ReplyBlock(":NUM:PRIM? 7", block);
  std::vector<float> data;
  ASSERT_EQ(eq.QueryNumPrime(&data, 6, 7, 0), 0);
  EXPECT_EQ(eq.Input.Element[0].VoltageRangeAuto, 1);
  // The block carries the range as a value, 150, while the record keeps what
  // GetVoltageRangeByValue makes of it.
  EXPECT_EQ(eq.Input.Element[0].VoltageRange, eq.GetVoltageRangeByValue(150.0f));
  EXPECT_EQ(eq.Input.Element[0].CurrentRangeAuto, 1);
  EXPECT_EQ(eq.Input.Element[1].VoltageRange, 5);

  // A failed read leaves the records as they were.
  eq.Input.Element[0].VoltageRange = 2;
  // Two floats where six are asked for, so the read fails before a range is taken from it.
  inst.ReplyBlock(":NUM:PRIM? 8", Floats(2));
  EXPECT_EQ(eq.QueryNumPrime(&data, 6, 8, 0), 1);
  EXPECT_EQ(eq.Input.Element[0].VoltageRange, 2);
}

}  // namespace
