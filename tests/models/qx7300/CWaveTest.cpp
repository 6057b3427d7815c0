// The wave output group: load order and reply forms, a save that sends
// everything and reports nothing, the trace's option gates, settings-file
// keys and setup-block fields.
#include <QFile>

#include "framework/Profile.h"
#include "GroupFixture.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
namespace wv = records::wave;

class WaveTest : public grouptest::GroupTest {
 protected:
  // The commands that were not queries.
  Commands Sets() const {
    // A query is told by its last character: ":WAV:TRAC?" is dropped and ":WAV:TRAC I2" stays.
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  CEqQX7300::CWave& g = eq.Wave;
};

TEST_F(WaveTest, LoadReadsEverySettingAndKeepsTheFullLength) {
  inst.Reply(":WAV:FORM?", "FLO");
  inst.Reply(":WAV:SRAT?", "2.0E+05");
  // The trace word is matched whatever its case: "torq" gives 13, the code that TORQ has in the
  // save test.
  inst.Reply(":WAV:TRAC?", "torq");
  inst.Reply(":WAV:STAR?", "10");
  inst.Reply(":WAV:END?", "1500");
  inst.Reply(":WAV:LENG?", "2000");
  // The stale 5 must become 1602. That is neither the reply's 2000 nor the span from 10 to 1500,
  // which would be 1491 points; the length query is sent all the same.
  g.Length = 5;
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":WAV:FORM?", ":WAV:SRAT?", ":WAV:TRAC?", ":WAV:STAR?", ":WAV:END?", ":WAV:LENG?"}));
  EXPECT_EQ(g.Format, 1);
  EXPECT_EQ(g.SamplingRate, 2.0e5);
  EXPECT_EQ(g.Trace, 13);
  EXPECT_EQ(g.Start, 10);
  EXPECT_EQ(g.End, 1500);
  EXPECT_EQ(g.Length, 1602);  // the instrument's length is not used
}

