// The program holds the settings of the families' limit tables
// (tests/fixtures/limits) to the table's range when a settings file is
// loaded onto strict QXSim: each end arrives and is what the instrument
// holds afterwards; one step beyond either end is refused before sending
// (the load reports it, the simulator sees no refused command) and the
// instrument keeps its own value. The QX7300's file reaches the
// instrument through its setup block, the others' through commands.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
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
#include "support/FakeApp.h"
#include "support/LimitsTable.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace limits_table_test {

namespace {

struct Profile {
  const char* table;    // the family's table
  const char* name;     // the simulator's /EQ: name, the model's shown name
  const char* options;  // every option the rows need
  int kind() const {
    for (const ModelIdentRow& row : ModelIdentRows())
      if (std::string_view(row.DisplayName) == name) return row.ModelKind;
    return -1;
  }
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

const Profile kProfiles[] = {{"qx7300", "QX7304", "G6,DT,FQ,DA,MTR,AUX,HS,EX"},
                             {"qx8500", "QX8504", "G5,DT,FQ,DA,MTR"},
                             {"qx9600", "QX9604", "G7,DA20,MTR1,CC"}};

// Every family's every-option profile and its profile without options.
const Profile kEveryFamily[] = {{"qx7300", "QX7304", "G6,DT,FQ,DA,MTR,AUX,HS,EX"},
                                {"qx7300", "QX7304", ""},
                                {"qx8500", "QX8504", "G5,DT,FQ,DA,MTR"},
                                {"qx8500", "QX8504", ""},
                                {"qx9600", "QX9604", "G7,DA20,MTR1,CC"},
                                {"qx9600", "QX9604", ""},
                                {"qx600", "QX603", "G5,EX1"},
                                {"qx600", "QX603", ""},
                                {"qx410", "QX423E", "G5,DA4,EX1"},
                                {"qx410", "QX423E", ""}};

// The commands the simulator refused since its start.
int RefusedCount(testsim::SimProcess& sim) {
  static const QRegularExpression line(QStringLiteral("^UNKNOWN \\d+ "), QRegularExpression::MultilineOption);
  int n = 0;
  for (auto it = line.globalMatch(sim.errors()); it.hasNext(); it.next()) ++n;
  return n;
}

// The first key of a section starting `section` whose name matches `key`,
// set to `value`; false when the file has none.
bool SetKey(const QString& file, const QByteArray& section, const QByteArray& key, const QByteArray& value) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  const QRegularExpression keyName(QString::fromLatin1(key));
  QByteArray out;
  bool inSection = false, done = false;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) inSection = line.startsWith('[' + section);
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

// The model object connected to strict QXSim running a profile with the
// given options, registered as the configuration's first instrument.
class OnSim {
 protected:
  void Start(const Profile& p) {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterDriverFolders();
    // An empty list is an instrument without options, not the model's usual
    // ones.
    const QStringList args = {QStringLiteral("/EQ:") + QLatin1String(p.name), QStringLiteral("/STRICT"),
                              QStringLiteral("/PORT:0"), QStringLiteral("/OPT:") + QLatin1String(p.options)};
    ASSERT_TRUE(sim_.start(args)) << sim_.errors().toStdString();
    eq_ = CreateModelObject(p.kind());
    ASSERT_TRUE(eq_) << p.name << " has no driver";
    ASSERT_EQ(eq_->EqConnect(testsim::SimRecord(p.kind(), sim_.simPort(0)), false), 0);
    ASSERT_EQ(eq_->Initialize(1), 0);
    ASSERT_EQ(eq_->Load(), 0);
    registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) {
      e.Equipment = eq_.get();
      e.Enable = true;
      e.EqID = p.kind();
      e.Model = eq_->GetModel();
    });
    AppServices::Get().SetConfig(&cfg_);
    file_ = testenv::root() + QStringLiteral("/settings.cfg");
  }
  void Stop() {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    if (eq_ && eq_->DeviceId >= 0) eq_->EqDisconnect(false);
    ClearModelDrivers();
    AppState::Get().SetSettingsFilePath(QString());
    AppState::Get().CommFailureReported = false;
  }
  // The file saved now, with the key `key` of `section` set to `value`,
  // loaded back; the load's answer.
  bool LoadWith(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    EXPECT_TRUE(eq_->EquipmentToFile(0, file_));
    EXPECT_TRUE(SetKey(file_, section, key, value)) << "no key " << key.constData();
    const bool ok = eq_->FileToEquipment(0, 0, file_, false, 0);
    testsim::Unknown(*eq_);
    AppState::Get().CommFailureReported = false;
    return ok;
  }
  QByteArray Saved() {
    EXPECT_TRUE(eq_->EquipmentToFile(0, file_));
    QFile f(file_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  FakeApp app_;
  testsim::SimProcess sim_;
  std::unique_ptr<CEquipment> eq_;
  CConfigData cfg_;
  QString file_;
};

class LimitsTable : public ::testing::TestWithParam<Profile>, protected OnSim {
 protected:
  void SetUp() override { Start(GetParam()); }
  void TearDown() override { Stop(); }
  double Held(const limitstable::Row& r) {
    return testsim::Ask(*eq_, r.Query().chopped(1).constData()).split(QLatin1Char(',')).value(r.Part()).trimmed().toDouble();
  }
  // The instrument's file with the row's key set to `value`, loaded back;
  // the load's answer.
  bool Load(const limitstable::Row& r, double value) { return LoadText(r, limitstable::Number(value)); }
  bool LoadText(const limitstable::Row& r, const QByteArray& value) { return LoadWith(r.section, r.key, value); }
  // Commands the instrument takes behind the record's back.
  void Tell(const QByteArray& commands) {
    QString reply;
    ASSERT_EQ(eq_->Query(eq_->DeviceId, QString::fromLatin1(commands) + QStringLiteral(";:SIM:UNKN?"), reply), 0);
  }
  // The instrument's reply to the row's query; empty when it gives none (a
  // setting the profile lacks).
  QString Reply(const limitstable::Row& r) {
    QString reply;
    eq_->Query(eq_->DeviceId, QString::fromLatin1(r.Query()) + QStringLiteral(";:SIM:UNKN?"), reply);
    const QStringList parts = reply.split(QLatin1Char(';'));
    return parts.size() == 2 ? parts[0].trimmed() : QString();
  }
  // The connect's load with the row's query answering `reply` once: true
  // when the load asked it (the planted reply is gone), with the load's
  // answer in `loaded`.
  bool LoadReplying(const limitstable::Row& r, const QString& reply, int& loaded) {
    Tell(":SIM:REPL \"" + r.Query() + "\",\"" + reply.toLatin1() + "\",1");
    loaded = eq_->Load();
    AppState::Get().CommFailureReported = false;
    return Reply(r) != reply;
  }
  // The connect's load with the setup block's reply carrying `value` in
  // the row's field once, in the field's own form: true when the load read
  // the block, with the load's answer in `loaded`.
  bool LoadPlanting(const limitstable::Row& r, double value, int& loaded) {
    return LoadPlanting(r.blockOffset, r.BlockForm(), r.BlockWord(value), loaded);
  }
  bool LoadPlanting(int offset, const QByteArray& form, const QByteArray& word, int& loaded) {
    const int read = BlocksRead();
    Tell(":SIM:REPL:BLOC " + QByteArray::number(offset) + ',' + form + ',' + word);
    loaded = eq_->Load();
    AppState::Get().CommFailureReported = false;
    return BlocksRead() > read;
  }
  int BlocksRead() {
    QString reply;
    eq_->Query(eq_->DeviceId, QStringLiteral(":SIM:COUN? \"SYST:SET?\""), reply);
    return reply.trimmed().toInt();
  }
  // The row's value in the file saved now; nullopt when the row has no key
  // or the file leaves it out.
  std::optional<double> SavedValue(const limitstable::Row& r) { return SavedValue(r.section, r.key); }
  std::optional<double> SavedValue(const QByteArray& section, const QByteArray& key) {
    if (section.isEmpty()) return std::nullopt;
    const QRegularExpression keyName(QString::fromLatin1(key));
    bool inSection = false;
    for (const QByteArray& raw : Saved().split('\n')) {
      const QByteArray line = raw.trimmed();
      if (line.startsWith('[')) inSection = line.startsWith('[' + section);
      const qsizetype eq = line.indexOf('=');
      if (inSection && eq > 0 && keyName.match(QString::fromLatin1(line.left(eq))).hasMatch())
        return line.mid(eq + 1).toDouble();
    }
    return std::nullopt;
  }
};

// The limit tables on the read road, over every family's profiles.
class ReadRoad : public LimitsTable {};

// A settings file's value for a setting the instrument lacks the option
// for (the external current sensor's ratio; on a QX410 also its sensor
// range list and range jump) is never sent. The file keeps it: a value the
// option's set takes stays, and the next save writes it back; any other is
// refused as it is with the option (the load says so) and the next save
// holds the record's own. (A connected QX9600 always has the sensor input.)
struct OptionValue {
  Profile profile;  // without the option
  const char* section;
  const char* key;  // a pattern of the key's name
  const char* value;
  bool kept;
};
void PrintTo(const OptionValue& v, std::ostream* os) { *os << v.profile.name << ' ' << v.key << '=' << v.value; }

constexpr Profile kQx423E{"qx410", "QX423E", "G5"};
constexpr Profile kQx7304{"qx7300", "QX7304", "G6,DT,FQ,DA,MTR,AUX,HS"};
constexpr Profile kQx603{"qx600", "QX603", "G5,DT,FQ"};
const OptionValue kWithoutTheirOption[] = {
    {kQx423E, "EQSCALING", "^CurrentSensorRatio0$", "2.500000", true},
    {kQx423E, "EQSCALING", "^CurrentSensorRatio0$", "-7.000000", false},
    {kQx423E, "EQSCALING", "^CurrentSensorRatio2$", "10000.000000", false},
    {kQx423E, "EQINPUT", "^ExSensorEnable$", "2.5E+00,5.0E+00", true},
    {kQx423E, "EQINPUT", "^ExSensorEnable$", "1", false},
    {kQx423E, "EQINPUT", "^ExSensorJump$", "20", true},
    {kQx423E, "EQINPUT", "^ExSensorJump$", "3", false},
    {kQx7304, "EQINPUT", "^CurrentSensorRatio1$", "2.500000", true},
    {kQx7304, "EQINPUT", "^CurrentSensorRatio4$", "-7.000000", false},
    {kQx603, "EQINPUT", "^CurrentSensorRatio1$", "2.500000", true},
    {kQx603, "EQINPUT", "^CurrentSensorRatio3$", "0.000000", false},
};

class WithoutTheOption : public ::testing::TestWithParam<OptionValue>, protected OnSim {
 protected:
  void SetUp() override { Start(GetParam().profile); }
  void TearDown() override { Stop(); }
};

// The values of a saved file's keys in sections starting `section` whose
// names match `key`.
QList<std::pair<QByteArray, QByteArray>> KeysOf(const QByteArray& file, const QByteArray& section,
                                                const QByteArray& key) {
  QList<std::pair<QByteArray, QByteArray>> out;
  const QRegularExpression name(QString::fromLatin1(key));
  bool inSection = section.isEmpty();  // empty: lines of no section
  for (const QByteArray& raw : file.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) inSection = !section.isEmpty() && line.startsWith('[' + section);
    const qsizetype eq = line.indexOf('=');
    if (inSection && eq > 0 && name.match(QString::fromLatin1(line.left(eq))).hasMatch())
      out.append({line.left(eq), line.mid(eq + 1)});
  }
  return out;
}

