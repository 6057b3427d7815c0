// The QX600's measured-data commands: list blocks, the numeric block, the
// range status block with its integration code, failures.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>

#include "Qx600Fixture.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/SpecialValues.h"

namespace {

using qx600test::Commands;

// A block of 32-bit words, most significant byte first.
struct Block {
  std::vector<std::uint32_t> words;
  explicit Block(std::size_t n) : words(n, 0) {}
  void F(std::size_t at, float v) { words.at(at) = std::bit_cast<std::uint32_t>(v); }
  void I(std::size_t at, std::int32_t v) { words.at(at) = static_cast<std::uint32_t>(v); }
  std::string Bytes() const {
    std::string out;
    for (std::uint32_t w : words)
      for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((w >> (8 * (3 - b))) & 0xFF));
    return out;
  }
};

// Words of a block that no int holds: the instrument's no-data and error
// markers, NaN, the infinities and values beyond every int.
const std::uint32_t kNoIntWords[] = {models::kNoDataBits,
                                     models::kErrorBits,
                                     models::kNaNBits,
                                     models::kPlusInfBits,
                                     models::kMinusInfBits,
                                     std::bit_cast<std::uint32_t>(3.0e9f),
                                     std::bit_cast<std::uint32_t>(-3.0e9f)};

class AcquireTest : public qx600test::Qx600Test {
 protected:
  void SetUp() override {
    Qx600Test::SetUp();
    AppState::Get().IntegrationStatus = 7;
  }
};

TEST_F(AcquireTest, ListBlocksAskOneItemOrAllAndHoldFiftyTwoValuesEach) {
  eq.OptionG5 = true;
  inst.Reply(":NUM:LIST:NUM?", "1");
  inst.ReplyBlock(":NUM:LIST:VAL? 1", Block(52).Bytes());
  std::vector<float> out;
  EXPECT_EQ(eq.QueryNumListVal(&out, 0, 1), 0);
  EXPECT_EQ(inst.Count(":NUM:LIST:NUM 1"), 1);
  inst.Reply(":NUM:LIST:NUM?", "3");
  Block three(157);
  three.F(156, 2.5f);
  inst.ReplyBlock(":NUM:LIST:VAL?", three.Bytes());
  EXPECT_EQ(eq.QueryNumListVal(&out, 0, 3), 0);
  ASSERT_EQ(out.size(), 157u);
  EXPECT_FLOAT_EQ(out[156], 2.5f);
}

TEST_F(AcquireTest, AFailedNumericBlockLeavesTheVectorEmpty) {
  const CommRetryPause once;
  std::vector<float> out(5, 1.0f);
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.QueryNumVal(&out), 1);
  EXPECT_TRUE(out.empty());
  Block values(256);
  values.F(0, 230.0f);
  inst.ReplyBlock(":NUM:NORM:VAL?", values.Bytes());
  EXPECT_EQ(eq.QueryNumVal(&out), 0);
  ASSERT_EQ(out.size(), 256u);
  EXPECT_FLOAT_EQ(out[0], 230.0f);
}

