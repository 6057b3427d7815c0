// The QX9600's auxiliary input group.
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <string>

#include "GroupFixture.h"
#include "instrument/UnreadValues.h"

namespace {

using qx9600test::Commands;

class AuxTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.OptAux = true;  // inputs 1 to 4
  }
  Commands Sets() const {
    Commands out;
    for (const std::string& s : Sent())
      if (s.back() != '?') out.push_back(s);
    return out;
  }
  CEqQX9600::CAux& g = eq.Aux;
};

TEST_F(AuxTest, WithoutTheOptionNothingIsSentWhateverTheInput) {
  eq.OptAux = false;
  g.Channels[0].Range = 3;
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(g.Save(eq, id, 0, ~0ULL), 0);
  EXPECT_EQ(g.QueryName(eq, id, 9), 0);
  EXPECT_EQ(g.SetRange(eq, id, 9), 0);
  EXPECT_EQ(g.QueryCalculate(eq, id, 9), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(g.Channels[0].Range, 3);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("x.ini"));
  g.EquipmentToFile(eq, file, QStringLiteral("EQAUX1"), nullptr);
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(testlog::Count(QStringLiteral("Not -AUX")), 1);
}

TEST_F(AuxTest, InputsFollowTheUnitsAndAnInputBeyondThemIsRefused) {
  EXPECT_EQ(Thrown([&] { g.QueryName(eq, id, 5); }), "QueryName::Parameter Error");
  EXPECT_EQ(Thrown([&] { g.SetName(eq, id, 5); }), "SetName::Parameter Error");
  EXPECT_EQ(Thrown([&] { g.QueryCalculate(eq, id, 5); }), "QueryCalculate::Parameter Error");
  EXPECT_TRUE(Sent().empty());
  AnswerEveryQuery("0");
  EXPECT_EQ(g.Load(eq, id), 0);
  EXPECT_EQ(Sent().size(), 4u * 15u);
  EXPECT_EQ(Sent().front(), ":AUX1:NAME?");
  EXPECT_EQ(Sent().back(), ":AUX4:PRAN?");
  eq.OptAux2 = true;
  inst.ClearLog();
  EXPECT_EQ(g.QueryRange(eq, id, 0), 0);
  EXPECT_EQ(Sent().size(), 8u);
}

TEST_F(AuxTest, RepliesToFields) {
  struct Case {
    const char* command;
    const char* reply;
    int CEqQX9600::CAux::Channel::*field;
    int value;
  } const cases[] = {
      {":AUX2:AUTO?", "ON", &CEqQX9600::CAux::Channel::Auto, 1},
      {":AUX2:AUTO?", "1", &CEqQX9600::CAux::Channel::Auto, 1},
      // A switch reply of no state (-1) fails the load too.
      {":AUX2:AUTO?", "on", &CEqQX9600::CAux::Channel::Auto, -1},
      {":AUX2:AUTO?", "OFF", &CEqQX9600::CAux::Channel::Auto, 0},
      {":AUX2:RANG?", "10.0e+00", &CEqQX9600::CAux::Channel::Range, 3},
      // A range of no entry (-1) fails the load; the record keeps its range.
      {":AUX2:RANG?", "15.0E+00", &CEqQX9600::CAux::Channel::Range, -1},
      {":AUX2:TYPE?", "QZXW", &CEqQX9600::CAux::Channel::Type, -1},
      {":AUX2:TYPE?", "puls", &CEqQX9600::CAux::Channel::Type, 1},
      {":AUX2:FILT:NOIS?", "1.00E+06", &CEqQX9600::CAux::Channel::FilterNoise, 3},
  };
  // The choices answer the first entry of their lists, the numbers 9.
  const std::map<std::string, std::string> first = {{":AUX2:AUTO?", "OFF"},
                                                    {":AUX2:RANG?", "1.0E+00"},
                                                    {":AUX2:TYPE?", "ANAL"},
                                                    {":AUX2:FILT:NOIS?", "OFF"}};
  inst.ReplyMatching(":AUX\\d:AUTO\\?", "OFF");
  inst.ReplyMatching(":AUX\\d:RANG\\?", "1.0E+00");
  inst.ReplyMatching(":AUX\\d:TYPE\\?", "ANAL");
  inst.ReplyMatching(":AUX\\d:FILT:(LINE|NOIS)\\?", "OFF");
  inst.ReplyToEveryQuery("9");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.reply);
    inst.Reply(c.command, c.reply);
    g.Channels[1].*c.field = 7;
    EXPECT_EQ(g.Load(eq, id) == 0, c.value >= 0);
    EXPECT_EQ(g.Channels[1].*c.field, c.value >= 0 ? c.value : 7);
    inst.Reply(c.command, first.at(c.command));
  }
  inst.Reply(":AUX1:PRAN?", "100.0,-2.5");
  inst.Reply(":AUX3:PRAN?", "7.5");  // one value: neither is stored
  inst.Reply(":AUX1:LSC:CALC:P2X?", "3.25");
  // A quoted name comes back with its doubled quotes as one, so that
  // sending it again doubles them only once.
  inst.Reply(":AUX1:NAME?", "\"a\"\"b\"");
  inst.Reply(":AUX1:UNIT?", "\"\"");
  g.Load(eq, id);
  EXPECT_EQ(g.Channels[0].Name, QStringLiteral("a\"b"));
  EXPECT_EQ(g.Channels[0].Unit, QString());
  EXPECT_EQ(g.Channels[0].PulseRangeUpper, 100.0);
  EXPECT_EQ(g.Channels[0].PulseRangeLower, -2.5);
  EXPECT_TRUE(unread::Is(g.Channels[2].PulseRangeUpper) && unread::Is(g.Channels[2].PulseRangeLower))
      << g.Channels[2].PulseRangeUpper << "," << g.Channels[2].PulseRangeLower << " stored from a short reply";
  EXPECT_EQ(g.Channels[0].Calculate[2], 3.25);
}

