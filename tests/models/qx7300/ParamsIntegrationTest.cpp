// The integration, measure, delta, efficiency and frequency panels' pairs
// on the scripted instrument.
#include "PanelPairsFixture.h"
#include "support/TestLog.h"

namespace params_integration_test {

namespace {

using grouptest::Commands;

// Checks the integration, measure, delta, efficiency and frequency pairs on canned replies. The
// pattern is to fill a record with a Get, change it, and compare the Set's commands and return
// value with what the options and element count allow. Integration Sets return -1 when nothing was
// applied, while the other pairs return 0 for that and 1 for a refused choice. Several tests take
// a record from one configuration and apply it under another, where a choice must be matched by
// its text.
constexpr int Bit(int n) { return 1 << n; }

class ComputationTest : public grouptest::PanelPairTest {
 protected:
  void SetUp() override {
    PanelPairTest::SetUp();
    // Timers are read as three numbers and real times as six, so a bare "0" would not do. These
    // replies have to be scripted before the general fallback.
    inst.ReplyMatching(":INTEG:TIM\\d\\?|:AOUT:NORM:IRT\\?", "0,0,0");
    inst.ReplyMatching(":INTEG:RTIM\\d:(STAR|END)\\?", "2001,1,1,0,0,0");
    AnswerTheRest();
  }
  void Lists() {
    // Both lists depend on the element count and the motor option. Call this again after changing
    // either, or the pair works from the old choices.
    eq.MeasureCalc.EfficiencyItemList = qx7300::BuildEfficiencyItemList(eq.ElementCount, eq.IsMotorEnable());
    eq.MeasureCalc.UdefItemList = qx7300::BuildUdefItemList(eq.ElementCount, eq.IsMotorEnable());
  }
};

// Also used for durations: with the date at zero, 0, 0, 0, 1, 30, 0 is one hour thirty minutes.
fw::SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s) {
  fw::SYSTEMTIME t;
  t.wYear = static_cast<fw::WORD>(y);
  t.wMonth = static_cast<fw::WORD>(mo);
  t.wDay = static_cast<fw::WORD>(d);
  t.wHour = static_cast<fw::WORD>(h);
  t.wMinute = static_cast<fw::WORD>(mi);
  t.wSecond = static_cast<fw::WORD>(s);
  return t;
}

// ---- Integration -------------------------------------------------------------

TEST_F(ComputationTest, IntegrationGetFillsWhatTheElementAndOptionsAllow) {
  struct Case {
    bool independent;
    int element;
    bool da;
    bool timerFilled, wpFilled;
  };
  // Element 0 has no timer of its own in independent mode, so the timer stays empty there. The WP
  // type is filled just for a single independent element. Without independent mode one timer
  // serves the whole instrument.
  const Case cases[] = {{true, 0, true, false, false},
                        {true, 2, false, true, true},
                        {false, 0, true, true, false},
                        {false, 9, true, true, false}};  // above the element count: element 0
  for (const Case& c : cases) {
    eq.Integrate.Independent = c.independent ? 1 : 0;
    eq.OptionDA = c.da ? 1 : 0;
    IntegrationParam r;
    // Bit 12 is the clock, which is read from the instrument; it has its own test.
    r.Mask = -1 & ~Bit(12);
    EXPECT_EQ(eq.GetIntegrationParam(&r, c.element, 0, 0), 0);
    EXPECT_EQ(r.Available & Bit(1), 0);
    EXPECT_EQ((r.Available & Bit(11)) != 0, c.da);
    EXPECT_EQ(r.IndependentOn, c.independent ? 1 : 0);
    EXPECT_EQ(r.Mode.Count(), 4);
    // Filled even without the D/A option. The Available bit is what tells the two cases apart.
    EXPECT_EQ(r.DaTimer.kind, 10);
    // Kind 0 is the untouched state of a fresh record, so it shows the Get skipped the field.
    EXPECT_EQ(r.Timer.kind, c.timerFilled ? 10 : 0) << c.element;
    EXPECT_EQ(r.ReserveStart.kind, c.timerFilled ? 9 : 0) << c.element;  // fields 5 and 6: time
    EXPECT_EQ(r.WPType.kind, c.wpFilled ? 2 : 0) << c.element;
    if (c.timerFilled) {
      EXPECT_EQ(r.TimerLimits, (std::array<int, 6>{0, 0, 0, 100000, 59, 59}));
    }
  }
}

TEST_F(ComputationTest, IntegrationClockIsReadAndKeptOnFailure) {
  IntegrationParam r;
  r.Mask = Bit(12);
  inst.Reply(":SYST:DATE?", "\"24/05/31\"");
  inst.Reply(":SYST:TIME?", "\"13:04:05\"");
  EXPECT_EQ(eq.GetIntegrationParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(r.Clock.wMinute, 4);
  EXPECT_EQ(r.Clock.wDay, 31);
  // The next query gets no answer. The Get still returns 0, and the time read before stays in the
  // record.
  inst.NoReplyTo(1);
  EXPECT_EQ(eq.GetIntegrationParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(r.Clock.wMinute, 4);
}

TEST_F(ComputationTest, IntegrationSetAppliesElementOneUnlessIndependent) {
  eq.OptionDA = 1;
  eq.Integrate.RealTimeStart[0] = At(2024, 5, 1, 8, 0, 0);
  IntegrationParam r;
  r.Mask = -1 & ~Bit(12);
  eq.GetIntegrationParam(&r, 3, 0, 0);
  // Nothing to apply is reported as -1, which is different from a successful 0.
  EXPECT_EQ(eq.SetIntegrationParam(&r, 3, 0, 0), -1);  // nothing differed
  EXPECT_TRUE(Sets().empty());

  r.Timer.TimeAt(0)->value = At(0, 0, 0, 1, 30, 0);
  // Only the start time changes: the whole start goes, with its date.
  r.ReserveStart.TimeAt(0)->value.wHour = 9;
  r.ReserveStart.TimeAt(0)->value.wMinute = 15;
  // Bit 4 is the timer and bit 6 the start's time of day. Element 3 was asked for, but without
  // independent mode the commands go to element 1.
  r.Mask = Bit(4) | Bit(6);
  EXPECT_EQ(eq.SetIntegrationParam(&r, 3, 0, 0), 0);
  // (the group sends a real-time pair as start and end)
  EXPECT_EQ(Sets(),
            (Commands{":INTEG:TIM1 1,30,0", ":INTEG:RTIM1:STAR 2024,5,1,9,15,0", ":INTEG:RTIM1:END 2001,1,1,0,0,0"}));

  // The D/A rated time is skipped without the D/A output.
  inst.ClearLog();
  eq.OptionDA = 0;
  r.DaTimer.TimeAt(0)->value = At(0, 0, 0, 2, 0, 0);
  r.Mask = Bit(11);
  EXPECT_EQ(eq.SetIntegrationParam(&r, 1, 0, 0), -1);
  EXPECT_TRUE(Sent().empty());
  eq.OptionDA = 1;
  // The same record now goes through, which shows that the option alone held it back.
  EXPECT_EQ(eq.SetIntegrationParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":AOUT:NORM:IRT 2,0,0"}));
}

TEST_F(ComputationTest, IntegrationSetPerElementAndIndependentElementZero) {
  eq.Integrate.Independent = 1;
  IntegrationParam r;
  r.Mask = -1 & ~Bit(12);
  eq.GetIntegrationParam(&r, 2, 0, 0);
  r.WPType.current = 1;
  r.Timer.TimeAt(0)->value = At(0, 0, 0, 0, 5, 0);
  r.Mask = Bit(9) | Bit(4);
  EXPECT_EQ(eq.SetIntegrationParam(&r, 2, 0, 0), 0);
  // The WP type goes out before the timer although its bit, 9, is the higher one.
  EXPECT_EQ(Sets(), (Commands{":INTEG:WPTY:ELEM2 SOLD", ":INTEG:TIM2 0,5,0"}));
  inst.ClearLog();
  // Makes the stored timer differ from the record again, so the -1 below comes from element 0
  // being refused and not from equal values.
  eq.Integrate.Timers[1] = {};
  EXPECT_EQ(eq.SetIntegrationParam(&r, 0, 0, 0), -1);
  EXPECT_TRUE(Sent().empty());
}

// ---- Measure ---------------------------------------------------------------------

TEST_F(ComputationTest, MeasureSetsInFieldOrderAndTakesTheSQFormulaByText) {
  eq.OptionG5 = 1;
  MeasureParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetMeasureParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.Available, -1);
  EXPECT_EQ(Texts(r.SQFormula), (QStringList{"Type1", "Type2", "Type3"}));
  // The fields are edited out of order on purpose: the commands must follow the field order, S
  // formula first and max hold last.
  r.SQFormula.current = 2;
  r.P1.SetRealValue(2.5);
  r.MaxHold.IntAt(0)->value = 1;
  r.SFormula.current = 4;
  EXPECT_EQ(eq.SetMeasureParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":MEAS:SFOR RMEAN", ":MEAS:SQF TYPE3", ":MEAS:PC:P1 2.500000e+00", ":MEAS:MHOL 1"}));

  // The same record on an instrument without harmonics.
  inst.ClearLog();
  eq.OptionG5 = 0;
  eq.MeasureCalc.SQFormula = 0;
  MeasureParam own;
  own.Mask = Bit(2);
  eq.GetMeasureParam(&own, 0, 0, 0);
  // Without OptionG5 the list loses "Type3". The record still points at that text, so the Set
  // refuses it instead of taking another formula.
  EXPECT_EQ(own.SQFormula.Count(), 2);
  r.Mask = Bit(2);
  EXPECT_EQ(eq.SetMeasureParam(&r, 0, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetMeasureParam::Parameter Error")), 1);
}

// ---- Delta -------------------------------------------------------------------------

TEST_F(ComputationTest, DeltaModesFollowTheSigmaPatterns) {
  eq.ElementCount = 6;
  // The texts decide the lists. 3P4W offers one conversion, 1P3W offers two, and an empty text
  // gives "---" for both the wiring and the choice.
  eq.DeltaTexts = {QStringLiteral("3P4W"), QStringLiteral("1P3W"), QString()};
  eq.MeasureCalc.DeltaModeSigma = {3, 2, 0};
  DeltaParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetDeltaParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.Available, -1);
  EXPECT_EQ(r.WiringA, QStringLiteral("3P4W"));
  EXPECT_EQ(r.WiringC, QStringLiteral("---"));
  EXPECT_EQ(Texts(r.DeltaTypeA), (QStringList{"Star->Delta"}));
  EXPECT_EQ(Texts(r.DeltaTypeB), (QStringList{"Difference", "3P3W->3V3A"}));
  // Stored mode 2 is the second entry of sigma B's list, "3P3W->3V3A".
  EXPECT_EQ(r.DeltaTypeB.current, 1);
  EXPECT_EQ(Texts(r.DeltaTypeC), (QStringList{"---"}));
  EXPECT_EQ(r.DeltaMode.Count(), 5);

  eq.ElementCount = 4;
  DeltaParam four;
  four.Mask = -1;
  eq.GetDeltaParam(&four, 0, 0, 0);
  // On four elements sigma B's bit 6 is offered and sigma C's bit 9 is not.
  EXPECT_EQ(four.Available & (Bit(6) | Bit(9)), Bit(6));

  // Sigma B takes "Difference" by its text; sigma C is skipped on four
  // elements whatever the record says.
  eq.OptionDT = 1;
  r.DeltaTypeB.current = 0;
  r.Mask = Bit(7) | Bit(10);
  // Outside the list. It must not cause a refusal, because sigma C is passed over before its entry
  // is looked at.
  r.DeltaTypeC.current = 5;
  EXPECT_EQ(eq.SetDeltaParam(&r, 0, 0, 0), 0);
  // "Difference" is entry 0 of the list but mode 1 in the model.
  EXPECT_EQ(eq.MeasureCalc.DeltaModeSigma[1], 1);
  EXPECT_EQ(eq.MeasureCalc.DeltaModeSigma[2], 0);
}

