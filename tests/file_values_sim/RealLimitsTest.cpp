// The numbers with limits that are reals (or counts) of the motor inputs and
// the corrected power, and the ranges that depend on the crest factor, sent
// through the drivers of the families whose test folders declare a model for
// it (tests/drivers/<folder>/<Folder>Profiles.cpp) to QXSim in strict mode
// with every option these settings need: whether from a settings file or
// from a panel, a value outside the instrument's limits never goes out, and
// what the instrument holds afterwards (read back from it) is either the
// file's valid value or its own.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/ModelDriverList.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "instrument/ModelKindTable.h"
#include "instrument/SettingRecords.h"
#include "support/FakeApp.h"
#include "support/FamilyCoverage.h"
#include "support/MainWindowRecorder.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace real_limits_test {

namespace {

struct Profile {
  const char* name;         // the simulator's /EQ: name, the model's shown name
  const char* options;      // its /OPT: (every option the rows need)
  const char* choiceQuery;  // a choice query of the connect's load
  // The program's kind of the model (its identification row); -1: none.
  int kind() const {
    for (const ModelIdentRow& row : ModelIdentRows())
      if (std::string_view(row.DisplayName) == name) return row.ModelKind;
    return -1;
  }
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

// The models the families' test folders declare for the suite.
std::vector<Profile> Profiles() {
  std::vector<Profile> out;
  for (const simprofiles::Needs& n : simprofiles::Declared())
    if (n.realLimits.model) out.push_back({n.realLimits.model, n.realLimits.options, n.realLimits.choiceQuery});
  return out;
}

// The commands the simulator refused since its start, as it reports them.
QStringList Refused(testsim::SimProcess& sim) {
  static const QRegularExpression line(QStringLiteral("^UNKNOWN \\d+ (.*)$"), QRegularExpression::MultilineOption);
  QStringList out;
  auto it = line.globalMatch(sim.errors());
  while (it.hasNext()) out << it.next().captured(1);
  return out;
}

// The first key of section `section`... whose name matches `key`, set to
// `value`; false when the file has no such key.
bool SetKey(const QString& file, const char* section, const char* key, const QByteArray& value) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  const QRegularExpression keyName(QString::fromLatin1(key));
  QByteArray out;
  bool inSection = false, done = false;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) inSection = line.startsWith(QByteArray("[") + section);
    const qsizetype eq = line.indexOf('=');
    if (inSection && !done && eq > 0 && keyName.match(QString::fromLatin1(line.left(eq))).hasMatch()) {
      out += line.left(eq + 1) + value + '\n';
      done = true;
      continue;
    }
    out += raw + '\n';
  }
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.write(out);
  return done;
}

// The log's lines of failures and skips, for a failure's message.
std::string Troubles() {
  std::string out;
  for (const QString& line : testlog::Text().split(QLatin1Char('\n')))
    if (line.contains(QLatin1String("Exception")) || line.contains(QLatin1String("Failed")) ||
        line.contains(QLatin1String("Skipped")))
      out += line.toStdString() + "\n";
  return out;
}

