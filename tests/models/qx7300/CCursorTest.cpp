// The cursor group: traffic of Load and Save, the harmonics gate of the bar
// cursor, the option check of each waveform trace, values with no place in
// their lists, failures, settings-file keys and setup-block fields.
#include <QFile>

#include <algorithm>
#include <map>
#include <optional>

#include "GroupFixture.h"
#include "framework/Profile.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace ccursor_test {

namespace {

using grouptest::Commands;
using Cursor = CEqQX7300::CCursor;
namespace cur = records::cursor;

Commands SetsOnly(const Commands& sent) {
  Commands sets;
  for (const std::string& s : sent)
    if (s.back() != '?') sets.push_back(s);
  return sets;
}

class CursorTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptionG5 = 1;
  }
  // An instrument that answers each query with the value last set.
  void Echo() {
    inst.Handle([this](const std::string& command) -> std::optional<std::string> {
      if (command.back() == '?') {
        const auto it = held.find(command.substr(0, command.size() - 1));
        return it == held.end() ? std::string("0") : it->second;
      }
      const std::size_t blank = command.find(' ');
      held[command.substr(0, blank)] = command.substr(blank + 1);
      return std::nullopt;
    });
  }
  std::map<std::string, std::string> held;
  Cursor& g = eq.Cursor;
  Cursor::Entry& wave = eq.Cursor.Entries[Cursor::kWave];
  Cursor::Entry& trend = eq.Cursor.Entries[Cursor::kTrend];
  Cursor::Entry& bar = eq.Cursor.Entries[Cursor::kBar];
};

TEST_F(CursorTest, LoadReadsTheBarCursorBeforeAndAfterTheTrendLinkage) {
  inst.Reply(":CURS:WAVE:PATH?", "mid");
  inst.Reply(":CURS:WAVE:TRAC1?", "TORQ");
  inst.Reply(":CURS:WAVE:TRAC2?", "I6");
  inst.Reply(":CURS:WAVE:POS2?", "1.2E+02");
  inst.Reply(":CURS:TREN:TRAC2?", "4");
  inst.Reply(":CURS:BAR:POS1?", "15");
  inst.Reply(":CURS:BAR:LINK?", "1");
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);
  const Commands barReads{":CURS:BAR:STAT?", ":CURS:BAR:POS1?", ":CURS:BAR:POS2?"};
  Commands expected{":CURS:WAVE:STAT?",  ":CURS:WAVE:PATH?",  ":CURS:WAVE:TRAC1?", ":CURS:WAVE:TRAC2?",
                    ":CURS:WAVE:POS1?",  ":CURS:WAVE:POS2?",  ":CURS:WAVE:LINK?",  ":CURS:TREN:STAT?",
                    ":CURS:TREN:TRAC1?", ":CURS:TREN:TRAC2?", ":CURS:TREN:POS1?",  ":CURS:TREN:POS2?"};
  expected.insert(expected.end(), barReads.begin(), barReads.end());
  expected.push_back(":CURS:TREN:LINK?");
  expected.insert(expected.end(), barReads.begin(), barReads.end());
  expected.push_back(":CURS:BAR:LINK?");
  EXPECT_EQ(Sent(), expected);
  EXPECT_EQ(wave.Path, 2);
  EXPECT_EQ(wave.Trace1, 13);
  EXPECT_EQ(wave.Trace2, 11);
  EXPECT_EQ(wave.Position2, 120.0);
  EXPECT_EQ(trend.Trace2, 4);
  EXPECT_EQ(bar.Position1, 15.0);
  EXPECT_EQ(bar.Link, 1);

  // Without harmonics the bar cursor is neither read nor changed.
  eq.OptionG5 = 0;
  inst.ClearLog();
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Sent().size(), 13u);
  for (const std::string& s : Sent()) EXPECT_EQ(s.find(":BAR:"), std::string::npos) << s;
  EXPECT_EQ(bar.Position1, 15.0);
}

