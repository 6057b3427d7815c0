// The QX9600's waveform output group and the identification-time queries.
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;

// A model whose motor pairs report the input types the test gives.
class TypedModel : public CEqQX9600 {
 public:
  std::array<int, 2> types{};
  // Answers only when the mask carries bit 0x1000000, by copying types into the record's
  // MtrConfig. Any other mask leaves the record untouched and still returns 0, so a test picks its
  // motor input types without any instrument traffic.
  int GetSetup(SetupGroup* record) override {
    if ((record->Mask & 0x1000000) != 0) record->MtrConfig = types;
    return 0;
  }
};

class WaveTest : public qx9600test::GroupTest {
 protected:
  // The group under test belongs to this model, not to the fixture's eq; its commands still reach
  // the fixture's instrument because the tests pass the fixture's id.
  TypedModel model;
  CEqQX9600::CWave& g = model.Wave;
};

TEST_F(WaveTest, TraceRepliesFindTheirRowInEitherTable) {
  // Rows 0 to 13 are the element signals in pairs, so I7 is 2 * 6 + 1 = 13. Rows 14 to 21 belong
  // to the motor inputs and have two spellings: row 16 is SPE2 or AUX3. Case is ignored, and a
  // plain number such as "3" is read as a position.
  struct Case {
    const char* reply;
    int row;
  } const cases[] = {{"I7", 13}, {"torq1", 15}, {"AUX3", 16}, {"aux8", 21}, {"SPE4", 20}, {"3", 3},
                      // A trace of neither table names no row (-1): the
                      // query fails and the record keeps its trace.
                      {"XYZ", -1}, {"", -1}, {"NAN", -1}, {"99999", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":WAV:TRAC?", c.reply);
    // No case expects row 5, so a 5 afterwards shows that the query left the record alone.
    g.Trace = 5;
    EXPECT_EQ(Thrown([&] { g.QueryTrace(model, id); }).empty(), c.row >= 0);
    EXPECT_EQ(g.Trace, c.row >= 0 ? c.row : 5);
  }
}

TEST_F(WaveTest, AMotorTraceNeedsItsUnitAndTakesTheAuxTokenOfAnAuxPair) {
  // Rows 14 to 17 need the first motor unit and follow types[0]; rows 18 to 21 need the second and
  // follow types[1]. Type 3 selects the AUX spelling: row 19 with types {0, 3} is 19 - 14 + 1 =
  // AUX6. Without its unit a motor row is passed over with result 0, while an element row such as
  // 3 ignores units and types.
  struct Case {
    bool motor1, motor2;
    std::array<int, 2> types;
    int trace;
    const char* sent;  // null: nothing
  } const cases[] = {
      {true, false, {3, 0}, 16, ":WAV:TRAC AUX3"}, {true, false, {1, 0}, 16, ":WAV:TRAC SPE2"},
      {false, false, {0, 0}, 14, nullptr},         {true, false, {0, 0}, 19, nullptr},
      {true, true, {0, 3}, 19, ":WAV:TRAC AUX6"},  {false, false, {3, 3}, 3, ":WAV:TRAC I2"},
  };
  inst.ReplyToEveryQuery("U1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    inst.ClearLog();
    model.OptMotor = c.motor1, model.OptMotor2 = c.motor2, model.types = c.types;
    // Set afresh in each pass, since the read-back of the pass before answers "U1" and replaces
    // the trace.
    g.Trace = c.trace;
    ASSERT_EQ(g.SetTrace(model, id), 0);
    EXPECT_EQ(Sent(), (c.sent ? Commands{c.sent, ":WAV:TRAC?"} : Commands{}));
  }
  // One past the last row, 21. This throws, unlike a motor row whose unit is absent.
  g.Trace = 22;
  EXPECT_EQ(Thrown([&] { g.SetTrace(model, id); }), "SetTrace::Parameter Error");
}

