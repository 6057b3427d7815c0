// The QX8500's cursor and wave groups.
#include <QTemporaryDir>

#include "GroupFixture.h"
#include "framework/Profile.h"

namespace {

using qx8500test::Commands;

// The tests drive the cursor and wave groups of eq against the scripted instrument inst: replies
// are set up first, then a load, save or single query runs, and the commands logged and the fields
// held are compared. Sent() and Count() see only the traffic since the last ClearLog(), so each
// check covers the call just before it. Settings files are checked through a second CEqQX8500.
class CursorWaveTest : public qx8500test::GroupTest {};

TEST_F(CursorWaveTest, CursorOptionsDecideTheKindsSent) {
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(eq.Cursor.Load(eq, id), 0);
  EXPECT_EQ(Sent().size(), 11u);  // wave 6 and trend 5, without bar and FFT
  for (const std::string& c : Sent()) EXPECT_EQ(c.find(":CURS:BAR"), std::string::npos) << c;
  eq.OptionG5 = true;
  inst.ClearLog();
  EXPECT_EQ(eq.Cursor.Save(eq, id), 0);
  // OptionG5 alone adds the bar cursor, while the FFT cursor stays silent until OptionG6 is set
  // too.
  EXPECT_EQ(inst.Count(":CURS:BAR:STAT 0"), 1);
  EXPECT_EQ(inst.Count(":CURS:FFT:STAT 0"), 0);
  eq.OptionG6 = true;
  inst.ClearLog();
  EXPECT_EQ(eq.Cursor.Load(eq, id), 0);
  EXPECT_EQ(Sent().back(), ":CURS:FFT:POS2?");
}

TEST_F(CursorWaveTest, CursorTracesAreTokensOrNumbers) {
  inst.Reply(":CURS:WAVE:TRAC1?", "FFT2");
  inst.Reply(":CURS:WAVE:TRAC2?", "0");
  inst.Reply(":CURS:TREN:TRAC1?", "3");
  // This pattern answers the remaining trace queries with 1. The specific replies above must still
  // win, or the 13, 0 and 3 expected below would read 1.
  inst.ReplyMatching(":CURS:.*:TRAC\\d\\?", "1");
  inst.ReplyToEveryQuery("0");
  eq.Cursor.Cursors[0].Trace = {5, 5};
  EXPECT_EQ(eq.Cursor.Load(eq, id), 0);
  // The token "FFT2" is stored as position 13 and the number "0" as 0. Both places held 5 before,
  // so a value left unread would show.
  EXPECT_EQ(eq.Cursor.Cursors[0].Trace, (std::array<int, 2>{13, 0}));
  EXPECT_EQ(eq.Cursor.Cursors[1].Trace[0], 3);
  inst.ClearLog();
  eq.Cursor.Save(eq, id);
  EXPECT_EQ(inst.Count(":CURS:TREN:TRAC1 3"), 1);
  EXPECT_EQ(inst.Count(":CURS:WAVE:TRAC1 FFT2"), 1);
  EXPECT_EQ(inst.Count(":CURS:WAVE:POS1 0.000000"), 1);
  // A word no list holds is garbled: the load fails and the trace stays.
  inst.Reply(":CURS:WAVE:TRAC2?", "XYZ");
  // The 5 differs from the 0 loaded above, so it survives only if the failed load writes nothing
  // here.
  eq.Cursor.Cursors[0].Trace[1] = 5;
  EXPECT_NE(eq.Cursor.Load(eq, id), 0);
  EXPECT_EQ(eq.Cursor.Cursors[0].Trace[1], 5);
}

TEST_F(CursorWaveTest, CursorKeysCarryTheRecordNumberAfterTheKey) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("c.ini"));
  // The key is the name, the place in the pair from 1, then the record number from 0: Trace[1] of
  // Cursors[1] becomes Trace21, and Position[0] becomes Position11.
  eq.Cursor.Cursors[1].Trace[1] = 4;
  eq.Cursor.Cursors[1].Position[0] = 2.5;
  eq.Cursor.Cursors[3].State = 1;
  eq.Cursor.EquipmentToFile(eq, file, "EQCURSOR1", nullptr);
  EXPECT_EQ(fw::GetPrivateProfileString("EQCURSOR1", "Trace21", "", file), "4");
  EXPECT_EQ(fw::GetPrivateProfileString("EQCURSOR1", "Position11", "", file), "2.500000");
  CEqQX8500 other;
  other.Cursor.FileToEquipment(other, file, "EQCURSOR1");
  EXPECT_EQ(other.Cursor.Cursors[1].Trace[1], 4);
  EXPECT_EQ(other.Cursor.Cursors[3].State, 1);
}

