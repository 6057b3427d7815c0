// The QX9600's cursor group.
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;

// Checks the cursor group against a scripted instrument: a test plants replies or field values,
// calls a query, load, save or file method, then compares the commands sent and the rows left in
// Entries. Entries[0] holds the wave cursor, [1] the trend cursor and [2] the bar cursor. A save
// reads settings back as it goes, so Sets() drops the commands ending in '?' before the order is
// compared. The last test does the same kind of check for the communication settings.
class CursorTest : public qx9600test::GroupTest {
 protected:
  Commands Sets() const {
    Commands out;
    for (const std::string& s : Sent())
      if (s.back() != '?') out.push_back(s);
    return out;
  }
  CEqQX9600::CCursor& g = eq.Cursor;
};

TEST_F(CursorTest, WaveTraceAndPathRepliesIgnoreCase) {
  // "i7" lands on row 13; row 1 goes out as I1 further down, so current n sits at row 2n - 1.
  inst.Reply(":CURS:WAVE:TRAC1?", "i7");
  inst.Reply(":CURS:WAVE:TRAC2?", "X9");
  inst.Reply(":CURS:WAVE:PATH?", "mid");
  g.Entries[0].Trace2 = 4;
  // "X9" names no trace: garbled, the query fails and the trace stays.
  EXPECT_FALSE(Thrown([&] { g.QueryWaveTrace(eq, id); }).empty());
  EXPECT_EQ(g.QueryWavePath(eq, id), 0);
  EXPECT_EQ(g.Entries[0].Trace1, 13);
  EXPECT_EQ(g.Entries[0].Trace2, 4);
  EXPECT_EQ(g.Entries[0].Path, 2);
}

TEST_F(CursorTest, BeforeInitialisationNoBarCursorIsTouched) {
  // With each query answered, the missing bar commands come from the option not being set rather
  // than from a load that ended early.
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0), 0);
  for (const std::string& s : Sent()) EXPECT_EQ(s.find(":CURS:BAR"), std::string::npos) << s;
  EXPECT_EQ(Sent().front(), ":CURS:WAVE:STAT?");
}

TEST_F(CursorTest, SaveSendsEveryCursorSettingInOrder) {
  eq.OptG5 = true;  // the bar cursor needs the harmonics option
  eq.OptMotor = true;
  inst.ReplyToEveryQuery("0");
  g.Entries[0] = {.State = 1, .Trace1 = 14, .Trace2 = 17, .Position1 = 1.5, .Position2 = 2.5, .Path = 1, .Link = 1};
  g.Entries[1] = {.State = 1, .Trace1 = 3, .Trace2 = 4, .Position1 = 5.0, .Position2 = 6.0, .Path = 0, .Link = 0};
  g.Entries[2] = {.State = 1, .Trace1 = 0, .Trace2 = 0, .Position1 = 7.0, .Position2 = 8.0, .Path = 0, .Link = 1};
  EXPECT_EQ(g.Save(eq, id, 0), 0);
  // The trend and bar links follow the positions of all three cursors, while the wave link stays
  // inside its own block. Row 14 becomes SPE and path 1 becomes MIN, but trend traces go out as
  // plain numbers.
  EXPECT_EQ(Sets(), (Commands{":CURS:WAVE:STAT 1", ":CURS:WAVE:PATH MIN", ":CURS:WAVE:TRAC1 SPE",
                              ":CURS:WAVE:POS1 1.500000", ":CURS:WAVE:POS2 2.500000", ":CURS:WAVE:LINK 1",
                              ":CURS:TREN:STAT 1", ":CURS:TREN:TRAC1 3", ":CURS:TREN:TRAC2 4", ":CURS:TREN:POS1 5.000000",
                              ":CURS:TREN:POS2 6.000000", ":CURS:BAR:STAT 1", ":CURS:BAR:POS1 7.000000",
                              ":CURS:BAR:POS2 8.000000", ":CURS:TREN:LINK 0", ":CURS:BAR:LINK 1"}));
  // AUX2 (row 17) without the AUX option is not sent; both traces are read back.
  EXPECT_EQ(inst.Count(":CURS:WAVE:TRAC2?"), 1);
}