class RealLimits : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterDriverFolders();
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name),
                            QStringLiteral("/OPT:") + QLatin1String(GetParam().options), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    eq_ = CreateModelObject(GetParam().kind());
    ASSERT_TRUE(eq_) << GetParam().name << " has no driver";
    ASSERT_EQ(eq_->EqConnect(testsim::SimRecord(GetParam().kind(), sim_.simPort(0)), false), 0);
    ASSERT_EQ(eq_->Initialize(1), 0);
    ASSERT_EQ(eq_->Load(), 0) << Troubles();
    registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) {
      e.Equipment = eq_.get();
      e.Enable = true;
      e.EqID = GetParam().kind();
      e.Model = eq_->GetModel();
    });
    AppServices::Get().SetConfig(&cfg_);
    file_ = testenv::root() + QStringLiteral("/settings.cfg");
    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(Refused(sim_).isEmpty()) << Refused(sim_).join(QLatin1Char('\n')).toStdString();
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    if (eq_ && eq_->DeviceId >= 0) eq_->EqDisconnect(false);
    ClearModelDrivers();
    AppState::Get().SetSettingsFilePath(QString());
    AppState::Get().CommFailureReported = false;
  }
  bool Applies(const char* profiles) const {
    return QString::fromLatin1(profiles).split(QLatin1Char(' ')).contains(QLatin1String(GetParam().name));
  }
  // Part `part` of the instrument's reply to `query`, as a number.
  double Held(const char* query, int part) {
    const QString command = QString::fromLatin1(query).chopped(1);
    return testsim::Ask(*eq_, command.toLatin1().constData()).split(QLatin1Char(',')).value(part).trimmed().toDouble();
  }
  // A setting changed on the instrument behind the program's back.
  void Send(const QByteArray& command) {
    ASSERT_EQ(eq_->Set(eq_->DeviceId, QString::fromLatin1(command)), 0);
    ASSERT_EQ(testsim::Unknown(*eq_), "0") << command.toStdString();
  }
  int Posts() {
    int n = 0;
    for (const auto& m : window_.Drain()) n += m.message == fw::WM_EQUIPMENT_EXCEPTION ? 1 : 0;
    return n;
  }

  FakeApp app_;
  testsupport::MainWindowRecorder window_;
  testsim::SimProcess sim_;
  std::unique_ptr<CEquipment> eq_;
  CConfigData cfg_;
  QString file_;
};

// The models whose files and measure panel hold the corrected power.
constexpr const char* kCorrectedPower = "QX9604 QX8504";

// A number of a settings file that the instrument takes only within its
// limits: a value outside is refused before sending (the instrument keeps
// its own, the load fails with its one message), the limit itself arrives.
struct Limit {
  const char* profiles;  // the models whose files hold the key
  const char* section;   // the group section, "EQMOTOR" for "[EQMOTOR1]"
  const char* key;       // a pattern of the key's name
  const char* query;     // the instrument's query of the setting
  int part;              // the value's place in the reply
  const char* bad;
  const char* good;
};
const Limit kLimits[] = {
    // The corrected power's P1 and P2: 0.0001 to 9.9999.
    {kCorrectedPower, "EQMEASURE", "^PcParam1$", ":MEAS:PC:P1?", 0, "99999999999", "9.9999"},
    {kCorrectedPower, "EQMEASURE", "^PcParam2$", ":MEAS:PC:P2?", 0, "-7.28e+07", "0.0001"},
    // The QX9600's motor scalings: 0.0001 to 99999.9999.
    {"QX9604", "EQMOTOR", "^PmScaling1$", ":MOT1:PM:SCAL?", 0, "99999999999", "99999.9999"},
    {"QX9604", "EQMOTOR", "^SpeedScaling1$", ":MOT1:SPE:SCAL?", 0, "12600409.1954", "0.0001"},
    {"QX9604", "EQMOTOR", "^TorqueScaling2$", ":MOT2:TORQ:SCAL?", 0, "0", "2.5"},
    // Its linear scales' A: 0.001 to 1000000.
    {"QX9604", "EQMOTOR", "^SpeedLscaleAvalue1$", ":MOT1:SPE:LSC:AVAL?", 0, "0", "1000000"},
    {"QX9604", "EQMOTOR", "^TorqueLscaleAvalue2$", ":MOT2:TORQ:LSC:AVAL?", 0, "1e7", "0.001"},
    // The torque rating points: torque within +-10000, frequency 1 to 1e8.
    {"QX9604", "EQMOTOR", "^TorqueRateUpper1$", ":MOT1:TORQ:RATE:UPP?", 0, "10000.5", "-10000"},
    {"QX9604", "EQMOTOR", "^TorqueRateFreqLower1$", ":MOT1:TORQ:RATE:LOW?", 1, "0", "100000000"},
    {"QX8504", "EQMOTOR", "^TorqueRateLower$", ":MOT:TORQ:RATE:LOW?", 0, "99999999999", "10000"},
    {"QX8504", "EQMOTOR", "^TorqueRateFreqUpper$", ":MOT:TORQ:RATE:UPP?", 1, "100000001", "1"},
    // The QX8500's pulse ranges (speed 0 to 99999.9999, torque +-10000),
    // poles (1 to 99) and pulses per turn (1 to 9999).
    {"QX8504", "EQMOTOR", "^SpeedPulseRange0$", ":MOT:SPE:PRAN?", 0, "-1", "99999"},
    {"QX8504", "EQMOTOR", "^TorquePulseRange1$", ":MOT:TORQ:PRAN?", 1, "-10001", "-10000"},
    {"QX8504", "EQMOTOR", "^Pole$", ":MOT:POLE?", 0, "100", "99"},
    {"QX8504", "EQMOTOR", "^SpeedPulse$", ":MOT:SPE:PULS?", 0, "-2046689280", "9999"},
};

