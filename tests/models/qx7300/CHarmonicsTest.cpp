// The harmonics group: option gates, traffic, the AUTO-rate values in
// effect against the saved copies, Save masks, settings-file keys and
// setup-block fields.
#include <QFile>

#include <tuple>

#include "GroupFixture.h"
#include "framework/Profile.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
using Harmonics = CEqQX7300::CHarmonics;

// Tests start with both harmonics options, four elements and a model that has FFT points. Calls
// number groups and elements from 1 and the arrays count from 0, so `QueryThd(eq, id, 2)` fills
// `Thd[1]`. The Saved fields keep the real setting while the automatic rate puts fixed values into
// the others.
class HarmonicsTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptionG5 = 1;
    eq.OptionG6 = 1;
    eq.ElementCount = 4;
    Kind("QX7304E");
  }
  void Kind(const char* model) { eq.IdentReply = QStringLiteral("PELMORA,%1,91K000000,F2.41").arg(QLatin1String(model)); }
  void Auto(bool on) { eq.Rate.UpdateRateAutoOnOff = on ? 256 : 0; }
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  QString File() const { return testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/h.ini"); }
  Harmonics& g = eq.Harmonics;
};

// Without either option the calls return 0 and change nothing, so a 0 does not prove that an
// exchange took place. The two log lines come from the write and the read of the settings file;
// the write creates no file.
TEST_F(HarmonicsTest, WithoutG5OrG6NothingIsSentOrWritten) {
  eq.OptionG5 = eq.OptionG6 = 0;
  g.Thd[0] = 1;
  g.SavedThd[0] = 1;
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0, -1), 0);
  EXPECT_EQ(g.QueryThd(eq, id, 1), 0);
  EXPECT_EQ(g.SetOrder(eq, id, 1), 0);
  EXPECT_EQ(g.QueryFftPoints(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(g.Thd[0], 1);

  const QString file = File();
  g.EquipmentToFile(eq, file, QStringLiteral("EQHARMONICS1"), nullptr);
  EXPECT_FALSE(QFile::exists(file));
  g.FileToEquipment(eq, file, QStringLiteral("EQHARMONICS1"));
  EXPECT_EQ(g.SavedThd[0], 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("Not /G6 and /G5")), 2);
}

// Four assignments, three queries for each of two groups and one for the FFT points make 11. The
// instrument numbers groups from 1 and the record from 0, so the reply "2" is stored as 1. With
// the automatic rate off, both copies get the value.
TEST_F(HarmonicsTest, LoadReadsAssignmentThenEachGroupThenFftPoints) {
  inst.Reply(":HARM:CONF:ELEM3?", "2");
  inst.Reply(":HARM1:ORD?", "1,50");
  inst.Reply(":HARM2:PLLS?", "ext");
  inst.Reply(":HARM2:THD?", "FUND");
  inst.Reply(":HARM1:POIN?", "1024");
  inst.ReplyToEveryQuery("1");
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":HARM:CONF:ELEM1?", ":HARM:CONF:ELEM2?", ":HARM:CONF:ELEM3?", ":HARM:CONF:ELEM4?",
                              ":HARM1:ORD?", ":HARM1:PLLS?", ":HARM1:THD?", ":HARM2:ORD?", ":HARM2:PLLS?",
                              ":HARM2:THD?", ":HARM1:POIN?"}));
  EXPECT_EQ(g.Config[2], 1);
  EXPECT_EQ(g.SavedConfig[2], 1);
  EXPECT_EQ(g.OrderMax[0], 50);
  EXPECT_EQ(g.SavedOrderMax[0], 50);
  EXPECT_EQ(g.PllSource[1], 8);  // EXT of four elements
  EXPECT_EQ(g.SavedPllSource[1], 8);
  EXPECT_EQ(g.Thd[1], 1);
  EXPECT_EQ(g.FftPoints[0], 1);
}

TEST_F(HarmonicsTest, G5ReadsGroupOneOnlyAndPlainModelHasNoFftPoints) {
  eq.OptionG6 = 0;
  Kind("QX7304");
  inst.ReplyToEveryQuery("1");
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":HARM1:ORD?", ":HARM1:PLLS?", ":HARM1:THD?"}));
}

