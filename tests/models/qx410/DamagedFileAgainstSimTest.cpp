// A damaged settings file applied to QX410-family instruments served by a
// strict QXSim (a QX423E and a QX133 with every option of their series, a
// QX110, a QX132): every number of the instrument's sections turned into
// text, NaN, a value out of range or 20 digits, and a section cut short.
// Afterwards every setting the instrument answers is the file's valid value
// or what it held before, its error queue is empty and it saw no unknown
// command.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <memory>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/MessageBox.h"
#include "instrument/EquipmentEntry.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/CEqQX410.h"
#include "support/DamagedFiles.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

struct Profile {
  const char* sim;     // the simulator's /EQ: name
  int kind;            // the program's model kind
  const char* setup;   // the section of the measuring setup (cut short)
  // The queries of the settings that take -7 and 99999 (the file's valid
  // values; empty: none does).
  const char* takes;
  std::function<std::unique_ptr<CEquipment>()> make;
};

void PrintTo(const Profile& p, std::ostream* os) { *os << p.sim; }

const Profile kProfiles[] = {
    // The D/A rates: -9.999E+12 to 9.999E+12.
    {"QX423EOPT", 12, "EQSETUP1", "^:AOUT:NORM:RATE\\d+\\?$", [] { return std::make_unique<CEqQX423>(7); }},
    {"QX110", 0, "EQSETUP1", "", [] { return std::make_unique<CEqQX110>(); }},
    {"QX132", 1, "EQSETUP1", "", [] { return std::make_unique<CEqQX130>(); }},
    {"QX133OPT", 1, "EQSETUP1", "", [] { return std::make_unique<CEqQX130>(); }},
};

class Qx410DamagedFile : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override {
    testlog::Start();
    traffic_ = testenv::root() + QStringLiteral("/traffic410damaged.log");
    QFile::remove(traffic_);
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().sim), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic_}))
        << sim_.errors().toStdString();
    eq_ = GetParam().make();
    CEquipment& eq = *eq_;
    ASSERT_EQ(eq.EqConnect(testsim::SimRecord(GetParam().kind, sim_.simPort(0)), false), 0);
    ASSERT_TRUE(eq.CheckEquipmentVersion(eq.Firmware, eq.IdentReply, GetParam().kind));
    ASSERT_EQ(eq.Initialize(1), 0);
    const qint64 mark = QFile(traffic_).size();
    ASSERT_EQ(eq.Load(), 0);
    testsim::Unknown(eq);  // everything before it logged
    queries_ = damagedfiles::SettingQueries(traffic_, mark, 0);
    ASSERT_GT(queries_.size(), 10);

    EquipmentEntry entry;
    entry.Enable = true;
    entry.EqID = GetParam().kind;
    entry.Kind = 1;
    entry.Model = eq.Model;
    entry.Serial = eq.Serial;
    entry.IP = kSimulatorIp;
    entry.Equipment = &eq;
    cfg_.PutEquipmentEntry(0, entry);
    AppServices::Get().SetConfig(&cfg_);
    dir_ = testenv::makeDir(QStringLiteral("damaged410"));
    valid_ = dir_ + QStringLiteral("/valid.cfg");
    QFile::remove(valid_);
    ASSERT_TRUE(eq.EquipmentToFile(0, valid_));
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    if (eq_ && eq_->DeviceId >= 0) eq_->EqDisconnect(false);
    fw::TakeMessageBoxRecords();
  }

  // Applies `file` as the file pane does (no operator): what the
  // instrument answered before and after it, its errors, its first unknown
  // command.
  void Apply(const QString& file, damagedfiles::State& before, damagedfiles::State& after, QStringList& errors) {
    CEquipment& eq = *eq_;
    before = damagedfiles::Read(eq, queries_);
    eq.FileToEquipment(0, 0, file, false, 0);
    EXPECT_EQ(testsim::Unknown(eq), "0") << file.toStdString();
    after = damagedfiles::Read(eq, queries_);
    errors = damagedfiles::Errors(eq);
  }

  testsim::SimProcess sim_;
  std::unique_ptr<CEquipment> eq_;
  CConfigData cfg_;
  QString traffic_, dir_, valid_;
  QStringList queries_;
};