TEST_F(AcquireTest, TheRangeStatusBlockFillsThreeRecordsAndTheIntegrationState) {
  eq.ElementCount = 1;  // all three records still filled
  eq.Input.Elements[2].VoltageRangeAuto = 1;
  const struct {
    std::int32_t code;
    int state;
    int shown;
  } cases[] = {{4, 5, 6}, {9, 4, 6}, {0, 0, 0}, {2, 2, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Block b(21);
    b.F(1, 1.0f);
    b.F(3, 600.0f);
    b.F(9, -150.0f);
    b.F(12, 0.5f);
    b.F(16, 1.0f);
    b.F(18, 40.0f);
    b.I(19, c.code);
    inst.ReplyBlock(":NUM:PRIM? 0", b.Bytes());
    RangeGroup r[3];
    ASSERT_EQ(eq.GetPrimeRangeStatus(r, nullptr, nullptr), 0);
    EXPECT_EQ(r[0].VoltageAuto, 1);
    EXPECT_EQ(r[0].VoltageRange, 6);
    EXPECT_EQ(r[0].VoltageRangeText, QStringLiteral("600"));
    EXPECT_EQ(r[2].VoltageRange, 4);
    EXPECT_EQ(eq.Input.Elements[2].VoltageRange, 4);  // auto on: the index follows
    EXPECT_EQ(r[0].CurrentRange, 0);
    EXPECT_EQ(r[2].CurrentRange, 6);
    EXPECT_EQ(r[2].CurrentAuto, 1);
    EXPECT_EQ(eq.Integrate.State, c.state);
    EXPECT_EQ(AppState::Get().IntegrationStatus.load(), c.shown);
  }
}

// The auto-range flags of the range status are ints carried as floats: a
// word no int holds reads as 0.
TEST_F(AcquireTest, RangeFlagsThatNoIntHoldsReadAsZero) {
  for (const std::uint32_t bits : kNoIntWords) {
    SCOPED_TRACE(bits);
    Block b(21);
    b.words[1] = bits;
    b.words[10] = bits;
    inst.ReplyBlock(":NUM:PRIM? 0", b.Bytes());
    RangeGroup r[3];
    r[0].VoltageAuto = r[0].CurrentAuto = 5;
    ASSERT_EQ(eq.GetPrimeRangeStatus(r, nullptr, nullptr), 0);
    EXPECT_EQ(r[0].VoltageAuto, 0);
    EXPECT_EQ(r[0].CurrentAuto, 0);
  }
}

// The item counts size the value blocks: a count beyond the items is the
// query's error and the count stays.
TEST_F(AcquireTest, AnItemCountBeyondTheItemsIsTheQuerysError) {
  eq.OptionG5 = true;
  const struct {
    const char* reply;
    int normal;
    int list;
  } kept[] = {{"ALL", 0, 0}, {"64", 64, 64}};
  for (const auto& c : kept) {
    inst.Reply(":NUM:NORM:NUM?", c.reply);
    inst.Reply(":NUM:LIST:NUM?", c.reply);
    EXPECT_EQ(eq.Numeric.QueryNumericNumber(eq, id), 0);
    EXPECT_EQ(eq.Numeric.QueryListNumber(eq, id), 0);
    EXPECT_EQ(eq.Numeric.NormalNumber, c.normal);
    EXPECT_EQ(eq.Numeric.ListNumber, c.list);
  }
  for (const char* reply : {"2147483647", "-1", "256"}) {
    SCOPED_TRACE(reply);
    inst.Reply(":NUM:NORM:NUM?", reply);
    inst.Reply(":NUM:LIST:NUM?", reply);
    EXPECT_EQ(Thrown([&] { eq.Numeric.QueryNumericNumber(eq, id); }), "QueryNumericNumber::Error");
    EXPECT_EQ(Thrown([&] { eq.Numeric.QueryListNumber(eq, id); }), "QueryListNumber::Error");
    EXPECT_EQ(eq.Numeric.NormalNumber, 64);
    EXPECT_EQ(eq.Numeric.ListNumber, 64);
  }
}

// A block short of the values asked for is a failed read: a range status
// cut before its integration word must not read as a reset integration.
TEST_F(AcquireTest, ABlockShortOfTheValuesAskedForIsAFailedRead) {
  eq.Integrate.State = 2;
  Block cut(19);
  cut.F(1, 1.0f);
  inst.ReplyBlock(":NUM:PRIM? 0", cut.Bytes());
  RangeGroup r[3];
  EXPECT_EQ(eq.GetPrimeRangeStatus(r, nullptr, nullptr), 1);
  EXPECT_EQ(eq.Integrate.State, 2);
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 7);
  eq.Numeric.NormalNumber = 10;
  const struct {
    const char* query;
    std::function<int(std::vector<float>*)> read;
    std::size_t values;
  } cases[] = {
      {":NUM:NORM:VAL?", [this](std::vector<float>* v) { return eq.QueryNumVal(v); }, 10},
      {":WAV:SEND?", [this](std::vector<float>* v) { return eq.QueryWaveVal(v); }, 1002},
      {":NUM:PRIM? 3", [this](std::vector<float>* v) { return eq.QueryNumPrime(v, 30, 3, 0); }, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    std::vector<float> values;
    inst.ReplyBlock(c.query, Block(c.values - 1).Bytes());
    EXPECT_EQ(c.read(&values), 1);
    EXPECT_TRUE(values.empty());
    inst.ReplyBlock(c.query, Block(c.values).Bytes());
    EXPECT_EQ(c.read(&values), 0);
  }
}

}  // namespace