// ---- Efficiency and frequency ---------------------------------------------------------

TEST_F(ComputationTest, EfficiencyChoicesAreTakenByText) {
  eq.ElementCount = 6;
  eq.OptionMTR = 1;
  // Needed before the Get, which offers the choices from these lists.
  Lists();
  EfficiencyParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetEfficiencyParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.Available, ~Bit(24));
  EXPECT_EQ(r.Enabled, -1);
  EXPECT_TRUE(Texts(r.Udef1Items[0]).contains(QStringLiteral("Pm")));
  const int p6 = static_cast<int>(Texts(r.Eta1Numerator).indexOf(QStringLiteral("P6")));
  const int p3 = static_cast<int>(Texts(r.Eta1Numerator).indexOf(QStringLiteral("P3")));
  // A text that is not found gives -1, so this confirms that P6 really is in the six-element list.
  ASSERT_GT(p6, 0);

  // Onto four elements without the motor option.
  eq.ElementCount = 4;
  eq.OptionMTR = 0;
  Lists();
  EfficiencyParam own;
  own.Mask = -1;
  eq.GetEfficiencyParam(&own, 0, 0, 0);
  EXPECT_FALSE(Texts(own.Udef1Items[0]).contains(QStringLiteral("Pm")));
  r.Mask = Bit(3);
  r.Eta1Numerator.current = p3;
  // The reply carries numerator and denominator, since one command sets both.
  inst.Reply(":MEAS:EFF:ETA1?", "P3,OFF");
  EXPECT_EQ(eq.SetEfficiencyParam(&r, 0, 0, 0), 0);
  // The model stores a position in its own, four-element list, so it is looked up in the record
  // taken under that configuration.
  EXPECT_EQ(Texts(own.Eta1Numerator).value(eq.MeasureCalc.EfficiencyEta[0][0]), QStringLiteral("P3"));
  EXPECT_EQ(Sets().size(), 1u);
  EXPECT_EQ(Sets().front().rfind(":MEAS:EFF:ETA1 P3,", 0), 0u);
  inst.ClearLog();
  r.Eta1Numerator.current = p6;
  // P6 has no counterpart on four elements. The Set refuses it and sends nothing.
  EXPECT_EQ(eq.SetEfficiencyParam(&r, 0, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(ComputationTest, FrequencyItemsFollowTheElementCount) {
  struct Case {
    int elements;
    int count;
  };
  for (const Case& c : {Case{1, 2}, Case{4, 8}, Case{6, 12}}) {
    eq.ElementCount = c.elements;
    FrequencyParam r;
    r.Mask = -1;
    EXPECT_EQ(eq.GetFrequencyParam(&r, 0, 0, 0), 0);
    EXPECT_EQ(r.ItemCount, 3);
    EXPECT_EQ(r.FrequencyDisabled, 1);
    EXPECT_EQ(r.Frequency3.Count(), c.count);
  }
  eq.ElementCount = 6;
  FrequencyParam r;
  r.Mask = -1;
  eq.GetFrequencyParam(&r, 0, 0, 0);
  eq.ElementCount = 4;
  // Voltages sit at even entries and currents at odd ones: 7 is I4, 10 is U6.
  r.Frequency1.current = 7;   // "I4"
  r.Frequency2.current = 10;  // "U6": not on four elements
  EXPECT_EQ(eq.SetFrequencyParam(&r, 0, 0, 0), 1);
  // The items are applied in turn. Item 1 has already been sent when item 2 is refused, and it is
  // not taken back.
  EXPECT_EQ(Sets(), (Commands{":MEAS:FREQ:ITEM1 I4"}));
}

}  // namespace

}  // namespace params_integration_test
