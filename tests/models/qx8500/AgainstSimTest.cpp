// A QX8504-MV (its motor unit from the model mark) and a QX8501E served by a
// strict QXSim: the connection check, Initialize and Load without an unknown
// or refused command, in the order the driver sends them (the simulator's
// traffic log), and the couplings the driver re-reads.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <memory>

#include "base/AppState.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx8500/CEqQX8500.h"
#include "SimFixture.h"

namespace {

using qx8500test::AgainstSim;

TEST_F(AgainstSim, ConnectsLoadsAndGivesBackWhatItSaved) {
  Serve(QStringLiteral("QX8504-MV,QX8501E"), {QStringLiteral("/OPT:G6,DA,CC,FL")});
  CEqQX8500& a = Connect(0, 8);
  EXPECT_EQ(Unknown(a), "0");
  EXPECT_EQ(a.ElementCount, 4);
  EXPECT_TRUE(a.OptionG6 && a.OptionDA && a.OptionCC && a.OptionFL && a.MotorOption);
  EXPECT_EQ(a.Input.Elements[3].Module, 30);
  const QStringList first = Received(0);
  ASSERT_FALSE(first.isEmpty());
  // Registers, integration, views, band; then the groups in their order.
  const auto at = [&](const char* c) { return first.indexOf(QString::fromLatin1(c)); };
  EXPECT_LT(at(":STAT:QMES?"), at(":INTEG:STAT?"));
  EXPECT_LT(at(":INTEG:STAT?"), at(":DISP:MODE NUM"));
  EXPECT_LT(at(":DISP:MODE NUM"), at(":HARM:FBAN NORM"));
  EXPECT_LT(at(":HARM:FBAN NORM"), at(":INP:CFAC?"));
  EXPECT_LT(at(":INP:CFAC?"), at(":RATE?"));
  EXPECT_LT(at(":RATE?"), at(":AOUT:NORM:IRT?"));
  EXPECT_LT(at(":AOUT:NORM:IRT?"), at(":HARM:THD?"));

  CEqQX8500& b = Connect(1, 15);
  EXPECT_EQ(Unknown(b), "0");
  EXPECT_EQ(b.ElementCount, 1);
  EXPECT_TRUE(b.OptionCC && !b.OptionDT);  // one element: no delta computation

  // Each group saved whole, then loaded, gives the same members.
  const int id = a.DeviceId;
  a.Rate.UpdateRate = 5;
  a.System.GraphColorMode = 1;
  a.System.GraphColor[3] = 0x102030;
  a.Harmonics.Order = {2, 40};
  a.Harmonics.PllSource = 7;
  a.Aoutput.Channels[4].Mode = 1;
  a.Aoutput.Channels[4].Function = 3;
  a.Aoutput.Channels[4].Element = 1;
  a.Aoutput.Channels[4].Order = 0;
  a.Input.Elements[1].PtRatio = 2.5;
  a.Input.Elements[1].LineFilter = 2;
  EXPECT_EQ(a.Rate.Save(a, id, -1), 0);
  EXPECT_EQ(a.System.Save(a, id), 0);
  EXPECT_EQ(a.Harmonics.Save(a, id, -1), 0);
  EXPECT_EQ(a.Aoutput.Save(a, id, 0, -1), 0);
  EXPECT_EQ(a.Input.Elements[1].Save(a, id, 0, -1), 0);
  // Display group: every block, the twice-sent settings included.
  CEqQX8500::CDisplay& d = a.Display;
  d.Mode = 3;  // VECT
  d.BarFormat = 2;
  d.BarOrder = {2, 40};
  d.MathNumericFormat = 1;  // VAL8
  d.MathNumericPage = 2;
  d.TrendFormat = 3;
  d.TrendTdiv = 4;
  d.VectorNumeric = 1;
  d.WaveFormat = 2;
  d.WaveGraticule = 1;
  d.WaveInterpolate = 1;
  d.WaveScaleValue = 1;
  d.WaveTraceLabel = 1;
  d.WaveTdiv = 8;  // 200 ms: a tenth of the 2 s rate
  d.WaveTriggerLevel = 1.5;
  d.WaveTriggerMode = 2;  // OFF in Advance Mode
  d.WaveTriggerSlope = 2;
  d.WaveTriggerSource = 3;  // I2
  EXPECT_EQ(d.Save(a, id, 0, -1), 0);
  CEqQX8500 copy;
  copy.DeviceId = id;
  copy.ElementCount = 4;
  copy.OptionG6 = copy.OptionDA = true;
  copy.AdvanceMode = true;
  EXPECT_EQ(copy.Load(), 0);
  const CEqQX8500::CDisplay& e = copy.Display;
  EXPECT_EQ(e.Mode, 3);
  EXPECT_EQ(e.BarFormat, 2);
  EXPECT_EQ(e.BarOrder, d.BarOrder);
  EXPECT_EQ(e.MathNumericFormat, 1);
  EXPECT_EQ(e.MathNumericPage, 2);
  EXPECT_EQ(e.TrendFormat, 3);
  EXPECT_EQ(e.TrendTdiv, 4);
  EXPECT_EQ(e.VectorNumeric, 1);
  EXPECT_EQ(std::vector<int>({e.WaveFormat, e.WaveGraticule, e.WaveInterpolate, e.WaveScaleValue, e.WaveTraceLabel,
                              e.WaveTdiv, e.WaveTriggerMode, e.WaveTriggerSlope, e.WaveTriggerSource}),
            std::vector<int>({2, 1, 1, 1, 1, 8, 2, 2, 3}));
  EXPECT_EQ(e.WaveTriggerLevel, 1.5);
  EXPECT_EQ(copy.Rate.UpdateRate, 5);
  EXPECT_EQ(copy.System.GraphColor[3], 0x102030);
  EXPECT_EQ(copy.Harmonics.Order, (std::array<int, 2>{2, 40}));
  EXPECT_EQ(copy.Harmonics.PllSource, 7);
  EXPECT_EQ(copy.Aoutput.Channels[4].Mode, 1);
  EXPECT_EQ(copy.Aoutput.Channels[4].Function, 3);
  EXPECT_EQ(copy.Input.Elements[1].PtRatio, 2.5);
  EXPECT_EQ(copy.Input.Elements[1].LineFilter, 2);
  copy.DeviceId = -1;
  EXPECT_EQ(Unknown(a), "0");
}

TEST_F(AgainstSim, CouplingsShowAfterTheReReads) {
  Serve(QStringLiteral("QX8504"), {QStringLiteral("/OPT:G6,DA")});
  CEqQX8500& a = Connect(0, 8);
  const int id = a.DeviceId;
  // A crest-factor change re-reads the ranges in the crest-factor-6 rows.
  a.Input.Elements[0].VoltageRange = 5;  // 300 V
  ASSERT_EQ(a.Input.Elements[0].Save(a, id, 2, 0x80), 0);
  a.Input.CrestFactor = 6;
  ASSERT_EQ(a.Input.Save(a, id, 0x2), 0);
  EXPECT_EQ(qx8500::VoltageRow(a.Input.Elements[0].VoltageRange).label, "150V");
  // A range set on element 1 of a P3W4 unit shows on elements 2 and 3.
  a.Input.Independent = 0;
  ASSERT_EQ(a.Input.Save(a, id, 0x400), 0);
  a.CreateWiringTable();
  a.Input.Wiring = static_cast<int>(a.WiringTable().indexOf(QStringLiteral("P3W4,P1W2")));
  ASSERT_EQ(a.Input.Save(a, id, 0x20), 0);
  EXPECT_EQ(a.Input.WiringElement, (std::array<int, 4>{3, 3, 3, 0}));
  a.Input.Elements[0].VoltageRange = 11;  // 30 V at crest factor 6
  ASSERT_EQ(a.Input.Elements[0].Save(a, id, 2, 0x80), 0);
  ASSERT_EQ(a.Input.Load(a, id), 0);
  for (int e = 0; e < 3; ++e) EXPECT_EQ(a.Input.Elements[std::size_t(e)].VoltageRange, 11) << e;
  EXPECT_NE(a.Input.Elements[3].VoltageRange, 11);
  // A new update rate leaves the wave time base at most a tenth of it.
  a.Rate.UpdateRate = 7;  // 10 s
  ASSERT_EQ(a.Rate.Save(a, id, -1), 0);
  a.Display.WaveTdiv = 9;  // 500 ms
  ASSERT_EQ(a.Display.Save(a, id, CEqQX8500::CDisplay::kWaveMeasurePart, 0x2), 0);
  EXPECT_EQ(a.Display.WaveTdiv, 9);
  a.Rate.UpdateRate = 0;  // 50 ms
  ASSERT_EQ(a.Rate.Save(a, id, -1), 0);
  EXPECT_EQ(a.Display.WaveTdiv, 3);  // 5 ms, read again after the rate
  // With the FFT band wide the guarded sets send nothing.
  a.Harmonics.Fband = 1;
  Mark();
  a.Rate.UpdateRate = 2;
  EXPECT_EQ(a.Rate.Save(a, id, -1), 0);
  a.Aoutput.IrTime.wHour = 3;
  EXPECT_EQ(a.Aoutput.Save(a, id, 0, 0x800), 0);
  a.Display.WaveTdiv = 5;
  a.Display.WaveTriggerSlope = 1;
  EXPECT_EQ(a.Display.Save(a, id, CEqQX8500::CDisplay::kWaveMeasurePart, -1), 0);
  EXPECT_TRUE(Received(0).isEmpty());
  EXPECT_EQ(Unknown(a), "0");
}

// --- Measure-calculation group ---------------------------------------------------

TEST_F(AgainstSim, MeasureCalculationSavedWholeLoadsBackTheSame) {
  Serve(QStringLiteral("QX8504"), {QStringLiteral("/OPT:G5,DT,MTR")});
  CEqQX8500& a = Connect(0, 8);
  const int id = a.DeviceId;
  CEqQX8500::CMeasureCalc& g = a.Measure;
  // The group loads after the integration group and before the numeric one.
  const QStringList loaded = Received(0);
  const auto heading = [](const char* head) {
    return QRegularExpression(QRegularExpression::escape(QLatin1String(head)) + QStringLiteral(".*"));
  };
  const auto first = [&](const char* head) { return loaded.indexOf(heading(head)); };
  const auto last = [&](const char* head) { return loaded.lastIndexOf(heading(head)); };
  EXPECT_LT(last(":INTEG:"), first(":MEAS:"));
  EXPECT_EQ(loaded[first(":MEAS:")], ":MEAS:AVER:STAT?");
  EXPECT_LT(last(":MEAS:"), first(":NUM:"));
  EXPECT_EQ(loaded[last(":MEAS:")], ":MEAS:SYNC?");
  g.AveState = 1;
  g.AveType = 1;
  g.AveCount = 5;  // 256
  g.CompEfficiency = 1;
  g.CompWiring = {0, 1, 2, 0, 1};
  g.EfficiencyEta[0] = {7, 1};  // PM / P1
  g.EfficiencyEta[3] = {2, 0};  // P2 alone
  g.EfficiencyUdef[1] = {1, 5, 7, 0};
  g.Frequency = {3, 6};
  g.Functions[0] = {"U1*\"x\"", "", 1, "k\"W"};
  g.MaxHold = 1;
  g.PcIec = 1;
  g.PcParam = {0.25, 1.5};
  g.Phase = 1;
  g.Sampling = 2;
  g.SQFormula = 2;
  g.Synchronize = 1;
  ASSERT_EQ(g.Save(a, id, 0, 0, -1), 0);
  // The delta modes need a wiring with sum groups.
  a.CreateWiringTable();
  a.Input.Wiring = static_cast<int>(a.WiringTable().indexOf(QStringLiteral("P3W4,P1W2")));
  ASSERT_EQ(a.Input.Save(a, id, 0x20), 0);
  g.DeltaModeSigma = {3, 0};
  ASSERT_EQ(g.Save(a, id, 2, 0, 0x10), 0);
  EXPECT_EQ(Unknown(a), "0");

  CEqQX8500 copy;
  copy.DeviceId = id;
  copy.ElementCount = 4;
  copy.OptionG5 = copy.OptionDT = copy.MotorOption = true;
  copy.Input.Wiring = a.Input.Wiring;
  ASSERT_EQ(copy.Measure.Load(copy, id), 0);
  const CEqQX8500::CMeasureCalc& o = copy.Measure;
  EXPECT_EQ(o.AveState, 1);
  EXPECT_EQ(o.AveType, 1);
  EXPECT_EQ(o.AveCount, 5);
  EXPECT_EQ(o.CompEfficiency, 1);
  EXPECT_EQ(o.CompWiring, g.CompWiring);
  EXPECT_EQ(o.DeltaModeSigma, (std::array<int, 2>{3, 0}));
  EXPECT_EQ(o.EfficiencyEta, g.EfficiencyEta);
  EXPECT_EQ(o.EfficiencyUdef, g.EfficiencyUdef);
  EXPECT_EQ(o.Frequency, g.Frequency);
  EXPECT_EQ(o.Functions[0].FunctionExpression, "U1*\"x\"");
  EXPECT_EQ(o.Functions[0].FunctionState, 1);
  EXPECT_EQ(o.Functions[0].FunctionUnit, "k\"W");
  EXPECT_EQ(o.MaxHold, 1);
  EXPECT_EQ(o.PcIec, 1);
  EXPECT_EQ(o.PcParam, g.PcParam);
  EXPECT_EQ(o.Phase, 1);
  EXPECT_EQ(o.Sampling, 2);
  EXPECT_EQ(o.SQFormula, 2);
  EXPECT_EQ(o.Synchronize, 1);

  // A new averaging type keeps the count's position: 256 becomes 64.
  g.AveType = 0;
  ASSERT_EQ(g.SetAverageType(a, id), 0);
  EXPECT_EQ(g.AveCount, 5);
  // With the FFT band wide the guarded sets send nothing.
  a.Harmonics.Fband = 1;
  Mark();
  EXPECT_EQ(g.Save(a, id, 3, 0, -1), 0);
  EXPECT_EQ(g.Save(a, id, 6, 0, 0x80 | 0x4 | 0x10 | 0x20 | 0x40), 0);
  a.SetSyncMeasure(0);
  EXPECT_TRUE(Received(0).isEmpty());
  copy.DeviceId = -1;
  EXPECT_EQ(Unknown(a), "0");
}

}  // namespace
