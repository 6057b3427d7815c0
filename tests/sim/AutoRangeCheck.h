#pragma once

// The auto-range hook of a simulated instrument, checked input by input: a
// range chosen by a simulator command waits while auto range is off, shows
// at once in the range query and in the prime blocks when it is switched
// on, and stays when it is switched off again.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtEndian>

#include <bit>

#include "SimHarness.h"

namespace simtest {

// The auto flag and the range of the record at `word` of a prime block.
struct RangeWords {
  float autoFlag = -1, range = -1;
};
inline RangeWords PrimeRange(Client& c, int mask, int word) {
  const QByteArray block = c.queryBlock(":NUM:PRIM? " + QByteArray::number(mask));
  if (block.size() < 4 * (word + 3)) return {};
  const auto at = [&](int w) { return std::bit_cast<float>(qFromBigEndian<quint32>(block.constData() + 4 * w)); };
  return {at(word), at(word + 2)};
}

struct AutoRangeInput {
  const char* name;
  QByteArray autoSwitch;  // the switch, without ON/OFF
  QByteArray choose;      // the simulator command, without its range
  QByteArray rangeQuery;
  QByteArray manual;      // a range set by hand (turns auto range off where it does)
  double chosen;
  int word;  // the input's record in the prime block
};

// One input through the hook on a logged-in client: a choice while auto
// range is off waits; switched on, the input moves at once, in the status
// block and in a block with element words alike; off again, the range stays
// where it moved. The hook is no instrument command.
inline void ExpectAutoRangeMoves(Client& c, const AutoRangeInput& k) {
  const QByteArray chosen = QByteArray::number(k.chosen);
  c.send(k.manual);
  const double manual = c.query(k.rangeQuery).toDouble();
  ASSERT_NE(manual, k.chosen);
  const QByteArray commands = c.query(":SIM:COUN?");

  c.send(k.choose + ' ' + chosen);
  EXPECT_EQ(c.query(k.choose + '?').toDouble(), k.chosen);
  EXPECT_EQ(c.query(k.rangeQuery).toDouble(), manual);
  c.send(k.autoSwitch + " ON");
  EXPECT_EQ(c.query(k.rangeQuery).toDouble(), k.chosen);
  for (int mask : {0, 0x1 | 0x400}) {
    const RangeWords w = PrimeRange(c, mask, k.word);
    EXPECT_EQ(w.autoFlag, 1.0f) << mask;
    EXPECT_EQ(w.range, float(k.chosen)) << mask;
  }
  c.send(k.autoSwitch + " OFF");
  c.send(k.choose + " OFF");
  EXPECT_EQ(c.query(k.choose + '?'), "OFF");
  EXPECT_EQ(c.query(k.rangeQuery).toDouble(), k.chosen);
  EXPECT_EQ(PrimeRange(c, 0, k.word).autoFlag, 0.0f);
  EXPECT_EQ(c.query(":SIM:COUN?").toLongLong(), commands.toLongLong() + 8);
  EXPECT_EQ(lastError(c), kNoError);
}

}  // namespace simtest
