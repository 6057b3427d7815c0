// The QX7300's measured-data operations over a scripted instrument: the
// set-up commands per edition, trace gating, the float-block reads and the
// decoding of the prime block (ranges, integration states, high speed).

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/DataLayout.h"
#include "models/qx7300/GroupFixture.h"
#include "models/qx7300/RangeTables.h"

namespace {

using grouptest::Commands;

// A block of 32-bit words in the given byte order.
struct Block {
  // Words are kept as bare bits so that floats and integer states can share one block, as they do
  // in the prime block.
  std::vector<std::uint32_t> words;
  explicit Block(std::size_t n) : words(n, 0) {}
  // The bit pattern is stored, not a converted number, and at() throws on a position outside the
  // block instead of writing past it.
  void F(std::size_t at, float v) { words.at(at) = std::bit_cast<std::uint32_t>(v); }
  void I(std::size_t at, std::int32_t v) { words.at(at) = static_cast<std::uint32_t>(v); }
  std::string Bytes(bool little = false) const {
    std::string out;
    for (std::uint32_t w : words)
      for (int b = 0; b < 4; ++b) {
        // Big-endian sends the top byte first with shifts 24, 16, 8, 0; little-endian runs 0, 8,
        // 16, 24. For 1.5f, 0x3FC00000, that gives 3F C0 00 00 or 00 00 C0 3F.
        const int shift = little ? 8 * b : 8 * (3 - b);
        out.push_back(static_cast<char>((w >> shift) & 0xFF));
      }
    return out;
  }
};

// Gives each test a QX7306E as its starting edition and an integration status of 0. A test for
// another edition calls Model() before the operation it checks.
class AcquireTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.DeviceId = id;
    Model("QX7306E");
    AppState::Get().IntegrationStatus = 0;
  }
  // The layout source is program-wide, so it is removed here; otherwise the next test would read
  // its blocks by this test's positions.
  void TearDown() override {
    models::SetDataLayoutSource(nullptr);
    GroupTest::TearDown();
  }
  // The edition is not a setting of its own: the driver takes it from the second field of the
  // identification reply, so replacing that reply is enough to change byte order and block length.
  void Model(const char* model) { eq.IdentReply = QStringLiteral("MAKER,%1,91K000000,F2.41").arg(QLatin1String(model)); }
};

// Only the QX7304R gets a numeric byte order command. For the other two SetNumericByteOrder()
// sends nothing and still returns 0, so a caller cannot tell a skipped command from a sent one.
TEST_F(AcquireTest, ByteOrderCommandsFollowTheEdition) {
  struct Case {
    const char* model;
    Commands sent;
  } const cases[] = {
      {"QX7306", {":WAV:BYT MSBF"}},
      {"QX7306E", {":WAV:BYT MSBF"}},
      {"QX7304R", {":NUM:BYT LSBF", ":WAV:BYT LSBF"}},
  };
  for (const Case& c : cases) {
    Model(c.model);
    // The log is cleared per edition so that Sent() holds this edition's commands alone.
    inst.ClearLog();
    EXPECT_EQ(eq.SetNumericByteOrder(), 0) << c.model;
    EXPECT_EQ(eq.SetWaveByteOrder(), 0) << c.model;
    EXPECT_EQ(Sent(), c.sent) << c.model;
  }
}

// Format arguments become keywords, 1 giving FLO and 0 giving ASC, while the hold arguments are
// sent as digits.
TEST_F(AcquireTest, SetUpCommandsAndTheirFailures) {
  EXPECT_EQ(eq.SetHold(0), 0);
  EXPECT_EQ(eq.SetNumericFormat(1), 0);
  EXPECT_EQ(eq.SetWaveFormat(0), 0);
  EXPECT_EQ(eq.SetNumericHold(1), 0);
  EXPECT_EQ(eq.SetWaveHold(1), 0);
  EXPECT_EQ(Sent(), (Commands{":HOLD 0", ":NUM:FORM FLO", ":WAV:FORM ASC", ":NUM:HOLD 1", ":WAV:HOLD 1"}));

  CommRetryPause once;
  inst.DropLink(1);
  EXPECT_EQ(eq.SetHold(0), 0);  // the link closes after it
  EXPECT_EQ(eq.SetHold(1), 1);
  // The failed call returns 1 and writes one log entry, but posts nothing.
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::SetHold]\t(Error      )\tException\tSetHold Error")), 1);
  EXPECT_EQ(Posts(), 0);
}