TEST_F(HarmonicsTest, RepliesThatNameNoValueFailAndKeepBothCopies) {
  struct Case {
    // A call through a member pointer cannot use default arguments, so the loop passes an index to
    // the FFT query too.
    int (Harmonics::*query)(CEquipment&, int, int);
    const char* command;
    const char* reply;
  };
  const Case cases[] = {
      {&Harmonics::QueryOrder, ":HARM1:ORD?", ""},
      {&Harmonics::QueryOrder, ":HARM1:ORD?", "1,2,3"},
      {&Harmonics::QueryOrder, ":HARM1:ORD?", "1,99999"},
      {&Harmonics::QueryOrder, ":HARM1:ORD?", "NAN,40"},
      {&Harmonics::QueryThd, ":HARM1:THD?", "TOTAL"},
      {&Harmonics::QueryThd, ":HARM1:THD?", ""},
      {&Harmonics::QueryPllSource, ":HARM1:PLLS?", "U5"},  // no fifth element on four
      {&Harmonics::QueryPllSource, ":HARM1:PLLS?", "99999"},
      {&Harmonics::QueryConfig, ":HARM:CONF:ELEM1?", "0"},  // the groups are 1 and 2
      {&Harmonics::QueryConfig, ":HARM:CONF:ELEM1?", "INF"},
      {&Harmonics::QueryFftPoints, ":HARM1:POIN?", "1"},
  };
  // The fields are filled again for each row, so no row depends on what an earlier one left. U5
  // has to be refused by its element: counted as 2 x 4 it would be 8, the number of EXT on four
  // elements.
  for (const Case& c : cases) {
    g.Thd[0] = g.SavedThd[0] = 1;
    g.OrderMin[0] = g.SavedOrderMin[0] = 1;
    g.OrderMax[0] = g.SavedOrderMax[0] = 40;
    g.PllSource[0] = g.SavedPllSource[0] = 3;
    g.Config[0] = g.SavedConfig[0] = 1;
    g.FftPoints[0] = 1;
    inst.Reply(c.command, c.reply);
    EXPECT_FALSE(Thrown([&] { (g.*c.query)(eq, id, 1); }).empty()) << c.command << " " << c.reply;
    EXPECT_EQ(std::tie(g.Thd[0], g.SavedThd[0], g.OrderMin[0], g.SavedOrderMin[0], g.OrderMax[0], g.SavedOrderMax[0]),
              std::make_tuple(1, 1, 1, 1, 40, 40))
        << c.command << " " << c.reply;
    EXPECT_EQ(std::tie(g.PllSource[0], g.SavedPllSource[0], g.Config[0], g.SavedConfig[0], g.FftPoints[0]),
              std::make_tuple(3, 3, 1, 1, 1))
        << c.command << " " << c.reply;
  }
}

