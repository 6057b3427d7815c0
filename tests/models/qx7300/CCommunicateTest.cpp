// The communication group: its load, a save that keeps replies without
// headers and in the short form, failures that are only logged, and its
// settings-file keys; and the system group's empty load.
#include <QFile>

#include "GroupFixture.h"
#include "framework/Profile.h"
#include "models/qx7300/CSystem.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
namespace comm = records::communicate;

class CommunicateTest : public grouptest::GroupTest {
 protected:
  CEqQX7300::CCommunicate& g = eq.Communicate;
};

TEST_F(CommunicateTest, LoadReadsHeaderOverlapVerboseAndStatus) {
  inst.Reply(":COMM:HEAD?", "1");
  inst.Reply(":COMM:OVER?", "12");
  inst.Reply(":COMM:VERB?", "0");
  inst.Reply(":COMM:STAT?", "-3");
  g.Verbose = 1;
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":COMM:HEAD?", ":COMM:OVER?", ":COMM:VERB?", ":COMM:STAT?"}));
  EXPECT_EQ(g.Header, 1);
  EXPECT_EQ(g.Overlap, 12);
  EXPECT_EQ(g.Verbose, 0);
  EXPECT_EQ(g.Status, -3);
  EXPECT_EQ(g.Load(eq, id), 0);  // no option gate, every time
  EXPECT_EQ(Sent().size(), 8u);
  // A word where the switch is a number is garbled: the load fails and
  // the switch keeps its value.
  inst.Reply(":COMM:VERB?", "ON");
  g.Verbose = 1;
  EXPECT_NE(g.Load(eq, id), 0);
  EXPECT_EQ(g.Verbose, 1);
}

TEST_F(CommunicateTest, SaveSendsAllThreeWhateverTheMaskWithHeaderAndVerboseOff) {
  struct Case {
    int header;
    int verbose;
    int mask;
    int logged;
  };
  inst.ReplyToEveryQuery("0");
  for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 0, -1, 1}, Case{0, 1, 0x2, 1}, Case{1, 1, 0x2, 2}}) {
    inst.ClearLog();
    const int loggedBefore = testlog::Count(QStringLiteral("sent 0"));
    g.Header = c.header;
    g.Verbose = c.verbose;
    g.Overlap = 5;
    g.Status = 7;
    EXPECT_EQ(g.Save(eq, id, c.mask), 0);
    EXPECT_EQ(Sent(),
              (Commands{":COMM:HEAD 0", ":COMM:HEAD?", ":COMM:OVER 5", ":COMM:OVER?", ":COMM:VERB 0", ":COMM:VERB?"}))
        << c.mask;
    // The value held is logged; the fields then hold what the instrument has.
    EXPECT_EQ(testlog::Count(QStringLiteral("sent 0")) - loggedBefore, c.logged);
    EXPECT_EQ(g.Header, 0);
    EXPECT_EQ(g.Status, 7);  // never sent
  }
  EXPECT_EQ(testlog::Count(QStringLiteral("Header=1")), 2);
  EXPECT_EQ(testlog::Count(QStringLiteral("Verbose=1")), 2);
}

TEST_F(CommunicateTest, AFailureIsLoggedButNeverPosted) {
  CommRetryPause pause;  // the link itself reports nothing: only a group could
  inst.ReplyToEveryQuery("0");
  inst.NoReplyTo(2);  // ":COMM:OVER?"
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryOverlap::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CCommunicate")), 1);

  inst.ClearLog();
  inst.NoReplyTo(4);  // ":COMM:OVER?"
  EXPECT_EQ(g.Save(eq, id, -1), 1);
  EXPECT_EQ(Sent().size(), 4u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryOverlap::Error")), 2);

  inst.ClearLog();
  inst.NoReplyTo(4);  // ":COMM:STAT?"
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryStatus::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CCommunicate")), 3);

  // A send that fails.
  inst.ClearLog();
  inst.DropLink(1);  // the header goes out, then the link is gone
  EXPECT_EQ(g.Save(eq, id, -1), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryHeader::Error")), 1);
  EXPECT_EQ(Posts(), 0);

  // Another group's failure under the same conditions is posted (the count
  // is from the start).
  EXPECT_EQ(eq.Cursor.Load(eq, id), 1);  // the link is gone
  EXPECT_EQ(Posts(), 1);
}

TEST_F(CommunicateTest, SettingsFileKeysRoundTrip) {
  g.Overlap = 3;
  g.Header = 1;
  g.Verbose = 0;
  g.Status = -8;
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/comm.ini");
  QFile::remove(file);
  const QString s = QStringLiteral("EQCOMMUNICATE2");
  g.EquipmentToFile(eq, file, s, nullptr);
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("Status"), QString(), file), QStringLiteral("-8"));
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("Overlap"), QString(), file), QStringLiteral("3"));

  CEqQX7300 other;
  other.Communicate.FileToEquipment(other, file, s);
  EXPECT_EQ(other.Communicate.Overlap, 3);
  EXPECT_EQ(other.Communicate.Header, 1);
  EXPECT_EQ(other.Communicate.Status, -8);

  // A file without the section sets all four to 0.
  other.Communicate.FileToEquipment(other, file, QStringLiteral("EQCOMMUNICATE3"));
  EXPECT_EQ(other.Communicate.Overlap, 0);
  EXPECT_EQ(other.Communicate.Header, 0);
  EXPECT_EQ(other.Communicate.Status, 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(CommunicateTest, NeitherTheSystemLoadNorTheSetupBlockSendsAnything) {
  qx7300::CSystem system;
  EXPECT_EQ(system.Load(eq, id), 0);
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
  EXPECT_EQ(block, std::vector<std::uint8_t>(CEqQX7300::kSystemSetupSize, 0xAA));
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
