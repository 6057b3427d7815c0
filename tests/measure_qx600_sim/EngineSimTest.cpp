// A QX603 with G5, DT and EX1 served by a strict QXSim, connected through
// the program's registry and acquired by the measurement engine's thread:
// the prime blocks as the engine lays them out decode to the values the
// simulator serves, a range set shows in the snapshots, the word after the
// distortion groups is the PLL frequency (whatever the integration does),
// and the vector views' value of the newest snapshot has its text.
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "instrument/EquipmentEntry.h"
#include "measurement_fixedports/SimRunWorld.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/RegisterQX600.h"

namespace {

constexpr int kNumeric = static_cast<int>(fw::WM_MEASURE_NUMERIC);

class Qx600EngineRun : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterQX600Driver();
    modelKind = CEqQX600::kKindQX600;
  }
  CEqQX600& Model() {
    EquipmentEntry entry;
    EXPECT_TRUE(cfg.GetEquipmentEntry(0, entry));
    return *dynamic_cast<CEqQX600*>(entry.Equipment);
  }
};

// The snapshot word at a position as the 32-bit integer it carries.
int IntAt(const std::vector<float>& v, int position) {
  return position >= 0 && position < int(v.size()) ? std::bit_cast<std::int32_t>(v[std::size_t(position)]) : -1;
}
float At(const std::vector<float>& v, int position) {
  return position >= 0 && position < int(v.size()) ? v[std::size_t(position)] : NAN;
}

const QList<QByteArray> kElementFunctions = {"URMS", "UMN", "UDC", "URMN", "UAC",  "IRMS", "IMN", "IDC", "IRMN",
                                             "IAC",  "P",   "S",   "Q",    "LAMB", "PHI",  "FU",  "FI"};

TEST_F(Qx600EngineRun, AQX603IsAcquiredWithItsValuesRangesIntegrationAndAShownText) {
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX603"), QStringLiteral("/OPT:G5,DT,EX1"), QStringLiteral("/STRICT"),
                               QStringLiteral("/PORT:0")},
                              1, "100.0E-03"))
      << sim.errors().toStdString();
  CEqQX600& eq = Model();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  // The engine lays the block out as the measurement starts.
  namespace L = models::layout;
  const models::DataLayout layout = models::DataLayoutOf(0);
  ASSERT_EQ(layout.size(), std::size_t(L::kWords));
  std::vector<float> newest;
  const auto measureUntil = [&](const std::function<bool(const std::vector<float>&)>& done) {
    return Serve([&] {
      while (Measure(0).NumericInputCount() > 0) Measure(0).ConvertMeasureData(kNumeric, false);
      newest = Measure(0).GetLatestData().values;
      return !newest.empty() && done(newest);
    });
  };
  ASSERT_TRUE(measureUntil([](const std::vector<float>&) { return true; }));

  // Element 1 by the value rule: two thirds of its voltage range and half
  // its current range within their swings, 50 Hz, and a power that agrees
  // with them.
  const int element1 = layout[L::kElementValue];
  const float u = At(newest, element1), i = At(newest, element1 + 5), lambda = At(newest, element1 + 13);
  const float uRange = Control(0).query(":INP:VOLT:RANG:ELEM1?").toFloat();
  const float iRange = Control(0).query(":INP:CURR:RANG:ELEM1?").toFloat();
  EXPECT_NEAR(u, uRange * 2 / 3, uRange * 0.015f);
  EXPECT_NEAR(i, iRange / 2, iRange * 0.015f);
  EXPECT_FLOAT_EQ(At(newest, element1 + 15), 50.0f);
  EXPECT_NEAR(At(newest, element1 + 10), u * i * lambda, 0.01f * u * i);
  // Each normal item that is an element quantity carries the same word as
  // that element's group of the same block.
  int compared = 0;
  for (int k = 1; k <= 40; ++k) {
    const QList<QByteArray> item = Control(0).query(":NUM:NORM:ITEM" + QByteArray::number(k) + '?').split(',');
    const int function = int(kElementFunctions.indexOf(item.value(0)));
    const int element = item.value(1).toInt();
    if (function < 0 || element < 1 || element > 3 || !item.value(2, "TOT").startsWith("TOT")) continue;
    EXPECT_EQ(At(newest, layout[L::kNumericItem] + k - 1),
              At(newest, layout[L::kElementValue + element - 1] + function))
        << "item " << k;
    ++compared;
  }
  EXPECT_GE(compared, 3);
  // Range records: the instrument's ranges as table values.
  for (int e = 0; e < 3; ++e) {
    const QByteArray range = Control(0).query(":INP:VOLT:RANG:ELEM" + QByteArray::number(e + 1) + '?');
    EXPECT_EQ(At(newest, layout[L::kVoltageRange + e] + 2), range.toFloat()) << e;
  }
  // The PLL frequency of the 50 Hz signal follows the distortion groups.
  EXPECT_FLOAT_EQ(At(newest, layout[L::kHarmonicExtra]), 50.0f) << IntAt(newest, layout[L::kHarmonicExtra]);

  // Changed behind the program's back: the snapshots follow.
  Control(0).send(":INP:VOLT:RANG:ELEM2 600;:INTEG:STAR");
  ASSERT_TRUE(measureUntil([&](const std::vector<float>& v) {
    return At(v, layout[L::kVoltageRange + 1] + 2) == 600.0f;
  })) << At(newest, layout[L::kVoltageRange + 1] + 2);
  EXPECT_EQ(At(newest, layout[L::kVoltageRange + 1]), 0.0f) << "auto range off";
  EXPECT_FLOAT_EQ(At(newest, layout[L::kHarmonicExtra]), 50.0f) << "a running integration";

  // The vector views' U(k) of element 1 from the newest snapshot, and its
  // text: the signal keeps its level on the new range (the set reached its
  // wiring unit), which still holds it.
  EXPECT_EQ(Control(0).query(":INP:VOLT:RANG:ELEM1?").toFloat(), 600.0f);
  QString text;
  const double uk = eq.GetDisplayValue(0, 0, 0, 0, &text, 0, -1);
  EXPECT_NEAR(uk, u, u * 0.025);
  EXPECT_FALSE(text.trimmed().isEmpty());
  Measure(0).StopMeasure(2);
  Serve([] { return true; });
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 0);

  Control(0).send(":INTEG:STOP;:INTEG:RES");
  EXPECT_EQ(Control(0).query(":SIM:UNKN?"), "0");
}

}  // namespace
