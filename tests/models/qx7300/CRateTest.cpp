// The update-rate group: rate replies by model kind, the AUTO time-out, the
// re-reads a new rate runs, the rate a kind does not have, setup-block and
// settings-file fields.
#include <utility>

#include "framework/Profile.h"
#include "GroupFixture.h"
#include "models/common/SetupBlock.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;

class RateTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    Kind("QX7306");
  }
  // QX7306 is kind 7, QX7303E kind 14, QX7306R kind 18.
  void Kind(const char* model) { eq.IdentReply = QStringLiteral("MAKER,%1,91K000000,F1.01").arg(QLatin1String(model)); }
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  qx7300::CRate& g = eq.Rate;
};

TEST_F(RateTest, RateRepliesByKind) {
  constexpr int kGarbled = -1;
  struct Case {
    const char* model;
    const char* reply;
    int rate, autoOnOff;
    bool autoFlag;
  };
  const Case cases[] = {
      {"QX7303E", "AUTO", 9, 256, true},
      {"QX7306R", "AUTO", 9, 256, true},
      {"QX7303E", "auto", kGarbled, 0, false},  // not the exact word, and no rate
      {"QX7303E", "500.0E-03", 3, 0, false},
      {"QX7306", "1.00E+00", 4, 77, false},  // AutoOnOff is left as it was
      {"QX7306", "1", 4, 77, false},         // the same number
      {"QX7306", "0.05", 0, 77, false},
      {"QX7306", "20.00e+00", 8, 77, false},
      {"QX7306", "AUTO", kGarbled, 0, false},  // no AUTO on this kind
      {"QX7306", "7", kGarbled, 0, false},
      {"QX7303E", "", kGarbled, 0, false},
      {"QX7303E", "NAN", kGarbled, 0, false},
      {"QX7306", "INF", kGarbled, 0, false},
      {"QX7306", "99999", kGarbled, 0, false},
  };
  // kGarbled: the query fails and the record, with the model's AUTO flag,
  // keeps what it held.
  for (const Case& c : cases) {
    Kind(c.model);
    g.UpdateRate = 5;
    g.UpdateRateAutoOnOff = 77;
    eq.UpdateRateAuto = 1;
    inst.Reply(":RATE?", c.reply);
    const std::string error = Thrown([&] { EXPECT_EQ(g.QueryUpdateRate(eq, id), 0); });
    const bool garbled = c.rate == kGarbled;
    EXPECT_EQ(error.empty(), !garbled) << c.model << " " << c.reply << " " << error;
    EXPECT_EQ(g.UpdateRate, garbled ? 5 : c.rate) << c.model << " " << c.reply;
    EXPECT_EQ(g.UpdateRateAutoOnOff, garbled ? 77 : c.autoOnOff) << c.model << " " << c.reply;
    EXPECT_EQ(eq.UpdateRateAuto != 0, garbled || c.autoFlag) << c.model << " " << c.reply;
  }
}

