// The motor, AUX and D/A output panels' pairs on the scripted instrument:
// the lists by element count and options, the sets' commands and order,
// the block and channel arguments, read-backs after auto range, and
// records that come from another instrument.
#include "PanelPairsFixture.h"
#include "models/qx7300/FunctionLists.h"
#include "support/TestLog.h"

namespace params_motor_test {

namespace {

using grouptest::Commands;

// MotorParam masks need 64 bits: the tests below select fields 33 and 36, and shifting a plain int
// that far is undefined. The AUX and D/A records take int masks, built with Bit.
constexpr std::uint64_t Bit64(int n) { return std::uint64_t{1} << n; }
constexpr int Bit(int n) { return 1 << n; }

// Starts each test with all options on; a test that needs one missing clears its flag on eq
// afterwards, before the Get that builds the lists.
class PanelTest : public grouptest::PanelPairTest {
 protected:
  void SetUp() override {
    PanelPairTest::SetUp();
    AllOptions();
    AnswerTheRest();
  }
};

// ---- Motor -----------------------------------------------------------------------

TEST_F(PanelTest, MotorListsFollowElementsAndOptions) {
  // The field numbers are bits of the record's mask: Bit64(14) further down fills the sync source
  // list alone.
  struct Case {
    int elements;
    bool motor;
    int rangeEntries;  // field 11
    QString lastSync;  // field 14
    int syncCount;
  };
  // The sync list holds a voltage and a current entry per element plus "Ext Clk" and "None": 2 * 1
  // + 2 = 4, 2 * 4 + 2 = 10 and 2 * 6 + 2 = 14.
  const Case cases[] = {{1, true, 5, "None", 4}, {4, true, 5, "None", 10}, {6, false, 9, "None", 14}};
  for (const Case& c : cases) {
    eq.ElementCount = c.elements;
    eq.OptionMTR = c.motor ? 1 : 0;
    // Motor and AUX get different values (range 3 against 7, filter 1 against 2), so the checks
    // show which one filled the record: the motor's own with the option, the first AUX input's
    // without it.
    eq.Motor.SpeedRange = 3;
    eq.Aux.Entries[0].Range = 7;
    eq.Aux.Entries[0].FilterLine = 2;
    eq.Motor.LineFilter = 1;
    MotorParam r;
    r.Mask = MotorParam::kAll;
    EXPECT_EQ(eq.GetMotorParam(&r, 0, 0, 0), 0);
    EXPECT_EQ(r.MotorEnable, c.motor ? 1 : 0) << c.elements;
    EXPECT_EQ(r.EAngleEnable, c.motor ? 1 : 0) << c.elements;
    EXPECT_EQ(r.AnalogRangeSpeed.Count(), c.rangeEntries) << c.elements;
    EXPECT_EQ(r.AnalogRangeSpeed.current, c.motor ? 3 : 7) << c.elements;
    EXPECT_EQ(r.LineFilter.current, c.motor ? 1 : 2) << c.elements;
    EXPECT_EQ(r.SyncSource.Count(), c.syncCount) << c.elements;
    EXPECT_EQ(r.SyncSource.GetChoiceText(c.syncCount - 2), QStringLiteral("Ext Clk"));
    EXPECT_EQ(r.SyncSource.GetChoiceText(c.syncCount - 1), c.lastSync);
    // The auto-enter targets are the element signals alone, without "Ext Clk" and "None": 8
    // entries for four elements.
    EXPECT_EQ(r.EAngleAutoEnterTarget.Count(), 2 * c.elements);
    EXPECT_EQ(r.PulseItems[0].Pole.Count(), 99);
    EXPECT_EQ(r.PulseItems[0].PulseNumber.kind, 6);
    EXPECT_EQ(r.PulseItems[1].LinearScaleA.kind, 11);
  }
  eq.ElementCount = 4;
  MotorParam r;
  // Spells out the order for four elements. "Ext Clk" stands at index 8 here, which the tests
  // below rely on when they pick it by number.
  r.Mask = Bit64(14);
  eq.GetMotorParam(&r, 0, 0, 0);
  EXPECT_EQ(Texts(r.SyncSource), (QStringList{"U1", "I1", "U2", "I2", "U3", "I3", "U4", "I4", "Ext Clk", "None"}));
}

TEST_F(PanelTest, MotorSetSendsChangedFieldsInOrderAndRereadsRangesAfterAuto) {
  eq.ElementCount = 4;
  MotorParam r;
  r.Mask = MotorParam::kAll;
  // Filling the whole record from the model first makes each untouched field equal to the model's
  // value, so only the edits below count as changes.
  eq.GetMotorParam(&r, 0, 0, 0);
  // Fields 1, 9, 14 and 23 are the speed scaling, the speed auto range, the sync source and the
  // pole count. The commands are expected in this order.
  r.Mask = Bit64(1) | Bit64(9) | Bit64(14) | Bit64(23);
  r.SpeedScaling.SetRealValue(2.5);
  r.AnalogAutoRangeSpeed.current = 1;
  r.SyncSource.current = 8;  // "Ext Clk"
  // The pole list starts at 1, so index 98 is the last of its 99 entries and goes out as 99.
  r.PulseItems[0].Pole.current = 98;
  inst.Reply(":MOT:SPE:AUTO?", "1");
  // The model keeps a range as a list index, not as the value in the reply: 5.0 is stored as 2 and
  // 20.0 as 4.
  inst.Reply(":MOT:SPE:RANG?", "5.0E+00");
  inst.Reply(":MOT:TORQ:RANG?", "20.0E+00");
  EXPECT_EQ(eq.SetMotorParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":MOT:SPE:SCAL 2.5000", ":MOT:SPE:AUTO 1", ":MOT:SYNC EXT", ":MOT:POLE 99"}));
  const Commands sent = Sent();
  // Guards the iterator arithmetic below: end() - 2 is only valid with at least two commands.
  ASSERT_GE(sent.size(), 2u);
  // Switching on the speed's auto range makes both ranges be read again, the torque's too, and
  // only after the last setting has gone.
  EXPECT_EQ(Commands(sent.end() - 2, sent.end()), (Commands{":MOT:SPE:RANG?", ":MOT:TORQ:RANG?"}));
  EXPECT_EQ(eq.Motor.SpeedRange, 2);
  EXPECT_EQ(eq.Motor.TorqueRange, 4);