TEST_F(CursorTest, SaveSendsEverythingWhateverTheMask) {
  Echo();
  wave = {1, 15, 0, 1234.9, -5.0, 2, 1};
  trend = {1, 3, 4, 10.0, 20.0, 0, 0};
  bar = {1, 0, 0, 2.0, 40.0, 0, 1};
  eq.OptionAUX = 1;
  EXPECT_EQ(g.Save(eq, id, 0), 0);
  const Commands bars{":CURS:BAR:STAT 1", ":CURS:BAR:POS1 2.000000", ":CURS:BAR:POS2 40.000000"};
  Commands expected{":CURS:WAVE:STAT 1",   ":CURS:WAVE:PATH MID",         ":CURS:WAVE:TRAC1 AUX2",
                    ":CURS:WAVE:TRAC2 U1", ":CURS:WAVE:POS1 1234.900000", ":CURS:WAVE:POS2 -5.000000",
                    ":CURS:WAVE:LINK 1",   ":CURS:TREN:STAT 1",           ":CURS:TREN:TRAC1 3",
                    ":CURS:TREN:TRAC2 4",  ":CURS:TREN:POS1 10.000000",   ":CURS:TREN:POS2 20.000000"};
  expected.insert(expected.end(), bars.begin(), bars.end());
  expected.push_back(":CURS:TREN:LINK 0");
  expected.insert(expected.end(), bars.begin(), bars.end());
  expected.push_back(":CURS:BAR:LINK 1");
  EXPECT_EQ(SetsOnly(Sent()), expected);
  // Each step reads back once: a pair of positions with one query pair.
  EXPECT_EQ(inst.Count(":CURS:WAVE:POS1?"), 1);
  EXPECT_EQ(inst.Count(":CURS:BAR:POS2?"), 2);

  // Without harmonics not one bar command.
  eq.OptionG5 = 0;
  inst.ClearLog();
  EXPECT_EQ(g.Save(eq, id, -1), 0);
  for (const std::string& s : Sent()) EXPECT_EQ(s.find(":BAR:"), std::string::npos) << s;
  EXPECT_EQ(cur::SetBarState(eq, id, g), 0);
  EXPECT_EQ(cur::SetBarPosition(eq, id, g), 0);
  EXPECT_EQ(cur::QueryBarLinkage(eq, id, g), 0);
  EXPECT_EQ(SetsOnly(Sent()).size(), 13u);
}

TEST_F(CursorTest, AWaveformTraceNeedingAMissingOptionIsNotSent) {
  struct Case {
    int trace1, trace2;
    bool aux, motor;
    Commands sets;
  };
  const Case cases[] = {
      {13, 2, true, false, {":CURS:WAVE:TRAC2 U2"}},  // TORQ without the motor option
      {12, 12, false, true, {":CURS:WAVE:TRAC1 SPE", ":CURS:WAVE:TRAC2 SPE"}},
      {14, 15, false, true, {}},  // AUX1, AUX2 without the AUX option
      {14, 13, true, true, {":CURS:WAVE:TRAC1 AUX1", ":CURS:WAVE:TRAC2 TORQ"}},
  };
  inst.ReplyToEveryQuery("U1");
  for (const Case& c : cases) {
    inst.ClearLog();
    eq.OptionAUX = c.aux ? 1 : 0;
    eq.OptionMTR = c.motor ? 1 : 0;
    wave.Trace1 = c.trace1;
    wave.Trace2 = c.trace2;
    EXPECT_EQ(cur::SetWaveTrace(eq, id, g), 0);
    EXPECT_EQ(SetsOnly(Sent()), c.sets);
    EXPECT_EQ(inst.Count(":CURS:WAVE:TRAC1?"), 1);  // always read back
    EXPECT_EQ(wave.Trace1, 0);
  }
}

