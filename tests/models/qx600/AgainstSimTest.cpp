// QX600 instruments served by a strict QXSim: connection, Initialize and
// Load without an unknown or refused command in the driver's order (the
// simulator's traffic log); a settings file that gives every setting back
// after the instrument was changed; a copy between two instruments.
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <memory>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/UiConstants.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/DataLayout.h"
#include "models/common/MeasuredRecord.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/RegisterQX600.h"
#include "support/FakeApp.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace against_sim_test {

namespace {

class AgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    traffic_ = testenv::root() + QStringLiteral("/traffic600.log");
    QFile::remove(traffic_);
    cfg_.SettingsFilePath = testenv::makeDir(QStringLiteral("cfg600")) + QStringLiteral("/app.ini");
    AppServices::Get().SetConfig(&cfg_);
    app_.answer = [](int, unsigned) { return fw::IDYES; };
  }
  void TearDown() override {
    for (auto& eq : eqs_)
      if (eq && eq->DeviceId >= 0) eq->EqDisconnect(false);
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
  }

  void Serve(const QString& models, const QStringList& extra) {
    sim_.start(QStringList{QStringLiteral("/EQ:") + models, QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"),
                           QStringLiteral("/LOG:") + traffic_} +
               extra);
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }

  // Instrument i connected, checked, initialised, loaded and registered.
  // No identification row names a QX600E, so the connection's model check
  // cannot pass for one: it is reached as a settings-only link.
  CEqQX600& Connect(int i, int kind) {
    auto& eq = eqs_[std::size_t(i)];
    eq = std::make_unique<CEqQX600>();
    ConnectionSetting record = testsim::SimRecord(kind, sim_.simPort(i));
    record.SettingsOnly = kind == CEqQX600::kKindQX600E;
    EXPECT_EQ(eq->EqConnect(record, false), 0);
    if (kind != CEqQX600::kKindQX600E) {
      EXPECT_TRUE(eq->CheckEquipmentVersion(eq->Firmware, eq->IdentReply, kind));
    }
    EXPECT_EQ(eq->Initialize(1), 0);
    EXPECT_EQ(eq->Load(), 0);
    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = kind;
    entry.Model = eq->Model;
    entry.Serial = eq->Serial;
    entry.Equipment = eq.get();
    eq->RegistryIndex = i;
    cfg_.PutEquipmentEntry(i, entry);
    return *eq;
  }

  static std::string Ask(CEqQX600& eq, const char* query) {
    QString reply;
    eq.Query(eq.DeviceId, QString::fromLatin1(query), reply);
    return reply.toStdString();
  }
  static std::string Unknown(CEqQX600& eq) { return Ask(eq, ":SIMulator:UNKNown?"); }

  // The replies of every query instrument i received since the mark, asked
  // again now: the instrument's settings as the driver reads them.
  QStringList Queries(int i) {
    Ask(*eqs_[std::size_t(i)], "*OPC?");
    QStringList out;
    for (const QString& cmd : testsim::LoggedCommands(traffic_, mark_, i)) {
      if (cmd.endsWith(QLatin1Char('?')) && !cmd.startsWith(QStringLiteral(":INTEG:STAT")) &&
          !cmd.startsWith(QStringLiteral(":SYST:")) && !cmd.startsWith(QStringLiteral(":STAT")) &&
          !cmd.startsWith(QLatin1Char('*')) && !out.contains(cmd))
        out << cmd;
    }
    return out;
  }
  QStringList Replies(int i, const QStringList& queries) {
    QStringList out;
    for (const QString& q : queries)
      out << q + QStringLiteral(" ") + QString::fromStdString(Ask(*eqs_[std::size_t(i)], q.toLatin1().constData()));
    return out;
  }
  void Mark() { mark_ = QFile(traffic_).size(); }

  FakeApp app_;
  CConfigData cfg_;
  testsim::SimProcess sim_;
  std::array<std::unique_ptr<CEqQX600>, 3> eqs_;
  QString traffic_;
  qint64 mark_ = 0;
};

TEST_F(AgainstSim, EveryEditionConnectsAndLoadsWithoutAnUnknownCommand) {
  Serve(QStringLiteral("QX603,QX601,QX600E"), {QStringLiteral("/OPT:G5,DT,EX1||G5")});
  const struct {
    int kind;
    int elements;
    bool g5;
  } cases[] = {{6, 3, true}, {6, 1, false}, {13, 3, true}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    CEqQX600& eq = Connect(i, cases[i].kind);
    EXPECT_EQ(Unknown(eq), "0");
    EXPECT_EQ(Ask(eq, ":STAT:ERR?"), "0,\"No error\"");
    EXPECT_EQ(eq.ElementCount, cases[i].elements);
    EXPECT_EQ(eq.OptionG5, cases[i].g5);
    EXPECT_EQ(eq.Input.Elements[0].Module, 40);
  }
  EXPECT_EQ(eqs_[0]->OptionEX, 1);
}