// The keys beyond the table's that a saved file holds of a ranged setting:
// the settings a missing option leaves in the file (the row of the same
// setting gives the range).
struct ExtraKey {
  const char* table;
  const char* setting;
  const char* section;
  const char* key;
};
const ExtraKey kExtraKeys[] = {{"qx7300", "CurrentSensorRatio", "EQINPUT", "^CurrentSensorRatio\\d$"},
                               {"qx600", "CurrentSensorRatio", "EQINPUT", "^CurrentSensorRatio\\d$"},
                               {"qx410", "CurrentSensorRatio", "EQSCALING", "^CurrentSensorRatio\\d$"}};

// Every value of `file` that lies outside the range of its row of the
// family's table, one line each; the number of values checked.
QString OutsideTheirRows(const char* table, const QByteArray& profile, const QByteArray& file, int* checked) {
  QString out;
  const QList<limitstable::Row> rows = limitstable::Load(table);
  const auto check = [&](const limitstable::Row& r, const QByteArray& section, const QByteArray& key) {
    for (const auto& [name, text] : KeysOf(file, section, key)) {
      ++*checked;
      bool number = false;
      const double v = text.trimmed().toDouble(&number);
      const double slack = 1e-9 * std::max(std::abs(r.low), std::abs(r.high));
      if (!number || !(v >= r.low - slack && v <= r.high + slack))
        out += QStringLiteral("%1 %2=%3 outside %4..%5\n")
                   .arg(QLatin1String(section), QLatin1String(name), QLatin1String(text))
                   .arg(r.low)
                   .arg(r.high);
    }
  };
  for (const limitstable::Row& r : rows)
    if (r.ranged && !r.section.isEmpty() && r.For(profile)) check(r, r.section, r.key);
  for (const ExtraKey& k : kExtraKeys) {
    if (std::string_view(k.table) != table) continue;
    for (const limitstable::Row& r : rows)
      if (r.ranged && r.setting == k.setting) {
        check(r, k.section, k.key);
        break;
      }
  }
  return out;
}