// A trace whose option is missing counts as success with nothing sent, so a loop over the traces
// need not know the options. Traces 12 and 13 need the motor option, 14 and 15 the AUX option, and
// 3 needs neither. Index 16 is no trace and returns 1 even with both options.
TEST_F(AcquireTest, TracesOfMissingOptionsAreNotSent) {
  struct Case {
    bool motor, aux;
    int trace;
    int result;
    Commands sent;
  } const cases[] = {
      {false, false, 12, 0, {}},
      {false, false, 14, 0, {}},
      {false, true, 14, 0, {":WAV:TRAC AUX1"}},
      {true, false, 13, 0, {":WAV:TRAC TORQ"}},
      {true, false, 15, 0, {}},
      {false, false, 3, 0, {":WAV:TRAC I2"}},
      {true, true, 16, 1, {}},
  };
  for (const Case& c : cases) {
    eq.OptionMTR = c.motor ? 1 : 0;
    eq.OptionAUX = c.aux ? 1 : 0;
    inst.ClearLog();
    EXPECT_EQ(eq.SetWaveTrace(c.trace), c.result) << c.trace;
    EXPECT_EQ(Sent(), c.sent) << c.trace;
  }
}

// Both end points belong to the trace, so the length is 1601 - 0 + 1 = 1602. QueryWaveVal() later
// checks its block against this length.
TEST_F(AcquireTest, WaveSpanIsTheWholeTrace) {
  inst.Reply(":WAV:STAR?", "0");
  inst.Reply(":WAV:END?", "1601");
  EXPECT_EQ(eq.SetWaveStartEndPoint(), 0);
  EXPECT_EQ(eq.Wave.Length, 1602);
  EXPECT_EQ(inst.Count(":WAV:STAR 0"), 1);
  EXPECT_EQ(inst.Count(":WAV:END 1601"), 1);

  inst.NoReplyTo(2);  // the start is sent, its read-back fails
  EXPECT_EQ(eq.SetWaveStartEndPoint(), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetWaveStartEndPoint Error")), 1);
}

// Without G5 the call returns 0 and leaves the vector as it was, so a result of 0 does not prove
// that the values are new.
TEST_F(AcquireTest, ListQueryWithoutHarmonicsDoesNothing) {
  std::vector<float> out{1.0f, 2.0f};
  EXPECT_EQ(eq.QueryNumListVal(&out, 0, 1), 0);
  EXPECT_EQ(out, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_TRUE(Sent().empty());
}

// The item index counts from 0 but is sent counting from 1: index 2 asks for item 3. The count is
// set and read back before the values are asked for, which also updates Numeric.ListNumber.
TEST_F(AcquireTest, ListQueryOfOneItemNamesItAndSetsTheCount) {
  eq.OptionG5 = 1;
  inst.Reply(":NUM:LIST:NUM?", "1");
  Block block(502);
  block.F(0, 3.5f);
  block.F(501, -1.25f);
  inst.ReplyBlock(":NUM:LIST:VAL? 3", block.Bytes());
  std::vector<float> out;
  ASSERT_EQ(eq.QueryNumListVal(&out, 2, 1), 0);
  // The result has one element more than the 502 words of the block; the high-speed and prime
  // reads below show the same extra element.
  ASSERT_EQ(out.size(), 503u);
  EXPECT_EQ(out[0], 3.5f);
  EXPECT_EQ(out[501], -1.25f);
  EXPECT_EQ(eq.Numeric.ListNumber, 1);
  EXPECT_EQ(Sent(), (Commands{":NUM:LIST:NUM 1", ":NUM:LIST:NUM?", ":NUM:LIST:VAL? 3"}));
}

// Arguments from 0 to 30 are accepted. Outside that range the call fails before any traffic and
// the caller's vector keeps its old content, unlike a failed read, which empties it.
TEST_F(AcquireTest, HighSpeedItemAbove30IsRefusedBeforeSending) {
  std::vector<float> out{9.0f};
  EXPECT_EQ(eq.QueryHspeedValue(&out, 31), 1);
  EXPECT_EQ(eq.QueryHspeedValueMax(&out, -1), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(out, std::vector<float>{9.0f});
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::QueryHspeedValue]\t(Error      )\tException\t"
                                          "QueryHspeedValue::Parameter Error")),
            1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryHspeedValueMax::Parameter Error")), 1);

  // The expected length is the item count times the argument, 2 x 30 = 60 words. The argument is
  // sent unchanged here, not raised by one as in the list query.
  eq.Numeric.HspeedNumber = 2;
  Block block(60);
  block.F(59, 7.0f);
  inst.ReplyBlock(":NUM:HSP:MIN? 30", block.Bytes());
  ASSERT_EQ(eq.QueryHspeedValueMin(&out, 30), 0);
  ASSERT_EQ(out.size(), 61u);
  EXPECT_EQ(out[59], 7.0f);
}

