// The QX8500's input group and its element records.
#include <QTemporaryDir>

#include <algorithm>
#include <string>

#include "GroupFixture.h"
#include "framework/Profile.h"

namespace {

using qx8500test::Commands;

// Exercises the input group and its four element records against a scripted instrument. A group
// load or save runs through the shared settings and then, where needed, the elements; changing the
// crest factor or wiring, or switching independence off, makes a save read element settings again.
// The tests compare the sent commands with the expected sequence and check what the records hold
// after good, bad and lost replies. The element count must be set before a call, because it
// selects the wiring table, the synchronization row and how many elements are read.
class InputTest : public qx8500test::GroupTest {
 protected:
  CEqQX8500::CInput& g = eq.Input;
  CEqQX8500::CInputElement& e1 = eq.Input.Elements[0];
};

TEST_F(InputTest, WiringRepliesSetEachElementsKind) {
  // Each unit of the wiring text gives its kind to all the elements it spans: P3W4 puts 3 in three
  // places and P1W2 puts 0 in one, so "P3W4,P1W2" becomes 3, 3, 3, 0.
  const struct {
    const char* reply;
    std::array<int, 4> kinds;
    int wiring;  // -1: no wiring of the table, which fails the query
  } cases[] = {{"P3W4,P1W2", {3, 3, 3, 0}, 13},
               {"P1W3,P1W3", {1, 1, 1, 1}, 8},
               {"p1w2,p1w2,p1w2,p1w2", {0, 0, 0, 0}, 0},
               // A wiring of no entry of the four elements' table names
               // none: the record keeps its wiring and kinds.
               {"P3W3", {}, -1},
               {"P1W3,XYZ", {}, -1},
               {"", {}, -1},
               {"0", {}, -1},
               {"NAN", {}, -1},
               {"P1W2,P1W2,P1W2,P1W2,P1W2", {}, -1}};
  for (const auto& c : cases) {
    inst.Reply(":INP:WIR?", c.reply);
    // No case expects 9 or 7, so these values show whether a failed query touched the record.
    g.WiringElement = {9, 9, 9, 9};
    g.Wiring = 7;
    const std::string error = Thrown([&] { g.QueryWiring(eq, id); });
    EXPECT_EQ(error.empty(), c.wiring >= 0) << c.reply;
    EXPECT_EQ(g.Wiring, c.wiring >= 0 ? c.wiring : 7) << c.reply;
    const std::array<int, 4> kept = {9, 9, 9, 9};
    EXPECT_EQ(g.WiringElement, c.wiring >= 0 ? c.kinds : kept) << c.reply;
  }
  // The reply is matched without regard to case, but PresentWiring gives the upper-case spelling.
  inst.Reply(":INP:WIR?", "p3w4,p1w2");
  g.QueryWiring(eq, id);
  EXPECT_EQ(eq.PresentWiring(), "P3W4,P1W2");
}

TEST_F(InputTest, OneElementLoadsWithoutWiringOrIndependentSetting) {
  eq.ElementCount = 1;
  // With one element the wiring is not asked, yet Load must still put this stale 3 back to 0.
  g.Wiring = 3;
  // The catch-all answers only queries without a reply of their own, so the crest factor reads 6
  // and not 0.
  inst.ReplyToEveryQuery("0");
  inst.Reply(":INP:MODU? 1", "30");
  inst.Reply(":INP:CFAC?", "6");
  EXPECT_EQ(g.Load(eq, id), 0);
  const Commands sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 3), (Commands{":INP:CFAC?", ":INP:NULL?", ":INP:CURR:TERM:ELEM1?"}));
  EXPECT_EQ(sent.back(), ":INP:VOLT:MODE:ELEM1?");
  // Two queries belong to the group, crest factor and NULL, and 17 to the single element.
  EXPECT_EQ(sent.size(), 2u + 17u);
  EXPECT_EQ(g.Wiring, 0);
  EXPECT_EQ(g.CrestFactor, 6);
  g.Independent = 1;
  inst.ClearLog();
  // Bit 0x400 selects the independent setting, which a one-element instrument is not sent even
  // when the field is 1.
  EXPECT_EQ(g.Save(eq, id, 0x400), 0);
  EXPECT_TRUE(Sent().empty());
}