TEST_F(HarmonicsTest, AutoRateFixesGroupTwoAndTheAssignmentButKeepsTheSavedCopies) {
  g.SavedThd = {0, 1};
  g.SavedConfig = {1, 1, 0, 1, 0, 0};
  g.SavedOrderMin[1] = 3;
  g.SavedPllSource[1] = 5;
  inst.ReplyMatching(":HARM:CONF:ELEM\\d\\?", "2");
  inst.Reply(":HARM1:THD?", "FUND");
  inst.Reply(":HARM1:ORD?", "2,40");
  // FUND is neither an order nor a PLL source, yet the queries for group 2 do not throw, because
  // under the automatic rate fixed values take the place of the reply.
  inst.ReplyToEveryQuery("FUND");
  Auto(true);

  g.QueryThd(eq, id, 2);
  g.QueryOrder(eq, id, 2);
  g.QueryPllSource(eq, id, 2);
  g.QueryConfig(eq, id, 0);
  g.QueryThd(eq, id, 1);
  g.QueryOrder(eq, id, 1);
  // The queries still go out; their replies give way to the fixed values.
  EXPECT_EQ(Sent(), (Commands{":HARM2:THD?", ":HARM2:ORD?", ":HARM2:PLLS?", ":HARM:CONF:ELEM1?", ":HARM:CONF:ELEM2?",
                              ":HARM:CONF:ELEM3?", ":HARM:CONF:ELEM4?", ":HARM1:THD?", ":HARM1:ORD?"}));
  // The fixed values are THD TOT, orders 1 to 100, source U1 and the first group for all six
  // elements, including the two that this instrument lacks.
  EXPECT_EQ(g.Thd[1], 0);
  EXPECT_EQ(g.OrderMin[1], 1);
  EXPECT_EQ(g.OrderMax[1], 100);
  EXPECT_EQ(g.PllSource[1], 0);
  EXPECT_EQ(g.Config, (std::array<int, 6>{0, 0, 0, 0, 0, 0}));
  // Group 1 follows the instrument; no saved copy changes under AUTO.
  EXPECT_EQ(g.Thd[0], 1);
  EXPECT_EQ(g.OrderMax[0], 40);
  EXPECT_EQ(g.SavedThd, (std::array<int, 2>{0, 1}));
  EXPECT_EQ(g.SavedConfig, (std::array<int, 6>{1, 1, 0, 1, 0, 0}));
  EXPECT_EQ(g.SavedOrderMin[1], 3);
  EXPECT_EQ(g.SavedOrderMax[0], 0);
  EXPECT_EQ(g.SavedPllSource[1], 5);

  // The saved value is what the settings file gets.
  const QString file = File();
  g.EquipmentToFile(eq, file, QStringLiteral("EQHARMONICS1"), nullptr);
  EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQHARMONICS1"), QStringLiteral("Thd1"), QString(), file),
            QStringLiteral("1"));

  // The model's own AUTO flag is another one: the groups go by the rate
  // group's.
  Auto(false);
  // This flag on its own must not hold back the saved copy: `SavedThd[0]` goes from 0 to 1.
  eq.UpdateRateAuto = 1;
  g.QueryThd(eq, id, 1);
  EXPECT_EQ(g.Thd[0], 1);
  EXPECT_EQ(g.SavedThd[0], 1);
}

// The fields set here are those in effect; the saved copies are left alone and do not show in the
// commands. Indexes become tokens on the way out: source 8 is EXT on four elements, Config 1 is
// group 2, and FFT index 1 is 1024 points.
TEST_F(HarmonicsTest, SetsSendTheValuesInEffectThenReadBack) {
  NumberLists();
  inst.ReplyToEveryQuery("1");
  g.OrderMin[1] = 1;
  g.OrderMax[1] = 100;
  g.PllSource[0] = 8;
  g.Config[3] = 1;
  g.Thd[1] = 1;
  g.FftPoints[0] = 1;
  g.SetOrder(eq, id, 2);
  g.SetPllSource(eq, id, 1);
  g.SetConfig(eq, id, 4);
  g.SetThd(eq, id, 2);
  g.SetFftPoints(eq, id);
  EXPECT_EQ(Sent(), (Commands{":HARM2:ORD 1,100", ":HARM2:ORD?", ":HARM1:PLLS EXT", ":HARM1:PLLS?",
                              ":HARM:CONF:ELEM4 2", ":HARM:CONF:ELEM4?", ":HARM2:THD FUND", ":HARM2:THD?",
                              ":HARM1:POIN 1024", ":HARM1:POIN?"}));
}

// Groups run from 1 to 2 and elements up to 6. `QueryConfig` takes 0 as a request for all
// elements, but `SetThd` refuses 0.
TEST_F(HarmonicsTest, IndexOutsideItsRangeThrowsBeforeSending) {
  struct Case {
    int (Harmonics::*op)(CEquipment&, int, int);
    int index;
    const char* text;
  };
  const Case cases[] = {{&Harmonics::QueryOrder, 3, "QueryOrder::Parameter Error"},
                        {&Harmonics::SetThd, 0, "SetThd::Parameter Error"},
                        {&Harmonics::QueryPllSource, -1, "QueryPllSource::Parameter Error"},
                        {&Harmonics::SetConfig, 7, "SetConfig::Parameter Error"},
                        {&Harmonics::QueryConfig, 7, "QueryConfig::Parameter Error"}};
  for (const Case& c : cases) {
    try {
      (g.*c.op)(eq, id, c.index);
      ADD_FAILURE() << c.text;
    } catch (const CQxException& e) {
      EXPECT_EQ(e.message, QString::fromLatin1(c.text));
    }
  }
  EXPECT_TRUE(Sent().empty());
}

