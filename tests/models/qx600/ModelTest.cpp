// The QX600 model object: its firmware check, what Initialize learns and
// sends, the load order and the answers computed from its state.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/ui/MessageBox.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx600/RegisterQX600.h"
#include "Qx600Fixture.h"

namespace {

using qx600test::Commands;
using qx600test::Qx600Test;

TEST(Qx600ConnectCheck, FirmwareVersionsAreComparedAsNumbers) {
  // The message box record outlives a test, so whatever an earlier one left is taken out first.
  // Taking also empties it, which lets each case below count its own box alone.
  fw::TakeMessageBoxRecords();
  const struct {
    const char* firmware;
    int kind;
    bool accepted;
    const char* box;
  } cases[] = {{"F1.20", 6, false, "The firmware of connected QX600 is non-correspondence."},
               {"F1.20", 13, false, "The firmware of connected QX600E is non-correspondence."},
               {"F1.21", 6, true, ""},
               {"F1.3", 6, true, ""},
               {"F1.100", 6, false, "The firmware of connected QX600 is non-correspondence."},
               {"F1.21ADEM", 6, true, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firmware);
    CEqQX600 eq;
    EXPECT_EQ(eq.CheckEquipmentVersion(QString::fromLatin1(c.firmware), QString(), c.kind), c.accepted);
    const auto boxes = fw::TakeMessageBoxRecords();
    if (c.accepted) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].request.text, QString::fromLatin1(c.box));
    }
  }
  // The letters behind the number set flags in the same call that judges the version: ADEM turns
  // on both the AD and the emulation flag.
  CEqQX600 eq;
  EXPECT_TRUE(eq.CheckEquipmentVersion(QStringLiteral("F1.21ADEM"), QString(), 6));
  EXPECT_TRUE(eq.IsAdFirmware() && eq.IsEmulationMode());
}

// The driver registry is shared by the whole test program. It is emptied before, so that only this
// registration can answer, and after, so that no later test finds the driver by accident.
TEST(Qx600Registration, TheFactoryGivesTheModelForBothKinds) {
  ClearModelDrivers();
  RegisterQX600Driver();
  for (const int kind : {6, 13}) EXPECT_NE(dynamic_cast<CEqQX600*>(CreateModelObject(kind).get()), nullptr);
  EXPECT_EQ(CreateModelObject(7), nullptr);
  ClearModelDrivers();
}

// The fixture scripts a three-element instrument with the options G5, DT and EX1 and an
// integration at rest. A test changes one answer by scripting the same question again, since the
// later reply replaces the earlier one.
class InitializeTest : public Qx600Test {
 protected:
  void SetUp() override {
    Qx600Test::SetUp();
    Identify("PELMORA,531203,S1,F1.21", "G5,DT,EX1");
    inst.Reply(":STAT:QMES?", "0");
    // 32771 is 32768 + 2 + 1, so bits 15, 1 and 0 are set. They match the filters 16, 2 and 1
    // scripted below, which are counted from 1.
    inst.Reply(":STAT:EESE?", "32771");
    inst.Reply(":STAT:FILT1?", "FALL");
    inst.Reply(":STAT:FILT2?", "FALL");
    inst.Reply(":STAT:FILT16?", "RISE");
    inst.Reply(":STAT:ERR?", "0,\"No error\"");
    Integration("RES");
  }
  void Identify(const std::string& idn, const std::string& options) {
    inst.Reply("*IDN?", idn);
    inst.Reply("*OPT?", options);
  }
};

