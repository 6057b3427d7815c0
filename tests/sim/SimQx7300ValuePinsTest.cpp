#include <gtest/gtest.h>

#include <QtEndian>

#include <bit>

#include "SimHarness.h"

using simtest::Client;
using simtest::kNoError;
using simtest::lastError;
using simtest::LoggedIn;

// ":SIMulator:VALue": a test pins an item's value in every block that
// carries it, as a number or one of the instrument's special words.
namespace {

QList<quint32> words(const QByteArray& block) {
  QList<quint32> out;
  for (qsizetype i = 0; i + 4 <= block.size(); i += 4) out.append(qFromBigEndian<quint32>(block.constData() + i));
  return out;
}

QList<quint32> query(Client& c, const QByteArray& command) { return words(c.queryBlock(command)); }

// QX7304E without motor and AUX: the counter, 36 range words, 6 reserved
// words and 6 integration states come first, so element 1's words start at
// 49; then the three normal items, the two PLL words, the vector words
// (seven per element, five per sum group) and list item 1.
constexpr qint64 kMask = 0x1 | 0x400 | 0x40000 | 0x80000 | 0x100000;
constexpr int kUrms1 = 49, kItems = 49 + 17, kPll = kItems + 3, kVector = kPll + 2, kList = kVector + 6 * 7 + 3 * 5;

// The words one pin shows in: URMS,1 as element word and item 0; UK,1,1
// as item 1, element 1's fundamental U and list order 1 of "U,1"; FPLL as
// item 2 and PLL word.
struct Served {
  QList<quint32> items, prime, list;
  QList<quint32> urmsAll() const { return {prime[kUrms1], prime[kItems], items[0]}; }
  QList<quint32> ukAll() const { return {prime[kItems + 1], prime[kVector + 1], prime[kList + 2], items[1], list[2]}; }
  QList<quint32> fpllAll() const { return {prime[kPll], prime[kItems + 2], items[2]}; }
};

Served read(Client& c) {
  Served s;
  s.items = query(c, ":NUM:NORM:VAL?");
  s.prime = query(c, ":NUM:PRIM? " + QByteArray::number(kMask));
  s.list = query(c, ":NUM:LIST:VAL? 1");
  return s;
}

struct Fixture {
  Fixture() : f("QX7304E", {"/OPT:G6", "/STRICT"}) {
    if (!f.started) return;
    // A 20 s update period: no update comes between the reads.
    f.client.send(
        ":NUM:FORM FLO;:RATE 20;:NUM:NORM:ITEM1 URMS,1;:NUM:NORM:ITEM2 UK,1,1;:NUM:NORM:ITEM3 FPLL;"
        ":NUM:NORM:NUM 3;:NUM:LIST:NUM 1;:NUM:LIST:ITEM1 U,1");
  }
  LoggedIn f;
};

}  // namespace