// Each family with every option and with none.
const Profile kEveryProfile[] = {
    {"qx7300", "QX7304", "G6,DT,FQ,DA,MTR,AUX,HS,EX"}, {"qx7300", "QX7304", ""},
    {"qx8500", "QX8504", "G6,DT,FQ,DA,MTR,FL,CC"},     {"qx8500", "QX8504", ""},
    {"qx9600", "QX9604", "G7,DA20,MTR1,MTR2,CC,DS"},   {"qx9600", "QX9604", ""},
    {"qx600", "QX603", "G5,DT,FQ,EX1"},                {"qx600", "QX603", ""},
    {"qx410", "QX423E", "EX2,G5,DA12,C1,C2,C7"},       {"qx410", "QX423E", ""},
};

class SavedFile : public ::testing::TestWithParam<Profile>, protected OnSim {
 protected:
  void TearDown() override { Stop(); }
};

}  // namespace

TEST_P(LimitsTable, AFileTakesEachEndOfARangeAndNothingBeyondReachesTheInstrument) {
  int rows = 0;
  for (const limitstable::Row& r : limitstable::Load(GetParam().table)) {
    if (!r.ranged || r.section.isEmpty() || !r.For(GetParam().name)) continue;
    ++rows;
    SCOPED_TRACE(r.setting.toStdString());
    for (const double edge : limitstable::Legal(r)) {
      Load(r, edge);
      EXPECT_NEAR(Held(r), edge, r.step / 2 + 1e-9 * std::abs(edge)) << "the end " << edge << " did not arrive";
    }
    for (const double beyond : limitstable::Beyond(r)) {
      const double before = Held(r);
      const int refused = RefusedCount(sim_);
      EXPECT_FALSE(Load(r, beyond)) << beyond << " answered success";
      EXPECT_EQ(RefusedCount(sim_), refused) << beyond << " was sent";
      EXPECT_EQ(Held(r), before) << beyond << " moved the instrument";
    }
  }
  EXPECT_GT(rows, 0) << "no row with a settings-file key";
}