// Text, NaN, infinity and 20 digits are no value any setting takes; -7 and
// 99999 only what the profile names (its answers then hold the number).
// Every other setting keeps what the instrument had.
TEST_P(Qx410DamagedFile, NumbersNoSettingTakesLeaveTheInstrumentAsItWas) {
  const QRegularExpression takes(QLatin1String(GetParam().takes));
  for (const char* text : {"abc", "nan", "inf", "12345678901234567890", "-7", "99999"}) {
    SCOPED_TRACE(text);
    const QString file = dir_ + QStringLiteral("/damaged.cfg");
    damagedfiles::Damage(valid_, file, QString::fromLatin1(text));
    damagedfiles::State before, after;
    QStringList errors;
    Apply(file, before, after, errors);
    const bool number = QByteArray(text).toDouble() == -7 || QByteArray(text).toDouble() == 99999;
    for (auto& [query, value] : after) {
      if (!number || GetParam().takes[0] == 0 || !takes.match(query).hasMatch()) continue;
      // Sent with four digits ("%1.3e").
      for (const QString& part : value.split(QLatin1Char(',')))
        EXPECT_NEAR(part.toDouble(), QByteArray(text).toDouble(), 1e-3 * 99999)
            << query.toStdString() << " " << value.toStdString();
      value = before[query];
    }
    EXPECT_EQ(damagedfiles::Changed(before, after).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(errors.join(QLatin1Char('\n')).toStdString(), "");
  }
}

// A setup section cut after its first two keys: those are sent, every key it
// lacks keeps the instrument's own value (no default takes its place).
TEST_P(Qx410DamagedFile, ACutSectionChangesOnlyWhatItHolds) {
  const QString file = dir_ + QStringLiteral("/cut.cfg");
  damagedfiles::Cut(valid_, file, QLatin1String(GetParam().setup), 2);
  damagedfiles::State before, after;
  QStringList errors;
  Apply(file, before, after, errors);
  EXPECT_EQ(damagedfiles::Changed(before, after).join(QLatin1Char('\n')).toStdString(), "");
  EXPECT_EQ(errors.join(QLatin1Char('\n')).toStdString(), "");
}

// An item of the whole (order 0) goes out with the instrument's own token
// "TOT", which the instrument also answers it with.
TEST(Qx410Items, AnItemOfTheWholeGoesOutAsTheInstrumentNamesIt) {
  testlog::Start();
  const QString traffic = testenv::root() + QStringLiteral("/traffic410items.log");
  testsim::SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:QX423EOPT"), QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"),
                         QStringLiteral("/LOG:") + traffic}))
      << sim.errors().toStdString();
  CEqQX423 eq(7);
  ASSERT_EQ(eq.EqConnect(testsim::SimRecord(12, sim.simPort(0)), false), 0);
  ASSERT_EQ(eq.Initialize(1), 0);
  const int id = eq.DeviceId;
  eq.Set(id, QStringLiteral(":NUM:NORM:ITEM1 UK,1,TOT"));
  eq.Numeric.QueryNormItem(eq, id, 1);
  ASSERT_EQ(eq.Numeric.NormalItems[0].order, 0);
  eq.Set(id, QStringLiteral(":NUM:NORM:ITEM1 NONE"));
  eq.Numeric.SetNormItem(eq, id, 1, qx410::CNumeric::kNormalKind);
  EXPECT_EQ(testsim::Ask(eq, ":NUM:NORM:ITEM1"), QStringLiteral("UK,1,TOT"));
  EXPECT_EQ(damagedfiles::Errors(eq), QStringList());
  EXPECT_EQ(testsim::Unknown(eq), "0");
  eq.EqDisconnect(false);
}

INSTANTIATE_TEST_SUITE_P(Profiles, Qx410DamagedFile, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.sim); });

}  // namespace