TEST(SimQx7300ValuePins, PinnedWordsReplaceTheItemInEveryBlockUntilAuto) {
  Fixture x;
  ASSERT_TRUE(x.f.started);
  Client& c = x.f.client;
  const Served rule = read(c);
  ASSERT_EQ(rule.prime.size(), kList + 502 + 5);
  ASSERT_EQ(rule.list.size(), 502);
  // The layout above holds: URMS,1 and UK,1,1 are the same values as
  // element, vector word and item.
  ASSERT_EQ(rule.prime[kUrms1], rule.items[0]);
  ASSERT_EQ(rule.prime[kVector + 1], rule.items[1]);
  EXPECT_EQ(c.query(":SIM:VAL? URMS,1"), "AUTO");

  const auto w = [](float v) { return std::bit_cast<quint32>(v); };
  const QList<std::pair<QByteArray, quint32>> cases = {
      {"NODATA", 0x7E951BEE}, {"ERROR", 0xFFFFFFFE}, {"INF", 0x7F800000},  {"-INF", 0xFF800000},
      {"NAN", 0x7FC00000},    {"12.5", w(12.5f)},    {"-3E-3", w(-3e-3f)},
  };
  for (const auto& [value, word] : cases) {
    SCOPED_TRACE(value.constData());
    c.send(":SIM:VAL URMS,1," + value + ";:SIMulator:VALue uk,01,1," + value + ";:SIM:VAL FPLL," + value);
    const Served s = read(c);
    EXPECT_EQ(s.urmsAll(), QList<quint32>(3, word));
    EXPECT_EQ(s.ukAll(), QList<quint32>(5, word));
    EXPECT_EQ(s.fpllAll(), QList<quint32>(3, word));
    // Neighbouring values keep the rule's: order 2 of the list, element
    // 1's Umn word.
    EXPECT_EQ(s.list[3], rule.list[3]);
    EXPECT_EQ(s.prime[kUrms1 + 1], rule.prime[kUrms1 + 1]);
  }
  EXPECT_EQ(c.query(":SIM:VAL? URMS,1;:SIM:VAL? UK,1,1"), "-3.00000E-03;-3.00000E-03");

  // As text: the special words read as the instrument's text forms.
  c.send(":NUM:FORM ASC;:SIM:VAL URMS,1,NODATA;:SIM:VAL UK,1,1,-INF;:SIM:VAL FPLL,2.5");
  EXPECT_EQ(c.query(":NUM:NORM:VAL?"), "NAN,-INF,2.50000E+00");
  c.send(":NUM:FORM FLO");

  // AUTO returns each item to the rule; "*RST" leaves pins alone.
  c.send("*RST;:SIM:VAL URMS,1,AUTO;:SIM:VAL UK,1,1,AUTO");
  EXPECT_EQ(c.query(":SIM:VAL? URMS,1;:SIM:VAL? FPLL"), "AUTO;2.50000E+00");
  c.send(
      ":SIM:VAL FPLL,AUTO;:NUM:FORM FLO;:RATE 20;:NUM:NORM:ITEM1 URMS,1;:NUM:NORM:ITEM2 UK,1,1;"
      ":NUM:NORM:ITEM3 FPLL;:NUM:NORM:NUM 3;:NUM:LIST:NUM 1;:NUM:LIST:ITEM1 U,1");
  const Served back = read(c);
  EXPECT_EQ(back.urmsAll(), rule.urmsAll());
  EXPECT_EQ(back.ukAll(), rule.ukAll());
  EXPECT_EQ(back.fpllAll(), rule.fpllAll());
  EXPECT_EQ(lastError(c), kNoError);
}

TEST(SimQx7300ValuePins, BadArgumentsQueueAnErrorAndPinNothing) {
  Fixture x;
  ASSERT_TRUE(x.f.started);
  Client& c = x.f.client;
  struct Case {
    QByteArray command, error;
  };
  const QByteArray illegal = "-224,\"Illegal parameter value\"";
  const QList<Case> cases = {
      {":SIM:VAL URMS,1,HIGH", illegal},        // no value
      {":SIM:VAL URMS,1,1E39", illegal},        // beyond single precision
      {":SIM:VAL URMS,5,1", illegal},           // element beyond the instrument
      {":SIM:VAL UK,1,501,1", illegal},         // order beyond 500
      {":SIM:VAL NONE,1", illegal},             // no item
      {":SIM:VAL U-RMS,1,1", illegal},          // no function token
      {":SIM:VAL URMS,1,\"NODATA\"", illegal},  // a string is no value
      {":SIM:VAL URMS", "-109,\"Missing parameter\""},
      {":SIM:VAL?", "-109,\"Missing parameter\""},
  };
  for (const Case& k : cases) {
    c.send(k.command);
    EXPECT_EQ(lastError(c), k.error) << k.command.constData();
  }
  EXPECT_EQ(c.query(":SIM:VAL? URMS,1;:SIM:VAL? UK,1,1"), "AUTO;AUTO");
  EXPECT_EQ(lastError(c), kNoError);
  EXPECT_EQ(c.query(":SIM:UNKN?"), "0");
}
