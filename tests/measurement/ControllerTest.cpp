// The measurement controller: its store of snapshots, the extremes, the
// integration timer and the assembly of wave sets.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <map>
#include <thread>

#include "MeasureTestWorld.h"
#include "base/AppState.h"
#include "framework/Messages.h"
#include "support/WaitUntil.h"

namespace {

// The message codes select what ConvertMeasureData works on: this one the numeric input queue, the
// next one the queued wave traces.
constexpr int kCode = static_cast<int>(fw::WM_MEASURE_NUMERIC);
constexpr int kWave = static_cast<int>(fw::WM_MEASURE_WAVE);
// Both codes are built from their bits because they are patterns, not measured values. This one is
// an ordinary, very large float that a plain maximum would pick up, while the error code is a NaN
// and compares unequal even to itself.
const float kNoData = std::bit_cast<float>(0x7E951BEEu);
const float kError = std::bit_cast<float>(0xFFFFFFFEu);

// The index marks the snapshot, so a test can tell which one the store kept.
CMeasureData Snapshot(std::vector<float> values, int index = 0) {
  CMeasureData d;
  d.values = std::move(values);
  d.updateIndex = index;
  return d;
}

// The first sample serves as the mark of the trace. The data number says which acquisition it
// belongs to.
CMeasureData Trace(int dataNo, float first) {
  CMeasureData d;
  d.values = {first, 1.0f, 2.0f};
  d.dataNo = dataNo;
  return d;
}

// A laid-out instrument whose numeric items start at word 2 and whose
// voltage range group of element 1 starts at word 0.
class ControllerTest : public MeasureTestWorld {
 protected:
  // Must be called for an index before Convert is used on it. The request length of 2 + items
  // covers the two leading words and the items that follow them, so a block for one item looks
  // like {0, 0, value}.
  FakeEquipment* Instrument(int index, int items) {
    FakeEquipment* eq = Add(index, modelkind::QX7300);
    eq->Value("GetNumNormItemMax", items);
    eq->Value("GetNumNormItemLimit", items);
    DataLayout layout;
    layout.NumericItemPos = 2;
    Measure(index).SetDataLayout(&layout, PrimeRequest{0x400, 2 + items});
    models_[index] = eq;
    return eq;
  }
  // A block queued as the measurement thread queues it, with the settings
  // its conversion takes from the instrument's model, then converted.
  void Convert(int index, std::vector<float> values) {
    Measure(index).SetModelSettings(CMeasure::ReadModelSettings(*models_.at(index), 0));
    Measure(index).AddNumericData(Snapshot(std::move(values)));
    Measure(index).ConvertMeasureData(kCode, false);
  }

 private:
  std::map<int, FakeEquipment*> models_;
};

}  // namespace

// Of 150 snapshots, numbers 50 to 149 stay. Each is converted right after it is queued, which
// leaves the input queue empty at the end.
TEST_F(ControllerTest, TheStoreKeepsTheNewestHundred) {
  Instrument(0, 1);
  for (int i = 0; i < 150; ++i) {
    Measure(0).AddNumericData(Snapshot({0, 0, 1}, i));
    Measure(0).ConvertMeasureData(kCode, false);
  }
  EXPECT_EQ(Measure(0).GetDataCount(), 100);
  EXPECT_EQ(Measure(0).GetLatestData().updateIndex, 149);
  EXPECT_EQ(Measure(0).NumericInputCount(), 0);
  Measure(0).ClearMeasureData(1);
  EXPECT_EQ(Measure(0).GetDataCount(), 100) << "flag 1 empties only the input queues";
  Measure(0).ClearMeasureData(0);
  EXPECT_EQ(Measure(0).GetDataCount(), 0);
  EXPECT_TRUE(Measure(0).GetLatestData().empty());
}

// With 150 values stored, index 0 is the oldest one kept, 50, and index 99 the newest, 149. Index
// -1 also means the newest. Index 100 lies just past the end: the call returns false and must not
// touch the caller's snapshot.
TEST_F(ControllerTest, AViewCopiesAStoredSnapshotByIndexAndTheCopyStaysWhenTheStoreMovesOn) {
  Instrument(0, 1);
  for (int i = 0; i < 150; ++i) Convert(0, {0, 0, static_cast<float>(i)});
  struct Case {
    int index;
    bool found;
    float value;  // the item of the copied snapshot
  } cases[] = {{0, true, 50}, {99, true, 149}, {-1, true, 149}, {100, false, -7}};
  for (const Case& c : cases) {
    // The -7 is a mark that no stored snapshot has, so an unwanted write would show.
    CMeasureData out = Snapshot({0, 0, -7});
    EXPECT_EQ(Measure(0).CopyData(c.index, out), c.found) << c.index;
    EXPECT_EQ(out.values.at(2), c.value) << c.index << (c.found ? "" : ": left as it was");
  }
  CMeasureData oldest;
  ASSERT_TRUE(Measure(0).CopyData(0, oldest));
  // The store is full, so this conversion pushes out the very snapshot that was copied.
  Convert(0, {0, 0, 150});
  EXPECT_EQ(oldest.values.at(2), 50) << "the copy is the view's own";
  Measure(0).ClearMeasureData(0);
  CMeasureData none;
  EXPECT_FALSE(Measure(0).CopyData(-1, none));
  EXPECT_TRUE(none.empty());
}