// A text the instrument holds to n characters: a file's text of n arrives,
// one of n + 1 is refused before sending and the instrument keeps its own.
TEST_P(LimitsTable, AFileTakesATextOfItsLengthAndNothingLongerReachesTheInstrument) {
  int rows = 0;
  for (const limitstable::Row& r : limitstable::Load(GetParam().table)) {
    if (r.chars == 0 || r.section.isEmpty() || !r.For(GetParam().name)) continue;
    ++rows;
    SCOPED_TRACE(r.setting.toStdString());
    const QByteArray longest(r.chars, 'W');
    LoadText(r, longest);
    const QString held = testsim::Ask(*eq_, r.Query().chopped(1).constData());
    EXPECT_EQ(held, QString::fromLatin1(limitstable::Text(r.chars))) << "the text did not arrive";
    const int refused = RefusedCount(sim_);
    EXPECT_FALSE(LoadText(r, longest + 'X')) << "a longer text answered success";
    EXPECT_EQ(RefusedCount(sim_), refused) << "a longer text was sent";
    EXPECT_EQ(testsim::Ask(*eq_, r.Query().chopped(1).constData()), held) << "a longer text moved the instrument";
  }
  EXPECT_GT(rows, 0) << "no text row with a settings-file key";
}

// The read road: QXSim answers each end of a row's range in its own digits
// (it holds the end), and one step beyond (a planted reply: strict QXSim
// holds no such value). An end is kept: the load reads it, the saved file
// holds it and gives it back to the instrument. A reply beyond is refused or
// left unread: the saved file holds nothing outside the range and loads back
// without a refused command, the instrument staying within the range. A row
// the connect's load reads from the QX7300's setup block is replied there,
// in the field's own form. Rows the profile lacks are left to the option
// tests.
TEST_P(ReadRoad, AReplyOfEachEndIsKeptAndNoReplyBeyondReachesAFileOrTheInstrument) {
  int rows = 0;
  for (const limitstable::Row& r : limitstable::Load(GetParam().table)) {
    if (!r.ranged || !r.For(GetParam().name)) continue;
    SCOPED_TRACE(r.setting.toStdString());
    // A setting the profile lacks (its option, its edition) is refused and
    // has no reply to give.
    const int refusedBefore = RefusedCount(sim_);
    for (const QByteArray& b : r.before) Tell(b);
    const QList<double> ends = limitstable::Legal(r);
    for (const double end : ends) Tell(r.With(limitstable::Number(end)));
    if (RefusedCount(sim_) != refusedBefore) continue;
    QString text[2];
    for (int k = 0; k < 2; ++k) {
      Tell(r.With(limitstable::Number(ends[k])));
      text[k] = Reply(r);
    }
    if (text[0].isEmpty() || text[1].isEmpty()) continue;
    const double tolerance = r.step / 2 + 1e-9 * std::max(std::abs(r.low), std::abs(r.high));
    bool asked = true, inBlock = false;
    for (int k = 0; k < 2 && asked; ++k) {
      // The instrument holds the other end; the reply is this end's.
      Tell(r.With(limitstable::Number(ends[1 - k])));
      int loaded = 0;
      if (inBlock) {
        asked = LoadPlanting(r, ends[k], loaded);
      } else {
        asked = LoadReplying(r, text[k], loaded);
        if (!asked && k == 0 && r.blockOffset >= 0) {
          inBlock = true;
          Tell(r.With(limitstable::Number(ends[1 - k])));
          asked = LoadPlanting(r, ends[k], loaded);
        }
      }
      if (!asked) break;
      SCOPED_TRACE(inBlock ? "in the setup block" : "replied to its query");
      EXPECT_EQ(loaded, 0) << text[k].toStdString() << " (the end " << ends[k] << ") was refused";
      if (const std::optional<double> saved = SavedValue(r)) {
        EXPECT_NEAR(*saved, ends[k], tolerance) << "the end replied " << text[k].toStdString() << " was saved so";
        const int refused = RefusedCount(sim_);
        EXPECT_TRUE(eq_->FileToEquipment(0, 0, file_, false, 0)) << "the saved end was refused";
        testsim::Unknown(*eq_);
        AppState::Get().CommFailureReported = false;
        EXPECT_EQ(RefusedCount(sim_), refused);
        EXPECT_NEAR(Held(r), ends[k], tolerance) << "the saved end did not reach the instrument";
      }
    }
    if (!asked) continue;
    ++rows;
    for (const double beyond : limitstable::Beyond(r)) {
      QString planted;
      int loaded = 0;
      if (inBlock) {
        planted = QStringLiteral("%1 in the block").arg(beyond);
        ASSERT_TRUE(LoadPlanting(r, beyond, loaded));
      } else {
        QStringList parts = Reply(r).split(QLatin1Char(','));
        ASSERT_LT(r.Part(), parts.size()) << "the reply has no part for the row";
        parts[r.Part()] = QString::fromLatin1(limitstable::Number(beyond));
        planted = parts.join(QLatin1Char(','));
        ASSERT_TRUE(LoadReplying(r, planted, loaded));
      }
      if (const std::optional<double> saved = SavedValue(r)) {
        EXPECT_GE(*saved, r.low - 1e-9 * std::abs(r.low)) << planted.toStdString() << " was saved so";
        EXPECT_LE(*saved, r.high + 1e-9 * std::abs(r.high)) << planted.toStdString() << " was saved so";
      }
      const int refused = RefusedCount(sim_);
      eq_->FileToEquipment(0, 0, file_, false, 0);
      testsim::Unknown(*eq_);
      AppState::Get().CommFailureReported = false;
      EXPECT_EQ(RefusedCount(sim_), refused) << "after " << planted.toStdString() << " the file sent a refused value";
      // The range holds in the state the row's first commands set up, which
      // the file's other settings may leave.
      if (r.before.isEmpty()) {
        EXPECT_GE(Held(r), r.low - tolerance);
        EXPECT_LE(Held(r), r.high + tolerance);
      }
    }
  }
  EXPECT_GT(rows, 0) << "the connect's load read no row";
}

