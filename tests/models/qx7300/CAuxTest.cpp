// The auxiliary-input group: traffic, reply forms, index checks, the AUX
// option gate, Save masks, quoted texts, settings-file keys and setup-block
// fields.
#include <QFile>

#include "GroupFixture.h"
#include "framework/Profile.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace caux_test {

namespace {

using grouptest::Commands;
using Aux = CEqQX7300::CAux;
namespace ax = records::aux;

// Every query ends in a question mark, so the last character is enough to drop the read-backs.
// Quoted texts end in a quote, so a name with a question mark at its end would still count as a
// set. The strings must not be empty, because back() needs a character.
Commands SetsOnly(const Commands& sent) {
  Commands sets;
  for (const std::string& s : sent)
    if (s.back() != '?') sets.push_back(s);
  return sets;
}

class AuxTest : public grouptest::GroupTest {
 protected:
  // The option opens the gate for the traffic and file tests. Legal() comes after the base setup
  // so that the scaling and A value hold sendable numbers when a test begins.
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptionAUX = 1;
    Legal();
  }
  // The scaling and A value of a fresh record (or of a read-back answering
  // "0") are no values the instrument takes: the lowest it does instead.
  void Legal() {
    for (Aux::Entry& e : g.Entries) e.Scaling = e.Avalue = 1.0;
  }
  QString IniFile() { return testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/aux.ini"); }
  Aux& g = eq.Aux;
};

TEST_F(AuxTest, WithoutTheOptionNothingIsSentOrWritten) {
  eq.OptionAUX = 0;
  g.Entries[0].Range = 3;
  g.Entries[0].Name = QStringLiteral("Kept");
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0, -1), 0);
  EXPECT_EQ(ax::QueryRange(eq, id, g, 1), 0);
  EXPECT_EQ(ax::SetCalculate(eq, id, g, 0), 0);
  EXPECT_EQ(ax::QueryCalculate(eq, id, g, 7), 0);  // the gate comes before the index check
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(g.Entries[0].Range, 3);

  const QString file = IniFile();
  // A file left over at this path would make the exists check below fail although nothing was
  // written.
  QFile::remove(file);
  g.EquipmentToFile(eq, file, QStringLiteral("EQAUX1"), nullptr);
  EXPECT_FALSE(QFile::exists(file));
  g.FileToEquipment(eq, file, QStringLiteral("EQAUX1"));
  EXPECT_EQ(g.Entries[0].Name, QStringLiteral("Kept"));
  EXPECT_EQ(testlog::Count(QStringLiteral("Not -AUX")), 2);

  // The setup block is not gated.
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  g.SaveSetup(eq, id, block);
  // The block counts the ranges backwards: it holds 9 minus the position in the list, so position
  // 3 is stored as 6. The option is still off here, yet the field is written.
  EXPECT_EQ(groups::BlockReader(block).Word16(0x0C74), 9 - 3);
}

