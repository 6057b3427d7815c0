// The QX9600's input elements: replies, commands, Save's blocks.
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;
using E = qx9600::CInputElement;

// Exercises one input element against a scripted instrument that answers queries with prepared
// replies and logs what it is sent. Queries turn replies into fields and choice lists, setters
// send a command and read the setting back, and Save runs the setters in blocks picked by a part
// number and a bit mask. Because a read-back overwrites the field just sent, loops assign their
// fields again in each round and clear the log before acting. InputFileTest adds settings files,
// which are read into an element and checked against the module already fitted.
class InputElementTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 3;
  }
  // The commands sent that are no queries.
  Commands Sets() const {
    // Keeps the order of sending, since many tests compare whole sequences, and drops the
    // read-backs that setters issue.
    Commands out;
    for (const std::string& c : Sent())
      if (c.find('?') == std::string::npos) out.push_back(c);
    return out;
  }
  // Refers into the fixture's model, so changes to eq such as the element count or the options act
  // on it at once. Index 0 is ELEM1 in the commands.
  E& el = eq.Input.Element[0];
};

// A cut-off from a file that is no positive frequency is skipped with a
// warning and read back; nothing is sent for it and nothing is posted.
TEST_F(InputElementTest, ALineFilterThatIsNoFrequencyIsSkippedBeforeItIsSent) {
  inst.ReplyToEveryQuery("OFF");
  // NaN needs its own case: each ordered comparison with it is false, so a check for values at or
  // below zero alone would let it through.
  for (const double bad : {-7.0, 0.0, std::nan("")}) {
    inst.ClearLog();
    el.LineFilter = 1;
    el.LineFilterValue = bad;
    EXPECT_EQ(el.Save(eq, id, E::kFilters, 0x2, 1), 0);
    // Only what the instrument reported back ("OFF") is ever sent again.
    for (const std::string& c : Sets()) EXPECT_EQ(c, ":INP:FILT:LINE:ELEM1 OFF") << bad;
    EXPECT_GE(inst.Count(":INP:FILT:LINE:ELEM1?"), 1) << "the instrument's value is read back";
  }
  EXPECT_EQ(Reports(), 0);
  // One warning for each of the three bad values; inst.ClearLog empties the command log, not this
  // one.
  EXPECT_EQ(testlog::Count(QStringLiteral("SetLineFilter::Parameter Error")), 3);
}

// A value outside the fixed choices is inserted in order. 300 Hz is missing from the 11 frequency
// choices, so it lands at position 3 of 12. The list starts afresh for each numeric reply: 200
// kHz, coming next, also gives 12 entries and not 13, with the new one last at position 11.
TEST_F(InputElementTest, FilterRepliesGivePositionsInTheirChoiceLists) {
  struct Case {
    const char* query;
    const char* reply;
    int position;
    std::size_t listSize;
  } const cases[] = {
      {":INP:FILT:FREQ:ELEM1?", "100.0E+00", 1, 11},  {":INP:FILT:FREQ:ELEM1?", "1.0E+03", 4, 11},
      {":INP:FILT:FREQ:ELEM1?", "100.0E+03", 10, 11}, {":INP:FILT:FREQ:ELEM1?", "300.0E+00", 3, 12},
      {":INP:FILT:FREQ:ELEM1?", "200.0E+03", 11, 12},
      {":INP:FILT:LINE:ELEM1?", "1.0E+06", 11, 12},   {":INP:FILT:FREQ:HPF:ELEM1?", "0.1", 1, 14},
      {":INP:FILT:FREQ:HPF:ELEM1?", "10", 3, 14},
  };
  // "OFF" before any other reply: the fixed choices, off at the first.
  inst.Reply(":INP:FILT:LINE:ELEM1?", "OFF");
  el.QueryLineFilter(eq, id);
  EXPECT_EQ(el.LineFilter, 0);
  EXPECT_EQ(el.LineFilterList, E::LineChoices());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " " + c.reply);
    inst.Reply(c.query, c.reply);
    const std::string q = c.query;
    if (q == ":INP:FILT:FREQ:ELEM1?") {
      el.QueryFreqFilter(eq, id);
      EXPECT_EQ(el.FreqFilter, c.position);
      EXPECT_EQ(el.FreqFilterList.size(), c.listSize);
    } else if (q == ":INP:FILT:LINE:ELEM1?") {
      el.QueryLineFilter(eq, id);
      EXPECT_EQ(el.LineFilter, c.position);
      EXPECT_EQ(el.LineFilterList.size(), c.listSize);
    } else {
      el.QueryHPFilter(eq, id);
      EXPECT_EQ(el.HPFilterIndex, c.position);
      EXPECT_EQ(el.HPFilterList.size(), c.listSize);
    }
  }
  // "OFF" as the instrument writes it keeps the list the last reply built.
  inst.Reply(":INP:FILT:FREQ:ELEM1?", "300.0E+00");
  el.QueryFreqFilter(eq, id);
  inst.Reply(":INP:FILT:FREQ:ELEM1?", "OFF");
  el.QueryFreqFilter(eq, id);
  EXPECT_EQ(el.FreqFilter, 0);
  EXPECT_EQ(el.FreqFilterValue, 0.0);
  // Still the 12 entries left by the 300 Hz reply; a list built afresh would have 11.
  EXPECT_EQ(el.FreqFilterList.size(), 12u);
  // Any other word is garbled: the query fails and the filter stays.
  inst.Reply(":INP:FILT:FREQ:ELEM1?", "off");
  EXPECT_EQ(Thrown([&] { el.QueryFreqFilter(eq, id); }), "QueryFreqFilter::Error");
  EXPECT_EQ(el.FreqFilter, 0);
  EXPECT_EQ(el.FreqFilterList.size(), 12u);
}

