// The QX410 acquisition commands: holds, formats, traces and the blocks.
#include <bit>
#include <cstring>
#include <functional>

#include "GroupFixture.h"
#include "models/common/DataLayout.h"
#include "models/common/SpecialValues.h"

namespace {

using qx410test::Commands;

// Floats most significant byte first, as the instrument sends them.
std::string BigEndian(std::initializer_list<float> values) {
  std::string out;
  for (float v : values) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((bits >> shift) & 0xff));
  }
  return out;
}

// Words of a block that no int holds: the instrument's no-data and error
// markers, NaN, the infinities and values beyond every int.
const std::uint32_t kNoIntWords[] = {models::kNoDataBits,
                                     models::kErrorBits,
                                     models::kNaNBits,
                                     models::kPlusInfBits,
                                     models::kMinusInfBits,
                                     std::bit_cast<std::uint32_t>(3.0e9f),
                                     std::bit_cast<std::uint32_t>(-3.0e9f)};

class Qx422G5 : public qx410test::GroupTestOf<CEqQX422> {
 protected:
  void SetUp() override {
    GroupTestOf::SetUp();
    eq.OptionG5 = true;
  }
};

TEST_F(Qx422G5, TracesCountTheElementsThatExist) {
  for (int trace : {0, 2, 3, 6}) eq.SetWaveTrace(trace);
  EXPECT_EQ(Sent(), (Commands{":WAV:TRAC U1", ":WAV:TRAC U3", ":WAV:TRAC I3", ":WAV:TRAC U4"}));
  EXPECT_EQ(eq.SetWaveTrace(9), 1);
}

TEST_F(Qx422G5, NormalValuesAndListValuesComeAsBlocks) {
  eq.Numeric.NormalCount = 2;
  inst.ReplyBlock(":NUM:NORM:VAL?", BigEndian({1.5f, -2.0f}));
  std::vector<float> values;
  ASSERT_EQ(eq.QueryNumVal(&values), 0);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], 1.5f);
  EXPECT_EQ(values[1], -2.0f);
  eq.Numeric.ListCount = 1;
  std::string list = BigEndian({4.0f});
  list.resize(52 * 4, '\0');
  inst.ReplyBlock(":NUM:LIST:VAL? 3", list);
  inst.ClearLog();
  ASSERT_EQ(eq.QueryNumListVal(&values, 2, 0), 0);
  EXPECT_EQ(Sent(), (Commands{":NUM:LIST:NUM 1", ":NUM:LIST:VAL? 3"}));
  EXPECT_EQ(values.size(), 53u);
  EXPECT_EQ(values[0], 4.0f);
}

