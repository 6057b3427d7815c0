// Laying out an instrument's prime block: the word where each group starts,
// the request mask and word count the instrument's prime read uses.
#include <gtest/gtest.h>

#include <functional>

#include "measurement/DataLayoutSetup.h"
#include "MeasureTestWorld.h"

namespace {

// The number is scripted as GetNumNormItemLimit and stands in the expected totals, so a group
// placed after the numeric items starts at a position containing N.
constexpr int N = 200;  // numeric items of the scripted instruments

// The defaults describe a numbered instrument without options, so a row names just what differs.
// The rows use designated initializers, which must follow the order of these fields.
struct Options {
  // Answers both sync queries. When false the block loses its counter word: a QX410 needs 42 + N
  // words instead of 43 + N.
  bool sync = true;
  bool harmonics = false;
  int listItems = 0;
  bool motorAuxLayout = false;  // the motor/aux channel layout
  bool motor = false;
  bool aux = false;
  // Reaches the layout as the setup's UpdateRateSec. It decides whether a QX8500 sends its
  // harmonic list: not at 0.25, but at 0.5.
  float intervalSec = 0.5f;
};

struct Case {
  const char* name;
  int modelKind;
  const char* ident;
  Options options;
  // Zero stands for a model without a prime block; the test then expects no data layout and leaves
  // the counters unchecked.
  int mask;
  int words;
  // May be null where the mask and the word count say enough, so callers test it before the call.
  std::function<void(const DataLayout&)> check;
};

class DataLayoutSetupTest : public MeasureTestWorld {
 protected:
  // Replaces the instrument at this index and scripts its answers from the row's options. It also
  // rewrites the numeric list of the same index, so a test that wants other list items must set
  // them after this call.
  FakeEquipment* Instrument(int index, const Case& c) {
    FakeEquipment* eq = Add(index, c.modelKind, QLatin1String(c.ident));
    const Options& o = c.options;
    eq->Value("IsMeasureSyncEnable", o.sync);
    eq->Value("IsMeasureSyncStore", o.sync);
    eq->Value("GetNumNormItemLimit", N);
    eq->Value("IsHarmonicsEnable", o.harmonics);
    eq->Value("IsMotorEnable", o.motor);
    // Both forms of the motor query get the same answer, as do both forms of the channel query
    // below, so the result does not depend on which one the layout asks.
    eq->Value("IsMotorEnable2", o.motor);
    eq->Value("IsAuxEnable", o.aux);
    eq->Value("IsMotorAuxChannel", o.motorAuxLayout);
    eq->Value("IsMotorAuxChannel2", o.motorAuxLayout);
    SetupGroup setup;
    setup.UpdateRateSec = o.intervalSec;
    eq->Answer(setup);
    NumericListViewSetting& list = config->MeasureViews.NumericList[index];
    // Without the clear, items of an earlier call for the same index would be counted too. The
    // loop then adds the keys 0 up to listItems - 1.
    list.HarmonicItemSet.clear();
    for (int i = 0; i < o.listItems; ++i) list.HarmonicItemSet.insert(static_cast<std::uint32_t>(i));
    return eq;
  }
};

// Four list items make the size of one item visible in the totals: 208 = 4 * 52, 408 = 4 * 102 and
// 2008 = 4 * 502 words.
const Options kHarmonics4{.harmonics = true, .listItems = 4};

// Later tests pick rows by index (0, 3, 4, 9 and 10), so a new row belongs at the end or those
// indexes must be adapted. The word counts are written as sums of the groups in block order, to
// show which group is wrong when a total differs.
const Case kCases[] = {
    {"QX410 numbered, no harmonics", modelkind::QX410, "", {}, 0x1F, 43 + N,
     [](const DataLayout& l) {
       // One counter word, two groups of three range words, three elements of 9 words and 9 sigma
       // words: 1 + 3 + 3 + 27 + 9 = 43, where the numeric items begin.
       EXPECT_EQ(l.UpdateCounterPos, 0);
       EXPECT_EQ(l.VoltageRangePos[0], 1);
       EXPECT_EQ(l.CurrentRangePos[0], 4);
       EXPECT_EQ(l.ElementValuePos[0], 7);
       EXPECT_EQ(l.ElementValuePos[1], 16);
       EXPECT_EQ(l.ElementValuePos[2], 25);
       EXPECT_EQ(l.SigmaValuePos[0], 34);
       EXPECT_EQ(l.NumericItemPos, 43);
     }},
    {"QX410 with harmonics and four list items", modelkind::QX410E, "", kHarmonics4, 0x1F1F, 56 + N + 208,
     [](const DataLayout& l) {
       // Three harmonic groups of four words follow the numeric items, then one extra word: 43 +
       // 12 + 1 = 56, so the list starts at 56 + N.
       EXPECT_EQ(l.HarmonicPos[0], 43 + N);
       EXPECT_EQ(l.HarmonicPos[1], 47 + N);
       EXPECT_EQ(l.HarmonicPos[2], 51 + N);
       EXPECT_EQ(l.HarmonicExtraPos[0], 55 + N);
       EXPECT_EQ(l.HarmonicListPos, 56 + N);
     }},
    {"QX8500 has no counter word", modelkind::QX8500, "", {}, 0x7F, 24 + 6 * 19 + N,
     [](const DataLayout& l) {
       // With no counter the ranges start at word 0. They advance by 3 per index, so four voltage
       // and four current entries fill 24 words before the first element value.
       EXPECT_EQ(l.VoltageRangePos[0], 0);
       EXPECT_EQ(l.VoltageRangePos[3], 9);
       EXPECT_EQ(l.CurrentRangePos[0], 12);
       EXPECT_EQ(l.CurrentRangePos[3], 21);
       EXPECT_EQ(l.ElementValuePos[0], 24);
     }},
    {"QX8500 at 250 ms sends no harmonic list", modelkind::QX8500E, "",
     {.harmonics = true, .listItems = 4, .intervalSec = 0.25f}, 0x1F7F, 24 + 6 * 19 + N + 37, nullptr},
    {"QX8500 at 500 ms sends 102 words per list item", modelkind::QX8500, "", kHarmonics4, 0x5F7F,
     24 + 6 * 19 + N + 37 + 408, [](const DataLayout& l) { EXPECT_EQ(l.HarmonicListPos, 24 + 6 * 19 + N + 37); }},
    {"QX7300 without the motor/aux layout", modelkind::QX7300, "QX7304", {}, 0x805FF, 37 + 153 + N + 57,
     [](const DataLayout& l) {
       // Each value group takes 17 words. The third sigma group is the ninth group, at 37 + 8 * 17
       // = 173, and ends at 190, where the numeric items begin. After them come 57 status words,
       // with sigma status starting 42 words in.
       EXPECT_EQ(l.ElementValuePos[0], 37);
       EXPECT_EQ(l.SigmaValuePos[2], 37 + 8 * 17);
       EXPECT_EQ(l.NumericItemPos, 190);
       EXPECT_EQ(l.ElementStatusPos[0], 190 + N);
       EXPECT_EQ(l.SigmaStatusPos[0], 190 + N + 42);
     }},
    {"QX7300 layout without options keeps six reserved words", modelkind::QX7300, "QX7304",
     {.motorAuxLayout = true}, 0x805FF, 37 + 12 + 153 + N + 57,
     [](const DataLayout& l) {
       // The channel layout adds 12 words: six reserved ones at 37 to 42 and six element words at
       // 43 to 48. The values therefore move from 37 to 49.
       EXPECT_EQ(l.ElementWordPos[0], 43);
       EXPECT_EQ(l.ElementWordPos[5], 48);
       EXPECT_EQ(l.ElementValuePos[0], 49);
     }},
    {"QX7300 with MTR", modelkind::QX7300, "QX7304", {.motorAuxLayout = true, .motor = true}, 0x805FF,
     37 + 12 + 153 + N + 57,
     [](const DataLayout& l) {
       // Two motor groups of three words fill the six words that are otherwise reserved, so the
       // total equals that of the row without options.
       EXPECT_EQ(l.MotorPos[0], 37);
       EXPECT_EQ(l.MotorPos[1], 40);
       EXPECT_EQ(l.ElementWordPos[0], 43);
     }},
    {"QX7300 with AUX", modelkind::QX7300, "QX7304", {.motorAuxLayout = true, .aux = true}, 0x805FF,
     37 + 12 + 153 + N + 57,
     [](const DataLayout& l) {
       // Alone, the aux groups take the same place that the motor groups take in the row above.
       EXPECT_EQ(l.AuxPos[0], 37);
       EXPECT_EQ(l.AuxPos[1], 40);
       EXPECT_EQ(l.ElementWordPos[0], 43);
     }},
    {"QX7300 with MTR and AUX", modelkind::QX7300, "QX7304", {.motorAuxLayout = true, .motor = true, .aux = true},
     0x805FF, 37 + 18 + 153 + N + 57,
     [](const DataLayout& l) {
       // With both options the aux groups follow the motor groups, and nothing is left to share:
       // 37 + 6 + 6 = 49 for the element words and 55 for the values, six words later than with
       // one option.
       EXPECT_EQ(l.MotorPos[1], 40);
       EXPECT_EQ(l.AuxPos[0], 43);
       EXPECT_EQ(l.AuxPos[1], 46);
       EXPECT_EQ(l.ElementWordPos[0], 49);
       EXPECT_EQ(l.ElementValuePos[0], 55);
     }},
    {"QX7300E adds the high-speed words", modelkind::QX7300E, "QX7304E", kHarmonics4, 0x1FF5FF,
     37 + 153 + N + 62 + 57 + 2008 + 5,
     [](const DataLayout& l) {
       // The harmonics add 62 words directly after the numeric items, and the second extra word is
       // the last of them, at offset 61. The 57 status words come next, then the list.
       EXPECT_EQ(l.HarmonicPos[0], 190 + N);
       EXPECT_EQ(l.HarmonicExtraPos[1], 190 + N + 61);
       EXPECT_EQ(l.HarmonicListPos, 190 + N + 62 + 57);
       // The high-speed words close the block, so their position moves with the length of the
       // list: four items of 502 words put them 2008 words after its start.
       EXPECT_EQ(l.HighSpeedPos, 190 + N + 62 + 57 + 2008);
     }},
    {"QX7300 with harmonics and an empty list requests no list", modelkind::QX7300, "QX7304",
     {.harmonics = true}, 0xFF5FF, 37 + 153 + N + 62 + 57,
     [](const DataLayout& l) { EXPECT_EQ(l.HarmonicListPos, 190 + N + 62 + 57); }},
    {"QX600 with harmonics and an empty list requests no list", modelkind::QX600, "531203", {.harmonics = true},
     0x1F1F, 19 + 68 + N + 10 + 26, nullptr},
    {"QX7300R adds the high-speed words", modelkind::QX7300R, "QX7304R", {}, 0x805FF, 37 + 153 + N + 57 + 5,
     [](const DataLayout& l) { EXPECT_EQ(l.HighSpeedPos, 190 + N + 57); }},
    {"QX600", modelkind::QX600, "531203", {}, 0x101F, 19 + 68 + N + 26,
     [](const DataLayout& l) { EXPECT_EQ(l.SigmaStatusPos[0], 19 + 68 + N + 21); }},
    {"QX9600", modelkind::QX9600, "QX9604", {}, 0x1007FF, 3 + 42 + 170 + N + 64 + 5,
     [](const DataLayout& l) {
       // The module status starts at word 1 and the voltage ranges at word 3, so three words come
       // before the ranges here.
       EXPECT_EQ(l.ModuleStatusPos, 1);
       EXPECT_EQ(l.VoltageRangePos[0], 3);
       EXPECT_EQ(l.HighSpeedPos, 3 + 42 + 170 + N + 64);
     }},
    {"a model without a prime block", modelkind::RG2600, "", {}, 0, 0, nullptr},
};

}  // namespace

