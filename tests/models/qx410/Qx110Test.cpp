// The QX110 and QX130 model objects: options, status registers, lists.
#include <algorithm>
#include <optional>

#include "GroupFixture.h"
#include "models/qx410/CEqQX110.h"

namespace {

using qx410test::Commands;

// Uses fixed replies instead of a map, since these tests read identity, options and status
// registers and never need a set answered back.
class Qx110 : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    id = inst.Open();
    ASSERT_GE(id, 0);
    eq.DeviceId = id;
    inst.Reply("*IDN?", "PELMORA,531502,S1,F2.00");
    inst.Reply(":STAT:EESE?", "3");
    inst.Reply(":STAT:FILT1?", "FALL");
    inst.Reply(":STAT:FILT2?", "NEV");
    inst.Reply(":STAT:QMES?", "1");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
  }
  // Detaches the object from the transport before either is destroyed; the loop below does the
  // same for its own objects.
  void TearDown() override { eq.DeviceId = -1; }
  ScriptedTransport inst;
  CEqQX130 eq;
  int id = -1;
};

TEST_F(Qx110, OptionWordsAndRegisters) {
  // The second case names no D/A word yet expects 4 channels, the count that holds unless a word
  // such as DA12 raises it.
  const struct {
    const char* options;
    int ex;
    bool harmonics, comparator;
    int da;
  } cases[] = {{"EXT1,HARM,DA12", 1, true, false, 12}, {"CMP", 0, false, true, 4}};
  for (const auto& c : cases) {
    // A new object for each case, so options found in the first cannot linger into the second.
    CEqQX130 fresh;
    fresh.DeviceId = id;
    inst.Reply("*OPT?", c.options);
    ASSERT_EQ(fresh.Initialize(0), 0) << c.options;
    EXPECT_EQ(fresh.OptionEX, c.ex);
    EXPECT_EQ(fresh.IsHarmonicsEnable(), c.harmonics);
    EXPECT_EQ(fresh.OptionComparator, c.comparator);
    EXPECT_EQ(fresh.GetDAOutputNum(), c.da);
    fresh.DeviceId = -1;
  }
  const Commands sent = inst.Commands();
  // The register already answers 1, so no ON is sent, while the EESE mask is written on each
  // Initialize: two cases, two commands.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":STAT:QMES ON")), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string(":STAT:EESE 3")), 2);
  inst.ClearLog();
  EXPECT_EQ(eq.Save(), 0);
  EXPECT_TRUE(inst.Commands().empty());
}

TEST_F(Qx110, ListsCoverElementOneOnly) {
  QStringList names;
  eq.GetWiringName(names);
  EXPECT_EQ(names, (QStringList{"1P2W"}));
  names.clear();
  eq.GetElementUIName(names);
  EXPECT_EQ(names, (QStringList{"V1", "A1"}));
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  eq.Range.External = 1;
  eq.OptionEX = 1;
  eq.GetCurrentRangeList(rows, indexes, true);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].label, QString("Ext 2.5V"));
  // The index is the row in the full 39-row table, not the position in the filtered list; range
  // sets take the former.
  EXPECT_EQ(indexes[0], 16);
  ASSERT_EQ(CEqQX110::CurrentRangeTable().size(), 39u);
  ASSERT_EQ(CEqQX110::VoltageRangeTable().size(), 15u);
}

}  // namespace
