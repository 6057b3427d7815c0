// A QX9604 served by the simulator in strict mode, through the registry:
// ranges the instrument moves to by itself under auto range reach the
// engine's snapshots and the model's settings, events read as true and
// false, a compatibility command set is refused with its box, a settings
// file of other modules stops the connect with its message, and letting the
// instrument go shortens the link's time-out.
#include "Qx9600MeasureWorld.h"

#include "support/SimTraffic.h"

#include <QTemporaryDir>

#include "base/LangText.h"
#include "framework/Profile.h"
#include "brimlink/brimlink.h"
#include "framework/ui/MessageBox.h"
#include "instrument/SettingRecordsGroups.h"

namespace {

const QStringList kQx9604 = {QStringLiteral("/EQ:QX9604"), QStringLiteral("/STRICT"), QStringLiteral("/UPDATE:100"),
                             QStringLiteral("/OPT:MTR1,DA20"),
                             QStringLiteral("/MODULES:531901,531901,531902,531903")};

TEST_F(MeasureAgainstSim, RangesMovedByAutoRangeReachTheSnapshotsAndTheSettings) {
  testsim::SimProcess sim(kQx9604);
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  ASSERT_TRUE(Connect(sim));
  CEqQX9600* eq = Model();
  ASSERT_NE(eq, nullptr);
  const int id = eq->DeviceId;
  // Voltage auto range on element 2 and speed auto range on motor 1,
  // through the model so that it knows them too.
  RangeGroup autoOn;
  autoOn.FieldMask = 0x2;
  autoOn.VoltageAuto = 1;
  autoOn.ElementNumber = 2;
  ASSERT_EQ(eq->SetRange(&autoOn), 0);
  eq->Motor.Motors[0].SpeedAuto = 1;
  ASSERT_EQ(eq->Motor.SetSpeedAuto(*eq, id, 1), 0);
  const int torqueRange = eq->Motor.Motors[0].TorqueRange;
  // The instrument moves both inputs by itself.
  ASSERT_EQ(eq->Set(id, QStringLiteral(":SIM:AUTO:VOLT:ELEM2 600;:SIM:AUTO:MOT1:SPE 5")), 0);

  ASSERT_EQ(Measure().StartMeasure(1), 0);
  // The engine lays the block out when the measurement starts.
  const models::DataLayout layout = models::DataLayoutOf(0);
  namespace L = models::layout;
  ASSERT_EQ(layout.size(), static_cast<std::size_t>(L::kWords));
  const int voltage2 = layout[L::kVoltageRange + 1];
  const int speed1 = layout[L::kMotor];
  const std::vector<float> values =
      MeasureUntil([&](const std::vector<float>& v) { return At(v, voltage2 + 2) == 600.0f; });
  Measure().StopMeasure(2);
  EXPECT_EQ(At(values, voltage2), 1.0f) << "auto range on";
  EXPECT_EQ(At(values, voltage2 + 2), 600.0f);
  EXPECT_EQ(At(values, speed1 + 2), 5.0f);
  EXPECT_EQ(At(values, layout[L::kVoltageRange] + 2), 1.5f) << "element 1 stays on its own range";

  // The measurement thread took the block's ranges into the settings.
  EXPECT_EQ(eq->Input.Element[1].VoltageRangeAuto, 1);
  EXPECT_EQ(eq->Input.Element[1].VoltageRange, eq->GetVoltageRangeByValue(600.0f));
  EXPECT_EQ(eq->Motor.Motors[0].SpeedRange, 2) << "the 5 V row";
  EXPECT_EQ(eq->Motor.Motors[0].TorqueRange, torqueRange);
  // And the instrument says the same.
  RangeGroup reread;
  reread.FieldMask = 0x10000;
  reread.ElementNumber = 2;
  ASSERT_EQ(eq->SetRange(&reread), 0);
  EXPECT_EQ(reread.VoltageRange, eq->GetVoltageRangeByValue(600.0f));

  EXPECT_EQ(testsim::Unknown(*eq), "0");
}

TEST_F(MeasureAgainstSim, EventsReadAsTrueAndFalse) {
  testsim::SimProcess sim(kQx9604);
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  ASSERT_TRUE(Connect(sim));
  CEqQX9600* eq = Model();
  ASSERT_NE(eq, nullptr);
  const int id = eq->DeviceId;
  ASSERT_EQ(eq->SetNumericFormat(1), 0);
  ASSERT_EQ(eq->SetNumericByteOrder(), 0);
  ASSERT_EQ(eq->Set(id, QStringLiteral(":MEAS:EVEN1:STAT 1;:MEAS:EVEN2:STAT 0;:NUM:NORM:NUM 2;"
                                       ":NUM:NORM:ITEM1 EV1;:NUM:NORM:ITEM2 EV2")),
            0);
  eq->Numeric.NormalNumber = 2;
  std::vector<float> values;
  ASSERT_EQ(eq->QueryNumVal(&values), 0);
  ASSERT_GE(values.size(), 2u);
  constexpr int kEvent1 = 68;  // display codes of Event1 and Event2
  EXPECT_EQ(eq->GetValueText(values[0], kEvent1, ScaledRangeArgs{}, 0), QStringLiteral("True"));
  EXPECT_EQ(eq->GetValueText(values[1], kEvent1 + 1, ScaledRangeArgs{}, 0), QStringLiteral("False"));
}

TEST_F(MeasureAgainstSim, AnInstrumentInACompatibilityCommandSetIsRefusedWithItsBox) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX9604"), QStringLiteral("/STRICT"), QStringLiteral("/EMULATE:QX7300"),
                           QStringLiteral("/MODULES:531901")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  QStringList boxes;
  fw::SetMessageBoxHook([&boxes](const fw::MessageBoxRequest& r) {
    boxes.append(r.text);
    return fw::IDOK;
  });
  const bool connected = Connect(sim);
  fw::SetMessageBoxHook(nullptr);
  EXPECT_FALSE(connected);
  ASSERT_FALSE(boxes.isEmpty());
  EXPECT_FALSE(boxes.first().isEmpty());
  EXPECT_EQ(boxes.first(), GetLangText(17, 1029)) << "the QX7300 command set's own text";
  EquipmentEntry entry;
  ASSERT_TRUE(cfg->GetEquipmentEntry(0, entry));
  EXPECT_TRUE(entry.Equipment == nullptr || !entry.Equipment->Connected);
}

