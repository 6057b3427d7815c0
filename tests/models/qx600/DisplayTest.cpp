// The QX600 display group: option-bound replies, numeric formats and
// pages, trend time per division, vector magnifications, element-bound
// queries, the twice-sent wave settings of a whole save and file keys.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Qx600Fixture.h"

namespace {

using qx600test::Commands;
using DisplayTest = qx600test::Qx600Test;

// The same reply is read twice: BAR becomes mode 3 only once the option is set.
TEST_F(DisplayTest, BarAndVectorModesNeedG5) {
  inst.Reply(":DISP:MODE?", "BAR");
  eq.Display.QueryMode(eq, id);
  EXPECT_EQ(eq.Display.Mode, 0);
  eq.OptionG5 = true;
  eq.Display.QueryMode(eq, id);
  EXPECT_EQ(eq.Display.Mode, 3);
}

TEST_F(DisplayTest, NumericItemsFollowTheFormatsCapacity) {
  // Formats end at 3, and format 0 has no item 37. Both are refused before a query goes out, as
  // the empty log shows.
  EXPECT_EQ(Thrown([&] { eq.Display.QueryNumericItem(eq, id, 4, 1); }), "QueryNumericItem::Parameter Error");
  EXPECT_EQ(Thrown([&] { eq.Display.QueryNumericItem(eq, id, 0, 37); }), "QueryNumericItem::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  inst.ReplyMatching(":DISP:NUM:NORM:MATR:ITEM\\d+\\?", "URMS,1");
  // Item 0 asks for the format's whole set, here 81 queries, so the last one lands at index 80.
  eq.Display.QueryNumericItem(eq, id, 3, 0);
  EXPECT_EQ(Sent().size(), 81u);
  EXPECT_EQ(eq.Display.NumericItems[80], (models::ItemCode{0, 0, 0}));
}

TEST_F(DisplayTest, TrendTimePerDivisionIsReadAndSentAsHoursMinutesSeconds) {
  // A time of no row answers 1 (the load goes on) and the record keeps the
  // row it held.
  const struct {
    const char* reply;
    // The cases share one record and their order matters: a refused reply must leave the row of
    // the case before it, as "0,0,45" leaves the 4 that "0,1,0" set.
    int row;
    int result;
  } cases[] = {{"0,1,0", 4, 0},           {"0,0,45", 4, 1}, {"24,0,0", 13, 0},
               {"1193047,28,16", 13, 1},  // no hour of any int width is an hour
               {"-2147483648,0,0", 13, 1}, {"0,0,0", 13, 1}, {"0,0,3", 0, 0},
               {"24,0,0", 13, 0},          {"0,10", 13, 1}};
  // The large hour is chosen to wrap: 1193047 h 28 min 16 s is 4294970896 s, which in 32 bits
  // becomes 3600 s, a valid hour. Likewise -2147483648 hours wrap to 0 s. Both must be refused,
  // with row 13 kept.
  for (const auto& c : cases) {
    inst.Reply(":DISP:TREN:TDIV?", c.reply);
    EXPECT_EQ(eq.Display.QueryTrendTdiv(eq, id), c.result) << c.reply;
    EXPECT_EQ(eq.Display.TrendTdiv, c.row) << c.reply;
  }
  // The last reply named no division: the division is unread and a Save
  // sends nothing for it until a value is given.
  EXPECT_TRUE(eq.Display.TrendTdivMark.Unread());
  inst.ClearLog();
  EXPECT_EQ(eq.Display.Save(eq, id, 4, 0x4), 0);
  // Row 13 is still held and would go out as 24,0,0; the unread mark holds it back, and the Save
  // still answers 0.
  EXPECT_EQ(inst.Count(":DISP:TREN:TDIV 24,0,0"), 0);
  // Lifts the block, so the rows assigned below are sent.
  eq.Display.TrendTdivMark.MarkRead();
  inst.ClearLog();
  inst.Reply(":DISP:TREN:TDIV?", "1,0,0");
  eq.Display.TrendTdiv = 9;
  EXPECT_EQ(eq.Display.Save(eq, id, 4, 0x4), 0);
  eq.Display.TrendTdiv = 7;
  EXPECT_EQ(eq.Display.Save(eq, id, 4, 0x4), 0);
  // Row 9 goes out as 1,0,0 and row 7 as 0,10,0; the log was cleared before both saves, so the sum
  // is 2.
  EXPECT_EQ(inst.Count(":DISP:TREN:TDIV 1,0,0") + inst.Count(":DISP:TREN:TDIV 0,10,0"), 2);
}

TEST_F(DisplayTest, ATwoElementInstrumentAsksForItsOwnTracesOnly) {
  eq.ElementCount = 2;
  eq.OptionG5 = true;
  // A general answer for the group; the replies below cover queries that need a particular number,
  // word or pair for the load to succeed.
  inst.ReplyMatching(":DISP:.*", "0");
  inst.Reply(":DISP:WAVE:TDIV?", "10.0E-03");
  inst.Reply(":DISP:VECT:UMAG?", "2.000");
  inst.Reply(":DISP:VECT:IMAG?", "0.500");
  inst.Reply(":DISP:WAVE:TRIG:SOUR?", "EXT");
  inst.Reply(":DISP:NUM:NORM:FORM?", "ALL");
  inst.Reply(":DISP:NUM:NORM:ALL:PAGE?", "1");
  inst.Reply(":DISP:BAR:ORD?", "0,10");
  ASSERT_EQ(eq.Display.Load(eq, id), 0);
  // Traces take two slots per element, so two elements fill 0 to 3 and the last two are marked -1.
  EXPECT_EQ(eq.Display.WaveMapping[4], -1);
  EXPECT_EQ(eq.Display.WaveMapping[5], -1);
  // The sum is 0 only if neither query of the third element was sent; the I2 count below shows the
  // second element is still asked.
  EXPECT_EQ(inst.Count(":DISP:WAVE:POS:U3?") + inst.Count(":DISP:WAVE:VZ:I3?"), 0);
  EXPECT_EQ(inst.Count(":DISP:WAVE:VZ:I2?"), 1);
  EXPECT_EQ(eq.Display.TriggerSource, 4);
  EXPECT_DOUBLE_EQ(eq.Display.VectorMagU, 2.0);
  EXPECT_DOUBLE_EQ(eq.Display.VectorMagI, 0.5);
  EXPECT_EQ(inst.Count(":DISP:NUM:NORM:ALL:PAGE?"), 1);
  // In the ALL format the load asks for the page but not for single items.
  EXPECT_EQ(inst.Count(":DISP:NUM:NORM:ALL:ITEM1?"), 0);
}

TEST_F(DisplayTest, AWholeSaveSendsTheWaveSettingsTwiceAndKeepsTheFilesPage) {
  inst.ReplyMatching(":DISP:.*\\?", "0");
  inst.Reply(":DISP:WAVE:TDIV?", "10.0E-03");
  inst.Reply(":DISP:NUM:NORM:FORM?", "VAL8");
  inst.Reply(":DISP:NUM:NORM:VAL8:PAGE?", "3");
  // Format 1 is VAL8, so the page must go out under the VAL8 command and keep its 3.
  eq.Display.NumericFormat = 1;
  eq.Display.NumericPage = 3;
  // Group 0 with every mask bit set is the whole save; the two wave commands counted below each go
  // out twice in it.
  EXPECT_EQ(eq.Display.Save(eq, id, 0, -1), 0);
  EXPECT_EQ(inst.Count(":DISP:WAVE:GRAT GRID"), 2);
  EXPECT_EQ(inst.Count(":DISP:WAVE:TRIG:MODE AUTO"), 2);
  EXPECT_EQ(inst.Count(":DISP:NUM:NORM:VAL8:PAGE 3"), 1);
  EXPECT_EQ(inst.Count(":DISP:BAR:FORM SING"), 0);  // no G5
  inst.ClearLog();
  EXPECT_EQ(eq.Display.Save(eq, id, 5, -1), 0);
  // Group 5 answers 0 here without sending anything, even with a full mask.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(DisplayTest, FileKeysKeepTheirSpellingAndDefaults) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("s.ini"));
  eq.Display.TriggerLevel = 1.5;
  eq.Display.WaveItems[5] = 9;
  eq.Display.EquipmentToFile(eq, file, QStringLiteral("EQDISPLAY1"), nullptr);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // The key is matched by its exact text, so a respelling would leave the trigger level of files
  // already saved unread.
  EXPECT_TRUE(text.contains(QLatin1String("WaveTriggerLavel=1.500000")));
  EXPECT_TRUE(text.contains(QLatin1String("MathNumericFunction143=-1")));
  // A fresh object, so the values checked can only have come from the file.
  CEqQX600 copy;
  copy.Display.FileToEquipment(copy, file, QStringLiteral("EQDISPLAY1"));
  EXPECT_DOUBLE_EQ(copy.Display.TriggerLevel, 1.5);
  EXPECT_EQ(copy.Display.WaveItems[5], 9);
  CEqQX600 empty;
  // The file has no such section, so every key falls back to its default, which differs by list:
  // -1 for trend items, 0 for bar items.
  empty.Display.FileToEquipment(empty, file, QStringLiteral("EQDISPLAY9"));
  EXPECT_EQ(empty.Display.TrendItems[0], (models::ItemCode{-1, -1, -1}));
  EXPECT_EQ(empty.Display.BarItems[0], (models::ItemCode{0, 0, 0}));
}

}  // namespace
