// With the engine's hooks installed, the models' data offsets and the
// store's element ranges read the measurement controllers.
#include <gtest/gtest.h>

#include "MeasureTestWorld.h"
#include "measurement/MeasureHooks.h"
#include "models/qx7300/CEqQX7300.h"

namespace {

// Uses real CEqQX7300 objects in place of the scripted ones, so that their offset queries go
// through the installed hooks to the controllers.
class MeasureHooksTest : public MeasureTestWorld {
 protected:
  void SetUp() override {
    // The base creates the config that the next line dereferences, so it goes first.
    MeasureTestWorld::SetUp();
    InstallMeasurementHooks(*config);
  }
  void TearDown() override {
    // Runs while config and the models are still there; the base then resets the controllers and
    // deletes the models.
    RemoveMeasurementHooks(*config);
    MeasureTestWorld::TearDown();
  }
  // The registry entry carries the new object and the base TearDown deletes it, so a test must not
  // delete the returned pointer.
  CEqQX7300* Register(int index) {
    auto* eq = new CEqQX7300;
    eq->IdentReply = QStringLiteral("MAKER,QX7306,91K000000,F2.41");
    eq->RegistryIndex = index;
    eq->Connected = true;
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = modelkind::QX7300;
    e.Equipment = eq;
    config->PutEquipmentEntry(index, e);
    return eq;
  }
  void Layout(int index, int voltageRangeOfElement3) {
    DataLayout layout;
    // Slots count from 0, so slot 2 belongs to element 3.
    layout.VoltageRangePos[2] = voltageRangeOfElement3;
    layout.NumericItemPos = 40;
    Measure(index).SetDataLayout(&layout, PrimeRequest{0x400, 60});
  }
};

}  // namespace

TEST_F(MeasureHooksTest, EachModelReadsItsOwnControllersLayout) {
  CEqQX7300* first = Register(0);
  CEqQX7300* second = Register(1);
  EXPECT_EQ(second->GetDataOffset(3, 0, 0), 0) << "no layout yet";
  Layout(0, 3);
  Layout(1, 9);
  measureEquipment = 0;
  EXPECT_EQ(first->GetDataOffset(0, 2, 0), 3);
  EXPECT_EQ(second->GetDataOffset(0, 2, 0), 9) << "its own controller, whatever the measure side is";
  EXPECT_EQ(second->GetDataOffset(3, 0, 0), 40);
}

TEST_F(MeasureHooksTest, TheElementRangeComesFromTheNewestSnapshot) {
  Register(0);
  Register(1);
  Layout(0, 3);
  Layout(1, 9);
  measureEquipment = 1;
  for (float v : {-250.0f, 600.0f}) {
    CMeasureData d;
    d.values.assign(20, 0.0f);
    // The range word sits two past the layout position: 9 + 2 = 11 for the controller at index 1,
    // against 3 + 2 = 5 for the one at index 0. Reading through the wrong layout would give 15.
    d.values[3 + 2] = 15.0f;  // instrument 1's word: not read
    d.values[9 + 2] = v;
    // Each snapshot is added and then converted before the next one, so 600 is the newest when the
    // range is queried.
    Measure(1).AddNumericData(d);
    Measure(1).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
  }
  float range = 0;
  ASSERT_TRUE(config->GetElementVoltageRange(2, &range));
  EXPECT_FLOAT_EQ(range, 600.0f);
  Measure(1).ClearMeasureData(0);
  std::vector<float> values;
  bool hasRange = false;
  EXPECT_FALSE(config->AppHooks.NewestSnapshot(1, values, hasRange)) << "an empty store has no snapshot";
}