// A block short of the values asked for is a failed read: its missing
// values never stand as zeros (a range status of zeros reads as a reset
// integration).
TEST_F(Qx422G5, ABlockShortOfTheValuesAskedForIsAFailedRead) {
  eq.Numeric.NormalCount = 3;
  eq.Numeric.ListCount = 1;
  const struct {
    const char* query;
    std::function<int(std::vector<float>*)> read;
    std::size_t values;
  } cases[] = {
      {":NUM:NORM:VAL?", [this](std::vector<float>* v) { return eq.QueryNumVal(v); }, 3},
      {":NUM:LIST:VAL? 1", [this](std::vector<float>* v) { return eq.QueryNumListVal(v, 0, 0); }, 52},
      {":WAV:SEND?", [this](std::vector<float>* v) { return eq.QueryWaveVal(v); }, 1002},
      {":NUM:PRIM? 0", [this](std::vector<float>* v) { return eq.QueryNumPrime(v, 8, 0, 0); }, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    std::vector<float> values;
    inst.ReplyBlock(c.query, std::string(4 * (c.values - 1), '\0'));
    EXPECT_EQ(c.read(&values), 1);
    EXPECT_TRUE(values.empty());
    inst.ReplyBlock(c.query, std::string(4 * c.values, '\0'));
    EXPECT_EQ(c.read(&values), 0);
  }
}

TEST_F(Qx422G5, SizeCodesAndSigmaElements) {
  EXPECT_EQ(eq.GetDataSize(1, 0, 2), 2);
  EXPECT_EQ(eq.GetDataSize(2, 1, 2), 4);
  EXPECT_EQ(eq.GetDataSize(4, 8, 1), 1);
  eq.Integrate.State = 2;
  EXPECT_EQ(eq.GetWaveDataSize(), 8);
  int unit = -1;
  EXPECT_EQ(eq.GetElementRange(1, &unit), 1);
  EXPECT_EQ(unit, 0);
  eq.Setup.Wiring = 1;
  EXPECT_EQ(eq.GetElementRange(2, &unit), 0);
  EXPECT_EQ(unit, 2);
  eq.Setup.Wiring = 7;
  EXPECT_EQ(eq.GetElementRange(2, &unit), 2);
  EXPECT_EQ(unit, 0);
}

TEST_F(Qx422G5, WithoutG5TheWaveformCommandsSendNothing) {
  eq.OptionG5 = false;
  std::vector<float> values;
  EXPECT_EQ(eq.SetWaveFormat(1), 0);
  EXPECT_EQ(eq.SetWaveStartEndPoint(), 0);
  EXPECT_EQ(eq.QueryWaveVal(&values), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(eq.SetHold(1), 0);
  EXPECT_EQ(Sent(), (Commands{":HOLD 1"}));
}

TEST_F(Qx422G5, RangeStatusBlocksSetTheRangeGroup) {
  models::DataLayout layout(models::layout::kWords, 0);
  layout[models::layout::kVoltageRange] = 1;
  layout[models::layout::kCurrentRange] = 4;
  models::SetDataLayoutSource([layout](int index) { return index == 2 ? layout : models::DataLayout(); });
  std::vector<float> block = {0, 1, 0, -300.0f, 0, 0, 10.0f};
  EXPECT_EQ(eq.UpdateRangeFromData(&block, 2), 0);
  EXPECT_EQ(eq.Range.VoltageAuto, 1);
  EXPECT_EQ(eq.Range.VoltageRange, 4);  // 300 V at crest factor 3
  EXPECT_EQ(eq.Range.CurrentRange, 10);
  std::vector<float> shortBlock = {0, 1};
  eq.Range.VoltageRange = 2;
  EXPECT_EQ(eq.UpdateRangeFromData(&shortBlock, 2), 0);
  EXPECT_EQ(eq.Range.VoltageRange, 2);
  models::SetDataLayoutSource(nullptr);
}

// The auto-range flags and the sensor terminal are ints carried as floats:
// a word no int holds reads as 0.
TEST_F(Qx422G5, RangeFlagsThatNoIntHoldsReadAsZero) {
  models::DataLayout layout(models::layout::kWords, 0);
  layout[models::layout::kCurrentRange] = 3;
  models::SetDataLayoutSource([layout](int) { return layout; });
  for (const std::uint32_t bits : kNoIntWords) {
    SCOPED_TRACE(bits);
    const float word = std::bit_cast<float>(bits);
    std::vector<float> block = {word, 0, 300.0f, word, word, 10.0f};
    eq.Range.VoltageAuto = eq.Range.CurrentAuto = eq.Range.CurrentExternal = 5;
    EXPECT_EQ(eq.UpdateRangeFromData(&block, 2), 0);
    EXPECT_EQ(eq.Range.VoltageAuto, 0);
    EXPECT_EQ(eq.Range.CurrentAuto, 0);
    EXPECT_EQ(eq.Range.CurrentExternal, 0);
  }
  models::SetDataLayoutSource(nullptr);
}

// The block carries one voltage and one current range triple for the whole
// instrument, so the family's layout sets only the first word of each range
// block; the words after it keep what an earlier measurement of a larger
// instrument left there. Every element of a three-element model must read
// the shared triple, with the base picking a word inside it.
TEST(Qx410RangeOffsets, EveryElementOfAQx423ReadsTheSharedRangeTriple) {
  models::DataLayout layout(models::layout::kWords, 0);
  for (std::size_t w = 0; w < layout.size(); ++w) layout[w] = 500 + int(w);  // stale words
  layout[models::layout::kVoltageRange] = 1;
  layout[models::layout::kCurrentRange] = 4;
  models::SetDataLayoutSource([layout](int index) { return index == 1 ? layout : models::DataLayout(); });
  CEqQX423 eq;
  eq.RegistryIndex = 1;
  struct Case {
    int type, element, base, offset;
  };
  for (const Case& c :
       {Case{0, 0, 0, 1}, Case{0, 1, 0, 1}, Case{0, 2, 2, 3}, Case{1, 0, 0, 4}, Case{1, 1, 1, 5}, Case{1, 2, 2, 6}}) {
    EXPECT_EQ(eq.GetDataOffset(c.type, c.element, c.base), c.offset)
        << "type " << c.type << ", element " << c.element << ", base " << c.base;
  }
  models::SetDataLayoutSource(nullptr);
}

}  // namespace