// A path or trace row from a damaged file is skipped with a warning; the
// rest is sent and nothing is reported.
TEST_F(CursorTest, RowsWithoutPlaceAreSkipped) {
  inst.ReplyToEveryQuery("0");
  // Path 3 and trace 18 lie one past MID (2) and AUX2 (17).
  g.Entries[0].Path = 3;
  g.Entries[0].Trace1 = 18;
  g.Entries[0].Trace2 = 1;
  EXPECT_EQ(g.Save(eq, id, 0), 0);
  const Commands sets = Sets();
  EXPECT_EQ(std::count(sets.begin(), sets.end(), ":CURS:WAVE:TRAC2 I1"), 1);
  for (const std::string& s : sets) EXPECT_EQ(s.find(":CURS:WAVE:PATH "), std::string::npos) << s;
  EXPECT_EQ(inst.Count(":CURS:WAVE:PATH?"), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetWaveTrace::Parameter Error")), 1);
  EXPECT_EQ(Posts(), 0);
  // The read-back inside Save may have replaced the row, so it is set again. Called directly, the
  // setter throws the text that Save only logged.
  g.Entries[0].Trace1 = 18;
  EXPECT_EQ(Thrown([&] { g.SetWaveTrace(eq, id); }), "SetWaveTrace::Parameter Error");
}

TEST_F(CursorTest, TheFileGivesBackTheGroup) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("c.ini"));
  g.Entries[0] = {.State = 1, .Trace1 = 17, .Trace2 = 13, .Position1 = 1.25, .Position2 = 2.0, .Path = 2, .Link = 1};
  g.Entries[2].Position2 = -4.5;
  g.EquipmentToFile(eq, file, QStringLiteral("EQCURSOR1"), nullptr);
  CEqQX9600 other;
  other.Cursor.FileToEquipment(other, file, QStringLiteral("EQCURSOR1"));
  EXPECT_EQ(other.Cursor.Entries[0].Trace1, 17);
  EXPECT_EQ(other.Cursor.Entries[0].Path, 2);
  EXPECT_EQ(other.Cursor.Entries[0].Position1, 1.25);
  EXPECT_EQ(other.Cursor.Entries[2].Position2, -4.5);
  // A section the file does not hold resets the group: Trace1 goes from 17 to 0 instead of keeping
  // the last load.
  other.Cursor.FileToEquipment(other, file, QStringLiteral("EQCURSOR2"));
  EXPECT_EQ(other.Cursor.Entries[0].Trace1, 0);
}

using CommunicateTest = qx9600test::GroupTest;

TEST_F(CommunicateTest, LoadReadsStatusAndAFailedSaveIsNotReported) {
  inst.Reply(":COMM:STAT?", "12");
  inst.ReplyToEveryQuery("1");
  EXPECT_EQ(eq.Communicate.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":COMM:HEAD?", ":COMM:OVER?", ":COMM:VERB?", ":COMM:STAT?"}));
  EXPECT_EQ(eq.Communicate.Status, 12);
  inst.ClearLog();
  // The count restarts with the cleared log: command 1 sets the header, command 2 asks for it and
  // stays unanswered, so the save ends after two commands.
  inst.NoReplyTo(2);  // the header's read-back
  EXPECT_EQ(eq.Communicate.Save(eq, id, 0), 1);
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryHeader::Error")), 1);
  EXPECT_EQ(Posts(), 0);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.ini"));
  eq.Communicate.Overlap = 5;
  eq.Communicate.EquipmentToFile(eq, file, QStringLiteral("EQCOMMUNICATE1"), nullptr);
  CEqQX9600 other;
  other.Communicate.FileToEquipment(other, file, QStringLiteral("EQCOMMUNICATE1"));
  EXPECT_EQ(other.Communicate.Overlap, 5);
  EXPECT_EQ(other.Communicate.Status, 12);
}

}  // namespace