TEST_F(InitializeTest, SetsUpRegistersAndStopsAndResetsARunningIntegration) {
  Integration("STAR");
  ASSERT_EQ(eq.Initialize(1), 0);
  // The list is exact from the status question to the end, so an extra command fails it as much as
  // a missing one. The set-up is sent because the question answers 0. The running integration is
  // stopped before it is reset, with its state read again around both steps, and the hold is
  // released last.
  EXPECT_EQ(From(":STAT:QMES?"),
            (Commands{":STAT:QMES?", ":STAT:EESE 32771", ":STAT:FILT1 FALL", ":STAT:FILT2 FALL", ":STAT:FILT16 RISE",
                      ":STAT:QMES ON", ":STAT:EESE?", ":STAT:FILT1?", ":STAT:FILT2?", ":STAT:FILT16?", ":STAT:ERR?",
                      "*CLS", ":INTEG:STAT?", ":INTEG:STAT?", ":INTEG:STOP", ":INTEG:STAT?", ":INTEG:STAT?",
                      ":INTEG:STAT?", ":INTEG:RES", ":INTEG:STAT?", ":HOLD 0"}));
  EXPECT_EQ(eq.StatusEnable, 32771);
  EXPECT_EQ(eq.ElementCount, 3);
  EXPECT_TRUE(eq.IsHarmonicsEnable() && eq.IsDeltaEnable() && eq.IsOptionEX());
  EXPECT_EQ(eq.Integrate.State, 0);
}

