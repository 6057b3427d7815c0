// The input element entries: traffic and reply forms of the range, filter,
// scaling and synchronization settings, their gates and element check, Save
// by part and mask, the settings-file keys and the setup-block image.
#include <QFile>

#include "GroupFixture.h"
#include "base/AppState.h"
#include "framework/Profile.h"
#include "models/common/SetupBlock.h"
#include "models/qx7300/RangeTables.h"
#include "support/Qx7300RangeReplies.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
using Element = CEqQX7300::CInputElement;

// The tests drive one input element against a scripted instrument. Replies are queued on inst, a
// method of e runs, and the test then compares the commands sent with a literal list and the
// fields with expected values. Each test starts from a fresh fixture, so fields it does not set
// hold the defaults of a new CEqQX7300.
class InputElementTest : public grouptest::GroupTest {
 protected:
  // The base fixture goes first, since the steps after it write to eq and inst. The E in the model
  // name and OptionEX = 1 open the gates of the kind-dependent and sensor settings; a test of the
  // closed gates has to undo both.
  void SetUp() override {
    GroupTest::SetUp();
    Identify("QX7306E");
    eq.OptionEX = 1;
    ReplyQx7300Ranges(inst);
  }
  // Only the stored identification changes and nothing is sent, so a test can switch the model
  // kind halfway through and the gates follow on the next call.
  void Identify(const char* model) {
    eq.IdentReply = QStringLiteral("PELMORA,%1,91K000000,F2.41").arg(QLatin1String(model));
  }
  // The commands sent that are not queries.
  Commands Sets() const {
    Commands sets;
    // A trailing '?' is not enough to spot a query: ":INP:MODU? 2" carries its element number
    // after the mark, so "? " is looked for as well.
    for (const std::string& s : Sent())
      if (s.back() != '?' && s.find("? ") == std::string::npos) sets.push_back(s);
    return sets;
  }
  // The message must match text in full, not just in part. A call that returns normally is
  // recorded as a failure of the test but does not stop it, and an exception of another type is
  // not caught here.
  template <class F>
  void ExpectThrows(F f, const char* text) {
    try {
      f();
      ADD_FAILURE() << text;
    } catch (const CQxException& ex) {
      EXPECT_EQ(ex.message, QString::fromLatin1(text));
    }
  }
  // The array counts from 0 and the commands from 1, so entry 1 sends ELEM2. This is a reference:
  // a test that takes eq.Input.Elements[1] under another name works on the same object, and
  // resetting that resets e too.
  Element& e = eq.Input.Elements[1];  // element 2
};

// The list pins the order as well as the set of queries, so a setting added to Load or moved
// within it has to be added or moved here. The gated settings appear because SetUp opened their
// gates.
TEST_F(InputElementTest, LoadQueriesEverySettingInOrder) {
  inst.ReplyToEveryCommand("0");
  EXPECT_EQ(e.Load(eq, id, 6), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:MODU? 2",
                              ":INP:CURR:TERM:ELEM2?",
                              ":INP:CURR:AUTO:ELEM2?",
                              ":INP:CURR:CONF:ELEM2?",
                              ":INP:CURR:EXTS:CONF:ELEM2?",
                              ":INP:CURR:EXTS:POJ:ELEM2?",
                              ":INP:CURR:POJ:ELEM2?",
                              ":INP:CURR:RANG:ELEM2?",
                              ":INP:CURR:SRAT:ELEM2?",
                              ":INP:FILT:FREQ:ELEM2?",
                              ":INP:FILT:LINE:ELEM2?",
                              ":INP:SCAL:STAT:ELEM2?",
                              ":INP:SCAL:PT:ELEM2?",
                              ":INP:SCAL:CT:ELEM2?",
                              ":INP:SCAL:SFAC:ELEM2?",
                              ":INP:SYNC:ELEM2?",
                              ":INP:VOLT:AUTO:ELEM2?",
                              ":INP:VOLT:CONF:ELEM2?",
                              ":INP:VOLT:POJ:ELEM2?",
                              ":INP:VOLT:RANG:ELEM2?",
                              ":INP:CURR:EXTS:DISP?",
                              ":INP:FILT:FAUT:ELEM2?",
                              ":INP:SYNC:RECT:VOLT:ELEM2?",
                              ":INP:SYNC:RECT:CURR:ELEM2?",
                              ":INP:SYNC:RECT:EXTS:ELEM2?",
                              ":INP:SYNC:LEV:VOLT:ELEM2?",
                              ":INP:SYNC:LEV:CURR:ELEM2?",
                              ":INP:SYNC:LEV:EXTS:ELEM2?"}));
  // Jumps answered "0" are off.
  EXPECT_EQ(e.VoltageJump, -1);
  EXPECT_EQ(e.CurrentJump, -1);
  EXPECT_EQ(e.ExSensorJump, -1);
}

