// The library's Ethernet search: only addresses that answer a raw "*IDN?"
// on port 5025 are listed, and the loopback guard keeps tests at home.
// This test owns 127.21.250.0/24.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "ScriptedServer.h"
#include "support/TestLog.h"
#include "brimlink/brimlink.h"

namespace {

using testsrv::Conn;
using testsrv::ScriptedServer;

constexpr unsigned kNet = (127u << 24) | (21u << 16) | (250u << 8);

TEST(EtherSearch, ListsOnlyAddressesThatAnswerIdn) {
  BlkSetLoopbackOnly(1);
  ScriptedServer answering(testsrv::LineSession([](const std::string& cmd) -> std::optional<std::string> {
    if (cmd == "*IDN?") return "MAKER,QX7303,S1,F1";
    return std::nullopt;
  }), 5025, kNet | 5);
  // Accepts but stays silent (as an instrument that wants a login first).
  ScriptedServer silent([](Conn& c) {
    std::string line;
    while (c.ReadLine(line)) {
    }
  }, 5025, kNet | 9);
  ScriptedServer answeringToo(testsrv::LineSession([](const std::string&) -> std::optional<std::string> {
    return "MAKER,QX9604,S2,F1";
  }), 5025, kNet | 17);
  ASSERT_TRUE(answering.ok() && silent.ok() && answeringToo.ok());
  ASSERT_EQ(BLK_OK, BlkSetEtherSearchRange(kNet | 1, kNet | 20));
  char records[127 * BLK_ADDRESS_RECORD];
  std::memset(records, 'x', sizeof records);
  int count = 0;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(BLK_OK, BlkSearchDevices(8, records, 127, &count, 3));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
  ASSERT_EQ(2, count);
  EXPECT_STREQ("127.21.250.5", records);
  EXPECT_STREQ("127.21.250.17", records + BLK_ADDRESS_RECORD);
  EXPECT_EQ(0, records[BLK_ADDRESS_RECORD - 1]);  // records are zero-filled
  // The capacity caps the list.
  ASSERT_EQ(BLK_OK, BlkSearchDevices(8, records, 1, &count, 3));
  EXPECT_EQ(1, count);
}

TEST(EtherSearch, GuardRefusesRangesOutsideLoopback) {
  testlog::Start();
  BlkSetLoopbackOnly(1);
  char records[4 * BLK_ADDRESS_RECORD];
  int count = 5;
  const unsigned lan = (192u << 24) | (168u << 16) | 1;
  ASSERT_EQ(BLK_OK, BlkSetEtherSearchRange(lan, lan + 10));
  EXPECT_EQ(BLK_ERR_RANGE_REFUSED, BlkSearchDevices(8, records, 4, &count, 1));
  EXPECT_EQ(0, count);
  // A range straddling the edge of 127.0.0.0/8 is refused as a whole.
  ASSERT_EQ(BLK_OK, BlkSetEtherSearchRange((127u << 24) | 0xFFFFF0u, (128u << 24) | 5));
  EXPECT_EQ(BLK_ERR_RANGE_REFUSED, BlkSearchDevices(8, records, 4, &count, 1));
  // Too many addresses at once.
  ASSERT_EQ(BLK_OK, BlkSetEtherSearchRange(kNet, kNet + 100000));
  EXPECT_EQ(BLK_ERR_RANGE_REFUSED, BlkSearchDevices(8, records, 4, &count, 1));
  EXPECT_EQ(BLK_ERR_PARAM, BlkSetEtherSearchRange(kNet | 9, kNet | 1));
  EXPECT_TRUE(testlog::Text().contains(QStringLiteral("Search range refused")));
}

}  // namespace