// A float block that holds fewer values than asked for fails, in either
// byte order; it is never read as values of 0.
TEST_F(AcquireTest, ShortFloatBlockFails) {
  // NormalNumber sets how many values the reply must hold, so the block of four passes and the
  // block of three fails.
  eq.Numeric.NormalNumber = 4;
  for (const char* model : {"QX7306E", "QX7304R"}) {
    Model(model);
    // The byte order is taken from the driver so that the scripted block matches what it will
    // decode for this edition.
    const bool little = eq.IsLittleEndianEnable();
    Block full(4);
    full.F(0, 1.5f);
    full.F(3, -2.0f);
    inst.ReplyBlock(":NUM:NORM:VAL?", full.Bytes(little));
    std::vector<float> out;
    ASSERT_EQ(eq.QueryNumVal(&out), 0) << model;
    ASSERT_GE(out.size(), 4u) << model;
    EXPECT_EQ(out[0], 1.5f) << model;
    EXPECT_EQ(out[3], -2.0f) << model;

    inst.ReplyBlock(":NUM:NORM:VAL?", Block(3).Bytes(little));
    EXPECT_EQ(eq.QueryNumVal(&out), 1) << model;
    // A failed read empties the vector, so values of the earlier good read cannot be mistaken for
    // new ones.
    EXPECT_TRUE(out.empty()) << model;
  }
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::QueryNumVal]\t(Error      )\tException\tQueryNumVal Error")), 2);

  // The loop leaves the model at QX7304R, which is why this block is written little-endian. Two
  // words against a length of three make the read fail.
  eq.Wave.Length = 3;
  inst.ReplyBlock(":WAV:SEND?", Block(2).Bytes(true));
  std::vector<float> wave;
  EXPECT_EQ(eq.QueryWaveVal(&wave), 1);
  EXPECT_TRUE(wave.empty());
}

TEST_F(AcquireTest, WaveHoldAndDataNumberAreReadAsIntegers) {
  inst.Reply(":WAV:HOLD?", "1");
  inst.Reply(":WAV:DAT?", "4711");
  int hold = 0, number = 0;
  EXPECT_EQ(eq.QueryWaveHold(&hold), 0);
  EXPECT_EQ(eq.QueryWaveNum(&number), 0);
  EXPECT_EQ(hold, 1);
  EXPECT_EQ(number, 4711);
  // With the next reply withheld the query returns 1; the number is not checked afterwards, so
  // callers must go by the result.
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.QueryWaveNum(&number), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryWaveNum Error")), 1);
}

// ---- Prime block ------------------------------------------------------------

