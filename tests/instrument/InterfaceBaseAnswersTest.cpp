// The answers of the model interface for a model that does not have a
// feature: what every caller reads as "not there".
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/CQxException.h"
#include "instrument/CEqRG2600.h"
#include "support/ScriptedTransport.h"

namespace {

// Checks what CEquipment, the instrument interface, answers when a model overrides nothing, and
// how such answers pass through when a model does override something. The first test runs one
// table of calls on a CEqRG2600 and on a plain CEquipment and expects the same number from both.
// The middle tests hand in seeded texts, lists and records, so that a write or a clear shows, and
// use small derived classes to show which base operations call back through virtual methods. The
// last two tests drive Reconnect with connection records and look at its result, the time-out flag
// and, for records that cannot be opened, ConnectState.
struct IntCase {
  // Printed when a row fails. Where one method has several rows, or its result is scaled, the text
  // says so, as in "GetListItemColumn(-1)" and "GetCrestFactorMax x10".
  const char* name;
  // Takes the interface by reference, so one lambda serves both objects and virtual dispatch picks
  // the answer. The reference is not const because some rows call a setter first.
  std::function<long long(CEquipment&)> call;
  // One integer type holds all the answers: a bool converts to 0 or 1, and a fractional value has
  // to be scaled and rounded by its row.
  long long expected;
};

// Pins the defaults that callers rely on when a model lacks a feature. Not all of them are 0:
// several lookups by name answer -1, and flags such as IsWaveViewEnable and IsHarmonicDCEnable
// answer 1. Changing a base default therefore changes the behaviour of each model that does not
// override it, and CEqRG2600 has to follow in the same row.
TEST(InterfaceBaseAnswers, FlagsAndConstants) {
  // The rows for GetLoadFlag and GetSyncMeasure set 1 and still expect 0, so the base setters keep
  // nothing that the getters would return. GetCrestFactorMax is multiplied by 10 and rounded with
  // lround, so 3.0 is compared as 30 and a tiny floating-point error cannot truncate it to 29.
  // Rows such as GetPrimeStatus pass null pointers, which the base has to accept without writing
  // through them.
  const std::vector<IntCase> cases = {
      {"IsSettingFileEnable", [](CEquipment& e) { return e.IsSettingFileEnable(); }, 0},
      {"IsCompatibleSetting15", [](CEquipment& e) { return e.IsCompatibleSetting15(); }, 0},
      {"IsIntegReserveDisable", [](CEquipment& e) { return e.IsIntegReserveDisable(); }, 0},
      {"IsIntegTimerExtend", [](CEquipment& e) { return e.IsIntegTimerExtend(); }, 0},
      {"IsIntegDARatedTimeEnable", [](CEquipment& e) { return e.IsIntegDARatedTimeEnable(); }, 0},
      {"IsIntegWPTypeEnable", [](CEquipment& e) { return e.IsIntegWPTypeEnable(); }, 0},
      {"IsCapability20", [](CEquipment& e) { return e.IsCapability20(); }, 0},
      {"IsMeasureSyncEnable", [](CEquipment& e) { return e.IsMeasureSyncEnable(); }, 0},
      {"IsMeasureSyncStore", [](CEquipment& e) { return e.IsMeasureSyncStore(); }, 0},
      {"IsTrendItemExtend", [](CEquipment& e) { return e.IsTrendItemExtend(); }, 0},
      {"IsTrendItemExtend2", [](CEquipment& e) { return e.IsTrendItemExtend2(); }, 0},
      {"IsMotorAuxChannel", [](CEquipment& e) { return e.IsMotorAuxChannel(); }, 0},
      {"IsMotorAuxChannel2", [](CEquipment& e) { return e.IsMotorAuxChannel2(); }, 0},
      {"HasMotorAuxLayout", [](CEquipment& e) { return e.HasMotorAuxLayout(); }, 0},
      {"IsVectorExtend", [](CEquipment& e) { return e.IsVectorExtend(); }, 0},
      {"IsBarRangeEnable", [](CEquipment& e) { return e.IsBarRangeEnable(); }, 0},
      {"IsSingleElementSelect", [](CEquipment& e) { return e.IsSingleElementSelect(); }, 0},
      {"IsModeBarAltImage", [](CEquipment& e) { return e.IsModeBarAltImage(); }, 0},
      {"IsVectorDrawExtend", [](CEquipment& e) { return e.IsVectorDrawExtend(); }, 0},
      {"IsModeBarHelpImage", [](CEquipment& e) { return e.IsModeBarHelpImage(); }, 0},
      {"IsNumericItemExtend", [](CEquipment& e) { return e.IsNumericItemExtend(); }, 0},
      {"GetNumNormItemMax", [](CEquipment& e) { return e.GetNumNormItemMax(); }, 200},
      {"GetNumNormItemNum", [](CEquipment& e) { return e.GetNumNormItemNum(); }, 201},
      {"GetNumNormItemLimit", [](CEquipment& e) { return e.GetNumNormItemLimit(); }, 255},
      {"GetWavePointNum", [](CEquipment& e) { return e.GetWavePointNum(); }, 1002},
      {"IsNullEnable", [](CEquipment& e) { return e.IsNullEnable(); }, 0},
      {"IsCapability39", [](CEquipment& e) { return e.IsCapability39(); }, 1},
      {"IsHarmonicDCEnable", [](CEquipment& e) { return e.IsHarmonicDCEnable(); }, 1},
      {"IsVectorViewEnable", [](CEquipment& e) { return e.IsVectorViewEnable(); }, 1},
      {"IsWaveViewEnable", [](CEquipment& e) { return e.IsWaveViewEnable(); }, 1},
      {"GetLoadFlag", [](CEquipment& e) { e.SetLoadFlag(1); return e.GetLoadFlag(); }, 0},
      {"IsCycleByCycleEnable", [](CEquipment& e) { return e.IsCycleByCycleEnable(); }, 0},
      {"IsPFFunctionName", [](CEquipment& e) { return e.IsPFFunctionName(); }, 0},
      {"GetUserFunctionMax", [](CEquipment& e) { return e.GetUserFunctionMax(); }, 50},
      {"SystemEClear", [](CEquipment& e) { return e.SystemEClear(); }, 0},
      {"GetElementNum(false)", [](CEquipment& e) { return e.GetElementNum(false); }, 1},
      {"GetElementNum(true)", [](CEquipment& e) { return e.GetElementNum(true); }, 1},
      {"GetElementCount", [](CEquipment& e) { return e.GetElementCount(); }, 3},
      {"GetSigmaNum", [](CEquipment& e) { return e.GetSigmaNum(); }, 0},
      {"IsElementValid", [](CEquipment& e) { return e.IsElementValid(5, true); }, 1},
      {"ElementToDisplay", [](CEquipment& e) { return e.ElementToDisplay(2); }, 2},
      {"DisplayToElement", [](CEquipment& e) { return e.DisplayToElement(3); }, 3},
      {"GetMaxHarmonicOrder", [](CEquipment& e) { return e.GetMaxHarmonicOrder(); }, 1},
      {"GetDisplayNum", [](CEquipment& e) { return e.GetDisplayNum(); }, 1},
      {"GetFileNum", [](CEquipment& e) { return e.GetFileNum(); }, 1},
      {"GetDAOutputNum", [](CEquipment& e) { return e.GetDAOutputNum(); }, 1},
      {"GetCrestFactorMax x10", [](CEquipment& e) { return std::lround(e.GetCrestFactorMax() * 10); }, 30},
      {"GetMatrixMode", [](CEquipment& e) { return e.GetMatrixMode(); }, 3},
      {"GetFunctionTableIndex", [](CEquipment& e) { return e.GetFunctionTableIndex(); }, 3},
      {"GetHarmonicOrderMin", [](CEquipment& e) { return e.GetHarmonicOrderMin(); }, 0},
      {"GetCapabilityLevel", [](CEquipment& e) { return e.GetCapabilityLevel(); }, 0},
      {"GetValueConst71", [](CEquipment& e) { return e.GetValueConst71(); }, 2},
      {"GetBarOrderMax", [](CEquipment& e) { return e.GetBarOrderMax(); }, 0},
      {"IsHarmonicsEnable", [](CEquipment& e) { return e.IsHarmonicsEnable(); }, 0},
      {"IsOptionG5", [](CEquipment& e) { return e.IsOptionG5(); }, 0},
      {"IsDualHarmonicsEnable", [](CEquipment& e) { return e.IsDualHarmonicsEnable(); }, 0},
      {"IsOptionG7", [](CEquipment& e) { return e.IsOptionG7(); }, 0},
      {"IsDAOutputEnable", [](CEquipment& e) { return e.IsDAOutputEnable(); }, 0},
      {"IsOptionEX", [](CEquipment& e) { return e.IsOptionEX(); }, 0},
      {"IsDeltaEnable", [](CEquipment& e) { return e.IsDeltaEnable(); }, 0},
      {"IsAddFrequencyEnable", [](CEquipment& e) { return e.IsAddFrequencyEnable(); }, 0},
      {"IsOptionCC", [](CEquipment& e) { return e.IsOptionCC(); }, 0},
      {"IsOptionEC", [](CEquipment& e) { return e.IsOptionEC(); }, 0},
      {"IsAuxEnable", [](CEquipment& e) { return e.IsAuxEnable(); }, 0},
      {"IsAuxEnable2", [](CEquipment& e) { return e.IsAuxEnable2(); }, 0},
      {"IsHighSpeedEnable", [](CEquipment& e) { return e.IsHighSpeedEnable(); }, 0},
      {"IsMotorEnable", [](CEquipment& e) { return e.IsMotorEnable(); }, 0},
      {"IsMotorEnable2", [](CEquipment& e) { return e.IsMotorEnable2(); }, 0},
      {"IsMotorOrAuxEnable", [](CEquipment& e) { return e.IsMotorOrAuxEnable(); }, 0},
      {"IsMultiMotor", [](CEquipment& e) { return e.IsMultiMotor(); }, 0},
      {"IsOptionPD", [](CEquipment& e) { return e.IsOptionPD(); }, 0},
      {"IsAdFirmware", [](CEquipment& e) { return e.IsAdFirmware(); }, 0},
      {"IsEmulationMode", [](CEquipment& e) { return e.IsEmulationMode(); }, 0},
      {"IsConnectEnable", [](CEquipment& e) { return e.IsConnectEnable("F1.00", "", "", 17); }, 1},
      {"GetMotorNum", [](CEquipment& e) { return e.GetMotorNum(); }, 1},
      {"GetAuxNum", [](CEquipment& e) { return e.GetAuxNum(); }, 2},
      {"IsLittleEndianEnable", [](CEquipment& e) { return e.IsLittleEndianEnable(); }, 0},
      {"IsDataStreamEnable", [](CEquipment& e) { return e.IsDataStreamEnable(); }, 0},
      {"IsMotorHarmonicsEnable", [](CEquipment& e) { return e.IsMotorHarmonicsEnable(); }, 0},
      {"IsMotorFunctionName", [](CEquipment& e) { return e.IsMotorFunctionName("Speed"); }, 0},
      {"UpdateIntegStatus", [](CEquipment& e) { return e.UpdateIntegStatus(-1); }, 1},
      {"IsUpdateRateAuto", [](CEquipment& e) { return e.IsUpdateRateAuto(); }, 0},
      {"IsCapability163", [](CEquipment& e) { return e.IsCapability163(); }, 0},
      {"IsCapability164", [](CEquipment& e) { return e.IsCapability164(); }, 0},
      {"GetElementIndex", [](CEquipment& e) { return e.GetElementIndex(4); }, 0},
      {"GetElementIndexByCount", [](CEquipment& e) { return e.GetElementIndexByCount(2); }, 0},
      {"GetFunctionIndex", [](CEquipment& e) { return e.GetFunctionIndex("Total"); }, -1},
      {"GetFunctionIndex217", [](CEquipment& e) { return e.GetFunctionIndex217(); }, 0},
      {"GetFunctionIndex218", [](CEquipment& e) { return e.GetFunctionIndex218(); }, 40},
      {"GetFunctionIndex219", [](CEquipment& e) { return e.GetFunctionIndex219(); }, 10},
      {"GetFunctionIndex220", [](CEquipment& e) { return e.GetFunctionIndex220(); }, 50},
      {"GetFunctionIndex221", [](CEquipment& e) { return e.GetFunctionIndex221(); }, 0},
      {"GetFunctionIndex222", [](CEquipment& e) { return e.GetFunctionIndex222(); }, 50},
      {"GetFunctionIndex223", [](CEquipment& e) { return e.GetFunctionIndex223(); }, 4},
      {"GetFunctionIndex224", [](CEquipment& e) { return e.GetFunctionIndex224(); }, 52},
      {"GetListItemColumn(3)", [](CEquipment& e) { return e.GetListItemColumn(3); }, 3},
      {"GetListItemColumn(9)", [](CEquipment& e) { return e.GetListItemColumn(9); }, -1},
      {"GetListItemColumn(-1)", [](CEquipment& e) { return e.GetListItemColumn(-1); }, -1},
      {"GetDataOffset", [](CEquipment& e) { return e.GetDataOffset(2, 1, 0); }, 0},
      {"FileToEquipment", [](CEquipment& e) { return e.FileToEquipment(0, 0, "", false, 0); }, 0},
      {"CheckUserFunction", [](CEquipment& e) { return e.CheckUserFunction(0, "(((garbage"); }, 1},
      {"GetMotorChannel", [](CEquipment& e) { return e.GetMotorChannel(12); }, 0},
      {"GetMotorChannelUIName", [](CEquipment& e) { return e.GetMotorChannelUIName("Speed"); }, 0},
      {"GetCrestFactor", [](CEquipment& e) { return e.GetCrestFactor(); }, 3},
      {"GetElementValue239", [](CEquipment& e) { return e.GetElementValue239(1); }, 0},
      // A model without a copy of its own copies nothing and says so.
      {"CopyData", [](CEquipment& e) { return e.CopyData(1, -1); }, CEquipment::kCopyNotSupported},
      {"GetDataSize", [](CEquipment& e) { return e.GetDataSize(1, 1, 1); }, 0},
      {"GetMeasureStep", [](CEquipment& e) { return e.GetMeasureStep(); }, 0},
      {"GetWaveDataSize", [](CEquipment& e) { return e.GetWaveDataSize(); }, 0},
      {"GetTraceDataSize", [](CEquipment& e) { return e.GetTraceDataSize(0); }, 0},
      {"GetUpdateRateClass", [](CEquipment& e) { return e.GetUpdateRateClass(); }, 0},
      {"GetTraceValue", [](CEquipment& e) { return e.GetTraceValue(0); }, 0},
      {"GetSyncMeasure", [](CEquipment& e) { e.SetSyncMeasure(1); return e.GetSyncMeasure(); }, 0},
      {"GetFunctionIndex313", [](CEquipment& e) { return e.GetFunctionIndex313(); }, -1},
      {"GetFunctionIndex314", [](CEquipment& e) { return e.GetFunctionIndex314(); }, -1},
      {"GetFunctionIndex315", [](CEquipment& e) { return e.GetFunctionIndex315(); }, -1},
      {"GetFunctionIndex316", [](CEquipment& e) { return e.GetFunctionIndex316(); }, -1},
      {"GetFunctionIndex317", [](CEquipment& e) { return e.GetFunctionIndex317(); }, -1},
      {"GetHarmFunctionIndex", [](CEquipment& e) { return e.GetHarmFunctionIndex("Uthd"); }, 0},
      {"GetFunctionIndexByName", [](CEquipment& e) { return e.GetFunctionIndexByName("Urms"); }, 0},
      {"GetFunctionNameByIndex", [](CEquipment& e) { return e.GetFunctionNameByIndex(3); }, 0},
      {"IsCapability324", [](CEquipment& e) { return e.IsCapability324(); }, 1},
      {"IsPhaseDiffEnable", [](CEquipment& e) { return e.IsPhaseDiffEnable(); }, 0},
      {"IsIndependentIntegration", [](CEquipment& e) { return e.IsIndependentIntegration(); }, 0},
      {"GetPrimeRangeStatus", [](CEquipment& e) { return e.GetPrimeRangeStatus(nullptr, nullptr, nullptr); }, 2},
      {"GetPrimeStatus", [](CEquipment& e) { return e.GetPrimeStatus(0, nullptr, nullptr); }, 0},
      {"GetHspeedStatus",
       [](CEquipment& e) { return e.GetHspeedStatus(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, 0},
      {"IsMeasureEndEnable", [](CEquipment& e) { return e.IsMeasureEndEnable(); }, 0},
      {"IsMeasureEndFlag", [](CEquipment& e) { return e.IsMeasureEndFlag(); }, 0},
      {"IsUpdateRateSpecial", [](CEquipment& e) { return e.IsUpdateRateSpecial(); }, 0},
      {"GetSensorIndex", [](CEquipment& e) { return e.GetSensorIndex(0); }, -1},
      {"GetModuleType", [](CEquipment& e) { return e.GetModuleType(0); }, 0},
      {"ConvertModuleType", [](CEquipment& e) { return e.ConvertModuleType(531903); }, 531903},
      {"CheckModule", [](CEquipment& e) { return e.CheckModule(0, "x"); }, 1},
      {"IsWiringPanelEnable", [](CEquipment& e) { return e.IsWiringPanelEnable(); }, 0},
      {"IsCapability352", [](CEquipment& e) { return e.IsCapability352(); }, 1},
      {"SetStatusFilterAll", [](CEquipment& e) { return e.SetStatusFilterAll(); }, 0},
      {"GetCurrentRangeMax", [](CEquipment& e) { return e.GetCurrentRangeMax(false, 1); }, -1},
      {"GetCurrentRangeMin", [](CEquipment& e) { return e.GetCurrentRangeMin(true, 1); }, 0},
      {"GetCurrentRangeByValue", [](CEquipment& e) { bool x = false; return e.GetCurrentRangeByValue(5.0f, &x, 0, 1); }, 0},
      {"GetCurrentRangeByName", [](CEquipment& e) { bool x = false; return e.GetCurrentRangeByName("5", &x, 0, 1); }, -1},
      {"GetVoltageRangeMax", [](CEquipment& e) { return e.GetVoltageRangeMax(1); }, -1},
      {"GetVoltageRangeMin", [](CEquipment& e) { return e.GetVoltageRangeMin(1); }, 0},
      {"GetVoltageRangeByValue", [](CEquipment& e) { return e.GetVoltageRangeByValue(15.0f); }, 0},
      {"GetVoltageRangeByName", [](CEquipment& e) { return e.GetVoltageRangeByName("15"); }, -1},
  };
  // Both objects live through the whole table, so anything a row leaves behind would be seen by
  // the rows after it. No device is attached to either, so these answers have to come without one.
  CEqRG2600 rg;
  CEquipment base;
  for (const IntCase& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The CEqRG2600 check
    // comes first, so of two failures with the same name the first belongs to it and the second to
    // the plain base.
    EXPECT_EQ(c.expected, c.call(rg)) << c.name;
    EXPECT_EQ(c.expected, c.call(base)) << c.name;
  }
}

// A model class that does not state its function table answers none, not
// the general table the base object answers.
TEST(InterfaceBaseAnswers, AClassThatStatesNoFunctionTableAnswersNone) {
  // Overrides nothing and adds no state, so it differs from CEquipment by its dynamic type alone,
  // and the base has to tell the two apart by that. A new model class derived directly from
  // CEquipment gets -1 until it overrides GetFunctionTableIndex.
  struct Unstated : CEquipment {};
  EXPECT_EQ(-1, Unstated().GetFunctionTableIndex());
  // The first test expects 3 from the same call on a plain CEquipment, so kGeneralFunctionTable
  // has to be 3 for both tests to hold.
  EXPECT_EQ(CEquipment::kGeneralFunctionTable, CEquipment().GetFunctionTableIndex());
}

// Covers answers that do not fit the integer table: texts, a NaN and values returned through
// pointers. The output variables start with values other than the expected ones, so a call that
// wrote nothing would be noticed.
TEST(InterfaceBaseAnswers, TextsAndValues) {
  CEqRG2600 rg;
  EXPECT_EQ("TIME", rg.GetTimeFunctionName());
  EXPECT_EQ("", rg.GetMotorChannelName(0));
  EXPECT_EQ("", rg.GetHarmFunctionName(0));
  EXPECT_EQ("", rg.GetBasicFunctionName(0));
  EXPECT_EQ("", rg.GetValueFormat(1.0f, 0, 0));
  EXPECT_EQ("", rg.GetModuleName(0));

  // The text is filled beforehand because this operation has to clear its output. That is the
  // opposite of the list operations in the next test, which leave the caller's content alone.
  QString unit = QStringLiteral("left over");
  rg.GetMotorChannelNameList(unit, 12);
  EXPECT_EQ("", unit);

  QString text;
  // NaN compares unequal even to itself, so isnan is needed where EXPECT_EQ would fail. The
  // missing value also has a text form, nine dashes.
  EXPECT_TRUE(std::isnan(rg.GetDisplayValue(0, 1, 0, 0, &text, 0, -1)));
  EXPECT_EQ("---------", text);
  // The text pointer is optional: with null the call still has to return NaN and must not write
  // the dashes.
  EXPECT_TRUE(std::isnan(rg.GetDisplayValue(0, 1, 0, 0, nullptr, 0, -1)));

  double mn = 0, mx = 0, step = 0;
  rg.GetUpdateRateRange(&mn, &mx, &step);
  EXPECT_EQ(10.0, mn);
  EXPECT_EQ(5000.0, mx);
  EXPECT_EQ(1.0, step);

  // Starts at 7 to show that the base writes 0 into the wiring besides returning 0. Callers may
  // therefore read the wiring without setting it first.
  int wiring = 7;
  EXPECT_EQ(0, rg.GetElementRange(4, &wiring));
  EXPECT_EQ(0, wiring);
  // The three start at 1, 2 and 3, a sum of 6, so a sum of 0 shows that ParseWiring has written to
  // them.
  int a = 1, b = 2, c = 3;
  rg.ParseWiring(&a, &b, &c);
  EXPECT_EQ(0, a + b + c);
}

// The list operations of the base add nothing and never clear what the
// caller put into the list.
TEST(InterfaceBaseAnswers, ListsKeepWhatTheCallerPutThere) {
  CEqRG2600 rg;
  // One entry is enough to catch both kinds of change: a cleared list would be empty and an
  // appended one would have two entries.
  const QStringList seed{QStringLiteral("kept")};
  // The lambdas capture rg and seed by reference, so both have to be declared before this table
  // and outlive it. The entries for GetFunctionName and GetItemNameList take a second list, which
  // they seed and compare inside the lambda because the loop below sees just the first one.
  const std::vector<std::function<void(QStringList&)>> textLists = {
      [&](QStringList& l) { rg.GetWiringName(l); },        [&](QStringList& l) { rg.GetItemName189(l); },
      [&](QStringList& l) { rg.GetItemName190(l); },       [&](QStringList& l) { rg.GetItemName192(l); },
      [&](QStringList& l) { rg.GetItemName193(l); },       [&](QStringList& l) { rg.GetItemName207(l); },
      [&](QStringList& l) { rg.GetElementSigmaNameList(l, true); },
      [&](QStringList& l) { rg.GetWiringSigmaName(l, true); },
      [&](QStringList& l) { rg.GetSigmaNameList(l, true); }, [&](QStringList& l) { rg.GetOrderNameList(l, true); },
      [&](QStringList& l) { rg.GetFileName(l); },          [&](QStringList& l) { rg.GetElementUIName(l); },
      [&](QStringList& l) { rg.GetCurrentRangeText(l); },
      [&](QStringList& l) { QStringList units = seed; rg.GetFunctionName(l, units); EXPECT_EQ(seed, units); },
      [&](QStringList& l) { QStringList tokens = seed; rg.GetItemNameList(l, tokens, 0, 16); EXPECT_EQ(seed, tokens); },
  };
  // The operations carry no names, so a failure reports the position in the table, counted from 0:
  // 9 is GetOrderNameList and 13 is GetFunctionName. Inserting an entry shifts the numbers after
  // it.
  for (std::size_t i = 0; i < textLists.size(); ++i) {
    // A fresh copy for each operation keeps a change made by one from showing up as a failure of
    // the next.
    QStringList list = seed;
    textLists[i](list);
    EXPECT_EQ(seed, list) << "list operation " << i;
  }

  // The same three variables go through all six range calls and are compared once at the end, so a
  // failure says that one of the calls changed them but not which one. For rows the number of
  // entries is compared, for indexes and current the values.
  std::vector<RangeEntry> rows(1);
  std::vector<int> indexes{7};
  int current = 5;
  rg.GetRangeNameList(rows, &current);
  rg.GetSensorList(rows, indexes, 0);
  rg.GetVoltageRangeList(rows, indexes);
  rg.GetCurrentRangeList(rows, indexes, true);
  rg.GetRangeConfigList(0, rows, indexes, 0, 0, 0);
  rg.GetElementCurrentRangeList(0, rows, indexes, false);
  EXPECT_EQ(1u, rows.size());
  EXPECT_EQ(std::vector<int>{7}, indexes);
  EXPECT_EQ(5, current);

  std::vector<FunctionListItem> functions(1);
  rg.GetFunctionList(functions, 32, 1);
  EXPECT_EQ(1u, functions.size());
  std::vector<QuantityRow> quantities(2);
  rg.GetQuantityList(quantities);
  EXPECT_EQ(2u, quantities.size());
  std::map<int, int> codes{{1, 0}};
  std::vector<int> ids{1};
  rg.GetAvailableFunctionList(codes, ids);
  EXPECT_EQ(1u, codes.size());
  EXPECT_EQ(1u, ids.size());
  std::vector<int> modules{9};
  // The result is the number 0 and not a cleared list: the 9 has to survive, so a caller must go
  // by the return value and not by the size of the list.
  EXPECT_EQ(0, rg.GetModuleTypeList(modules));
  EXPECT_EQ(std::vector<int>{9}, modules);

  // Name tables of the right shape, all empty.
  QList<QStringList> voltage, external;
  QList<QList<QStringList>> current2;
  // Unlike the operations above, this one does build its outputs. Voltage and external get two
  // empty lists each, and current2 gets two groups of two, so callers can index the tables before
  // looking for names in them.
  rg.GetRangeTable(voltage, current2, external);
  // The sizes are asserted because the checks below index into these lists, and reading past the
  // end of a QList is undefined behaviour.
  ASSERT_EQ(2, voltage.size());
  ASSERT_EQ(2, external.size());
  ASSERT_EQ(2, current2.size());
  EXPECT_EQ(2, current2[0].size());
  EXPECT_TRUE(voltage[0].isEmpty() && external[1].isEmpty() && current2[1][1].isEmpty());
}

// Every group and panel operation of the base returns 0 and leaves its
// record as the caller made it.
TEST(InterfaceBaseAnswers, RecordOperationsTouchNothing) {
  // Each operation here gets a record with a marker in its mask field, and the marker has to be
  // unchanged afterwards. A caller can therefore pass a prepared record to a model without the
  // feature and still find its own values in it.
  CEqRG2600 rg;
  int calls = 0;
  // A generic lambda, so it accepts any record type that has a Mask a number can be assigned to.
  // The record is taken by value, which gives each call a copy of its own, and op receives rg
  // through the CEquipment interface.
  auto expectUntouched = [&](auto record, auto op) {
    record.Mask = 1234;
    EXPECT_EQ(0, op(rg, &record));
    // The cast makes this a plain int comparison whatever integer type the record uses for Mask.
    EXPECT_EQ(1234, static_cast<int>(record.Mask));
    ++calls;
  };
// Builds the type and both method names from one word: PANEL_PAIR(Wiring) makes a WiringParam and
// calls GetWiringParam and then SetWiringParam with it. A panel whose names do not follow this
// pattern cannot use the macro. The last statement has no semicolon because the line that uses the
// macro supplies it.
#define PANEL_PAIR(Group)                                                                                        \
  expectUntouched(Group##Param{}, [](CEquipment& e, Group##Param* r) { return e.Get##Group##Param(r, 1, 0, 0); }); \
  expectUntouched(Group##Param{}, [](CEquipment& e, Group##Param* r) { return e.Set##Group##Param(r, 1, 0, 0); })
  PANEL_PAIR(Display400);
  PANEL_PAIR(Wiring);
  PANEL_PAIR(Delta);
  PANEL_PAIR(Efficiency);
  PANEL_PAIR(Aux);
  PANEL_PAIR(DAOutput);
  PANEL_PAIR(Measure);
  PANEL_PAIR(Wave);
  PANEL_PAIR(Event);
  PANEL_PAIR(UDef);
  PANEL_PAIR(Scaling);
  PANEL_PAIR(Integration);
  PANEL_PAIR(DisplayVector);
  PANEL_PAIR(DisplayBar);
  PANEL_PAIR(DisplayTrend);
  PANEL_PAIR(DisplayWave);
  PANEL_PAIR(DisplayNumeric);
  PANEL_PAIR(Display);
  PANEL_PAIR(Frequency);
  PANEL_PAIR(HarmGroup);
  PANEL_PAIR(Harmonics);
  PANEL_PAIR(Averaging);
  PANEL_PAIR(Filter);
  PANEL_PAIR(UpdateRate);
  PANEL_PAIR(SyncSrc);
  PANEL_PAIR(Utility);
  PANEL_PAIR(Range);
  PANEL_PAIR(Motor);
#undef PANEL_PAIR
  // Mask is an array in this record, so the assignment in expectUntouched would not compile for
  // it. The same check is written out by hand on element 0, and these two calls are not counted.
  MotorAuxParam motorAux;
  motorAux.Mask[0] = 77;
  EXPECT_EQ(0, rg.GetMotorAuxParam(&motorAux, 1, 0, 0));
  EXPECT_EQ(0, rg.SetMotorAuxParam(&motorAux, 1, 0, 0));
  EXPECT_EQ(77u, motorAux.Mask[0]);
  // The 28 panel pairs above make two calls each, which gives 56. A new pair raises the number by
  // 2. The check has to stay ahead of the group pairs, because they go through expectUntouched too
  // and raise the same counter.
  EXPECT_EQ(56, calls);

// Takes the record type as a separate argument, and its operations receive nothing but the record:
// GROUP_PAIR(Input, InputGroup) calls GetInput and SetInput on an InputGroup.
#define GROUP_PAIR(Name, Record)                                                                  \
  expectUntouched(Record{}, [](CEquipment& e, Record* r) { return e.Get##Name(r); });          \
  expectUntouched(Record{}, [](CEquipment& e, Record* r) { return e.Set##Name(r); })
  GROUP_PAIR(Setup, SetupGroup);
  GROUP_PAIR(Averaging, AveragingGroup);
  GROUP_PAIR(Filter, FilterGroup);
  GROUP_PAIR(Scaling, ScalingGroup);
  GROUP_PAIR(Memory, MemoryGroup);
  GROUP_PAIR(Harmonics, HarmonicsGroup);
  GROUP_PAIR(DAOutput, DAOutputGroup);
  GROUP_PAIR(Utility, UtilityGroup);
  GROUP_PAIR(Numeric, NumericGroup);
  GROUP_PAIR(Integrate, IntegrateGroup);
  GROUP_PAIR(Input, InputGroup);
  GROUP_PAIR(Communicate, CommunicateGroup);
  GROUP_PAIR(Wave, WaveGroup);
  GROUP_PAIR(MotorRange, MotorRangeGroup);
  GROUP_PAIR(AuxRange, AuxRangeGroup);
#undef GROUP_PAIR
  // The display group's operations take a second argument, which GROUP_PAIR does not pass, so the
  // two calls are spelled out.
  expectUntouched(DisplayGroup{}, [](CEquipment& e, DisplayGroup* r) { return e.GetDisplay(r, 0); });
  expectUntouched(DisplayGroup{}, [](CEquipment& e, DisplayGroup* r) { return e.SetDisplay(r, 0); });
  // Here the marker goes into FieldMask instead of Mask, so this record is checked by hand as
  // well. The same record passes through both Get and Set before it is compared.
  RangeGroup range;
  range.FieldMask = 0xFFFF;
  EXPECT_EQ(0, rg.GetRange(&range));
  EXPECT_EQ(0, rg.SetRange(&range));
  EXPECT_EQ(0xFFFF, range.FieldMask);
  EXPECT_TRUE(range.CurrentRangeText.isEmpty());

  // Commands of the acquisition are answered without a device.
  std::vector<float> block{1.0f};
  // The 9 here and the 1.0 in block are markers. Queries that would normally deliver data have to
  // leave both as they are when they answer 0.
  int value = 9;
  std::uint16_t setup[4] = {};
  // C++ leaves the order in which the operands of + are evaluated open, so no call in this sum may
  // depend on another having run before it. SetCommSetting and GetCommSetting get a null pointer,
  // which the base has to accept.
  EXPECT_EQ(0, rg.SetHold(1) + rg.SetNumericHold(1) + rg.SetNumericFormat(1) + rg.QueryWaveHold(&value) +
                   rg.SetWaveHold(0) + rg.SetWaveFormat(1) + rg.SetWaveByteOrder() + rg.SetWaveStartEndPoint() +
                   rg.SetWaveTrace(0) + rg.SetWaveMeasureMode(1) + rg.SetNumericByteOrder() +
                   rg.QueryNumListVal(&block, 0, 1) + rg.QueryNumVal(&block) + rg.QueryWaveVal(&block) +
                   rg.QueryWaveNum(&value) + rg.QueryNumPrime(&block, 3, 1, 0) + rg.QueryHspeedValueMax(&block, 1) +
                   rg.QueryHspeedValueMin(&block, 1) + rg.QueryHspeedValue(&block, 1) + rg.SetListNumber() +
                   rg.UpdateRangeFromData(&block, 0) + rg.QueryCycleVal(&block) + rg.SetNumericSetup(setup, 0, 1) +
                   rg.CreateWiringTable() + rg.SetCommSetting(nullptr) + rg.GetCommSetting(nullptr) +
                   rg.InitializeColor(0, 0) + rg.InitializeSetting(1) + rg.ResetTrendParam(0, 1, 1, 0) +
                   rg.TrendToNumeric(0) + rg.ResetNumericListParam(0, 1, 1) + rg.SetNumericListParam() +
                   rg.Load() + rg.Save());
  EXPECT_EQ(9, value);
  EXPECT_EQ(std::vector<float>{1.0f}, block);
}

// A model that overrides one operation is answered by it where the base
// forwards through the interface.
class PartialModel : public CEquipment {
 public:
  // The base derives GetNumNormItemNum as one more than this maximum: 900 gives 901 here, just as
  // the default 200 gives 201 in the first test.
  int GetNumNormItemMax() const override { return 900; }
  // Appends to the list and adds the extra entry just when withSigma is set, so the length of the
  // list shows whether the flag was handed on by the base.
  void GetElementSigmaNameList(QStringList& out, bool withSigma) const override {
    out << QStringLiteral("1") << QStringLiteral("2");
    if (withSigma) out << QStringLiteral("SIGMA");
  }
  // Returns a value computed from the index, so the test can tell that the base passed its own
  // argument along: 5 comes back as 105.
  int GetElementRange(int index, int* wiring) override {
    *wiring = 3;
    return index + 100;
  }
  // Ignores the option text it is given. The middle part stays empty so that the joined text shows
  // what becomes of a missing group.
  void SplitOption(const QString&, QString& ex, QString& g5, QString& da) override {
    ex = QStringLiteral("EX2");
    g5 = QString();
    da = QStringLiteral("DA4");
  }
};

// Calls methods that PartialModel does not override and expects results that its overrides alone
// can produce. If the base computed these answers itself, a model would have to override each of
// the dependent methods too.
TEST(InterfaceBaseAnswers, BaseOperationsForwardThroughTheInterface) {
  PartialModel m;
  EXPECT_EQ(901, m.GetNumNormItemNum());

  QStringList wiring, sigma;
  // Both calls end in GetElementSigmaNameList, and each passes its flag on: true gives three
  // entries, false gives two.
  m.GetWiringSigmaName(wiring, true);
  m.GetSigmaNameList(sigma, false);
  // The extra parentheses are needed because the preprocessor would otherwise split the braced
  // list at its commas into separate macro arguments.
  EXPECT_EQ((QStringList{"1", "2", "SIGMA"}), wiring);
  EXPECT_EQ((QStringList{"1", "2"}), sigma);

  // GetElementRangeNext takes the index by pointer but has to leave it at 5. The 3 that the
  // override writes as wiring comes out in code.
  std::uint16_t index = 5;
  int code = 0;
  EXPECT_EQ(105, m.GetElementRangeNext(&index, &code));
  EXPECT_EQ(3, code);
  EXPECT_EQ(5, index);

  QString options;
  // The three parts from SplitOption are joined with commas, and the empty middle one keeps its
  // place, which gives two commas in a row.
  m.GetOptionText("anything", &options);
  EXPECT_EQ("EX2,,DA4", options);
}

TEST(InterfaceBaseAnswers, MotorAuxLayoutFollowsTheOptionsAndChannelFlags) {
  // Turns the four virtual answers into plain fields, so that each row can set its own
  // combination. HasMotorAuxLayout is not overridden and has to reach its result through these
  // methods.
  struct Model : CEquipment {
    bool motor = false, aux = false, channel = false, channel2 = true;
    bool IsMotorEnable() const override { return motor; }
    bool IsAuxEnable() const override { return aux; }
    bool IsMotorAuxChannel() const override { return channel; }
    bool IsMotorAuxChannel2() const override { return channel2; }
  };
  struct Case {
    bool motor, aux, channel, channel2, layout;
  };
  // In these rows the layout is there when channel2 is set and either channel is set too or motor
  // and aux are both off. The second row has motor on without channel and gets none, and the last
  // one shows that channel alone is not enough.
  for (const Case& c : {Case{false, false, false, true, true}, Case{true, false, false, true, false},
                        Case{false, true, true, true, true}, Case{false, false, true, false, false}}) {
    Model m;
    m.motor = c.motor;
    m.aux = c.aux;
    m.channel = c.channel;
    m.channel2 = c.channel2;
    EXPECT_EQ(c.layout, m.HasMotorAuxLayout());
  }
}

// Each group gives one token: EX2 is kept out of EX1 and EX2, and DA12 out of DA4 and DA12. C7
// belongs to none of the three groups and is dropped. An empty option text still gives both
// commas, so the position of a group in the text is fixed.
TEST(InterfaceBaseAnswers, OptionTextJoinsTheThreeOptionGroups) {
  CEqRG2600 rg;
  QString text;
  rg.GetOptionText("EX1,EX2,G5,DA4,DA12,C7", &text);
  EXPECT_EQ("EX2,G5,DA12", text);
  rg.GetOptionText("", &text);
  EXPECT_EQ(",,", text);
}

TEST(InterfaceBaseAnswers, ValueTextUsesTheViewsFormatterWhenSet) {
  CEqRG2600 rg;
  // NaN gives the nine dashes without any formatter set by this test.
  EXPECT_EQ("---------", rg.GetValueText(std::nanf(""), 0, ScaledRangeArgs{}, 0));
  int digits = 0;
  bool wide = true;
  // The formatter is set on the class and not on rg, so it applies beyond this object. It captures
  // digits and wide by reference, so it must be removed before this test returns and the two
  // variables are gone.
  CEquipment::SetValueTextFormatter([&](int d, float v, bool w) {
    digits = d;
    wide = w;
    return QString::asprintf("<%g>", static_cast<double>(v));
  });
  // The value reaches the formatter unchanged and its text comes back as the result. The two
  // checks below pin the other arguments: the formatter receives 5 although the call passes 3, and
  // wide, which started as true, arrives as false.
  EXPECT_EQ("<1.5>", rg.GetValueText(1.5f, 3, ScaledRangeArgs{}, 0x40));
  EXPECT_EQ(5, digits);
  EXPECT_FALSE(wide);
  CEquipment::SetValueTextFormatter(nullptr);
}

// Reconnecting a record that cannot be opened: the connection state is 2;
// only the GP-IB path's "no answer" (-9) reports a time-out.
TEST(InterfaceBaseAnswers, ReconnectFailureSetsTheStateAndTheTimeOutOnlyForNoAnswer) {
  // This record takes the path that ends in "no answer". SettingsOnly is set beforehand to show
  // that Reconnect clears it in the caller's own record even when the connection fails.
  ConnectionSetting gpib;
  gpib.WireKind = 2;
  gpib.SettingsOnly = true;
  CEqRG2600 a;
  bool timedOut = false;
  EXPECT_FALSE(a.Reconnect(gpib, &timedOut));
  EXPECT_TRUE(timedOut);
  EXPECT_EQ(2, a.ConnectState.load());
  EXPECT_FALSE(gpib.SettingsOnly);

  // No connection can be opened for wire kind 9 either, but this failure must not be reported as a
  // time-out.
  ConnectionSetting unknown;
  unknown.WireKind = 9;
  CEqRG2600 b;
  // The flag is still true from the first record, so it is reset here. Otherwise the check below
  // could not tell an old value from a new report.
  timedOut = false;
  EXPECT_FALSE(b.Reconnect(unknown, &timedOut));
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(2, b.ConnectState.load());
  // Disconnecting after a failed reconnect is allowed and answers 0.
  EXPECT_EQ(0, b.Disconnect());
}

// A model whose status set-up after the reopening throws: the reconnect
// answers false like any failed reconnect, and the exception stays inside.
TEST(InterfaceBaseAnswers, AStatusSetUpThatThrowsIsAFailedReconnect) {
  // Counts the call before throwing, so the test can see that the set-up was reached even though
  // the method never returns normally.
  struct Throwing : CEqRG2600 {
    int calls = 0;
    bool SetStatusFilterAll() override {
      ++calls;
      throw CQxException(QStringLiteral(":INP:NULL? Error"));
    }
  };
  ScriptedTransport inst;
  // The reply to the identification query lets the reopening get as far as the status set-up. The
  // check that calls is 1 confirms this, so the false result comes from the exception and not from
  // a connection that never opened.
  inst.Reply("*IDN?", "PELMORA,QX7303E,S1,F1.00");
  ConnectionSetting record;
  record.WireKind = 1;
  record.IP = inst.ip();
  Throwing eq;
  bool timedOut = false;
  // Starts as true, so the false expected below has to come from Reconnect. If an exception did
  // escape, the assignment would not take place and that check would fail too.
  bool passed = true;
  EXPECT_NO_THROW(passed = eq.Reconnect(record, &timedOut));
  EXPECT_EQ(eq.calls, 1);
  EXPECT_FALSE(passed);
  EXPECT_FALSE(timedOut);
  eq.Disconnect();
}

}  // namespace
