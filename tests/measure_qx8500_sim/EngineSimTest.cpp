// A QX8504 with G6, DA and MTR and a QX8502E served by a strict QXSim,
// connected through the program's registry and acquired by the measurement
// engine: the items the connection lays out, the prime blocks as the
// layout reads them, the element values where the matrix view reads them,
// the range records and the vector views' values.
#include <QRegularExpression>

#include <cmath>

#include "measurement_fixedports/SimRunWorld.h"
#include "instrument/EquipmentEntry.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/RegisterQX8500.h"

namespace {

class Qx8500EngineRun : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterQX8500Driver();
    modelKinds = {CEqQX8500::kKindQX8500, CEqQX8500::kKindQX8500E};
  }
  CEqQX8500& Model(int i) {
    EquipmentEntry entry;
    EXPECT_TRUE(cfg.GetEquipmentEntry(i, entry));
    return *dynamic_cast<CEqQX8500*>(entry.Equipment);
  }
  std::string Unknown(int i) { return Control(i).query(":SIM:UNKN?").toStdString(); }
};

TEST_F(Qx8500EngineRun, BothInstrumentsAreLaidOutAcquiredAndTheirValuesRead) {
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX8504,QX8502E"), QStringLiteral("/OPT:G6,DA,MTR|"),
                               QStringLiteral("/STRICT"), QStringLiteral("/PORT:0")},
                              2, "100.0E-03"))
      << sim.errors().toStdString();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CEqQX8500& eq = Model(i);
    // The connection laid out the trend, time and vector items and then
    // cleared the error queue.
    EXPECT_EQ(eq.SettingInitialized, 1);
    EXPECT_EQ(eq.TimeItemNumber, 217);
    EXPECT_EQ(eq.VectorItemEnd, i == 0 ? 256 : 218 + 5 + 14);
    EXPECT_EQ(Control(i).query(":NUM:NORM:ITEM217?"), "TIME,1,TOT");
    EXPECT_GE(Heard(i, "SYST:ECL"), 1);
  }

  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 6; }));
  Measure(0).StopMeasure(2);
  Serve([] { return true; });
  EXPECT_EQ(Count(fw::WM_EQUIPMENT_EXCEPTION), 0);

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    CEqQX8500& eq = Model(i);
    EXPECT_EQ(Unknown(i), "0");
    // The newest block becomes the record the views read.
    while (Measure(i).NumericInputCount() > 0) Measure(i).ConvertMeasureData(int(fw::WM_MEASURE_NUMERIC), false);
    EXPECT_GE(Heard(i, "NUM:PRIM?"), 2);
    // The range records of the block are the instrument's ranges.
    const QByteArray range = Control(i).query(":INP:VOLT:RANG:ELEM1?");
    EXPECT_EQ(eq.Input.Elements[0].VoltageRange, eq.GetVoltageRangeByValue(range.toFloat())) << range.constData();
  }

  // The element value groups, read where the matrix view reads them (the
  // list column of each row): the values must be one element's measurement,
  // so they agree with each other as U, I, P, S, Q, PF, Phi, FreqU, FreqI do.
  {
    std::vector<float> values;
    ASSERT_TRUE(Measure(0).NewestValues(values));
    CEqQX8500& eq = Model(0);
    const auto cell = [&](int element, int row, int variant = 0) {
      const long long at = eq.GetDataOffset(2, element, eq.GetListItemColumn(row) + variant);
      return at >= 0 && at < static_cast<long long>(values.size()) ? double(values[std::size_t(at)]) : NAN;
    };
    for (int e = 0; e < 4; ++e) {
      SCOPED_TRACE(e);
      const double u = cell(e, 0), i = cell(e, 1), p = cell(e, 2), s = cell(e, 3), q = cell(e, 4);
      const double pf = cell(e, 5), phi = cell(e, 6), fu = cell(e, 7), fi = cell(e, 8);
      EXPECT_GT(u, 1.0);
      EXPECT_GT(i, 0.01);
      EXPECT_DOUBLE_EQ(cell(e, 0, 1), u);  // the rms value of U
      EXPECT_DOUBLE_EQ(cell(e, 1, 1), i);  // the rms value of I
      EXPECT_NEAR(s, u * i, 0.01 * s);
      EXPECT_NEAR(p, s * pf, 0.01 * s);
      EXPECT_NEAR(q * q, s * s - p * p, 0.01 * s * s);
      EXPECT_NEAR(pf, std::cos(phi * M_PI / 180.0), 0.01);
      EXPECT_NEAR(fu, 50.0, 1.0);
      EXPECT_NEAR(fi, 50.0, 1.0);
    }
  }

  // The vector views' value of U(k) of element 1 and its text, from the
  // newest record of the measure-side instrument.
  QString text;
  const double u = Model(0).GetDisplayValue(0, 0, 0, 0, &text, 0, -1);
  EXPECT_TRUE(std::isfinite(u));
  EXPECT_GT(u, 1.0);
  ScaledRangeArgs args;
  args.voltageRange = Control(0).query(":INP:VOLT:RANG:ELEM1?").toFloat();
  EXPECT_EQ(text, Model(0).GetValueText(float(u), 49, args, 32));
  EXPECT_FALSE(text.trimmed().isEmpty());
}

}  // namespace