TEST_F(RateTest, TimeoutOnlyWhereTheKindHasAuto) {
  g.UpdateRateTimeout = 3;
  EXPECT_EQ(g.QueryAutoTimeout(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0x4 | 0x8), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(g.UpdateRateTimeout, 3);

  Kind("QX7303E");
  inst.Reply(":RATE:AUTO:TIM?", "10");
  g.QueryAutoTimeout(eq, id);
  EXPECT_EQ(g.UpdateRateTimeout, 2);
  for (const char* garbled : {"7", "", "NAN", "99999"}) {  // no time-out of the list: it keeps its value
    inst.Reply(":RATE:AUTO:TIM?", garbled);
    EXPECT_FALSE(Thrown([&] { g.QueryAutoTimeout(eq, id); }).empty()) << garbled;
    EXPECT_EQ(g.UpdateRateTimeout, 2) << garbled;
  }

  inst.ClearLog();
  g.UpdateRateTimeout = 3;
  inst.Reply(":RATE:AUTO:TIM?", "20");
  EXPECT_EQ(g.Save(eq, id, 0x4), 0);
  EXPECT_EQ(Sent(), (Commands{":RATE:AUTO:TIM 20", ":RATE:AUTO:TIM?"}));

  inst.Reply(":RATE?", "AUTO");
  inst.NoReplyTo(2);
  EXPECT_EQ(g.Load(eq, id), 1);  // the time-out query failed after the rate query
  EXPECT_EQ(testlog::Count(QStringLiteral(":RATE:AUTO:TIM? Error")), 1);
  EXPECT_EQ(Reports(), 1);
}

// Stand-ins for the other groups' queries a new rate re-reads: each sends a
// query naming itself and the element.
template <int N>
void Reread(CEqQX7300& m, int dev, int element) {
  QString reply;
  m.Query(dev, QStringLiteral(":Q%1? %2").arg(N).arg(element), reply);
}

TEST_F(RateTest, ANewRateRereadsWhatDependsOnIt) {
  Kind("QX7303E");
  eq.ElementCount = 2;
  eq.Rereads.rateAutoElement = {Reread<1>, Reread<2>, Reread<3>, Reread<4>, Reread<5>};
  eq.Rereads.rateElement = {Reread<5>};
  eq.Rereads.rateAfter = {Reread<6>, nullptr, Reread<7>};
  inst.ReplyMatching(".*\\?.*", "0");
  inst.Reply(":RATE?", "AUTO");
  g.UpdateRate = 9;
  EXPECT_EQ(g.SetUpdateRate(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":RATE AUTO", ":RATE?", ":RATE:AUTO:TIM?", ":Q1? 1", ":Q2? 1", ":Q3? 1", ":Q4? 1",
                              ":Q5? 1", ":Q1? 2", ":Q2? 2", ":Q3? 2", ":Q4? 2", ":Q5? 2", ":Q6? 0", ":Q7? 0"}));
  EXPECT_TRUE(eq.UpdateRateAuto);

  inst.ClearLog();
  inst.Reply(":RATE?", "2.00E+00");
  g.UpdateRate = 5;
  EXPECT_EQ(g.Save(eq, id, 0x2), 0);
  EXPECT_EQ(Sent(), (Commands{":RATE 2.00E+00", ":RATE?", ":Q5? 1", ":Q5? 2", ":Q6? 0", ":Q7? 0"}));
  EXPECT_FALSE(eq.UpdateRateAuto);
  EXPECT_EQ(g.UpdateRateAutoOnOff, 0);
}

TEST_F(RateTest, TheModelRereadsTheGroupsThatFollowTheRate) {
  Kind("QX7301E");
  eq.ElementCount = 1;
  eq.OptionG6 = 1;
  NumberLists();
  inst.ReplyMatching(".*\\?.*", "0");
  inst.Reply(":RATE?", "2.00E+00");
  g.UpdateRate = 5;
  EXPECT_EQ(g.SetUpdateRate(eq, id), 0);
  Commands heads;
  for (const std::string& s : Sent()) heads.push_back(s.substr(0, s.find_first_of(" 0123456789?")));
  EXPECT_EQ(heads, (Commands{":RATE", ":RATE", ":INP:SYNC:ELEM", ":MEAS:SAMP", ":DISP:WAVE:TRIG:MODE", ":INTEG:MODE",
                             ":INTEG:WPTY", ":INTEG:ACAL", ":HARM:CONF:ELEM", ":HARM", ":HARM", ":HARM",
                             ":DISP:WAVE:TDIV"}))
      << ::testing::PrintToString(Sent());
}

TEST_F(RateTest, AutoOnAKindWithoutItSendsNothingAndReadsTheRateBack) {
  eq.Rereads.rateAfter = {Reread<6>};
  inst.Reply(":RATE?", "1.00E+00");
  g.UpdateRate = 9;  // from a settings file or another instrument
  try {
    g.SetUpdateRate(eq, id);
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("SetUpdateRate::Parameter Error"));
  }
  EXPECT_EQ(Sent(), (Commands{":RATE?"}));
  EXPECT_EQ(g.UpdateRate, 4);

  // Inside Save it is skipped: a warning, no report, the rest goes on.
  inst.ClearLog();
  g.UpdateRate = 9;
  EXPECT_EQ(g.Save(eq, id, -1), 0);
  EXPECT_EQ(Sent(), (Commands{":RATE?"}));
  EXPECT_EQ(g.UpdateRate, 4);
  EXPECT_EQ(Posts(), 0);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetUpdateRate::Parameter Error")), 1);
}