// The options and edition decide where the integration states lie and how
// many values the query asks for: a block one value short of that fails.
TEST_F(AcquireTest, PrimePositionsFollowTheOptions) {
  // The states start at word 43 with no option or one, and at 49 only with both, as one option's
  // six words fit in the space kept before 43. After the six states comes the end-byte word, 43 +
  // 6 + 1 = 50, and the QX7306E adds five high-speed words, giving 55. With both options the
  // totals are 56 and 61.
  struct Case {
    const char* model;
    bool motor, aux;
    int states;  // position of element 1's state
    int words;   // values asked for, the end-byte word included
  } const cases[] = {
      {"QX7306", false, false, 43, 50}, {"QX7306E", false, false, 43, 55}, {"QX7306", true, false, 43, 50},
      {"QX7306", false, true, 43, 50},  {"QX7306", true, true, 49, 56},     {"QX7306E", true, true, 49, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.motor ? " MTR" : "") + (c.aux ? " AUX" : ""));
    Model(c.model);
    eq.OptionMTR = c.motor ? 1 : 0;
    eq.OptionAUX = c.aux ? 1 : 0;
    eq.Integrate.Independent = 1;
    // The end-byte word is part of the count asked for but not of the block's data, so a complete
    // block holds words - 1 values.
    Block block(static_cast<std::size_t>(c.words - 1));
    // The codes run 0, 1, 2, 3, 0, 1, so neighbours differ and a position off by one shows up. The
    // -1 filled in below does the same for a state that is not written.
    for (int e = 0; e < 6; ++e) block.I(static_cast<std::size_t>(c.states + e), e % 4);
    inst.ReplyBlock(":NUM:PRIM? 0", block.Bytes());
    eq.Integrate.State.fill(-1);
    RangeGroup ranges[7];
    MotorRangeGroup motor;
    AuxRangeGroup aux;
    ASSERT_EQ(eq.GetPrimeRangeStatus(ranges, &motor, &aux), 0);
    EXPECT_EQ(eq.Integrate.State, (std::array<int, 6>{0, 1, 2, 3, 0, 1}));

    // One value less than the complete block must fail, which pins the length asked for as well as
    // the positions.
    inst.ReplyBlock(":NUM:PRIM? 0", Block(static_cast<std::size_t>(c.words - 2)).Bytes());
    EXPECT_EQ(eq.GetPrimeRangeStatus(ranges, &motor, &aux), 1);
  }
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::GetPrimeRangeStatus]\t(Error      )\tException\t:NUM:PRIM? Error")),
            6);
}

