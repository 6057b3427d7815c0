// A QX9604 served by the simulator in strict mode, connected through the
// registry and measured by the engine's thread: the prime blocks decode by
// the QX9600 layout, the integration state word follows ":INTEG:STAR", and
// the vector views' texts come from the snapshots.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <cmath>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Messages.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureHooks.h"
#include "measurement/MeasureMessageQueue.h"
#include "measurement/MeasureViewSlots.h"
#include "models/common/DataLayout.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RegisterQX9600.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "support/WaitUntil.h"

namespace {

constexpr int kNumeric = static_cast<int>(fw::WM_MEASURE_NUMERIC);

class MeasureAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start(LogWarning);
    ClearModelDrivers();
    RegisterQX9600Driver();
    cfg = std::make_unique<CConfigData>();
    cfg->InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    cfg->DataFolder = testenv::makeDir(QStringLiteral("data"));
    AppServices::Get().SetConfig(cfg.get());
    AppState::Get().SetSettingsFilePath(cfg->SettingsFilePath);
    MeasureFrame::Get().Reset();
    ClearMeasureMessages();
    MeasureViewSlots::Get().Clear();
    InstallMeasurementHooks(*cfg);
  }
  void TearDown() override {
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    RemoveMeasurementHooks(*cfg);
    cfg->ClearEquipments();
    ClearMeasureMessages();
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().Reset();
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    ClearModelDrivers();
  }
  bool Connect(testsim::SimProcess& sim) {
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = CEqQX9600::kKind;
    cs.WireKind = 1;
    cs.IP = 0x7F000001;
    cs.SimPort = sim.simPort(0);
    cs.Serial = QStringLiteral("Simulator");
    if (!cfg->CreateEquipment(0, cs, false)) return false;
    return testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
  }
  CEqQX9600* Model() const {
    EquipmentEntry e;
    return cfg->GetEquipmentEntry(0, e) ? dynamic_cast<CEqQX9600*>(e.Equipment) : nullptr;
  }
  static CMeasure& Measure() { return *MeasureFrame::Get().Measure(0); }

  // Converts numeric reports as the data thread would until `done` holds
  // (bounded); the newest snapshot's values.
  std::vector<float> MeasureUntil(const std::function<bool(const std::vector<float>&)>& done) {
    std::vector<float> latest;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      for (CMeasureMessage& m : TakeMeasureMessages()) {
        if (m.code != kNumeric) continue;
        Measure().ConvertMeasureData(kNumeric, false);
        latest = Measure().GetLatestData().values;
      }
      if (!latest.empty() && done(latest)) break;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return latest;
  }
  static float At(const std::vector<float>& v, int position) {
    return position >= 0 && position < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(position)] : NAN;
  }
  static int IntAt(const std::vector<float>& v, int position) {
    const float f = At(v, position);
    std::int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
  }

  std::unique_ptr<CConfigData> cfg;
};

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
  // Element 1's Urms: the value rule's 100 V within its 1 % swing.
  EXPECT_NEAR(At(values, layout[L::kElementValue]), 100.0f, 1.5f);
  // The voltage range record of element 1 carries the element's range.
  const float range = At(values, eq->GetDataOffset(0, 0, 0) + 2);
  EXPECT_FLOAT_EQ(range, qx9600::VoltageRow(eq->Input.Element[0].VoltageRange).value);
  // The motor records hold the speed and torque ranges (20 V by default).
  EXPECT_FLOAT_EQ(At(values, layout[L::kMotor] + 2), 20.0f);
  // The vector views read their values from the snapshot.
  QString text;
  const double u = eq->GetDisplayValue(0, 0, 0, 0, &text, 0, -1);
  EXPECT_NEAR(u, 100.0, 1.5);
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

  QString unknown;
  eq->Query(eq->DeviceId, QStringLiteral(":SIMulator:UNKNown?"), unknown);
  EXPECT_EQ(unknown, QStringLiteral("0"));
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
    ASSERT_EQ(values.size(), 4u);  // the reads keep one spare word
    EXPECT_NEAR(values[0], 100.0f, 1.5f);
    EXPECT_FLOAT_EQ(values[1], 1.0f);  // an odd aux channel
    EXPECT_NEAR(values[2], 2910.0f, 1.0f);  // 97 % of 3000 rpm (two poles)

    ASSERT_EQ(eq->Set(id, QStringLiteral(":NUM:LIST:ITEM1 U,1;:NUM:LIST:ITEM2 I,2;:NUM:LIST:ORD 50")), 0);
    ASSERT_EQ(eq->QueryNumListVal(&values, 1, 1), 0);
    ASSERT_EQ(values.size(), 503u);
    EXPECT_NEAR(values[0], 5.0f, 0.2f);  // the total of I on element 2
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
  QString unknown;
  eq->Query(id, QStringLiteral(":SIMulator:UNKNown?"), unknown);
  EXPECT_EQ(unknown, QStringLiteral("0"));
}

}  // namespace