TEST_F(DataLayoutSetupTest, EachFamilyLaysOutItsGroupsMaskAndWords) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The rows share index 0 and one frame, so the frame is reset before the next instrument is
    // added.
    MeasureFrame::Get().Reset();
    FakeEquipment* eq = Instrument(0, c);
    // Three different non-zero values make a counter that was restarted distinguishable from one
    // that was left alone.
    eq->UpdateCounter = 7;
    eq->UpdateCounter2 = 8;
    eq->StoredDataNumber = 9;
    // The request is returned and also kept by the controller; both copies are compared with the
    // row, as they have to agree.
    const PrimeRequest r = setupDataLayout(Measure(0), Entry(0), models::MeasureListKeys());
    EXPECT_EQ(r.requestMask, c.mask);
    EXPECT_EQ(r.itemCount, c.words);
    EXPECT_EQ(Measure(0).GetPrimeRequest().requestMask, c.mask);
    EXPECT_EQ(Measure(0).GetPrimeRequest().itemCount, c.words);
    EXPECT_EQ(Measure(0).HasDataLayout(), c.mask != 0);
    if (c.check) c.check(Measure(0).GetDataLayout());
    if (c.mask != 0) {
      // Numbering restarts: numbered instruments keep their own counter.
      EXPECT_EQ(eq->UpdateCounter.load(), 7);
      EXPECT_EQ(eq->UpdateCounter2.load(), 0);
      EXPECT_EQ(eq->StoredDataNumber.load(), 9);
    }
    // The list number is sent for all rows, including the model that has no prime block.
    EXPECT_TRUE(eq->Log().contains(QStringLiteral("eq1 SetListNumber")));
  }
}