TEST_F(AgainstSim, ASettingsFileGivesEverySettingBack) {
  Serve(QStringLiteral("QX603"), {QStringLiteral("/OPT:G5,DT,EX1")});
  Mark();
  CEqQX600& eq = Connect(0, 6);
  const QStringList queries = Queries(0);
  ASSERT_GT(queries.size(), 50);
  const QStringList before = Replies(0, queries);
  const QString file = testenv::makeDir(QStringLiteral("files600")) + QStringLiteral("/settings.ini");
  QFile::remove(file);
  eq.EquipmentToFile(0, file);
  // Changed by command, behind the driver's back.
  Ask(eq, "*OPC?");
  eq.Set(eq.DeviceId, QStringLiteral(":INP:CFAC 6;:INP:WIR P3W4;:RATE 2;:MEAS:AVER:TYPE LIN;:DISP:MODE TREN;"
                                     ":HARM:ORD 0,20;:INTEG:MODE CONT;:MEAS:FUNC2:UNIT \"x\"\"y\""));
  EXPECT_TRUE(eq.FileToEquipment(0, 0, file, false, 0));
  EXPECT_EQ(Replies(0, queries), before);
  EXPECT_EQ(Unknown(eq), "0");
}

TEST_F(AgainstSim, ACopyGivesTheTargetTheSourcesSettings) {
  Serve(QStringLiteral("QX603,QX603"), {QStringLiteral("/OPT:G5,DT,EX1")});
  CEqQX600& source = Connect(0, 6);
  CEqQX600& target = Connect(1, 6);
  source.Set(source.DeviceId, QStringLiteral(":INP:WIR P1W2,P3W3;:INP:VOLT:RANG:ELEM1 60;:INP:CURR:AUTO:ELEM3 ON;"
                                             ":RATE 1;:MEAS:AVER:STAT 1;:MEAS:PHAS 360;:HARM:THD FUND;"
                                             ":DISP:WAVE:TRIG:SLOP FALL;:INP:SCAL:STAT:ELEM1 1;:INP:SCAL:STAT:ELEM2 1;"
                                             ":INP:SCAL:STAT:ELEM3 1;:INP:SCAL:CT:ELEM2 2.5"));
  ASSERT_EQ(source.Load(), 0);
  EXPECT_EQ(source.CopyData(1, -1), 0);
  ASSERT_EQ(target.Load(), 0);
  QStringList copied;
  for (const char* q :
       {":INP:WIR?", ":INP:VOLT:RANG:ELEM1?", ":INP:CURR:AUTO:ELEM3?", ":RATE?", ":MEAS:AVER:STAT?", ":MEAS:PHAS?",
        ":HARM:THD?", ":DISP:WAVE:TRIG:SLOP?", ":INP:SCAL:STAT:ELEM2?", ":INP:SCAL:CT:ELEM2?"})
    copied << QString::fromLatin1(q);
  EXPECT_EQ(Replies(1, copied), Replies(0, copied));
  EXPECT_EQ(Unknown(target), "0");
}

}  // namespace

namespace {

TEST_F(AgainstSim, FirmwareBeforeOnePointTwentyOneIsRefusedWithItsText) {
  Serve(QStringLiteral("QX601"), {QStringLiteral("/OPT:"), QStringLiteral("/FIRMWARE:F1.20")});
  RegisterQX600Driver();  // the connection checks the firmware with the model's own check
  QStringList shown;
  SetMessageBoxHandler([&shown](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
    shown << text;
    return fw::IDOK;
  });
  CEqQX600 eq;
  EXPECT_EQ(eq.EqConnect(testsim::SimRecord(CEqQX600::kKindQX600, sim_.simPort(0)), false), -1);
  EXPECT_EQ(shown, QStringList{QStringLiteral("The firmware of connected QX600 is non-correspondence.")});
  EXPECT_LT(eq.DeviceId, 0);
}

}  // namespace