TEST_F(AuxTest, LoadQueriesAux1ThenAux2) {
  // Inside a quoted text a doubled quote stands for one, so this reply has to be stored as
  // Tor"que.
  inst.Reply(":AUX2:NAME?", "\"Tor\"\"que\"");
  inst.Reply(":AUX2:UNIT?", "\"Nm\"");
  inst.Reply(":AUX2:SCAL?", "2.5000");
  inst.Reply(":AUX2:AUTO?", "1");
  inst.Reply(":AUX2:RANG?", "20.00e+00");
  inst.Reply(":AUX2:LSC:AVAL?", "1.500000E+00");
  inst.Reply(":AUX2:LSC:BVAL?", "-2.0E-01");
  inst.Reply(":AUX2:LSC:CALC:P2Y?", "7.5E+00");
  inst.Reply(":AUX2:FILT:LINE?", "1.0E+03");
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);

  const Commands aux1{":AUX1:NAME?",         ":AUX1:UNIT?",         ":AUX1:SCAL?",         ":AUX1:AUTO?",
                      ":AUX1:RANG?",         ":AUX1:LSC:AVAL?",     ":AUX1:LSC:BVAL?",     ":AUX1:LSC:CALC:P1X?",
                      ":AUX1:LSC:CALC:P1Y?", ":AUX1:LSC:CALC:P2X?", ":AUX1:LSC:CALC:P2Y?", ":AUX1:FILT:LINE?"};
  Commands both = aux1;
  // The loop variable is a copy, so aux1 stays as it is while the digit at position 4, right after
  // ":AUX", is exchanged. The comparison then demands all twelve queries of AUX1 before the first
  // one of AUX2.
  for (std::string c : aux1) both.push_back(c.replace(4, 1, "2"));
  EXPECT_EQ(Sent(), both);

  const Aux::Entry& e = g.Entries[1];
  EXPECT_EQ(e.Name, QStringLiteral("Tor\"que"));
  EXPECT_EQ(e.Unit, QStringLiteral("Nm"));
  EXPECT_EQ(e.Scaling, 2.5);
  EXPECT_EQ(e.Auto, 1);
  EXPECT_EQ(e.Range, 8);  // tokens compared without regard to case
  EXPECT_EQ(e.Avalue, 1.5);
  EXPECT_EQ(e.Bvalue, -0.2);
  // The four points are stored as P1X, P1Y, P2X, P2Y, so index 3 is P2Y.
  EXPECT_EQ(e.Calculate[3], 7.5);
  EXPECT_EQ(e.FilterLine, 2);
  // Empty replies: empty texts, 0, the first token.
  EXPECT_TRUE(g.Entries[0].Name.isEmpty());
  EXPECT_EQ(g.Entries[0].Range, 0);
  EXPECT_EQ(g.Entries[0].Auto, 0);
}

TEST_F(AuxTest, RepliesTakeTheirForms) {
  struct Case {
    const char* reply;
    int autoRange;
  };
  for (const Case& c : {Case{"ON", 1}, Case{"1", 1}, Case{"on", 1}, Case{"OFF", 0}, Case{"0", 0}}) {
    inst.Reply(":AUX1:AUTO?", c.reply);
    // The 7 is a value no reply gives. A query that returned without storing would leave it and
    // fail the check.
    g.Entries[0].Auto = 7;
    ax::QueryAuto(eq, id, g, 1);
    EXPECT_EQ(g.Entries[0].Auto, c.autoRange) << c.reply;
  }
  // Nothing, or a number that is none, names no state: the query fails and
  // the value stays.
  for (const char* garbled : {" ", "NAN", "INF"}) {
    inst.Reply(":AUX1:AUTO?", garbled);
    g.Entries[0].Auto = 7;
    // Thrown gives the text of the exception, or an empty one if none came, so a non-empty result
    // means the query failed.
    EXPECT_FALSE(Thrown([&] { ax::QueryAuto(eq, id, g, 1); }).empty()) << garbled;
    EXPECT_EQ(g.Entries[0].Auto, 7) << garbled;
  }
  // A range of no list (nor a position in it) fails the query, the value
  // stays.
  for (const char* garbled : {"15.0E+00", "", "NAN", "99999"}) {
    // The first text is a plausible number but no entry of the list, and 99999 shows that a plain
    // number is not taken as a position unless it lies within the list.
    inst.Reply(":AUX1:RANG?", garbled);
    g.Entries[0].Range = 4;
    EXPECT_FALSE(Thrown([&] { ax::QueryRange(eq, id, g, 1); }).empty()) << garbled;
    EXPECT_EQ(g.Entries[0].Range, 4) << garbled;
  }
  // A text that is no number is garbled: the query fails, the value stays.
  inst.Reply(":AUX1:SCAL?", "abc");
  g.Entries[0].Scaling = 3.0;
  EXPECT_FALSE(Thrown([&] { ax::QueryScaling(eq, id, g, 1); }).empty());
  EXPECT_EQ(g.Entries[0].Scaling, 3.0);
}