TEST_F(WaveTest, SaveSendsEverythingWhateverTheMaskAndReportsNothing) {
  AnswerEveryQuery("0");
  g.Format = 1, g.Trace = 2, g.Start = 10, g.End = 99;
  EXPECT_EQ(g.Save(model, id, 0), 0);
  Commands sets;
  for (const std::string& s : Sent())
    if (s.back() != '?') sets.push_back(s);
  EXPECT_EQ(sets, (Commands{":WAV:FORM FLO", ":WAV:TRAC U2", ":WAV:STAR 10", ":WAV:END 99"}));
  inst.NoReplyTo(2);  // the format's read-back
  EXPECT_EQ(g.Save(model, id, -1), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryFormat::Error")), 1);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(WaveTest, LoadReadsInOrderAndANoughtLengthIsTheFullTrace) {
  inst.Reply(":WAV:FORM?", "flo");
  inst.Reply(":WAV:SRAT?", "2.0E+06");
  inst.Reply(":WAV:LENG?", "0");
  // Answers the queries without a reply of their own: trace, start and end.
  inst.ReplyToEveryQuery("7");
  g.Length = 5;
  EXPECT_EQ(g.Load(model, id), 0);
  EXPECT_EQ(Sent(), (Commands{":WAV:FORM?", ":WAV:SRAT?", ":WAV:TRAC?", ":WAV:STAR?", ":WAV:END?", ":WAV:LENG?"}));
  EXPECT_EQ(g.Format, 1);
  EXPECT_EQ(g.SamplingRate, 2.0e6);
  EXPECT_EQ(g.End, 7);
  EXPECT_EQ(g.Length, 2002);
}

// The record length sizes the waveform block: a length beyond the
// record is the query's error, and no block is asked for beyond it.
TEST_F(WaveTest, AWaveLengthBeyondTheRecordIsRefused) {
  // 2002 is the longest record accepted, so 2003 is the first refused; 2147483648 is one more than
  // a signed 32-bit int can hold.
  for (const char* reply : {"2003", "600000000", "2147483648", "-1"}) {
    SCOPED_TRACE(reply);
    inst.Reply(":WAV:LENG?", reply);
    g.Length = 2002;
    EXPECT_EQ(Thrown([&] { g.QueryLength(model, id); }), "QueryLength::Error");
    EXPECT_EQ(g.Length, 2002);
  }
  // QueryWaveVal takes no id, so the model needs its own.
  model.DeviceId = id;
  inst.ClearLog();
  std::vector<float> values;
  // Written straight into the record, past the check in QueryLength, so QueryWaveVal has to refuse
  // it by itself before asking for the block.
  g.Length = 2003;
  EXPECT_EQ(model.QueryWaveVal(&values), 1);
  EXPECT_EQ(inst.Count(":WAV:SEND?"), 0);
}

TEST_F(WaveTest, TheFileGivesBackTheGroupAndDefaultsTheLength) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("w.ini"));
  g.Format = 1, g.SamplingRate = 1.5, g.Trace = 21, g.Start = 3, g.End = 4, g.Length = 100;
  g.EquipmentToFile(model, file, QStringLiteral("EQWAVE1"), nullptr);
  CEqQX9600 other;
  other.Wave.FileToEquipment(other, file, QStringLiteral("EQWAVE1"));
  EXPECT_EQ(other.Wave.Trace, 21);
  EXPECT_EQ(other.Wave.SamplingRate, 1.5);
  EXPECT_EQ(other.Wave.Length, 100);
  // The object still holds trace 21 and length 100 from the first section, so the absent section
  // has to overwrite them with defaults.
  other.Wave.FileToEquipment(other, file, QStringLiteral("EQWAVE2"));
  EXPECT_EQ(other.Wave.Trace, 0);
  EXPECT_EQ(other.Wave.Length, 2002);
}

using IdentifyTest = qx9600test::GroupTest;