TEST_F(CursorWaveTest, WaveRateAndLengthWaitWhileTheBandIsWide) {
  inst.Reply(":WAV:SRAT?", "NAN");
  inst.Reply(":WAV:LENG?", "0");
  inst.Reply(":WAV:TRAC?", "U1");
  inst.Reply(":WAV:FORM?", "ASC");
  inst.ReplyToEveryQuery("7");
  eq.Wave.SamplingRate = 3.0;
  eq.Wave.Trace = 4;
  // A rate of "NAN" gives 1 and keeps 3.0, yet the whole load below still returns 0.
  EXPECT_EQ(eq.Wave.QuerySampleRate(eq, id), 1);
  EXPECT_EQ(eq.Wave.Load(eq, id), 0);
  EXPECT_EQ(eq.Wave.SamplingRate, 3.0);
  EXPECT_EQ(eq.Wave.Length, 1002);
  EXPECT_EQ(eq.Wave.Trace, 0);
  // With Fband at 1 a load leaves out the rate and length queries, so the 5 set next must stay.
  eq.Harmonics.Fband = 1;
  eq.Wave.Length = 5;
  inst.ClearLog();
  EXPECT_EQ(eq.Wave.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":WAV:FORM?", ":WAV:TRAC?", ":WAV:STAR?", ":WAV:END?"}));
  EXPECT_EQ(eq.Wave.Length, 5);
  inst.ClearLog();
  EXPECT_EQ(eq.Wave.Save(eq, id), 0);
  EXPECT_EQ(Sent().front(), ":WAV:FORM ASC");
}

// The record length sizes the waveform block: a length beyond the
// record is the query's error, and no block is asked for beyond it.
TEST_F(CursorWaveTest, AWaveLengthBeyondTheRecordIsRefused) {
  // 1003 is one past the record of 1002. At four bytes a float, 600000000 would need 2400000000
  // bytes, more than an int can hold.
  for (const char* reply : {"1003", "2147483647", "-5", "600000000"}) {
    SCOPED_TRACE(reply);
    inst.Reply(":WAV:LENG?", reply);
    eq.Wave.Length = 1002;
    EXPECT_EQ(Thrown([&] { eq.Wave.QueryLength(eq, id); }), "QueryLength::Error");
    EXPECT_EQ(eq.Wave.Length, 1002);
  }
  inst.ClearLog();
  std::vector<float> values;
  for (const int length : {1003, 2147483647}) {
    // Length can be set without passing through QueryLength, so QueryWaveVal has to check it again
    // before it asks for the block.
    eq.Wave.Length = length;
    EXPECT_EQ(eq.QueryWaveVal(&values), 1);
  }
  EXPECT_EQ(inst.Count(":WAV:SEND?"), 0);
}

TEST_F(CursorWaveTest, WaveFileDefaultsToTheFullRecord) {
  QTemporaryDir dir;
  CEqQX8500 other;
  other.Wave.Length = 5;
  // No such file exists, so the default of 1002 replaces the 5.
  other.Wave.FileToEquipment(other, dir.filePath("none.ini"), "EQWAVE1");
  EXPECT_EQ(other.Wave.Length, 1002);
  eq.Wave.Length = 500;
  eq.Wave.EquipmentToFile(eq, dir.filePath("w.ini"), "EQWAVE1", nullptr);
  other.Wave.FileToEquipment(other, dir.filePath("w.ini"), "EQWAVE1");
  EXPECT_EQ(other.Wave.Length, 500);
}

}  // namespace