TEST_F(AuxTest, SetsSendInTheirFormatsThenReadBack) {
  inst.ReplyToEveryQuery("0");
  Aux::Entry& e = g.Entries[1];
  e.Name = QStringLiteral("Sp\"eed");
  e.Unit = QStringLiteral("rpm");
  // Four decimals are sent and the last one is rounded, giving 1.2346. The setup block cuts the
  // same value to 1.2345 instead, so the two paths must not share their conversion.
  e.Scaling = 1.23456;
  e.Auto = 1;
  e.Range = 8;
  ax::SetName(eq, id, g, 2);
  ax::SetUnit(eq, id, g, 2);
  ax::SetScaling(eq, id, g, 2);
  ax::SetAuto(eq, id, g, 2);
  ax::SetRange(eq, id, g, 2);
  EXPECT_EQ(Sent(), (Commands{":AUX2:NAME \"Sp\"\"eed\"", ":AUX2:NAME?", ":AUX2:UNIT \"rpm\"", ":AUX2:UNIT?",
                              ":AUX2:SCAL 1.2346", ":AUX2:SCAL?", ":AUX2:AUTO ON", ":AUX2:AUTO?",
                              ":AUX2:RANG 20.00E+00", ":AUX2:RANG?"}));
}

// Index 0 stands for both inputs, but the order differs by field. The A value is sent to both
// inputs and then read from both; the calculation points finish one input, read-back included,
// before the next begins.
TEST_F(AuxTest, IndexZeroTakesBothInputs) {
  inst.ReplyToEveryQuery("0");
  g.Entries[0].Avalue = 100000.0;
  g.Entries[1].Avalue = 0.5;
  ax::SetAvalue(eq, id, g, 0);
  EXPECT_EQ(Sent(), (Commands{":AUX1:LSC:AVAL 1.000000e+05", ":AUX2:LSC:AVAL 5.000000e-01", ":AUX1:LSC:AVAL?",
                              ":AUX2:LSC:AVAL?"}));

  // The calculation points: AUX1 sent and read back, then AUX2.
  inst.ClearLog();
  g.Entries[1].Calculate = {1.0, 2.0, 3.0, 4.0};
  ax::SetCalculate(eq, id, g, 0);
  const Commands sent = Sent();
  // Each input takes four sets and four queries, 2 * (4 + 4) = 16. AUX2 therefore starts at index
  // 8, its last set is at 11 and its last query at 15.
  ASSERT_EQ(sent.size(), 16u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 5),
            (Commands{":AUX1:LSC:CALC:P1X 0.000000e+00", ":AUX1:LSC:CALC:P1Y 0.000000e+00",
                      ":AUX1:LSC:CALC:P2X 0.000000e+00", ":AUX1:LSC:CALC:P2Y 0.000000e+00", ":AUX1:LSC:CALC:P1X?"}));
  EXPECT_EQ(sent[8], ":AUX2:LSC:CALC:P1X 1.000000e+00");
  EXPECT_EQ(sent[11], ":AUX2:LSC:CALC:P2Y 4.000000e+00");
  EXPECT_EQ(sent[15], ":AUX2:LSC:CALC:P2Y?");
}

// Both -1 and 3 lie just outside the legal range, in which 0 means both inputs. The calculation
// functions are listed too, since they handle four commands per input and still have to refuse the
// index before the first one.
TEST_F(AuxTest, AnIndexAboveTwoThrowsBeforeSending) {
  struct Case {
    int (*op)(CEquipment&, int, records::AuxRecord&, int);
    int index;
    const char* text;
  };
  const Case cases[] = {{ax::QueryName, 3, "QueryName::Parameter Error"},
                        {ax::SetName, -1, "SetName::Parameter Error"},
                        {ax::QueryLineFilter, 3, "QueryLineFilter::Parameter Error"},
                        {ax::SetBvalue, 3, "SetBvalue::Parameter Error"},
                        {ax::QueryCalculate, 3, "QueryCalculate::Parameter Error"},
                        {ax::SetCalculate, -1, "SetCalculate::Parameter Error"}};
  for (const Case& c : cases) {
    try {
      c.op(eq, id, g, c.index);
      ADD_FAILURE() << c.text;
    } catch (const CQxException& e) {
      EXPECT_EQ(e.message, QString::fromLatin1(c.text));
    }
  }
  EXPECT_TRUE(Sent().empty());
}

