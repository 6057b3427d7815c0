// The QX600's setting-panel pairs: what each Get offers for the element
// count, the wiring and the options, and what each Set sends (nothing for a
// value already there), with the re-reads the instrument's unit-wide
// settings need.
#include <gtest/gtest.h>

#include <regex>

#include "Qx600Fixture.h"
#include "instrument/SettingRecords.h"

namespace {

using qx600test::Commands;
using PanelsTest = qx600test::Qx600Test;

// This gives the choice texts alone. A unit such as kHz is kept in a separate label and has to be
// checked through GetChoiceLabel.
QStringList Texts(const ParamItem& item) {
  QStringList out;
  for (int k = 0; k < item.Count(); ++k) out << item.GetChoiceText(k);
  return out;
}

// The table is built anew for the model's present state, so the element count has to be set before
// the call. A text that is not in the table gives -1.
int WiringIndex(CEqQX600& eq, const char* text) {
  eq.CreateWiringTable();
  return static_cast<int>(eq.WiringTable().indexOf(QLatin1String(text)));
}

// A three-element instrument wired "P1W2,P3W3" with independent off.
void WireOneAndThree(CEqQX600& eq) {
  eq.ElementCount = 3;
  eq.Input.Wiring = WiringIndex(eq, "P1W2,P3W3");
  // Elements 2 and 3 carry the same value because they form one unit; element 1 stands alone with
  // 0.
  eq.Input.ElementWiring = {0, 2, 2};
}

TEST_F(PanelsTest, WiringOffersTheSigmaUnitOfTheElementCount) {
  WiringParam one;
  one.Mask = -1;
  eq.ElementCount = 1;
  eq.Input.Wiring = 0;
  eq.GetWiringParam(&one, 0, 0, 0);
  // With one element there is no sigma unit to set up, so the listed bits are cleared from the
  // available fields and the two lists below shrink to "---".
  EXPECT_EQ(one.AvailableFields, ~(0x4 | 0x8 | 0x20 | 0x40 | 0x100 | 0x200 | 0x400 | 0x800));
  EXPECT_EQ(Texts(one.SigmaAPattern), QStringList{"---"});
  EXPECT_EQ(Texts(one.SigmaAElement), QStringList{"---"});

  WireOneAndThree(eq);
  WiringParam r;
  r.Mask = -1;
  eq.GetWiringParam(&r, 0, 0, 0);
  EXPECT_EQ(r.PatternText, QStringLiteral("P1W2,P3W3"));
  EXPECT_EQ(Texts(r.SigmaAPattern), (QStringList{"---", "1P3W", "3P3W", "3P4W", "3V3A"}));
  EXPECT_EQ(r.SigmaAPattern.current, 2);
  // Element 1 is the single P1W2, so the unit starts at element 2.
  EXPECT_EQ(r.SigmaAElement.CurrentText(), QStringLiteral("Element2"));
  EXPECT_EQ(r.SigmaBPattern.kind, 0);
  // The delta panel reads the unit the wiring panel left.
  DeltaParam d;
  d.Mask = -1;
  eq.OptionDT = true;
  // The stored type and the position in the list are not the same number. Type 1 is "Difference",
  // which stands at position 0 because 3P3W does not offer type 0.
  eq.MeasureCalc.DeltaTypeA = 1;  // Difference, which 3P3W offers
  eq.GetDeltaParam(&d, 0, 0, 0);
  EXPECT_EQ(d.WiringA, QStringLiteral("3P3W"));
  EXPECT_EQ(Texts(d.DeltaTypeA), (QStringList{"Difference", "3P3W->3V3A"}));
  // A type the unit does not offer, which the instrument holds, is read as
  // what it is after the offered ones.
  eq.MeasureCalc.DeltaTypeA = 0;
  eq.GetDeltaParam(&d, 0, 0, 0);
  EXPECT_EQ(Texts(d.DeltaTypeA), (QStringList{"Difference", "3P3W->3V3A", "---"}));
  EXPECT_EQ(d.DeltaTypeA.CurrentText(), QStringLiteral("---"));
  // Applied where it is held, it is no change; where the instrument holds
  // another type, it is refused and nothing is sent in its place.
  EXPECT_EQ(eq.SetDeltaParam(&d, 0, 0, 0), 0);
  // The record still says "---" from the Get above, while the model now holds "Difference". That
  // makes it a real change to a type the unit lacks, so the answer is 1 and the held type stays.
  eq.MeasureCalc.DeltaTypeA = 1;
  EXPECT_EQ(eq.SetDeltaParam(&d, 0, 0, 0), 1);
  EXPECT_EQ(eq.MeasureCalc.DeltaTypeA, 1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PanelsTest, WiringSetSendsANewWiringAndStillAppliesIndependenceToTheSameOne) {
  WireOneAndThree(eq);
  ReplyRanges(inst);
  inst.ReplyMatching(":INP:.*\\?.*", "0");
  // The reply already names the new wiring, so the read back after the set confirms it and
  // PresentWiring follows.
  inst.Reply(":INP:WIR?", "P3W3,P1W2");
  inst.Reply(":INP:IND?", "1");
  WiringParam r;
  r.Mask = -1;
  eq.GetWiringParam(&r, 0, 0, 0);
  r.SigmaAElement.current = 0;  // the unit moves to elements 1 and 2
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(inst.Count(":INP:WIR P3W3,P1W2"), 1);
  EXPECT_EQ(eq.PresentWiring(), QStringLiteral("P3W3,P1W2"));

  inst.ClearLog();
  // The record is filled again because the wiring has changed since the first Get. Only the
  // independence then differs, so the wiring command must not appear a second time.
  eq.GetWiringParam(&r, 0, 0, 0);
  r.ElementIndependent.current = 1;
  // This result is not 0 although the command does go out, so a caller cannot take a nonzero
  // answer as a sign that nothing was sent.
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 8640);
  EXPECT_EQ(Sent().front(), ":INP:IND 1");
  EXPECT_EQ(inst.Count(":INP:WIR P3W3,P1W2"), 0);

  // A unit that does not fit behind its first element is refused unsent.
  inst.ClearLog();
  r.SigmaAPattern.current = 3;  // "3P4W"
  // Position 1 is element 2. A 3P4W unit takes three elements, and only elements 2 and 3 are left
  // from there.
  r.SigmaAElement.current = 1;
  EXPECT_EQ(eq.SetWiringParam(&r, 0, 0, 0), 863);
  EXPECT_TRUE(Sent().empty());
}

// The mask picks the fields to apply: 0x10 the current range, 0x4 its auto switch and 0x40 the
// voltage auto switch. Range 3 equals the held one, yet it is sent, because under auto the held
// number does not mean that the range is fixed.
TEST_F(PanelsTest, RangeSetSendsAFixedRangeUnderAutoButNotWhileTheRecordTurnsAutoOn) {
  ReplyRanges(inst);
  inst.ReplyMatching(":INP:.*\\?.*", "0");
  auto& e1 = eq.Input.Elements[0];
  e1.CurrentRange = 3;
  e1.CurrentRangeAuto = 1;
  RangeParam r;
  r.Mask = 0x10;
  r.CurrentRange = 3;
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 0);
  Commands sets;
  for (const std::string& c : Sent())
    if (c.find('?') == std::string::npos) sets.push_back(c);
  ASSERT_EQ(sets.size(), 1u);
  // A result of 0 from rfind with start 0 means that the text begins with this command.
  EXPECT_EQ(sets[0].rfind(":INP:CURR:RANG:ELEM1 ", 0), 0u);

