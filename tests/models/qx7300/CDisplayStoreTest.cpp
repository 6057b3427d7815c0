// The display group in settings files and in the setup-block image: key
// names and defaults, round trips, and the block's codes and conversions.
#include "GroupFixture.h"
#include "framework/Profile.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
using Display = CEqQX7300::CDisplay;
using models::ItemCode;

// Holds the conditions the expected numbers depend on: the options, the element count and one
// settings file and section. A test that needs another state changes eq after SetUp, as the round
// trip below does with OptionAUX.
class DisplayStoreTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    AllOptions();
    // Four elements with two waves each take trigger sources 0 to 7, which makes 8 the EXT source.
    // Another count would shift that index and the first wave item that reads as -1.
    eq.ElementCount = 4;
    file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/display.ini");
  }
  // The default "absent" tells a key that was never written from one that holds 0 or an empty
  // value.
  QString Key(const char* key) const {
    return fw::GetPrivateProfileString(kSection, QString::fromLatin1(key), QStringLiteral("absent"), file);
  }

  const QString kSection = QStringLiteral("EQDISPLAY1");
  QString file;
  Display& d = eq.Display;
};

TEST_F(DisplayStoreTest, SettingsFileKeysRoundTrip) {
  d.Mode = 7;
  d.BarOrderEnd = 40;
  // An item is function, element, order, so this is function 3, element 1, order 5. The three
  // parts go to separate keys in the file.
  d.BarItem[2] = {3, 1, 5};
  d.BarScalingValue[2] = 0.75;
  d.NumericItem[191] = {12, 5, 0};
  d.NumericListItem[1] = {2, 0, 3};
  d.NumericCustomPerPage = 12;
  d.TrendItem[15] = {4, 2, 0};
  d.TrendScaleValue[11] = {-1.5, 2.25};
  d.VectorMag[1] = {2.5, 0.5};
  d.WaveMapping[15] = -1;
  d.WavePosition[5] = {0.125, -0.5};
  d.WaveTriggerLevel = -0.25;
  d.WaveTriggerMode = 2;  // forced by an automatic rate
  d.SavedWaveTriggerMode = 1;
  d.WaveVzoom[0] = {2.0, 100.0};
  d.EquipmentToFile(eq, file, kSection, nullptr);

  // The keys as existing files spell them.
  EXPECT_EQ(Key("Mode"), QStringLiteral("7"));
  // The two ends of the bar order share one key stem; the end is number 2.
  EXPECT_EQ(Key("BarOrder2"), QStringLiteral("40"));
  EXPECT_EQ(Key("MeasBarScalingValue2"), QStringLiteral("0.750000"));
  EXPECT_EQ(Key("MathNumericFunction191"), QStringLiteral("12"));
  EXPECT_EQ(Key("MathNumericListOrder1"), QStringLiteral("3"));
  // The first digit picks the half of the pair and the rest is the item counted from 1: "012" is
  // half 0 of item 12, which is TrendScaleValue[11][0].
  EXPECT_EQ(Key("TrendScaleValue012"), QStringLiteral("-1.500000"));
  EXPECT_EQ(Key("TrendScaleValue112"), QStringLiteral("2.250000"));
  EXPECT_EQ(Key("TrendElement15"), QStringLiteral("2"));
  // Here the item is counted from 0, unlike the trend and wave keys: "01" is half 0 of
  // VectorMag[1].
  EXPECT_EQ(Key("VectorMag01"), QStringLiteral("2.500000"));
  EXPECT_EQ(Key("WaveMapItem16"), QStringLiteral("-1"));
  EXPECT_EQ(Key("WavePosition16"), QStringLiteral("-0.500000"));
  // The spelling "Lavel" is part of the file format. With a corrected key, the level in existing
  // files would count as absent and read as 0.0.
  EXPECT_EQ(Key("WaveTriggerLavel"), QStringLiteral("-0.250000"));
  EXPECT_EQ(Key("WaveTriggerMode"), QStringLiteral("1"));  // the user's mode
  EXPECT_EQ(Key("WaveVZoom11"), QStringLiteral("100.000000"));
  EXPECT_EQ(Key("WaveTriggerLevel"), QStringLiteral("absent"));
  EXPECT_EQ(Key("TrendScaleMode0"), QStringLiteral("absent"));  // numbered from 1

  // A fresh object for each rate shows that the same file gives a different mode in effect: with
  // rate 0 the saved mode 1 applies, with 256 the trigger is forced to 2. The saved mode is 1 in
  // both.
  for (const int rate : {0, 256}) {
    CEqQX7300 other;
    other.Rate.UpdateRateAutoOnOff = rate;
    Display& o = other.Display;
    o.FileToEquipment(other, file, kSection);
    EXPECT_EQ(o.Mode, 7);
    EXPECT_EQ(o.BarOrderEnd, 40);
    EXPECT_EQ(o.BarItem[2], (ItemCode{3, 1, 5}));
    EXPECT_EQ(o.BarScalingValue[2], 0.75);
    EXPECT_EQ(o.NumericItem[191], (ItemCode{12, 5, 0}));
    // Item 0 was not set before the save and comes back as no item.
    EXPECT_EQ(o.NumericItem[0], (ItemCode{-1, -1, -1}));
    EXPECT_EQ(o.NumericListItem[1], (ItemCode{2, 0, 3}));
    EXPECT_EQ(o.NumericCustomPerPage, 12);
    EXPECT_EQ(o.TrendItem[15], (ItemCode{4, 2, 0}));
    EXPECT_EQ(o.TrendScaleValue[11], (Display::Pair{-1.5, 2.25}));
    EXPECT_EQ(o.VectorMag[1], (Display::Pair{2.5, 0.5}));
    EXPECT_EQ(o.WaveMapping[15], -1);
    EXPECT_EQ(o.WavePosition[5], (Display::Pair{0.125, -0.5}));
    EXPECT_EQ(o.WaveTriggerLevel, -0.25);
    EXPECT_EQ(o.SavedWaveTriggerMode, 1);
    // The mode in effect follows the update rate at reading time.
    EXPECT_EQ(o.WaveTriggerMode, rate != 0 ? 2 : 1) << rate;
    EXPECT_EQ(o.WaveVzoom[0], (Display::Pair{2.0, 100.0}));
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DisplayStoreTest, AbsentKeysReadAsNoItemForNumericListAndTrendItemsAndZeroElsewhere) {
  // Only Mode is in the section. The fields set below start with other values, so the checks prove
  // that an absent key overwrites a field and does not leave it alone.
  fw::WritePrivateProfileString(kSection, QStringLiteral("Mode"), QStringLiteral("3"), file);
  d.NumericItem[5] = {1, 1, 1};
  d.NumericListItem[0] = {1, 1, 1};
  d.TrendItem[3] = {1, 1, 1};
  d.BarItem[1] = {1, 1, 1};
  d.NumericCustomPerPage = 192;
  d.WaveTriggerLevel = 3.0;
  d.FileToEquipment(eq, file, kSection);
  EXPECT_EQ(d.Mode, 3);
  EXPECT_EQ(d.NumericItem[5], (ItemCode{-1, -1, -1}));
  EXPECT_EQ(d.NumericListItem[0], (ItemCode{-1, -1, -1}));
  EXPECT_EQ(d.TrendItem[3], (ItemCode{-1, -1, -1}));
  // Bar items differ from the other lists: an absent key gives function 0, not the -1 that means
  // no item.
  EXPECT_EQ(d.BarItem[1], (ItemCode{0, 0, 0}));
  EXPECT_EQ(d.NumericCustomPerPage, 0);
  EXPECT_EQ(d.WaveTriggerLevel, 0.0);
}

TEST_F(DisplayStoreTest, SetupBlockRoundTripAndGoldenValues) {
  d.Mode = 11;
  d.BarFormat = 2;
  d.BarOrderStart = 1;
  d.BarOrderEnd = 50;
  d.NumericFormat = 1;  // VAL8
  d.NumericPage = 3;
  d.NumericCustomTotal = 100;
  d.NumericCustomPerPage = 20;
  d.TrendFormat = 3;
  d.TrendTdiv = 13;
  d.VectorFormat = 1;
  d.VectorNumeric = 1;
  d.WaveFormat = 4;
  d.WaveGraticule = 2;
  d.WaveInterpolate = 1;
  d.WaveTraceLabel = 1;
  d.WaveScaleValue = 1;
  d.WaveTdiv = 9;
  d.WaveTriggerLevel = -0.25;
  d.WaveTriggerMode = 2;
  d.SavedWaveTriggerMode = 1;
  d.WaveTriggerSlope = 2;
  d.WaveTriggerSource = 8;  // EXT with four elements
  // The 0xAA fill makes any byte that SaveSetup leaves alone recognisable afterwards.
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  // SaveSetup also copies the trigger source and level into the Hspeed group passed to it, so the
  // two groups agree after a save.
  EXPECT_EQ(d.SaveSetup(eq, id, eq.Hspeed, block), 0);
  EXPECT_EQ(eq.Hspeed.TriggerSource, 8);
  EXPECT_EQ(eq.Hspeed.TriggerLevel, -0.25);

  const groups::BlockReader io(block);
  EXPECT_EQ(io.Word16(0x0E00), 11);
  // The block holds a page as its first item, counted from 1: page 3 with 8 items a page gives (3
  // - 1) * 8 + 1 = 17.
  EXPECT_EQ(io.Word32(12952), 17u);  // first item of VAL8 page 3
  EXPECT_EQ(io.Word32(25488), static_cast<std::uint32_t>(-2));  // level x 10, toward zero
  // The block's code for EXT does not move with the element count: index 8 is stored as 12, and
  // LoadSetup turns 12 back into 8.
  EXPECT_EQ(io.Word16(25482), 12);  // EXT
  EXPECT_EQ(io.Word16(25480), 1);   // the saved mode
  EXPECT_EQ(io.Word16(25472), 9);
  EXPECT_EQ(io.Word16(26952), 13);
  EXPECT_EQ(block[12964], 0xAA);  // items, scaling, positions and zoom stay as they were
  EXPECT_EQ(block[25772], 0xAA);
  EXPECT_EQ(block[244], 0xAA);

  // Fill the parts SaveSetup leaves, then read the whole block back.
  groups::BlockWriter w(block);
  const ItemCode urms = eq.ParseItemToken(QStringLiteral("URMS,2,TOT"), 0, false);
  ASSERT_GE(urms.function, 0);
  const int code = eq.GetSetupFunctionCode(urms.function, 0);
  ASSERT_GT(code, 0);
  // Each numeric item takes 6 bytes: function code, element and order as 16-bit words. An order
  // word of -1 reads back as order 0. Codes 0 and 200 both give no item, but 200 also sets the
  // load flag.
  for (int k = 0; k < 192; ++k) {
    const std::size_t at = 12964 + 1152 + 6 * static_cast<std::size_t>(k);
    w.I16(at, k == 0 ? code : k == 1 ? 200 : 0);  // 200 is beyond the code table
    w.I16(at + 2, 1);
    w.I16(at + 4, -1);
  }
  for (int j = 0; j < 16; ++j) w.I16(26196 + 48 * static_cast<std::size_t>(j), 0);
  // All six element records are filled although only four elements exist, so the load has to
  // ignore the last two. The second wave of an element sits 64 bytes after the first, and
  // positions are in thousandths: 1500 reads as 1.5 and -250 as -0.25.
  for (int e = 0; e < 6; ++e) {
    const std::size_t at = 244 + 128 * static_cast<std::size_t>(e);
    w.I16(at, e == 0 ? 7 : 40);  // code 40 is beyond the factor table
    w.I16(at + 64, 31);
    w.I16(at + 2, 1);
    w.I16(at + 66, 0);
    w.I32(at + 8, 1500);
    w.I32(at + 72, -250);
  }
  w.I32(26124, 2500);
  w.I16(3668, 0);
  for (int row = 0; row < 16; ++row) w.I32(25592 + 4 * static_cast<std::size_t>(row), row);
  w.I16(2944, 1);
  w.I16(3248, 1);

  eq.OptionAUX = 0;
  // Both groups are reset so that the values checked below come from the block or the query, not
  // from what was set before the save.
  eq.Hspeed = CEqQX7300::CHspeed{};
  d = Display{};
  Display& o = d;
  // A marker for the unknown zoom code 40: it must survive the load, while code 31 in the same
  // element gives 100.0.
  o.WaveVzoom[1][0] = 9.0;
  inst.Reply(":DISP:WAVE:TDIV?", "50.00E-03");
  EXPECT_EQ(o.LoadSetup(eq, id, eq.Hspeed, block), 0);
  EXPECT_EQ(Sent(), (Commands{":DISP:WAVE:TDIV?"}));
  EXPECT_EQ(o.Mode, 11);
  EXPECT_EQ(o.BarFormat, 2);
  EXPECT_EQ(o.BarOrderEnd, 50);
  EXPECT_EQ(o.BarItem[0], (ItemCode{-1, 0, 0}));
  EXPECT_EQ(o.NumericFormat, 1);
  EXPECT_EQ(o.NumericPage, 3);
  EXPECT_EQ(o.NumericItem[0], (ItemCode{urms.function, 1, 0}));
  EXPECT_EQ(o.NumericItem[1], (ItemCode{-1, -1, -1}));
  EXPECT_EQ(o.NumericItem[2], (ItemCode{-1, -1, -1}));
  EXPECT_EQ(o.NumericListItem[1], (ItemCode{-1, 0, 0}));
  EXPECT_EQ(o.NumericCustomPerPage, 20);
  EXPECT_EQ(o.NumericCustomTotal, 100);
  EXPECT_EQ(o.TrendFormat, 3);
  EXPECT_EQ(o.TrendTdiv, 13);
  EXPECT_EQ(o.TrendItem[0], (ItemCode{-1, -1, -1}));
  EXPECT_EQ(o.VectorNumeric, 1);
  EXPECT_EQ(o.VectorMag[0][0], 2.5);
  EXPECT_EQ(o.WaveFormat, 4);
  EXPECT_EQ(o.WaveGraticule, 2);
  EXPECT_EQ(o.WaveTdiv, 9);
  // The level keeps one decimal in the block: -0.25 was cut to -2 tenths, so a save followed by a
  // load returns -0.2.
  EXPECT_EQ(o.WaveTriggerLevel, -0.2);
  EXPECT_EQ(o.WaveTriggerMode, 1);
  EXPECT_EQ(o.SavedWaveTriggerMode, 1);
  EXPECT_EQ(o.WaveTriggerSlope, 2);
  EXPECT_EQ(o.WaveTriggerSource, 8);
  EXPECT_EQ(eq.Hspeed.TriggerSource, 8);
  EXPECT_EQ(eq.Hspeed.TriggerLevel, -0.2);
  EXPECT_EQ(o.WaveMapping[15], 15);
  EXPECT_EQ(o.WaveItem[0], 1);
  EXPECT_EQ(o.WaveItem[1], 0);
  EXPECT_EQ(o.WaveItem[8], -1);   // no fifth element
  EXPECT_EQ(o.WaveItem[12], 1);   // SPE with the motor option
  EXPECT_EQ(o.WaveItem[15], -1);  // no AUX option
  EXPECT_EQ(o.WavePosition[0], (Display::Pair{1.5, -0.25}));
  EXPECT_EQ(o.WaveVzoom[0], (Display::Pair{1.0, 100.0}));
  EXPECT_EQ(o.WaveVzoom[1], (Display::Pair{9.0, 100.0}));  // code 40 keeps the factor
  EXPECT_EQ(o.WavePosition[4], (Display::Pair{0.0, 0.0}));  // beyond the element count
  EXPECT_TRUE(eq.GetLoadFlag());  // code 200 named no function
}

TEST_F(DisplayStoreTest, SetupBlockPagesOfTheAllAndCustomFormats) {
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  // LoadSetup asks the instrument for the time per division, so every load in this test needs a
  // reply.
  inst.ReplyToEveryQuery("0");
  groups::BlockWriter w(block);
  const groups::BlockReader io(block);

  d.NumericFormat = 4;  // ALL
  d.NumericPage = 12;
  d.SaveSetup(eq, id, eq.Hspeed, block);
  EXPECT_EQ(io.Word16(17606), 117);
  d.NumericPage = 13;  // beyond the table: the block keeps its own
  d.SaveSetup(eq, id, eq.Hspeed, block);
  EXPECT_EQ(io.Word16(17606), 117);

  struct Case {
    int format;
    std::size_t offset;
    int value;
    int perPage;
    int page;
  };
  // The page is (value - 1) / items per page + 1 in whole numbers. For the custom format 41 with
  // 20 a page gives 3, and 5 with a count raised to 1 gives 5. A value past the table, or a format
  // without a page word, gives 0.
  const Case cases[] = {
      {4, 17606, 118, 0, 0},  // beyond the table's last item
      {4, 17606, 20, 0, 2},
      {0, 12948, 9, 0, 3},
      {3, 12960, 10, 0, 2},
      {7, 17688, 41, 20, 3},
      {7, 17688, 5, 0, 5},   // a per-page count below 1 counts as 1
      {7, 17688, 5, -3, 5},
      {5, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    w.I16(12944, c.format);
    // The page word of ALL is 16 bits wide and the others are 32. Offset 0 marks a format with no
    // page word, so nothing is written.
    if (c.offset == 17606) {
      w.I16(c.offset, c.value);
    } else if (c.offset != 0) {
      w.I32(c.offset, c.value);
    }
    w.I32(17684, c.perPage);
    // No case expects 99, so a load that left the page untouched would fail, including where 0 is
    // expected.
    d.NumericPage = 99;
    d.LoadSetup(eq, id, eq.Hspeed, block);
    EXPECT_EQ(d.NumericPage, c.page) << c.format << " " << c.value;
  }

  d.NumericFormat = 7;
  d.NumericPage = 3;
  d.NumericCustomPerPage = 20;
  d.SaveSetup(eq, id, eq.Hspeed, block);
  EXPECT_EQ(io.Word32(17688), 41u);
}

TEST_F(DisplayStoreTest, TheAutomaticRateWordForcesTheTriggerOffAndLoadSetupPassesQueryFailuresOn) {
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  groups::BlockWriter w(block);
  w.I16(25480, 1);
  // A nonzero word here means an automatic update rate. It forces the mode in effect to 2 in both
  // groups, while the user's mode 1 stays in SavedWaveTriggerMode, the one SaveSetup writes back.
  w.I16(3668, 1);
  inst.Reply(":DISP:WAVE:TDIV?", "1.00E-03");
  d.LoadSetup(eq, id, eq.Hspeed, block);
  EXPECT_EQ(d.WaveTriggerMode, 2);
  EXPECT_EQ(eq.Hspeed.TriggerMode, 2);
  EXPECT_EQ(d.SavedWaveTriggerMode, 1);
  // The block's own word is 0, so index 4 can only come from the reply of 1 ms: the query wins
  // over the block.
  EXPECT_EQ(d.WaveTdiv, 4);

  inst.NoReplyTo(1);
  // The failed query leaves LoadSetup as an exception and nothing is posted, so a caller has to
  // catch it and do any reporting itself.
  try {
    d.LoadSetup(eq, id, eq.Hspeed, block);
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("QueryWaveTdiv::Error"));
  }
  EXPECT_EQ(Posts(), 0);
}

}  // namespace