// For name, unit, scaling, auto and range the bit itself picks the input and the index is ignored,
// so index 2 with 0x2 still sends the name of AUX1. The A value, the B value and the points follow
// the index, where 0 means both. One points bit sends all four coordinates. With -1 and index 2,
// the first fields go to both inputs, the later ones to AUX2 only, and the line filter to AUX1
// alone.
TEST_F(AuxTest, SaveCallsTheSetsItsMaskSelects) {
  struct Case {
    int index;
    int mask;
    Commands sets;
  };
  const Case cases[] = {
      {2, 0, {}},
      {2, 0x2, {":AUX1:NAME \"\""}},  // the name and unit bits name their input
      {1, 0x4 | 0x40, {":AUX2:NAME \"\"", ":AUX2:UNIT \"\""}},
      {0, 0x8 | 0x100, {":AUX1:SCAL 1.0000", ":AUX2:AUTO OFF"}},
      {1, 0x400, {":AUX2:RANG 50.0E-03"}},
      {2, 0x4000, {":AUX2:LSC:AVAL 1.000000e+00"}},  // A, B and the points take the index
      {0, 0x8000, {":AUX1:LSC:BVAL 0.000000e+00", ":AUX2:LSC:BVAL 0.000000e+00"}},
      {1,
       0x20000,
       {":AUX1:LSC:CALC:P1X 0.000000e+00", ":AUX1:LSC:CALC:P1Y 0.000000e+00", ":AUX1:LSC:CALC:P2X 0.000000e+00",
        ":AUX1:LSC:CALC:P2Y 0.000000e+00"}},
      {2, 0x1 | 0x1000 | 0x2000, {}},
      {2,
       -1,
       {":AUX1:NAME \"\"", ":AUX2:NAME \"\"", ":AUX1:UNIT \"\"", ":AUX2:UNIT \"\"", ":AUX1:SCAL 1.0000",
        ":AUX2:SCAL 1.0000", ":AUX1:AUTO OFF", ":AUX2:AUTO OFF", ":AUX1:RANG 50.0E-03", ":AUX2:RANG 50.0E-03",
        ":AUX1:FILT:LINE OFF", ":AUX2:LSC:AVAL 1.000000e+00", ":AUX2:LSC:BVAL 0.000000e+00",
        ":AUX2:LSC:CALC:P1X 0.000000e+00", ":AUX2:LSC:CALC:P1Y 0.000000e+00", ":AUX2:LSC:CALC:P2X 0.000000e+00",
        ":AUX2:LSC:CALC:P2Y 0.000000e+00"}},
  };
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    inst.ClearLog();
    // The read-backs of the previous case stored 0 as scaling and A value. Without renewing them
    // the next case would start from values the instrument does not take, and the expected 1.0000
    // would not appear.
    Legal();
    EXPECT_EQ(g.Save(eq, id, c.index, c.mask), 0);
    EXPECT_EQ(SetsOnly(Sent()), c.sets) << c.mask;
  }
}