// Only a running integration needs the stop, and every listed state but RES needs the reset. TIM
// therefore gets a reset without a stop.
TEST_F(InitializeTest, StatesAtConnectionDecideStopAndReset) {
  const struct {
    const char* state;
    int stops, resets;
  } cases[] = {{"RES", 0, 0}, {"STOP", 0, 1}, {"STAR", 1, 1}, {"TIM", 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    inst.ClearLog();
    Integration(c.state);
    // An answer of 1 means the status set-up is already on, so :STAT:QMES ON must stay out of the
    // log, as the last check of the loop demands.
    inst.Reply(":STAT:QMES?", "1");
    ASSERT_EQ(eq.Initialize(1), 0);
    EXPECT_EQ(inst.Count(":INTEG:STOP"), c.stops);
    EXPECT_EQ(inst.Count(":INTEG:RES"), c.resets);
    EXPECT_EQ(inst.Count(":STAT:QMES ON"), 0);
  }
}

// The model number decides the element count: 531202 gives 2, 531201 gives 1, and the unlisted
// 999999 falls back to 3. With EX1 and EX3 both present OptionEX ends as 3, and an empty option
// answer leaves it 0.
TEST_F(InitializeTest, IdentificationAndOptionsSetTheModelFlags) {
  const struct {
    const char* idn;
    const char* options;
    int elements, ex;
    bool g5, ad, wiringPanel;
    int sigma;
  } cases[] = {
      {"PELMORA,531202,S1,F1.21", "", 2, 0, false, false, true, 1},
      {"PELMORA,531201,S1,F1.21AD", "G5,EX1,EX3", 1, 3, true, true, false, 0},
      {"PELMORA,999999,S1,F1.21", "EX2", 3, 2, false, false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.idn);
    CEqQX600 model;
    model.DeviceId = id;
    Identify(c.idn, c.options);
    ASSERT_EQ(model.Initialize(1), 0);
    EXPECT_EQ(model.ElementCount, c.elements);
    EXPECT_EQ(model.OptionEX, c.ex);
    EXPECT_EQ(model.IsHarmonicsEnable(), c.g5);
    EXPECT_EQ(model.IsAdFirmware(), c.ad);
    EXPECT_EQ(model.IsWiringPanelEnable(), c.wiringPanel);
    EXPECT_EQ(model.GetSigmaNum(), c.sigma);
    // The integer division adds one place for the sigma unit when there are at least two elements:
    // 3 gives 4, 2 gives 3 and 1 stays 1.
    EXPECT_EQ(model.GetElementNum(true), c.elements + c.elements / 2);
    // The id belongs to the fixture. It is taken back before the model goes out of scope, so the
    // destroyed object no longer names the device that the next case uses.
    model.DeviceId = -1;
  }
}

// The reconnect's status set-up answers false when any step fails, the
// unanswered NULL query too; nothing leaves it as an exception.
TEST_F(InitializeTest, AFailedStatusSetUpAnswersFalseAndThrowsNothing) {
  // Starting from true makes the next check meaningful: only a call that really returns false can
  // change it.
  bool done = true;
  EXPECT_NO_THROW(done = eq.SetStatusFilterAll());
  EXPECT_FALSE(done);
  // The count shows that the set-up got as far as the NULL query and did not ask it a second time.
  EXPECT_EQ(inst.Count(":INP:NULL?"), 1);
}

TEST_F(InitializeTest, AFailedStatusCommandIsReportedOnceAndAnswersOne) {
  // The count starts at the next command, so the first two are answered and the third fails.
  // Initialize then gives up before the enable register is written.
  inst.NoReplyTo(3);  // "*IDN?", "*OPT?", then ":STAT:QMES?"
  EXPECT_EQ(eq.Initialize(1), 1);
  EXPECT_EQ(inst.Count(":STAT:EESE 32771"), 0);
  EXPECT_EQ(Reports(), 1);
}

TEST_F(Qx600Test, LoadRunsTheGroupsInOrderAndStopsAtTheFirstFailure) {
  eq.ElementCount = 1;
  ReplyRanges(inst);
  inst.ReplyMatching(":INP:.*\\?.*", "0");
  inst.Reply(":INP:CFAC?", "3");
  inst.Reply(":RATE?", "500.0E-03");
  inst.Reply(":COMM:HEAD?", "0");
  inst.Reply(":COMM:OVER?", "0");
  inst.Reply(":COMM:VERB?", "0");
  inst.Reply(":INTEG:ACAL?", "0");
  inst.Reply(":INTEG:MODE?", "NORM");
  inst.Reply(":INTEG:RTIM:STAR?", "2020,1,1,0,0,0");
  inst.Reply(":INTEG:RTIM:END?", "2020,1,2,0,0,0");
  inst.Reply(":INTEG:TIM?", "0,0,0");
  inst.Reply(":INTEG:WPTY?", "CHAR");
  inst.Reply(":INTEG:QMOD?", "RMS");
  // Both cursor patterns match a trace question, so the narrower one has to be registered before
  // the general one; otherwise the traces would read 0.
  inst.ReplyMatching(":CURS:TREN:TRAC.*", "1");  // traces count from 1
  inst.ReplyMatching(":CURS:.*", "0");
  inst.ReplyMatching(":MEAS:.*", "0");
  inst.ReplyMatching(":DISP:.*", "0");
  inst.Reply(":DISP:WAVE:TDIV?", "1.0E-03");  // a time/div is no position
  inst.Reply(":DISP:NUM:NORM:VAL4:PAGE?", "1");  // pages count from 1
  inst.ReplyMatching(":NUM:.*", "NONE");
  inst.Reply(":NUM:NORM:NUM?", "ALL");
  inst.Reply(":NUM:FORM?", "ASC");
  inst.Reply(":NUM:LIST:NUM?", "ALL");
  inst.ReplyMatching(":WAV:.*", "0");
  // A name, unit or expression is answered as the instrument does: quoted.
  inst.Handle([](const std::string& cmd) -> std::optional<std::string> {
    if (ScriptedTransport::AsksForText(cmd)) return "\"\"";
    // Anything that is not a text question goes on to RangeReply, so this one handler serves the
    // quoted texts and the range questions together.
    return RangeReply(cmd);
  });
  ASSERT_EQ(eq.Load(), 0);
  // The groups in order: each one's first question.
  Commands firsts;
  // The filter keeps the log's order and its repeats, so a group that is loaded twice or out of
  // turn shows up in the comparison.
  for (const std::string& c : Sent())
    for (const char* head : {":DISP:MODE?", ":INP:CFAC?", ":RATE?", ":COMM:HEAD?", ":CURS:WAVE:STAT?", ":INTEG:ACAL?",
                             ":MEAS:AVER:STAT?", ":NUM:FORM?", ":WAV:FORM?"})
      if (c == head) firsts.push_back(c);
  EXPECT_EQ(firsts, (Commands{":DISP:MODE?", ":INP:CFAC?", ":RATE?", ":COMM:HEAD?", ":CURS:WAVE:STAT?", ":INTEG:ACAL?",
                              ":MEAS:AVER:STAT?", ":NUM:FORM?", ":WAV:FORM?"}));
  EXPECT_EQ(eq.Rate.UpdateRate, 2);
  // The fourth group fails at its second question.
  const Commands first = Sent();
  // The position counts from 0 and NoReplyTo from 1, hence the + 1 below. This relies on the
  // second load sending the same commands as the first up to that point.
  const long overlap = std::find(first.begin(), first.end(), ":COMM:OVER?") - first.begin();
  inst.ClearLog();
  inst.NoReplyTo(static_cast<int>(overlap) + 1);
  EXPECT_EQ(eq.Load(), 1);
  EXPECT_EQ(From(":RATE?"), (Commands{":RATE?", ":COMM:HEAD?", ":COMM:OVER?"}));
  EXPECT_EQ(Reports(), 1);
}

// One object goes through all the checks and keeps what earlier ones set, such as the element
// count of 1 and the update rate. Moving a check can therefore change its answer.
TEST(Qx600Answers, CapabilitiesFollowTheStateOfTheModel) {
  CEqQX600 eq;
  QStringList names;
  eq.ElementCount = 3;
  eq.GetElementSigmaNameList(names, true);
  EXPECT_EQ(names, (QStringList{"1", "2", "3", "SIGMA"}));
  names.clear();
  eq.ElementCount = 1;
  eq.GetSigmaNameList(names, false);
  EXPECT_EQ(names, QStringList{"SIGMA"});
  // DC sits at 1 and harmonic order n at n + 1, so "50" gives 51. Order 51 is beyond the last one
  // and gives -1.
  EXPECT_EQ(eq.GetFunctionIndex(QStringLiteral("DC")), 1);
  EXPECT_EQ(eq.GetFunctionIndex(QStringLiteral("50")), 51);
  EXPECT_EQ(eq.GetFunctionIndex(QStringLiteral("51")), -1);
  EXPECT_EQ(eq.GetListItemColumn(8), 16);
  eq.Display.WaveTdiv = 6;
  EXPECT_DOUBLE_EQ(eq.GetUpdateRateValue(), 0.1);
  eq.Display.WaveTdiv = 9;  // AUTO
  EXPECT_DOUBLE_EQ(eq.GetUpdateRateValue(), 0.0);
  eq.Rate.UpdateRate = 3;
  EXPECT_EQ(eq.GetUpdateRateClass(), 2);
  double lo = 0, hi = 0, step = 0;
  eq.GetUpdateRateRange(&lo, &hi, &step);
  EXPECT_DOUBLE_EQ(hi, 100.0);
  eq.Rate.UpdateRate = 2;
  EXPECT_EQ(eq.GetUpdateRateClass(), 1);
  eq.Display.Mode = 1;
  eq.Display.TriggerMode = 1;
  EXPECT_EQ(eq.GetMeasureStep(), 4);
  EXPECT_TRUE(eq.IsMeasureEndEnable());
  EXPECT_FALSE(eq.IsUpdateRateSpecial());
  eq.Integrate.State = 3;
  EXPECT_EQ(eq.GetWaveDataSize(), 8);
  EXPECT_EQ(eq.GetMotorChannelName(1), QStringLiteral("I1"));
  EXPECT_EQ(eq.GetMotorChannelName(2), QString());
  EXPECT_EQ(eq.GetMotorChannel(2), 8);
  QString text;
  // The known options come out in the model's own order, not in that of the answer, and EX1 and V1
  // are dropped.
  eq.GetOptionText(QStringLiteral("EX1,FQ,G5,V1"), &text);
  EXPECT_EQ(text, QStringLiteral("G5,FQ"));
  QStringList modules;
  // The count goes back to 3 because the list holds one text per element.
  eq.ElementCount = 3;
  eq.Input.Elements[0].Module = 40;
  eq.Input.Elements[1].Module = 5;
  eq.Input.Elements[2].Module = 5;
  EXPECT_TRUE(eq.GetCurrentRangeText(modules));
  EXPECT_EQ(modules, (QStringList{"40A", "5A", "5A"}));
}

}  // namespace