  // A copied auto-ranged element stays auto-ranged.
  inst.ClearLog();
  e1.CurrentRangeAuto = 0;
  // With both fields in the mask the auto switch wins. The range field is passed over even though
  // it is asked for, so no fixed range follows the ON.
  r.Mask = 0x4 | 0x10;
  r.CurrentAuto = 1;
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), 0);
  EXPECT_EQ(inst.Count(":INP:CURR:AUTO:ELEM1 ON"), 1);
  for (const std::string& c : Sent()) EXPECT_EQ(c.rfind(":INP:CURR:RANG:ELEM1 ", 0), std::string::npos) << c;

  // Nothing to send, or no such element: -1.
  inst.ClearLog();
  r.Mask = 0x40;
  // The value is the one already held, so this call has nothing to send. The two calls after it
  // name elements 0 and 4, outside the valid 1 to 3, and give the same -1.
  r.VoltageAuto = e1.VoltageRangeAuto;
  EXPECT_EQ(eq.SetRangeParam(&r, 1, 0, 0), -1);
  EXPECT_EQ(eq.SetRangeParam(&r, 0, 0, 0), -1);
  EXPECT_EQ(eq.SetRangeParam(&r, 4, 0, 0), -1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PanelsTest, RangeAndSourceChangesRereadTheWholeWiringUnit) {
  WireOneAndThree(eq);
  ReplyRanges(inst);
  inst.ReplyMatching(":INP:.*\\?.*", "0");
  RangeParam r;
  r.Mask = 0x40;
  r.VoltageAuto = 1;
  EXPECT_EQ(eq.SetRangeParam(&r, 2, 0, 0), 0);
  const Commands sent = Sent();
  const auto asked = [&](const std::string& c) { return std::count(sent.begin(), sent.end(), c); };
  // Elements 2 and 3 share a unit, so a change at element 2 also alters what the instrument holds
  // for element 3. Its full settings, terminal included, are therefore read back, while element 1
  // is left out altogether.
  EXPECT_EQ(asked(":INP:CURR:TERM:ELEM3?"), 1);
  EXPECT_EQ(asked(":INP:CURR:TERM:ELEM2?"), 0);
  EXPECT_GE(asked(":INP:VOLT:RANG:ELEM3?"), 1);
  for (const std::string& c : sent) EXPECT_EQ(c.find("ELEM1"), std::string::npos) << c;

  // With independent elements only the element itself is read back.
  inst.ClearLog();
  eq.Input.Independent = 1;
  EXPECT_EQ(eq.SetRangeParam(&r, 2, 0, 0), 0);
  for (const std::string& c : Sent()) EXPECT_EQ(c.find("ELEM3"), std::string::npos) << c;

  // The synchronization source: the unit's other element reads its own.
  inst.ClearLog();
  eq.Input.Independent = 0;
  SyncSrcParam s;
  s.Mask = -1;
  eq.GetSyncSrcParam(&s, 2, 0, 0);
  EXPECT_EQ(Texts(s.SyncSource), (QStringList{"U1", "I1", "U2", "I2", "U3", "I3", "Ext Clk", "None"}));
  // Position 3 of the list is "I2", as each element adds its voltage and then its current.
  s.SyncSource.current = 3;
  EXPECT_EQ(eq.SetSyncSrcParam(&s, 2, 0, 0), 0);
  EXPECT_EQ(inst.Count(":INP:SYNC:ELEM2 I2"), 1);
  EXPECT_EQ(inst.Count(":INP:SYNC:ELEM3?"), 1);
  EXPECT_EQ(inst.Count(":INP:SYNC:ELEM1?"), 0);
}