TEST_P(RealLimits, ANumberOutsideItsLimitsIsNotSentFromAFileAndItsLimitIs) {
  int rows = 0;
  for (const Limit& l : kLimits) {
    if (!Applies(l.profiles)) continue;
    ++rows;
    SCOPED_TRACE(std::string(l.key) + " " + l.bad + " / " + l.good);
    const double before = Held(l.query, l.part);

    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(SetKey(file_, l.section, l.key, l.bad)) << "no such key";
    app_.messages.clear();
    const int refusedBefore = static_cast<int>(Refused(sim_).size());
    EXPECT_FALSE(eq_->FileToEquipment(0, 0, file_, false, 0)) << "the value outside answered success";
    testsim::Unknown(*eq_);
    EXPECT_EQ(Refused(sim_).mid(refusedBefore), QStringList());
    EXPECT_EQ(app_.messages.size(), 1u);
    EXPECT_DOUBLE_EQ(Held(l.query, l.part), before) << "the instrument did not keep its own";

    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(SetKey(file_, l.section, l.key, l.good));
    eq_->FileToEquipment(0, 0, file_, false, 0);
    testsim::Unknown(*eq_);
    EXPECT_EQ(Refused(sim_).mid(refusedBefore), QStringList());
    const double good = QByteArray(l.good).toDouble();
    EXPECT_NEAR(Held(l.query, l.part), good, 1e-6 * std::max(1.0, std::abs(good)))
        << "the limit did not reach the instrument";
    EXPECT_EQ(Posts(), 0) << Troubles();
    AppState::Get().CommFailureReported = false;
  }
  if (rows == 0) GTEST_SKIP() << "no such number in this family's files";
}

// The corrected power's P1 in the measure panel, holding a value the
// instrument does not take: the panel's set refuses it (answers 1) and
// sends nothing; the instrument keeps its own.
TEST_P(RealLimits, APanelNeverSendsANumberOutsideItsLimits) {
  if (!Applies(kCorrectedPower)) GTEST_SKIP() << "no corrected-power panel row";
  for (const double hostile : {-7.28e+07, 1.0e11, 0.0, std::nan("")}) {
    SCOPED_TRACE(hostile);
    const double before = Held(":MEAS:PC:P1?", 0);
    MeasureParam r;
    r.Mask = 1 << panel::measure::PcP1;
    ASSERT_EQ(eq_->GetMeasureParam(&r, 0, 0, 0), 0);
    r.P1.SetRealValue(hostile);
    const int refusedBefore = static_cast<int>(Refused(sim_).size());
    EXPECT_NE(eq_->SetMeasureParam(&r, 0, 0, 0), 0) << "the panel took the value";
    testsim::Unknown(*eq_);
    EXPECT_EQ(Refused(sim_).mid(refusedBefore), QStringList());
    EXPECT_DOUBLE_EQ(Held(":MEAS:PC:P1?", 0), before);
  }
  // A value within goes out.
  MeasureParam r;
  r.Mask = 1 << panel::measure::PcP1;
  ASSERT_EQ(eq_->GetMeasureParam(&r, 0, 0, 0), 0);
  r.P1.SetRealValue(2.5);
  EXPECT_EQ(eq_->SetMeasureParam(&r, 0, 0, 0), 0);
  EXPECT_DOUBLE_EQ(Held(":MEAS:PC:P1?", 0), 2.5);
}

