// The QX8500's measured-data slots: the five fetches and their sizes, the
// trace and format choices, the wave trigger around an acquisition, the
// range records of a prime block and the vector views' values.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "GroupFixture.h"
#include "models/common/DataLayout.h"
#include "models/common/MeasuredRecord.h"

namespace {

using qx8500test::Commands;

// A block of 32-bit words, most significant byte first.
struct Block {
  // The words start at zero, so a test sets just the ones it looks at.
  std::vector<std::uint32_t> words;
  explicit Block(std::size_t n) : words(n, 0) {}
  // Stores the float's bit pattern, not its value turned into an integer: 2.5f becomes 0x40200000.
  // An index outside the block throws.
  void F(std::size_t at, float v) { words.at(at) = std::bit_cast<std::uint32_t>(v); }
  // Shifts by 24, 16, 8 and 0 bits put the highest byte first whatever the host's byte order:
  // 0x40200000 goes out as 40 20 00 00.
  std::string Bytes() const {
    std::string out;
    for (std::uint32_t w : words)
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((w >> (8 * (3 - b))) & 0xFF));
    return out;
  }
};

class DataTest : public qx8500test::GroupTest {
 protected:
  // The layout source, record source and configuration are set globally, and some refer to a
  // test's local variables. They are taken back here so that no later test reaches them.
  void TearDown() override {
    models::SetDataLayoutSource(nullptr);
    models::SetMeasuredRecordSource(nullptr);
    AppServices::Get().SetConfig(nullptr);
    GroupTest::TearDown();
  }
};