TEST_F(InputElementTest, LevelRepliesKeepTheListOnZero) {
  inst.Reply(":INP:SYNC:LEV:VOLT:ELEM1?", "0");
  // A value other than the expected 7, so the position must come from the reply.
  el.LevelVoltage = 5;
  el.QuerySyncLevelVoltage(eq, id);  // no list yet: the fixed choices, 0 in its place
  EXPECT_EQ(el.LevelVoltageList.size(), 15u);
  EXPECT_EQ(el.LevelVoltage, 7);
  struct Case {
    const char* reply;
    int position;
    std::size_t listSize;
  } const cases[] = {{"-3", 4, 16},   {"0", 8, 16},  {"-100", 0, 15}, {"0.3", 9, 16},
                     {"150", 15, 16}, {"5", 11, 15}, {"0", 7, 15}};
  // The order of the cases matters, because a zero reply is looked up in the list left by the case
  // before. -3 is inserted at position 4 and moves zero from 7 to 8 of 16; after 5, a fixed
  // choice, the list is back to 15 and zero is at 7 again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":INP:SYNC:LEV:VOLT:ELEM1?", c.reply);
    el.QuerySyncLevelVoltage(eq, id);
    EXPECT_EQ(el.LevelVoltage, c.position);
    EXPECT_EQ(el.LevelVoltageList.size(), c.listSize);
  }
}

// A level no sorted list can hold is a failed query, not a list entry.
TEST_F(InputElementTest, ALevelThatIsNoNumberFailsItsQuery) {
  inst.Reply(":INP:FREQ2:LEV:VOLT:ELEM1?", "nan");
  EXPECT_EQ(Thrown([&] { el.QueryLevelVoltageFreq2(eq, id); }), "QueryLevelVoltageFreq2::Error");
  EXPECT_TRUE(el.LevelVoltageFreq2List.empty());
}

