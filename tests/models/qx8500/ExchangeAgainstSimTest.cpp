// QX8500s served by a strict QXSim, driven through the group exchange and
// the settings files as the main window, the auto-range poll and the file
// pane drive them: no unknown or refused command, and what one instrument
// was given shows on the other.
#include <QFile>
#include <QString>

#include "SimFixture.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/UiConstants.h"
#include "instrument/SettingRecordsGroups.h"
#include "support/FakeApp.h"

namespace {

class ExchangeAgainstSim : public qx8500test::AgainstSim {
 protected:
  void SetUp() override {
    AgainstSim::SetUp();
    cfg.SettingsFilePath = testenv::makeDir(QStringLiteral("cfg")) + QStringLiteral("/app.ini");
    AppServices::Get().SetConfig(&cfg);
    app.answer = [this](int, unsigned) { return answer; };
    file = testenv::makeDir(QStringLiteral("files")) + QStringLiteral("/qx8504.cfg");
    QFile::remove(file);
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg.DropEquipmentEntries();
    AppState::Get().IntegrationStatus = 0;
    AgainstSim::TearDown();
  }
  // The registry's entry 0 is `eq`.
  void Register(CEqQX8500& eq) {
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = eq.GetEquipmentKind();
    entry.Model = eq.Model;
    entry.Serial = eq.Serial;
    entry.Equipment = &eq;
    cfg.PutEquipmentEntry(0, entry);
  }
  static QString Ask(CEqQX8500& eq, const char* query) {
    QString reply;
    eq.Query(eq.DeviceId, QString::fromLatin1(query), reply);
    return reply.trimmed();
  }
  static int Integration(CEqQX8500& eq, int mask) {
    IntegrateGroup r;
    r.Mask = mask;
    return eq.SetIntegrate(&r);
  }

  FakeApp app;
  CConfigData cfg;
  QString file;
  int answer = fw::IDYES;
};

TEST_F(ExchangeAgainstSim, ASettingsFileCarriesOneInstrumentsSettingsToAnother) {
  Serve(QStringLiteral("QX8504,QX8504"), {QStringLiteral("/OPT:G6,DA")});
  CEqQX8500& a = Connect(0, 8);
  CEqQX8500& b = Connect(1, 8);
  // Every element on its own, so a range set stays on its element.
  a.Set(a.DeviceId, QStringLiteral(":INP:WIR P1W2,P1W2,P1W2,P1W2"));
  ASSERT_EQ(a.Load(), 0);
  // Changes by command, through the records.
  RangeGroup range;
  range.FieldMask = 0x1 | 0x2;
  range.ElementNumber = 2;
  range.VoltageRange = 4;  // 150 V
  range.VoltageAuto = 0;
  EXPECT_EQ(a.SetRange(&range), 0);
  ScalingGroup scaling;
  scaling.Mask = 0x1 | 0x80;
  scaling.Element = 3;
  scaling.Scaling = 1;
  scaling.RatioValue = 12.5;
  EXPECT_EQ(a.SetScaling(&scaling), 0);
  HarmonicsGroup harmonics;
  harmonics.Mask = 0x2 | 0x8;
  harmonics.Order = 40;
  harmonics.ThdFormula = 1;
  EXPECT_EQ(a.SetHarmonics(&harmonics), 0);
  AveragingGroup averaging;
  averaging.Mask = 0x7;
  averaging.AverageState = 1;
  averaging.AverageType = 1;
  averaging.AverageCount = 3;
  EXPECT_EQ(a.SetAveraging(&averaging), 0);
  Register(a);
  a.EquipmentToFile(0, file);

  // The second instrument takes the file.
  Register(b);
  Mark();
  EXPECT_TRUE(b.FileToEquipment(0, 0, file, true, 0));
  EXPECT_EQ(Unknown(b), "0");
  EXPECT_TRUE(app.messages.empty());
  EXPECT_EQ(Ask(b, ":INP:VOLT:RANG:ELEM2?"), QStringLiteral("150.0E+00"));
  EXPECT_EQ(Ask(b, ":INP:SCAL:PT:ELEM3?"), QStringLiteral("1.2500E+01"));
  EXPECT_EQ(Ask(b, ":HARM:ORD?;:HARM:THD?"), QStringLiteral("1,40;FUND"));
  EXPECT_EQ(Ask(b, ":MEAS:AVER:TYPE?;:MEAS:AVER:COUN?"), QStringLiteral("LIN;64"));
  const QString again = testenv::makeDir(QStringLiteral("files")) + QStringLiteral("/again.cfg");
  QFile::remove(again);
  ASSERT_EQ(b.Load(), 0);
  b.EquipmentToFile(0, again);
  for (const char* key : {"VoltageRange2", "PtRatio3", "Scaling3"})
    EXPECT_EQ(fw::GetPrivateProfileString(QStringLiteral("EQINPUT1"), QString::fromLatin1(key), QString(), again),
              fw::GetPrivateProfileString(QStringLiteral("EQINPUT1"), QString::fromLatin1(key), QString(), file))
        << key;

  // A running integration refuses the file without a question; a stopped
  // one is asked about, and No keeps it.
  ASSERT_EQ(Integration(b, 0x4), 0);
  EXPECT_TRUE(b.UpdateIntegStatus(0));
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 4);
  EXPECT_FALSE(b.FileToEquipment(0, 0, file, true, 0));
  EXPECT_TRUE(app.messages.empty());
  ASSERT_EQ(Integration(b, 0x8), 0);
  answer = fw::IDNO;
  EXPECT_FALSE(b.FileToEquipment(0, 0, file, true, 0));
  EXPECT_EQ(app.messages, std::vector<int>{603});
  EXPECT_EQ(Ask(b, ":INTEG:STAT?"), QStringLiteral("STOP"));
  answer = fw::IDYES;
  EXPECT_TRUE(b.FileToEquipment(0, 0, file, true, 0));
  EXPECT_EQ(Ask(b, ":INTEG:STAT?"), QStringLiteral("RES"));
  EXPECT_EQ(Unknown(b), "0");
}

