// Measurement snapshots: copies are independent and bit-exact.
#include <gtest/gtest.h>

#include <QDateTime>

#include <bit>
#include <cstdint>
#include <utility>

#include "measurement/CMeasureData.h"

namespace {

CMeasureData Filled() {
  CMeasureData d;
  // The second and third elements have NaN bit patterns, and a NaN is unequal to itself, so a
  // plain float comparison would fail even for a perfect copy. The counters below get different
  // non-zero values, so a copy that drops one or swaps two of them fails in ExpectSame.
  d.values = {1.5f, std::bit_cast<float>(0xFFFFFFFEu), std::bit_cast<float>(0x7FC00000u), -2.0f};
  d.time.wYear = 2026;
  d.time.wMilliseconds = 7;
  d.updateIndex = 3;
  d.maskCount = 4;
  d.warningCount = 5;
  d.waitTimeMax = 6;
  d.displayMode = 7;
  d.hasElementModes = 1;
  d.elementMeasureMode = {1, 2, 3, 0, 0, 0, 0};
  d.elementIntegrateMode = {4, 5, 6, 0, 0, 0, 0};
  d.primeNo = 65535;
  d.dataNo = 11;
  d.trace = 12;
  d.updateStatus = {1, 2, 3, 5, 4};
  return d;
}

// Compares by bits: equal NaN patterns then match, and a copy that changed one NaN into another
// would still be noticed.
std::vector<std::uint32_t> Words(const CMeasureData& d) {
  std::vector<std::uint32_t> w;
  for (float f : d.values) w.push_back(std::bit_cast<std::uint32_t>(f));
  return w;
}

// Of the time, this compares just the two parts Filled sets. A field added to CMeasureData is
// covered only once it has a value in Filled and a line here.
void ExpectSame(const CMeasureData& a, const CMeasureData& b) {
  EXPECT_EQ(Words(a), Words(b));
  EXPECT_EQ(a.time.wYear, b.time.wYear);
  EXPECT_EQ(a.time.wMilliseconds, b.time.wMilliseconds);
  EXPECT_EQ(a.updateIndex, b.updateIndex);
  EXPECT_EQ(a.maskCount, b.maskCount);
  EXPECT_EQ(a.warningCount, b.warningCount);
  EXPECT_EQ(a.waitTimeMax, b.waitTimeMax);
  EXPECT_EQ(a.displayMode, b.displayMode);
  EXPECT_EQ(a.hasElementModes, b.hasElementModes);
  EXPECT_EQ(a.elementMeasureMode, b.elementMeasureMode);
  EXPECT_EQ(a.elementIntegrateMode, b.elementIntegrateMode);
  EXPECT_EQ(a.primeNo, b.primeNo);
  EXPECT_EQ(a.dataNo, b.dataNo);
  EXPECT_EQ(a.trace, b.trace);
  EXPECT_EQ(a.updateStatus, b.updateStatus);
}

}  // namespace

TEST(MeasureData, CopiesAreDeepAndBitExact) {
  const CMeasureData original = Filled();
  CMeasureData copy(original);
  ExpectSame(copy, original);
  EXPECT_EQ(Words(copy)[1], 0xFFFFFFFEu) << "the error pattern is not turned into another NaN";
  copy.values[0] = 9.0f;
  EXPECT_EQ(original.values[0], 1.5f) << "the copy owns its own array";

  CMeasureData assigned;
  // Eight elements against the four of Filled: the old array has room, so the assignment must keep
  // it, and the unchanged data() pointer shows that it did.
  assigned.values = {0, 0, 0, 0, 0, 0, 0, 0};
  const float* before = assigned.values.data();
  assigned = original;
  ExpectSame(assigned, original);
  EXPECT_EQ(assigned.values.data(), before) << "a large enough array is reused";
}

TEST(MeasureData, EmptySnapshotsAndSelfAssignment) {
  const CMeasureData empty;
  CMeasureData copy(empty);
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(copy.primeNo, 0);
  EXPECT_EQ(copy.time.wYear, 0);

  CMeasureData filled = Filled();
  filled = empty;
  EXPECT_TRUE(filled.empty()) << "assigning an empty snapshot empties the values";
  EXPECT_EQ(filled.primeNo, 0);
  EXPECT_EQ(filled.updateStatus, (std::array<std::uint32_t, 5>{}));

  CMeasureData self = Filled();
  CMeasureData& alias = self;
  // Source and target are one object here, so an assignment that emptied its target before reading
  // the source would lose the values.
  self = alias;
  ExpectSame(self, Filled());
}