// A list word of the QX7300's setup block outside its list names no
// choice of the instrument's: the record keeps nothing of it, nothing passes
// it on (the saved file gives the instrument nothing it refuses, and the
// instrument keeps its own), and a setting that carries a read mark leaves
// its key out of the file until a word of its list is read again.
struct ListWord {
  const char* setting;
  int offset;  // a 16-bit word of the block
  int beyond;  // a word past the list
  int last;    // the list's last position
  const char* section;
  const char* key;    // a pattern of the key's name
  const char* query;  // what the instrument holds (its query's header)
  // The file leaves the key out while it is unread; the instrument is moved
  // first (`move`) off the value the record holds, which a file that gave
  // the record's value back would send.
  bool unread;
  const char* move;
};
const ListWord kListWords[] = {
    {"integration mode", 27232, 4, 3, "EQINTEGRATE", "^AutoMode$", ":INTEG:MODE", true, ":INTEG:MODE CONT"},
    {"independent integration", 27234, 2, 1, "EQINTEGRATE", "^Independent$", ":INTEG:IND", true, nullptr},
    {"auto calibration", 27740, 2, 1, "EQINTEGRATE", "^AutoCal$", ":INTEG:ACAL", true, ":INTEG:ACAL ON"},
    {"watt-hour type of element 1", 27748, 2, 1, "EQINTEGRATE", "^WPType0$", ":INTEG:WPTY:ELEM1", true,
     ":INTEG:WPTY:ELEM1 SOLD"},
    {"Q mode of element 1", 27728, 5, 4, "EQINTEGRATE", "^QMode0$", ":INTEG:QMOD:ELEM1", true,
     ":INTEG:QMOD:ELEM1 DC"},
    {"display mode", 0x0e00, 99, -1, "EQDISPLAY", "^Mode$", ":DISP:MODE", false, nullptr},
    {"wave format", 0x63e0, 5, 4, "EQDISPLAY", "^WaveFormat$", ":DISP:WAVE:FORM", false, nullptr},
    {"frequency filter of element 1", 242, 3, 2, "EQINPUT", "^FreqFilter1$", ":INP:FILT:FREQ:ELEM1", false, nullptr},
};