TEST_F(ControllerTest, ExtremesSkipErrorAndNoDataCodes) {
  Instrument(0, 2);
  // Item 0 starts with no data; item 1 meets an error code and a value
  // beyond the instrument's range.
  const std::vector<std::pair<float, float>> rows = {{kNoData, 1.0f}, {5.0f, kError},    {3.0f, 1.0E38f},
                                                     {kError, -2.0f}, {8.0f, -1.0E37f}, {-9.95E36f, 4.0f}};
  // One conversion per row, so the extremes build up over the blocks as they would during a
  // measurement.
  for (const auto& [a, b] : rows) Convert(0, {0, 0, a, b});
  const auto ex = Measure(0).GetExtremes();
  ASSERT_EQ(ex.size(), 2u);
  // The pair is maximum, then minimum. Item 0 counts only 5, 3 and 8; the -9.95E36 in the last row
  // is left out as well, otherwise it would be the minimum. Item 1 counts 1, -2 and 4.
  EXPECT_EQ(ex[0], std::make_pair(8.0f, 3.0f));
  EXPECT_EQ(ex[1], std::make_pair(4.0f, -2.0f));
}

TEST_F(ControllerTest, EachControllerReadsItsOwnInstrumentsLayout) {
  // Instrument 2's item 0 is its voltage range; the measure side is
  // instrument 1, whose layout puts other words there.
  Instrument(0, 1);
  FakeEquipment* second = Instrument(1, 1);
  second->Value("GetFunctionIndex313", 40);
  second->OnGet<NumericGroup>([](NumericGroup& r, int) {
    r.Function = 40;
    r.Element = 1;
    return 0;
  });
  DataLayout layout;
  layout.NumericItemPos = 0;
  // The range group of element 1 starts at word 4 here, and the voltage range is read two words
  // further on, at word 6, where the blocks below carry 600 and 300. With the other instrument's
  // layout the group would start at word 0 and the result would be a 0 from word 2.
  layout.VoltageRangePos[1] = 4;
  Measure(1).SetDataLayout(&layout, PrimeRequest{1, 8});
  measureEquipment = 0;
  Convert(1, {0, 0, 0, 0, 0, 0, 600.0f, 0});
  Convert(1, {0, 0, 0, 0, 0, 0, 300.0f});
  // Six words end at index 5, so word 6 does not exist. The block must leave both extremes alone
  // instead of adding a 0 or reading past the end.
  Convert(1, {0, 0, 0, 0, 0, 0});  // too short: the position lies outside the block
  EXPECT_EQ(Measure(1).GetExtremes().at(0), std::make_pair(600.0f, 300.0f));
}

TEST_F(ControllerTest, TheIntegrationTimerEndsTheIntegrationExactlyAtItsTime) {
  // Elapsed time word: items start at 2, then GetNumNormItemNum() (= max + 1)
  // + 15.
  constexpr int kItems = 2;
  // With two items this is 2 + 3 + 15 = 20, so the block below needs 21 words.
  constexpr std::size_t kElapsed = 2 + (kItems + 1) + 15;
  struct Case {
    const char* name;
    int status;
    int mode;
    int hours;
    float elapsed;
    int expected;
  };
  const Case cases[] = {
      {"just before the timer", 4, 0, 1, 3599.99f, 4},
      {"at the timer", 4, 0, 1, 3600.0f, 6},
      {"past the timer", 4, 0, 1, 4000.0f, 6},
      {"not running", 5, 0, 1, 4000.0f, 5},
      {"a real-time mode", 4, 1, 1, 4000.0f, 4},
      {"no timer", 4, 0, 0, 4000.0f, 4},
      {"no elapsed time", 4, 0, 1, kNoData, 4},
  };
  // One hour is 3600 seconds, and the comparison includes the limit: 3599.99 leaves status 4, 3600
  // turns it into 6. The other cases each break one condition, namely status, mode, a timer above
  // zero or a valid elapsed time, and the status must stay as it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEquipment* eq = Instrument(0, kItems);
    IntegrateGroup integ;
    integ.Mode = c.mode;
    integ.TimerHour = c.hours;
    // Has to be answered before Convert, which reads the model's settings.
    eq->Answer(integ);
    AppState::Get().IntegrationStatus = c.status;
    std::vector<float> block(kElapsed + 1, 0.0f);
    block[kElapsed] = c.elapsed;
    Convert(0, block);
    EXPECT_EQ(AppState::Get().IntegrationStatus.load(), c.expected);
  }
  // The status belongs to the whole process and would otherwise carry over into later tests.
  AppState::Get().IntegrationStatus = 0;
}