// A closed gate is a silent success: the method returns 0 and sends nothing. It is not an error,
// so Load runs on to the ungated settings.
TEST_F(InputElementTest, WithoutTheirKindOrOptionTheGatedSettingsSendNothing) {
  inst.ReplyToEveryCommand("0");
  Identify("QX7306");  // neither E nor R
  eq.OptionEX = 0;
  e.Load(eq, id, 6);
  const Commands sent = Sent();
  // Load sends 28 queries with the gates open. Eleven fall away here: three under CURR:EXTS, one
  // each for SRAT and FAUT, three rectifiers and three levels, which leaves 17.
  EXPECT_EQ(sent.size(), 28u - 11u);
  for (const char* gated : {"EXTS", "SRAT", "FAUT", ":INP:SYNC:RECT", ":INP:SYNC:LEV"})
    for (const std::string& s : sent) EXPECT_EQ(s.find(gated), std::string::npos) << s;

  // The sensor's rectifier and level make the element check after the kind
  // gate, even without EX.
  Identify("QX7306E");
  inst.ClearLog();
  e.Element = 7;
  ExpectThrows([&] { e.QuerySyncRectifierExtSensor(eq, id); }, "QuerySyncRectifierExtSensor::Element Num Error");
  ExpectThrows([&] { e.SetSyncLevelExtSensor(eq, id); }, "SetSyncLevelExtSensor::Element Num Error");
  e.Element = 2;
  // With a valid element and the right kind, the missing EX option is the last gate left: the set
  // returns 0 without traffic. The order is therefore kind, then element number, then option.
  EXPECT_EQ(e.SetSyncLevelExtSensor(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
  Identify("QX7306");
  e.Element = 7;
  EXPECT_EQ(e.QuerySyncLevelExtSensor(eq, id), 0);  // the kind gate comes first
}

// 0 and 7 are the nearest values on either side of the valid range. The check reads the Element
// field, not the entry's place in the array, so an entry can be made invalid by changing that
// field alone.
TEST_F(InputElementTest, ElementOutsideOneToSixThrowsBeforeSending) {
  for (int element : {0, 7, -1}) {
    e.Element = element;
    ExpectThrows([&] { e.QueryModule(eq, id); }, "QueryModule::Element Num Error");
    ExpectThrows([&] { e.QueryLineFilter(eq, id); }, "QueryLineFilter::Element Num Error");
    ExpectThrows([&] { e.QueryFreqFilterA(eq, id); }, "QueryFreqFilterA::Element Num Error");
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InputElementTest, RangeAndJumpReplies) {
  inst.Reply(":INP:CURR:CONF:ELEM2?", "ALL");
  inst.Reply(":INP:VOLT:CONF:ELEM2?", "1.5E+00,3.0E+00");
  inst.Reply(":INP:VOLT:POJ:ELEM2?", "OFF");
  inst.Reply(":INP:CURR:POJ:ELEM2?", "off");  // not the off word, and no range: the jump stays
  inst.Reply(":INP:CURR:RANG:ELEM2?", "EXT,50.0E-03");
  inst.Reply(":INP:VOLT:RANG:ELEM2?", "3.0E+00");
  inst.Reply(":INP:VOLT:AUTO:ELEM2?", "on");  // no state: only "ON", "1", "OFF" and "0" name one
  // The list starts with a range in it so that the reply "ALL" has something to clear. An empty
  // list stands for every range being enabled.
  e.CurrentEnable = {QStringLiteral("5.0E+00")};
  e.Terminal = 1;
  e.QueryCurrentEnable(eq, id);
  e.QueryVoltageEnable(eq, id);
  e.QueryVoltageJump(eq, id);
  // 3 is a marker: the reply "off" makes the query throw, and the field must still hold 3
  // afterwards. VoltageRangeAuto = 1 below plays the same part for the reply "on".
  e.CurrentJump = 3;
  EXPECT_NE(Thrown([&] { e.QueryCurrentJump(eq, id); }), "");
  e.QueryCurrentRange(eq, id);
  e.QueryVoltageRange(eq, id);
  e.VoltageRangeAuto = 1;
  EXPECT_NE(Thrown([&] { e.QueryVoltageRangeAuto(eq, id); }), "");

  EXPECT_TRUE(e.CurrentEnable.isEmpty());
  EXPECT_EQ(e.VoltageEnable, (QStringList{QStringLiteral("1.5E+00"), QStringLiteral("3.0E+00")}));
  EXPECT_EQ(e.VoltageJump, -1);
  bool external = false;
  EXPECT_EQ(e.CurrentJump, 3);
  // The expected row comes from the same lookup by name, so the test does not depend on row
  // numbers. The check for a row above 0 keeps the comparison from passing on a result of zero or
  // less shared by both sides.
  EXPECT_EQ(e.CurrentRange, eq.GetCurrentRangeByName(QStringLiteral("50.0E-03"), &external, 1, 1));
  EXPECT_GT(e.CurrentRange, 0);
  EXPECT_DOUBLE_EQ(e.CurrentRangeValue, 0.05);
  EXPECT_EQ(e.VoltageRange, eq.GetVoltageRangeByName(QStringLiteral("3.0E+00")));
  EXPECT_DOUBLE_EQ(e.VoltageRangeValue, 3.0);
  EXPECT_EQ(e.VoltageRangeAuto, 1);  // the query failed: the switch stays

  // The configurations go back in the form they came.
  inst.ClearLog();
  inst.ReplyToEveryQuery("ALL");
  // The list is kept aside and put back right before its own set, so what goes out is known
  // whatever the calls in between leave in the field.
  const QStringList two = e.VoltageEnable;
  e.SetCurrentEnable(eq, id);
  e.VoltageEnable = two;
  e.SetVoltageEnable(eq, id);
  EXPECT_EQ(Sets(), (Commands{":INP:CURR:CONF:ELEM2 ALL", ":INP:VOLT:CONF:ELEM2 1.5E+00,3.0E+00"}));
}

// LineFilter is a position in the ordered choices, where 0 is off, and LineFilterValue is the
// cut-off in Hz. A cut-off that is not a standard one is inserted in its place, so the same
// position can mean different frequencies before and after a query.
TEST_F(InputElementTest, LineFilterChoicesGrowByTheCurrentCutOff) {
  struct Case {
    const char* reply;
    int filter;
    double value;
    std::size_t choices;
  };
  // The cases build on each other and their order matters. 1.5 kHz makes 13 choices into 14, "OFF"
  // must leave those 14 alone, 100 kHz rebuilds the 13, and 250 kHz then lands at position 11,
  // right behind 100 kHz at 10.
  const Case cases[] = {
      {"1.5E+03", 5, 1500.0, 14},     // 1.5 kHz between 1 and 2
      {"OFF", 0, 0.0, 14},            // off: the choices stay as they were
      {"100.0E+03", 10, 100000.0, 13},  // a standard value: rebuilt without 1.5
      {"2.5E+05", 11, 250000.0, 14},
  };
  for (const Case& c : cases) {
    inst.Reply(":INP:FILT:LINE:ELEM2?", c.reply);
    e.QueryLineFilter(eq, id);
    EXPECT_EQ(e.LineFilter, c.filter) << c.reply;
    EXPECT_EQ(e.LineFilterValue, c.value) << c.reply;
    EXPECT_EQ(e.LineFilterChoices.size(), c.choices) << c.reply;
  }
  // The choices are keyed in kHz although the value field is in Hz, so 1000.0 is the 1 MHz choice.
  // It must survive the rebuilding and inserting above.
  EXPECT_EQ(e.LineFilterChoices.count(1000.0), 1u);
}

// Each set is followed by its read-back, and some read more: the line filter also asks the
// sampling setting, the current range asks auto range, and the voltage rectifier asks its level.
TEST_F(InputElementTest, SetsSendTheirFormsThenReadBack) {
  inst.ReplyToEveryQuery("0");
  eq.ElementCount = 4;
  // Position 0 decides on its own: "OFF" is sent even though the value field still holds 5000.
  e.LineFilter = 0;
  e.LineFilterValue = 5000.0;
  e.SetLineFilter(eq, id);
  e.LineFilter = 10;
  e.LineFilterValue = 100000.0;
  e.SetLineFilter(eq, id);
  e.PtRatio = 1.5;
  e.SetPtRatio(eq, id);
  // The meaning of a source position depends on ElementCount. With four elements 2 * 4 = 8
  // positions belong to the elements, so 8 is EXT and 9 is NONE.
  e.Synchronize = 8;
  e.SetSynchronize(eq, id);
  e.Synchronize = 9;
  e.SetSynchronize(eq, id);
  e.Terminal = 1;
  e.CurrentRange = eq.GetCurrentRangeByName(QStringLiteral("50.0E-03"), nullptr, 1, 1);
  e.SetCurrentRange(eq, id);
  e.SyncSourceFilter = 5;
  e.SetFreqFilterA(eq, id);
  e.VoltageSyncSource = 1;
  e.SetSyncRectifierVoltage(eq, id);
  EXPECT_EQ(Sent(), (Commands{":INP:FILT:LINE:ELEM2 OFF",
                              ":INP:FILT:LINE:ELEM2?",
                              ":MEAS:SAMP?",
                              ":INP:FILT:LINE:ELEM2 1.000000e+05",
                              ":INP:FILT:LINE:ELEM2?",
                              ":MEAS:SAMP?",
                              ":INP:SCAL:PT:ELEM2 1.5000",
                              ":INP:SCAL:PT:ELEM2?",
                              ":INP:SYNC:ELEM2 EXT",
                              ":INP:SYNC:ELEM2?",
                              ":INP:SYNC:ELEM2 NONE",
                              ":INP:SYNC:ELEM2?",
                              ":INP:CURR:RANG:ELEM2 EXT,50.0E-03",
                              ":INP:CURR:RANG:ELEM2?",
                              ":INP:CURR:AUTO:ELEM2?",
                              ":INP:FILT:FAUT:ELEM2 1.6000E+03",
                              ":INP:FILT:FAUT:ELEM2?",
                              ":INP:SYNC:RECT:VOLT:ELEM2 ON",
                              ":INP:SYNC:RECT:VOLT:ELEM2?",
                              ":INP:SYNC:LEV:VOLT:ELEM2?"}));

  // Source names are matched without regard to case, unlike the switch replies, where "on" is
  // refused.
  inst.Reply(":INP:SYNC:ELEM2?", "ext");
  e.QuerySynchronize(eq, id);
  EXPECT_EQ(e.Synchronize, 8);
  // An element the instrument does not have, or no source at all: the
  // query fails and the source stays.
  for (const char* garbled : {"U6", "", "INF", "99999"}) {
    inst.Reply(":INP:SYNC:ELEM2?", garbled);
    EXPECT_THROW(e.QuerySynchronize(eq, id), CQxException) << garbled;
    EXPECT_EQ(e.Synchronize, 8) << garbled;
  }
}

TEST_F(InputElementTest, ALevelSetFilesTheValueItSent) {
  inst.Reply(":INP:SYNC:LEV:VOLT:ELEM2?", "12.0");
  // The command carries one decimal, so 12.34 goes out as 12.3. The read-back 12.0 lands in
  // SyncLevelVoltage, while VoltageSyncSourceLevel keeps the unrounded 12.34, which is the field
  // the settings file stores.
  e.SyncLevelVoltage = 12.34;
  e.SetSyncLevelVoltage(eq, id);
  EXPECT_EQ(Sent(), (Commands{":INP:SYNC:LEV:VOLT:ELEM2 12.3", ":INP:SYNC:LEV:VOLT:ELEM2?"}));
  EXPECT_EQ(e.SyncLevelVoltage, 12.0);
  EXPECT_EQ(e.VoltageSyncSourceLevel, 12.34);
}

TEST_F(InputElementTest, FailureTextsOfTheirOwn) {
  inst.NoReplyTo(1);
  ExpectThrows([&] { e.QueryVoltageEnable(eq, id); }, "QueryVoltageEnable Error");
  const int closed = id + 1000;  // no link: every send fails
  ExpectThrows([&] { e.SetCurrentSensorRatio(eq, closed); }, "SetScaling::SendData Error");
  // Terminal 0 is a valid choice, so the set gets past its parameter check and fails on the send,
  // with the command as its text. Terminal 2 below is outside the choices and needs no link to
  // fail.
  e.Terminal = 0;
  ExpectThrows([&] { e.SetTerminal(eq, closed); }, ":INP:CURR:TERM Error");
  ExpectThrows([&] { e.SetVoltageJump(eq, closed); }, "SetVoltageJump Error");
  e.Terminal = 2;
  ExpectThrows([&] { e.GetCurrentType(eq); }, "GetCurrentType::Terminal Error");
}

TEST_F(InputElementTest, CurrentTypeFollowsTerminalModuleAndCrestFactor) {
  struct Case {
    int crest, terminal, module, type;
  };
  // Crest factor 6 adds 3 to the type. Within each half the sensor terminal gives 1 whatever the
  // module is, and on the direct terminal module 5 gives 2 and module 50 gives 0. So {6, 0, 5} is
  // 3 + 2 = 5.
  const Case cases[] = {{3, 0, 50, 0}, {3, 1, 5, 1}, {3, 0, 5, 2}, {6, 0, 50, 3}, {6, 1, 50, 4}, {6, 0, 5, 5}};
  for (const Case& c : cases) {
    eq.Input.CrestFactor = c.crest;
    e.Terminal = c.terminal;
    e.Module = c.module;
    EXPECT_EQ(e.GetCurrentType(eq), c.type) << c.crest << c.terminal << c.module;
  }
}

// A mask bit has meaning only together with its part: 0x2 is the line filter in part 1, the
// scaling state in part 3 and the synchronization source in part 4. A part outside the known ones
// sends nothing and still returns 0.
TEST_F(InputElementTest, SaveRunsTheBlocksOfItsPartByMask) {
  struct Case {
    int part;
    unsigned mask;
    Commands sets;
  };
  // The expected order is that of the blocks in Save, not of the bits: in part 5 the rectifier of
  // 0x2000 goes out before the filter of 0x20.
  const Case cases[] = {
      {1, 0x2, {":INP:FILT:LINE:ELEM2 OFF"}},
      {1, 0x4, {":INP:FILT:FREQ:ELEM2 OFF"}},
      {2, 0x80 | 0x2000, {":INP:VOLT:RANG:ELEM2 1.5E+00", ":INP:CURR:SRAT:ELEM2 1.0000"}},
      {2, 0x8, {":INP:CURR:TERM:ELEM2 DIR"}},
      {3, 0x2 | 0x10, {":INP:SCAL:STAT:ELEM2 0", ":INP:SCAL:SFAC:ELEM2 1.0000"}},
      {4, 0x2 | 0x40, {":INP:SYNC:ELEM2 U1", ":INP:SYNC:LEV:VOLT:ELEM2 0.0"}},
      {5, 0x2000 | 0x20, {":INP:SYNC:RECT:VOLT:ELEM2 OFF", ":INP:FILT:FAUT:ELEM2 OFF"}},
      {6, 0xffffffff, {}},
      {-1, 0xffffffff, {}},
  };
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    inst.ClearLog();
    EXPECT_EQ(e.Save(eq, id, c.part, c.mask), 0);
    EXPECT_EQ(Sets(), c.sets) << c.part << " " << c.mask;
  }

  // The terminal step reads the current settings that follow it back.
  inst.ClearLog();
  e.Save(eq, id, 2, 0x8);
  EXPECT_EQ(Sent(), (Commands{":INP:CURR:TERM:ELEM2 DIR", ":INP:CURR:TERM:ELEM2?", ":INP:CURR:RANG:ELEM2?",
                              ":INP:CURR:AUTO:ELEM2?", ":INP:CURR:CONF:ELEM2?", ":INP:CURR:POJ:ELEM2?",
                              ":INP:CURR:EXTS:CONF:ELEM2?", ":INP:CURR:EXTS:POJ:ELEM2?"}));

  // The update-rate auto flag of the model picks the AUTO-rate filter.
  eq.UpdateRateAuto = 1;
  inst.ClearLog();
  // Part and mask are the same as in the second case of the table, which sent
  // ":INP:FILT:FREQ:ELEM2 OFF"; only the flag has changed.
  e.Save(eq, id, 1, 0x4);
  EXPECT_EQ(Sets(), (Commands{":INP:FILT:FAUT:ELEM2 OFF"}));
}

TEST_F(InputElementTest, AWholeSaveSendsTheAutoRangeStatesItWasGiven) {
  inst.Reply(":INP:SYNC:ELEM2?", "NONE");
  inst.Reply(":MEAS:SAMP?", "AUTO");
  inst.ReplyToEveryQuery("OFF");  // the range sets read auto range back off
  // A range set reads auto range back, and "OFF" then clears these fields before the auto-range
  // step is reached. The two "ON" commands can only go out if a whole save holds on to the states
  // it was given.
  e.VoltageRangeAuto = 1;
  e.CurrentRangeAuto = 1;
  e.Save(eq, id, 0, 0xffffffff);
  const Commands sets = Sets();
  EXPECT_NE(std::find(sets.begin(), sets.end(), ":INP:VOLT:AUTO:ELEM2 ON"), sets.end());
  EXPECT_NE(std::find(sets.begin(), sets.end(), ":INP:CURR:AUTO:ELEM2 ON"), sets.end());

  // A part of its own sends what the read-back left.
  inst.ClearLog();
  e.VoltageRangeAuto = 1;
  // With part 2 alone the range set comes first and its read-back turns VoltageRangeAuto from 1 to
  // 0, so the auto-range command that follows sends OFF.
  e.Save(eq, id, 2, 0x80 | 0x40);
  EXPECT_EQ(Sets(), (Commands{":INP:VOLT:RANG:ELEM2 15.0E+00", ":INP:VOLT:AUTO:ELEM2 OFF"}));
}

TEST_F(InputElementTest, ValuesWithoutAPlaceAreSkippedBySaveAndRefusedBySets) {
  inst.ReplyToEveryQuery("0");
  e.VoltageJump = 27;  // beyond the voltage table
  e.CurrentJump = 53;
  e.ExSensorJump = -1;  // off: only the values above are without a place
  e.Terminal = 2;
  e.VoltageRange = 99;
  e.FreqFilter = 3;
  e.Synchronize = 14;  // an empty position of the list
  // Save returns 0 although six values are unusable: an impossible value costs only its own
  // setting, and the rest of the save goes on. A communication failure, in contrast, ends the save
  // with 1.
  EXPECT_EQ(e.Save(eq, id, 0, 0xffffffff), 0);
  for (const std::string& s : Sets()) {
    for (const char* refused : {":INP:VOLT:POJ", ":INP:CURR:POJ", ":INP:CURR:TERM", ":INP:VOLT:RANG",
                                ":INP:FILT:FREQ", ":INP:SYNC:ELEM"})
      EXPECT_NE(s.rfind(refused, 0), 0u) << s;
  }
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetVoltageJump Index Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetTerminal::Parameter Error")), 1);
  // One line for each of the six bad fields: voltage jump, current jump, terminal, voltage range,
  // frequency filter and synchronization source. These are the same six commands the loop above
  // looks for.
  EXPECT_EQ(testlog::Count(QStringLiteral("Skipped")), 6);
  // The instrument's values were read back.
  EXPECT_EQ(e.VoltageJump, -1);
  EXPECT_EQ(e.Terminal, 0);

  // Called directly, the same sets throw instead of skipping, and they do so before any traffic.
  inst.ClearLog();
  e.VoltageJump = 27;
  ExpectThrows([&] { e.SetVoltageJump(eq, id); }, "SetVoltageJump Index Error");
  // -1 is a legal jump, meaning off, so -2 is the first value below that has to be refused.
  e.ExSensorJump = -2;
  ExpectThrows([&] { e.SetExSensorJump(eq, id); }, "SetExSensorJump Index Error");
  e.Terminal = 2;
  ExpectThrows([&] { e.SetTerminal(eq, id); }, "SetTerminal::Parameter Error");
  e.CurrentRange = qx7300::kCurrentRows - 1;  // the table's terminating row
  ExpectThrows([&] { e.SetCurrentRange(eq, id); }, "SetCurrentRange::Parameter Error");
  e.SyncSourceFilter = 10;
  ExpectThrows([&] { e.SetFreqFilterA(eq, id); }, "SetFreqFilterA::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InputElementTest, SaveStopsAtAFailureWithOneLogLineAndOnePost) {
  inst.ReplyToEveryCommand("0");
  inst.NoReplyTo(2);  // the read-back of the scaling
  EXPECT_EQ(e.Save(eq, id, 0, 0xffffffff), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CInputElement")), 1);
  EXPECT_EQ(Reports(), 1);
  // The two commands are the first set and its unanswered read-back. Nothing after them may be
  // sent, which also shows that a failure is not retried.
  EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(InputElementTest, SettingsFileKeysRoundTrip) {
  e.Terminal = 1;
  e.Module = 5;
  e.PtRatio = 2.5;
  e.VoltageJump = -1;
  e.LineFilter = 7;
  e.LineFilterValue = 1500.0;
  e.CurrentEnable = {QStringLiteral("1.0E+00"), QStringLiteral("2.0E+00")};
  e.VoltageEnable = {};
  // The two level fields get different values to show which one is filed. 4.5 has to come back,
  // and it has to come back in SyncLevelVoltage, because that is the field a set sends.
  e.VoltageSyncSourceLevel = 4.5;
  e.SyncLevelVoltage = 9.0;
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/e.ini");
  const QString s = QStringLiteral("EQINPUT1");
  e.EquipmentToFile(file, s, nullptr);
  // "?" is the default for an absent key, so a comparison with "?" means the key was not written.
  // Module1 below uses this: an entry writes only the keys with its own number.
  auto key = [&](const char* k) { return fw::GetPrivateProfileString(s, QLatin1String(k), QStringLiteral("?"), file); };
  EXPECT_EQ(key("Element2"), QStringLiteral("2"));
  EXPECT_EQ(key("PtRatio2"), QStringLiteral("2.500000"));
  EXPECT_EQ(key("CurrentEnable2"), QStringLiteral("1.0E+00,2.0E+00"));
  EXPECT_EQ(key("VoltageEnable2"), QStringLiteral("ALL"));
  EXPECT_EQ(key("Module1"), QStringLiteral("?"));

  Element& other = eq.Input.Elements[1];
  // This is the object e refers to, so the filed values are wiped before the read and the
  // constants checked below can only come from the file.
  other = Element{};
  // The number must be set before the read because it forms the key names, as in PtRatio2.
  other.Element = 2;
  other.FileToEquipment(file, s);
  EXPECT_EQ(other.Terminal, 1);
  EXPECT_EQ(other.Module, 5);
  EXPECT_EQ(other.PtRatio, 2.5);
  EXPECT_EQ(other.VoltageJump, -1);
  // A query would place 1.5 kHz at position 5, but reading a file does not work the position out
  // again. It does insert the cut-off into the choices, which gives 13 + 1 = 14 with the key 1.5
  // in kHz.
  EXPECT_EQ(other.LineFilter, 7);  // kept as filed
  EXPECT_EQ(other.LineFilterChoices.size(), 14u);
  EXPECT_EQ(other.LineFilterChoices.count(1.5), 1u);
  EXPECT_EQ(other.CurrentEnable, e.CurrentEnable);
  EXPECT_TRUE(other.VoltageEnable.isEmpty());
  // The filed levels are the levels a save sends.
  EXPECT_EQ(other.SyncLevelVoltage, 4.5);
  inst.ReplyToEveryQuery("0");
  other.Save(eq, id, 4, 0x40);
  EXPECT_EQ(Sets(), (Commands{":INP:SYNC:LEV:VOLT:ELEM2 4.5"}));
}

TEST_F(InputElementTest, AbsentOrEmptyKeysReadAsTheirDefaults) {
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/d.ini");
  const QString s = QStringLiteral("EQINPUT1");
  fw::WritePrivateProfileString(s, QStringLiteral("CurrentEnable3"), QString(), file);
  Element& x = eq.Input.Elements[2];
  // The fields start away from their defaults, so a read that skipped an absent key would show.
  // Note that an absent jump key reads as 0, a row of the table, and not as -1 for off.
  x.Module = 5;
  x.VoltageJump = -1;
  x.CurrentEnable = {QStringLiteral("1.0E+00")};
  x.FileToEquipment(file, s);
  EXPECT_EQ(x.Module, 50);
  EXPECT_EQ(x.VoltageJump, 0);
  EXPECT_EQ(x.LineFilterValue, 0.1);
  EXPECT_EQ(x.PtRatio, 1.0);
  EXPECT_TRUE(x.CurrentEnable.isEmpty());  // all ranges, not one empty range
  EXPECT_TRUE(x.VoltageEnable.isEmpty());

  inst.ReplyToEveryQuery("ALL");
  x.SetCurrentEnable(eq, id);
  EXPECT_EQ(Sets(), (Commands{":INP:CURR:CONF:ELEM3 ALL"}));
}

// ---- Setup-block image ----------------------------------------------------

class InputElementBlockTest : public InputElementTest {
 protected:
  void SetUp() override {
    InputElementTest::SetUp();
    // The module query has its argument behind the '?', so it gets a pattern of its own. Module 50
    // selects the ordinary current ranges that the range positions in these tests count through.
    inst.ReplyMatching(":INP:MODU\\? \\d", "50");
    inst.ReplyToEveryQuery("0");
  }
  std::vector<std::uint8_t> block = std::vector<std::uint8_t>(CEqQX7300::kSystemSetupSize, 0);
  // Voltage and current records alternate 64 bytes apart, so one element's pair takes 128 bytes
  // and the second element's start at 336 and 400. The remaining settings sit in records 296 bytes
  // apart, the second at 1272.
  const std::size_t v = 208 + 128, c = 272 + 128, el = 976 + 296;  // element 2's records
};

TEST_F(InputElementBlockTest, FieldsRoundTripWithTheirGoldenWords) {
  eq.ElementCount = 4;
  // The block numbers the sources as if there were six elements, so EXT is filed as 2 * 6 = 12 and
  // not as 8. Loading has to turn 12 back into 8 for the four elements.
  e.Synchronize = 8;  // EXT of four elements
  // Ratios are filed times 10000 with the rest cut off: 1.23456 becomes 12345 and loads as 1.2345.
  e.PtRatio = 1.23456;
  e.CurrentSensorRatio = 2.5;
  e.LineFilter = 0;
  e.LineFilterValue = 5000.0;
  e.Terminal = 1;
  e.CurrentRange = eq.GetCurrentRangeByName(QStringLiteral("50.0E-03"), nullptr, 1, 1);
  e.VoltageRange = eq.GetVoltageRangeByName(QStringLiteral("3.0E+00"));
  e.VoltageEnable = {};
  e.CurrentEnable = {QStringLiteral("1.0E+00")};
  e.VoltageJump = -1;
  e.SyncSourceFilter = 9;
  // Levels are filed in tenths and cut toward zero: -2.56 becomes -25, where rounding down would
  // give -26. The load puts -2.5 into both level fields.
  e.CurrentSyncSourceLevel = -2.56;
  groups::BlockWriter(block).I16(c + 28, 77);  // the direct range word of another terminal
  e.SaveSetup(eq, block);

  const groups::BlockReader io(block);
  std::vector<RangeEntry> voltage;
  std::vector<int> indexes;
  eq.GetVoltageRangeList(voltage, indexes);
  EXPECT_EQ(io.Word16(el), 12);
  EXPECT_EQ(io.Word32(el + 4), 12345u);
  EXPECT_EQ(io.Word32(c + 40), 25000u);
  EXPECT_EQ(io.Word16(v + 32), 0);
  EXPECT_EQ(io.Word32(v + 56), 100u);
  EXPECT_EQ(io.Word16(c + 28), 77);  // left: the entry's terminal is the sensor
  EXPECT_GT(io.Word16(c + 30), 0);
  // Range words count from 1 and follow the list of the current crest factor, while VoltageRange
  // holds a row of the whole table. The two must not be mixed up.
  EXPECT_EQ(io.Word16(v + 26), 2);   // 3 V is the second voltage range
  int ones = 0;
  // The enabled ranges are filed as one word each, 1 for on, so the sum over all the words is the
  // number of enabled ranges.
  for (int k = 0; k < 31; ++k) ones += io.Word16(el + 18 + 2 * k);
  EXPECT_EQ(ones, static_cast<int>(voltage.size()));  // an empty list: every range
  EXPECT_EQ(io.Word16(el + 208), 0);
  // The filter is filed as its frequency, not its position: 9 becomes 25600.
  EXPECT_EQ(io.Word32(el + 220), 25600u);
  EXPECT_EQ(static_cast<std::int32_t>(io.Word32(el + 228)), -25);

  groups::BlockWriter(block).I16(el + 218, 1);
  Element& back = eq.Input.Elements[1];
  back = Element{};
  back.Element = 2;
  back.LoadSetup(eq, id, block, nullptr);
  EXPECT_EQ(back.Synchronize, 8);
  EXPECT_EQ(back.PtRatio, 1.2345);
  EXPECT_EQ(back.CurrentSensorRatio, 2.5);
  EXPECT_EQ(back.LineFilter, 0);
  EXPECT_EQ(back.LineFilterValue, 0.0);
  EXPECT_EQ(back.Terminal, 1);
  EXPECT_EQ(back.CurrentRange, e.CurrentRange);
  EXPECT_EQ(back.CurrentRangeValue, 0.05);
  EXPECT_EQ(back.VoltageRange, e.VoltageRange);
  EXPECT_TRUE(back.VoltageEnable.isEmpty());
  EXPECT_EQ(back.CurrentEnable, (QStringList{QStringLiteral("1.0E+00")}));
  EXPECT_EQ(back.VoltageJump, -1);
  EXPECT_EQ(back.SyncSourceFilter, 9);
  EXPECT_EQ(back.CurrentSyncSourceLevel, -2.5);
  EXPECT_EQ(back.SyncLevelCurrent, -2.5);
  EXPECT_FALSE(eq.GetLoadFlag());
  // The module is asked first, the rectifiers after the block's fields.
  EXPECT_EQ(Sent(), (Commands{":INP:MODU? 2", ":INP:SYNC:RECT:VOLT:ELEM2?", ":INP:SYNC:RECT:CURR:ELEM2?",
                              ":INP:SYNC:RECT:EXTS:ELEM2?"}));
}

TEST_F(InputElementBlockTest, PositionsOutsideTheListsFlagTheLoad) {
  std::vector<RangeEntry> voltage;
  std::vector<int> indexes;
  eq.GetVoltageRangeList(voltage, indexes);
  // A valid position for the current range, so that the zeroed block does not raise the flag and
  // the result depends on the voltage word alone.
  groups::BlockWriter(block).I16(c + 28, 1);
  struct Case {
    int word;
    bool flag;
  };
  // A range position below 1 reads like one beyond the list: the first entry.
  for (const Case& k : {Case{1, false}, Case{0, true}, Case{-3, true}, Case{99, true}}) {
    groups::BlockWriter(block).I16(v + 26, k.word);
    // The flag is cleared before each load so that it reports this case only. The row -5 belongs
    // to no range, so the check below proves that the load wrote the field.
    eq.SetLoadFlag(0);
    e.VoltageRange = -5;
    e.LoadSetup(eq, id, block, nullptr);
    EXPECT_EQ(e.VoltageRange, voltage.front().row) << k.word;
    EXPECT_EQ(eq.GetLoadFlag(), k.flag) << k.word;
  }
  // A jump position beyond the list is off and flags the load.
  groups::BlockWriter(block).I16(v + 26, 1);
  groups::BlockWriter(block).I16(el + 208, 99);
  eq.SetLoadFlag(0);
  e.LoadSetup(eq, id, block, nullptr);
  EXPECT_EQ(e.VoltageJump, -1);
  EXPECT_TRUE(eq.GetLoadFlag());

  // A jump row of no position in the list (the other crest factor's, or a
  // number from a file) stays out: the block keeps the instrument's jump.
  for (const int row : {qx7300::kVoltageRows - 2, 99999, -7}) {
    // 3 stands for the instrument's own jump. It differs from 0, the word for off, so a save that
    // wrote off for an unknown row would be noticed.
    groups::BlockWriter(block).I16(el + 208, 3);
    e.VoltageJump = row;
    e.SaveSetup(eq, block);
    EXPECT_EQ(groups::BlockReader(block).Word16(el + 208), 3) << row;
  }

  // No list at all (no valid crest factor): the fields stay, the load is flagged.
  groups::BlockWriter(block).I16(el + 208, 0);
  // The crest factors in use are 3 and 6, so with 4 no range list can be built. The jump word was
  // put back to off just before, so no leftover position from the loop is behind the flag.
  eq.Input.CrestFactor = 4;
  eq.SetLoadFlag(0);
  e.VoltageRange = 5;
  e.VoltageRangeValue = 7.0;
  e.LoadSetup(eq, id, block, nullptr);
  EXPECT_EQ(e.VoltageRange, 5);
  EXPECT_EQ(e.VoltageRangeValue, 7.0);
  EXPECT_TRUE(eq.GetLoadFlag());
}

}  // namespace
