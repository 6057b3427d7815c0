// The QX9600's harmonics group.
#include <QTemporaryDir>

#include "GroupFixture.h"
#include "models/common/ModelGroupState.h"

namespace {

using qx9600test::Commands;

// A model whose rate group reports the automatic update rate when asked.
struct RateModel : CEqQX9600 {
  bool rateAuto = false;
  bool IsRateAutoOn() const override { return rateAuto; }
};

class HarmonicsTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    model.DeviceId = id;
    model.ElementNum = 4;
    model.OptG5 = true;
    model.OptDualHarmonics = true;
  }
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  RateModel model;
  CEqQX9600::CHarmonics& g = model.Harmonics;
};

TEST_F(HarmonicsTest, LoadFollowsTheOptions) {
  inst.ReplyMatching(":HARM\\d:POIN\\?", "8192");
  inst.ReplyToEveryQuery("1");
  model.OptDualHarmonics = false;
  EXPECT_EQ(g.Load(model, id), 0);
  EXPECT_EQ(Sent(), (Commands{":HARM1:ORD?", ":HARM1:PLLS?", ":HARM1:THD?", ":HARM1:POIN?", ":HARM2:POIN?"}));
  model.OptG5 = false;
  inst.ClearLog();
  EXPECT_EQ(g.Load(model, id), 0);
  EXPECT_EQ(g.Save(model, id, 0, -1), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HarmonicsTest, SaveSendsWhatTheMaskSelects) {
  struct Case {
    int index, mask;
    Commands sets;
  } const cases[] = {
      {0, 0x40, {}},  // element 5 of four
      {0, 0x1 | 0x2 | 0x200 | 0x400, {}},
      {0, 0x20, {":HARM:CONF:ELEM4 1"}},
      {2, 0x2000, {":HARM2:ORD 1,50"}},
      {0, 0x1800, {":HARM1:PLLS U1", ":HARM2:PLLS U1"}},
      {2, 0x100000, {":HARM2:POIN 8192"}},
  };
  inst.ReplyMatching(":HARM2:ORD\\?", "1,50");
  inst.ReplyMatching(":HARM\\d:PLLS\\?", "U1");
  AnswerEveryQuery("nothing");
  g.Order10 = 1, g.Order11 = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    inst.ClearLog();
    EXPECT_EQ(g.Save(model, id, c.index, c.mask), 0);
    EXPECT_EQ(Sets(), c.sets);
  }
  EXPECT_EQ(inst.Count(":HARM1:POIN?"), 1);  // both groups read back
  EXPECT_EQ(inst.Count(":HARM2:POIN?"), 1);
}

TEST_F(HarmonicsTest, TheAutomaticRateFixesGroupTwoAndKeepsTheTwins) {
  inst.Reply(":HARM2:ORD?", "3,40");
  inst.Reply(":HARM1:ORD?", "7");
  inst.Reply(":HARM:CONF:ELEM2?", "2");
  g.QueryOrder(model, id, 2);
  g.QueryConfig(model, id, 2);
  model.rateAuto = true;
  inst.Reply(":HARM2:ORD?", "5,60");
  g.QueryOrder(model, id, 2);
  g.QueryOrder(model, id, 1);
  g.QueryConfig(model, id, 2);
  EXPECT_EQ(inst.Count(":HARM2:ORD?"), 2);
  EXPECT_EQ((std::array<int, 4>{g.Order10, g.Order11, g.SavedOrder10, g.SavedOrder11}), (std::array<int, 4>{1, 100, 3, 40}));
  // A reply without the highest order names no orders: nothing of it is
  // stored, and group 1's orders are unread.
  EXPECT_EQ((std::array<int, 2>{g.Order00, g.Order01}), (std::array<int, 2>{0, 0}));
  EXPECT_TRUE(g.OrderMark[0].Unread());
  EXPECT_FALSE(g.OrderMark[1].Unread());
  EXPECT_EQ(g.Config[1], 0);
  EXPECT_EQ(g.SavedConfig[1], 1);
}

// Group 2's "EXT" of a seven-element file is this instrument's "EXT"; a
// group 1 position beyond the list is skipped when sent.
TEST_F(HarmonicsTest, APllSourceFromASevenElementFile) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("h.ini"));
  RateModel seven;
  seven.OptG5 = true;
  seven.Harmonics.SavedPllSource0 = 14;
  seven.Harmonics.SavedPllSource1 = 14;
  seven.Harmonics.SavedConfig[6] = 1;
  seven.Harmonics.FftPoints1 = 1;
  seven.Harmonics.EquipmentToFile(seven, file, QStringLiteral("EQHARMONICS1"), nullptr);
  g.FileToEquipment(model, file, QStringLiteral("EQHARMONICS1"));
  EXPECT_EQ(g.PllSource1, 8);
  EXPECT_EQ(g.PllSource0, 14);
  EXPECT_EQ(g.Config[6], 1);
  EXPECT_EQ(g.FftPoints1, 1);
  inst.ReplyToEveryQuery("EXT");
  EXPECT_EQ(g.Save(model, id, 0, 0x1800), 0);
  EXPECT_EQ(Sets(), (Commands{":HARM2:PLLS EXT"}));
  EXPECT_EQ(testlog::Count(QStringLiteral("PllSource0=14")), 1);
  EXPECT_EQ(Posts(), 0);
  // An empty section: every field 0.
  g.FileToEquipment(model, file, QStringLiteral("EQHARMONICS2"));
  EXPECT_EQ(g.PllSource1, 0);
  EXPECT_EQ(g.Config[6], 0);
  // The automatic rate: group 2 as the instrument fixes it.
  model.rateAuto = true;
  g.FileToEquipment(model, file, QStringLiteral("EQHARMONICS1"));
  EXPECT_EQ((std::array<int, 3>{g.Order10, g.Order11, g.PllSource1}), (std::array<int, 3>{1, 100, 0}));
  EXPECT_EQ(g.SavedPllSource1, 14);
}

}  // namespace