class BlockListWords : public LimitsTable {};

TEST_P(BlockListWords, AWordOutsideItsListIsKeptNowhereAndAWordOfItIsKept) {
  for (const ListWord& w : kListWords) {
    SCOPED_TRACE(w.setting);
    const std::optional<double> before = SavedValue(w.section, w.key);
    ASSERT_TRUE(before) << "the file has no key " << w.key;
    if (w.move != nullptr) Tell(w.move);
    const QString held = testsim::Ask(*eq_, w.query);
    int loaded = 0;
    ASSERT_TRUE(LoadPlanting(w.offset, "I16", QByteArray::number(w.beyond), loaded));
    const std::optional<double> saved = SavedValue(w.section, w.key);
    if (w.unread)
      EXPECT_FALSE(saved) << "the word " << w.beyond << " was saved as " << *saved;
    else
      EXPECT_EQ(saved, before) << "the word " << w.beyond << " moved the record";
    const int refused = RefusedCount(sim_);
    eq_->FileToEquipment(0, 0, file_, false, 0);
    testsim::Unknown(*eq_);
    AppState::Get().CommFailureReported = false;
    EXPECT_EQ(RefusedCount(sim_), refused) << "the file sent a refused value";
    EXPECT_EQ(testsim::Ask(*eq_, w.query), held) << "the instrument's setting moved";
    if (w.last < 0) continue;
    // A word of the list is the instrument's again.
    ASSERT_TRUE(LoadPlanting(w.offset, "I16", QByteArray::number(w.last), loaded));
    EXPECT_EQ(SavedValue(w.section, w.key), std::optional<double>(w.last)) << "the last position was not kept";
  }
}