// A reply lost while an element is read fails the group's load (and so the
// connect), whichever element it was; it is never counted as read.
TEST_F(InputTest, ALostElementReplyFailsTheGroupsLoad) {
  eq.ElementCount = 4;
  inst.ReplyToEveryQuery("0");
  inst.Reply(":INP:WIR?", "P1W2,P1W2,P1W2,P1W2");
  // The ranges are read at the crest factor the instrument answers.
  inst.Reply(":INP:CFAC?", "3");
  // The module query carries the element number as an argument, not as an ELEM suffix.
  for (int e = 1; e <= 4; ++e) inst.Reply(":INP:MODU? " + std::to_string(e), "30");
  ASSERT_EQ(g.Load(eq, id), 0);
  // A complete load is recorded first, so that the place of any one query in the sequence can be
  // looked up.
  const Commands whole = Sent();
  for (const std::string lost : {":INP:SCAL:PT:ELEM1?", ":INP:SCAL:PT:ELEM3?"}) {
    const auto at = std::find(whole.begin(), whole.end(), lost);
    ASSERT_NE(at, whole.end()) << lost;
    inst.ClearLog();
    // NoReplyTo counts queries from 1 while the offset counts from 0: a query at offset 5 is the
    // sixth.
    inst.NoReplyTo(static_cast<int>(at - whole.begin()) + 1);
    EXPECT_NE(g.Load(eq, id), 0) << lost;
    // The failing load must have reached this same query, otherwise it failed for another reason.
    EXPECT_EQ(Sent()[static_cast<std::size_t>(at - whole.begin())], lost);
  }
}

// -1: the reply names no state, the query fails and NULL stays.
TEST_F(InputTest, ExactOnOffReplies) {
  // Only the exact texts count here: lower-case "on" is refused, unlike a lower-case wiring.
  const struct {
    const char* reply;
    int value;
  } cases[] = {{"ON", 1}, {"1", 1}, {"on", -1}, {"OFF", 0}, {"0", 0}, {"x", -1}, {"", -1}};
  for (const auto& c : cases) {
    inst.Reply(":INP:NULL?", c.reply);
    inst.Reply(":INP:FILT:FREQ:ELEM1?", c.reply);
    // Flipping the field makes a stale value visible: "ON" leaves 1, the flip gives 0, and the
    // next reply "1" has to bring it back to 1.
    g.Null = 1 - g.Null;
    const int held = g.Null;
    if (c.value < 0) {
      EXPECT_NE(Thrown([&] { g.QueryNull(eq, id, true); }), "") << c.reply;
      EXPECT_EQ(g.Null, held) << c.reply;
    } else {
      g.QueryNull(eq, id, true);
      EXPECT_EQ(g.Null, c.value) << c.reply;
    }
  }
}

TEST_F(InputTest, CrestFactorRereadsEveryElementsRanges) {
  eq.ElementCount = 2;
  inst.Reply(":INP:CFAC?", "6");
  inst.ReplyMatching(":INP:VOLT:RANG:ELEM\\d\\?", "7.5E+00");
  inst.ReplyToEveryQuery("0");
  g.CrestFactor = 6;
  // Bit 0x2 selects the crest factor. A range's position depends on the crest factor, so both
  // elements' ranges and auto flags are read again after the change.
  EXPECT_EQ(g.Save(eq, id, 0x2), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:CFAC 6", ":INP:CFAC?", ":INP:VOLT:RANG:ELEM1?", ":INP:VOLT:AUTO:ELEM1?",
                              ":INP:CURR:RANG:ELEM1?", ":INP:CURR:AUTO:ELEM1?", ":INP:VOLT:RANG:ELEM2?",
                              ":INP:VOLT:AUTO:ELEM2?", ":INP:CURR:RANG:ELEM2?", ":INP:CURR:AUTO:ELEM2?"}));
  EXPECT_EQ(g.Elements[1].VoltageRange, 9);  // the crest-factor-6 row
  EXPECT_EQ(g.Elements[1].VoltageRangeValue, 7.5);
}