namespace {

// The prime block of a QX603 with G5 as the engine lays it out for the
// request mask below: the counter word, the range records, three elements
// and the sum of 17 words, 255 normal items, three distortion groups of 3,
// the PLL frequency, the vector words.
constexpr int kItems = 255;
constexpr int kMask = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000;
constexpr int kPrimeWords = 1 + 18 + 4 * 17 + kItems + 9 + 1 + 3 * 7 + 5;

models::DataLayout Qx603Layout() {
  namespace L = models::layout;
  models::DataLayout t(L::kWords, 0);
  t[L::kUpdateCounter] = 0;
  for (int e = 0; e < 3; ++e) {
    t[L::kVoltageRange + e] = 1 + 3 * e;
    t[L::kCurrentRange + e] = 10 + 3 * e;
    t[L::kElementValue + e] = 19 + 17 * e;
    t[L::kHarmonic + e] = 87 + kItems + 3 * e;
    t[L::kElementStatus + e] = 97 + kItems + 7 * e;
  }
  t[L::kSigmaValue] = 70;
  t[L::kNumericItem] = 87;
  t[L::kHarmonicExtra] = 96 + kItems;
  t[L::kSigmaStatus] = 118 + kItems;
  return t;
}

TEST_F(AgainstSim, AMeasurementBringsValuesRangesIntegrationAndAShownText) {
  Serve(QStringLiteral("QX603"), {QStringLiteral("/OPT:G5,DT,EX1")});
  CEqQX600& eq = Connect(0, CEqQX600::kKindQX600);
  ASSERT_EQ(eq.InitializeSetting(0), 0);  // the item layout, as the connection programs it
  ASSERT_EQ(eq.SetNumericFormat(1), 0);
  ASSERT_EQ(eq.SetWaveFormat(1), 0);
  ASSERT_EQ(eq.SetWaveByteOrder(), 0);
  ASSERT_EQ(eq.SetWaveStartEndPoint(), 0);
  std::vector<float> values;
  ASSERT_EQ(eq.QueryNumVal(&values), 0);
  EXPECT_GE(values.size(), std::size_t(kItems));
  ASSERT_EQ(eq.QueryNumListVal(&values, 0, 3), 0);
  EXPECT_GE(values.size(), 156u);
  ASSERT_EQ(eq.SetWaveTrace(1), 0);
  ASSERT_EQ(eq.QueryWaveVal(&values), 0);
  EXPECT_GE(values.size(), 1002u);

  // A range set and a running integration show in the range status.
  Ask(eq, "*OPC?");
  eq.Set(eq.DeviceId, QStringLiteral(":INP:VOLT:RANG:ELEM2 150;:INTEG:STAR"));
  AppState::Get().IntegrationStatus = 0;
  RangeGroup ranges[3];
  ASSERT_EQ(eq.GetPrimeRangeStatus(ranges, nullptr, nullptr), 0);
  EXPECT_EQ(ranges[1].VoltageRangeValue, 150.0f);
  EXPECT_EQ(eq.Integrate.State, qx600::CIntegrate::kStarted);
  EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 4);

  // The full block read through the layout, and a vector value shown from it.
  models::SetDataLayoutSource([](int) { return Qx603Layout(); });
  cfg_.AppHooks.MeasureEquipment = [] { return 0; };
  std::vector<float> block;
  ASSERT_EQ(eq.QueryNumPrime(&block, kPrimeWords, kMask, 0), 0);
  ASSERT_GE(block.size(), std::size_t(kPrimeWords));
  RangeGroup viaLayout[3];
  ASSERT_TRUE(eq.GetPrimeStatus(0, &block, viaLayout));
  EXPECT_EQ(viaLayout[1].VoltageRangeValue, 150.0f);
  // The word after the distortion groups is the PLL frequency of the 50 Hz
  // signal; the block carries no integration state, which stays.
  EXPECT_EQ(block[std::size_t(96 + kItems)], 50.0f);
  EXPECT_EQ(eq.Integrate.State, qx600::CIntegrate::kStarted);
  models::SetMeasuredRecordSource([&block](int, bool recorded, int, std::vector<float>& out) {
    out = block;
    return !recorded;
  });
  QString text;
  const double u = eq.GetDisplayValue(0, 0, 0, 0, &text, 0, -1);
  EXPECT_FALSE(std::isnan(u));
  EXPECT_FALSE(text.isEmpty());
  models::SetMeasuredRecordSource(nullptr);
  models::SetDataLayoutSource(nullptr);
  eq.Set(eq.DeviceId, QStringLiteral(":INTEG:STOP;:INTEG:RES"));
  EXPECT_EQ(Unknown(eq), "0");
}

}  // namespace

namespace {

TEST_F(AgainstSim, AFileReachesASecondInstrumentOnlyPastTheIntegrationGuard) {
  Serve(QStringLiteral("QX603,QX603"), {QStringLiteral("/OPT:G5,DT,EX1")});
  Mark();
  CEqQX600& source = Connect(0, CEqQX600::kKindQX600);
  CEqQX600& target = Connect(1, CEqQX600::kKindQX600);
  source.Set(source.DeviceId, QStringLiteral(":INP:CFAC 6;:RATE 2;:MEAS:PHAS 360;:DISP:MODE BAR"));
  ASSERT_EQ(source.Load(), 0);
  const QStringList queries = Queries(0);
  const QString file = testenv::makeDir(QStringLiteral("files600b")) + QStringLiteral("/settings.ini");
  QFile::remove(file);
  source.EquipmentToFile(0, file);

  // The second instrument takes the first one's place in the registry, as
  // when the file is applied to it on its own.
  registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) { e.Equipment = &target; });
  target.RegistryIndex = 0;
  // A stopped integration is kept when nobody says Yes: nothing is sent.
  target.Set(target.DeviceId, QStringLiteral(":INTEG:STAR;:INTEG:STOP"));
  app_.answer = [](int, unsigned) { return fw::IDNO; };
  const QStringList untouched = Replies(1, queries);
  EXPECT_FALSE(target.FileToEquipment(0, 0, file, false, 0));
  EXPECT_EQ(Replies(1, queries), untouched);
  // Reset, the file gives the target the source's settings.
  target.Set(target.DeviceId, QStringLiteral(":INTEG:RES"));
  EXPECT_TRUE(target.FileToEquipment(0, 0, file, false, 0));
  EXPECT_EQ(Replies(1, queries), Replies(0, queries));
  EXPECT_EQ(Unknown(target), "0");
}

}  // namespace

}  // namespace against_sim_test
