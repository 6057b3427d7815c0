// Replies a load goes on past without a value: the D/A rated time answered
// with fewer than three numbers, the trend's time per division answered
// with a time of no division, the QX410 resolution answered with neither
// five nor four digits, and the harmonic orders answered without the
// highest. This table lists every such reader the connect's load meets. Against two instruments of one strict QXSim
// per model: the load goes on, and the record's earlier value (which the
// instrument no longer holds) is passed on nowhere: the settings file leaves
// its keys out, loading that file back and copying onto another instrument
// send nothing for it, and the panel shows no value; a value the operator
// gives is sent, and a reply read whole makes the value the instrument's
// again.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "app/ModelDriverList.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKindTable.h"
#include "instrument/SettingRecords.h"
#include "support/FakeApp.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace unread_values_test {
namespace {

// Through the integration panel: its rated-time field.
bool RatedTimeShown(CEquipment& eq) {
  IntegrationParam r;
  r.Mask = FieldBit(panel::integration::DaTimer);
  eq.GetIntegrationParam(&r, 0, 0, 0);
  return (r.Mask & FieldBit(panel::integration::DaTimer)) != 0;
}
// The operator gives the rated time the panel's field holds.
int GiveRatedTime(CEquipment& eq) {
  IntegrationParam r;
  r.Mask = FieldBit(panel::integration::DaTimer);
  eq.GetIntegrationParam(&r, 0, 0, 0);
  r.Mask = FieldBit(panel::integration::DaTimer);
  return eq.SetIntegrationParam(&r, 0, 0, 0);
}
// Through the display panel: its resolution field.
bool ResolutionShown(CEquipment& eq) {
  Display400Param r;
  r.Mask = FieldBit(panel::display400::Resolution);
  eq.GetDisplay400Param(&r, 0, 0, 0);
  return (r.Mask & FieldBit(panel::display400::Resolution)) != 0;
}
int GiveResolution(CEquipment& eq) {
  Display400Param r;
  r.Mask = FieldBit(panel::display400::Resolution);
  eq.GetDisplay400Param(&r, 0, 0, 0);
  r.Mask = FieldBit(panel::display400::Resolution);
  return eq.SetDisplay400Param(&r, 0, 0, 0);
}

// Through the trend panel: its time per division.
bool TdivShown(CEquipment& eq) {
  DisplayTrendParam r;
  r.Mask = FieldBit(panel::displaytrend::TimeDiv);
  eq.GetDisplayTrendParam(&r, 0, 0, 0);
  return (r.Mask & FieldBit(panel::displaytrend::TimeDiv)) != 0;
}
int GiveTdiv(CEquipment& eq) {
  DisplayTrendParam r;
  r.Mask = FieldBit(panel::displaytrend::TimeDiv);
  eq.GetDisplayTrendParam(&r, 0, 0, 0);
  r.Mask = FieldBit(panel::displaytrend::TimeDiv);
  return eq.SetDisplayTrendParam(&r, 1, 0, 0);  // the first display part
}

// Through the harmonics panel: its highest-order field.
bool MaxOrderShown(CEquipment& eq) {
  HarmonicsParam r;
  r.Mask = FieldBit(panel::harmonics::MaxOrder);
  eq.GetHarmonicsParam(&r, 0, 0, 0);
  return (r.Mask & FieldBit(panel::harmonics::MaxOrder)) != 0;
}
int GiveMaxOrder(CEquipment& eq) {
  HarmonicsParam r;
  r.Mask = FieldBit(panel::harmonics::MaxOrder);
  eq.GetHarmonicsParam(&r, 0, 0, 0);
  r.Mask = FieldBit(panel::harmonics::MaxOrder);
  return eq.SetHarmonicsParam(&r, 0, 0, 0);
}

// Through the motor panel: the torque input's upper rating (its torque and
// its frequency, which one command carries).
constexpr std::uint64_t kUpperRating =
    (std::uint64_t{1} << panel::motor::RatedUpper) | (std::uint64_t{1} << panel::motor::RatedFreqUpper);
bool UpperRatingShown(CEquipment& eq) {
  MotorParam r;
  r.Mask = kUpperRating;
  eq.GetMotorParam(&r, 0, 0, 0);
  return (r.Mask & kUpperRating) != 0;
}
int GiveUpperRating(CEquipment& eq) {
  MotorParam r;
  r.Mask = kUpperRating;
  eq.GetMotorParam(&r, 0, 0, 0);
  r.Mask = kUpperRating;
  return eq.SetMotorParam(&r, 0, 0, 0);
}

struct Case {
  const char* name;     // the test's name
  const char* model;    // the simulator's /EQ: name, the model's shown name
  const char* options;  // its /OPT:
  const char* query;    // the setting's query
  const char* reply;    // a reply the load goes on past
  const char* source;   // what the source instrument is set to behind the record's back
  const char* target;   // what the target instrument holds
  const char* section;  // the settings-file section of the setting
  QStringList keys;     // its keys there
  bool (*shown)(CEquipment&);
  int (*give)(CEquipment&);
  int kind() const {
    for (const ModelIdentRow& row : ModelIdentRows())
      if (std::string_view(row.DisplayName) == model) return row.ModelKind;
    return -1;
  }
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const QStringList kIrTimeKeys = {"IrTimeHour", "IrTimeMinute", "IrTimeSecond"};
const Case kCases[] = {
    {"Qx8500RatedTime", "QX8504", "G5,DA,MTR", ":AOUT:NORM:IRT?", "1,0", ":AOUT:NORM:IRT 3,0,0", ":AOUT:NORM:IRT 5,0,0",
     "EQAOUTPUT", kIrTimeKeys, RatedTimeShown, GiveRatedTime},
    {"Qx9600RatedTime", "QX9604", "G7,DA20,MTR1", ":AOUT:NORM:IRT?", "QZXW", ":AOUT:NORM:IRT 3,0,0",
     ":AOUT:NORM:IRT 5,0,0", "EQAOUTPUT", kIrTimeKeys, RatedTimeShown, GiveRatedTime},
    {"Qx410RatedTime", "QX410", "DA4", ":AOUT:IRT?", "2", ":AOUT:IRT 3,0,0", ":AOUT:IRT 5,0,0", "EQAOUTPUT",
     kIrTimeKeys, RatedTimeShown, GiveRatedTime},
    // A time of no division.
    {"Qx8500TrendTdiv", "QX8504", "G5", ":DISP:TREN:TDIV?", "0,0,7", ":DISP:TREN:TDIV 0,0,6", ":DISP:TREN:TDIV 0,0,10",
     "EQDISPLAY", {"TrendTdiv"}, TdivShown, GiveTdiv},
    {"Qx9600TrendTdiv", "QX9604", "G7", ":DISP:TREN:TDIV?", "0,0,7", ":DISP:TREN:TDIV 0,0,6", ":DISP:TREN:TDIV 0,0,10",
     "EQDISPLAY", {"TrendTdiv"}, TdivShown, GiveTdiv},
    {"Qx600TrendTdiv", "QX603", "G5", ":DISP:TREN:TDIV?", "QZXW", ":DISP:TREN:TDIV 0,0,6", ":DISP:TREN:TDIV 0,0,10",
     "EQDISPLAY", {"TrendTdiv"}, TdivShown, GiveTdiv},
    {"Qx410Resolution", "QX410", "DA4", ":SYST:RES?", "7", ":SYST:RES 4", ":SYST:RES 4", "EQDISPLAY", {"Resolution"},
     ResolutionShown, GiveResolution},
    // Harmonic orders answered without the highest.
    {"Qx9600HarmonicOrder", "QX9604", "G7", ":HARM1:ORD?", "1", ":HARM1:ORD 1,40", ":HARM1:ORD 1,30", "EQHARMONICS",
     {"Order00", "Order01"}, MaxOrderShown, GiveMaxOrder},
    {"Qx8500HarmonicOrder", "QX8504", "G5", ":HARM:ORD?", "1", ":HARM:ORD 1,40", ":HARM:ORD 1,30", "EQHARMONICS",
     {"Order0", "Order1"}, MaxOrderShown, GiveMaxOrder},
    {"Qx600HarmonicOrder", "QX603", "G5", ":HARM:ORD?", "1", ":HARM:ORD 1,40", ":HARM:ORD 1,30", "EQHARMONICS",
     {"Order0", "Order1"}, MaxOrderShown, GiveMaxOrder},
    {"Qx410HarmonicOrder", "QX410", "G5", ":HARM:ORD?", "1", ":HARM:ORD 1,40", ":HARM:ORD 1,30", "EQHARMONICS",
     {"Order1"}, MaxOrderShown, GiveMaxOrder},
    // A list of values answered short of a part (every list setting's
    // reader, groups::Form::List).
    {"Qx8500TorqueRating", "QX8504", "MTR", ":MOT:TORQ:RATE:UPP?", "1", ":MOT:TORQ:RATE:UPP 3,200",
     ":MOT:TORQ:RATE:UPP 5,300", "EQMOTOR", {"TorqueRateUpper", "TorqueRateFreqUpper"}, UpperRatingShown,
     GiveUpperRating},
};

// The keys of the file's sections whose names start with `section`.
QStringList KeysOf(const QString& file, const QString& section) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  QStringList keys;
  bool inside = false;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromLatin1(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inside = line.mid(1).startsWith(section, Qt::CaseInsensitive);
    } else if (inside && line.contains(QLatin1Char('='))) {
      keys << line.section(QLatin1Char('='), 0, 0).trimmed();
    }
  }
  return keys;
}