TEST_F(InputTest, SwitchingIndependenceOffRereadsNineSettingsPerElement) {
  eq.ElementCount = 2;
  inst.ReplyToEveryQuery("0");
  g.Independent = 1;
  // Going from 0 to 1 sends the setting and its read-back and nothing more.
  g.PreviousIndependent = 0;
  EXPECT_EQ(g.Save(eq, id, 0x400), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:IND 1", ":INP:IND?"}));
  inst.ClearLog();
  g.Independent = 0;
  // Going from 1 to 0 rereads the elements: 2 commands for the setting plus 2 elements times 8
  // queries, 18 in all.
  g.PreviousIndependent = 1;
  EXPECT_EQ(g.Save(eq, id, 0x400), 0);
  EXPECT_EQ(Sent().size(), 2u + 2u * 8u);  // the current type is checked, not asked
}

TEST_F(InputTest, WiringIsSentFromTheTableAndRereadsTheElements) {
  eq.ElementCount = 3;
  // The table is built from ElementCount, so this must follow the assignment above; the position
  // of P3W4 is then looked up in the three-element table.
  eq.CreateWiringTable();
  g.Wiring = static_cast<int>(eq.WiringTable().indexOf("P3W4"));
  inst.Reply(":INP:WIR?", "P3W4");
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Save(eq, id, 0x20), 0);
  const Commands sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], ":INP:WIR P3W4");
  EXPECT_EQ(sent[1], ":INP:WIR?");
  // The set and its read-back, then 8 queries for each of 3 elements, make 26.
  EXPECT_EQ(sent.size(), 2u + 3u * 8u);
  EXPECT_EQ(g.WiringElement, (std::array<int, 4>{3, 3, 3, 0}));
  // A position from a file that the table lacks is skipped, not sent.
  inst.ClearLog();
  g.Wiring = 40;
  EXPECT_EQ(Thrown([&] { g.SetWiring(eq, id); }), "SetWiring::Parameter Error");
  // The mask leaves out the crest factor (0x2), independence (0x400) and bit 0x1000, so the wiring
  // comes first. Save swallows the error that SetWiring throws and goes on to the read-back.
  EXPECT_EQ(g.Save(eq, id, -1 & ~0x2 & ~0x400 & ~0x1000), 0);
  EXPECT_EQ(Sent().front(), ":INP:WIR?");
  EXPECT_EQ(g.Save(eq, id, 0x1), 0);
}