TEST_F(CursorTest, ATraceOrPathWithNoPlaceInItsListIsRefusedOrSkipped) {
  inst.Reply(":CURS:WAVE:PATH?", "MIN");
  inst.ReplyMatching(":CURS:TREN:TRAC\\d\\?", "1");
  inst.ReplyToEveryQuery("0");
  wave.Trace1 = 16;
  wave.Trace2 = 1;
  try {
    cur::SetWaveTrace(eq, id, g);
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("SetWaveTrace::Parameter Error"));
  }
  EXPECT_TRUE(Sent().empty());

  // From a settings file: the value is skipped, the rest is sent.
  trend.Trace1 = trend.Trace2 = 1;
  wave.Path = -1;
  EXPECT_EQ(g.Save(eq, id, -1), 0);
  const Commands sets = SetsOnly(Sent());
  EXPECT_EQ(std::count(sets.begin(), sets.end(), ":CURS:WAVE:TRAC2 I1"), 1);
  for (const std::string& s : sets) {
    EXPECT_NE(s.rfind(":CURS:WAVE:PATH", 0), 0u) << s;
    EXPECT_NE(s.rfind(":CURS:WAVE:TRAC1", 0), 0u) << s;
  }
  EXPECT_EQ(sets.back(), ":CURS:BAR:LINK 0");
  EXPECT_EQ(wave.Path, 1);  // read back
  EXPECT_EQ(testlog::Count(QStringLiteral("Skipped")), 2);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(CursorTest, AFailureStopsLoadAndSaveWithOneLogLineAndOnePost) {
  CommRetryPause pause;  // the link itself reports nothing: the post is the group's
  inst.ReplyToEveryQuery("0");
  inst.NoReplyTo(2);  // ":CURS:WAVE:PATH?"
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryWavePath::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CCursor")), 1);
  EXPECT_EQ(Posts(), 1);

  // A failed send in step 4 leaves the later steps unsent; the first report
  // is still pending.
  inst.ClearLog();
  inst.DropLink(9);  // ":CURS:WAVE:POS1 0.000000"
  EXPECT_EQ(g.Save(eq, id, -1), 1);
  EXPECT_EQ(Sent().size(), 9u);
  EXPECT_EQ(Sent().back(), ":CURS:WAVE:POS1 0.000000");
  EXPECT_EQ(testlog::Count(QStringLiteral("SetWavePosition::SendData Error")), 1);
  EXPECT_EQ(Posts(), 1);  // counted from the start
}

