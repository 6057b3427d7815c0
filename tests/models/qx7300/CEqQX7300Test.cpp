/*
 * Checks what the instrument object answers about itself without any exchange: the tests build a
 * CEqQX7300, set its public fields and ask its query methods. The answers follow from the option
 * flags, the element count, the module ratings, the groups' settings and the identification reply.
 * Several tests change one field and ask the same object again, so the order of steps within a
 * test matters. The first and last tests hold the values that a newly built object starts with,
 * and `Identified` gives an object its kind by way of the reply.
 */
#include <gtest/gtest.h>

#include <functional>

#include "models/qx7300/CEqQX7300.h"

namespace {

// An instrument object that identified as the given model (its kind follows
// from the identification reply).
std::unique_ptr<CEqQX7300> Identified(const char* model) {
  auto eq = std::make_unique<CEqQX7300>();
  eq->IdentReply = QStringLiteral("MAKER,%1,91K000000,F1.01").arg(QLatin1String(model));
  return eq;
}

}  // namespace

// A new object counts as fully equipped: six elements and three sigma units, so 6 + 3 = 9 when
// both are counted. Element indexes start at 0, which makes 8 valid with the sigma units and 6
// invalid without them.
TEST(CEqQX7300, FreshObjectKnowsNothingOfTheInstrument) {
  CEqQX7300 eq;
  EXPECT_EQ(eq.GetElementNum(false), 6);
  EXPECT_EQ(eq.GetElementNum(true), 9);
  EXPECT_EQ(eq.GetElementCount(), 6);
  EXPECT_EQ(eq.GetSigmaNum(), 3);
  EXPECT_EQ(eq.GetNumNormItemMax(), 200);
  EXPECT_EQ(eq.GetNumNormItemLimit(), 255);
  EXPECT_EQ(eq.GetMaxHarmonicOrder(), 500);
  EXPECT_EQ(eq.GetCrestFactor(), 3);
  EXPECT_EQ(eq.GetWavePointNum(), 1602);
  EXPECT_FALSE(eq.GetLoadFlag());
  EXPECT_EQ(eq.IsElementValid(8, true), 1);
  EXPECT_EQ(eq.IsElementValid(6, false), 0);
  EXPECT_EQ(eq.IsElementValid(-1, false), 0);
  const std::function<bool()> options[] = {
      [&] { return eq.IsHarmonicsEnable(); },    [&] { return eq.IsOptionG5(); },
      [&] { return eq.IsDualHarmonicsEnable(); }, [&] { return eq.IsOptionG7(); },
      [&] { return eq.IsDAOutputEnable(); },     [&] { return eq.IsOptionEX(); },
      [&] { return eq.IsDeltaEnable(); },        [&] { return eq.IsAddFrequencyEnable(); },
      [&] { return eq.IsOptionCC(); },           [&] { return eq.IsOptionEC(); },
      [&] { return eq.IsAuxEnable(); },          [&] { return eq.IsHighSpeedEnable(); },
      [&] { return eq.IsMotorEnable(); },        [&] { return eq.IsMotorOrAuxEnable(); },
      [&] { return eq.IsOptionPD(); },           [&] { return eq.IsAdFirmware(); },
      [&] { return eq.IsEmulationMode(); },      [&] { return eq.IsNumericItemExtend(); },
      [&] { return eq.IsMotorHarmonicsEnable(); }, [&] { return eq.IsUpdateRateAuto(); },
      [&] { return eq.IsIndependentIntegration(); }};
  // The index is all that names a failing query in the message. The list has two queries to a row,
  // so 8 is `IsOptionCC`.
  for (std::size_t i = 0; i < std::size(options); ++i) EXPECT_FALSE(options[i]()) << i;
  // The kind is unknown until the instrument identified itself.
  EXPECT_EQ(eq.GetEquipmentKind(), -1);
  EXPECT_FALSE(eq.IsLittleEndianEnable());
}

