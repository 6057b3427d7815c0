// The group records of the QX7300 model: what a Get copies, what a Set
// stores and sends, range stepping at the bounds, the numeric items kept
// across an instrument reset, and how failures are reported.
#include <QString>

#include <algorithm>

#include "GroupFixture.h"
#include "support/Qx7300RangeReplies.h"
#include "models/qx7300/RangeTables.h"

namespace {

using grouptest::Commands;

// Connects the model to the simulated instrument as a QX7306E with its range replies in place.
// Tests fill a group record, call one Get or Set, and compare the record, the model and the
// command log. A test that needs another edition changes the identification text.
class RecordsTest : public grouptest::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.IdentReply = QStringLiteral("PELMORA,QX7306E,91K000000,F2.41");
    eq.DeviceId = id;
    ReplyQx7300Ranges(inst);
  }
  void TearDown() override {
    // The model lets go of the id before the base class takes down the link behind it.
    eq.DeviceId = -1;
    GroupTest::TearDown();
  }
  // The commands sent that are not queries.
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.find('?') == std::string::npos) sets.push_back(s);
    return sets;
  }
  // A reference into the model, so tests can set the state a Get or Set starts from.
  qx7300::CInputElement& Element1() { return eq.Input.Elements[0]; }
};

// ---- Setup ----------------------------------------------------------------