// Setting this filter ends with a query that belongs to another group: the answer goes into
// eq.MeasureCalc, not into the AUX record. The bit 0x800 concerns AUX1 even though the index given
// is 2.
TEST_F(AuxTest, TheLineFilterOfAux1IsSentThenTheSamplingClockIsReadBack) {
  inst.Reply(":AUX1:FILT:LINE?", "100.0E+00");
  inst.Reply(":MEAS:SAMP?", "CLKB");
  g.Entries[0].FilterLine = 1;
  g.Entries[1].FilterLine = 2;
  EXPECT_EQ(g.Save(eq, id, 2, 0x800), 0);
  EXPECT_EQ(Sent(), (Commands{":AUX1:FILT:LINE 100.0E+00", ":AUX1:FILT:LINE?", ":MEAS:SAMP?"}));
  // CLKB is the second clock. Counting starts at 1 because 0 is kept for auto.
  EXPECT_EQ(eq.MeasureCalc.Sampling, 2);
  EXPECT_EQ(eq.MeasureCalc.SavedSampling, 2);

  inst.ClearLog();
  // After the filter set and its read-back, the third command is the clock query. Its failure
  // makes the whole save return 1 although the filter itself was already sent and confirmed.
  inst.NoReplyTo(3);  // ":MEAS:SAMP?"
  EXPECT_EQ(g.Save(eq, id, 0, 0x800), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QuerySampling::Error")), 1);
}

// The live value takes the clock that was read. The kept value takes it too, except when
// UpdateRateAutoOnOff is 256 and the live value was 0 before: then 0 is kept. So CLKC with 256
// gives live 3 and kept 0 from auto, but 3 and 3 if the live clock was already 1. The previous
// live value must therefore be looked at before it is overwritten.
TEST_F(AuxTest, SamplingStaysAutoInTheKeptValueWhileTheRateIsAuto) {
  struct Case {
    int rateAuto;
    int liveBefore;
    const char* reply;
    int live;
    int kept;
  };
  // A clock of no list ("FAST", nothing, a position beyond the list): the
  // query fails and both copies keep their clock.
  const Case cases[] = {{256, 0, "CLKC", 3, 0}, {256, 1, "CLKC", 3, 3}, {0, 0, "clka", 1, 1},
                        {0, 2, "FAST", 2, 9},   {256, 0, "", 0, 9},     {0, 2, "99999", 2, 9}};
  for (const Case& c : cases) {
    eq.Rate.UpdateRateAutoOnOff = c.rateAuto;
    eq.MeasureCalc.Sampling = c.liveBefore;
    // No clock has the number 9, so finding it afterwards proves that the kept value was not
    // touched.
    eq.MeasureCalc.SavedSampling = 9;
    inst.Reply(":MEAS:SAMP?", c.reply);
    // The table needs no column for failure: an expected 9 can only be the preset value, so it
    // marks the rows whose query has to throw.
    const bool garbled = c.kept == 9;
    EXPECT_EQ(Thrown([&] { eq.MeasureCalc.QuerySampling(eq, id); }), garbled ? "QuerySampling::Error" : "") << c.reply;
    EXPECT_EQ(eq.MeasureCalc.Sampling, c.live) << c.reply;
    EXPECT_EQ(eq.MeasureCalc.SavedSampling, c.kept) << c.reply;
  }
}

TEST_F(AuxTest, AControlCharacterInATextIsRefusedBeforeSending) {
  inst.Reply(":AUX1:NAME?", "\"Old\"");
  inst.ReplyToEveryQuery("0");
  g.Entries[0].Name = QStringLiteral("Bad\tName");
  try {
    ax::SetName(eq, id, g, 1);
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("SetName::Parameter Error"));
  }
  EXPECT_TRUE(Sent().empty());

  // From a settings file: skipped with a warning, read back, the save goes on.
  EXPECT_EQ(g.Save(eq, id, 1, 0x2 | 0x20), 0);
  EXPECT_EQ(Sent(), (Commands{":AUX1:NAME?", ":AUX1:UNIT \"\"", ":AUX1:UNIT?"}));
  EXPECT_EQ(g.Entries[0].Name, QStringLiteral("Old"));
  EXPECT_EQ(Posts(), 0);
  // The text was refused twice but logged once: the direct call hands its exception to the caller,
  // and only the save writes it to the log.
  EXPECT_EQ(testlog::Count(QStringLiteral("SetName::Parameter Error")), 1);
}

TEST_F(AuxTest, AFailureStopsLoadAndSaveWithOneLogLineAndOnePost) {
  CommRetryPause pause;  // the link itself reports nothing: the post is the group's
  inst.ReplyToEveryQuery("0");
  // NAME? and UNIT? are answered, so the scaling query is the first to fail. Being unanswered it
  // stores nothing, and the scaling is still 1.0 when the save below sends it.
  inst.NoReplyTo(3);  // ":AUX1:SCAL?"
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 3u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryScaling::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CAux")), 1);
  EXPECT_EQ(Posts(), 1);

  // A second failure before the main window handled the first: no new post.
  inst.ClearLog();
  inst.NoReplyTo(2);  // the read-back of AUX1's scaling
  // The two bits ask for the scaling of both inputs. The failed read-back of the first ends the
  // save, so the value for AUX2 stays unsent.
  EXPECT_EQ(g.Save(eq, id, 1, 0x8 | 0x10), 1);
  EXPECT_EQ(Sent(), (Commands{":AUX1:SCAL 1.0000", ":AUX1:SCAL?"}));  // AUX2 is not tried
  EXPECT_EQ(Posts(), 1);                                              // counted from the start

  // A send that fails, once the main window has handled the first report:
  // the link is gone after the first point.
  AppState::Get().CommFailureReported = false;
  inst.ClearLog();
  // The first point still goes out and the next send fails. The error therefore names
  // SetCalculate, whereas a missing reply is reported under the name of the query.
  inst.DropLink(1);
  EXPECT_EQ(g.Save(eq, id, 1, 0x10000), 1);
  EXPECT_EQ(Sent(), (Commands{":AUX1:LSC:CALC:P1X 0.000000e+00"}));
  EXPECT_EQ(testlog::Count(QStringLiteral("SetCalculate::Error")), 1);
  EXPECT_EQ(Posts(), 2);
}