TEST_F(AuxTest, SaveSendsWhatTheMaskSelectsInItsOrder) {
  struct Case {
    std::uint64_t mask;
    Commands sets;
  } const cases[] = {
      {0x3, {}},
      {0x1000, {":AUX2:LSC:CALC:P1X 1.000000e+00", ":AUX2:LSC:CALC:P1Y 2.000000e+00",
                ":AUX2:LSC:CALC:P2X 3.000000e+00", ":AUX2:LSC:CALC:P2Y 4.000000e+00"}},
      {0x10000, {":AUX2:PRAN 10.0000,-1.5000"}},
      {0x200 | 0x20 | 0x4, {":AUX2:NAME \"a\"\"b\"", ":AUX2:TYPE PULS", ":AUX2:FILT:NOIS 10.0E+03"}},
      {1ULL << 40, {}},
  };
  AnswerEveryQuery("0");
  for (const Case& c : cases) {
    inst.ClearLog();
    g.Channels[1] = {.Name = QStringLiteral("a\"b"), .Type = 1, .FilterNoise = 1, .PulseRangeUpper = 10.0,
                     .PulseRangeLower = -1.5};
    g.Channels[1].Calculate = {1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(g.Save(eq, id, 2, c.mask), 0);
    EXPECT_EQ(Sets(), c.sets) << c.mask;
  }
}

// All inputs alternate send and read-back input by input, except the range
// and the auto range, which send every input first.
TEST_F(AuxTest, AllInputsAlternateOrSendFirstBySetting) {
  inst.ReplyToEveryQuery("1.0E+00");
  for (auto& c : g.Channels) c.Scaling = 1.0;  // (a fresh record's 0 is no scaling the instrument takes)
  EXPECT_EQ(g.SetScaling(eq, id, 0), 0);
  Commands sent = Sent();
  ASSERT_EQ(sent.size(), 8u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 3), (Commands{":AUX1:SCAL 1.0000", ":AUX1:SCAL?", ":AUX2:SCAL 1.0000"}));
  inst.ClearLog();
  EXPECT_EQ(g.SetRange(eq, id, 0), 0);
  sent = Sent();
  ASSERT_EQ(sent.size(), 8u);
  EXPECT_EQ(sent[3], ":AUX4:RANG 1.0E+00");
  EXPECT_EQ(sent[4], ":AUX1:RANG?");
}

TEST_F(AuxTest, AutoOffOnOneInputSendsTheRangeJustRead) {
  inst.Reply(":AUX2:AUTO?", "OFF");
  inst.Reply(":AUX2:RANG?", "5.0E+00");
  g.Channels[1].Auto = 0;
  EXPECT_EQ(g.SetAuto(eq, id, 2), 0);
  EXPECT_EQ(Sent(), (Commands{":AUX2:AUTO OFF", ":AUX2:AUTO?", ":AUX2:RANG?", ":AUX2:RANG 5.0E+00", ":AUX2:RANG?"}));
  inst.ClearLog();
  inst.Reply(":AUX2:AUTO?", "ON");
  g.Channels[1].Auto = 1;
  g.SetAuto(eq, id, 2);
  EXPECT_EQ(Sent(), (Commands{":AUX2:AUTO ON", ":AUX2:AUTO?", ":AUX2:RANG?"}));
}

TEST_F(AuxTest, SetTypeNamesItsFailureByHowManyInputs) {
  EXPECT_EQ(Thrown([&] { g.SetType(eq, -1, 3); }), "SetType:Error");
  EXPECT_EQ(Thrown([&] { g.SetType(eq, -1, 0); }), "SetType::Error");
}