// Bits 0x4 to 0x80 stand for elements 1 to 6, so 0x20 is element 4. For orders, PLL source and THD
// the group index decides where the command goes: 0x10000 with group 0 sends the orders of both
// groups. The FFT points go to HARM1 even when group 2 is saved.
TEST_F(HarmonicsTest, SaveCallsTheSetsItsMaskSelects) {
  struct Case {
    int group;
    int mask;
    Commands sets;
  };
  const Case cases[] = {
      {1, 0x4, {":HARM:CONF:ELEM1 1"}},
      {2, 0x20, {":HARM:CONF:ELEM4 1"}},  // element bits ignore the group index
      {1, 0x40 | 0x80, {}},               // elements 5 and 6 of four
      {2, 0x2000, {":HARM2:ORD 0,0"}},
      {0, 0x10000, {":HARM1:ORD 0,0", ":HARM2:ORD 0,0"}},
      {1, 0x800, {":HARM1:PLLS U1"}},
      {2, 0x40000, {":HARM2:THD TOT"}},
      {2, 0x100000, {":HARM1:POIN 8192"}},
      {1, 0x3, {}},
      {0,
       -1,
       {":HARM:CONF:ELEM1 1", ":HARM:CONF:ELEM2 1", ":HARM:CONF:ELEM3 1", ":HARM:CONF:ELEM4 1", ":HARM1:ORD 0,0",
        ":HARM2:ORD 0,0", ":HARM1:PLLS U1", ":HARM2:PLLS U1", ":HARM1:THD TOT", ":HARM2:THD TOT",
        ":HARM1:POIN 8192"}},
  };
  NumberLists();
  inst.ReplyToEveryQuery("0");
  for (const Case& c : cases) {
    inst.ClearLog();
    // The read-back of the row before may have changed the record, so each row starts from a new
    // one. The assignment goes through the reference into `eq`.
    g = Harmonics{};
    EXPECT_EQ(g.Save(eq, id, c.group, c.mask), 0);
    EXPECT_EQ(Sets(), c.sets) << c.group << " " << c.mask;
  }

  // With G5 alone group 0 still sends both groups, but no assignment.
  eq.OptionG6 = 0;
  inst.ClearLog();
  EXPECT_EQ(g.Save(eq, id, 0, 0x4 | 0x1800), 0);
  EXPECT_EQ(Sets(), (Commands{":HARM1:PLLS U1", ":HARM2:PLLS U1"}));
}