// The records passed in receive the ranges found in the block, while the model's own settings
// change only where their auto setting is on.
TEST_F(AcquireTest, PrimeRangesGoToTheRecordsAndOnAutoRangeToTheElements) {
  Model("QX7306");
  eq.OptionMTR = eq.OptionAUX = 1;
  // The expected rows come from the driver's own look-ups. They must be above 0, because an
  // element that was not updated also reads 0.
  const RangeEntry& volt = qx7300::VoltageRow(eq.GetVoltageRangeByValue(15.0f));
  ASSERT_GT(volt.row, 0);
  const RangeEntry& amp = qx7300::CurrentRow(eq.GetCurrentRangeByValue(5.0f, nullptr, 0, 0));
  ASSERT_GT(amp.row, 0);
  Block block(55);
  // A range record is three words, with the auto flag first and the range value third. Voltage
  // records start at 1 and current records at 19, so element 1 has its voltage in word 3 and its
  // current in word 21.
  for (int e = 0; e < 6; ++e) {
    block.F(static_cast<std::size_t>(1 + 3 * e), e == 0 ? 1.0f : 0.0f);
    block.F(static_cast<std::size_t>(3 + 3 * e), -15.0f);  // the magnitude counts
    block.F(static_cast<std::size_t>(19 + 3 * e), 1.0f);
    block.F(static_cast<std::size_t>(21 + 3 * e), 5.0f);
  }
  // The motor and AUX records follow the same pattern from word 37 on, which puts their values at
  // 39, 42, 45 and 48.
  block.F(39, 7.5f);    // speed: none of the five ranges
  block.F(42, 20.0f);   // torque
  block.F(45, 0.2f);    // AUX1
  block.F(48, 10.0f);   // AUX2
  inst.ReplyBlock(":NUM:PRIM? 0", block.Bytes());
  eq.Input.Elements[0].VoltageRangeAuto = 1;
  eq.Input.Elements[1].CurrentRangeAuto = 1;
  eq.Motor.SpeedRange = 3;
  eq.Motor.TorqueAuto = 1;
  eq.Aux.Entries[1].Auto = 1;

  RangeGroup ranges[7];
  MotorRangeGroup motor;
  // Starts at 9 so that the 0 expected for the unmatched speed must have been written by the call.
  motor.SpeedRange = 9;
  AuxRangeGroup aux;
  ASSERT_EQ(eq.GetPrimeRangeStatus(ranges, &motor, &aux), 0);
  EXPECT_EQ(ranges[0].VoltageRange, volt.row);
  EXPECT_EQ(ranges[0].VoltageAuto, 1);
  EXPECT_EQ(ranges[0].VoltageRangeText, volt.number);
  EXPECT_EQ(ranges[0].VoltageUnitCode, volt.unitCode);
  EXPECT_EQ(ranges[0].VoltageRangeValue, volt.value);
  EXPECT_EQ(ranges[5].CurrentRange, amp.row);
  EXPECT_EQ(ranges[5].CurrentAuto, 1);
  EXPECT_EQ(ranges[5].CurrentRangeText, amp.number);
  EXPECT_EQ(ranges[5].CurrentUnitCode, amp.unitCode);
  // Only an element on auto range takes the range.
  EXPECT_EQ(eq.Input.Elements[0].VoltageRange, volt.row);
  EXPECT_EQ(eq.Input.Elements[1].VoltageRange, 0);
  EXPECT_EQ(eq.Input.Elements[1].CurrentRange, amp.row);
  // The block reports auto range for the current of element 3 too, but its own setting is off, so
  // its range stays. The element's setting decides, not the flag in the block.
  EXPECT_EQ(eq.Input.Elements[2].CurrentRange, 0);
  EXPECT_EQ(motor.SpeedRange, 0);
  EXPECT_EQ(motor.TorqueRange, 4);
  // The fixed speed range keeps its 3 although the record got 0. Torque is on auto and takes row 4
  // in both places.
  EXPECT_EQ(eq.Motor.SpeedRange, 3);
  EXPECT_EQ(eq.Motor.TorqueRange, 4);
  EXPECT_EQ(aux.Range1, 2);
  EXPECT_EQ(aux.Range2, 7);
  // AUX1 is not on auto and keeps range 0 while its record shows 2; AUX2 is on auto and takes 7 in
  // both.
  EXPECT_EQ(eq.Aux.Entries[0].Range, 0);
  EXPECT_EQ(eq.Aux.Entries[1].Range, 7);
}

// Ready and started both give status 4. A stop gives 5 or 6 depending on the mode: modes 1 and 3
// give 5, mode 2 gives 6. Time-up gives 6, and so do codes outside the known ones, such as 9 and
// -1, whose state becomes Error.
TEST_F(AcquireTest, IntegrationCodesOfThePrimeBlock) {
  struct Case {
    std::int32_t code;
    int mode;
    int before;
    int state;
    int status;
  } const cases[] = {
      {0, 0, 6, records::IntegrateRecord::Reset, 0},   {1, 0, 0, records::IntegrateRecord::Ready, 4},
      {2, 0, 0, records::IntegrateRecord::Started, 4}, {3, 1, 4, records::IntegrateRecord::Stopped, 5},
      {3, 2, 4, records::IntegrateRecord::Stopped, 6}, {3, 3, 5, records::IntegrateRecord::Stopped, 5},
      {4, 0, 4, records::IntegrateRecord::TimeUp, 6},  {5, 0, 4, records::IntegrateRecord::Error, 6},
      {9, 0, 4, records::IntegrateRecord::Error, 6},   {-1, 0, 0, records::IntegrateRecord::Error, 6},
  };
  Model("QX7306");
  for (const Case& c : cases) {
    // Without motor and AUX options the states fill words 43 to 48, so 49 words are a complete
    // block for this edition.
    Block block(49);
    block.I(43, c.code);
    block.I(44, 0);  // element 2 is reset: without independent integration it does not count
    inst.ReplyBlock(":NUM:PRIM? 0", block.Bytes());
    eq.Integrate.Mode = c.mode;
    AppState::Get().IntegrationStatus = c.before;
    // The three output records are optional: with null for all of them the states and the
    // program's status are still updated.
    ASSERT_EQ(eq.GetPrimeRangeStatus(nullptr, nullptr, nullptr), 0) << c.code;
    EXPECT_EQ(eq.Integrate.State[0], c.state) << c.code;
    EXPECT_EQ(eq.Integrate.State[1], 0) << c.code;
    EXPECT_EQ(AppState::Get().IntegrationStatus.load(), c.status) << c.code << " mode " << c.mode;
  }
  EXPECT_GE(testlog::Count(QStringLiteral("[CEqQX7300::GetPrimeRangeStatus]\t(Debug      )\tTIM\t")), 1);
}