// A file with crest factor 6 that holds the voltage range of crest factor 3
// that crest factor 6 lacks (1000 V), and the other way round (500 V): the
// crest factor arrives, the range the instrument has no place for at that
// crest factor is not sent (it keeps its own), and the load says it was not
// applied whole.
TEST_P(RealLimits, RangesAreCheckedAgainstTheCrestFactorTheInstrumentHolds) {
  struct Way {
    const char* from;   // the crest factor of the file's ranges
    const char* to;     // the file's crest factor
    const char* range;  // element 1's voltage range in the file
  };
  for (const Way& w : {Way{"3", "6", "1000"}, Way{"6", "3", "500"}}) {
    SCOPED_TRACE(std::string("crest factor ") + w.to + " with the " + w.range + " V range");
    ASSERT_NO_FATAL_FAILURE(Send(QByteArray(":INP:CFAC ") + w.from));
    ASSERT_NO_FATAL_FAILURE(Send(":INP:VOLT:AUTO:ELEM1 0"));
    ASSERT_NO_FATAL_FAILURE(Send(QByteArray(":INP:VOLT:RANG:ELEM1 ") + w.range));
    ASSERT_EQ(eq_->Load(), 0) << Troubles();
    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(SetKey(file_, "EQINPUT", "^CrestFactor$", w.to));
    // The instrument's own range at the file's crest factor.
    ASSERT_NO_FATAL_FAILURE(Send(QByteArray(":INP:CFAC ") + w.to));
    const QString own = testsim::Ask(*eq_, ":INP:VOLT:RANG:ELEM1");
    ASSERT_NO_FATAL_FAILURE(Send(QByteArray(":INP:CFAC ") + w.from));
    ASSERT_EQ(eq_->Load(), 0) << Troubles();

    app_.messages.clear();
    const int refusedBefore = static_cast<int>(Refused(sim_).size());
    EXPECT_FALSE(eq_->FileToEquipment(0, 0, file_, false, 0)) << "a range the instrument cannot take answered success";
    testsim::Unknown(*eq_);
    EXPECT_EQ(Refused(sim_).mid(refusedBefore), QStringList());
    EXPECT_EQ(app_.messages.size(), 1u);
    EXPECT_EQ(testsim::Ask(*eq_, ":INP:CFAC"), QString::fromLatin1(w.to));
    EXPECT_EQ(testsim::Ask(*eq_, ":INP:VOLT:RANG:ELEM1"), own);
    EXPECT_EQ(Posts(), 0) << Troubles();
    AppState::Get().CommFailureReported = false;
  }
}

// A reply to a choice query that is no word of its list, but a text a
// number reader could begin to read ("NAN", "INF") or a blank: the
// connect's load fails with the query's logged error, and the setting is
// never taken as the list's first entry.
TEST_P(RealLimits, AGarbledChoiceReplyFailsTheLoad) {
  const char* query = GetParam().choiceQuery;
  ASSERT_NE(query, nullptr) << "the family's declaration names no choice query";
  for (const char* garbled : {"NAN", "INF", " ", "-inf"}) {
    SCOPED_TRACE(std::string(query) + " answered \"" + garbled + "\"");
    QString reply;
    ASSERT_EQ(eq_->Query(eq_->DeviceId,
                         QStringLiteral(":SIM:REPL \"%1\",\"%2\";:SIM:UNKN?")
                             .arg(QLatin1String(query), QLatin1String(garbled)),
                         reply),
              0);
    const auto failures = [] {
      return testlog::Count(QStringLiteral("Exception")) + testlog::Count(QStringLiteral("Group Failed"));
    };
    const int before = failures();
    EXPECT_NE(eq_->Load(), 0) << "the garbled reply was taken";
    EXPECT_GT(failures(), before) << "the failure is not logged";
    ASSERT_EQ(eq_->Query(eq_->DeviceId, QStringLiteral(":SIM:REPL:CLE;:SIM:UNKN?"), reply), 0);
  }
  EXPECT_EQ(eq_->Load(), 0) << Troubles();
}

INSTANTIATE_TEST_SUITE_P(Profiles, RealLimits, ::testing::ValuesIn(Profiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every family with a driver is in the suite, or its test folder says why
// not: a family added later gets its model there (the options its limited
// settings need, a choice query of its load).
TEST(RealLimitsProfiles, CoverEveryFamily) {
  RegisterDriverFolders();
  for (const Profile& p : Profiles()) EXPECT_GE(p.kind(), 0) << p.name << " names no model the program identifies";
  EXPECT_EQ(simprofiles::Stale(), std::vector<std::string>{});
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::realLimits, HasModelAbilities,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
  ClearModelDrivers();
}

}  // namespace

}  // namespace real_limits_test