  // Unchanged: nothing is sent.
  inst.ClearLog();
  // Fields 20 and 21 are actions, not values. They are sent whenever their bits are set, so they
  // have to be left out for a Set that should send nothing.
  r.Mask = MotorParam::kAll & ~(Bit64(20) | Bit64(21));
  eq.GetMotorParam(&r, 0, 0, 0);
  EXPECT_EQ(eq.SetMotorParam(&r, 1, 0, 0), 0);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Sent().empty()) << Sent().front();
}

TEST_F(PanelTest, MotorBlockArgumentChoosesTheLinearScaling) {
  MotorParam r;
  r.Mask = MotorParam::kAll;
  eq.GetMotorParam(&r, 0, 0, 0);
  r.PulseItems[0].LinearScaleA.SetRealValue(2.0);
  r.PulseItems[1].LinearScaleA.SetRealValue(3.0);
  r.Mask = Bit64(25);
  struct Case {
    int block;
    Commands sets;
  };
  // Block 1 sends the speed's value from PulseItems[0], block 2 the torque's from PulseItems[1].
  // Block 0 chooses neither, so nothing goes although both differ.
  const Case cases[] = {{1, {":MOT:SPE:LSC:AVAL 2.000000e+00"}}, {2, {":MOT:TORQ:LSC:AVAL 3.000000e+00"}}, {0, {}}};
  for (const Case& c : cases) {
    inst.ClearLog();
    // Set compares with the model and stores what it sent. Putting both values back to 0 keeps the
    // record different from the model in each pass.
    eq.Motor.SpeedLscaleAvalue = eq.Motor.TorqueLscaleAvalue = 0.0;
    EXPECT_EQ(eq.SetMotorParam(&r, c.block, 0, 0), 0);
    EXPECT_EQ(Sets(), c.sets) << c.block;
  }
}