TEST_F(InputTest, ElementQueriesCheckTheElementNumberFirst) {
  // Element numbers run from 1 to 4, so 5 here and 0 below try both sides of the range.
  e1.Element = 5;
  EXPECT_EQ(Thrown([&] { e1.QueryTerminal(eq, id); }), "QueryTerminal::Element Num Error");
  EXPECT_EQ(Thrown([&] { e1.QueryCurrentRange(eq, id); }), "QueryCurrentRange::Element Num Error");
  // The current mode reports the automatic current range's text.
  EXPECT_EQ(Thrown([&] { e1.QueryCurrentMode(eq, id); }), "QueryCurrentRangeAuto::Element Num Error");
  EXPECT_EQ(Thrown([&] { e1.QueryVoltageMode(eq, id); }), "QueryVoltageMode::Element Num Error");
  e1.Element = 0;
  EXPECT_EQ(Thrown([&] { e1.QueryModule(eq, id); }), "QueryModule::Element Num Error");
  EXPECT_EQ(Thrown([&] { e1.QueryCurrentMode(eq, id); }), "QueryCurrentRangeAuto::Element Num Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InputTest, CurrentRangesReadAndSendTheSensorForm) {
  // Terminal 1 uses the sensor form, where EXT precedes the range; terminal 0 uses the bare value.
  e1.Terminal = 1;
  inst.Reply(":INP:CURR:RANG:ELEM1?", "EXT,50.0E-03");
  inst.Reply(":INP:CURR:AUTO:ELEM1?", "OFF");
  EXPECT_EQ(e1.QueryCurrentRange(eq, id), 0);
  EXPECT_EQ(qx8500::CurrentRow(e1.CurrentRange).label, "Ext 50mV");
  EXPECT_DOUBLE_EQ(e1.CurrentRangeValue, 0.05);
  inst.ClearLog();
  EXPECT_EQ(e1.SetCurrentRange(eq, id), 0);
  EXPECT_EQ(Sent().front(), ":INP:CURR:RANG:ELEM1 EXT,50.0E-03");
  // The direct 50 mA range is the low current module's; the instrument
  // answers the range it took.
  e1.Terminal = 0;
  e1.Module = qx8500::kModule2A;
  e1.CurrentRange = 18;
  // Setting a range reads it back, so the scripted reply has to change to the direct form too.
  inst.Reply(":INP:CURR:RANG:ELEM1?", "50.0E-03");
  inst.ClearLog();
  e1.SetCurrentRange(eq, id);
  EXPECT_EQ(Sent().front(), ":INP:CURR:RANG:ELEM1 50.0E-03");
  e1.Terminal = 2;
  EXPECT_EQ(e1.Save(eq, id, 2, 0x10), 1);  // the terminal check ends the save
}

TEST_F(InputTest, SaveAllPutsTheAutoRangeBackAfterTheRangeReadBack) {
  inst.Reply(":INP:VOLT:RANG:ELEM1?", "15.0E+00");
  // Reading the range back also reads this OFF, which would replace the wanted auto flag of 1 if
  // Save did not hold on to it.
  inst.Reply(":INP:VOLT:AUTO:ELEM1?", "OFF");
  inst.Reply(":INP:CURR:RANG:ELEM1?", "1.0E+00");
  inst.ReplyToEveryQuery("0");
  e1.VoltageRangeAuto = 1;
  e1.VoltageRange = 0;
  EXPECT_EQ(e1.Save(eq, id, 0, -1), 0);
  const Commands sent = Sent();
  // A command that was never sent gets the log's size as its position. That would pass the order
  // check below, so the last comparison rules it out.
  const auto at = [&](const std::string& c) { return std::find(sent.begin(), sent.end(), c) - sent.begin(); };
  EXPECT_LT(at(":INP:VOLT:RANG:ELEM1 15.0E+00"), at(":INP:VOLT:AUTO:ELEM1 ON"));
  EXPECT_LT(at(":INP:VOLT:AUTO:ELEM1 ON"), static_cast<long>(sent.size()));
  EXPECT_EQ(inst.Count(":INP:SYNC:ELEM1 U1"), 1);
  EXPECT_EQ(inst.Count(":INP:FILT:LINE:ELEM1 OFF"), 1);
  EXPECT_EQ(inst.Count(":INP:SCAL:PT:ELEM1 1.0000"), 1);
}

TEST_F(InputTest, SynchronizationFollowsTheElementCountsRow) {
  eq.ElementCount = 3;
  inst.ReplyToEveryQuery("EXT");
  // Position 6 is EXT in the three-element row but U4 in the four-element row, so a stored
  // position changes meaning with the element count.
  e1.Synchronize = 6;
  EXPECT_EQ(e1.SetSynchronize(eq, id), 0);
  EXPECT_EQ(Sent().front(), ":INP:SYNC:ELEM1 EXT");
  eq.ElementCount = 4;
  inst.ClearLog();
  e1.Synchronize = 6;
  e1.SetSynchronize(eq, id);
  EXPECT_EQ(Sent().front(), ":INP:SYNC:ELEM1 U4");
  e1.Synchronize = 10;  // an empty cell is never sent
  EXPECT_EQ(Thrown([&] { e1.SetSynchronize(eq, id); }), "SetSynchronize::Parameter Error");
}

TEST_F(InputTest, SettingsFileKeysCarryTheElementNumber) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("i.ini"));
  g.CrestFactor = 6;
  g.WiringElement = {1, 1, 0, 0};
  // Index 2 is element 3, and its keys end in that one-based number, as in PtRatio3.
  g.Elements[2].PtRatio = 2.5;
  g.Elements[2].Module = 2;
  g.EquipmentToFile(eq, file, "EQINPUT1", nullptr);
  EXPECT_EQ(fw::GetPrivateProfileString("EQINPUT1", "PtRatio3", "", file), "2.500000");
  EXPECT_EQ(fw::GetPrivateProfileString("EQINPUT1", "Element4", "", file), "4");
  EXPECT_EQ(fw::GetPrivateProfileString("EQINPUT1", "WiringElement2", "", file), "1");
  CEqQX8500 other;
  other.Input.FileToEquipment(other, file, "EQINPUT1");
  // The group's write covers its elements, but here each element is read back by its own call.
  for (auto& e : other.Input.Elements) e.FileToEquipment(other, file, "EQINPUT1");
  EXPECT_EQ(other.Input.CrestFactor, 6);
  EXPECT_EQ(other.Input.WiringElement, (std::array<int, 4>{1, 1, 0, 0}));
  EXPECT_EQ(other.Input.Elements[2].PtRatio, 2.5);
  EXPECT_EQ(other.Input.Elements[2].Module, 2);
  // Absent keys: crest factor 3, module 30, ratios 1.
  CEqQX8500 fresh;
  // Values other than the defaults are planted first, so the defaults checked below must come from
  // reading the absent file.
  fresh.Input.CrestFactor = 6;
  fresh.Input.Elements[0].Module = 2;
  fresh.Input.FileToEquipment(fresh, dir.filePath("none.ini"), "EQINPUT1");
  fresh.Input.Elements[0].FileToEquipment(fresh, dir.filePath("none.ini"), "EQINPUT1");
  EXPECT_EQ(fresh.Input.CrestFactor, 3);
  EXPECT_EQ(fresh.Input.Elements[0].Module, 30);
  EXPECT_EQ(fresh.Input.Elements[0].CtRatio, 1.0);
}

}  // namespace