TEST_F(RateTest, FailuresAreLoggedAndReportedOnce) {
  inst.NoReplyTo(1);
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(Sent(), (Commands{":RATE?"}));
  g.UpdateRate = 2;
  inst.NoReplyTo(2);  // the read-back
  EXPECT_EQ(g.Save(eq, id, 0x2), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryUpdateRate::Error")), 2);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CRate")), 2);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(RateTest, SetupBlockFields) {
  Kind("QX7303E");  // a kind with the automatic rate
  struct Case {
    int rate, timeout, autoOnOff;
    int rateCode, timeoutCode;
    std::uint8_t autoLow, autoHigh;
  };
  const Case cases[] = {
      {3, 2, 0, 13, 200, 0, 0},
      {9, 0, 256, -1, 20, 0, 1},  // AUTO: the bytes 0 and 1 on any host
      {8, 3, 0, 21, 400, 0, 0},
      {0, 1, 256, 9, 100, 0, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
    g.UpdateRate = c.rate;
    g.UpdateRateTimeout = c.timeout;
    g.UpdateRateAutoOnOff = c.autoOnOff;
    EXPECT_EQ(g.SaveSetup(eq, id, block), 0);
    const groups::BlockReader io(block);
    EXPECT_EQ(io.Word16(3648), c.rateCode);
    EXPECT_EQ(io.Word16(3662), c.timeoutCode);
    EXPECT_EQ(block[3668], c.autoLow);
    EXPECT_EQ(block[3669], c.autoHigh);

    CEqQX7300 other;
    other.UpdateRateAuto = 1;
    EXPECT_EQ(other.Rate.LoadSetup(other, 0, block), 0);
    EXPECT_EQ(other.Rate.UpdateRate, c.rate);
    EXPECT_EQ(other.Rate.UpdateRateTimeout, c.timeout);
    EXPECT_EQ(other.Rate.UpdateRateAutoOnOff, c.autoOnOff);
    EXPECT_EQ(other.UpdateRateAuto != 0, c.autoOnOff != 0);
    EXPECT_FALSE(other.GetLoadFlag());
  }

  // An automatic-rate word that is neither off nor on, or on where the
  // kind has no automatic rate, leaves the instrument's bytes.
  for (const auto& [model, word] : {std::pair{"QX7303E", -7}, std::pair{"QX7306", 256}}) {
    Kind(model);
    std::vector<std::uint8_t> held(CEqQX7300::kSystemSetupSize, 0xAA);
    g.UpdateRate = 3;
    g.UpdateRateAutoOnOff = word;
    g.SaveSetup(eq, id, held);
    EXPECT_EQ(held[3668], 0xAA) << model;
    EXPECT_EQ(held[3669], 0xAA) << model;
  }

  // Values with no code leave their fields; codes with no value leave the
  // record and set the load flag.
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0xAA);
  g.UpdateRate = 10;
  g.UpdateRateTimeout = -1;
  g.SaveSetup(eq, id, block);
  EXPECT_EQ(block[3648], 0xAA);
  EXPECT_EQ(block[3662], 0xAA);
  groups::BlockWriter(block).I16(3648, 12);
  CEqQX7300 other;
  other.Rate.UpdateRate = 6;
  other.Rate.LoadSetup(other, 0, block);
  EXPECT_EQ(other.Rate.UpdateRate, 6);
  EXPECT_TRUE(other.GetLoadFlag());
}

TEST_F(RateTest, SettingsFileKeysAndTheModelFlag) {
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/r.ini");
  const QString s = QStringLiteral("EQRATE1");
  g.UpdateRate = 9;
  g.UpdateRateAutoOnOff = 256;
  g.UpdateRateTimeout = 3;
  g.EquipmentToFile(eq, file, s, nullptr);
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("UpdateRate"), QString(), file), QStringLiteral("9"));
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("UpdateRateAutoOnOff"), QString(), file),
            QStringLiteral("256"));
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("UpdateRateTimeout"), QString(), file), QStringLiteral("3"));

  CEqQX7300 other;
  other.Rate.FileToEquipment(other, file, s);
  EXPECT_EQ(other.Rate.UpdateRate, 9);
  EXPECT_EQ(other.Rate.UpdateRateAutoOnOff, 256);
  EXPECT_EQ(other.Rate.UpdateRateTimeout, 3);
  EXPECT_TRUE(other.UpdateRateAuto);

  // A file without the section: every key 0, the flag off.
  other.Rate.FileToEquipment(other, file, QStringLiteral("EQRATE2"));
  EXPECT_EQ(other.Rate.UpdateRate, 0);
  EXPECT_EQ(other.Rate.UpdateRateAutoOnOff, 0);
  EXPECT_FALSE(other.UpdateRateAuto);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
