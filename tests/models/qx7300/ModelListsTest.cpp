/*
 * Checks the answers a QX7300 model gives from its own fields, with no instrument connected: range
 * lists and lookups, the sigma groups of a wiring, function and element names, and offsets in the
 * data layout. A test makes a fresh model, sets inputs, options or wiring, and reads what the
 * model writes into the caller's containers. GetFunctionList adds to what a container already
 * holds, so a test clears it where a count starts anew. The layout source is shared by the models
 * and is taken away after use.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "models/common/DataLayout.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

QStringList Labels(const std::vector<RangeEntry>& entries) {
  QStringList labels;
  for (const RangeEntry& e : entries) labels.append(e.label);
  return labels;
}

// Puts the model on the wiring text (rebuilding its table first).
void Wire(CEqQX7300& eq, const char* text) {
  // The table depends on ElementCount, which therefore has to be set before this call. An unknown
  // text gives position -1, and the assertion then ends this helper but not the test.
  eq.CreateWiringTable();
  eq.Input.Wiring = static_cast<int>(eq.WiringTable.indexOf(QString::fromLatin1(text)));
  ASSERT_GE(eq.Input.Wiring, 0) << text;
}

}  // namespace

TEST(RangeLists, VoltageListFollowsTheCrestFactor) {
  CEqQX7300 eq;
  std::vector<RangeEntry> entries;
  std::vector<int> indexes;
  eq.GetVoltageRangeList(entries, indexes);
  ASSERT_EQ(entries.size(), 12u);
  EXPECT_EQ(entries.front().label, QStringLiteral("1.5V"));
  EXPECT_EQ(entries.back().label, QStringLiteral("1000V"));
  EXPECT_EQ(indexes.front(), 0);
  EXPECT_EQ(indexes.back(), 11);
  // Crest factor 6 halves the ranges and uses other rows: 1.5V becomes 0.75V and 1000V becomes
  // 500V, at indexes 13 to 24. Index 12 belongs to neither list.
  eq.Input.CrestFactor = 6;
  entries.clear();
  indexes.clear();
  eq.GetVoltageRangeList(entries, indexes);
  ASSERT_EQ(entries.size(), 12u);
  EXPECT_EQ(entries.front().label, QStringLiteral("0.75V"));
  EXPECT_EQ(entries.back().label, QStringLiteral("500V"));
  EXPECT_EQ(indexes.front(), 13);
  EXPECT_EQ(indexes.back(), 24);
}

TEST(RangeLists, CurrentListsByModuleAndInput) {
  CEqQX7300 eq;
  eq.Input.CrestFactor = 6;
  eq.Input.Elements[2].Module = 5;
  std::vector<RangeEntry> entries;
  std::vector<int> indexes;
  eq.GetElementCurrentRangeList(2, entries, indexes, false);
  EXPECT_EQ(Labels(entries), (QStringList{"5mA", "10mA", "25mA", "50mA", "100mA", "250mA", "500mA",
                                          "1A", "2.5A"}));
  EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(entries[0].row, 33);
  entries.clear();
  indexes.clear();
  eq.Input.CrestFactor = 3;
  eq.GetElementCurrentRangeList(0, entries, indexes, false);
  EXPECT_EQ(Labels(entries), (QStringList{"1A", "2A", "5A", "10A", "20A", "50A"}));
  entries.clear();
  eq.GetElementCurrentRangeList(0, entries, indexes, true);
  EXPECT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries.front().label, QStringLiteral("Ext 50mV"));  // labels as they are
  entries.clear();
  eq.GetElementCurrentRangeList(6, entries, indexes, false);     // no such element
  eq.GetElementCurrentRangeList(-1, entries, indexes, true);
  EXPECT_TRUE(entries.empty());
  eq.GetCurrentRangeList(entries, indexes, false);
  EXPECT_TRUE(entries.empty());
}

TEST(RangeLists, SensorRangesAreLabelledInAmperesOfTheSensor) {
  CEqQX7300 eq;
  CEqQX7300::CInputElement& e = eq.Input.Elements[1];
  e.Terminal = 1;
  e.ExSensorDisplay = 1;
  e.CurrentSensorRatio = 10.0;  // mV/A
  e.CtRatio = 4.0;              // scaling off: not applied
  std::vector<RangeEntry> crest3;
  std::vector<int> indexes;
  eq.GetElementCurrentRangeList(1, crest3, indexes, true);
  ASSERT_EQ(crest3.size(), 8u);
  EXPECT_EQ(crest3[0].label, QStringLiteral("E 5.00 A"));      // "Ext 50mV": 0.05 / 10 x 1000
  EXPECT_EQ(crest3[7].label, QStringLiteral("E 1.00kA"));      // "Ext 10V"
  EXPECT_EQ(crest3[0].command, QStringLiteral("50.0E-03"));
  // A second list, at crest factor 6 with scaling on, leaves the first one's labels alone.
  eq.Input.CrestFactor = 6;
  e.Scaling = 1;
  std::vector<RangeEntry> crest6;
  eq.GetElementCurrentRangeList(1, crest6, indexes, true);
  EXPECT_EQ(crest6[0].label, QStringLiteral("E 10.0 A"));      // "Ext 25mV" x CT 4
  EXPECT_EQ(crest3[0].label, QStringLiteral("E 5.00 A"));
  QString text;
  int unit = 0;
  // Row 17 is the 50 mV range and the element number counts from 1 here, so 2 is the element set
  // up above: 0.05 / 10 x 1000 = 5 A, times CT 4 gives 20.0.
  eq.GetSensorRangeText(17, 2, 0, &text, &unit);
  EXPECT_EQ(text, QStringLiteral("20.0"));
  EXPECT_EQ(unit, 1);
  eq.GetSensorRangeText(17, 7, 0, &text, &unit);              // no element 7
  EXPECT_EQ(text, QString());
}

TEST(RangeLists, LookupsUseTheElementsModule) {
  CEqQX7300 eq;
  eq.Input.Elements[3].Module = 5;
  // Starts as true to show that the lookup writes false. The same 5 A is row 2 for element 0 but
  // row 15 for module 5, whose rows run from 7 to 15. The sensor rows run from 17 (50 mV) to 24
  // (10 V), and they count for the maximum only once OptionEX is set.
  bool sensor = true;
  EXPECT_EQ(eq.GetCurrentRangeByName(QStringLiteral("5.0E+00"), &sensor, 0, 0), 2);
  EXPECT_FALSE(sensor);
  EXPECT_EQ(eq.GetCurrentRangeByName(QStringLiteral("5.0E+00"), &sensor, 0, 3), 15);
  EXPECT_EQ(eq.GetCurrentRangeByName(QStringLiteral("EXT,1.00E+00"), &sensor, 9, 3), 21);
  EXPECT_TRUE(sensor);
  EXPECT_EQ(eq.GetCurrentRangeMax(false, 3), 15);
  EXPECT_EQ(eq.GetCurrentRangeMin(false, 3), 7);
  EXPECT_EQ(eq.GetCurrentRangeMax(true, 3), 15);  // no EX option
  eq.OptionEX = 1;
  EXPECT_EQ(eq.GetCurrentRangeMax(true, 3), 24);
  EXPECT_EQ(eq.GetCurrentRangeByValue(0.01f, &sensor, 0, 3), 7);
  EXPECT_FALSE(sensor);
  // Only flag 1 selects the sensor rows, and only then is the answer external.
  EXPECT_EQ(eq.GetCurrentRangeByValue(0.05f, &sensor, 1, 0), 17);
  EXPECT_TRUE(sensor);
  EXPECT_EQ(eq.GetCurrentRangeByValue(0.05f, &sensor, 2, 0), 0);
  EXPECT_FALSE(sensor);
  EXPECT_EQ(eq.GetCurrentRangeByValue(0.01f, &sensor, 0, 9), 0);  // unknown element: 50 A rows
  EXPECT_EQ(eq.GetVoltageRangeByName(QStringLiteral("600")), 10);
}

TEST(RangeLists, RangeMaskFromTheEnableLists) {
  CEqQX7300 eq;
  RangeMask mask;
  mask.current = 0x55;
  mask.sensor = 0x66;
  eq.BuildRangeMask(mask, 0);
  EXPECT_EQ(mask.voltage, 0xfff);  // every voltage range
  EXPECT_EQ(mask.current, 0x55);   // no current list on this model: kept
  EXPECT_EQ(mask.sensor, 0x66);
  // The entries are matched by value, not by spelling. 1.5 V is bit 0, 3 V is bit 1 and 1000 V is
  // bit 11, which together give 0x803.
  eq.Input.Elements[0].VoltageEnable = {QStringLiteral("1.5"), QStringLiteral("3.0E+00"),
                                        QStringLiteral("1.0000E+03")};
  eq.Input.Elements[0].CurrentEnable = {QStringLiteral("5.0E+00")};
  mask.voltage = 0;
  eq.BuildRangeMask(mask, 0);
  EXPECT_EQ(mask.voltage, 0b100000000011);
  EXPECT_EQ(mask.current, 0);
}

TEST(ElementRange, SigmaIndexesOfThePresentWiring) {
  CEqQX7300 eq;
  // Element 0 stands alone, elements 1 to 3 form sigma A, and 4 and 5 form sigma B. Index 6 means
  // sigma A, so 7 answers 4, the first element of sigma B, while 8 finds no group and answers 6,
  // one past the last element. The walk from index 0 moves on to 6 and answers 1.
  Wire(eq, "P1W2,P3W4,P1W3");
  int wiring = -1;
  EXPECT_EQ(eq.GetElementRange(7, &wiring), 4);
  EXPECT_EQ(wiring, 1);
  EXPECT_EQ(eq.GetElementRange(8, &wiring), 6);
  std::uint16_t index = 0;
  EXPECT_EQ(eq.GetElementRangeNext(&index, &wiring), 1);
  EXPECT_EQ(index, 6);
  int first[3];
  eq.GetSigmaFirstElements(first);
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(first[1], 4);
  EXPECT_EQ(first[2], -1);
  EXPECT_EQ(eq.GetSigmaOfElement(0), -1);
  EXPECT_EQ(eq.GetSigmaOfElement(5), 1);

  CEqQX7300 five;
  five.ElementCount = 5;
  Wire(five, "P1W3,P3W4");
  int a = -1, b = -1, c = -1;
  // Bit n stands for element n: P1W3 takes elements 0 and 1, P3W4 takes 2 to 4. The starting -1
  // shows that c is written even without a third group.
  five.ParseWiring(&a, &b, &c);
  EXPECT_EQ(a, 0b11);
  EXPECT_EQ(b, 0b11100);
  EXPECT_EQ(c, 0);

  // A wiring position from a file that lies outside the table names no unit.
  eq.Input.Wiring = 1000;
  EXPECT_EQ(eq.GetElementRange(6, &wiring), 6);
  eq.GetSigmaFirstElements(first);
  EXPECT_EQ(first[0], -1);
}

TEST(ElementRange, SigmaFunctionsMakeTheWiringTableWhenMissing) {
  CEqQX7300 eq;
  eq.ElementCount = 3;
  // No table exists yet, so the position gets its meaning when GetSigmaOfElement builds the one
  // for three elements.
  eq.Input.Wiring = 5;  // "P3W4" in the three-element table
  EXPECT_EQ(eq.GetSigmaOfElement(2), 0);
  EXPECT_EQ(eq.WiringTable.size(), 7);
  QStringList names;
  eq.GetWiringSigmaName(names, true);
  EXPECT_EQ(names, (QStringList{"1", "2", "3", "SIGMA"}));
}

TEST(NameLists, FunctionListFollowsOptionsAndGroupNames) {
  CEqQX7300 eq;
  std::vector<FunctionListItem> list;
  eq.GetFunctionList(list, 0x20, false);
  ASSERT_EQ(list.size(), 67u);  // rows 0 to 66
  EXPECT_EQ(list.back().token, QStringLiteral("EV8"));
  EXPECT_EQ(list[35].attributes, 0x20 | 0x80000);  // eta1: no element
  list.clear();
  eq.GetFunctionList(list, 0x20, true);
  ASSERT_EQ(list.size(), 69u);
  EXPECT_EQ(list.back().name, QStringLiteral("Irange"));

  eq.OptionG5 = eq.OptionDT = eq.OptionMTR = eq.OptionAUX = 1;
  // Names and units set in the groups replace the built-in ones. The arrays count from 0 and the
  // tokens from 1: Functions[11] is F12, Events[0] is EV1 and Aux.Entries[1] is AUX2.
  eq.MeasureCalc.Functions[11].FunctionName = QStringLiteral("Loss");
  eq.MeasureCalc.Functions[11].FunctionUnit = QStringLiteral("kW");
  eq.MeasureCalc.Events[0].Name = QStringLiteral("Start");
  eq.MeasureCalc.DeltaMode = 2;
  eq.Motor.SpeedUnit = QStringLiteral("min-1");
  eq.Aux.Entries[1].Name = QStringLiteral("Temp");
  eq.Aux.Entries[1].Unit = QStringLiteral("C");
  list.clear();
  eq.GetFunctionList(list, 0x20, false);
  ASSERT_EQ(list.size(), 118u);  // all but FreqPLL2 and the two range rows
  auto find = [&](const char* token) {
    for (const auto& item : list) {
      if (item.token == QLatin1String(token)) return item;
    }
    return FunctionListItem{};
  };
  EXPECT_EQ(find("F12").name, QStringLiteral("Loss"));
  EXPECT_EQ(find("F12").unit, QStringLiteral("kW"));
  EXPECT_EQ(find("EV1").name, QStringLiteral("Start"));
  EXPECT_EQ(find("DUS").name, QString::fromUtf8("⊿UΣdc"));
  EXPECT_EQ(find("SYNC").unit, QStringLiteral("min-1"));
  EXPECT_EQ(find("AUX2").name, QStringLiteral("Temp"));
  EXPECT_EQ(find("UK").attributes, 0x40 | 0x100000);

  list.clear();
  eq.GetFunctionList(list, 0x8000041, false);
  EXPECT_EQ(list.size(), 11u);
  eq.OptionG6 = 1;
  // The list is not cleared, so this call adds 12 entries to the 11 already there, one more than
  // before because OptionG6 is set.
  eq.GetFunctionList(list, 0x8000041, false);
  EXPECT_EQ(list.size(), 23u);
  list.clear();
  eq.GetFunctionList(list, 0x10000, false);
  eq.GetFunctionList(list, 0x8000040, false);
  eq.GetFunctionList(list, 0x1234, false);
  EXPECT_EQ(list.size(), 9u + 17u);
}

TEST(NameLists, ElementSigmaAndHarmonicItemNames) {
  CEqQX7300 eq;
  eq.ElementCount = 5;
  QStringList names;
  eq.GetElementSigmaNameList(names, true);
  // A sigma group needs at least two elements, so five of them allow two groups.
  EXPECT_EQ(names, (QStringList{"1", "2", "3", "4", "5", "SIGMA", "SIGMB"}));
  EXPECT_EQ(eq.GetElementIndex(-3), 0);
  EXPECT_EQ(eq.GetElementIndexByCount(4), 4);
  QStringList units;
  names.clear();
  eq.GetFunctionName(names, units);
  EXPECT_EQ(names.size(), 14);
  EXPECT_EQ(units[9], QStringLiteral("ohm"));
  std::vector<QuantityRow> rows;
  eq.GetQuantityList(rows);
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[1].name, QStringLiteral("I"));
  EXPECT_DOUBLE_EQ(rows[1].lower, 0.0001);
  EXPECT_DOUBLE_EQ(rows[6].upper, 180.0);
}

TEST(DataOffset, ReadsTheLayoutOfTheInstrumentItWasAskedAbout) {
  // The layout depends on the registry index so that two models can be told apart: entry 24 is 100
  // for index 0 and 300 for index 2, and the offsets expected below are these bases plus 1.
  models::SetDataLayoutSource([](int registry) {
    models::DataLayout layout(71, 0);
    layout[24] = 100 * (registry + 1);
    return layout;
  });
  CEqQX7300 first;
  first.RegistryIndex = 0;
  CEqQX7300 third;
  third.RegistryIndex = 2;
  EXPECT_EQ(first.GetDataOffset(0, 0, 1), 101);
  EXPECT_EQ(third.GetDataOffset(0, 0, 1), 301);
  // Without a source the offset is 0. Taking the lambda away also keeps it out of tests that run
  // later in the same process.
  models::SetDataLayoutSource(nullptr);
  EXPECT_EQ(third.GetDataOffset(0, 0, 1), 0);
}