TEST_F(PanelsTest, ScalingSwitchReachesEveryElementWhicheverIsNamed) {
  inst.ReplyMatching(":INP:SCAL:STAT:ELEM\\d\\?", "1");
  ScalingParam r;
  r.Mask = 0x2;
  r.ScalingOn.AddIntRange(1, 0, 1);
  // The answer is -1 here with six commands sent and again below with none, so it tells nothing
  // about whether the switch went out. Element 0 and element 2 lead to the same loop over all
  // three.
  EXPECT_EQ(eq.SetScalingParam(&r, 0, 0, 0), -1);
  EXPECT_EQ(Sent(), (Commands{":INP:SCAL:STAT:ELEM1 1", ":INP:SCAL:STAT:ELEM1?", ":INP:SCAL:STAT:ELEM2 1",
                              ":INP:SCAL:STAT:ELEM2?", ":INP:SCAL:STAT:ELEM3 1", ":INP:SCAL:STAT:ELEM3?"}));
  inst.ClearLog();
  // The read back left every element at 1, so a repeated set finds no difference and stays silent.
  EXPECT_EQ(eq.SetScalingParam(&r, 2, 0, 0), -1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PanelsTest, FilterOffersOnlyOnWithTheFiveHundredHertzLineFilterAndSendsNothingUnchanged) {
  FilterParam r;
  r.Mask = -1;
  eq.Input.Elements[0].LineFilter = 1;
  eq.GetFilterParam(&r, 1, 0, 0);
  EXPECT_EQ(Texts(r.LineFilter), (QStringList{"OFF", "500", "5.5"}));
  EXPECT_EQ(r.LineFilter.GetChoiceLabel(2), QStringLiteral("kHz"));
  EXPECT_EQ(Texts(r.FreqFilter), QStringList{"ON"});
  // The filter list offers "ON" alone, so its position 0 stands for the stored value 1. The model
  // has to hold 1 already for the set to count as unchanged.
  eq.Input.Elements[0].FreqFilter = 1;
  EXPECT_EQ(eq.SetFilterParam(&r, 1, 0, 0), -1);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PanelsTest, ComputationListsFollowElementsAndOptionsAndAreTakenByText) {
  eq.ElementCount = 2;
  EfficiencyParam e;
  e.Mask = -1;
  eq.GetEfficiencyParam(&e, 0, 0, 0);
  // Two elements leave room for P1, P2 and one sigma unit, so P3 is not offered. The denominator
  // starts with "1" where the numerator has "OFF".
  EXPECT_EQ(Texts(e.Eta1Denominator), (QStringList{"1", "P1", "P2", "PsigmaA", "Udef1", "Udef2"}));
  EXPECT_EQ(Texts(e.Udef2Items[3]), (QStringList{"None", "P1", "P2", "PsigmaA"}));
  EXPECT_EQ(e.Eta3Numerator.kind, 0);
  MeasureParam m;
  m.Mask = -1;
  eq.GetMeasureParam(&m, 0, 0, 0);
  EXPECT_EQ(Texts(m.SQFormula), (QStringList{"Type1", "Type2"}));

  // A three-element record: "P3" has no place here, "PsigmaA" has.
  inst.ReplyMatching(":MEAS:EFF:ETA1\\?", "PA,OFF");
  e.Eta1Numerator.Clear();
  for (const char* t : {"OFF", "P1", "P2", "P3", "PsigmaA", "Udef1", "Udef2"}) e.Eta1Numerator.AddText(t);
  // "PsigmaA" is at position 4 in this list but at 3 in that of a two-element model. Taking the
  // position would pick the wrong term, so the text is looked up.
  e.Eta1Numerator.current = 4;
  e.Mask = 0x8;
  EXPECT_EQ(eq.SetEfficiencyParam(&e, 0, 0, 0), 0);
  EXPECT_EQ(inst.Count(":MEAS:EFF:ETA1 PA,OFF"), 1);
  inst.ClearLog();
  // "P3" cannot be found among the two-element terms. The set answers 1 before anything is sent,
  // instead of choosing a neighbour.
  e.Eta1Numerator.current = 3;
  EXPECT_EQ(eq.SetEfficiencyParam(&e, 0, 0, 0), 1);
  EXPECT_TRUE(Sent().empty());

  // An averaging count keeps its text when the type changes with it.
  inst.ReplyMatching(":MEAS:AVER:.*\\?", "0");
  inst.Reply(":MEAS:AVER:TYPE?", "LIN");
  inst.Reply(":MEAS:AVER:COUN?", "64");
  AveragingParam a;
  a.Mask = -1;
  eq.GetAveragingParam(&a, 0, 0, 0);
  a.AveragingType.current = 1;
  // The same 64 is position 5 among the exponential counts and position 3 among the linear ones.
  // The count is therefore carried over by its text, and the model must end at 3.
  a.AveragingCount.current = 5;  // "64" of the exponential counts
  EXPECT_EQ(eq.SetAveragingParam(&a, 0, 0, 0), 0);
  EXPECT_EQ(inst.Count(":MEAS:AVER:TYPE LIN"), 1);
  EXPECT_EQ(eq.MeasureCalc.AverageCount, 3);
}

TEST_F(PanelsTest, UserFunctionsAreEightWhateverTheIndexAndOneSaveGoesPerField) {
  UDefParam r;
  r.Mask = 0xFFFFFFFFu;
  eq.MeasureCalc.Functions[7].Expression = QStringLiteral("URMS(E1)");
  // The index 5 has no effect on the result: the record still holds all eight functions, numbered
  // from 1.
  eq.GetUDefParam(&r, 5, 0, 0);
  ASSERT_EQ(r.Items.size(), 8u);
  EXPECT_EQ(r.Items[0].Number, QStringLiteral("1"));
  EXPECT_EQ(r.Items[7].Expression, QStringLiteral("URMS(E1)"));
  inst.Reply(":MEAS:FUNC2:UNIT?", "\"kW\"");
  r.Items[1].Unit = QStringLiteral("kW");
  // The mask 0x10 limits the set to the units, and of the eight only the second differs. One set
  // command is thus expected, and the repeat below sends none but still answers 0.
  r.Mask = 0x10;
  EXPECT_EQ(eq.SetUDefParam(&r, 2, 0, 0), 0);
  int sets = 0;
  for (const std::string& c : Sent()) sets += c.find('?') == std::string::npos ? 1 : 0;
  EXPECT_EQ(sets, 1);
  EXPECT_EQ(eq.MeasureCalc.Functions[1].Unit, QStringLiteral("kW"));
  inst.ClearLog();
  EXPECT_EQ(eq.SetUDefParam(&r, 2, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());
}

// An unanswered clock leaves the record's clock as it was; the Get throws
// nothing and fills the rest.
TEST_F(PanelsTest, IntegrationClockFailureLeavesTheRecordsClock) {
  IntegrationParam r;
  r.Mask = -1;
  // No clock answer is scripted, so the query fails. The odd year serves as a marker that would
  // vanish if the Get cleared or overwrote the field.
  r.Clock.wYear = 2001;
  EXPECT_EQ(Thrown([&] { EXPECT_EQ(eq.GetIntegrationParam(&r, 0, 0, 0), 0); }), "");
  EXPECT_EQ(r.Clock.wYear, 2001);
  EXPECT_EQ(r.Mode.kind, 2);
  r.Mask = 0x10 | 0x40;
  eq.Integrate.Timers = {101, 2, 3};
  eq.GetIntegrationParam(&r, 0, 0, 0);
  EXPECT_EQ(r.Timer.kind, 10);
  // The timer borrows the clock structure for a duration, so its hour field may pass 23.
  EXPECT_EQ(r.Timer.GetFirstRange().wHour, 101);
  // The six numbers are two triples of hours, minutes and seconds, first the lowest and then the
  // highest timer.
  EXPECT_EQ(r.TimerLimits, (std::array<int, 6>{0, 0, 0, 100000, 59, 59}));
  EXPECT_EQ(r.ReserveStart.kind, 9);
}

TEST_F(PanelsTest, DisplayListsFollowOptionsAndTheUpdateRate) {
  DisplayParam d;
  d.Mask = -1;
  eq.GetDisplayParam(&d, 0, 0, 0);
  EXPECT_EQ(Texts(d.Mode1), (QStringList{"Numeric", "Wave", "Trend"}));
  DisplayNumericParam n;
  n.Mask = -1;
  eq.GetDisplayNumericParam(&n, 0, 0, 0);
  EXPECT_EQ(n.Format1.Count(), 5);
  eq.Rate.UpdateRate = 1;  // 200 ms
  DisplayWaveParam w;
  w.Mask = -1;
  eq.GetDisplayWaveParam(&w, 0, 0, 0);
  // The list ends where ten divisions fill the update period: 10 times 20 ms is 200 ms. Another
  // rate changes its length.
  EXPECT_EQ(Texts(w.TimeDiv1), (QStringList{"1ms", "2ms", "5ms", "10ms", "20ms"}));
  EXPECT_EQ(Texts(w.TriggerSource).back(), QStringLiteral("Ext Clk"));
  DisplayBarParam b;
  b.Mask = -1;
  eq.Display.BarOrderLast = 50;
  eq.GetDisplayBarParam(&b, 0, 0, 0);
  // The end order starts at 10, so the held 50 is position 50 - 10 = 40, the last of 41 choices.
  EXPECT_EQ(b.EndOrder1.Count(), 41);
  EXPECT_EQ(b.EndOrder1.current, 40);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(PanelsTest, DisplaySetsSendTheirPartAndTheTrendClearOnlyWhenAsked) {
  eq.OptionG5 = true;
  inst.ReplyMatching(":DISP:.*\\?", "0");
  inst.Reply(":DISP:NUM:NORM:FORM?", "SING");
  DisplayNumericParam n;
  n.Mask = -1;
  eq.GetDisplayNumericParam(&n, 0, 0, 0);
  // "Single" comes after the five formats offered without G5, so this position exists only because
  // the option was turned on above.
  n.Format1.current = 5;  // "Single": no pages
  EXPECT_EQ(eq.SetDisplayNumericParam(&n, 0, 0, 0), 0);
  EXPECT_EQ(inst.Count(":DISP:NUM:NORM:FORM SING"), 1);
  // The space after PAGE picks out set commands alone, since a question has a question mark there.
  for (const std::string& c : Sent()) EXPECT_EQ(c.find(":PAGE "), std::string::npos) << c;

  inst.ClearLog();
  DisplayTrendParam t;
  t.Mask = 0x8;
  EXPECT_EQ(eq.SetDisplayTrendParam(&t, 0, 0, 0), 0);
  EXPECT_EQ(Sent(), Commands{":DISP:TREN:CLE"});
  inst.ClearLog();
  // 0xF6 leaves out bit 0x8, the clear. A record read and applied unchanged must not wipe the
  // trend, and so nothing is sent.
  t.Mask = 0xF6;
  eq.GetDisplayTrendParam(&t, 0, 0, 0);
  EXPECT_EQ(eq.SetDisplayTrendParam(&t, 0, 0, 0), 0);
  EXPECT_TRUE(Sent().empty());

  DisplayParam d;
  d.Mask = -1;
  eq.GetDisplayParam(&d, 0, 0, 0);
  // The mode is held in two parallel lists, and both are moved to the same position so that they
  // agree.
  d.Mode1.current = d.Mode1Kinds.current = 4;  // "Vector"
  EXPECT_EQ(eq.SetDisplayParam(&d, 0, 0, 0), 0);
  EXPECT_EQ(inst.Count(":DISP:MODE VECT"), 1);
}

TEST_F(PanelsTest, UtilityInitializeReloadsAndGivesTheNumericItemsBack) {
  eq.ElementCount = 1;
  eq.Numeric.NormalNumber = 12;
  // Each item gets a row of its own, 0 to 11. They must be kept aside before the reset, because
  // the reload reads NONE for the items and overwrites them.
  for (int i = 0; i < 12; ++i) eq.Numeric.NormalItems[std::size_t(i)] = {i, 0, 0};
  ReplyRanges(inst);
  inst.ReplyMatching(":INP:.*\\?.*", "0");
  inst.Reply(":RATE?", "500.0E-03");
  inst.ReplyMatching(":COMM:.*\\?", "0");
  inst.Reply(":INTEG:MODE?", "NORM");
  inst.Reply(":INTEG:RTIM:STAR?", "2020,1,1,0,0,0");
  inst.Reply(":INTEG:RTIM:END?", "2020,1,2,0,0,0");
  inst.Reply(":INTEG:TIM?", "0,0,0");
  inst.Reply(":INTEG:WPTY?", "CHAR");
  inst.Reply(":INTEG:QMOD?", "RMS");
  inst.ReplyMatching(":INTEG:.*\\?", "0");
  inst.ReplyMatching(":CURS:TREN:TRAC.*", "1");  // traces count from 1
  inst.ReplyMatching(":CURS:.*", "0");
  inst.ReplyMatching(":MEAS:.*", "0");
  inst.ReplyMatching(":DISP:.*", "0");
  inst.Reply(":DISP:WAVE:TDIV?", "10.0E-03");
  // A crest factor, a page and orders the instrument holds.
  inst.Reply(":INP:CFAC?", "3");
  inst.Reply(":DISP:NUM:NORM:VAL4:PAGE?", "1");
  inst.Reply(":DISP:BAR:ORD?", "0,10");
  inst.Reply(":NUM:LIST:ORD?", "50");
  // This narrower pattern comes before the general :NUM: one, which would otherwise answer the
  // count with NONE.
  inst.ReplyMatching(":NUM:NORM:NUM\\?", "12");
  inst.Reply(":NUM:FORM?", "ASC");
  inst.Reply(":NUM:LIST:NUM?", "ALL");
  inst.ReplyMatching(":NUM:.*", "NONE");
  inst.ReplyMatching(":WAV:.*", "0");
  // A name, unit or expression is answered as the instrument does: quoted.
  inst.Handle([](const std::string& cmd) -> std::optional<std::string> {
    if (ScriptedTransport::AsksForText(cmd)) return "\"\"";
    return RangeReply(cmd);
  });
  UtilityParam r;
  r.Mask = 0x4;
  EXPECT_EQ(eq.SetUtilityParam(&r, 0, 0, 0), 0);
  const Commands sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "*RST");
  EXPECT_EQ(inst.Count(":DISP:MODE?"), 1);
  const std::regex item(":NUM:NORM:ITEM(\\d+) .*");
  std::vector<int> back;
  bool reloaded = false;
  for (const std::string& c : sent) {
    // The wave group is the last to load, so its first question marks the point from which item
    // commands count. Item commands sent earlier in the reload are ignored, and collecting stops
    // at twelve.
    reloaded = reloaded || c == ":WAV:FORM?";
    std::smatch m;
    if (reloaded && back.size() < 12 && std::regex_match(c, m, item)) back.push_back(std::stoi(m[1]));
  }
  EXPECT_EQ(back, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

}  // namespace