TEST_F(IdentifyTest, StatusRepliesAndTheirGates) {
  inst.Reply(":HSP:STAT?", "star");
  EXPECT_EQ(eq.Hspeed.QueryStatus(eq, id), 0);  // no high-speed option: nothing asked
  EXPECT_TRUE(Sent().empty());
  eq.OptHighSpeed = true;
  eq.Hspeed.QueryStatus(eq, id);
  EXPECT_EQ(eq.Hspeed.HspeedStatus, 2);

  // Matching respects case here, unlike the high-speed status above: "ON" is a state and "on" is
  // none.
  struct Case {
    const char* reply;
    int status;
  } const cases[] = {{"ON", 1}, {"OFF", 0}, {"1", 1}, {"on", -1}, {"0", 0}, {"2", -1}};  // -1: no state
  eq.ACQuisition.StreamStatus = 5;
  EXPECT_EQ(eq.ACQuisition.QueryAcqStreamStatus(eq, id), 0);  // no "DS": left as it was
  EXPECT_EQ(eq.ACQuisition.StreamStatus, 5);
  eq.OptDS = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":ACQ:STR:STAT?", c.reply);
    // The state left by the previous case: 1 when "on" fails, 0 when "2" fails.
    const int before = eq.ACQuisition.StreamStatus;
    if (c.status < 0) {
      EXPECT_EQ(Thrown([&] { eq.ACQuisition.QueryAcqStreamStatus(eq, id); }), "QueryAcqStreamStatus::Error");
      EXPECT_EQ(eq.ACQuisition.StreamStatus, before);
    } else {
      eq.ACQuisition.QueryAcqStreamStatus(eq, id);
      EXPECT_EQ(eq.ACQuisition.StreamStatus, c.status);
    }
  }
  EXPECT_EQ(Thrown([&] { eq.ACQuisition.QueryAcqStreamStatus(eq, -1); }), "QueryAcqStreamStatus::Error");
}

TEST_F(IdentifyTest, ModuleSerialsAreAskedBySlot) {
  // Slots count from 0 and the command's elements from 1, so slot 0 asks ELEM1.
  inst.Reply(":SYST:ELEM1:SER?", "S123");
  EXPECT_EQ(eq.System.QueryElementModule(eq, id, 0), 0);
  EXPECT_EQ(eq.System.ModuleSerial[0], QStringLiteral("S123"));
  EXPECT_EQ(eq.GetModuleName(0), QStringLiteral("S123"));
  inst.ClearLog();
  for (int slot : {7, -1})
    EXPECT_EQ(Thrown([&] { eq.System.QueryElementModule(eq, id, slot); }), "QueryElementModule::Element Num Error");
  EXPECT_TRUE(Sent().empty());
}

TEST(SyncSourceListTest, RowsFollowElementsAndMotorOptions) {
  struct Case {
    int elements;
    bool motor1, motor2;
    QStringList tokens;
  } const cases[] = {
      {3, false, false, {"U1", "I1", "U2", "I2", "U3", "I3", "EXT", "NONE"}},
      {3, true, false, {"U1", "I1", "U2", "I2", "U3", "I3", "EXT", "Z1", "NONE"}},
      {3, false, true, {"U1", "I1", "U2", "I2", "U3", "I3", "EXT", "Z3", "NONE"}},
      {1, false, false, {"U1", "I1", "EXT", "NONE"}},
  };
  for (const Case& c : cases) {
    CEqQX9600 eq;
    // Rebuild reads these fields, so they have to be set before it runs.
    eq.ElementNum = c.elements, eq.OptMotor = c.motor1, eq.OptMotor2 = c.motor2;
    eq.SyncSourceList.Rebuild(eq);
    QStringList tokens;
    for (const auto& row : eq.SyncSourceList.Rows()) tokens << row.token;
    EXPECT_EQ(tokens, c.tokens);
  }
  CEqQX9600 full;  // seven elements as built
  full.OptMotor = full.OptMotor2 = true;
  full.SyncSourceList.Rebuild(full);
  const auto rows = full.SyncSourceList.Rows();
  // Seven elements give 14 rows, then come EXT, one Z row for each motor option, and NONE: 14 + 1
  // + 2 + 1 = 18.
  ASSERT_EQ(rows.size(), 18u);
  EXPECT_EQ(rows[15].text, QStringLiteral("Z Phase1(ChD)"));
  EXPECT_EQ(rows[16].flags, qx9600::SyncSourceList::kMotor2);
  EXPECT_EQ(rows.back().token, QStringLiteral("NONE"));
  // Row 17 is the last; an index past it yields an empty token.
  EXPECT_EQ(full.SyncSourceList.Token(18), QString());
}

}  // namespace
