// The QX8500's harmonics group: option gates, element-count rows, orders.
#include <QTemporaryDir>

#include "GroupFixture.h"

namespace {

using qx8500test::Commands;

// Checks how the harmonics group talks to a scripted instrument and keeps its settings. Each test
// plants replies or fields, calls the group, then compares the log of sent commands and the
// record's fields. The element count decides which texts a reply may name, and the option flags
// decide what is asked, sent or written to a file. The log grows across calls, so a test clears it
// before checking a later step.
class HarmonicsTest : public qx8500test::GroupTest {
 protected:
  CEqQX8500::CHarmonics& g = eq.Harmonics;
};

TEST_F(HarmonicsTest, OptionsDecideWhatLoadAsks) {
  inst.Reply(":HARM:FBAN?", "WIDE");
  inst.ReplyMatching(":HARM:.*\\?", "1");
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, -1), 0);
  EXPECT_TRUE(Sent().empty());
  eq.OptionG5 = true;
  // The ORD? reply "1" is one field where two are needed, yet the load still returns 0.
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":HARM:ORD?", ":HARM:PLLS?", ":HARM:THD?"}));
  EXPECT_EQ(g.Fband, 0);  // the band guard stays open
  // One field names no orders: nothing is stored, and the orders are unread.
  EXPECT_EQ(g.Order, (std::array<int, 2>{0, 0}));
  EXPECT_TRUE(g.OrderMark.Unread());
  eq.OptionG6 = true;
  inst.ClearLog();
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":HARM:FBAN?", ":HARM:IEC:OBJ?", ":HARM:IEC:UGR?", ":HARM:IEC:IGR?", ":HARM:ORD?",
                              ":HARM:PLLS?", ":HARM:THD?"}));
  EXPECT_EQ(g.Fband, 1);
}

TEST_F(HarmonicsTest, RowsFollowTheElementCount) {
  eq.OptionG6 = true;
  eq.ElementCount = 2;
  // With two elements EXT is position 4 and SAMP position 5 of the PLL sources, so U3 has no place
  // and 6 is past the end. The lower-case samp is accepted as well.
  const struct {
    const char* command;
    const char* reply;
    int qx8500::CHarmonics::*member;
    int value;
  } cases[] = {{":HARM:PLLS?", "EXT", &qx8500::CHarmonics::PllSource, 4},
               {":HARM:PLLS?", "U3", &qx8500::CHarmonics::PllSource, -1},
               {":HARM:PLLS?", "samp", &qx8500::CHarmonics::PllSource, 5},
               {":HARM:IEC:OBJ?", "SIGM", &qx8500::CHarmonics::Object, 2},
               {":HARM:IEC:OBJ?", "SIGMB", &qx8500::CHarmonics::Object, -1}};
  for (const auto& c : cases) {
    inst.Reply(c.command, c.reply);
    // No accepted case expects 1, so a 1 afterwards means the query left the field alone.
    g.*c.member = 1;
    const std::string error = Thrown([&] {
      if (c.member == &qx8500::CHarmonics::PllSource) g.QueryPllSource(eq, id);
      else g.QueryHarmonicsObject(eq, id);
    });
    // An entry of the four-element row only (-1) names none of this
    // instrument's: the query fails and the record keeps its choice.
    EXPECT_EQ(error.empty(), c.value >= 0) << c.reply;
    EXPECT_EQ(g.*c.member, c.value >= 0 ? c.value : 1) << c.reply;
  }
  // A position beyond the row's tokens is never sent.
  g.PllSource = 6;
  inst.ClearLog();
  EXPECT_EQ(Thrown([&] { g.SetPllSource(eq, id); }), "SetPllSource::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HarmonicsTest, SaveSendsTheMaskedSettingsInOrder) {
  eq.OptionG5 = true;
  inst.Reply(":HARM:ORD?", "1,50");
  inst.Reply(":HARM:PLLS?", "I1");
  inst.Reply(":HARM:THD?", "FUND");
  g.Order = {1, 50};
  g.PllSource = 1;
  g.Thd = 1;
  // Bit 0x4 selects the orders alone. Each set is followed by its own query, so the replies above
  // must repeat the fields or the next save would send other values.
  EXPECT_EQ(g.Save(eq, id, 0x4), 0);
  EXPECT_EQ(Sent(), (Commands{":HARM:ORD 1,50", ":HARM:ORD?"}));
  inst.ClearLog();
  EXPECT_EQ(g.Save(eq, id, -1), 0);
  EXPECT_EQ(Sent(), (Commands{":HARM:ORD 1,50", ":HARM:ORD?", ":HARM:PLLS I1", ":HARM:PLLS?", ":HARM:THD FUND",
                              ":HARM:THD?"}));
  inst.ClearLog();
  EXPECT_EQ(g.Save(eq, id, 0x1), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HarmonicsTest, SettingsFileNeedsAnOption) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("h.ini"));
  g.Order = {2, 40};
  g.Fband = 1;
  g.EquipmentToFile(eq, file, "EQHARMONICS1", nullptr);
  eq.OptionG5 = true;
  // The reader has its option on, so orders still at zero point to the writer's missing option.
  CEqQX8500 other;
  other.OptionG5 = true;
  other.Harmonics.FileToEquipment(other, file, "EQHARMONICS1");
  EXPECT_EQ(other.Harmonics.Order, (std::array<int, 2>{0, 0}));  // nothing was written
  g.EquipmentToFile(eq, file, "EQHARMONICS1", nullptr);
  other.Harmonics.FileToEquipment(other, file, "EQHARMONICS1");
  EXPECT_EQ(other.Harmonics.Order, (std::array<int, 2>{2, 40}));
  // Fband passes through the file under OptionG5 alone, although Load asks for it only once
  // OptionG6 is set.
  EXPECT_EQ(other.Harmonics.Fband, 1);
}

}  // namespace