TEST_F(DataLayoutSetupTest, TheHarmonicListFlagFollowsTheList) {
  // Rows 3 and 4 both have harmonics and four items; the faster interval of row 3 is what keeps
  // the list out of the block.
  const Case& at250 = kCases[3];
  Instrument(0, at250);
  // Set beforehand, so the false below can come just from the layout having cleared it.
  Measure(0).SetHarmonicListFlag(true);
  setupDataLayout(Measure(0), Entry(0), models::MeasureListKeys());
  EXPECT_FALSE(Measure(0).HarmonicListFlag());
  Instrument(0, kCases[4]);
  const PrimeRequest r = setupDataLayout(Measure(0), Entry(0), models::MeasureListKeys());
  EXPECT_TRUE(Measure(0).HarmonicListFlag());
  EXPECT_TRUE(r.listLaidOut) << "the block carries the list";
}

TEST_F(DataLayoutSetupTest, UnnumberedInstrumentsRestartTheEngineCount) {
  // Instrument reads the model, the ident and the options of a row, so the zero mask and word
  // count here have no effect.
  FakeEquipment* eq = Instrument(0, Case{"", modelkind::QX410, "", {.sync = false}, 0, 0, nullptr});
  eq->UpdateCounter = 7;
  eq->StoredDataNumber = 9;
  const PrimeRequest r = setupDataLayout(Measure(0), Entry(0), models::MeasureListKeys());
  EXPECT_EQ(r.itemCount, 42 + N) << "no counter word";
  EXPECT_EQ(Measure(0).GetDataLayout().VoltageRangePos[0], 0);
  // Without numbering by the instrument both counts go back to 0, where the numbered rows above
  // keep their 7 and 9.
  EXPECT_EQ(eq->UpdateCounter.load(), 0);
  EXPECT_EQ(eq->StoredDataNumber.load(), 0);
}