TEST(CEqQX7300, EachOptionFlagAnswersItsQueries) {
  struct Case {
    unsigned char CEqQX7300::*flag;
    std::function<bool(const CEqQX7300&)> query;
  };
  const Case cases[] = {
      {&CEqQX7300::OptionG5, [](const CEqQX7300& e) { return e.IsOptionG5() && e.IsHarmonicsEnable(); }},
      {&CEqQX7300::OptionG6,
       [](const CEqQX7300& e) { return e.IsDualHarmonicsEnable() && e.IsHarmonicsEnable(); }},
      {&CEqQX7300::OptionG7, [](const CEqQX7300& e) { return e.IsOptionG7(); }},
      {&CEqQX7300::OptionDA, [](const CEqQX7300& e) { return e.IsDAOutputEnable(); }},
      {&CEqQX7300::OptionEX, [](const CEqQX7300& e) { return e.IsOptionEX(); }},
      {&CEqQX7300::OptionDT, [](const CEqQX7300& e) { return e.IsDeltaEnable(); }},
      {&CEqQX7300::OptionFQ, [](const CEqQX7300& e) { return e.IsAddFrequencyEnable(); }},
      {&CEqQX7300::OptionCC, [](const CEqQX7300& e) { return e.IsOptionCC(); }},
      {&CEqQX7300::OptionEC, [](const CEqQX7300& e) { return e.IsOptionEC(); }},
      {&CEqQX7300::OptionAUX, [](const CEqQX7300& e) { return e.IsAuxEnable() && e.IsMotorOrAuxEnable(); }},
      {&CEqQX7300::OptionHS, [](const CEqQX7300& e) { return e.IsHighSpeedEnable(); }},
      {&CEqQX7300::OptionMTR, [](const CEqQX7300& e) { return e.IsMotorEnable() && e.IsMotorOrAuxEnable(); }},
      {&CEqQX7300::OptionPD, [](const CEqQX7300& e) { return e.IsOptionPD(); }},
      {&CEqQX7300::FlagAD, [](const CEqQX7300& e) { return e.IsAdFirmware(); }},
      {&CEqQX7300::FlagEM, [](const CEqQX7300& e) { return e.IsEmulationMode(); }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A new object for each row, so the answer can only come from the one flag set through the
    // member pointer.
    CEqQX7300 eq;
    eq.*(cases[i].flag) = 1;
    EXPECT_TRUE(cases[i].query(eq)) << i;
  }
  CEqQX7300 eq;
  eq.OptionMTR = 1;
  // Motor harmonics need the motor option and G6 together; the motor option alone is not enough.
  EXPECT_FALSE(eq.IsMotorHarmonicsEnable());
  eq.OptionG6 = 1;
  EXPECT_TRUE(eq.IsMotorHarmonicsEnable());
  eq.NumericItemExtendFlag = 1;
  EXPECT_EQ(eq.GetNumNormItemMax(), 900);
  EXPECT_EQ(eq.GetNumNormItemLimit(), 1000);
}

// Rate 9 means automatic only on a kind that has it: kind 7 answers false and class 2, kinds 14
// and 18 answer true and class 1. Each model here has either little-endian order or a setup block,
// not both.
TEST(CEqQX7300, KindDecidesByteOrderAndAutomaticRate) {
  struct Case { const char* model; int kind; bool littleEndian; };
  const Case cases[] = {{"QX7306", 7, false}, {"QX7303E", 14, false}, {"QX7306R", 18, true}};
  for (const Case& c : cases) {
    auto eq = Identified(c.model);
    EXPECT_EQ(eq->GetEquipmentKind(), c.kind) << c.model;
    EXPECT_EQ(eq->IsLittleEndianEnable(), c.littleEndian) << c.model;
    EXPECT_EQ(eq->HasSetupBlock(), !c.littleEndian) << c.model;
    eq->Rate.UpdateRate = 9;
    EXPECT_EQ(eq->IsUpdateRateAuto(), c.kind != 7) << c.model;
    EXPECT_EQ(eq->GetUpdateRateClass(), c.kind != 7 ? 1 : 2) << c.model;
  }
}

// Two elements make one sigma unit and an odd one is left over, so 5 gives 2. With two elements
// the wiring panel needs equal modules: a 5 beside the default 50 turns it off.
TEST(CEqQX7300, SigmaUnitsAndWiringPanelByElementsAndModules) {
  CEqQX7300 eq;
  eq.ElementCount = 1;
  EXPECT_EQ(eq.GetSigmaNum(), 0);
  EXPECT_FALSE(eq.IsWiringPanelEnable());
  eq.ElementCount = 2;
  eq.Input.Elements[1].Module = 5;
  EXPECT_EQ(eq.GetSigmaNum(), 1);
  EXPECT_FALSE(eq.IsWiringPanelEnable());
  eq.Input.Elements[1].Module = 50;
  EXPECT_TRUE(eq.IsWiringPanelEnable());
  eq.ElementCount = 5;
  EXPECT_EQ(eq.GetSigmaNum(), 2);
  EXPECT_TRUE(eq.IsWiringPanelEnable());
}

TEST(CEqQX7300, ModuleRatings) {
  CEqQX7300 eq;
  eq.ElementCount = 3;
  eq.Input.Elements[1].Module = 5;
  QStringList texts{QStringLiteral("kept")};
  // The texts are added behind what the list already holds, one for each element. The result is
  // true for mixed modules and false further down, where both are 50.
  EXPECT_TRUE(eq.GetCurrentRangeText(texts));
  EXPECT_EQ(texts, (QStringList{"kept", "50A", "5A", "50A"}));
  eq.ElementCount = 2;
  eq.Input.Elements[1].Module = 50;
  texts.clear();
  EXPECT_FALSE(eq.GetCurrentRangeText(texts));
  EXPECT_EQ(eq.GetSensorIndex(-1), 50);
  EXPECT_EQ(eq.GetSensorIndex(0), -1);
  eq.Input.Elements[1].Module = 5;
  EXPECT_EQ(eq.GetModuleType(0), 0);
  EXPECT_EQ(eq.GetModuleType(1), 1);
  // Two elements are present, so index 2 has no module type.
  EXPECT_EQ(eq.GetModuleType(2), -1);
  EXPECT_EQ(eq.GetModuleType(-1), -1);
  std::vector<int> types;
  EXPECT_EQ(eq.GetModuleTypeList(types), 2);
  EXPECT_EQ(types, (std::vector<int>{0, 1}));
}

TEST(CEqQX7300, TablesOfSmallAnswers) {
  CEqQX7300 eq;
  EXPECT_EQ(eq.GetHarmFunctionIndex(QStringLiteral("freqpll2")), 11);
  EXPECT_EQ(eq.GetHarmFunctionIndex(QStringLiteral("nothing")), 0);
  EXPECT_EQ(eq.GetListItemColumn(8), 16);
  EXPECT_EQ(eq.GetListItemColumn(9), -1);
  EXPECT_EQ(eq.GetFunctionNameByIndex(100), 0x8000000);

  eq.Display.WaveTdiv = 13;
  EXPECT_DOUBLE_EQ(eq.GetUpdateRateValue(), 1.0);
  // Indexes outside the divisions, here 15 and -1, give 0.0.
  eq.Display.WaveTdiv = 15;
  EXPECT_DOUBLE_EQ(eq.GetUpdateRateValue(), 0.0);
  eq.Display.WaveTdiv = -1;
  EXPECT_DOUBLE_EQ(eq.GetUpdateRateValue(), 0.0);

  double a = 0, b = 0, c = 0;
  eq.Rate.UpdateRate = 4;  // 1 s
  eq.GetUpdateRateRange(&a, &b, &c);
  EXPECT_DOUBLE_EQ(a, 0.05);
  EXPECT_DOUBLE_EQ(b, 100.0);
  EXPECT_DOUBLE_EQ(c, 0.05);
  EXPECT_EQ(eq.GetUpdateRateClass(), 2);
  eq.Rate.UpdateRate = 3;  // 0.5 s
  EXPECT_EQ(eq.GetUpdateRateClass(), 1);

  EXPECT_EQ(eq.GetDataSize(1, 0, 1), 1);
  EXPECT_EQ(eq.GetDataSize(8, 0, 2), 2);
  EXPECT_EQ(eq.GetDataSize(2, 1, 1), 4);
  EXPECT_EQ(eq.GetDataSize(4, 2, 2), 2);
  EXPECT_EQ(eq.GetDataSize(3, 0, 1), 4);

  const int codes[7] = {1, 2, 4, 8, 8, 8, 1};
  for (int state = 0; state < 7; ++state) {
    // The argument is the element number from 1 and `State` counts from 0, so slot 2 answers for
    // element 3. The loop leaves state 6 there, which the next check reads. Element 7 does not
    // exist and gives 0.
    eq.Integrate.State[2] = state;
    EXPECT_EQ(eq.GetTraceDataSize(3), codes[state]) << state;
  }
  EXPECT_EQ(eq.GetTraceValue(3), 6);
  EXPECT_EQ(eq.GetTraceValue(7), 0);
  EXPECT_EQ(eq.GetWaveDataSize(), 1);

  // Mode 5 with trigger mode 1 gives 4. Mode 0 gives 1 although the trigger mode is unchanged, so
  // the trigger mode alone does not decide.
  eq.Display.Mode = 5;
  eq.Display.WaveTriggerMode = 1;
  EXPECT_EQ(eq.GetMeasureStep(), 4);
  eq.Display.Mode = 0;
  EXPECT_EQ(eq.GetMeasureStep(), 1);
}

// A new object's lists are those for six elements without a motor: OFF, P1 to P6, PA to PC and two
// UDEF entries make 1 + 6 + 3 + 2 = 12 tokens. The second list starts with NONE and has no UDEF
// entries.
TEST(CEqQX7300, ConstructionFillsChoiceListsAndDefaults) {
  CEqQX7300 eq;
  QStringList tokens;
  for (const auto& item : eq.MeasureCalc.EfficiencyItemList) tokens.append(item.Token);
  EXPECT_EQ(tokens, (QStringList{"OFF", "P1", "P2", "P3", "P4", "P5", "P6", "PA", "PB", "PC", "UDEF1",
                                 "UDEF2"}));
  tokens.clear();
  for (const auto& item : eq.MeasureCalc.UdefItemList) tokens.append(item.Token);
  EXPECT_EQ(tokens, (QStringList{"NONE", "P1", "P2", "P3", "P4", "P5", "P6", "PA", "PB", "PC"}));
  for (int e = 0; e < 6; ++e) {
    EXPECT_EQ(eq.Input.Elements[e].Element, e + 1);
    EXPECT_EQ(eq.Input.Elements[e].LineFilterChoices.size(), 13u);
    EXPECT_EQ(eq.Input.Elements[e].Module, 50);
    EXPECT_DOUBLE_EQ(eq.Input.Elements[e].CtRatio, 1.0);
  }
  EXPECT_EQ(eq.Aoutput.Channels.size(), 20u);
  EXPECT_EQ(eq.Display.NumericItem[191], (models::ItemCode{-1, -1, -1}));
  EXPECT_EQ(eq.Display.NumericCustomTotal, 192);
  EXPECT_EQ(eq.Numeric.NormalNumber, 1000);
  EXPECT_EQ(eq.Numeric.HspeedNumber, 30);
  EXPECT_EQ(eq.Numeric.ListOrder, 100);
  EXPECT_EQ(eq.Numeric.ListItems[63], (models::ItemCode{-1, -1, -1}));
  EXPECT_EQ(eq.Integrate.Selected[5], 1);
  EXPECT_DOUBLE_EQ(eq.Motor.PmScaling, 1.0);
  EXPECT_EQ(eq.Motor.Pole, 1);
  EXPECT_EQ(eq.Wave.Length, 1602);
  EXPECT_TRUE(eq.WiringTable.isEmpty());

  // Element count and motor option as an instrument tells them.
  EXPECT_EQ(qx7300::BuildEfficiencyItemList(1, true).size(), 5u);
  // With the motor option, Pm ends the list for two elements. A count of 7 is more than the six
  // element slots and gives an empty list.
  EXPECT_EQ(qx7300::BuildUdefItemList(2, true).back().Text, QStringLiteral("Pm"));
  EXPECT_TRUE(qx7300::BuildEfficiencyItemList(7, false).empty());
}