TEST_F(AuxTest, SettingsFileKeysRoundTrip) {
  Aux::Entry& a = g.Entries[0];
  a.Name = QStringLiteral("\"Q\" in");
  a.Unit = QStringLiteral("m/s");
  a.Scaling = 1.5;
  a.Auto = 1;
  a.Range = 6;
  a.Avalue = -2.25;
  a.Calculate = {0.5, 1.0, 2.0, 4.0};
  a.FilterLine = 2;
  // Here the point comes first in the key and the input second: Calculate01 is P1X of AUX2, while
  // Calculate30 is P2Y of AUX1. Swapping the digits would mix up the points of the two inputs in
  // existing files.
  g.Entries[1].Calculate[0] = 9.0;
  g.Entries[1].Range = -4;  // stored without checks
  const QString file = IniFile();
  QFile::remove(file);
  const QString s = QStringLiteral("EQAUX3");
  g.EquipmentToFile(eq, file, s, nullptr);
  const auto key = [&](const char* k) {
    // The default "-" tells a missing key from one that is there but empty.
    return fw::GetPrivateProfileString(s, QString::fromLatin1(k), QStringLiteral("-"), file);
  };
  // Quotes are doubled in the file and halved again on reading, which the comparison of the names
  // below confirms.
  EXPECT_EQ(key("Name0"), QStringLiteral("\"\"Q\"\" in"));
  EXPECT_EQ(key("Scaling0"), QStringLiteral("1.500000"));
  EXPECT_EQ(key("Calculate30"), QStringLiteral("4.000000"));
  EXPECT_EQ(key("Calculate01"), QStringLiteral("9.000000"));  // AUX2's P1X
  EXPECT_EQ(key("FilterLine0"), QStringLiteral("2"));
  EXPECT_EQ(key("Range1"), QStringLiteral("-4"));

  CEqQX7300 other;
  // The reading side has its own gate; with its option off it would keep its fields and the round
  // trip would show nothing.
  other.OptionAUX = 1;
  other.Aux.FileToEquipment(other, file, s);
  const Aux::Entry& o = other.Aux.Entries[0];
  EXPECT_EQ(o.Name, a.Name);
  EXPECT_EQ(o.Unit, a.Unit);
  EXPECT_EQ(o.Scaling, 1.5);
  EXPECT_EQ(o.Auto, 1);
  EXPECT_EQ(o.Range, 6);
  EXPECT_EQ(o.Avalue, -2.25);
  EXPECT_EQ(o.Calculate, a.Calculate);
  EXPECT_EQ(o.FilterLine, 2);
  EXPECT_EQ(other.Aux.Entries[1].Calculate[0], 9.0);
  EXPECT_EQ(other.Aux.Entries[1].Range, -4);

  // Absent keys read as their defaults.
  other.Aux.Entries[0].Scaling = 3.0;
  other.Aux.Entries[0].Name = QStringLiteral("x");
  // This section was never written, so each key is absent. The reader then overwrites the old
  // values with defaults instead of leaving them, so nothing of an earlier state survives.
  other.Aux.FileToEquipment(other, file, QStringLiteral("EQAUX4"));
  EXPECT_EQ(other.Aux.Entries[0].Scaling, 0.0);
  EXPECT_TRUE(other.Aux.Entries[0].Name.isEmpty());
  EXPECT_TRUE(Sent().empty());
}

