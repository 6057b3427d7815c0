// A QX9604 served by the simulator in strict mode, connected through the
// registry and measured by the engine's thread: the prime blocks decode by
// the QX9600 layout, the integration state word follows ":INTEG:STAR", and
// the vector views' texts come from the snapshots.
#include "Qx9600MeasureWorld.h"
#include "support/SimTraffic.h"

namespace {

TEST_F(MeasureAgainstSim, PrimeBlocksDecodeByTheQX9600Layout) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX9604"), QStringLiteral("/STRICT"), QStringLiteral("/UPDATE:100"),
                           QStringLiteral("/OPT:MTR1,DA20"), QStringLiteral("/MODULES:531901,531901,531902,531903")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  ASSERT_TRUE(Connect(sim));
  CEqQX9600* eq = Model();
  ASSERT_NE(eq, nullptr);
  EXPECT_EQ(eq->ElementNum, 4);

  ASSERT_EQ(Measure().StartMeasure(1), 0);
  std::vector<float> values = MeasureUntil([](const std::vector<float>& v) { return !v.empty(); });
  ASSERT_FALSE(values.empty());
  const models::DataLayout layout = models::DataLayoutOf(0);
  ASSERT_EQ(layout.size(), static_cast<std::size_t>(models::layout::kWords));
  namespace L = models::layout;
  // The voltage range record of element 1 carries the element's range.
  const float range = At(values, eq->GetDataOffset(0, 0, 0) + 2);
  EXPECT_FLOAT_EQ(range, qx9600::VoltageRow(eq->Input.Element[0].VoltageRange).value);
  // Element 1's Urms: the value rule's two thirds of that range within its
  // 1 % swing.
  EXPECT_NEAR(At(values, layout[L::kElementValue]), range * 2 / 3, range * 0.015f);
  // The motor records hold the speed and torque ranges (20 V by default).
  EXPECT_FLOAT_EQ(At(values, layout[L::kMotor] + 2), 20.0f);
  // The vector views read their values from the snapshot.
  QString text;
  const double u = eq->GetDisplayValue(0, 0, 0, 0, &text, 0, -1);
  EXPECT_NEAR(u, range * 2 / 3, range * 0.015);
  EXPECT_FALSE(text.isEmpty());

  // A started integration shows in element 1's state word.
  ASSERT_EQ(IntAt(values, layout[L::kElementWord]), 0);
  IntegrateGroup start;
  start.Mask = 0x4;
  start.Element = -1;
  Measure().StopMeasure(2);
  ClearMeasureMessages();
  ASSERT_EQ(eq->SetIntegrate(&start), 0);
  ASSERT_EQ(Measure().StartMeasure(1), 0);
  values = MeasureUntil([&](const std::vector<float>& v) { return IntAt(v, layout[L::kElementWord]) == 2; });
  EXPECT_EQ(IntAt(values, layout[L::kElementWord]), 2);
  Measure().StopMeasure(2);

  EXPECT_EQ(testsim::Unknown(*eq), "0");
}

}  // namespace

namespace {

// The plain reads of a connected QX9607 (MTR1 with its pair as AUX, MTR2
// as motors): one value per numeric item, 502 per list item, the 2002
// waveform samples of a trace.
TEST_F(MeasureAgainstSim, PlainReadsGiveTheCountsTheirCommandsAskFor) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX9607"), QStringLiteral("/STRICT"), QStringLiteral("/OPT:MTR1,MTR2"),
                           QStringLiteral("/MODULES:531901")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  ASSERT_TRUE(Connect(sim));
  CEqQX9600* eq = Model();
  ASSERT_NE(eq, nullptr);
  const int id = eq->DeviceId;
  ASSERT_EQ(eq->Set(id, QStringLiteral(":INP:MTR1:CONF AUX")), 0);
  ASSERT_EQ(eq->Input.QueryMtrConfig(*eq, id, 1), 0);
  ASSERT_EQ(eq->SetNumericFormat(1), 0);
  ASSERT_EQ(eq->SetWaveFormat(1), 0);
  ASSERT_EQ(eq->SetNumericByteOrder(), 0);
  ASSERT_EQ(eq->SetWaveByteOrder(), 0);
  {
    ASSERT_EQ(eq->Set(id, QStringLiteral(":NUM:NORM:NUM 3;:NUM:NORM:ITEM1 URMS,7;:NUM:NORM:ITEM2 AUX,3;"
                                         ":NUM:NORM:ITEM3 SPE,3")),
              0);
    eq->Numeric.NormalNumber = 3;
    std::vector<float> values;
    ASSERT_EQ(eq->QueryNumVal(&values), 0);
    ASSERT_EQ(values.size(), 4u);           // the reads keep one spare word
    EXPECT_NEAR(values[0], 1.0f, 0.015f);   // two thirds of the lowest voltage range, 1.5 V
    EXPECT_FLOAT_EQ(values[1], 1.0f);       // an odd aux channel
    EXPECT_NEAR(values[2], 2910.0f, 1.0f);  // 97 % of 3000 rpm (two poles)

    ASSERT_EQ(eq->Set(id, QStringLiteral(":NUM:LIST:ITEM1 U,1;:NUM:LIST:ITEM2 I,2;:NUM:LIST:ORD 50")), 0);
    ASSERT_EQ(eq->QueryNumListVal(&values, 1, 1), 0);
    ASSERT_EQ(values.size(), 503u);
    EXPECT_NEAR(values[0], 0.25f, 0.01f);  // the total of I on element 2: half its lowest range, 500 mA
    std::uint32_t bits = 0;
    std::memcpy(&bits, &values[2 + 50], sizeof bits);  // order 51: above the list's highest order
    EXPECT_EQ(bits, 0x7E951BEEu);
    ASSERT_EQ(eq->QueryNumListVal(&values, 0, 2), 0);
    EXPECT_EQ(values.size(), 1005u);

    ASSERT_EQ(eq->SetWaveStartEndPoint(), 0);
    for (const int trace : {13, 16, 19}) {  // I7, AUX3 of the first pair, a motor signal of the second
      ASSERT_EQ(eq->SetWaveTrace(trace), 0);
      ASSERT_EQ(eq->QueryWaveVal(&values), 0);
      EXPECT_EQ(values.size(), 2003u) << trace;
    }
  }
  EXPECT_EQ(testsim::Unknown(*eq), "0");
}

}  // namespace
