// The QX7300 model object answers through the instrument interface: a
// caller that holds a CEquipment (the registry, the connect step, the views)
// reaches the model's answers, not the base's.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "instrument/EquipmentFactory.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/RegisterQX7300.h"

namespace {

// The model object of a kind, made by the equipment factory, identified as
// the six-element instrument of that kind.
class FactoryModel : public ::testing::Test {
 protected:
  // The driver table is shared by the process, so it is filled for each test and emptied again in
  // TearDown.
  void SetUp() override { RegisterQX7300Driver(); }
  void TearDown() override { ClearModelDrivers(); }

  // Gives null for a kind without a driver. The identification is written straight into the
  // object, since no instrument is connected; kind 14 becomes the E edition, 18 the R edition and
  // the rest the plain one.
  static std::unique_ptr<CEquipment> Make(int kind) {
    std::unique_ptr<CEquipment> eq = CreateModelObject(kind);
    if (eq) {
      const char* model = kind == 14 ? "QX7306E" : kind == 18 ? "QX7306R" : "QX7306";
      eq->IdentReply = QStringLiteral("PELMORA,%1,91K000000,F2.41").arg(QLatin1String(model));
    }
    return eq;
  }
};

// Lets a case set model fields that the interface does not offer. The cast to a reference throws
// std::bad_cast if the object is of another class, so a wrong object cannot pass unnoticed.
CEqQX7300& Model(CEquipment& e) { return dynamic_cast<CEqQX7300&>(e); }

// Checks the driver table and the factory against each other over kinds 0 to 19: 7, 14 and 18 must
// give a QX7300 object, and the others must not.
TEST_F(FactoryModel, DriverServesTheThreeEditionsAndNoOtherKind) {
  for (int kind = 0; kind <= 19; ++kind) {
    const bool served = kind == 7 || kind == 14 || kind == 18;
    EXPECT_EQ(HasModelDriver(kind), served) << kind;
    std::unique_ptr<CEquipment> eq = CreateModelObject(kind);
    EXPECT_EQ(eq != nullptr && dynamic_cast<CEqQX7300*>(eq.get()) != nullptr, served) << kind;
    if (eq) {
      EXPECT_EQ(eq->RegistryIndex, -1) << kind;  // set by the registry, not the factory
    }
  }
  // The connect step's temporary objects come from the same table.
  std::unique_ptr<CEquipment> temporary = CEquipment::CreateModel(18);
  EXPECT_NE(dynamic_cast<CEqQX7300*>(temporary.get()), nullptr);
  // A kind without a driver comes back as a null pointer, not as a base object.
  EXPECT_EQ(CEquipment::CreateModel(17), nullptr);
}

TEST_F(FactoryModel, FreshObjectAnswersThroughTheInterface) {
  struct Case {
    const char* name;
    // The callable takes the base type, so an answer that failed to override the base's would show
    // here. Results of type bool, int and size_t all fit into long long.
    std::function<long long(CEquipment&)> call;
    long long qx7300, qx7300e, qx7300r;  // kinds 7, 14, 18
  };
  // Where a call has an output argument, the result is multiplied by 10 and the output added.
  // GetElementRange(2) gives 2 * 10 + 0 = 20, while an output left at its starting -1 would give
  // 19. GetCurrentRangeByName starts with true, so an untouched output would give 21 and not 20.
  // In the last case the same UpdateRate of 9 means automatic on the E and R editions but not on
  // the plain one.
  const Case cases[] = {
      {"GetElementNum(false)", [](CEquipment& e) { return e.GetElementNum(false); }, 6, 6, 6},
      {"GetElementNum(true)", [](CEquipment& e) { return e.GetElementNum(true); }, 9, 9, 9},
      {"GetElementCount", [](CEquipment& e) { return e.GetElementCount(); }, 6, 6, 6},
      {"GetSigmaNum", [](CEquipment& e) { return e.GetSigmaNum(); }, 3, 3, 3},
      {"IsElementValid(8, true)", [](CEquipment& e) { return e.IsElementValid(8, true); }, 1, 1, 1},
      {"IsElementValid(6, false)", [](CEquipment& e) { return e.IsElementValid(6, false); }, 0, 0, 0},
      {"GetNumNormItemMax", [](CEquipment& e) { return e.GetNumNormItemMax(); }, 200, 200, 200},
      {"GetNumNormItemLimit", [](CEquipment& e) { return e.GetNumNormItemLimit(); }, 255, 255, 255},
      {"GetWavePointNum", [](CEquipment& e) { return e.GetWavePointNum(); }, 1602, 1602, 1602},
      {"SetLoadFlag(256)", [](CEquipment& e) { e.SetLoadFlag(256); return e.GetLoadFlag(); }, 1, 1, 1},
      {"IsSettingFileEnable", [](CEquipment& e) { return e.IsSettingFileEnable(); }, 1, 1, 1},
      {"IsCapability20", [](CEquipment& e) { return e.IsCapability20(); }, 1, 1, 1},
      {"IsCapability324", [](CEquipment& e) { return e.IsCapability324(); }, 0, 0, 0},
      {"IsModeBarHelpImage", [](CEquipment& e) { return e.IsModeBarHelpImage(); }, 1, 1, 1},
      {"GetMatrixMode", [](CEquipment& e) { return e.GetMatrixMode(); }, 5, 5, 5},
      {"GetCapabilityLevel", [](CEquipment& e) { return e.GetCapabilityLevel(); }, 2, 2, 2},
      {"GetFunctionIndex218", [](CEquipment& e) { return e.GetFunctionIndex218(); }, 491, 491, 491},
      {"GetFunctionIndex314", [](CEquipment& e) { return e.GetFunctionIndex314(); }, 120, 120, 120},
      {"GetListItemColumn(8)", [](CEquipment& e) { return e.GetListItemColumn(8); }, 16, 16, 16},
      {"GetCrestFactor", [](CEquipment& e) { return e.GetCrestFactor(); }, 3, 3, 3},
      {"GetHarmFunctionIndex", [](CEquipment& e) { return e.GetHarmFunctionIndex("freqpll2"); }, 11, 11, 11},
      {"GetFunctionIndexByName", [](CEquipment& e) { return e.GetFunctionIndexByName("Irange"); }, 120, 120, 120},
      {"ConvertModuleType(5)", [](CEquipment& e) { return e.ConvertModuleType(5); }, 1, 1, 1},
      {"GetSensorIndex(-1)", [](CEquipment& e) { return e.GetSensorIndex(-1); }, 50, 50, 50},
      {"IsWiringPanelEnable", [](CEquipment& e) { return e.IsWiringPanelEnable(); }, 1, 1, 1},
      {"GetCurrentRangeMax", [](CEquipment& e) { return e.GetCurrentRangeMax(false, 0); }, 5, 5, 5},
      {"GetVoltageRangeMax", [](CEquipment& e) { return e.GetVoltageRangeMax(0); }, 11, 11, 11},
      {"GetVoltageRangeByName", [](CEquipment& e) { return e.GetVoltageRangeByName("600"); }, 10, 10, 10},
      {"GetCurrentRangeByName",
       [](CEquipment& e) { bool x = true; return e.GetCurrentRangeByName("5.0E+00", &x, 0, 0) * 10 + x; }, 20, 20, 20},
      {"GetElementRange(2)", [](CEquipment& e) { int w = -1; return e.GetElementRange(2, &w) * 10 + w; }, 20, 20, 20},
      {"GetFunctionList(0x10000)",
       [](CEquipment& e) { std::vector<FunctionListItem> l; e.GetFunctionList(l, 0x10000, 0); return l.size(); },
       9, 9, 9},
      // Options reach the interface.
      {"IsHarmonicsEnable with G6",
       [](CEquipment& e) { Model(e).OptionG6 = 1; return e.IsHarmonicsEnable(); }, 1, 1, 1},
      {"IsMotorOrAuxEnable with AUX",
       [](CEquipment& e) { Model(e).OptionAUX = 1; return e.IsMotorOrAuxEnable(); }, 1, 1, 1},
      {"IsAdFirmware with the AD firmware",
       [](CEquipment& e) { Model(e).FlagAD = 1; return e.IsAdFirmware(); }, 1, 1, 1},
      {"IsIndependentIntegration with independent integration",
       [](CEquipment& e) { Model(e).Integrate.Independent = 1; return e.IsIndependentIntegration(); }, 1, 1, 1},
      // The edition decides.
      {"IsLittleEndianEnable", [](CEquipment& e) { return e.IsLittleEndianEnable(); }, 0, 0, 1},
      {"IsUpdateRateAuto at AUTO",
       [](CEquipment& e) { Model(e).Rate.UpdateRate = 9; return e.IsUpdateRateAuto(); }, 0, 1, 1},
  };
  // Must stand in the order of the three expected columns, because k selects both the kind and the
  // column.
  const int kinds[3] = {7, 14, 18};
  for (int k = 0; k < 3; ++k) {
    for (const Case& c : cases) {
      // A new object for each case, because several cases set options or fields that would change
      // the answers of later ones.
      std::unique_ptr<CEquipment> eq = Make(kinds[k]);
      // Stops the test before the null pointer would be dereferenced in the call below.
      ASSERT_NE(eq, nullptr);
      const long long expected = k == 0 ? c.qx7300 : k == 1 ? c.qx7300e : c.qx7300r;
      EXPECT_EQ(c.call(*eq), expected) << c.name << " on kind " << kinds[k];
    }
  }
}

}  // namespace