// The measurement thread's block: positions from the controller's layout of
// the instrument asked about; every range is taken.
TEST_F(AcquireTest, MeasuredPrimeBlockReadsTheLayout) {
  Model("QX7306E");
  eq.OptionMTR = eq.OptionAUX = 1;
  // The object's own index is 1 while the layout belongs to 2, so the test notices if the argument
  // were ignored in favour of the own index.
  eq.RegistryIndex = 1;
  namespace L = models::layout;
  models::SetDataLayoutSource([](int registry) {
    if (registry != 2) return models::DataLayout{};
    models::DataLayout layout(L::kWords, 0);
    // Positions are spread out and unlike those of the direct query, so a read at fixed offsets
    // would find zeros. An entry gives the start of a three-word record; the value lies two words
    // further on.
    for (int e = 0; e < 6; ++e) {
      layout[static_cast<std::size_t>(L::kVoltageRange + e)] = 10 + 3 * e;
      layout[static_cast<std::size_t>(L::kCurrentRange + e)] = 30 + 3 * e;
      layout[static_cast<std::size_t>(L::kElementWord + e)] = 60 + e;
    }
    layout[L::kMotor] = 50;
    layout[L::kMotor + 1] = 53;
    layout[L::kAux] = 70;
    layout[L::kAux + 1] = 73;
    layout[L::kHighSpeed] = 80;
    return layout;
  });
  std::vector<float> block(90, 0.0f);
  // Element 1's voltage record starts at 10, so its value is word 12. By the same sum the speed
  // from 50 is in word 52 and AUX2 from 73 in word 75.
  block[12] = 15.0f;
  block[30 + 15] = 1.0f;   // element 6: current auto range on
  block[30 + 17] = 5.0f;
  block[52] = 2.0f;        // speed
  block[75] = 0.5f;        // AUX2
  // Integer states travel in the float vector as bit patterns, so they are cast and not converted;
  // a converted 4.0f would decode as another number.
  block[60] = std::bit_cast<float>(std::int32_t{4});
  for (int i = 0; i < 5; ++i) block[static_cast<std::size_t>(80 + i)] = std::bit_cast<float>(std::int32_t{i + 1});

  RangeGroup ranges[7];
  EXPECT_TRUE(eq.GetPrimeStatus(2, &block, ranges));
  EXPECT_EQ(eq.Input.Elements[0].VoltageRange, eq.GetVoltageRangeByValue(15.0f));
  EXPECT_EQ(ranges[0].VoltageRange, eq.Input.Elements[0].VoltageRange);
  EXPECT_EQ(eq.Input.Elements[5].CurrentRangeAuto, 1);
  EXPECT_EQ(eq.Input.Elements[5].CurrentRange, eq.GetCurrentRangeByValue(5.0f, nullptr, 0, 5));
  EXPECT_EQ(eq.Motor.SpeedRange, 1);
  EXPECT_EQ(eq.Aux.Entries[1].Range, 3);
  EXPECT_EQ(eq.Integrate.State[0], records::IntegrateRecord::TimeUp);
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 6);

  int a = 0, b = 0, c = 0, d = 0, e = 0;
  EXPECT_TRUE(eq.GetHspeedStatus(2, &block, &a, &b, &c, &d, &e));
  // The words hold 1 to 5 in order, but the last two outputs are crossed: the fourth takes word 84
  // and the fifth word 83.
  EXPECT_EQ((std::vector<int>{a, b, c, d, e}), (std::vector<int>{1, 2, 3, 5, 4}));

  // Another instrument's layout (none here) leaves everything as it was.
  eq.Motor.SpeedRange = 4;
  // An empty layout still returns true, so the result does not say whether anything was read.
  EXPECT_TRUE(eq.GetPrimeStatus(1, &block, ranges));
  EXPECT_EQ(eq.Motor.SpeedRange, 4);
}