// Rows from a damaged file and texts with control characters are skipped
// with a warning; the rest of the Save goes on and nothing is reported.
TEST_F(AuxTest, ValuesWithoutPlaceAreSkipped) {
  inst.ReplyMatching(":AUX\\d:AUTO\\?", "OFF");
  inst.ReplyMatching(":AUX\\d:RANG\\?", "1.0E+00");
  inst.ReplyToEveryQuery("OFF");
  g.Channels[0].Name = QStringLiteral("bad\nname");
  g.Channels[0].Range = 5;
  g.Channels[0].FilterLine = 2;
  {
    const groups::SkipScope file;  // as while a settings file is applied
    EXPECT_EQ(g.Save(eq, id, 1, 0x4 | 0x80 | 0x100), 0);
    EXPECT_EQ(file.Count(), 2);
  }
  EXPECT_EQ(Sets(), (Commands{":AUX1:FILT:LINE 500.0E+00"}));
  EXPECT_EQ(inst.Count(":AUX1:NAME?"), 1);
  EXPECT_EQ(inst.Count(":AUX1:RANG?"), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetName::Parameter Error")), 1);
  EXPECT_EQ(Posts(), 0);
  g.Channels[0].Name = QStringLiteral("bad\x01");
  inst.ClearLog();
  EXPECT_EQ(Thrown([&] { g.SetName(eq, id, 1); }), "SetName::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(AuxTest, TheFileGivesBackTheGroup) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("a.ini"));
  g.Channels[3] = {.Name = QStringLiteral("he said \"hi\""), .Unit = QStringLiteral("rpm"), .Scaling = 2.5, .Auto = 1,
                   .Range = 4, .Avalue = 1.25, .Bvalue = -3.0, .FilterLine = 3, .Type = 1, .FilterNoise = 2,
                   .PulseRangeUpper = 9.0, .PulseRangeLower = 1.0};
  g.Channels[3].Calculate = {0.5, 1.5, 2.5, 3.5};
  g.Channels[5].Range = 2;  // input 6: not on this instrument
  g.EquipmentToFile(eq, file, QStringLiteral("EQAUX1"), nullptr);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  EXPECT_TRUE(text.contains("Name3=he said \"\"hi\"\"")) << text.toStdString();
  EXPECT_TRUE(text.contains("Calculate23=2.500000"));
  EXPECT_FALSE(text.contains("Range5"));

  CEqQX9600 other;
  other.OptAux = true;
  other.Aux.FileToEquipment(other, file, QStringLiteral("EQAUX1"));
  const CEqQX9600::CAux::Channel& ch = other.Aux.Channels[3];
  EXPECT_EQ(ch.Name, g.Channels[3].Name);
  EXPECT_EQ(ch.Unit, QStringLiteral("rpm"));
  EXPECT_EQ(ch.Range, 4);
  EXPECT_EQ(ch.Calculate, g.Channels[3].Calculate);
  EXPECT_EQ(ch.PulseRangeLower, 1.0);
  EXPECT_EQ(ch.FilterNoise, 2);
  other.Aux.FileToEquipment(other, file, QStringLiteral("EQAUX2"));
  EXPECT_EQ(other.Aux.Channels[3].Name, QString());
  EXPECT_EQ(other.Aux.Channels[3].Range, 0);
}

// A real from a reply is checked as an integer is: not a number, an
// infinity or a value beyond what the input takes fails the query and is
// never stored, written to a file or sent back.
TEST_F(AuxTest, APulseRangeReplyOutsideItsLimitsFailsTheQueryAndIsNotStored) {
  for (const char* reply : {"NAN,0", "INF,0", "-99999999999,0", "0,10000001"}) {
    SCOPED_TRACE(reply);
    g.Channels[2].PulseRangeUpper = 5.0;
    g.Channels[2].PulseRangeLower = -5.0;
    inst.Reply(":AUX3:PRAN?", reply);
    EXPECT_EQ(Thrown([&] { g.QueryPulseRange(eq, id, 3); }), "QueryPulseRange::Error");
    EXPECT_EQ(g.Channels[2].PulseRangeUpper, 5.0);
  }
  inst.Reply(":AUX3:PRAN?", "10000000,-10000000");
  EXPECT_EQ(g.QueryPulseRange(eq, id, 3), 0);
  EXPECT_EQ(g.Channels[2].PulseRangeLower, -10000000.0);
}

// A pulse range from a file that the input cannot take is not sent: the
// save skips it with a warning, sends the rest and reports no failure.
TEST_F(AuxTest, APulseRangeOutsideItsLimitsIsSkippedBeforeAnythingIsSent) {
  inst.Reply(":AUX1:PRAN?", "0,0");  // read back whole
  AnswerEveryQuery("0");
  for (const double bad : {std::nan(""), -99999999999.0}) {
    inst.ClearLog();
    g.Channels[0].PulseRangeUpper = bad;
    EXPECT_EQ(g.Save(eq, id, 1, ~0ULL), 0);
    for (const std::string& c : Sets()) EXPECT_EQ(c.find(":AUX1:PRAN"), std::string::npos) << c;
    EXPECT_FALSE(Sets().empty()) << "the other settings still go out";
    EXPECT_EQ(Reports(), 0);
  }
  EXPECT_GE(testlog::Count(QStringLiteral("SetPulseRange::Parameter Error")), 2);
}

}  // namespace