// Every instrument's list is programmed from the measure-side instrument's
// list view, so every layout counts that view's items.
TEST_F(DataLayoutSetupTest, UnlikeInstrumentsKeepTheirOwnRequests) {
  Instrument(0, kCases[0]);   // QX410
  Instrument(1, kCases[10]);  // QX7300E with harmonics and a list
  Instrument(2, kCases[9]);   // QX7300 with MTR and AUX
  measureEquipment = 2;
  // This has to follow the Instrument calls, since the one for index 2 clears that list.
  // Instrument 1 keeps four items of its own, so the two lists differ in length.
  config->MeasureViews.NumericList[2].HarmonicItemSet = {1, 2};  // the measure-side view's list
  const PrimeRequest first = setupDataLayout(Measure(0), Entry(0), models::MeasureListKeys());
  const PrimeRequest second = setupDataLayout(Measure(1), Entry(1), models::MeasureListKeys());
  const PrimeRequest third = setupDataLayout(Measure(2), Entry(2), models::MeasureListKeys());
  EXPECT_EQ(Measure(0).GetPrimeRequest().requestMask, first.requestMask);
  EXPECT_EQ(Measure(0).GetPrimeRequest().itemCount, 43 + N);
  EXPECT_EQ(Measure(1).GetPrimeRequest().requestMask, 0x1FF5FF);
  // Two items of 502 words are counted, taken from the measure-side view; instrument 1's own four
  // items would give 2008 words.
  EXPECT_EQ(Measure(1).GetPrimeRequest().itemCount, 37 + 153 + N + 62 + 57 + 2 * 502 + 5);
  EXPECT_EQ(second.itemCount, Measure(1).GetPrimeRequest().itemCount);
  EXPECT_EQ(Measure(2).GetPrimeRequest().itemCount, third.itemCount);
  EXPECT_EQ(Measure(0).GetDataLayout().ElementValuePos[0], 7) << "the later layouts leave the first alone";
  EXPECT_TRUE(second.listLaidOut);
  // The QX410 row has no harmonics, so its block carries no list although the measure-side view
  // holds two items.
  EXPECT_FALSE(first.listLaidOut);
}

// The list is laid out from the run's copy of the items; the window's set,
// which its setups change while the run goes on, is neither counted nor
// written back as the view's layout.
TEST_F(DataLayoutSetupTest, TheListIsLaidOutFromTheRunsCopyNotTheWindowsSet) {
  Instrument(0, kCases[10]);  // QX7300E with harmonics and a list
  // One key in the window's set against three in the run's copy: a layout that counted the set
  // would add 502 words instead of 1506.
  config->MeasureViews.NumericList[0].HarmonicItemSet = {7};
  const PrimeRequest r = setupDataLayout(Measure(0), Entry(0), models::ListKeys{1, 2, 3});
  EXPECT_EQ(r.itemCount, 37 + 153 + N + 62 + 57 + 3 * 502 + 5);
  EXPECT_TRUE(r.listLaidOut);
  EXPECT_TRUE(config->MeasureViews.NumericList[0].HarmonicItemLayout.empty());
}
