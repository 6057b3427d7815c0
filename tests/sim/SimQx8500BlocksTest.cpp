// The QX8500 profiles' measured data: the prime block's groups and range
// records, list, waveform and cycle-by-cycle blocks, and values that agree
// with each other.
#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "SimHarness.h"

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

namespace {

constexpr std::uint32_t kNoData = 0x7E951BEE;

std::vector<std::uint32_t> Words(const QByteArray& block) {
  std::vector<std::uint32_t> out;
  for (qsizetype i = 0; i + 4 <= block.size(); i += 4) out.push_back(qFromBigEndian<quint32>(block.constData() + i));
  return out;
}
float F(std::uint32_t w) { return std::bit_cast<float>(w); }

}  // namespace

TEST(SimQx8500Blocks, ThePrimeBlockHasRangeRecordsAndTheRequestedGroups) {
  LoggedIn f("QX8502", {"/OPT:G6", "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":INP:VOLT:AUTO:ELEM2 ON;:INP:CURR:TERM:ELEM1 SENS;:NUM:NORM:NUM 3");
  // Element 1, element 4 (not there), the items.
  const std::vector<std::uint32_t> w = Words(c.queryBlock(":NUM:PRIM? 73"));
  ASSERT_EQ(w.size(), 24u + 19u + 19u + 3u);
  EXPECT_FLOAT_EQ(F(w[2]), 15.0f);  // element 1's voltage range
  EXPECT_FLOAT_EQ(F(w[3]), 1.0f);   // element 2 on auto range
  EXPECT_EQ(w[8], 0u);              // element 3 has no voltage range
  EXPECT_FLOAT_EQ(F(w[13]), 1.0f);  // element 1 on the sensor terminal
  EXPECT_GT(F(w[24]), 1.0f);        // U of element 1
  for (std::size_t i = 43; i < 62; ++i) EXPECT_EQ(w[i], kNoData) << i;
  // With the list: 102 values an item.
  c.send(":NUM:LIST:NUM 2");
  EXPECT_EQ(Words(c.queryBlock(":NUM:PRIM? 16384")).size(), 24u + 2u * 102u);
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx8500Blocks, ValueBlocksHoldTheirCountsAndAgree) {
  LoggedIn f("QX8502", {"/OPT:G6", "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":NUM:FORM FLO;:INP:WIR P1W3;:NUM:NORM:NUM 4");
  c.send(":NUM:NORM:ITEM1 P,1;:NUM:NORM:ITEM2 P,2;:NUM:NORM:ITEM3 P,SIGMA;:NUM:NORM:ITEM4 U,1,1");
  c.send(":HOLD 1");
  const std::vector<std::uint32_t> items = Words(c.queryBlock(":NUM:NORM:VAL?"));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_NEAR(F(items[2]), F(items[0]) + F(items[1]), 1e-3 * std::fabs(F(items[2])));
  EXPECT_GT(F(items[3]), 1.0f);  // the fundamental of U1
  EXPECT_EQ(Words(c.queryBlock(":NUM:LIST:VAL? 1")).size(), 102u);
  c.send(":WAV:FORM FLO;:WAV:STAR 0;:WAV:END 9;:WAV:TRAC MATH1");
  EXPECT_EQ(Words(c.queryBlock(":WAV:SEND?")).size(), 10u);
  c.send(":DISP:WAVE:TDIV 2.000000e-02;:DISP:TREN:CLE");
  EXPECT_EQ(c.query(":DISP:WAVE:TDIV?"), "20.0E-03");
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx8500Blocks, CycleByCycleValuesFollowTheCycleCount) {
  LoggedIn f("QX8501E", {"/OPT:", "/STRICT"});
  ASSERT_TRUE(f.started);
  Client& c = f.client;
  c.send(":NUM:FORM FLO;:CBC:COUN 50");
  EXPECT_EQ(Words(c.queryBlock(":NUM:CBC:VAL?")).size(), 50u);
  EXPECT_EQ(lastError(c), kNoError);
}