class UnreadValues : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterDriverFolders();
    const Case& c = GetParam();
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(c.model), QStringLiteral("/EQCOUNT:2"),
                            QStringLiteral("/OPT:") + QLatin1String(c.options), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    for (int i = 0; i < 2; ++i) {
      auto& eq = eqs_[std::size_t(i)];
      eq = CreateModelObject(c.kind());
      ASSERT_TRUE(eq) << c.model << " has no driver";
      ASSERT_EQ(eq->EqConnect(testsim::SimRecord(c.kind(), sim_.simPort(i)), false), 0);
      ASSERT_EQ(eq->Initialize(1), 0);
      ASSERT_EQ(eq->Load(), 0);
      registrytest::EditEntry(cfg_, i, [&](EquipmentEntry& e) {
        e.Equipment = eq.get();
        e.Enable = true;
        e.EqID = c.kind();
        e.Model = eq->GetModel();
      });
    }
    AppServices::Get().SetConfig(&cfg_);
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    for (auto& eq : eqs_)
      if (eq && eq->DeviceId >= 0) eq->EqDisconnect(false);
    ClearModelDrivers();
    AppState::Get().SetSettingsFilePath(QString());
    AppState::Get().CommFailureReported = false;
  }
  void Tell(CEquipment& eq, const QString& commands) {
    QString reply;
    ASSERT_EQ(eq.Query(eq.DeviceId, commands + QStringLiteral(";:SIM:UNKN?"), reply), 0);
    ASSERT_EQ(reply.trimmed(), QStringLiteral("0")) << commands.toStdString();
  }
  // What the instrument holds (no planted reply in force).
  std::string Held(CEquipment& eq) {
    QString reply;
    eq.Query(eq.DeviceId, QLatin1String(GetParam().query), reply);
    return reply.trimmed().toStdString();
  }
  QString Save(CEquipment& eq, const char* name) {
    const QString file = testenv::root() + QLatin1Char('/') + QLatin1String(name);
    QFile::remove(file);
    EXPECT_TRUE(eq.EquipmentToFile(0, file));
    return file;
  }

  FakeApp app_;
  testsim::SimProcess sim_;
  std::array<std::unique_ptr<CEquipment>, 2> eqs_;
  CConfigData cfg_;
};