TEST_P(WithoutTheOption, AFileValueIsNeverSentAndKeptOnlyWhereTheOptionsSetTakesIt) {
  const OptionValue& v = GetParam();
  ASSERT_FALSE(eq_->IsOptionEX());
  const QByteArray before = Saved();
  const int refused = RefusedCount(sim_);
  const bool loaded = LoadWith(v.section, v.key, v.value);
  EXPECT_EQ(RefusedCount(sim_), refused) << "the value was sent";
  EXPECT_EQ(loaded, v.kept) << (v.kept ? "the load reported a value it kept" : "the load hid the refused value");
  const QList<QByteArray> was = before.split('\n');
  QByteArray changed;
  for (const QByteArray& line : Saved().split('\n'))
    if (!was.contains(line)) changed += line.trimmed() + '\n';
  if (v.kept) {
    const auto keys = KeysOf(changed, "", v.key);
    ASSERT_EQ(keys.size(), 1) << "the file saved after the load differs in:\n" << changed.constData();
    EXPECT_EQ(keys[0].second, QByteArray(v.value));
    EXPECT_EQ(changed.count('\n'), 1) << changed.constData();
  } else {
    EXPECT_TRUE(changed.isEmpty()) << "the file saved after the load differs in:\n" << changed.constData();
  }
}