// Names take ten bytes each, at 0x0C80 and 0x0C8A, the last one for the closing zero. Scaling is
// an integer in steps of 0.0001, and cutting it makes 1.23456 come back as 1.2345. Ranges are
// stored as 9 minus the position, points and A value as doubles, which return unchanged.
TEST_F(AuxTest, SetupBlockFieldsAndTheirInverse) {
  Aux::Entry& a = g.Entries[0];
  a.Name = QStringLiteral("Torque-Sensor");  // 13 characters: 9 kept with the zero
  a.Unit = QStringLiteral("N\u00b7m");
  a.Scaling = 1.23456;
  a.Auto = 1;
  a.Range = 8;
  a.Avalue = 0.125;
  a.Calculate = {1.0, 2.0, 3.0, -4.0};
  a.FilterLine = 1;
  g.Entries[1].Name = QStringLiteral("ABCDEFGHIJKL");
  g.Entries[1].Scaling = 2.00009;
  g.Entries[1].Range = 0;
  g.Entries[1].FilterLine = 2;
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  const groups::BlockReader io(block);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[0x0C80])), "Torque-Se");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[0x0C8A])), "ABCDEFGHI");
  // The dot is the second character of the unit. It takes one byte here; in UTF-8 it would take
  // two and shift the rest of the text.
  EXPECT_EQ(block[0x0C95], 0xB7);  // Latin-1
  EXPECT_EQ(io.Word32(0x0C78), 12345u);
  // 2.00009 * 10000 is 20000.9. Rounding would give 20001, so this value tells cutting from
  // rounding.
  EXPECT_EQ(static_cast<std::int32_t>(io.Word32(0x0C7C)), 20000);  // truncated toward zero
  EXPECT_EQ(io.Word16(0x0C70), 1);
  EXPECT_EQ(io.Word16(0x0C74), 1);  // 20 V
  EXPECT_EQ(io.Word16(0x0C76), 9);  // 50 mV
  EXPECT_EQ(io.Word16(0x0CA8), 1);
  EXPECT_EQ(io.Word16(0x0CAA), 2);
  double d = 0.0;
  io.F64(0x0C38, d);
  EXPECT_EQ(d, -4.0);
  io.F64(0x0C10, d);
  EXPECT_EQ(d, 0.125);

  CEqQX7300 other;
  other.Aux.LoadSetup(other, 0, block);
  const Aux::Entry& o = other.Aux.Entries[0];
  EXPECT_EQ(o.Name, QStringLiteral("Torque-Se"));
  EXPECT_EQ(o.Unit, a.Unit);
  EXPECT_EQ(o.Scaling, 1.2345);
  EXPECT_EQ(o.Auto, 1);
  EXPECT_EQ(o.Range, 8);
  EXPECT_EQ(o.Calculate, a.Calculate);
  EXPECT_EQ(o.FilterLine, 1);
  EXPECT_EQ(other.Aux.Entries[1].Range, 0);
  EXPECT_EQ(other.Aux.Entries[1].FilterLine, 2);
}

// Range positions run from 0 to 8, which the block holds as 9 down to 1. Position 9 would be
// written as 0, a number that has no range when read, so the save leaves the field alone and the
// load refuses it in turn.
TEST_F(AuxTest, ARangeOrFilterOutsideItsListIsLeftInTheBlockAndTheGroup) {
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  groups::BlockWriter(block).I16(0x0C74, 5);
  groups::BlockWriter(block).I16(0x0CA8, 1);
  g.Entries[0].Range = 9;  // one beyond the list
  // The field already holds 1 in the block, so writing the -1 would show.
  g.Entries[0].FilterLine = -1;
  g.SaveSetup(eq, id, block);
  EXPECT_EQ(groups::BlockReader(block).Word16(0x0C74), 5);
  EXPECT_EQ(groups::BlockReader(block).Word16(0x0CA8), 1);

  groups::BlockWriter(block).I16(0x0C74, 0);  // reads as range 9
  // The filter list ends at 2, so 3 is the first number beyond it.
  groups::BlockWriter(block).I16(0x0CA8, 3);
  g.Entries[0].Range = 4;
  g.Entries[0].FilterLine = 1;
  g.LoadSetup(eq, id, block);
  EXPECT_EQ(g.Entries[0].Range, 4);
  EXPECT_EQ(g.Entries[0].FilterLine, 1);
  // Range and filter of AUX1 are each skipped once on saving and once on loading. AUX2 adds
  // nothing: the save wrote its range 0 as 9, and the load reads that back as a legal position.
  EXPECT_EQ(testlog::Count(QStringLiteral("Skipped")), 4);
  EXPECT_EQ(Posts(), 0);
}

}  // namespace

}  // namespace caux_test
