// The QX600 input group and its element records: load orders, reply forms,
// the filters' and ranges' save sequences, wiring replies and file keys.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Qx600Fixture.h"

namespace {

using qx600test::Commands;
using InputTest = qx600test::Qx600Test;

// A single element can form no wiring with another, so the group neither asks for nor sends these
// settings, and it still reports success.
TEST_F(InputTest, AOneElementInstrumentAsksAndSendsNeitherIndependenceNorWiring) {
  eq.ElementCount = 1;
  eq.Input.Wiring = 2;
  // Values as a larger instrument would leave them. The load has to reset them to 0 itself,
  // because no wiring reply will arrive to overwrite them.
  eq.Input.ElementWiring = {1, 1, 0};
  ReplyRanges(inst);
  inst.ReplyMatching(":INP:.*\\?.*", "0");
  inst.Reply(":INP:CFAC?", "3");
  inst.Reply(":INP:NULL?", "1");
  inst.Reply(":INP:CURR:TERM:ELEM1?", "dir");
  EXPECT_EQ(eq.Input.Load(eq, id), 0);
  // The sum is 0 only if neither query was sent.
  EXPECT_EQ(inst.Count(":INP:IND?") + inst.Count(":INP:WIR?"), 0);
  EXPECT_EQ(eq.Input.Wiring, 0);
  EXPECT_EQ(eq.Input.ElementWiring, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(eq.Input.Null, 1);
  EXPECT_EQ(eq.Input.Elements[0].Terminal, 0);
  inst.ClearLog();
  eq.Input.Independent = 1;
  EXPECT_EQ(eq.Input.SetMiscIndependent(eq, id), 0);
  // Nor is a wiring sent, from a settings file either.
  EXPECT_EQ(eq.Input.SetWiring(eq, id), 0);
  // The mask asks for these settings, as a settings file may, but the element count decides: the
  // result is 0 and the log stays empty.
  EXPECT_EQ(eq.Input.Save(eq, id, 0x4 | 0x8 | 0x400), 0);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(InputTest, OnOffRepliesCompareExactlyAndKeywordRepliesWithoutCase) {
  // A state spelled otherwise ("on") names none: the query fails and NULL
  // keeps what it held.
  const struct {
    const char* reply;
    int null;
    bool read;
  } cases[] = {{"1", 1, true}, {"on", 1, false}, {"OFF", 0, true}, {"on", 0, false}, {"ON", 1, true}, {"0", 0, true}};
  // The order of the cases matters, since each failed query has to leave the value of the case
  // before: "on" keeps 1 after "1", and keeps 0 after "OFF".
  for (const auto& c : cases) {
    inst.Reply(":INP:NULL?", c.reply);
    if (c.read)
      eq.Input.QueryNull(eq, id, true);
    else
      EXPECT_EQ(Thrown([&] { eq.Input.QueryNull(eq, id, true); }), "QueryNull::Error") << c.reply;
    EXPECT_EQ(eq.Input.Null, c.null) << c.reply;
  }
  // Keywords follow the other rule: lower-case "sens" is accepted and gives terminal 1. The
  // command counts elements from 1 and the array from 0, so ELEM2 is Elements[1].
  inst.Reply(":INP:CURR:TERM:ELEM2?", "sens");
  eq.Input.Elements[1].QueryTerminal(eq, id);
  EXPECT_EQ(eq.Input.Elements[1].Terminal, 1);
}

// Each element receives the number of the unit it belongs to, and places beyond the element count
// stay 0. "P1W2,P1W3" on three elements gives {0, 1, 1}: the first unit takes one element, the
// second takes two. The wiring row counts within the table of the current element count.
TEST_F(InputTest, WiringRepliesGiveTheElementsTheirUnits) {
  const struct {
    int elements;
    const char* reply;
    int wiring;
    std::array<int, 3> units;
  } cases[] = {{3, "P3W4", 5, {3, 3, 3}},
               {3, "P1W2,P1W3", 1, {0, 1, 1}},
               {2, "P1W2,P1W2", 0, {0, 0, 0}},
               {2, "p3w3", 2, {2, 2, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    eq.ElementCount = c.elements;
    inst.Reply(":INP:WIR?", c.reply);
    EXPECT_EQ(eq.Input.QueryWiring(eq, id), 0);
    EXPECT_EQ(eq.Input.Wiring, c.wiring);
    EXPECT_EQ(eq.Input.ElementWiring, c.units);
  }
  // A reply that is no row of the table (an unknown unit, units the
  // elements do not fill) names no wiring: the query fails and the wiring
  // stays whole.
  eq.ElementCount = 3;
  // The units of a reply have to cover the elements exactly. With three elements "P1W2,P1W3,P1W2"
  // needs 1 + 2 + 1 = 4, which is too many, and "P1W3" alone covers only two.
  for (const char* reply : {"P1W2,XXXX", "P1W2,P1W3,P1W2", "P1W3"}) {
    eq.Input.Wiring = 6;
    eq.Input.ElementWiring = {4, 4, 4};
    inst.Reply(":INP:WIR?", reply);
    EXPECT_EQ(Thrown([&] { eq.Input.QueryWiring(eq, id); }), "QueryWiring::Error") << reply;
    EXPECT_EQ(eq.Input.Wiring, 6) << reply;
    EXPECT_EQ(eq.Input.ElementWiring, (std::array<int, 3>{4, 4, 4})) << reply;
  }
  // A wiring index outside the element count's table is never sent.
  eq.ElementCount = 2;
  // Row 5 is "P3W4" with three elements, as in the cases above, but lies outside the table for
  // two.
  eq.Input.Wiring = 5;
  inst.ClearLog();
  EXPECT_EQ(Thrown([&] { eq.Input.SetWiring(eq, id); }), "SetWiring::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

// Setting the line filter makes the save read the frequency filter back, which overwrites the
// caller's choice in the record. The save therefore has to keep that choice aside and send it
// afterwards.
TEST_F(InputTest, FiltersSaveSendsTheCallersFrequencyFilterAfterTheLineFilter) {
  auto& e = eq.Input.Elements[0];
  inst.Reply(":INP:FILT:LINE:ELEM1?", "5.5E+03");
  // The opposite of the caller's 1. If the save sent the value just read instead of the kept one,
  // the command would say OFF.
  inst.Reply(":INP:FILT:FREQ:ELEM1?", "0");
  e.LineFilter = 2;
  e.FreqFilter = 1;
  EXPECT_EQ(e.Save(eq, id, 1, 0x6), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:FILT:LINE:ELEM1 5.5E+03", ":INP:FILT:LINE:ELEM1?", ":INP:FILT:FREQ:ELEM1?",
                              ":INP:FILT:FREQ:ELEM1 ON", ":INP:FILT:FREQ:ELEM1?"}));
  // With the 500 Hz line filter the instrument sets the frequency filter.
  inst.ClearLog();
  inst.Reply(":INP:FILT:LINE:ELEM1?", "500.0E+00");
  e.LineFilter = 1;
  EXPECT_EQ(e.Save(eq, id, 1, 0x6), 0);
  // Only the two set forms are counted; a query of the frequency filter is still allowed.
  EXPECT_EQ(inst.Count(":INP:FILT:FREQ:ELEM1 ON") + inst.Count(":INP:FILT:FREQ:ELEM1 OFF"), 0);
}

// Rows of the current range list belong to a terminal and a crest factor. The terminal decides
// whether a range carries the "EXT," prefix, so it has to be right before a range is set or read.
TEST_F(InputTest, CurrentRangesOnTheSensorTerminalCarryTheirPrefix) {
  auto& e1 = eq.Input.Elements[0];
  inst.Reply(":INP:CURR:RANG:ELEM1?", "EXT,50.0E-03");
  inst.Reply(":INP:CURR:AUTO:ELEM1?", "0");
  e1.Terminal = 1;
  e1.CurrentRange = 8;  // "Ext 50mV"
  EXPECT_EQ(e1.SetCurrentRange(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:CURR:RANG:ELEM1 EXT,50.0E-03", ":INP:CURR:RANG:ELEM1?", ":INP:CURR:AUTO:ELEM1?"}));
  EXPECT_EQ(e1.CurrentRange, 8);
  // A direct row on the sensor terminal is no range of this terminal.
  e1.CurrentRange = 3;
  EXPECT_EQ(Thrown([&] { e1.SetCurrentRange(eq, id); }), "SetCurrentRange::Parameter Error");
  auto& e2 = eq.Input.Elements[1];
  // With crest factor 6 the sensor reply of 2.5 V is looked up among other rows and gives row 31,
  // while the value itself is stored beside it.
  eq.Input.CrestFactor = 6;
  e2.Terminal = 1;
  inst.Reply(":INP:CURR:RANG:ELEM2?", "EXT,2.5E+00");
  e2.QueryCurrentRange(eq, id);
  EXPECT_EQ(e2.CurrentRange, 31);
  EXPECT_DOUBLE_EQ(e2.CurrentRangeValue, 2.5);
  // Terminal 2 is neither direct (0) nor sensor (1), so no type of range can be chosen and
  // GetCurrentType throws.
  e2.Terminal = 2;
  EXPECT_EQ(Thrown([&] { e2.QueryCurrentRange(eq, id); e2.GetCurrentType(eq); }), "GetCurrentType::Terminal Error");
}

// As with the filters, the read-back after the range set answers 0 for the auto range and
// overwrites the caller's 1. The save has to send the kept value as ON in the end.
TEST_F(InputTest, RangeSaveKeepsTheCallersAutoRangeAndTheSensorRatioItsBounds) {
  auto& e = eq.Input.Elements[0];
  eq.OptionEX = 1;
  inst.Reply(":INP:VOLT:RANG:ELEM1?", "150.0E+00");
  inst.Reply(":INP:VOLT:AUTO:ELEM1?", "0");
  e.VoltageRange = 4;
  e.VoltageRangeAuto = 1;
  EXPECT_EQ(e.Save(eq, id, 0, 0xC0), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:VOLT:RANG:ELEM1 150.0E+00", ":INP:VOLT:RANG:ELEM1?", ":INP:VOLT:AUTO:ELEM1?",
                              ":INP:VOLT:AUTO:ELEM1 ON", ":INP:VOLT:AUTO:ELEM1?"}));
  inst.ClearLog();
  for (const double ratio : {0.00001, 100000.0}) {
    e.CurrentSensorRatio = ratio;
    EXPECT_EQ(Thrown([&] { e.SetCurrentSensorRatio(eq, id); }), "SetScaling::Element Num Error");
  }
  EXPECT_TRUE(Sent().empty());
  // The ratio is still 100000, which was refused a moment ago. Without the option the set returns
  // 0 before it looks at the bounds.
  eq.OptionEX = 0;
  EXPECT_EQ(e.SetCurrentSensorRatio(eq, id), 0);
  EXPECT_TRUE(Sent().empty());
}

// Which range rows apply depends on the crest factor, so the rows held before a change may no
// longer fit. Voltage and current are read again element by element, and only for the two elements
// present.
TEST_F(InputTest, ACrestFactorChangeRereadsEveryElementsRanges) {
  eq.ElementCount = 2;
  ReplyRanges(inst);
  inst.ReplyMatching(":INP:.*\\?.*", "0");
  inst.Reply(":INP:CFAC?", "6");
  eq.Input.CrestFactor = 6;
  EXPECT_EQ(eq.Input.Save(eq, id, 0x2), 0);
  EXPECT_EQ(Sent(), (Commands{":INP:CFAC 6", ":INP:CFAC?", ":INP:VOLT:RANG:ELEM1?", ":INP:VOLT:AUTO:ELEM1?",
                              ":INP:CURR:RANG:ELEM1?", ":INP:CURR:AUTO:ELEM1?", ":INP:VOLT:RANG:ELEM2?",
                              ":INP:VOLT:AUTO:ELEM2?", ":INP:CURR:RANG:ELEM2?", ":INP:CURR:AUTO:ELEM2?"}));
}

TEST_F(InputTest, FileKeysRoundTripWithTheirDefaults) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("s.ini"));
  eq.ElementCount = 2;
  eq.Input.CrestFactor = 6;
  eq.Input.Wiring = 1;
  eq.Input.Elements[2].PtRatio = 2.5;
  eq.Input.Elements[0].VoltageMRange = 7;
  eq.Input.EquipmentToFile(eq, file, QStringLiteral("EQINPUT1"), nullptr);
  // A fresh object, so the values checked below can only come from the file. Writing the group
  // wrote its element records too; for reading, the test calls each element itself.
  CEqQX600 copy;
  copy.Input.FileToEquipment(copy, file, QStringLiteral("EQINPUT1"));
  for (auto& e : copy.Input.Elements) e.FileToEquipment(file, QStringLiteral("EQINPUT1"));
  EXPECT_EQ(copy.Input.CrestFactor, 6);
  EXPECT_EQ(copy.Input.Wiring, 1);
  EXPECT_DOUBLE_EQ(copy.Input.Elements[2].PtRatio, 2.5);  // element 3 is written on two elements too
  EXPECT_EQ(copy.Input.Elements[0].VoltageMRange, 7);
  CEqQX600 empty;
  // Values other than the defaults, so the checks show that missing keys overwrite what the record
  // held. Section EQINPUT9 was not written, so every key falls back: crest factor 3, module 40,
  // ratio 1.0.
  empty.Input.Elements[0].Module = 5;
  empty.Input.CrestFactor = 6;
  empty.Input.FileToEquipment(empty, file, QStringLiteral("EQINPUT9"));
  empty.Input.Elements[0].FileToEquipment(file, QStringLiteral("EQINPUT9"));
  EXPECT_EQ(empty.Input.CrestFactor, 3);
  EXPECT_EQ(empty.Input.Elements[0].Module, 40);
  EXPECT_DOUBLE_EQ(empty.Input.Elements[0].CtRatio, 1.0);
}

}  // namespace