// The conversion is tried with two of the three traces and again when the last has arrived. The
// first try must leave the queued traces where they are, or the set could never become complete.
TEST_F(ControllerTest, AWaveSetIsAssembledOnceEveryRequestedTraceArrived) {
  Instrument(0, 1);
  WaveViewSetting& wave = config->MeasureViews.Wave[0];
  for (int t : {0, 5, 21}) wave.Ch[t] = 1;
  // Queued out of order on purpose, so that a set filled by arrival would put the traces in the
  // wrong places.
  Measure(0).AddWaveData(21, Trace(7, 21.0f));
  Measure(0).AddWaveData(0, Trace(7, 10.0f));
  Measure(0).ConvertMeasureData(kWave, false);
  EXPECT_TRUE(Measure(0).GetWaveStore().empty()) << "two of three traces: nothing changes";
  EXPECT_EQ(Measure(0).WaveInputCount(), 2);

  Measure(0).AddWaveData(5, Trace(7, 15.0f));
  Measure(0).ConvertMeasureData(kWave, false);
  const std::vector<CMeasureData> set = Measure(0).GetWaveStore();
  ASSERT_EQ(set.size(), 22u);
  int empty = 0;
  for (int t = 0; t < 22; ++t) {
    // Entries without a trace carry the data number too, so a reader can match any entry to its
    // acquisition.
    EXPECT_EQ(set[t].dataNo, 7) << t;
    if (set[t].empty()) ++empty;
  }
  // 22 places less the three requested traces.
  EXPECT_EQ(empty, 19);
  EXPECT_EQ(set[0].values.front(), 10.0f);
  EXPECT_EQ(set[5].values.front(), 15.0f);
  EXPECT_EQ(set[21].values.front(), 21.0f) << "placed by the trace it was read for, not by arrival";
  EXPECT_EQ(Measure(0).WaveInputCount(), 0);
}

TEST_F(ControllerTest, AWaveSetWithoutAnUnreadableTraceIsNotHeldBack) {
  Instrument(0, 1);
  WaveViewSetting& wave = config->MeasureViews.Wave[0];
  for (int t : {0, 1, 12}) wave.Ch[t] = 1;
  // Trace 12 belongs to an element the instrument cannot read: the thread
  // asks only for the other two.
  Measure(0).SetWaveRequest({0, 1});
  Measure(0).AddWaveData(1, Trace(3, kError));
  Measure(0).AddWaveData(0, Trace(3, 1.0f));
  Measure(0).ConvertMeasureData(kWave, false);
  const std::vector<CMeasureData> set = Measure(0).GetWaveStore();
  ASSERT_EQ(set.size(), 22u);
  EXPECT_FALSE(set[0].empty());
  EXPECT_TRUE(set[1].empty()) << "a trace starting with an error code is an empty entry";
  EXPECT_EQ(set[1].dataNo, 3);
}

// The test holds the acquisition lock itself, so the clearing thread gets stuck at its first step.
// If it had taken the data lock before that, try_lock would fail from then on.
TEST_F(ControllerTest, ClearingTakesTheAcquisitionLockFirst) {
  Instrument(0, 1);
  fw::CriticalSection& acquisition = AppState::Get().LockTable[measurelock::kAcquisition];
  fw::CriticalSection& data = AppState::Get().LockTable[measurelock::kMeasureData];
  // While another thread holds the acquisition lock, a clear waits for it
  // without holding MeasureDataLock (the other order deadlocks with the
  // acquisition side).
  acquisition.lock();
  std::atomic<bool> started{false}, done{false};
  std::thread clearer([&] {
    started = true;
    Measure(0).ClearMeasureData(0);
    done = true;
  });
  ASSERT_TRUE(testwait::Until([&] { return started.load(); }));
  bool dataLockFree = true;
  // The started flag is set just before the clear begins and does not prove that the thread has
  // reached the lock. Probing for 300 ms gives it the time to get there.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (dataLockFree && std::chrono::steady_clock::now() < end) {
    dataLockFree = data.try_lock();
    // Given back at once, so the probe itself does not hold up the other thread.
    if (dataLockFree) data.unlock();
    std::this_thread::yield();
  }
  EXPECT_TRUE(dataLockFree);
  // Must come before the join, since the clearing thread cannot finish while this lock is held.
  acquisition.unlock();
  clearer.join();
  EXPECT_TRUE(done.load());
}