TEST(MeasureData, UpdateStatusTakesHarmonicsBeforeWaveform) {
  CMeasureData d;
  // The last two words change places on the way in: the block's fourth word, 4, lands in slot 4
  // and its fifth, 5, in slot 3.
  d.SetUpdateStatusFromBlock({1, 2, 3, 4, 5});
  EXPECT_EQ(d.updateStatus, (std::array<std::uint32_t, 5>{1, 2, 3, 5, 4}));
}

TEST(MeasureData, EngineDataNumbersWrapAfter65535) {
  int n = 65533;
  std::vector<int> seen;
  // Each result is fed back as the next input. Zero is a valid number after the wrap, so 65535 is
  // followed by 0 and not by 1.
  for (int i = 0; i < 4; ++i) seen.push_back(n = NextDataNumber(n));
  EXPECT_EQ(seen, (std::vector<int>{65534, 65535, 0, 1}));
}

namespace {

// The snapshot time on the scale of TimeToMilliseconds.
std::uint64_t Millis(const QDateTime& t) {
  const QDate d = t.date();
  const QTime h = t.time();
  fw::SYSTEMTIME s;
  s.wYear = static_cast<fw::WORD>(d.year());
  s.wMonth = static_cast<fw::WORD>(d.month());
  s.wDay = static_cast<fw::WORD>(d.day());
  s.wHour = static_cast<fw::WORD>(h.hour());
  s.wMinute = static_cast<fw::WORD>(h.minute());
  s.wSecond = static_cast<fw::WORD>(h.second());
  s.wMilliseconds = static_cast<fw::WORD>(h.msec());
  // Both sides of a comparison go through this same conversion, so the tests depend on the order
  // of the results and not on where the scale starts.
  return TimeToMilliseconds(s);
}

// Sets TZ for one test and puts the old value back.
class ZoneScope {
 public:
  // Both members are read before the body overwrites TZ. The separate flag is needed because
  // qgetenv gives an empty array for an unset variable too, and the destructor must tell "unset"
  // from "set to nothing".
  explicit ZoneScope(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
    qputenv("TZ", zone);
    // LocalTimeNow does not look the zone up on each call, so a changed TZ takes effect through
    // this refresh.
    RefreshLocalTimeZone();
  }
  ~ZoneScope() {
    if (had_)
      qputenv("TZ", old_);
    else
      qunsetenv("TZ");
    // Has to come after TZ is restored; otherwise later tests would run in this test's zone.
    RefreshLocalTimeZone();
  }

 private:
  bool had_;
  QByteArray old_;
};

}  // namespace

// The snapshot time is read without looking at the zone file on every call;
// it must still be the local time the system clock gives, in every zone.
TEST(MeasureData, SnapshotTimeIsTheLocalTimeOfTheZone) {
  // The clock moves between calls, so the time under test is bracketed by two readings instead of
  // being compared for equality.
  const QDateTime before = QDateTime::currentDateTime();
  const fw::SYSTEMTIME now = LocalTimeNow();
  const QDateTime after = QDateTime::currentDateTime();
  EXPECT_LE(Millis(before), TimeToMilliseconds(now));
  EXPECT_GE(Millis(after), TimeToMilliseconds(now));
  // Qt counts Monday as 1 to Sunday as 7, while SYSTEMTIME has Sunday as 0; the remainder maps 7
  // to 0 and leaves the other days alone.
  EXPECT_EQ(now.wDayOfWeek, before.date().dayOfWeek() % 7);

  // A zone set while the program runs: five hours east of UTC, then three
  // west, each read as soon as the zone is read again.
  for (const auto& [zone, hours] : {std::pair{"PEA-5", 5}, std::pair{"PEB+3", -3}}) {
    // POSIX zone strings count the offset westwards, so "PEA-5" is ahead of UTC and "PEB+3" behind
    // it.
    ZoneScope scope(zone);
    const QDateTime utcBefore = QDateTime::currentDateTimeUtc();
    const fw::SYSTEMTIME local = LocalTimeNow();
    const QDateTime utcAfter = QDateTime::currentDateTimeUtc();
    // UTC shifted by the zone's hours is the expected wall clock: 5 gives +18000 s and -3 gives
    // -10800 s. addSecs also carries the date over midnight.
    EXPECT_LE(Millis(utcBefore.addSecs(hours * 3600)), TimeToMilliseconds(local)) << zone;
    EXPECT_GE(Millis(utcAfter.addSecs(hours * 3600)), TimeToMilliseconds(local)) << zone;
  }
}