TEST_F(WaveTest, SaveSendsEverySettingWhateverTheMaskAndGatesMotorAndAuxTraces) {
  struct Case {
    int trace;
    bool motor, aux;
    int mask;
    bool traceSent;
  };
  // Traces 12 and 13 need the motor option, 14 and 15 the AUX option, and 3 needs neither. The
  // first four rows have exactly one option on, so a gate that looked at the wrong one would fail.
  const Case cases[] = {{13, false, true, -1, false},  // TORQ without the motor option
                        {12, true, false, 0, true},    // SPE with it, mask 0 still sends
                        {14, true, false, 0x4, false},  // AUX1 without the AUX option
                        {15, false, true, 0, true},
                        {3, false, false, 0, true}};
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    inst.ClearLog();
    eq.OptionMTR = c.motor ? 1 : 0;
    eq.OptionAUX = c.aux ? 1 : 0;
    // The record is filled again for each case because a save reads settings back and may change
    // what it holds.
    g.Format = 1, g.Trace = c.trace, g.Start = 2, g.End = 1601;
    EXPECT_EQ(g.Save(eq, id, c.mask), 0);
    Commands expected{":WAV:FORM FLO"};
    if (c.traceSent) expected.push_back(std::string(":WAV:TRAC ") + (c.trace == 12 ? "SPE" : c.trace == 15 ? "AUX2" : "I2"));
    expected.insert(expected.end(), {":WAV:STAR 2", ":WAV:END 1601"});
    EXPECT_EQ(Sets(), expected) << c.trace;
    // A gated trace drops its read-back along with the command.
    EXPECT_EQ(inst.Count(":WAV:TRAC?"), c.traceSent ? 1 : 0) << c.trace;
  }
  // A gated trace set directly: nothing sent, no error.
  inst.ClearLog();
  eq.OptionMTR = 0;
  g.Trace = 12;
  // A gated trace returns 0 quietly, whereas a trace without a token throws groups::ValueError.
  EXPECT_EQ(wv::SetTrace(eq, id, g), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(WaveTest, SaveFailurePostsNothingLoadFailurePostsOnce) {
  // Without the link's own retry report only the group's post tells.
  const CommRetryPause pause;
  inst.ReplyToEveryCommand("0");
  // Set commands count too: ":WAV:FORM" is the first and ":WAV:FORM?" the second.
  inst.NoReplyTo(2);  // the format read-back
  EXPECT_EQ(g.Save(eq, id, -1), 1);
  EXPECT_EQ(Sent().size(), 2u);  // ends at the failure
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryFormat::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CWave")), 1);
  EXPECT_EQ(Posts(), 0);
  EXPECT_FALSE(AppState::Get().CommFailureReported.load());

  // The count starts afresh here, so the third command is the load's trace query, after format and
  // sampling rate.
  inst.NoReplyTo(3);
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryTrace::Error")), 1);
  EXPECT_EQ(Posts(), 1);
}

TEST_F(WaveTest, ATraceWithoutATokenIsSkippedBySaveAndRefusedBySet) {
  // This reply holds for the trace even though every other query is answered "0" by the next line,
  // which is why the trace reads back as 4.
  inst.Reply(":WAV:TRAC?", "U3");
  inst.ReplyToEveryQuery("0");
  g.Trace = 16;  // as a settings file may hold it
  EXPECT_EQ(g.Save(eq, id, -1), 0);
  EXPECT_EQ(Sets(), (Commands{":WAV:FORM ASC", ":WAV:STAR 0", ":WAV:END 0"}));
  EXPECT_EQ(g.Trace, 4);  // read back
  // Save catches the refusal, logs it and goes on to start and end, so it still answers 0 and
  // posts nothing.
  EXPECT_EQ(testlog::Count(QStringLiteral("SetTrace::Parameter Error")), 1);
  EXPECT_EQ(Posts(), 0);

  inst.ClearLog();
  g.Trace = -1;
  EXPECT_THROW(wv::SetTrace(eq, id, g), groups::ValueError);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(WaveTest, SettingsFileKeysRoundTripAndDefaults) {
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/w.ini");
  const QString s = QStringLiteral("EQWAVE1");
  g.Format = 1, g.SamplingRate = 1.5e5, g.Trace = 15, g.Start = -3, g.End = 800, g.Length = 7;
  g.EquipmentToFile(eq, file, s, nullptr);
  // The rate is written with six decimals, so 1.5e5 is stored as 150000.000000.
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("SamplingRate"), QString(), file),
            QStringLiteral("150000.000000"));
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("Trace"), QString(), file), QStringLiteral("15"));

  records::WaveRecord back;
  // Cleared first, so that the 7 expected below can only come from the file.
  back.Length = 0;
  wv::FileToEquipment(back, file, s);
  EXPECT_EQ(back.Format, 1);
  EXPECT_EQ(back.SamplingRate, 1.5e5);
  EXPECT_EQ(back.Trace, 15);
  EXPECT_EQ(back.Start, -3);
  EXPECT_EQ(back.End, 800);
  EXPECT_EQ(back.Length, 7);

  records::WaveRecord none;
  // Values other than the defaults show that missing keys overwrite the record: 0 for these
  // settings, but the full 1602 for the length.
  none.Format = 1, none.Trace = 3, none.End = 9, none.Length = 0;
  wv::FileToEquipment(none, file, QStringLiteral("EQWAVE2"));  // no such section
  EXPECT_EQ(none.Format, 0);
  EXPECT_EQ(none.Trace, 0);
  EXPECT_EQ(none.End, 0);
  EXPECT_EQ(none.SamplingRate, 0.0);
  EXPECT_EQ(none.Length, 1602);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(WaveTest, SetupBlockFieldsAndTheLengthTheyGive) {
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  g.Trace = 13, g.Format = 1, g.Start = 0, g.End = 1601;
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  const groups::BlockReader io(block);
  // Trace and format are 16-bit words side by side, start and end 32-bit words. Bytes 43176 to
  // 43179 lie between the two pairs and must keep their fill.
  EXPECT_EQ(io.Word16(43172), 13);
  EXPECT_EQ(io.Word16(43174), 1);
  EXPECT_EQ(io.Word32(43180), 0u);
  EXPECT_EQ(io.Word32(43184), 1601u);
  EXPECT_EQ(block[43176], 0xAA);  // between the fields: untouched

  // The sampling rate does not come from the block: LoadSetup asks the instrument for it, and that
  // is the one command it sends.
  inst.Reply(":WAV:SRAT?", "5.0E+04");
  // A record apart from eq.Wave, so the values checked below cannot be left over from the save; eq
  // serves the query.
  CEqQX7300::CWave back;
  back.Length = 0;
  EXPECT_EQ(back.LoadSetup(eq, id, block), 0);
  EXPECT_EQ(back.Trace, 13);
  EXPECT_EQ(back.Format, 1);
  EXPECT_EQ(back.End, 1601);
  EXPECT_EQ(back.Length, 1602);
  EXPECT_EQ(back.SamplingRate, 5.0e4);
  EXPECT_EQ(Sent(), (Commands{":WAV:SRAT?"}));
}

}  // namespace