TEST_P(UnreadValues, TheLoadGoesOnAndTheEarlierValueIsPassedOnNowhere) {
  const Case& c = GetParam();
  CEquipment& source = *eqs_[0];
  CEquipment& target = *eqs_[1];
  const std::string earlier = Held(source);  // what both records hold
  // The instruments move behind the records' backs; the target's record
  // reads its own.
  ASSERT_NO_FATAL_FAILURE(Tell(source, QLatin1String(c.source)));
  ASSERT_NO_FATAL_FAILURE(Tell(target, QLatin1String(c.target)));
  ASSERT_EQ(target.Load(), 0);
  const std::string sourceHolds = Held(source), targetHolds = Held(target);
  ASSERT_NE(sourceHolds, earlier);
  ASSERT_NE(targetHolds, earlier);

  ASSERT_NO_FATAL_FAILURE(
      Tell(source, QStringLiteral(":SIM:REPL \"%1\",\"%2\"").arg(QLatin1String(c.query), QLatin1String(c.reply))));
  EXPECT_EQ(source.Load(), 0) << "a reply the load goes on past failed it";
  EXPECT_FALSE(AppState::Get().CommFailureReported);
  EXPECT_FALSE(c.shown(source)) << "the panel shows a value the instrument did not report";

  const QString file = Save(source, "unread.cfg");
  const QStringList keys = KeysOf(file, QLatin1String(c.section));
  ASSERT_FALSE(keys.isEmpty()) << "the file has no section " << c.section;
  for (const QString& key : c.keys) EXPECT_FALSE(keys.contains(key)) << key.toStdString() << " was saved";
  // The file loads back whole and moves nothing; the copy sends nothing
  // for the setting.
  EXPECT_TRUE(source.FileToEquipment(0, 0, file, true, 0));
  EXPECT_EQ(source.CopyData(1, -1), 0);
  ASSERT_NO_FATAL_FAILURE(Tell(source, QStringLiteral(":SIM:REPL:CLE")));
  EXPECT_EQ(Held(source), sourceHolds) << "the file sent the record's earlier value";
  EXPECT_EQ(Held(target), targetHolds) << "the copy sent the record's earlier value";
  EXPECT_EQ(testsim::Unknown(source), "0");
  EXPECT_EQ(testsim::Unknown(target), "0");

  // The operator's own value is sent, even the one the record held.
  ASSERT_NO_FATAL_FAILURE(
      Tell(source, QStringLiteral(":SIM:REPL \"%1\",\"%2\"").arg(QLatin1String(c.query), QLatin1String(c.reply))));
  ASSERT_EQ(source.Load(), 0);
  EXPECT_EQ(c.give(source), 0);
  ASSERT_NO_FATAL_FAILURE(Tell(source, QStringLiteral(":SIM:REPL:CLE")));
  EXPECT_EQ(Held(source), earlier) << "the operator's value was not sent";

  // A reply read whole is the instrument's value again: shown and saved.
  ASSERT_NO_FATAL_FAILURE(Tell(source, QLatin1String(c.source)));
  ASSERT_EQ(source.Load(), 0);
  EXPECT_TRUE(c.shown(source));
  const QStringList saved = KeysOf(Save(source, "read.cfg"), QLatin1String(c.section));
  for (const QString& key : c.keys) EXPECT_TRUE(saved.contains(key)) << key.toStdString() << " was not saved";
}

INSTANTIATE_TEST_SUITE_P(Models, UnreadValues, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace unread_values_test
