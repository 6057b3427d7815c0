// The QX8500's cycle-by-cycle group.
#include <QTemporaryDir>

#include "GroupFixture.h"
#include "framework/Profile.h"

namespace {

using qx8500test::Commands;

// The tests run the cycle-by-cycle group through its load, its single queries and its settings
// file. Nothing is sent or written until OptionCC is set, so the tests set it first or check the
// silence without it.
class CycleTest : public qx8500test::GroupTest {
 protected:
  // A reference into the fixture's eq, so the group sees options and element counts set on eq at
  // once.
  CEqQX8500::CCBCycle& g = eq.CBCycle;
};

TEST_F(CycleTest, LoadNeedsTheOptionAndAsksEachElementsFilter) {
  AnswerEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
  eq.OptionCC = true;
  eq.ElementCount = 2;
  inst.Reply(":CBC:DISP:CURS?", "12");
  inst.Reply(":CBC:DISP:PAGE?", "3");
  inst.Reply(":CBC:TRIG:LEV?", "1.5E+00");
  inst.Reply(":CBC:TRIG:SLOP?", "FALL");
  inst.Reply(":CBC:TRIG:SOUR?", "EXT");
  inst.Reply(":CBC:DISP:ITEM2?", "PM");
  EXPECT_EQ(g.Load(eq, id), 0);
  const Commands sent = Sent();
  EXPECT_EQ(sent.back(), ":CBC:FILT:LINE:ELEM2?");
  EXPECT_EQ(inst.Count(":CBC:FILT:LINE:MOT?"), 0);
  // The closing 2 stands for the line filters, one query for each of the two elements.
  EXPECT_EQ(sent.size(), 2u + 5u + 9u + 2u);
  // Items are counted from 1 in the command and from 0 in the record: ITEM2 fills Items[1], and
  // "PM" is function 9.
  EXPECT_EQ(g.Items[1].function, 9);
  // The display group shares what the cycle-by-cycle screen reports.
  EXPECT_EQ(eq.Display.CbcCursor, 12);
  EXPECT_EQ(eq.Display.CbcPage, 3);
  EXPECT_EQ(eq.Display.WaveTriggerLevel, 1.5);
  EXPECT_EQ(eq.Display.WaveTriggerSlope, 1);
  // Each element takes two places in the source list, so with two elements "EXT" comes at 2 * 2 =
  // 4.
  EXPECT_EQ(eq.Display.WaveTriggerSource, 4);
}

TEST_F(CycleTest, TriggerModeOffOnlyWhereTheInstrumentHasIt) {
  eq.OptionCC = true;
  const struct {
    const char* reply;
    bool advance;
    int mode;
  } cases[] = {{"OFF", true, 2}, {"norm", false, 1}, {"OFF", false, -1}, {"", false, -1}, {"", true, -1}};
  AnswerEveryQuery("0");
  for (const auto& c : cases) {
    inst.Reply(":CBC:TRIG:MODE?", c.reply);
    eq.AdvanceMode = c.advance;
    // The first two cases leave 2 and then 1, so the three failing ones must all keep 1.
    const int held = g.TrigMode;
    // A mode of no entry (-1: "OFF" where the instrument lacks it, nothing)
    // fails the load and the record keeps its mode.
    EXPECT_EQ(g.Load(eq, id) == 0, c.mode >= 0) << c.reply << " " << c.advance;
    EXPECT_EQ(g.TrigMode, c.mode >= 0 ? c.mode : held) << c.reply << " " << c.advance;
  }
  // Line filter elements are numbered from 1, which makes 0 an error.
  EXPECT_EQ(Thrown([&] { g.QueryLineFilter(eq, id, 0); }), "QueryLineFilter::Element Num Error");
  EXPECT_EQ(Thrown([&] { g.QueryItem(eq, id, 6); }), "QueryItem::Parameter Error");
}

TEST_F(CycleTest, FileKeepsEveryFilterWhateverTheElementCount) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("c.ini"));
  g.LineFilter = {1, 2, 3, 1};
  g.Items[4] = {3, 1, 0};
  g.EquipmentToFile(eq, file, "EQCBCYCLE1", nullptr);
  EXPECT_EQ(fw::GetPrivateProfileString("EQCBCYCLE1", "LineFilter3", "x", file), "x");  // no CC: nothing
  eq.OptionCC = true;
  eq.ElementCount = 2;
  g.EquipmentToFile(eq, file, "EQCBCYCLE1", nullptr);
  // This suffix counts from 0: LineFilter3 is the fourth filter, 1, and it is written although
  // ElementCount is 2.
  EXPECT_EQ(fw::GetPrivateProfileString("EQCBCYCLE1", "LineFilter3", "x", file), "1");
  CEqQX8500 other;
  other.OptionCC = true;
  other.CBCycle.FileToEquipment(other, file, "EQCBCYCLE1");
  EXPECT_EQ(other.CBCycle.Items[4], (models::ItemCode{3, 1, 0}));
  EXPECT_EQ(other.CBCycle.LineFilter[2], 3);
}

}  // namespace