// A connection that takes a settings file compares the file's modules with
// the instrument's first: one element of another module stops the connect
// of that instrument with message 1001 and the module the file names.
TEST_F(MeasureAgainstSim, AConnectWithAFileOfOtherModulesStopsWithItsMessage) {
  testsim::SimProcess sim(kQx9604);
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  ASSERT_TRUE(Connect(sim));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("other-modules.ini"));
  ASSERT_TRUE(testwait::OnWorker([this, &file] {
    Model()->EquipmentToFile(0, file);
    return ConnectRegistry::SaveAndDisconnectAll(false);
  }));
  ASSERT_EQ(fw::GetPrivateProfileInt(QStringLiteral("EQINPUT1"), QStringLiteral("Module2"), 0, file), 531901);
  // The same file passes the check; with element 2's module changed it does not.
  for (const bool otherModule : {false, true}) {
    SCOPED_TRACE(otherModule);
    if (otherModule) {
      ASSERT_TRUE(fw::WritePrivateProfileString(QStringLiteral("EQINPUT1"), QStringLiteral("Module2"),
                                                QStringLiteral("531902"), file));
    }
    AppServices::Get().SetLoadedConfigFile(file);
    QStringList boxes;
    fw::SetMessageBoxHook([&boxes](const fw::MessageBoxRequest& r) {
      boxes.append(r.text);
      return fw::IDOK;
    });
    const bool connected =
        testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeConfigFile, 1, 0); });
    fw::SetMessageBoxHook(nullptr);
    AppServices::Get().SetLoadedConfigFile(QString());
    if (!otherModule) {
      EXPECT_TRUE(connected);
      EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
      ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::SaveAndDisconnectAll(false); }));
      continue;
    }
    EXPECT_FALSE(connected);
    EXPECT_EQ(boxes, QStringList{GetLangText(17, 1001) + QStringLiteral("\n(531902)")});
    EXPECT_FALSE(Model() != nullptr && Model()->Connected);
  }
}

// The disconnect sequence runs the model's Save before it closes the link:
// the QX9600's shortens the link's time-out from the connection's 3 s to
// 1 s. Checked with a reply the instrument holds back: 1.2 s is waited for
// before, 2.5 s no longer after.
TEST_F(MeasureAgainstSim, LettingTheInstrumentGoShortensTheTimeOutToOneSecond) {
  testlog::Start(LogDebug);
  testsim::SimProcess sim(kQx9604);
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  ASSERT_TRUE(Connect(sim));
  CEqQX9600* eq = Model();
  ASSERT_NE(eq, nullptr);
  const int id = eq->DeviceId;
  const auto heldReply = [id](int ms) {
    const QByteArray fault = ":SIM:FAUL DELAY," + QByteArray::number(ms) + ",\"*IDN?\"";
    if (BlkSend(id, fault.constData()) != 0 || BlkSend(id, "*IDN?") != 0) return -1;
    char reply[256];
    int count = 0;
    return BlkReceive(id, reply, sizeof reply, &count);
  };
  ASSERT_EQ(heldReply(1200), 0);
  ASSERT_EQ(eq->Save(), 0);
  EXPECT_EQ(heldReply(2500), int(BLK_ERR_TIMEOUT));

  // The program's disconnect runs that same step and lets the instrument go.
  ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::SaveAndDisconnectAll(false); }));
  EXPECT_FALSE(eq->Connected);
  EXPECT_GE(testlog::Count(QStringLiteral("[CEqQX9600::Save]")), 2);
}

}  // namespace