// QueryNumPrime() also updates the input settings as a side effect, using the layout registered
// under the object's own RegistryIndex.
TEST_F(AcquireTest, PrimeReadTakesTheRangeRecordsOfTheOwnLayout) {
  eq.RegistryIndex = 0;
  models::SetDataLayoutSource([](int registry) {
    models::DataLayout layout(models::layout::kWords, 0);
    if (registry != 0) return layout;
    for (int e = 0; e < 6; ++e) {
      layout[static_cast<std::size_t>(models::layout::kVoltageRange + e)] = 1 + 3 * e;
      layout[static_cast<std::size_t>(models::layout::kCurrentRange + e)] = 19 + 3 * e;
    }
    return layout;
  });
  // Element 2's voltage record is words 4 to 6 and its current record words 22 to 24. The middle
  // word of the current record marks the external sensor and becomes Terminal 1.
  Block block(40);
  block.F(4, 1.0f);     // element 2 voltage auto range
  block.F(6, 15.0f);
  block.F(23, 1.0f);    // element 2 external sensor
  inst.ReplyBlock(":NUM:PRIM? 7", block.Bytes());
  std::vector<float> out;
  ASSERT_EQ(eq.QueryNumPrime(&out, 40, 7, 0), 0);
  EXPECT_EQ(out.size(), 41u);
  EXPECT_EQ(eq.Input.Elements[1].VoltageRangeAuto, 1);
  EXPECT_EQ(eq.Input.Elements[1].VoltageRange, eq.GetVoltageRangeByValue(15.0f));
  EXPECT_EQ(eq.Input.Elements[1].Terminal, 1);

  // One word short of the 40 asked for: the read fails and empties the vector.
  inst.ReplyBlock(":NUM:PRIM? 7", Block(39).Bytes());
  EXPECT_EQ(eq.QueryNumPrime(&out, 40, 7, 0), 1);
  EXPECT_TRUE(out.empty());
}

// A block longer than the words asked for is another layout, in either byte
// order: refused, even by one byte; the exact block is taken.
TEST_F(AcquireTest, PrimeReadRefusesABlockLongerThanAsked) {
  // The extra lengths are one word, a single byte and 2008 bytes, which is 502 words, the size of
  // the one-item list block above.
  struct Case {
    const char* model;
    bool little;
    int extraBytes;
    int result;
  } const cases[] = {
      {"QX7306", false, 0, 0}, {"QX7306", false, 4, 1},  {"QX7306", false, 1, 1},   {"QX7306", false, 2008, 1},
      {"QX7304R", true, 0, 0}, {"QX7304R", true, 4, 1},  {"QX7304R", true, 2008, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " +" + std::to_string(c.extraBytes));
    Model(c.model);
    ASSERT_EQ(eq.IsLittleEndianEnable(), c.little);
    std::string bytes = Block(40).Bytes(c.little);
    // The filler bytes are not zero, so they cannot pass for padding.
    bytes.append(static_cast<std::size_t>(c.extraBytes), '\x01');
    inst.ReplyBlock(":NUM:PRIM? 7", bytes);
    std::vector<float> out;
    EXPECT_EQ(eq.QueryNumPrime(&out, 40, 7, 0), c.result);
    EXPECT_EQ(out.size(), c.result == 0 ? 41u : 0u);
  }
  // Three overlong blocks for the QX7306 and two for the QX7304R make five entries; the exact
  // blocks log none.
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX7300::QueryNumPrime]\t(Error      )\tException\t:NUM:PRIM? Error")), 5);
}

}  // namespace