TEST_F(ExchangeAgainstSim, InitializingTheInstrumentGivesBackItsNumericItems) {
  Serve(QStringLiteral("QX8504"), {QStringLiteral("/OPT:G5")});
  CEqQX8500& a = Connect(0, 8);
  NumericGroup item;
  item.Mask = 0x2;
  item.ItemIndex = 2;
  item.Function = 2;  // P
  item.Element = 3;
  item.Order = 0;
  ASSERT_EQ(a.SetNumeric(&item), 0);
  UtilityGroup crest;
  crest.Mask = 0x1;
  crest.CrestFactor = 6;
  ASSERT_EQ(a.SetUtility(&crest), 0);
  EXPECT_EQ(a.Input.Elements[0].VoltageRangeValue, 7.5);  // the ranges came back in the new rows
  UtilityGroup init;
  init.Mask = 0x2;
  EXPECT_EQ(a.SetUtility(&init), 0);
  EXPECT_EQ(a.Input.CrestFactor, 3);  // reloaded after the reset
  EXPECT_EQ(Ask(a, ":NUM:NORM:ITEM3?"), QStringLiteral("P,4,TOT"));
  EXPECT_EQ(Unknown(a), "0");
}

TEST_F(ExchangeAgainstSim, AMotorModelConnectsWithItsMotorGroup) {
  Serve(QStringLiteral("QX8504-MV"), {QStringLiteral("/OPT:G6,DA,CC,FL")});
  CEqQX8500& a = Connect(0, 8);
  EXPECT_TRUE(a.MotorOption);
  EXPECT_TRUE(Received(0).contains(QStringLiteral(":MOT:SPE:RANG?")));
  MotorRangeGroup r;
  r.Mask = 0x1;
  EXPECT_EQ(a.SetMotorRange(&r), 0);
  EXPECT_EQ(r.SpeedRange, 0);
  EXPECT_EQ(Unknown(a), "0");
}

}  // namespace
