// The QX110 setting groups and their exchange against a scripted instrument
// that keeps what it is sent and answers it back.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GroupFixture.h"
#include "models/qx410/CEqQX110.h"

namespace {

using qx410test::Commands;

// The settings of a one-element QX110 with harmonics, EXT1 and four D/A channels.
std::map<std::string, std::string> Settings() {
  // Each key is the full query with its question mark, the form under which the fixture's handler
  // looks replies up and stores sets. The values are mostly not the first of their list, so a load
  // that left zeros behind would show: "VME" decodes to mode 1, "0.25E+00" to rate row 1 and
  // "EXP,32" to type 1 with count row 2.
  return {{":CONF:MODE?", "VME"},          {":CONF:WIR?", "P1W2"},         {":SAMP:RATE?", "0.25E+00"},
          {":CONF:SYNC?", "CURR"},         {":MATH:ARIT?", "SUB"},         {":MATH:AVER?", "W,1"},
          {":MATH:CFAC?", "A,1"},          {":MATH:TYPE?", "ARIT"},        {":CONF:MHOL:STAT?", "1"},
          {":CONF:AVER:STAT?", "1"},       {":CONF:AVER:TYPE?", "EXP,32"}, {":CONF:LFIL?", "0"},
          {":CONF:FILT?", "1"},            {":CONF:SCAL:STAT?", "1"},      {":CONF:SCAL:PT:ELEM1?", "2.0E+00"},
          {":CONF:SCAL:CT:ELEM1?", "3.0E+00"}, {":CONF:SCAL:SFAC:ELEM1?", "1.5E+00"},
          {":CONF:CURR:ESC:ELEM1?", "10.0E-03"}, {":HARM:STAT?", "1"},     {":DISP1:FUNC?", "W"},
          {":DISP1:ELEM?", "1"},           {":DISP2:FUNC?", "VTHD"},       {":DISP2:ELEM?", "1"},
          {":DISP3:FUNC?", "AHZ"},         {":DISP3:ELEM?", "1"},          {":HARM:DISP:ORD?", "3"},
          {":DISP1:MODE?", "RANG"},        {":DISP1:RES?", "LOW"},         {":STOR:STAT?", "0"},
          {":STOR:INT?", "1,2,3"},         {":HARM:ELEM?", "1"},           {":HARM:SYNC?", "A,1"},
          {":HARM:THD?", "CSA"},           {":AOUT:IRT?", "10,0,0"},       {":AOUT:CHAN1?", "OFF"},
          {":AOUT:CHAN2?", "WHP,1"},       {":AOUT:CHAN3?", "V,1"},        {":AOUT:CHAN4?", "MATH,1"},
          {":CONF:CFAC?", "3"},            {":CONF:CURR:AUTO?", "0"},      {":CONF:CURR:RANG?", "EXT,2.5E+00"},
          {":CONF:VOLT:AUTO?", "1"},       {":CONF:VOLT:RANG?", "600.0E+00"}, {":STAT:ERR?", "0,\"No error\""}};
}

// Puts a small working instrument behind the model object: the map answers queries and takes in
// sets, so a set followed by a load sees its own effect. Tests garble a reply by writing to the
// map and judge the object by its return codes, its records and the commands sent.
class Qx110Groups : public qx410test::GroupTestOf<CEqQX110> {
 protected:
  void SetUp() override {
    GroupTestOf::SetUp();
    // The options are set by hand instead of being read from the instrument. They decide what a
    // load asks for and how it decodes: without harmonics the harmonic queries are left out, and
    // EXT1 settles which rows a sensor range may name.
    eq.OptionHarmonics = true;
    eq.OptionEX = 1;
    eq.DAChannelCount = 4;
    // Sets are kept and answered back by the matching query.
    inst.Handle([state = state](const std::string& cmd) -> std::optional<std::string> {
      // The empty check has to come first, because back() on an empty string is undefined.
      if (!cmd.empty() && cmd.back() == '?') {
        const auto it = state->find(cmd);
        return it == state->end() ? std::nullopt : std::optional<std::string>(it->second);
      }
      // Splits at the first blank: ":CONF:CURR:AUTO OFF" stores "OFF" under ":CONF:CURR:AUTO?".
      // The value is kept as sent, so later queries may answer "OFF" where Settings() had "0". A
      // command without a blank changes nothing.
      const auto blank = cmd.find(' ');
      if (blank != std::string::npos) (*state)[cmd.substr(0, blank) + "?"] = cmd.substr(blank + 1);
      return std::nullopt;
    });
  }
  // Shared because the handler captures its own copy of the pointer: a test that writes to *state
  // changes the next reply without installing the handler again, and the map lives as long as the
  // handler does. Replace the contents, not the pointer, or the handler goes on answering from the
  // old map.
  std::shared_ptr<std::map<std::string, std::string>> state =
      std::make_shared<std::map<std::string, std::string>>(Settings());
  int Count(const std::string& command) const { return inst.Count(command); }
};

// A reply that names no entry of its list fails the load, and the record
// keeps what it held: a rate of no row is no lowest rate.
TEST_F(Qx110Groups, AReplyThatNamesNoEntryFailsTheLoadAndTheRecordKeepsItsValue) {
  // Covers a number near the real rates, one far outside them, an unknown word, and "vme", which
  // shows that words are matched by case, since "VME" is a valid mode.
  for (const auto& [query, reply] : std::vector<std::pair<std::string, std::string>>{
           {":SAMP:RATE?", "0.30E+00"}, {":SAMP:RATE?", "99999"}, {":CONF:MODE?", "QZXW"}, {":CONF:MODE?", "vme"}}) {
    SCOPED_TRACE(query + " " + reply);
    *state = Settings();
    (*state)[query] = reply;
    // Neither value is what Settings() would decode to (1 for both) nor zero, so finding them
    // afterwards rules out both a normal read and a fallback to the first entry.
    eq.Setup.Mode = 2;
    eq.Setup.RateRow = 4;
    EXPECT_NE(eq.Setup.Load(eq, id), 0);
    // Just the garbled query's own field is compared. The mode is asked before the rate, so with a
    // bad rate the mode has already been read as 1 and no longer holds 2.
    if (query == ":SAMP:RATE?") EXPECT_EQ(eq.Setup.RateRow, 4);
    if (query == ":CONF:MODE?") EXPECT_EQ(eq.Setup.Mode, 2);
  }
}

// The replies of switches, the crest factor, times and ranges: a reply
// that names nothing (a word of no list, a number no field of its kind
// holds, nothing, NAN, INF) fails its group's load, and the record keeps
// what it held instead of a fallback the instrument never reported. One
// row per query, each meeting every garble.
TEST_F(Qx110Groups, AGarbledSwitchCrestFactorTimeOrRangeFailsTheLoadAndTheRecordKeepsItsValue) {
  // The three steps are stored as callables so that one loop can drive groups of different types.
  // A new row needs held values that none of the garbles could decode to, or kept() would pass
  // without proving anything.
  struct Row {
    const char* query;
    std::function<void()> set;   // values of the record held before
    std::function<int()> load;   // the group's load
    std::function<bool()> kept;  // the record still holds them
  };
  const Row rows[] = {
      {":CONF:MHOL:STAT?", [&] { eq.Setup.MaxHold = 1; }, [&] { return eq.Setup.Load(eq, id); },
       [&] { return eq.Setup.MaxHold == 1; }},
      {":CONF:AVER:STAT?", [&] { eq.Averaging.State = 1; }, [&] { return eq.Averaging.Load(eq, id); },
       [&] { return eq.Averaging.State == 1; }},
      {":CONF:AVER:TYPE?", [&] { eq.Averaging.Type = 1, eq.Averaging.Count = 3; },
       [&] { return eq.Averaging.Load(eq, id); },
       [&] { return eq.Averaging.Type == 1 && eq.Averaging.Count == 3; }},
      {":CONF:LFIL?", [&] { eq.Filter.Line = 1; }, [&] { return eq.Filter.Load(eq, id); },
       [&] { return eq.Filter.Line == 1; }},
      {":CONF:FILT?", [&] { eq.Filter.Frequency = 1; }, [&] { return eq.Filter.Load(eq, id); },
       [&] { return eq.Filter.Frequency == 1; }},
      {":CONF:SCAL:STAT?", [&] { eq.Scaling.State = 1; }, [&] { return eq.Scaling.Load(eq, id); },
       [&] { return eq.Scaling.State == 1; }},
      {":HARM:STAT?", [&] { eq.Display.HarmonicMode = 1; }, [&] { return eq.Display.Load(eq, id); },
       [&] { return eq.Display.HarmonicMode == 1; }},
      {":STOR:STAT?", [&] { eq.Memory.StoreState = 1; }, [&] { return eq.Memory.Load(eq, id); },
       [&] { return eq.Memory.StoreState == 1; }},
      {":STOR:INT?", [&] { eq.Memory.Hour = 5, eq.Memory.Minute = 6, eq.Memory.Second = 7; },
       [&] { return eq.Memory.Load(eq, id); },
       [&] { return eq.Memory.Hour == 5 && eq.Memory.Minute == 6 && eq.Memory.Second == 7; }},
      {":AOUT:IRT?", [&] { eq.DAOutput.Hour = 8, eq.DAOutput.Minute = 9, eq.DAOutput.Second = 10; },
       [&] { return eq.DAOutput.Load(eq, id); },
       [&] { return eq.DAOutput.Hour == 8 && eq.DAOutput.Minute == 9 && eq.DAOutput.Second == 10; }},
      {":HARM:SYNC?", [&] { eq.Harmonics.PllSource = 2; }, [&] { return eq.Harmonics.Load(eq, id); },
       [&] { return eq.Harmonics.PllSource == 2; }},
      {":CONF:CFAC?", [&] { eq.Utility.CrestFactor = 6; }, [&] { return eq.Utility.Load(eq, id); },
       [&] { return eq.Utility.CrestFactor == 6; }},
      {":CONF:CURR:AUTO?", [&] { eq.Range.CurrentAuto = 1; }, [&] { return eq.Range.Load(eq, id); },
       [&] { return eq.Range.CurrentAuto == 1; }},
      {":CONF:CURR:RANG?", [&] { eq.Range.CurrentRow = 9, eq.Range.External = 0; },
       [&] { return eq.Range.Load(eq, id); },
       [&] { return eq.Range.CurrentRow == 9 && eq.Range.External == 0; }},
      {":CONF:VOLT:RANG?", [&] { eq.Range.VoltageRow = 3; }, [&] { return eq.Range.Load(eq, id); },
       [&] { return eq.Range.VoltageRow == 3; }},
  };
  // Every entry must be meaningless for every row, which is why "0" and "1" are absent: they are
  // proper switch replies. "NAN,NAN,NAN" has the three fields of a time, and "EXT,QZXW" starts
  // like a real sensor range, so a partly valid reply must not change External either.
  for (const char* garble : {"NAN", "INF", "", "QZXW", "99999", "4", "-1", "1.5", "NAN,NAN,NAN", "EXT,QZXW"}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.query) + " answering \"" + garble + '"');
      *state = Settings();
      (*state)[row.query] = garble;
      // The range rows depend on the crest factor, and the :CONF:CFAC? row leaves 6 behind, so it
      // is put back to 3 for each round. This has to precede row.set(), which would otherwise lose
      // the 6 that its kept() looks for.
      eq.Utility.CrestFactor = 3;
      row.set();
      EXPECT_NE(row.load(), 0) << "a reply that names nothing was read";
      EXPECT_TRUE(row.kept()) << "the record lost the value it held";
    }
  }
  // What the instrument answers is read.
  *state = Settings();
  (*state)[":CONF:CFAC?"] = "6";
  (*state)[":STOR:INT?"] = "10000,0,0";
  (*state)[":CONF:AVER:STAT?"] = "ON";
  // The counterpart to the garbles: strict reading must still accept crest factor 6, an hour count
  // far above 24, and "ON" as well as "1" for a switch.
  ASSERT_EQ(eq.Utility.Load(eq, id), 0);
  EXPECT_EQ(eq.Utility.CrestFactor, 6);
  ASSERT_EQ(eq.Memory.Load(eq, id), 0);
  EXPECT_EQ(eq.Memory.Hour, 10000);
  EXPECT_EQ(eq.Memory.Second, 0);
  ASSERT_EQ(eq.Averaging.Load(eq, id), 0);
  EXPECT_EQ(eq.Averaging.State, 1);
}