// A file saved from any profile, after its connect (whole, or with a
// garbled reply the load met) or from a record never read, holds no value
// outside its row of the family's limit table.
TEST_P(SavedFile, HoldsNoValueOutsideItsRowAfterAConnectOrFromAFreshRecord) {
  const Profile& p = GetParam();
  int checked = 0;
  {
    SCOPED_TRACE("connected");
    Start(p);
    const QString outside = OutsideTheirRows(p.table, p.name, Saved(), &checked);
    EXPECT_TRUE(outside.isEmpty()) << outside.toStdString();
  }
  {
    // The load meets one garbled reply at a time: the family's own garbled
    // query, then each ranged row's query answered with no number, and each
    // whose reply has several parts answered short of its last. Whether the
    // load fails or goes on past it, the file saved after holds nothing the
    // instrument did not give within its range.
    using Garble = std::pair<QByteArray, QByteArray>;
    QList<Garble> garbles;
    if (const simprofiles::Needs* n = simprofiles::Find(p.name); n && n->fileValues.query)
      garbles.append(Garble(n->fileValues.query, n->fileValues.garbled));
    for (const limitstable::Row& r : limitstable::Load(p.table)) {
      if (!r.ranged || !r.For(p.name)) continue;
      garbles.append(Garble(r.Query(), "NAN"));
      // A setting the profile lacks gives no reply (the simulator's own
      // query after it answers in any case).
      QString held;
      eq_->Query(eq_->DeviceId, QString::fromLatin1(r.Query()) + QStringLiteral(";:SIM:UNKN?"), held);
      const QStringList answers = held.split(QLatin1Char(';'));
      const QStringList parts = answers.size() == 2 ? answers[0].trimmed().split(QLatin1Char(',')) : QStringList();
      if (parts.size() > 1) garbles.append(Garble(r.Query(), parts.mid(0, parts.size() - 1).join(QLatin1Char(',')).toLatin1()));
    }
    QString answer;
    for (const auto& [query, reply] : garbles) {
      SCOPED_TRACE("garbled " + query.toStdString() + " " + reply.toStdString());
      ASSERT_EQ(eq_->Query(eq_->DeviceId,
                           QStringLiteral(":SIM:REPL \"%1\",\"%2\",1;:SIM:UNKN?")
                               .arg(QLatin1String(query), QLatin1String(reply)),
                           answer),
                0);
      eq_->Load();
      ASSERT_EQ(eq_->Query(eq_->DeviceId, QStringLiteral(":SIM:REPL:CLE;:SIM:UNKN?"), answer), 0);
      AppState::Get().CommFailureReported = false;
      const QString outside = OutsideTheirRows(p.table, p.name, Saved(), &checked);
      EXPECT_TRUE(outside.isEmpty()) << outside.toStdString();
    }
    Stop();
  }
  {
    SCOPED_TRACE("fresh");
    RegisterDriverFolders();
    std::unique_ptr<CEquipment> fresh = CreateModelObject(p.kind());
    ASSERT_TRUE(fresh);
    registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) {
      e.Equipment = fresh.get();
      e.Enable = true;
      e.EqID = p.kind();
      e.Model = fresh->GetModel();
    });
    AppServices::Get().SetConfig(&cfg_);
    file_ = testenv::root() + QStringLiteral("/fresh.cfg");
    ASSERT_TRUE(fresh->EquipmentToFile(0, file_));
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString outside = OutsideTheirRows(p.table, p.name, f.readAll(), &checked);
    EXPECT_TRUE(outside.isEmpty()) << outside.toStdString();
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
  }
  EXPECT_GT(checked, 0) << "no key of the table in the saved files";
}

INSTANTIATE_TEST_SUITE_P(Profiles, SavedFile, ::testing::ValuesIn(kEveryProfile),
                         [](const ::testing::TestParamInfo<Profile>& i) {
                           return std::string(i.param.name) + (*i.param.options ? "EveryOption" : "NoOption");
                         });

INSTANTIATE_TEST_SUITE_P(Settings, WithoutTheOption, ::testing::ValuesIn(kWithoutTheirOption),
                         [](const ::testing::TestParamInfo<OptionValue>& i) {
                           std::string out = i.param.profile.name;
                           for (const char* c = i.param.key; *c != '\0'; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) out += *c;
                           return out + (i.param.kept ? "Kept" : "Refused") + std::to_string(i.index);
                         });

INSTANTIATE_TEST_SUITE_P(Families, LimitsTable, ::testing::ValuesIn(kProfiles),
                         [](const ::testing::TestParamInfo<Profile>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Qx7300, BlockListWords, ::testing::Values(kEveryFamily[0]),
                         [](const ::testing::TestParamInfo<Profile>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Families, ReadRoad, ::testing::ValuesIn(kEveryFamily),
                         [](const ::testing::TestParamInfo<Profile>& i) {
                           return std::string(i.param.name) + (*i.param.options == '\0' ? "NoOption" : "EveryOption");
                         });

}  // namespace limits_table_test