TEST_F(PanelTest, MotorRatesAndPulseRangesGoAsPairs) {
  // Rated frequencies the instrument takes (a fresh record's 0 is none).
  eq.Motor.TorqueRateFreqUpper = eq.Motor.TorqueRateFreqLower = 1.0;
  MotorParam r;
  r.Mask = MotorParam::kAll;
  eq.GetMotorParam(&r, 0, 0, 0);
  // Only the torque's upper rated frequency and upper pulse limit are edited, yet four commands
  // follow: the lower frequency goes with the upper one, and the speed's pulse range goes ahead of
  // the torque's.
  r.PulseItems[1].RatedFreqUpper.IntAt(0)->value = 50;
  r.PulseItems[1].RangeUpper.SetRealValue(-5.0);
  r.Mask = Bit64(33) | Bit64(36);
  EXPECT_EQ(eq.SetMotorParam(&r, 0, 0, 0), 0);
  const Commands sets = Sets();
  ASSERT_EQ(sets.size(), 4u);
  // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
  // number's format open.
  EXPECT_EQ(sets[0].rfind(":MOT:TORQ:RATE:UPP", 0), 0u);
  EXPECT_EQ(sets[1].rfind(":MOT:TORQ:RATE:LOW", 0), 0u);
  EXPECT_EQ(sets[2].rfind(":MOT:SPE:PRAN", 0), 0u);
  // One command carries both limits: the edited upper -5 and the record's untouched lower 0.
  EXPECT_EQ(sets[3], ":MOT:TORQ:PRAN -5.0000,0.0000");
}

TEST_F(PanelTest, MotorRecordFromAnotherInstrumentIsTakenByText) {
  // A six-element record: "I6" has no place on four elements, "Ext Clk"
  // moves to its own position.
  eq.ElementCount = 6;
  MotorParam r;
  r.Mask = MotorParam::kAll;
  // The record keeps the lists built for six elements after the model is cut to four. Its index 12
  // is "Ext Clk", which is index 8 in the target's own list.
  eq.GetMotorParam(&r, 0, 0, 0);
  eq.ElementCount = 4;
  r.Mask = Bit64(14);
  r.SyncSource.current = 11;  // "I6"
  // A text without a match gives 1 and one logged error, before anything is sent.
  EXPECT_EQ(eq.SetMotorParam(&r, 0, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(testlog::Count(QStringLiteral("SetMotorParam::Parameter Error")), 1);
  r.SyncSource.current = 12;  // "Ext Clk"
  inst.Reply(":MOT:SYNC?", "EXT");
  EXPECT_EQ(eq.SetMotorParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":MOT:SYNC EXT"}));
  // The model holds the position in its own list, 8, and not the 12 that the record carried.
  EXPECT_EQ(eq.Motor.Synchronize, 8);
}

TEST_F(PanelTest, MotorStopsAtTheFirstFailingSend) {
  MotorParam r;
  r.Mask = MotorParam::kAll;
  eq.GetMotorParam(&r, 0, 0, 0);
  r.SpeedScaling.SetRealValue(2.0);
  r.TorqueScaling.SetRealValue(3.0);
  r.Mask = Bit64(1) | Bit64(3);
  // Message 1 is the speed scaling itself and message 2 the query after it. Without that answer
  // the Set returns 1, and the torque scaling, though changed, stays unsent.
  inst.NoReplyTo(2);  // the speed scaling's read-back
  EXPECT_EQ(eq.SetMotorParam(&r, 0, 0, 0), 1);
  EXPECT_EQ(Sets(), (Commands{":MOT:SPE:SCAL 2.0000"}));
  EXPECT_EQ(Reports(), 1);
}