TEST_F(CursorTest, SettingsFileKeysRoundTrip) {
  wave = {1, 15, 3, 1.5, -2.25, 2, 1};
  trend = {0, 7, 9, 100.0, 0.0, 1, 0};
  bar = {1, 0, 0, 3.0, 12.0, 0, 1};
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/cursor.ini");
  QFile::remove(file);
  const QString s = QStringLiteral("EQCURSOR1");
  g.EquipmentToFile(eq, file, s, nullptr);
  const auto key = [&](const char* k) {
    return fw::GetPrivateProfileString(s, QString::fromLatin1(k), QStringLiteral("-"), file);
  };
  EXPECT_EQ(key("Trace10"), QStringLiteral("15"));
  EXPECT_EQ(key("Position20"), QStringLiteral("-2.250000"));
  EXPECT_EQ(key("Path1"), QStringLiteral("1"));  // written for every cursor
  EXPECT_EQ(key("Trace12"), QStringLiteral("0"));
  EXPECT_EQ(key("Link2"), QStringLiteral("1"));

  CEqQX7300 other;  // no option: nothing gates the cursor keys
  other.Cursor.FileToEquipment(other, file, s);
  const auto& o = other.Cursor.Entries;
  EXPECT_EQ(o[Cursor::kWave].Trace1, 15);
  EXPECT_EQ(o[Cursor::kWave].Position2, -2.25);
  EXPECT_EQ(o[Cursor::kTrend].Trace2, 9);
  EXPECT_EQ(o[Cursor::kTrend].Position1, 100.0);
  EXPECT_EQ(o[Cursor::kBar].Position2, 12.0);
  EXPECT_EQ(o[Cursor::kBar].Link, 1);

  // Absent keys: integers 0, positions 0.0.
  other.Cursor.FileToEquipment(other, file, QStringLiteral("EQCURSOR2"));
  EXPECT_EQ(o[Cursor::kWave].Trace1, 0);
  EXPECT_EQ(o[Cursor::kBar].Position2, 0.0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CursorTest, SetupBlockFieldsAndTheirInverse) {
  wave = {1, 14, 3, 1234.9, -7.8, 2, 1};
  trend = {1, 1, 5, 99.99, 3e12, 6, 1};
  bar = {1, 0, 0, 2.0, 50.0, 0, 1};
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  const groups::BlockReader io(block);
  const auto i32 = [&](std::size_t at) { return static_cast<std::int32_t>(io.Word32(at)); };
  EXPECT_EQ(io.Word16(0x6960), 1);
  EXPECT_EQ(io.Word16(0x6962), 2);
  EXPECT_EQ(io.Word16(0x6964), 14);
  EXPECT_EQ(io.Word16(0x6966), 3);
  EXPECT_EQ(io.Word16(0x6978), 1);
  EXPECT_EQ(i32(0x697C), 1234);
  EXPECT_EQ(i32(0x6980), -7);  // toward zero
  EXPECT_EQ(i32(0x698C), 2);
  EXPECT_EQ(i32(0x6990), 50);
  EXPECT_EQ(io.Word16(0x6994), 1);
  EXPECT_EQ(io.Word16(0x699A), 6);
  EXPECT_EQ(io.Word16(0x699C), 0);  // trend trace 1 is 0 in the block
  EXPECT_EQ(io.Word16(0x699E), 4);
  EXPECT_EQ(i32(0x69A0), 99);
  EXPECT_EQ(i32(0x69A4), 0);  // too large for the word: the block keeps its own
  EXPECT_EQ(io.Word16(0x69A8), 1);

  CEqQX7300 other;  // no harmonics: the bar fields are filled all the same
  other.Cursor.LoadSetup(other, 0, block);
  const auto& o = other.Cursor.Entries;
  EXPECT_EQ(o[Cursor::kWave].Path, 2);
  EXPECT_EQ(o[Cursor::kWave].Trace1, 14);
  EXPECT_EQ(o[Cursor::kWave].Position1, 1234.0);
  EXPECT_EQ(o[Cursor::kWave].Position2, -7.0);
  EXPECT_EQ(o[Cursor::kTrend].Trace1, 1);
  EXPECT_EQ(o[Cursor::kTrend].Trace2, 5);
  EXPECT_EQ(o[Cursor::kTrend].Path, 6);
  EXPECT_EQ(o[Cursor::kBar].Position2, 50.0);
  EXPECT_EQ(o[Cursor::kBar].Link, 1);
}

TEST_F(CursorTest, APathOrTraceOutsideItsListIsLeftInTheBlockAndIsNoneInTheGroup) {
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  groups::BlockWriter(block).I16(0x6962, 1);
  groups::BlockWriter(block).I16(0x6964, 5);
  wave.Path = 3;
  wave.Trace1 = -1;
  g.Entries[Cursor::kTrend].Trace1 = g.Entries[Cursor::kTrend].Trace2 = 1;  // the trend's own are fine
  g.SaveSetup(eq, id, block);
  EXPECT_EQ(groups::BlockReader(block).Word16(0x6962), 1);
  EXPECT_EQ(groups::BlockReader(block).Word16(0x6964), 5);

  groups::BlockWriter(block).I16(0x6962, 7);
  groups::BlockWriter(block).I16(0x6966, 16);
  wave.Path = 1;
  wave.Trace2 = 2;
  eq.LoadFlag = 0;
  g.LoadSetup(eq, id, block);
  EXPECT_EQ(wave.Path, 0);
  EXPECT_EQ(wave.Trace2, 0);
  EXPECT_EQ(wave.Trace1, 5);
  EXPECT_TRUE(eq.GetLoadFlag());
  EXPECT_EQ(testlog::Count(QStringLiteral("Skipped")), 4);
}

// The trend path has a 16-bit word and no command: a path the word would
// wrap (a file's 99999) is not written, the block keeps the instrument's
// word and the skip is counted; the word's own values go in as they are.
TEST_F(CursorTest, ATrendPathTheWordWouldWrapStaysOutOfTheBlock) {
  const struct {
    int path;
    int word;  // the block's word afterwards (it held 3)
  } cases[] = {{99999, 3}, {32768, 3}, {-32769, 3}, {65535, 3}, {32767, 32767}, {-32768, -32768}, {0, 0}, {6, 6}};
  trend.Trace1 = trend.Trace2 = 1;
  for (const auto& c : cases) {
    std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
    groups::BlockWriter(block).I16(0x699A, 3);
    trend.Path = c.path;
    const int skipped = testlog::Count(QStringLiteral("Skipped"));
    g.SaveSetup(eq, id, block);
    int word = 0;
    groups::BlockReader(block).I16(0x699A, word);
    EXPECT_EQ(word, c.word) << c.path;
    EXPECT_EQ(testlog::Count(QStringLiteral("Skipped")), skipped + (c.word == c.path ? 0 : 1)) << c.path;
  }
}

}  // namespace

}  // namespace ccursor_test
