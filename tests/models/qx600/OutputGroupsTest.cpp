// The QX600 cursor, numeric and wave groups: item repair and read-back
// rules, the G5 gate, counts, save orders and file defaults.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "models/qx600/FunctionTable.h"
#include "Qx600Fixture.h"

namespace {

using qx600test::Commands;
using OutputTest = qx600test::Qx600Test;

// The scripted answer never changes, so the instrument seems to ignore the repair. A repair
// repeated until the reply agreed would not end; one set and one read back is the limit.
TEST_F(OutputTest, AnItemOfAMissingElementIsRepairedOnceOnTheInstrument) {
  eq.ElementCount = 1;
  inst.Reply(":NUM:NORM:ITEM5?", "URMS,2");  // element 2 of a one-element instrument
  eq.Numeric.QueryNumericItem(eq, id, 5);
  EXPECT_EQ(Sent(), (Commands{":NUM:NORM:ITEM5?", ":NUM:NORM:ITEM5 URMS,1,TOT", ":NUM:NORM:ITEM5?"}));
  EXPECT_EQ(eq.Numeric.NormalItems[4], (models::ItemCode{0, 0, 0}));  // the instrument kept element 2: not stored
}

TEST_F(OutputTest, ReadItemsKeepHarmonicRowsAndRangeItems) {
  eq.OptionG5 = true;
  auto& items = eq.Numeric.NormalItems;
  // The last number is a position among the orders, with TOT at 0, DC at 1 and order 1 at 2. The
  // reply URMS,1,1 thus names the same element and order, and the harmonic row held here is kept
  // instead of becoming URMS.
  items[0] = {42, 0, 2};  // U(k)
  inst.Reply(":NUM:NORM:ITEM1?", "URMS,1,1");
  eq.Numeric.QueryNumericItem(eq, id, 1);
  EXPECT_EQ(items[0], (models::ItemCode{42, 0, 2}));
  items[1] = {qx600::kRowUrange, 1, -1};
  inst.Reply(":NUM:NORM:ITEM2?", "NONE");
  eq.Numeric.QueryNumericItem(eq, id, 2);
  EXPECT_EQ(items[1], (models::ItemCode{qx600::kRowUrange, 1, -1}));
  // An ordinary row has no such protection: the answer NONE clears it, while the range row above
  // survives the same answer.
  items[2] = {10, 0, -1};
  inst.Reply(":NUM:NORM:ITEM3?", "NONE");
  eq.Numeric.QueryNumericItem(eq, id, 3);
  EXPECT_EQ(items[2], (models::ItemCode{}));
  EXPECT_EQ(Thrown([&] { eq.Numeric.QueryNumericItem(eq, id, 256); }), "QueryNumericItem::Parameter Error");
}

TEST_F(OutputTest, CountsOfZeroGoOutAsAllAndTheListNeedsG5) {
  inst.Reply(":NUM:FORM?", "FLO");
  inst.Reply(":NUM:LIST:NUM?", "ALL");
  inst.Reply(":NUM:LIST:ORD?", "50");
  inst.ReplyMatching(":NUM:LIST:ITEM\\d+\\?", "NONE");
  eq.Numeric.Format = 1;
  eq.Numeric.NormalNumber = 0;
  eq.Numeric.ListNumber = 0;
  eq.Numeric.ListOrder = 50;
  eq.OptionG5 = false;
  EXPECT_EQ(eq.Numeric.Save(eq, id), 0);
  // Without G5 the save ends at the normal count. A count of 0 goes out as ALL, and no item
  // command follows it.
  EXPECT_EQ(Sent(), (Commands{":NUM:FORM FLO", ":NUM:FORM?", ":NUM:NORM:NUM ALL"}));
  inst.ClearLog();
  eq.OptionG5 = true;
  EXPECT_EQ(eq.Numeric.Save(eq, id), 0);
  const Commands sent = Sent();
  // The slice below reaches to the seventh command, so a shorter log must stop the test here. The
  // first three commands are those of the save without G5.
  ASSERT_GE(sent.size(), 7u);
  EXPECT_EQ((Commands(sent.begin() + 3, sent.begin() + 7)),
            (Commands{":NUM:LIST:NUM ALL", ":NUM:LIST:NUM?", ":NUM:LIST:ORD 50", ":NUM:LIST:ORD?"}));
  EXPECT_EQ(inst.Count(":NUM:LIST:ITEM64 NONE"), 1);
  // List items read against the harmonic-list functions.
  inst.Reply(":NUM:LIST:ITEM3?", "PHIU,2");
  eq.Numeric.QueryListItem(eq, id, 3);
  // The row number counts within the harmonic list's own functions, and element 2 is stored as 1.
  EXPECT_EQ(eq.Numeric.ListItems[2], (models::ItemCode{7, 1, 0}));
  // Sent again, it names no order: the item read back the same.
  inst.ClearLog();
  eq.Numeric.SetListItem(eq, id, 3);
  EXPECT_EQ(Sent(), (Commands{":NUM:LIST:ITEM3 PHIU,2", ":NUM:LIST:ITEM3?"}));
  EXPECT_EQ(eq.Numeric.ListNumber, 0);
}

TEST_F(OutputTest, CursorSaveSendsEverySettingAndTheBarOnlyWithG5) {
  eq.OptionG5 = false;
  // Wave traces alternate voltage and current per element from 0: U1, I1, U2, I2, so 3 is sent as
  // I2. Trend traces go out as the plain number, as the 7 below does.
  eq.Cursor.Entries[0].Trace2 = 3;
  eq.Cursor.Entries[0].Position1 = 0.5;
  eq.Cursor.Entries[1].Trace1 = 7;
  eq.Cursor.Entries[1].Trace2 = 1;
  EXPECT_EQ(eq.Cursor.Save(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":CURS:WAVE:STAT 0", ":CURS:WAVE:PATH MAX", ":CURS:WAVE:TRAC1 U1", ":CURS:WAVE:TRAC2 I2",
                              ":CURS:WAVE:POS1 0.500000", ":CURS:WAVE:POS2 0.000000", ":CURS:TREN:STAT 0",
                              ":CURS:TREN:TRAC1 7", ":CURS:TREN:TRAC2 1", ":CURS:TREN:POS1 0.000000",
                              ":CURS:TREN:POS2 0.000000"}));
  inst.ClearLog();
  eq.OptionG5 = true;
  EXPECT_EQ(eq.Cursor.Save(eq, id), 0);
  EXPECT_EQ(inst.Count(":CURS:BAR:STAT 0"), 1);
  // The lower-case answer is read like I2 and gives 3, so case does not matter in a trace name.
  inst.Reply(":CURS:WAVE:TRAC1?", "i2");
  inst.Reply(":CURS:WAVE:TRAC2?", "U3");
  eq.Cursor.QueryWaveTrace(eq, id);
  EXPECT_EQ(eq.Cursor.Entries[0].Trace1, 3);
  EXPECT_EQ(eq.Cursor.Entries[0].Trace2, 4);
}

TEST_F(OutputTest, FileDefaultsOfTheOutputGroups) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("s.ini"));
  eq.Cursor.Entries[2].Position2 = 1.25;
  eq.Cursor.EquipmentToFile(eq, file, QStringLiteral("EQCURSOR1"), nullptr);
  CEqQX600 copy;
  copy.Cursor.FileToEquipment(copy, file, QStringLiteral("EQCURSOR1"));
  EXPECT_DOUBLE_EQ(copy.Cursor.Entries[2].Position2, 1.25);
  // The file holds only the cursor section. These values differ from the defaults to show that
  // reading a missing section overwrites what the object held instead of leaving it.
  copy.Wave.Length = 5;
  copy.Numeric.NormalNumber = 3;
  copy.Numeric.ListOrder = 3;
  copy.Wave.FileToEquipment(copy, file, QStringLiteral("EQWAVE1"));
  copy.Numeric.FileToEquipment(copy, file, QStringLiteral("EQNUMERIC1"));
  EXPECT_EQ(copy.Wave.Length, 1002);
  EXPECT_EQ(copy.Numeric.NormalNumber, 255);
  EXPECT_EQ(copy.Numeric.ListOrder, 100);
}

}  // namespace