TEST_F(HarmonicsTest, AChoiceWithoutATokenIsSkippedBySaveAndRefusedBySet) {
  inst.Reply(":HARM1:PLLS?", "I2");
  inst.ReplyToEveryQuery("0");
  g.PllSource[0] = 9;  // beyond EXT of four elements, as a file may hold it
  g.Thd[1] = 2;
  // Source 9 and THD 2 have no token. Save logs each, leaves its command out and still sends the
  // same setting of the other group. The skipped source is read back: I2 is 2 x 1 + 1 = 3.
  EXPECT_EQ(g.Save(eq, id, 0, 0x1800 | 0x60000), 0);
  EXPECT_EQ(Sets(), (Commands{":HARM2:PLLS U1", ":HARM1:THD TOT"}));
  EXPECT_EQ(g.PllSource[0], 3);  // read back from the instrument
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetPllSource::Parameter Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetThd::Parameter Error")), 1);

  inst.ClearLog();
  g.PllSource[1] = -1;
  try {
    g.SetPllSource(eq, id, 2);
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("SetPllSource::Parameter Error"));
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(HarmonicsTest, LoadStopsAtAFailureWithOneLogLineAndOnePost) {
  inst.ReplyToEveryCommand("1");
  // Four assignments come first, so the fifth command is the order of group 1. Load catches the
  // failure and returns 1 instead of letting the exception out.
  inst.NoReplyTo(5);  // ":HARM1:ORD?"
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent().size(), 5u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryOrder::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CHarmonics")), 1);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(HarmonicsTest, SettingsFileKeysRoundTripTheSavedCopies) {
  // The assignment in effect differs from the saved one, so the keys show which copy is written.
  // The two digits of an Order key are the group and then the low or high end, both from 0:
  // Order01 is the highest order of group 1.
  g.SavedConfig = {0, 1, 0, 0, 1, 1};
  g.Config = {0, 0, 0, 0, 0, 0};
  g.SavedOrderMin = {1, 2};
  g.SavedOrderMax = {50, 40};
  g.SavedPllSource = {12, 12};  // EXT as a six-element instrument names it
  g.SavedThd = {0, 1};
  g.FftPoints = {1, 1};
  const QString file = File();
  const QString s = QStringLiteral("EQHARMONICS2");
  g.EquipmentToFile(eq, file, s, nullptr);
  auto key = [&](const char* k) { return fw::GetPrivateProfileString(s, QLatin1String(k), QString(), file); };
  EXPECT_EQ(key("Config5"), QStringLiteral("1"));  // all six whatever the count
  EXPECT_EQ(key("Order00"), QStringLiteral("1"));
  EXPECT_EQ(key("Order01"), QStringLiteral("50"));
  EXPECT_EQ(key("Order10"), QStringLiteral("2"));
  EXPECT_EQ(key("Order11"), QStringLiteral("40"));
  EXPECT_EQ(key("PllSource1"), QStringLiteral("12"));
  EXPECT_EQ(key("FftPoints1"), QStringLiteral("1"));
  EXPECT_TRUE(key("Config6").isEmpty());

  CEqQX7300 other;
  other.OptionG5 = 1;  // G5 alone opens the file too
  // EXT is twice the element count, so the 12 in the file lies past 6, the EXT of this object.
  // Group 2 is brought down to 6 in effect; group 1 and both saved copies keep 12.
  other.ElementCount = 3;
  other.Harmonics.OrderMax[1] = 77;
  other.Harmonics.FileToEquipment(other, file, s);
  const Harmonics& o = other.Harmonics;
  EXPECT_EQ(o.SavedConfig, g.SavedConfig);
  EXPECT_EQ(o.Config, g.SavedConfig);
  EXPECT_EQ(o.SavedPllSource, (std::array<int, 2>{12, 12}));
  EXPECT_EQ(o.PllSource[0], 12);  // group 1 taken as it is
  EXPECT_EQ(o.PllSource[1], 6);   // EXT of three elements
  EXPECT_EQ(o.OrderMax[1], 40);
  EXPECT_EQ(o.Thd[1], 1);
  EXPECT_EQ(o.FftPoints, (std::array<int, 2>{1, 1}));

  // Under the AUTO rate group 2 and the assignment take the fixed values.
  other.Rate.UpdateRateAutoOnOff = 256;
  other.Harmonics.FileToEquipment(other, file, s);
  EXPECT_EQ(o.Config, (std::array<int, 6>{}));
  EXPECT_EQ(o.OrderMin[1], 1);
  EXPECT_EQ(o.OrderMax[1], 100);
  EXPECT_EQ(o.PllSource[1], 0);
  EXPECT_EQ(o.Thd[1], 0);
  EXPECT_EQ(o.OrderMax[0], 50);
  EXPECT_EQ(o.SavedOrderMax[1], 40);

  // Absent keys read as 0.
  other.Harmonics.FileToEquipment(other, file, QStringLiteral("EQHARMONICS9"));
  EXPECT_EQ(o.SavedOrderMax, (std::array<int, 2>{}));
  EXPECT_EQ(o.FftPoints, (std::array<int, 2>{}));
  EXPECT_TRUE(Sent().empty());
}

// Writes the saved copies into a block, reads them into a new record and compares. The block
// numbers EXT as six elements would, so 6 is written as 12 and reads back as 6, while I2 stays 3.
TEST_F(HarmonicsTest, SetupBlockFieldsAndTheirInverse) {
  eq.ElementCount = 3;
  g.SavedConfig = {1, 0, 1, 0, 0, 1};
  g.SavedOrderMin = {1, 0};
  g.SavedOrderMax = {500, 40};
  g.SavedPllSource = {6, 3};  // EXT and I2 of three elements
  g.SavedThd = {1, 0};
  g.FftPoints = {1, 0};
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  EXPECT_EQ(g.SaveSetup(eq, 0, block), 0);
  // The reader looks into the vector itself, so later changes to the block show through it.
  const groups::BlockReader io(block);
  EXPECT_EQ(io.Word16(0x69E4), 12);
  EXPECT_EQ(io.Word16(0x69E6), 3);
  EXPECT_EQ(io.Word16(0x69F4), 1);
  EXPECT_EQ(io.Word16(0x69FC), 1);
  EXPECT_EQ(io.Word16(0x69FE), 0);
  EXPECT_EQ(io.Word32(0x6A00), 500u);
  EXPECT_EQ(io.Word16(0x6A08), 1);
  // FFT index 1, 1024 points, has the block code 3. Group 1's code is in the second of the two
  // bytes, at 0x6A2D.
  EXPECT_EQ(block[0x6A2C], 0);
  EXPECT_EQ(block[0x6A2D], 3);

  Harmonics back;
  back.LoadSetup(eq, 0, block);
  EXPECT_EQ(back.SavedPllSource, g.SavedPllSource);
  EXPECT_EQ(back.PllSource, g.SavedPllSource);
  EXPECT_EQ(back.Config, g.SavedConfig);
  EXPECT_EQ(back.OrderMax, g.SavedOrderMax);
  EXPECT_EQ(back.Thd, g.SavedThd);
  EXPECT_EQ(back.FftPoints, (std::array<int, 2>{1, 0}));

  // The block's AUTO word fixes group 2 and the assignment in effect.
  groups::BlockWriter(block).I16(0x0E54, 1);
  // `eq` is the same as in the load before and only the word in the block has changed, so that
  // word alone brings in the fixed values.
  back.LoadSetup(eq, 0, block);
  EXPECT_EQ(back.Config, (std::array<int, 6>{}));
  EXPECT_EQ(back.SavedConfig, g.SavedConfig);
  EXPECT_EQ(back.OrderMin[1], 1);
  EXPECT_EQ(back.OrderMax[1], 100);
  EXPECT_EQ(back.PllSource[1], 0);
  EXPECT_EQ(back.SavedPllSource[1], 3);
  EXPECT_EQ(back.PllSource[0], 6);

  // FFT codes 1 and 2 read as 8192, which writes as code 0.
  for (std::uint8_t code : {std::uint8_t{1}, std::uint8_t{2}}) {
    block[0x6A2D] = code;
    back.LoadSetup(eq, 0, block);
    EXPECT_EQ(back.FftPoints[0], 0);
    // Writing back replaces code 1 or 2 with 0, so a block that is read and saved again need not
    // stay the same byte for byte.
    back.SaveSetup(eq, 0, block);
    EXPECT_EQ(block[0x6A2D], 0);
  }

  // Orders the order command refuses (the lowest above 1, the highest
  // above 500) stay out: the block keeps its words.
  g.SavedOrderMin = {2, 1};
  g.SavedOrderMax = {501, 40};
  EXPECT_EQ(g.SaveSetup(eq, 0, block), 0);
  EXPECT_EQ(io.Word16(0x69FC), 1);
  EXPECT_EQ(io.Word32(0x6A00), 500u);
  g.SavedOrderMin = {1, 0};
  g.SavedOrderMax = {500, 40};

  // A saved PLL source beyond EXT has no block code: the field stays.
  g.SavedPllSource = {7, 2};
  // The 4 put there beforehand shows that the field is left alone: EXT is 6 on three elements, so
  // 7 has no code. Group 2 is still written, and the save returns 0 with one log line.
  groups::BlockWriter(block).I16(0x69E4, 4);
  EXPECT_EQ(g.SaveSetup(eq, 0, block), 0);
  EXPECT_EQ(io.Word16(0x69E4), 4);
  EXPECT_EQ(io.Word16(0x69E6), 2);
  EXPECT_EQ(testlog::Count(QStringLiteral("PllSource=7")), 1);
  EXPECT_EQ(Posts(), 0);
}

}  // namespace