TEST_F(PanelTest, MotorCorrectionActionsSendAndReadBack) {
  MotorParam r;
  // The record is not filled by a Get here: the two actions take no value from it. Each is
  // followed by a query of the correction value, which ends up in the model.
  r.Mask = Bit64(20) | Bit64(21);
  inst.Reply(":MOT:EANG:CORR:VAL?", "12.50");
  EXPECT_EQ(eq.SetMotorParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sent(),
            (Commands{":MOT:EANG:CORR:CLE", ":MOT:EANG:CORR:VAL?", ":MOT:EANG:CORR:AENT:EXEC", ":MOT:EANG:CORR:VAL?"}));
  EXPECT_DOUBLE_EQ(eq.Motor.EangleCorrValue, 12.5);

  // Without the motor option nothing is sent; changed values are kept.
  inst.ClearLog();
  eq.OptionMTR = 0;
  MotorParam all;
  // kAll includes the action bits 20 and 21, so this also shows that the actions are held back
  // without the option.
  all.Mask = MotorParam::kAll;
  eq.GetMotorParam(&all, 0, 0, 0);
  all.SpeedScaling.SetRealValue(7.0);
  EXPECT_EQ(eq.SetMotorParam(&all, 0, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_DOUBLE_EQ(eq.Motor.SpeedScaling, 7.0);
}

// ---- AUX ---------------------------------------------------------------------------

TEST_F(PanelTest, AuxSetAppliesTheChosenInputsBlockAndRereadsRangesAfterAuto) {
  AuxParam r;
  r.Mask = -1;
  EXPECT_EQ(eq.GetAuxParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(r.Range[1].Count(), 9);
  EXPECT_EQ(r.Channel[0].P2Y.kind, 11);
  r.Channel[0].A.SetRealValue(4.0);
  r.Channel[1].A.SetRealValue(5.0);
  r.AutoRange[0].current = 1;
  // Field 7 is the auto range and field 14 the linear scale A. The block argument 2 limits only
  // the latter: input 1's auto range still goes, while its A of 4.0 does not.
  r.Mask = Bit(7) | Bit(14);
  inst.Reply(":AUX1:RANG?", "2.00E+00");
  inst.Reply(":AUX2:RANG?", "50.0E-03");
  EXPECT_EQ(eq.SetAuxParam(&r, 2, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":AUX1:AUTO ON", ":AUX2:LSC:AVAL 5.000000e+00"}));
  const Commands sent = Sent();
  EXPECT_EQ(Commands(sent.end() - 2, sent.end()), (Commands{":AUX1:RANG?", ":AUX2:RANG?"}));
  // As with the motor, the replies are stored as list indexes: 2.00 becomes 5 and 50.0E-03 becomes
  // 0.
  EXPECT_EQ(eq.Aux.Entries[0].Range, 5);
  EXPECT_EQ(eq.Aux.Entries[1].Range, 0);
  // Input 1's A was changed in the record but lies outside block 2, so the model must not take it
  // over either.
  EXPECT_DOUBLE_EQ(eq.Aux.Entries[0].Avalue, 0.0);
}

// ---- D/A output -----------------------------------------------------------------------

TEST_F(PanelTest, DAOutputListsFollowOptionsAndElements) {
  struct Case {
    int elements;
    bool delta;
    QStringList elementTail;
  };
  const Case cases[] = {
      {1, true, {"Element1"}}, {4, true, {"Element4", "SigmaA", "SigmaB"}}, {6, false, {"SigmaA", "SigmaB", "SigmaC"}}};
  // Each pass overwrites the count for its option state, so the final comparison sets the
  // four-element list with the option against the six-element list without it.
  int withDelta = 0, withoutDelta = 0;
  for (const Case& c : cases) {
    eq.ElementCount = c.elements;
    eq.OptionDT = c.delta ? 1 : 0;
    DAOutputParam r;
    r.Mask = -1;
    EXPECT_EQ(eq.GetDAOutputParam(&r, 0, 0, 0), 0);
    EXPECT_EQ(r.Available, -1);
    EXPECT_EQ(r.ChannelCount, 20);
    EXPECT_EQ(r.FunctionList.front().Name, QStringLiteral("None"));
    (c.delta ? withDelta : withoutDelta) = static_cast<int>(r.FunctionList.size());
    const QStringList elements = Texts(r.Channel[5].Element);
    // Compares only the end of the list. For four elements the last three entries must be
    // "Element4" and the two sigmas, which also proves that no "SigmaC" follows.
    EXPECT_EQ(elements.mid(elements.size() - c.elementTail.size()), c.elementTail) << c.elements;
    EXPECT_EQ(r.Channel[0].Order.Count(), eq.GetMaxHarmonicOrder() + 2);
    // The order list is filled on the first channel only. The function rows are likewise in the
    // record's FunctionList, and the channel's Function has no list of its own.
    EXPECT_EQ(r.Channel[1].Order.Count(), 0);
    EXPECT_EQ(Texts(r.Channel[0].RangeMode), (QStringList{"Fixed", "Manual"}));
    EXPECT_EQ(r.Channel[0].Function.Count(), 0);
  }
  EXPECT_GT(withDelta, withoutDelta);
}

TEST_F(PanelTest, DAOutputSetComparesTheChannelRangeAndSendsOnce) {
  for (int k = 1; k <= 20; ++k)  // each range read back whole
    inst.Reply(":AOUT:NORM:RATE" + std::to_string(k) + "?", "0,0");
  DAOutputParam r;
  r.Mask = -1;
  eq.GetDAOutputParam(&r, 0, 0, 0);
  r.Channel[6].Max.SetRealValue(10.0);
  r.Channel[11].Max.SetRealValue(20.0);
  r.Mask = Bit(5);
  // Channel numbers count from 1, so 7 is Channel[6]. Channel 12 differs from the model as well
  // but was not asked for, and its stored rate stays 0.
  EXPECT_EQ(eq.SetDAOutputParam(&r, 7, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":AOUT:NORM:RATE7 1.000e+01,0.000e+00"}));
  EXPECT_DOUBLE_EQ(eq.Aoutput.Channels[11].RateMax, 0.0);

  inst.ClearLog();
  // Channel 0 stands for all channels. Their rates go out together, including those of channels
  // that were never edited.
  EXPECT_EQ(eq.SetDAOutputParam(&r, 0, 0, 0), 0);
  const Commands sets = Sets();
  EXPECT_EQ(sets.size(), 20u);  // one request with channel 0: every channel's rate
  EXPECT_EQ(sets[11], ":AOUT:NORM:RATE12 2.000e+01,0.000e+00");

  inst.ClearLog();
  // 21 is one past the last channel and is refused before anything is sent.
  EXPECT_EQ(eq.SetDAOutputParam(&r, 21, 0, 0), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("SetDAOutputParam::Parameter Error")), 1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PanelTest, DAOutputFunctionIsTakenByTextFromAnotherInstrument) {
  // A source with the delta option offers more rows: a later row's number
  // is smaller on the target without it; a delta row is refused.
  eq.OptionDT = 1;
  DAOutputParam r;
  r.Mask = -1;
  eq.GetDAOutputParam(&r, 0, 0, 0);
  QString deltaName;
  // Takes the first row that needs the delta option and nothing else; the isEmpty() test keeps
  // later matches from replacing it.
  for (const qx7300::FunctionRow& row : qx7300::FunctionList(4))
    if (row.options == qx7300::kOptDelta && deltaName.isEmpty()) deltaName = row.name;
  int deltaRow = -1;
  for (std::size_t i = 0; i < r.FunctionList.size(); ++i)
    if (r.FunctionList[i].Name == deltaName) deltaRow = static_cast<int>(i);
  // Rules out both -1, when the name was not found, and 0, the "None" row.
  ASSERT_GT(deltaRow, 0);
  const int last = static_cast<int>(r.FunctionList.size()) - 1;
  const QString lastName = r.FunctionList.back().Name;

  eq.OptionDT = 0;
  DAOutputParam own;
  own.Mask = -1;
  eq.GetDAOutputParam(&own, 0, 0, 0);
  const int ownLast = static_cast<int>(own.FunctionList.size()) - 1;
  // These two checks give the test its meaning: the same function must end both lists at different
  // numbers. With equal numbers, a Set that ignored the text would pass too.
  ASSERT_LT(ownLast, last);
  ASSERT_EQ(own.FunctionList.back().Name, lastName);

  r.Mask = Bit(1);
  // This index lies beyond the end of the target's list, so the function can only be found by its
  // name.
  r.Channel[2].Function.current = last;
  // The command carries the row's token, not the name shown in the list, so the token is looked up
  // for the expected text.
  QString lastToken;
  for (const qx7300::FunctionRow& row : qx7300::FunctionList(4))
    if (row.name == lastName) lastToken = row.token;
  EXPECT_EQ(eq.SetDAOutputParam(&r, 3, 0, 0), 0);
  // The whole item: the channel's element 1 and order Total go with it.
  const std::string item = lastToken.toStdString() + (r.FunctionList.back().HasElement ? ",1,TOT" : "");
  EXPECT_EQ(Sets(), (Commands{":AOUT:NORM:CHAN3 " + item}));
  r.Channel[2].Function.current = deltaRow;
  inst.ClearLog();
  EXPECT_EQ(eq.SetDAOutputParam(&r, 3, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());
}

// A channel without an item (read back as "NONE") given a function: the
// item goes out with the first element, never with element 0.
TEST_F(PanelTest, DAOutputFunctionFromNoneTakesTheFirstElement) {
  // Function 0 is the "None" row, and the element and order fields start without a usable choice.
  // The item expected below therefore has element 1 but no order part, unlike the ",1,TOT" above.
  eq.Aoutput.Channels[0] = {0, -1, -1, 0, 0.0, 0.0};
  DAOutputParam r;
  r.Mask = -1;
  eq.GetDAOutputParam(&r, 0, 0, 0);
  ASSERT_TRUE(r.FunctionList[1].HasElement);
  r.Channel[0].Function.current = 1;
  r.Mask = Bit(1);
  inst.ClearLog();
  EXPECT_EQ(eq.SetDAOutputParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(Sets(), (Commands{":AOUT:NORM:CHAN1 URMS,1"}));
}

}  // namespace

}  // namespace params_motor_test