TEST_F(DataTest, EachFetchAsksItsQueryAndHoldsTheFloatsOfItsSize) {
  eq.OptionG5 = true;
  eq.Numeric.CycleStart = 10;
  eq.Numeric.CycleEnd = 60;
  using Fetch = std::function<int(std::vector<float>*)>;
  // The sizes follow from the arguments. A list item holds 102 floats, so one item gives 102 + 1 =
  // 103 and three give 306 + 1 = 307. Cycles 10 to 60 give 50 + 1 = 51, and the prime fetch of 100
  // values gives 101. The list position 4 is sent as 5, since the instrument counts from 1.
  const struct {
    const char* query;
    std::size_t floats;  // the values and the block's end
    Fetch fetch;
  } cases[] = {
      {":NUM:LIST:VAL? 5", 103, [&](auto* v) { return eq.QueryNumListVal(v, 4, 1); }},
      {":NUM:LIST:VAL?", 307, [&](auto* v) { return eq.QueryNumListVal(v, 0, 3); }},
      {":NUM:CBC:VAL?", 51, [&](auto* v) { return eq.QueryCycleVal(v); }},
      {":NUM:NORM:VAL?", 256, [&](auto* v) { return eq.QueryNumVal(v); }},
      {":WAV:SEND?", 1003, [&](auto* v) { return eq.QueryWaveVal(v); }},
      {":NUM:PRIM? 95", 101, [&](auto* v) { return eq.QueryNumPrime(v, 100, 95, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // The block carries one word less than the fetch returns, because the fetch adds the end
    // itself. The last value sent is therefore at floats - 2.
    Block b(c.floats - 1);
    b.F(c.floats - 2, 2.5f);
    inst.ReplyBlock(c.query, b.Bytes());
    // The three old floats show that the fetch sets the vector's size itself rather than appending
    // to it.
    std::vector<float> out(3, 1.0f);
    EXPECT_EQ(c.fetch(&out), 0);
    ASSERT_EQ(out.size(), c.floats);
    EXPECT_FLOAT_EQ(out[c.floats - 2], 2.5f);
    // A block one value short fails and leaves nothing.
    inst.ReplyBlock(c.query, Block(c.floats - 2).Bytes());
    EXPECT_EQ(c.fetch(&out), 1);
    EXPECT_TRUE(out.empty());
  }
  // Each list case fetches twice, once with the full block and once with the short one, and each
  // fetch sends its item count first.
  EXPECT_EQ(inst.Count(":NUM:LIST:NUM 1"), 2);
  EXPECT_EQ(inst.Count(":NUM:LIST:NUM 3"), 2);
  std::vector<float> out(2);
  // A missing reply ends like a short block: the result is 1 and the two floats held before are
  // gone.
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.QueryWaveVal(&out), 1);
  EXPECT_TRUE(out.empty());
}

TEST_F(DataTest, ChoicesSendTheirTokensAndRefusePositionsWithout) {
  EXPECT_EQ(eq.SetWaveTrace(9), 0);
  EXPECT_EQ(eq.SetWaveTrace(11), 0);
  EXPECT_EQ(eq.SetNumericFormat(1), 0);
  EXPECT_EQ(eq.SetWaveFormat(0), 0);
  EXPECT_EQ(eq.SetWaveByteOrder(), 0);
  EXPECT_EQ(eq.SetHold(1), 0);
  EXPECT_EQ(Sent(), (Commands{":WAV:TRAC TORQ", ":WAV:TRAC MATH2", ":NUM:FORM FLO", ":WAV:FORM ASC", ":WAV:BYT MSBF",
                              ":HOLD 1"}));
  inst.ClearLog();
  // Position 11 still has a token and 12 has none. Refusals come back as 1 before anything is
  // sent.
  EXPECT_EQ(eq.SetWaveTrace(12), 1);
  EXPECT_EQ(eq.SetWaveTrace(-1), 1);
  EXPECT_EQ(eq.SetNumericFormat(2), 1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DataTest, TheWaveTriggerIsOffWhileMeasuringWhereTheInstrumentHasIt) {
  inst.Reply(":INTEG:STAT?", "RES");
  inst.Reply(":DISP:WAVE:TRIG:MODE?", "NORM");
  // Either condition is enough for the switch: Advance Mode, as in the second case, or a model
  // name ending in E in the identification, as in the third.
  const struct {
    const char* ident;
    bool advance;
    bool switches;
  } cases[] = {
      {"PELMORA,531304,S1,F6.11", false, false},
      {"PELMORA,531304,S1,F6.11AD", true, true},
      {"PELMORA,QX8502E,S1,F6.20", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ident);
    eq.IdentReply = QString::fromLatin1(c.ident);
    eq.AdvanceMode = c.advance;
    eq.Display.WaveTriggerMode = 1;
    inst.ClearLog();
    EXPECT_EQ(eq.SetWaveMeasureMode(1), 0);
    // The record is set to 0 between the two calls, so a 1 at the end shows that the second call
    // brought the trigger mode back.
    eq.Display.WaveTriggerMode = 0;
    EXPECT_EQ(eq.SetWaveMeasureMode(0), 0);
    EXPECT_EQ(inst.Count(":DISP:WAVE:TRIG:MODE OFF"), c.switches ? 1 : 0);
    EXPECT_EQ(inst.Count(":DISP:WAVE:TRIG:MODE NORM"), c.switches ? 1 : 0);
    EXPECT_EQ(eq.Display.WaveTriggerMode, c.switches ? 1 : 0);
  }
  // During an integration the instrument is left as it is.
  inst.Reply(":INTEG:STAT?", "STAR");
  inst.ClearLog();
  eq.Display.WaveTriggerMode = 0;
  EXPECT_EQ(eq.SetWaveMeasureMode(1), 0);
  EXPECT_EQ(eq.SetWaveMeasureMode(0), 0);
  // Both calls ask for the integration state and stop there.
  EXPECT_EQ(Sent(), (Commands{":INTEG:STAT?", ":INTEG:STAT?"}));
  EXPECT_EQ(eq.SavedWaveTriggerMode, 0);
}

TEST_F(DataTest, APrimeBlockSetsTheRangesWhereTheLayoutPutsThem) {
  models::DataLayout layout(models::layout::kWords, 0);
  for (int e = 0; e < 4; ++e) {
    // A range record is three words long: the auto flag comes first and the range value third. The
    // voltage records start at 0, 3, 6 and 9, the current records at 12, 15, 18 and 21.
    layout[std::size_t(models::layout::kVoltageRange + e)] = 3 * e;
    layout[std::size_t(models::layout::kCurrentRange + e)] = 12 + 3 * e;
  }
  // The layout source is asked by registry index, and only index 2 gets the filled layout.
  eq.RegistryIndex = 2;
  models::SetDataLayoutSource([layout](int index) { return index == 2 ? layout : models::DataLayout{}; });
  Block b(17);  // the current records of elements 3 and 4 lie beyond it
  b.F(0, 1.0f);
  b.F(2, 300.0f);
  b.F(3, 0.0f);
  // The sign of a voltage range is dropped: -15 must choose the same range as 15.
  b.F(5, -15.0f);
  b.F(12, 1.0f);
  b.F(13, 0.0f);
  b.F(14, 5.0f);
  // Element 3's current record starts at word 18, past the 17 words fetched, so this 7 must stay.
  eq.Input.Elements[2].CurrentRange = 7;
  std::vector<float> data;
  inst.ReplyBlock(":NUM:PRIM? 0", b.Bytes());
  ASSERT_EQ(eq.QueryNumPrime(&data, 17, 0, 2), 0);
  EXPECT_EQ(eq.Input.Elements[0].VoltageRangeAuto, 1);
  EXPECT_EQ(eq.Input.Elements[0].VoltageRange, eq.GetVoltageRangeByValue(300.0f));
  EXPECT_EQ(eq.Input.Elements[1].VoltageRange, eq.GetVoltageRangeByValue(15.0f));
  EXPECT_EQ(eq.Input.Elements[0].CurrentRangeAuto, 1);
  bool external = false;
  EXPECT_EQ(eq.Input.Elements[0].CurrentRange, eq.GetCurrentRangeByValue(5.0f, &external, 0, 0));
  EXPECT_EQ(eq.Input.Elements[2].CurrentRange, 7);
  // Word 1 of the current record of element index 2: 12 + 3 * 2 + 1 = 19.
  EXPECT_EQ(eq.GetDataOffset(1, 2, 1), 19);
}

TEST_F(DataTest, AVectorValueIsReadFromTheNewestRecordWithItsText) {
  CConfigData cfg;
  AppServices::Get().SetConfig(&cfg);
  eq.ElementCount = 2;  // one sum group
  // The item number counts from 1, so 218 lies 217 words after the first numeric item.
  eq.VectorItemStart = 218;
  models::DataLayout layout(models::layout::kWords, 0);
  layout[models::layout::kVoltageRange] = 0;
  layout[models::layout::kCurrentRange] = 3;
  layout[models::layout::kNumericItem] = 10;
  models::SetDataLayoutSource([layout](int) { return layout; });
  std::vector<float> record(300, 0.0f);
  record[2] = 150.0f;                       // element 1's voltage range
  // The sum group's 5 words and element 1's 7 come first, which gives 10 + 217 + 5 + 7 = 239.
  const std::size_t uk = 10 + 217 + 5 + 7;  // U(k) of element 2
  record[uk] = 100.0f;
  record[10 + 217 + 1] = 12.5f;  // the sum group's second phase difference
  models::SetMeasuredRecordSource([&record](int, bool, int, std::vector<float>& out) {
    out = record;
    return true;
  });
  QString text;
  EXPECT_FLOAT_EQ(float(eq.GetDisplayValue(0, 1, 0, 0, &text, 0, -1)), 100.0f);
  EXPECT_EQ(text, QStringLiteral("100.000 "));
  EXPECT_FLOAT_EQ(float(eq.GetDisplayValue(8, 0, 0, 0, &text, 0, -1)), 12.5f);
  EXPECT_EQ(text, QStringLiteral("12.500 "));
  // A position without a value gives NaN, and so does a source that has no record, as below.
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(12, 0, 0, 0, &text, 0, -1)));
  models::SetMeasuredRecordSource([](int, bool, int, std::vector<float>&) { return false; });
  EXPECT_TRUE(std::isnan(eq.GetDisplayValue(0, 0, 0, 0, &text, 0, -1)));
}

}  // namespace