TEST_F(RecordsTest, GetSetupReportsTheRateInSecondsOfTheKind) {
  struct Case {
    const char* ident;
    int rate;
    int timeout;
    float seconds;
    float timeoutSeconds;
  };
  // The record gets the index as stored and, beside it, the seconds it stands for. Time-outs 1, 2
  // and 3 are 5, 10 and 20 seconds. Without AUTO the rates end at index 8, so index 9 gives 0.0
  // seconds although the index itself is still copied.
  const Case cases[] = {
      {"PELMORA,QX7306E,S,F2.41", 9, 2, 0.05f, 10.0f},  // AUTO counts as the fastest rate
      {"PELMORA,QX7306E,S,F2.41", 8, 3, 20.0f, 20.0f}, {"PELMORA,QX7304R,S,F1.00", 3, 1, 0.5f, 5.0f},
      {"PELMORA,QX7303,S,F2.41", 4, 3, 1.0f, 0.0f},  // no AUTO time-out on a QX7300
      {"PELMORA,QX7303,S,F2.41", 9, 0, 0.0f, 0.0f},  // no AUTO either
  };
  for (const Case& c : cases) {
    eq.IdentReply = QString::fromLatin1(c.ident);
    eq.Rate.UpdateRate = c.rate;
    eq.Rate.UpdateRateTimeout = c.timeout;
    SetupGroup r;
    r.Mask = 0x4 | 0x1 | 0x200;
    EXPECT_EQ(eq.GetSetup(&r), 0);
    EXPECT_EQ(r.UpdateRate, c.rate) << c.ident;
    EXPECT_FLOAT_EQ(r.UpdateRateSec, c.seconds) << c.ident << " " << c.rate;
    EXPECT_FLOAT_EQ(r.AutoTimeoutSec, c.timeoutSeconds) << c.ident;
    EXPECT_EQ(r.MeasureMode, 4);
    EXPECT_EQ(r.CurrentMode, 4);
  }
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RecordsTest, GetSetupAsksTheNullConditionsOfTheElementsFirst) {
  eq.ElementCount = 2;
  eq.OptionMTR = eq.OptionAUX = 1;
  inst.ReplyMatching(":INP:NULL:COND:.*\\?", "1");
  inst.ReplyToEveryQuery("1");
  // Differing targets, so that a swapped or skipped element would show.
  eq.Input.NullTargetVoltage = {1, 2, 0, 0, 0, 0};
  SetupGroup r;
  r.Mask = 0x400000 | 0x10000;
  // -1 stands for all elements.
  r.Element = -1;
  EXPECT_EQ(eq.GetSetup(&r), 0);
  const Commands sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(r.NullTargetVoltage[0], 1);
  EXPECT_EQ(r.NullTargetVoltage[1], 2);
  // Element 2 alone: its own words only.
  inst.ClearLog();
  SetupGroup one;
  one.Mask = 0x10000;
  one.Element = 2;
  EXPECT_EQ(eq.GetSetup(&one), 0);
  // The model holds 1 for element 1; the 0 here shows that the record's entry was left alone.
  EXPECT_EQ(one.NullTargetVoltage[0], 0);
  EXPECT_EQ(one.NullTargetVoltage[1], 2);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RecordsTest, SetSetupMotorNullTargetsNeedTheMotorOption) {
  inst.ReplyToEveryQuery("HOLD");
  SetupGroup r;
  r.Mask = 0x1000;
  // The target choices are 0 for ON, 1 for HOLD and 2 for OFF, as the commands and the read-back
  // below show.
  r.NullTargetSpeed = 2;
  EXPECT_EQ(eq.SetSetup(&r), 0);
  EXPECT_EQ(eq.Input.NullTargetSpeed, 2);  // kept for the settings file
  EXPECT_TRUE(Sent().empty());

  eq.OptionMTR = 1;
  r.Mask = 0x1000 | 0x2000;
  r.NullTargetTorque = 0;
  EXPECT_EQ(eq.SetSetup(&r), 0);
  // Each target is read back before the next one is sent.
  EXPECT_EQ(Sent(), (Commands{":INP:NULL:TARG:SPE OFF", ":INP:NULL:TARG:SPE?", ":INP:NULL:TARG:TORQ ON",
                              ":INP:NULL:TARG:TORQ?"}));
  // The read-back wins over the record: OFF was sent, the instrument answered HOLD, and the model
  // keeps 1.
  EXPECT_EQ(eq.Input.NullTargetSpeed, 1);  // as read back

  // A failure is logged, not reported to the main window: the link goes
  // after the target is sent, so its read-back fails.
  inst.ClearLog();
  inst.DropLink(1);
  r.Mask = 0x1000;
  EXPECT_EQ(eq.SetSetup(&r), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryNullTargetSpeed::Error")), 1);
  EXPECT_EQ(Posts(), 0);
}

TEST_F(RecordsTest, SetSetupSendsInItsOrderAndWritesTheRateBack) {
  eq.ElementCount = 3;
  eq.IdentReply = QStringLiteral("PELMORA,QX7303E,S,F2.41");
  inst.Reply(":RATE?", "AUTO");
  inst.ReplyToEveryQuery("0");
  SetupGroup r;
  // The bits are written in no particular order; the sequence of the commands comes from SetSetup
  // itself.
  r.Mask = 0x20000 | 0x400 | 0x4 | 0x100;
  r.UpdateRate = 9;
  r.Element = -1;
  // For all elements the first entry is the one sent, 2 as OFF. The zeros after it would mean ON
  // and do not go out.
  r.NullTargetCurrent = {2, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(eq.SetSetup(&r), 0);
  // The Set fills in the seconds for the rate it stored, so the caller need not call the Get
  // afterwards.
  EXPECT_FLOAT_EQ(r.UpdateRateSec, 0.05f);
  const Commands sets = Sets();
  ASSERT_EQ(sets.size(), 4u);
  EXPECT_EQ(sets[0], ":RATE AUTO");
  EXPECT_EQ(sets[1].rfind(":MEAS:MHOL", 0), 0u);
  EXPECT_EQ(sets[2], ":INP:NULL:STAT OFF");
  EXPECT_EQ(sets[3], ":INP:NULL:TARG:IALL OFF");
  // With -1 every element's target is read back.
  int reads = 0;
  // Counts the queries for single elements. The IALL command shares the prefix but does not end in
  // a question mark.
  for (const std::string& s : Sent()) reads += s.rfind(":INP:NULL:TARG:I", 0) == 0 && s.back() == '?' ? 1 : 0;
  EXPECT_EQ(reads, 3);
}

// ---- Ranges -----------------------------------------------------------------

TEST_F(RecordsTest, SetRangeAllFieldsOnlyRereadsTheElement) {
  inst.ReplyToEveryQuery("0");
  RangeGroup r;
  // With every bit set, the step bits are set too, yet no range is changed: -1 is taken as a
  // request to read the element again.
  r.FieldMask = -1;
  r.ElementNumber = 1;
  EXPECT_EQ(eq.SetRange(&r), 0);
  EXPECT_TRUE(Sets().empty());
  EXPECT_EQ(Sent().size(), 4u);
}

TEST_F(RecordsTest, SetRangeStepsOnlyInsideTheElementsBounds) {
  inst.Reply(":INP:VOLT:RANG:ELEM1?", "1.5E+00");
  inst.ReplyToEveryQuery("0");
  // The bounds take an element index from 0, while the record's ElementNumber starts at 1; both
  // mean the same element here.
  const int vmax = eq.GetVoltageRangeMax(0);
  const int vmin = eq.GetVoltageRangeMin(0);
  const int cmax = eq.GetCurrentRangeMax(false, 0);
  struct Case {
    int mask;
    int voltage;
    int current;
    bool sends;
  };
  // A step is checked against the bounds before it is sent. Up and down together cancel out, so
  // even at the highest range the result is a valid row, and it is sent again.
  const Case cases[] = {
      {0x200, vmax, 0, false},         // one step above the highest range
      {0x400, vmin, 0, false},         // one step below the lowest
      {0x400, 0, 0, false},            // a negative index
      {0x200 | 0x400, vmax, 0, true},  // up and down together: the same range
      {0x2000, 0, cmax, false},       {0x200, vmin, 0, true},
  };
  for (const Case& c : cases) {
    inst.ClearLog();
    // Set anew for each case, because a step that was sent changes what the model holds.
    Element1().VoltageRange = c.voltage;
    Element1().CurrentRange = c.current;
    RangeGroup r;
    r.FieldMask = c.mask;
    r.ElementNumber = 1;
    // A refused step also returns 0; the missing command is the one sign of it.
    EXPECT_EQ(eq.SetRange(&r), 0) << c.mask;
    EXPECT_EQ(!Sets().empty(), c.sends) << std::hex << c.mask << " " << c.voltage;
  }
}

TEST_F(RecordsTest, CurrentBoundsFollowTheModuleOfTheSteppedElement) {
  eq.ElementCount = 2;
  eq.Input.Elements[1].Module = 5;
  inst.ReplyToEveryQuery("0");
  const int max5 = eq.GetCurrentRangeMax(false, 1);
  // Makes sure the two modules really differ in their highest range, otherwise the test could not
  // tell whose bound was used. At crest factor 3 without a sensor they are rows 15 and 5.
  ASSERT_NE(max5, eq.GetCurrentRangeMax(false, 0));
  RangeGroup r;
  r.FieldMask = 0x1000;
  r.ElementNumber = 2;
  EXPECT_EQ(eq.SetRange(&r), 0);
  ASSERT_EQ(Sets().size(), 1u);
  const QString command = qx7300::CurrentRow(max5).command;
  // Looks for the table's command text inside what was sent, so the header in front of it does not
  // matter.
  EXPECT_NE(QString::fromStdString(Sets()[0]).indexOf(command), -1) << Sets()[0];
}

TEST_F(RecordsTest, RangeRereadFillsTheTextAndUnit) {
  inst.Reply(":INP:VOLT:AUTO:ELEM1?", "1");
  inst.Reply(":INP:VOLT:RANG:ELEM1?", "300.0E+00");
  inst.ReplyToEveryQuery("0");
  RangeGroup r;
  r.FieldMask = 0x10000;
  r.ElementNumber = 1;
  EXPECT_EQ(eq.SetRange(&r), 0);
  EXPECT_EQ(r.VoltageAuto, 1);
  // The number from the instrument is matched to a table row, which supplies the label, the unit
  // code and the value.
  EXPECT_EQ(r.VoltageRangeText, QStringLiteral("300V"));
  EXPECT_EQ(r.VoltageUnitCode, 4);
  EXPECT_FLOAT_EQ(r.VoltageRangeValue, 300.0f);
}

TEST_F(RecordsTest, BothRereadRequestsReadBackOnlyTheVoltageRange) {
  inst.Reply(":INP:VOLT:RANG:ELEM1?", "300.0E+00");
  inst.Reply(":INP:CURR:RANG:ELEM1?", "5.0E+00");
  inst.ReplyToEveryQuery("0");
  RangeGroup r;
  // Both texts are empty before the call, so the one that is still empty afterwards was not
  // touched.
  EXPECT_TRUE(r.VoltageRangeText.isEmpty());
  EXPECT_TRUE(r.CurrentRangeText.isEmpty());
  r.FieldMask = 0x10000 | 0x20000;
  r.ElementNumber = 1;
  EXPECT_EQ(eq.SetRange(&r), 0);
  EXPECT_EQ(r.VoltageRangeText, QStringLiteral("300V"));
  EXPECT_TRUE(r.CurrentRangeText.isEmpty()) << "the current range is read back only without the voltage request";
  EXPECT_EQ(r.CurrentRangeValue, 0.0f);
}

// ---- Numeric items ------------------------------------------------------------

TEST_F(RecordsTest, NumericCountIsAlwaysTheItemLimit) {
  for (const bool extended : {false, true}) {
    inst.ClearLog();
    eq.NumericItemExtendFlag = extended ? 1 : 0;
    NumericGroup r;
    r.Mask = 0x1;
    // A count of 12 is asked for but not used: the command carries 255, or 1000 with the extended
    // items.
    r.ItemCount = 12;
    EXPECT_EQ(eq.SetNumeric(&r), 0);
    EXPECT_EQ(eq.Numeric.NormalNumber, extended ? 1000 : 255);
    // The count is sent without a read-back, which the failure test further down relies on.
    EXPECT_EQ(Sent(), (Commands{extended ? ":NUM:NORM:NUM 1000" : ":NUM:NORM:NUM 255"}));
  }
}

TEST_F(RecordsTest, GetNumericBeyondTheCountIsNoItem) {
  eq.Numeric.NormalNumber = 3;
  eq.Numeric.NormalItems[2] = {4, 1, 0};
  // A filled item just past the count of 3. The Get must not hand it out, so the count is the
  // limit and not the contents.
  eq.Numeric.NormalItems[3] = {5, 1, 0};
  eq.Numeric.ListNumber = 1;
  eq.Numeric.ListItems[0] = {1, 2, -1};
  struct Case {
    int mask;
    int index;
    models::ItemCode expected;
  };
  // The last valid index is one below the count: 2 for the normal items, 0 for the list. An index
  // before the start or far past the end gives the same empty item.
  const Case cases[] = {
      {0x2, 2, {4, 1, 0}}, {0x2, 3, {}}, {0x2, -1, {}}, {0x8, 0, {1, 2, -1}}, {0x8, 1, {}}, {0x8, 5000, {}},
  };
  for (const Case& c : cases) {
    NumericGroup r;
    r.Mask = c.mask;
    r.ItemIndex = c.index;
    EXPECT_EQ(eq.GetNumeric(&r), 0);
    EXPECT_EQ((models::ItemCode{r.Function, r.Element, r.Order}), c.expected) << c.mask << " " << c.index;
  }
}

TEST_F(RecordsTest, SetNumericReportsAFailureOnceThroughTheSharedFlag) {
  NumericGroup r;
  r.Mask = 0x1;
  inst.DropLink(1);  // the count goes out, then the link is gone
  // Succeeds because the link breaks only after the command has gone and no answer is awaited. The
  // next two calls are the ones that fail.
  EXPECT_EQ(eq.SetNumeric(&r), 0);
  EXPECT_EQ(eq.SetNumeric(&r), 1);
  EXPECT_EQ(eq.SetNumeric(&r), 1);
  // Two failures, one report: the main window has not handled the first.
  EXPECT_EQ(Reports(), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetNumericNumber::Error")), 2);
}

// The reset and the reload are the instrument's: this one forgets its
// numeric items when reset, and the reload reads what it then holds.
class ResettingModel : public CEqQX7300 {
 public:
  int Load() override {
    ++loads;
    // Leaves nothing to send back unless SetUtility saved the items before the reset.
    Numeric.NormalItems.fill(models::ItemCode{});
    return 0;
  }
  int InitializeSetting(int flag) override {
    settings.push_back(flag);
    return 0;
  }
  int loads = 0;
  std::vector<int> settings;
};

// The record's way of resetting sends the items one at a time even on the QX7306E, where
// SetUtilityParam hands them over as one block.
TEST_F(RecordsTest, InitializeKeepsTheNumericItems) {
  ResettingModel m;
  m.IdentReply = eq.IdentReply;
  m.DeviceId = id;
  m.Numeric.NormalNumber = 2;
  m.Numeric.NormalItems[0] = {0, 0, -1};
  m.Numeric.NormalItems[1] = {3, 1, -1};
  inst.ReplyMatching(":NUM:NORM:ITEM1\\?", "URMS,1");
  inst.ReplyMatching(":NUM:NORM:ITEM2\\?", "P,2");
  inst.ReplyToEveryQuery("0");
  UtilityGroup r;
  r.Mask = 0x2;
  EXPECT_EQ(m.SetUtility(&r), 0);
  EXPECT_EQ(m.loads, 1);
  EXPECT_EQ(m.settings, (std::vector<int>{0}));
  const Commands sets = Sets();
  // The items one by one; the count is InitializeSetting's to send.
  ASSERT_GE(sets.size(), 3u);
  EXPECT_EQ(sets[0], "*RST");
  // Element index 0 in the item becomes 1 in the command.
  EXPECT_EQ(sets[1], ":NUM:NORM:ITEM1 URMS,1");
  EXPECT_EQ(sets[2].rfind(":NUM:NORM:ITEM2 ", 0), 0u);
  EXPECT_EQ(std::count_if(sets.begin(), sets.end(), [](const std::string& c) { return c.rfind(":NUM:NORM:NUM", 0) == 0; }),
            0);
  // As read back.
  EXPECT_EQ(m.Numeric.NormalItems[1].element, 1);
  m.DeviceId = -1;
}

// ---- Utility, wave, motor and AUX ---------------------------------------------

TEST_F(RecordsTest, UtilityCrestFactorReloadsTheInputGroup) {
  eq.Input.KindQX7300ER = 1;
  inst.Reply(":INP:CFAC?", "A6");
  inst.ReplyToEveryQuery("0");
  UtilityGroup r;
  r.Mask = 0x1;
  r.CrestFactor = 6;
  r.CrestFactorA = 1;
  EXPECT_EQ(eq.SetUtility(&r), 0);
  // The crest factor and its A flag are two fields of the record but travel as one argument.
  EXPECT_EQ(Sets().front(), ":INP:CFAC A6");
  // A fresh record, so the values below come from the model and not from what the test filled in.
  UtilityGroup g;
  g.Mask = 0x1;
  EXPECT_EQ(eq.GetUtility(&g), 0);
  EXPECT_EQ(g.CrestFactor, 6);
  EXPECT_EQ(g.CrestFactorA, 1);
  EXPECT_EQ(g.CrestFactorAAvailable, 1);
}

TEST_F(RecordsTest, WaveTimePerDivisionIsSentInSecondsAndReadBack) {
  inst.Reply(":DISP:WAVE:TDIV?", "5.00E-03");
  WaveGroup r;
  r.Mask = 0x1;
  // The record counts in milliseconds and the command in seconds: 5.0 becomes 5.0e-03 on the way
  // out, and the answer of 5.00E-03 becomes 5.0 again.
  r.TimeDivMs = 5.0;
  EXPECT_EQ(eq.SetWave(&r), 0);
  EXPECT_EQ(Sent(), (Commands{":DISP:WAVE:TDIV 5.000000e-03", ":DISP:WAVE:TDIV?"}));
  EXPECT_DOUBLE_EQ(r.TimeDivMs, 5.0);
  WaveGroup g;
  g.Mask = 0x1;
  EXPECT_EQ(eq.GetWave(&g), 0);
  // Set and Get must agree on the index that belongs to the time read back.
  EXPECT_EQ(g.TimeDivIndex, r.TimeDivIndex);
}

TEST_F(RecordsTest, MotorAndAuxRangeRereadOneInputPerCall) {
  eq.OptionMTR = eq.OptionAUX = 1;
  inst.Reply(":MOT:SPE:RANG?", "5.0E+00");
  inst.Reply(":AUX2:RANG?", "5.00E+00");
  MotorRangeGroup m;
  // Asks for both motor inputs, but a single query goes out, for the speed. A caller that needs
  // both has to call once for each.
  m.Mask = 0x3;
  EXPECT_EQ(eq.SetMotorRange(&m), 0);
  EXPECT_EQ(Sent(), (Commands{":MOT:SPE:RANG?"}));
  EXPECT_EQ(m.SpeedRange, 2);
  inst.ClearLog();
  AuxRangeGroup a;
  a.Mask = 0x2;
  EXPECT_EQ(eq.SetAuxRange(&a), 0);
  EXPECT_EQ(Sent(), (Commands{":AUX2:RANG?"}));
  // The same 5 V is index 6 for an AUX input and index 2 for the motor speed, so the two kinds of
  // index must not be mixed.
  EXPECT_EQ(a.Range2, 6);
}

TEST_F(RecordsTest, MotorAndAuxLimitsFromTheirRanges) {
  eq.Motor.SpeedType = 0;
  eq.Motor.SpeedLscaleAvalue = 2.0;
  eq.Motor.SpeedScaling = 1.5;
  eq.Motor.SpeedRange = 3;  // 10 V
  eq.Motor.TorqueType = 1;
  eq.Motor.TorquePulseRange = {50.0, -20.0};
  eq.Aux.Entries[1] = {};
  eq.Aux.Entries[1].Scaling = 0.1;
  eq.Aux.Entries[1].Avalue = 3.0;
  eq.Aux.Entries[1].Range = 4;  // 1 V
  MotorRangeGroup m;
  EXPECT_EQ(eq.GetMotorRange(&m), 0);
  // The limit is the range times the slope times the scaling, 10 x 2.0 x 1.5 = 30, with the same
  // size below zero.
  EXPECT_FLOAT_EQ(m.SpeedUpper, 30.0f);
  EXPECT_FLOAT_EQ(m.SpeedLower, -30.0f);
  // With type 1 the limits are the pulse range as entered, so they need not be symmetrical.
  EXPECT_FLOAT_EQ(m.TorqueUpper, 50.0f);
  EXPECT_FLOAT_EQ(m.TorqueLower, -20.0f);
  AuxRangeGroup a;
  EXPECT_EQ(eq.GetAuxRange(&a), 0);
  // 1 x 3.0 x 0.1 = 0.3, worked out as for the speed.
  EXPECT_FLOAT_EQ(a.Upper2, 0.3f);
  EXPECT_FLOAT_EQ(a.Lower2, -0.3f);
  EXPECT_FLOAT_EQ(a.Upper1, 0.0f);
}

TEST_F(RecordsTest, FilterAtTheAutomaticRateReportsItsOwnFilter) {
  // The two filters differ, so the value in the record shows which one was reported: 1 at a fixed
  // rate, 2 at the automatic one.
  Element1().FreqFilter = 1;
  Element1().SyncSourceFilter = 2;
  FilterGroup r;
  r.Mask = 0x3;
  r.Element = 9;  // no such element: element 1
  EXPECT_EQ(eq.GetFilter(&r), 0);
  EXPECT_EQ(r.FreqFilter, 1);
  eq.UpdateRateAuto = 1;
  EXPECT_EQ(eq.GetFilter(&r), 0);
  EXPECT_EQ(r.FreqFilter, 2);
}

}  // namespace