TEST_F(Qx110Groups, LoadReadsEveryGroupInOrderAndDecodesTheReplies) {
  ASSERT_EQ(eq.Load(), 0);
  const Commands sent = Sent();
  // Five commands are enough to fix the order inside the first group and to show that it is read
  // first; the check on the last command below fixes the other end.
  const Commands firsts(sent.begin(), sent.begin() + 5);
  EXPECT_EQ(firsts, (Commands{":CONF:MODE?", ":CONF:WIR?", ":SAMP:RATE?", ":CONF:SYNC?", ":MATH:ARIT?"}));
  EXPECT_EQ(sent.back(), ":CONF:VOLT:RANG?");
  EXPECT_EQ(eq.Setup.Mode, 1);
  EXPECT_EQ(eq.Setup.RateRow, 1);
  EXPECT_EQ(eq.Setup.CrestFactorOf, 1);
  EXPECT_EQ(eq.Setup.MathType, 2);
  EXPECT_EQ(eq.Averaging.Type, 1);
  EXPECT_EQ(eq.Averaging.Count, 2);
  // The first index is the element from zero, the second the kind of factor: column 2 holds the
  // SFAC reply and column 3 the sensor ratio, "10.0E-03" becoming 0.01.
  EXPECT_DOUBLE_EQ(eq.Scaling.Values[0][2], 1.5);
  EXPECT_DOUBLE_EQ(eq.Scaling.Values[0][3], 0.01);
  // Harmonic display: the functions are positions among the area's rows.
  EXPECT_EQ(eq.Display.Function[1], (std::array<int, 3>{2, 4, 4}));
  // Numbers counted from one on the wire are held from zero: order 3 becomes 2, and the element in
  // "A,1" becomes PllElement 0.
  EXPECT_EQ(eq.Display.Order[1][0], 2);
  EXPECT_EQ(eq.Display.DisplayMode, 1);
  EXPECT_EQ(eq.Memory.Minute, 2);
  EXPECT_EQ(eq.Harmonics.PllSource, 1);
  EXPECT_EQ(eq.Harmonics.PllElement, 0);
  // OFF is held as -1 because 0 is a real function row: setting function 0 sends V.
  EXPECT_EQ(eq.DAOutput.Channels[0].function, -1);
  EXPECT_EQ(eq.DAOutput.Channels[1].function, 10);  // WHP among the D/A rows
  EXPECT_EQ(eq.DAOutput.Channels[3].function, 17);
  // "EXT,2.5E+00" on an EXT1 instrument with crest factor 3: row 16.
  EXPECT_EQ(eq.Range.External, 1);
  EXPECT_EQ(eq.Range.CurrentRow, 16);
  EXPECT_EQ(eq.Range.VoltageRow, 5);
}