// The level goes out with one decimal, so 5.04 is sent as 5.0. A reply of 5.0 matches what was
// sent and the finer 5.04 is kept, while a reply of 4.0 replaces it. For -5.04 the reply -5.0 is
// stored even though it matches.
TEST_F(InputElementTest, ALevelSentWithMoreDecimalsSurvivesTheReadBackWhenPositive) {
  struct Case {
    double level;
    const char* command;
    const char* reply;
    double stored;
  } const cases[] = {{5.04, ":INP:SYNC:LEV:VOLT:ELEM1 5.0", "5.0", 5.04},
                     {-5.04, ":INP:SYNC:LEV:VOLT:ELEM1 -5.0", "-5.0", -5.0},
                     {5.04, ":INP:SYNC:LEV:VOLT:ELEM1 5.0", "4.0", 4.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    inst.ClearLog();
    inst.Reply(":INP:SYNC:LEV:VOLT:ELEM1?", c.reply);
    el.VoltageSyncSourceLevel = c.level;
    EXPECT_EQ(el.SetSyncLevelVoltage(eq, id), 0);
    EXPECT_EQ(Sets(), Commands{c.command});
    EXPECT_DOUBLE_EQ(el.VoltageSyncSourceLevel, c.stored);
  }
}

// Terminal 0 sends the bare range token. Terminal 1 puts a mode word before it, PROB on the
// current-sensor module and EXT on the 30 A one, so the same row gives three forms of command.
TEST_F(InputElementTest, CurrentRangeFormFollowsModuleAndTerminal) {
  AnswerEveryQuery("0");
  AnswerCurrentRangesAsTheElementsStand();
  const std::string token = qx9600::CurrentRow(3).command.toStdString();
  struct Case {
    int module;
    int terminal;
    std::string command;
  } const cases[] = {{qx9600::kModuleCS, 1, ":INP:CURR:RANG:ELEM1 PROB," + token},
                     {qx9600::kModule30A, 1, ":INP:CURR:RANG:ELEM1 EXT," + token},
                     {qx9600::kModule5A, 0, ":INP:CURR:RANG:ELEM1 " + token},
                     {qx9600::kModuleCS, 0, ":INP:CURR:RANG:ELEM1 " + token}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    inst.ClearLog();
    el.Module = c.module;
    el.Terminal = c.terminal;
    el.CurrentRange = 3;
    EXPECT_EQ(el.SetCurrentRange(eq, id), 0);
    // The automatic switch is read back as well as the range, and before it.
    EXPECT_EQ(Sent(), (Commands{c.command, ":INP:CURR:AUTO:ELEM1?", ":INP:CURR:RANG:ELEM1?"}));
  }
}

TEST_F(InputElementTest, CurrentRangeReplyIsLookedUpByTheTerminal) {
  const auto& table = qx9600::CurrentRangeTable();
  int ext100 = -1;
  // Takes the first row with this label that has both bits of 0x21 set. Looking the row up keeps
  // the test independent of its place in the table, and -1 is caught by the assertion below.
  for (const RangeEntry& r : table)
    if (r.label == QStringLiteral("Ext 100mV") && (r.groupFlags & 0x21) == 0x21 && ext100 < 0) ext100 = r.row;
  ASSERT_GE(ext100, 0);
  inst.Reply(":INP:CURR:RANG:ELEM1?", "EXT,100.0E-03");
  el.Terminal = 1;
  el.QueryCurrentRange(eq, id);
  EXPECT_EQ(el.CurrentRange, ext100);
  EXPECT_DOUBLE_EQ(el.CurrentRangeValue, 0.1);
  // On the direct terminal the mode word is not used: the direct rows hold
  // no 100 mA, so the query fails and the element keeps its range.
  el.Terminal = 0;
  EXPECT_NE(Thrown([&] { el.QueryCurrentRange(eq, id); }), "");
  EXPECT_EQ(el.CurrentRange, ext100);
  EXPECT_DOUBLE_EQ(el.CurrentRangeValue, 0.1);
}

// Each reply answers both the terminal and the automatic-range query, and -1 marks the one that
// must fail. Terminal words ignore case and depend on the module: "sens" is position 0 on the
// current-sensor module but 1 on the 30 A one. "ON" is a switch state but no terminal, while "0"
// and "1" are accepted as both.
TEST_F(InputElementTest, RepliesMatchExactlyOrCaseBlindAsEachSettingSays) {
  struct Case {
    const char* reply;
    int module;
    int terminal;
    int autoRange;
  } const cases[] = {{"sens", qx9600::kModuleCS, 0, -1},
                     {"sens", qx9600::kModule30A, 1, -1},
                     // A terminal of no entry of the module's list, or a
                     // switch reply of no state (-1), fails the query; the
                     // record keeps its value.
                     {"PROB", qx9600::kModule30A, -1, -1},
                     {"1", qx9600::kModule30A, 1, 1},
                     {"ON", qx9600::kModule30A, -1, 1},
                     {"0", qx9600::kModule30A, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":INP:CURR:TERM:ELEM1?", c.reply);
    inst.Reply(":INP:CURR:AUTO:ELEM1?", c.reply);
    el.Module = c.module;
    // 7 and 5 are values no case expects, so a failed query that still wrote to its field would
    // show.
    el.Terminal = 7;
    el.CurrentRangeAuto = 5;
    EXPECT_EQ(Thrown([&] { el.QueryTerminal(eq, id); }).empty(), c.terminal >= 0);
    EXPECT_EQ(Thrown([&] { el.QueryCurrentRangeAuto(eq, id); }).empty(), c.autoRange >= 0);
    EXPECT_EQ(el.Terminal, c.terminal >= 0 ? c.terminal : 7);
    EXPECT_EQ(el.CurrentRangeAuto, c.autoRange >= 0 ? c.autoRange : 5);
  }
  // Only the exact "ALL" means no restriction, held as an empty list. Lower-case "all" is kept as
  // if it were the name of a range.
  inst.Reply(":INP:CURR:CONF:ELEM1?", "ALL");
  el.QueryCurrentEnable(eq, id);
  EXPECT_TRUE(el.CurrentEnable.isEmpty());
  inst.Reply(":INP:CURR:CONF:ELEM1?", "all");
  el.QueryCurrentEnable(eq, id);
  EXPECT_EQ(el.CurrentEnable, QStringList{QStringLiteral("all")});
  // Matched as a number, not as text: the lower-case exponent still finds position 5, which is
  // sent as 1.6000E+03.
  inst.Reply(":INP:FILT:FAUT:ELEM1?", "1.6000e+03");
  el.QueryFreqFilterA(eq, id);
  EXPECT_EQ(el.SyncSourceFilter, 5);
}

// The end row of a range table has no token: a jump to it, or beyond,
// throws before anything is sent.
TEST_F(InputElementTest, JumpsOutsideTheTablesThrowTheirIndexError) {
  inst.ReplyMatching(":INP:(VOLT|CURR):RANG:ELEM\\d\\?", "1.0E+00");
  inst.ReplyToEveryQuery("OFF");
  struct Case {
    int voltage, current;
    const char* thrown;
  } const cases[] = {{26, -1, "SetVoltageJump Index Error"},
                     {-1, 114, "SetCurrentJump Index Error"},
                     {-1, -2, "SetCurrentJump Index Error"},
                     {-1, 115, "SetCurrentJump Index Error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thrown);
    inst.ClearLog();
    el.VoltageJump = c.voltage;
    el.CurrentJump = c.current;
    // A voltage of -1 marks a case for the current jump. Only one setter runs per case, so the log
    // checked below belongs to it alone.
    const std::string thrown =
        c.voltage != -1 ? Thrown([&] { el.SetVoltageJump(eq, id); }) : Thrown([&] { el.SetCurrentJump(eq, id); });
    EXPECT_EQ(thrown, c.thrown);
    EXPECT_TRUE(Sent().empty());
  }
  // -1 is the one negative value allowed and stands for no jump; -2 above is refused.
  el.CurrentJump = -1;
  el.SetCurrentJump(eq, id);
  EXPECT_EQ(Sets(), Commands{":INP:CURR:POJ:ELEM1 OFF"});
}

// Element 7 exists on a seven-element instrument: its jumps are asked too.
TEST_F(InputElementTest, TheSeventhElementsJumpsAreAsked) {
  eq.ElementNum = 7;
  inst.Reply(":INP:VOLT:POJ:ELEM7?", "OFF");
  E& seventh = eq.Input.Element[6];
  // Starts with a jump set, so the -1 below can only come from the "OFF" reply.
  seventh.VoltageJump = 3;
  EXPECT_EQ(seventh.QueryVoltageJump(eq, id), 0);
  EXPECT_EQ(seventh.VoltageJump, -1);
}

// The preset name ignores case, but the resistance of a CUST entry is compared as text: "1.5E+00"
// finds row 6, while "1.50E+00", the same number, matches no row and falls back to 0. For a named
// preset such as KS250 the resistance plays no part, so "junk" does no harm.
TEST_F(InputElementTest, SensorTypeMatchesTokenAndResistance) {
  el.Module = qx9600::kModuleCS;
  AnswerEveryQuery("0");
  AnswerCurrentRangesAsTheElementsStand();
  struct Case {
    const char* preset;
    const char* resistance;
    int row;
  } const cases[] = {{"cust", "1.5E+00", 6}, {"CUST", "1.50E+00", 0}, {"ks250", "junk", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    inst.Reply(":INP:CURR:CT:PRES:ELEM1?", c.preset);
    inst.Reply(":INP:CURR:CT:RES:ELEM1?", c.resistance);
    el.QuerySCTType(eq, id);
    EXPECT_EQ(el.SensorPreset, c.row);
  }
  // A named preset is sent alone, and a CUST row adds its resistance. With the terminal on the
  // probe (1) the setter first switches it to SENS; at 0 no switch is sent.
  struct Set {
    int preset, terminal;
    Commands sets;
  } const sets[] = {{4, 0, {":INP:CURR:CT:PRES:ELEM1 KS2500A"}},
                    {8, 0, {":INP:CURR:CT:PRES:ELEM1 CUST", ":INP:CURR:CT:RES:ELEM1 10.0E+00"}},
                    {0, 1, {":INP:CURR:TERM:ELEM1 SENS", ":INP:CURR:CT:PRES:ELEM1 KS65"}}};
  for (const Set& s : sets) {
    SCOPED_TRACE(s.preset);
    inst.ClearLog();
    el.SensorPreset = s.preset;
    el.Terminal = s.terminal;
    el.SetSCTType(eq, id);
    EXPECT_EQ(Sets(), s.sets);
  }
}

TEST_F(InputElementTest, ModuleDecidesWhichSensorSettingsExist) {
  // With the option present, only the module can be what keeps the external-sensor settings
  // silent.
  eq.OptEX = true;
  el.Module = qx9600::kModuleCS;
  el.Terminal = 1;
  el.QuerySensorPreset(eq, id);
  el.SetSensorPreset(eq, id);
  el.QueryCurrentSensorRatio(eq, id);
  el.SetCurrentSensorRatio(eq, id);
  EXPECT_TRUE(Sent().empty());
  el.Module = qx9600::kModule30A;
  el.QuerySCTType(eq, id);
  el.SetSCTType(eq, id);
  el.QuerySensorVoltageRate(eq, id);
  el.SetSensorVoltageRate(eq, id);
  el.QuerySensorProbPreset(eq, id);
  el.SetSensorProbPreset(eq, id);
  EXPECT_TRUE(Sent().empty());
  // The CT preset is checked against the element count, the others 1 to 7.
  E& third = eq.Input.Element[2];
  // Puts element 3 beyond the element count. The CT preset and the frequency filter then refuse
  // it, while the low-pass filter still asks the instrument.
  eq.ElementNum = 2;
  EXPECT_EQ(Thrown([&] { third.QueryCtPreset(eq, id); }), "QueryCtPreset::Element Num Error");
  EXPECT_EQ(Thrown([&] { third.QueryFreqFilter(eq, id); }), "QueryFreqFilter::Element Num Error");
  inst.Reply(":INP:FILT:FREQ:LPF:ELEM3?", "OFF");
  EXPECT_EQ(third.QueryLPFilter(eq, id), 0);
}

// The synchronisation commands as a whole Save sends them: source, rectifiers and levels, then
// rectifiers and levels once more. The insert starts at the second entry because the source is not
// repeated, which makes nine commands.
Commands SyncBlocks() {
  const Commands block4 = {":INP:SYNC:ELEM1 U1", ":INP:SYNC:RECT:VOLT:ELEM1 OFF", ":INP:SYNC:RECT:CURR:ELEM1 OFF",
                           ":INP:SYNC:LEV:VOLT:ELEM1 0.0", ":INP:SYNC:LEV:CURR:ELEM1 0.0"};
  Commands out = block4;
  out.insert(out.end(), block4.begin() + 1, block4.end());
  return out;
}

// The line filter and the frequency filter each appear twice, the second time after other settings
// have been sent. Callers compare the exact sequence, so dropping a repeat or moving a line in
// Save breaks them.
Commands FilterBlock() {
  return {":INP:FILT:LINE:ELEM1 OFF",     ":INP:FILT:FREQ:ELEM1 OFF",           ":INP:FILT:LINE:ELEM1 OFF",
          ":INP:FILT:LINE:AAF:ELEM1 OFF", ":INP:FILT:LINE:DLF:NORM:ELEM1 OFF",  ":INP:FILT:LINE:DLF:HARM:ELEM1 OFF",
          ":INP:FILT:FREQ:HPF:ELEM1 OFF", ":INP:SYNC:RECT:VOLT:ELEM1 OFF",      ":INP:SYNC:RECT:CURR:ELEM1 OFF",
          ":INP:FILT:FREQ:ELEM1 OFF",     ":INP:SYNC:LEV:VOLT:ELEM1 0.0",       ":INP:SYNC:LEV:CURR:ELEM1 0.0",
          ":INP:FREQ2:HPF:ELEM1 OFF",     ":INP:FREQ2:LEV:VOLT:ELEM1 0.000000", ":INP:FREQ2:LEV:CURR:ELEM1 0.000000"};
}

TEST_F(InputElementTest, SaveOfEverythingSendsTheBlocksInOrderForA30AModule) {
  AnswerEveryQuery("0");
  el.VoltageJump = el.CurrentJump = -1;
  el.Scaling = 0x20;  // a CT preset is in use, but a file's import never sends it
  // The tokens come from the range tables, so the expected commands follow any change to those
  // rows.
  const std::string v = qx9600::VoltageRow(2).command.toStdString();
  const std::string c = qx9600::CurrentRow(5).command.toStdString();
  el.VoltageRange = 2;
  el.CurrentRange = 5;
  // Part 0 runs each block, the mask -1 selects each setting, and the final 1 marks a settings
  // file's import.
  EXPECT_EQ(el.Save(eq, id, 0, -1, 1), 0);
  Commands expected = FilterBlock();
  const Commands ranges = {":INP:VOLT:RANG:ELEM1 " + v,  ":INP:VOLT:AUTO:ELEM1 OFF",  ":INP:CURR:RANG:ELEM1 " + c,
                           ":INP:CURR:AUTO:ELEM1 OFF",   ":INP:VOLT:CONF:ELEM1 ALL",  ":INP:VOLT:POJ:ELEM1 OFF",
                           ":INP:CURR:CONF:ELEM1 ALL",   ":INP:CURR:POJ:ELEM1 OFF",   ":INP:CURR:TERM:ELEM1 DIR",
                           ":INP:SCAL:STAT:ELEM1 0",     ":INP:SCAL:PT:ELEM1 1.0000", ":INP:SCAL:CT:ELEM1 1.0000",
                           ":INP:SCAL:SFAC:ELEM1 1.0000"};
  expected.insert(expected.end(), ranges.begin(), ranges.end());
  const Commands sync = SyncBlocks();
  expected.insert(expected.end(), sync.begin(), sync.end());
  EXPECT_EQ(Sets(), expected);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(InputElementTest, SaveOfEverythingOnTheCurrentSensorModuleSendsItsSensorType) {
  AnswerEveryQuery("0");
  AnswerCurrentRangesAsTheElementsStand();
  // These replies name row 8's own pair. The read-back after each send therefore leaves row 8 in
  // place for the next one; another answer would change what the later repeats send.
  inst.Reply(":INP:CURR:CT:PRES:ELEM1?", "CUST");
  inst.Reply(":INP:CURR:CT:RES:ELEM1?", "10.0E+00");
  el.Module = qx9600::kModuleCS;
  el.SensorPreset = 8;
  el.VoltageJump = el.CurrentJump = -1;
  const std::string v = qx9600::VoltageRow(2).command.toStdString();
  const std::string c = qx9600::CurrentRow(5).command.toStdString();
  el.VoltageRange = 2;
  el.CurrentRange = 5;
  EXPECT_EQ(el.Save(eq, id, 0, -1, 0), 0);
  const std::string pres = ":INP:CURR:CT:PRES:ELEM1 CUST", res = ":INP:CURR:CT:RES:ELEM1 10.0E+00";
  Commands expected = FilterBlock();
  // The terminal and the sensor type go out before the current range, whose command depends on the
  // terminal. On the 30 A module the terminal comes at the end of the block instead. The preset
  // and resistance pair is sent three times: before the range, at the end of the range block and
  // at the start of scaling.
  const Commands ranges = {":INP:VOLT:RANG:ELEM1 " + v, ":INP:VOLT:AUTO:ELEM1 OFF", ":INP:CURR:TERM:ELEM1 SENS", pres,
                           res, ":INP:CURR:RANG:ELEM1 " + c, ":INP:CURR:AUTO:ELEM1 OFF", ":INP:VOLT:CONF:ELEM1 ALL",
                           ":INP:VOLT:POJ:ELEM1 OFF", ":INP:CURR:CONF:ELEM1 ALL", ":INP:CURR:POJ:ELEM1 OFF", pres, res,
                           // scaling: the sensor type first (the mask holds the scaling bits)
                           pres, res, ":INP:SCAL:STAT:ELEM1 0", ":INP:SCAL:PT:ELEM1 1.0000",
                           ":INP:SCAL:CT:ELEM1 1.0000", ":INP:SCAL:SFAC:ELEM1 1.0000"};
  expected.insert(expected.end(), ranges.begin(), ranges.end());
  const Commands sync = SyncBlocks();
  expected.insert(expected.end(), sync.begin(), sync.end());
  EXPECT_EQ(Sets(), expected);
}

// A whole-element Save sends the levels and auto switches the element held
// on entry; a one-block Save sends what the read-backs left.
TEST_F(InputElementTest, WholeSavePutsBackTheKeptLevels) {
  // The instrument reports 2.0 whatever is sent. Setting the rectifier reads the level back and so
  // replaces the element's 5.0. Part 0 restores the 5.0 it noted on entry and sends that; part 1
  // sends the 2.0.
  inst.ReplyMatching(":INP:SYNC:LEV:CURR:ELEM1\\?", "2.0");
  AnswerEveryQuery("0");
  struct Case {
    int part;
    const char* level;
  } const cases[] = {{0, ":INP:SYNC:LEV:CURR:ELEM1 5.0"}, {1, ":INP:SYNC:LEV:CURR:ELEM1 2.0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    inst.ClearLog();
    el.CurrentSyncSourceLevel = 5.0;
    EXPECT_EQ(el.Save(eq, id, c.part, 0x800 | 0x2000, 0), 0);
    EXPECT_EQ(Sets(), (Commands{":INP:SYNC:RECT:CURR:ELEM1 OFF", c.level}));
  }
  inst.ClearLog();
  // For these bits part 5 does nothing at all: Sent is empty, so not even a query goes out.
  EXPECT_EQ(el.Save(eq, id, 5, 0x1000 | 0x2000, 0), 0);
  EXPECT_TRUE(Sent().empty());
}

// A chosen CT preset is sent whatever the scaling state (a preset left
// unsent would show one the instrument does not hold); a file's is not.
TEST_F(InputElementTest, AChosenCtPresetIsSentWhateverTheScalingState) {
  AnswerEveryQuery("0");
  for (const int scaling : {0x20, 0}) {
    SCOPED_TRACE(scaling);
    inst.ClearLog();
    el.Scaling = scaling;
    el.CtPreset = 1;
    EXPECT_EQ(el.Save(eq, id, 3, 0x20, 0), 0);
    EXPECT_EQ(Sets(), Commands{":INP:SCAL:CTPR:ELEM1 KS250"});
  }
  inst.ClearLog();
  el.Scaling = 0;
  // The same call as above except for the last argument: 1 marks a file's import, and the preset
  // is held back.
  EXPECT_EQ(el.Save(eq, id, 3, 0x20, 1), 0);
  EXPECT_TRUE(Sets().empty());
}

TEST_F(InputElementTest, ZeroFiltersAreSentAsOffOthersInExponentForm) {
  inst.ReplyToEveryQuery("OFF");
  // Zero means the filter is off and is sent as that word, not as a number. 10.0 goes out as
  // 1.000000e+01, with six decimals.
  el.DLFilterNorm = 0.0;
  el.HPFilter = 10.0;
  el.HPFilterFreq2 = 1000.0;
  EXPECT_EQ(el.Save(eq, id, 1, 0x40 | 0x200 | 0x8000, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":INP:FILT:LINE:DLF:NORM:ELEM1 OFF", ":INP:FILT:FREQ:HPF:ELEM1 1.000000e+01",
                              ":INP:FREQ2:HPF:ELEM1 1.000000e+03"}));
}

// While the update rate is automatic the frequency filter is the
// automatic-update one; alone it is sent once (its read-back is not sent
// again), with the filters that can move it it is sent again after them.
TEST_F(InputElementTest, AutomaticRateSendsTheAutomaticUpdateFilter) {
  inst.ReplyToEveryQuery("OFF");
  eq.AutoUpdateMode = true;
  el.SyncSourceFilter = 5;
  EXPECT_EQ(el.Save(eq, id, 1, 0x4, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":INP:FILT:FAUT:ELEM1 1.6000E+03"}));
  inst.ClearLog();
  // Must be set again, because the read-back of the first Save stored the "OFF" reply.
  el.SyncSourceFilter = 5;
  el.AAFilter = 1;
  EXPECT_EQ(el.Save(eq, id, 1, 0x4 | 0x20, 0), 0);
  // The second filter command says OFF and not 1.6000E+03: the read-back after the first one has
  // already put the instrument's "OFF" into the field, and the repeat after the anti-aliasing
  // filter sends what the field now holds.
  EXPECT_EQ(Sets(), (Commands{":INP:FILT:FAUT:ELEM1 1.6000E+03", ":INP:FILT:LINE:AAF:ELEM1 ON",
                              ":INP:FILT:FAUT:ELEM1 OFF"}));
}

// A row a file brought in that the tables lack is skipped with a warning:
// nothing is sent for it, the instrument's value is read back, the rest
// goes on and nothing is reported. A direct set throws.
TEST_F(InputElementTest, ARangeRowFromAFileWithoutPlaceIsSkipped) {
  AnswerEveryQuery("0");
  el.VoltageRange = 500;
  el.VoltageRangeAuto = 1;
  // The two bits select the voltage range and its automatic switch. Row 500 is in no table, so the
  // range is only read back, and the switch that follows is still sent.
  EXPECT_EQ(el.Save(eq, id, 2, 0x80 | 0x40, 1), 0);
  EXPECT_EQ(Sets(), Commands{":INP:VOLT:AUTO:ELEM1 ON"});
  EXPECT_EQ(inst.Count(":INP:VOLT:RANG:ELEM1?"), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetVoltageRange::Parameter Error: VoltageRange=500")), 1);
  EXPECT_EQ(Posts(), 0);
  // The skipped send has read the instrument's range into the field, so the bad row has to be put
  // back before the direct call.
  el.VoltageRange = 500;
  EXPECT_EQ(Thrown([&] { el.SetVoltageRange(eq, id); }), "SetVoltageRange::Parameter Error");
}

TEST_F(InputElementTest, LoadStopsAtTheFirstFailureAndReportsOnce) {
  ReplyRanges(inst);
  inst.ReplyMatching(".*\\?.*", "0");
  // The second query goes unanswered, so exactly two commands are logged: one that succeeded and
  // the one that failed. A Load that carried on would log more.
  inst.NoReplyTo(2);  // the terminal
  EXPECT_EQ(el.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CInputElement::Load]")), 1);
  EXPECT_EQ(Reports(), 1);
}

class InputFileTest : public InputElementTest {
 protected:
  // Each call takes the next number for its file name, so files written by one test do not
  // overwrite each other. The file is closed when f goes out of scope, before the caller reads it.
  QString Write(const char* text) {
    const QString path = dir.filePath(QStringLiteral("f%1.ini").arg(++files));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
  }
  QTemporaryDir dir;
  int files = 0;
};

TEST_F(InputFileTest, TheElementComesBackFromTheFile) {
  const QString file = dir.filePath(QStringLiteral("a.ini"));
  el.Module = qx9600::kModuleCS;
  el.Terminal = 1;
  el.PtRatio = 2.5;
  // Given in hertz, while the choice list holds kilohertz, so it is found below as 0.3.
  el.LineFilterValue = 300.0;
  el.VoltageSyncSourceLevel = -3.0;
  el.CurrentEnable = {QStringLiteral("1.0E+00"), QStringLiteral("2.0E+00")};
  el.HPFilterFreq2 = 0.5;
  // The quote checks the escaping: it is doubled in the file, so S"1 is written as S""1.
  eq.System.ModuleSerial[0] = QStringLiteral("S\"1");
  eq.Input.EquipmentToFile(eq, file, QStringLiteral("EQINPUT1"), nullptr);
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(raw.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("ModuleSerial1=S\"\"1")));
  EXPECT_TRUE(text.contains(QStringLiteral("Element7=7")));  // all seven, whatever the count

  CEqQX9600 fresh;
  E& back = fresh.Input.Element[0];
  // Differs from the module in the file, so the check below shows which of the two wins.
  back.Module = qx9600::kModule30A;
  fresh.System.ModuleSerial[0] = QStringLiteral("fitted");
  back.FileToEquipment(fresh, file, QStringLiteral("EQINPUT1"));
  // The module fitted and its serial stay; the file's settings come in.
  EXPECT_EQ(back.Module, qx9600::kModule30A);
  EXPECT_EQ(fresh.System.ModuleSerial[0], QStringLiteral("fitted"));
  EXPECT_EQ(back.Terminal, 1);
  EXPECT_DOUBLE_EQ(back.PtRatio, 2.5);
  EXPECT_EQ(back.CurrentEnable, el.CurrentEnable);
  EXPECT_EQ(back.LineFilterList.size(), 13u);  // 12 line choices and 0.3 kHz
  EXPECT_EQ(back.LineFilterList.count(0.3), 1u);
  // -3 is not among the 15 fixed levels, so reading the file builds the list with it added.
  EXPECT_EQ(back.LevelVoltageList.size(), 16u);
  EXPECT_EQ(back.HPFilterFreq2List.size(), 15u);
}

TEST_F(InputFileTest, AnEmptySectionGivesTheDefaults) {
  // Only two keys are present, so the other fields take their defaults. "ALL" gives an empty list
  // just as a missing key does, and "a,b,c" is split at the commas without its names being checked
  // against the range tables.
  const QString file = Write("[EQINPUT1]\nCurrentEnable1=ALL\nVoltageEnable1=a,b,c\n");
  E& e = eq.Input.Element[0];
  // Values away from the defaults: the ratio must be reset by the read, the module must survive
  // it.
  e.Module = 7;
  e.PtRatio = 9.0;
  e.FileToEquipment(eq, file, QStringLiteral("EQINPUT1"));
  EXPECT_EQ(e.Module, 7);  // the module fitted, whatever the file says
  EXPECT_DOUBLE_EQ(e.PtRatio, 1.0);
  EXPECT_DOUBLE_EQ(e.CurrentSensorRatio, 1.0);
  EXPECT_DOUBLE_EQ(e.LineFilterValue, 0.1);
  EXPECT_DOUBLE_EQ(e.FreqFilterValue, 0.1);
  EXPECT_TRUE(e.CurrentEnable.isEmpty());
  EXPECT_EQ(e.VoltageEnable.size(), 3);
  EXPECT_TRUE(e.ExSensorEnable.isEmpty());  // a missing key restricts nothing
  // The group is read separately from its elements, and these values make sure that the defaults 3
  // and 1 come from that read.
  eq.Input.CrestFactor = 6;
  eq.Input.RangeLinkage = 0;
  eq.Input.FileToEquipment(eq, file, QStringLiteral("EQINPUT1"));
  EXPECT_EQ(eq.Input.CrestFactor, 3);
  EXPECT_EQ(eq.Input.RangeLinkage, 1);
}

}  // namespace