TEST_F(Qx110Groups, WithoutHarmonicsNothingHarmonicIsSentAndTheNormalTableApplies) {
  // Area 2's reply is changed to PF as well, because functions are now looked up among the normal
  // rows and the fixture's VTHD reply is meant for the harmonic ones.
  eq.OptionHarmonics = false;
  (*state)[":DISP2:FUNC?"] = "PF";
  ASSERT_EQ(eq.Load(), 0);
  for (const char* command : {":HARM:STAT?", ":HARM:DISP:ORD?", ":HARM:ELEM?", ":HARM:SYNC?", ":HARM:THD?"})
    EXPECT_EQ(Count(command), 0) << command;
  EXPECT_EQ(eq.Display.HarmonicMode, 0);
  EXPECT_EQ(eq.Display.Function[0][1], 3);  // V, A, W, PF among area 2's normal rows
  inst.ClearLog();
  DisplayGroup d;
  d.Mask = 0x1 | 0x8;
  d.HarmonicMode = 1;
  d.Order = 4;
  // Harmonic fields on an instrument without the option are skipped and answered with 0, unlike a
  // bad index, which is refused with 1.
  EXPECT_EQ(eq.SetDisplay(&d, 0), 0);
  HarmonicsGroup h;
  h.Mask = 0xF;
  EXPECT_EQ(eq.SetHarmonics(&h), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(Qx110Groups, ALostReplyEndsTheLoadAtItsGroupAndIsLogged) {
  // Commands are counted from one, so this number depends on the load's order: a query added ahead
  // of the wiring would move the failure elsewhere.
  inst.NoReplyTo(2);  // ":CONF:WIR?"
  EXPECT_EQ(eq.Load(), 1);
  EXPECT_EQ(Count(":SAMP:RATE?"), 0);
  EXPECT_EQ(Count(":CONF:AVER:STAT?"), 0) << "no group after the failed one is read";
  // A failed load is not rolled back: the mode, read before the lost reply, keeps its new value.
  EXPECT_EQ(eq.Setup.Mode, 1);
  EXPECT_GE(testlog::Count("CEqQX110::CSetup"), 1);
  EXPECT_GE(testlog::Count(":CONF:WIR? Error"), 1);
}

// An element or order number that no field holds fails its query with the
// query's error text (and so the load); no index is worked out from it.
TEST_F(Qx110Groups, AnElementOrOrderNoFieldHoldsFailsItsQuery) {
  // The replies sit at the edges of the conversion from one-based to zero-based: taking 1 from
  // -2147483648 overflows an int, and 2147483648 does not fit one at all.
  const struct {
    const char* query;
    const char* reply;
    const char* error;
  } cases[] = {
      {":DISP2:ELEM?", "-2147483648", ":DISPx:ELEM? Error"},
      {":HARM:DISP:ORD?", "-2147483648", ":HARM:DISP:ORD? Error"},
      {":HARM:ELEM?", "100", ":HARM:ELEM? Error"},
      {":HARM:SYNC?", "A,-1", ":HARM:SYNC? Error"},
      {":AOUT:CHAN2?", "WHP,2147483648", ":AOUT:CHANx? Error"},
      // A function no row of its list names is not the list's first.
      {":AOUT:CHAN2?", "QQQ,1", ":AOUT:CHANx? Error"},
      {":DISP1:FUNC?", "QQQ", ":DISPx:FUNC? Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    // The good reply is put back after each case, since the whole load runs every time and must
    // fail because of this case's query alone.
    const std::string kept = (*state)[c.query];
    (*state)[c.query] = c.reply;
    // Compared with the count before the load because the log runs on through the loop and two
    // cases share the :AOUT:CHANx? text; a plain "at least one" would let the second pass on the
    // first one's entry.
    const int before = testlog::Count(QString::fromLatin1(c.error));
    EXPECT_EQ(eq.Load(), 1);
    EXPECT_GT(testlog::Count(QString::fromLatin1(c.error)), before);
    (*state)[c.query] = kept;
  }
}

// One choice index covers both the type and its argument, so two commands go out. The valid
// indexes end at 8; 9 and -1 are refused with 1 before the type is sent, which would otherwise
// leave the instrument half changed.
TEST_F(Qx110Groups, MathChoiceSendsTheTypeThenItsValue) {
  const struct {
    int choice;
    Commands sent;
    int result;
  } cases[] = {{1, {":MATH:TYPE CFAC", ":MATH:CFAC A,1"}, 0},
               {3, {":MATH:TYPE ARIT", ":MATH:ARIT SUB"}, 0},
               {8, {":MATH:TYPE AVER", ":MATH:AVER W,1"}, 0},
               {9, {}, 1},
               {-1, {}, 1}};
  for (const auto& c : cases) {
    inst.ClearLog();
    SetupGroup r;
    r.Mask = 0x10;
    r.MathChoice = c.choice;
    EXPECT_EQ(eq.SetSetup(&r), c.result) << c.choice;
    EXPECT_EQ(Sent(), c.sent) << c.choice;
  }
}

TEST_F(Qx110Groups, SetsUseTheInstrumentsForms) {
  // The load matters to the cases: changing the averaging type resends the held count, so "LIN,32"
  // carries the loaded 32 and not the record's unselected 3, and function 4 means VTHD because
  // harmonic display was read as on.
  ASSERT_EQ(eq.Load(), 0);
  const struct {
    const char* what;
    std::function<int()> call;
    Commands sent;
  } cases[] = {
      {"rate", [&] { SetupGroup r; r.Mask = 0x4; r.UpdateRate = 0; return eq.SetSetup(&r); },
       {":SAMP:RATE 0.10E+00S"}},
      {"averaging type, the count kept", [&] { AveragingGroup r; r.Mask = 0x2; r.AverageType = 0; r.AverageCount = 3;
                                          return eq.SetAveraging(&r); },
       {":CONF:AVER:TYPE LIN,32"}},
      {"sensor scaling", [&] { ScalingGroup r; r.Mask = 0x10000; r.RatioValue = 2; return eq.SetScaling(&r); },
       {":CONF:CURR:ESC:ELEM1 2.000000e+00"}},
      {"D/A channel off", [&] { DAOutputGroup r; r.Mask = 0x20; r.Channel = 0; r.Function = -1;
                                return eq.SetDAOutput(&r); },
       {":AOUT:CHAN1 OFF"}},
      {"D/A channel", [&] { DAOutputGroup r; r.Mask = 0x20; r.Channel = 1; r.Function = 0; r.Element = 0;
                            return eq.SetDAOutput(&r); },
       {":AOUT:CHAN2 V,1"}},
      {"pll", [&] { HarmonicsGroup r; r.Mask = 0x4; r.PllSource = 0; r.PllElement = 0; return eq.SetHarmonics(&r); },
       {":HARM:SYNC V,1"}},
      {"display function", [&] { DisplayGroup r; r.Mask = 0x10; r.Function = 4; return eq.SetDisplay(&r, 0); },
       {":DISP2:FUNC VTHD"}},
  };
  for (const auto& c : cases) {
    inst.ClearLog();
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(Sent(), c.sent) << c.what;
  }
}

TEST_F(Qx110Groups, RangeStepsStayWithinTheCrestFactorsRows) {
  ASSERT_EQ(eq.Load(), 0);
  // At the highest voltage range one step up sends nothing.
  (*state)[":CONF:VOLT:AUTO?"] = "0";
  inst.ClearLog();
  RangeGroup up;
  up.FieldMask = 0x200;
  EXPECT_EQ(eq.SetRange(&up), 0);
  EXPECT_TRUE(Sent().empty());
  // Switching to the sensor input: auto ranging off, then the input's highest range.
  (*state)[":CONF:CURR:AUTO?"] = "1";
  // The load read an EXT range, so the record is turned back to the direct input to make the
  // sensor choice a real change. The record still holds auto ranging as off; the set asks the
  // instrument and acts on its "1".
  eq.Range.External = 0;
  RangeGroup sensor;
  sensor.FieldMask = 0x8;
  sensor.CurrentSensor = 1;
  EXPECT_EQ(eq.SetRange(&sensor), 0);
  EXPECT_EQ(Sent(), (Commands{":CONF:CURR:AUTO?", ":CONF:CURR:AUTO OFF", ":CONF:CURR:RANG EXT,10.0E+00"}));
  // One step down, then the empty last row is refused before anything is sent.
  inst.ClearLog();
  RangeGroup down;
  down.FieldMask = 0x4000;
  EXPECT_EQ(eq.SetRange(&down), 0);
  // Follows from the set before it: the highest range, 10, was just selected, so one step down
  // gives 5.
  EXPECT_EQ(Sent().back(), ":CONF:CURR:RANG EXT,5.0E+00");
  inst.ClearLog();
  RangeGroup empty;
  empty.FieldMask = 0x4;
  // Row 38 is the last of the 39 in the table, so it passes a plain bounds check and must be
  // refused for being empty.
  empty.CurrentRange = 38;
  EXPECT_EQ(eq.SetRange(&empty), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_GE(testlog::Count("SetCurrentRange Index Error"), 1);
}

TEST_F(Qx110Groups, RecallReloadsEveryGroupAndAnEmptyPanelFails) {
  MemoryGroup r;
  r.Mask = 0x4;
  // Panels count from zero in the record and from one on the wire, so 1 is sent as 2.
  r.Panel = 1;
  EXPECT_EQ(eq.SetMemory(&r), 0);
  EXPECT_EQ(Count(":REC:PAN 2"), 1);
  EXPECT_EQ(Count(":CONF:MODE?"), 1);
  EXPECT_EQ(Count(":CONF:VOLT:RANG?"), 1);
  inst.ClearLog();
  (*state)[":STAT:ERR?"] = "-221,\"Settings conflict\"";
  // The recall counts as failed when the error query answers with a code other than 0. The groups
  // are then not read again. Panel 4 is refused earlier, before any recall is sent.
  EXPECT_EQ(eq.SetMemory(&r), 1);
  EXPECT_EQ(Count(":CONF:MODE?"), 0);
  r.Panel = 4;
  EXPECT_EQ(eq.SetMemory(&r), 1);
  EXPECT_EQ(Count(":REC:PAN 5"), 0);
}

}  // namespace
