// Settings files whose values no instrument takes, loaded through every
// family's driver into QXSim in strict mode (which reports every command it
// refuses): nothing the instrument must refuse is sent, the load goes on
// past each refused value and ends with a failure and one message, and no
// communication failure is posted for a bad value.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string_view>

#include "app/ModelDriverList.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelKindTable.h"
#include "models/common/SetupBlock.h"
#include "support/FakeApp.h"
#include "support/FamilyCoverage.h"
#include "support/MainWindowRecorder.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

struct Profile {
  const char* name;  // the simulator's /EQ: name, the model's shown name
  // A query of the connect's load and a garbled reply to it.
  const char* query;
  const char* garbled;
  bool highSpeed = false;  // option HS: the high-speed capture's commands answer
  // The program's kind of the model (its identification row); -1: none.
  int kind() const {
    for (const ModelIdentRow& row : ModelIdentRows())
      if (std::string_view(row.DisplayName) == name) return row.ModelKind;
    return -1;
  }
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

// The rows the families' test folders declare with their simulator profiles
// (tests/drivers/<folder>/<Folder>Profiles.cpp).
std::vector<Profile> Profiles() {
  std::vector<Profile> out;
  for (const simprofiles::Needs& n : simprofiles::Declared())
    if (n.fileValues.model) out.push_back({n.fileValues.model, n.fileValues.query, n.fileValues.garbled});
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

// Every value of the group sections of `file` replaced by `value` (each
// part of a comma list); the identification and registry sections kept.
void Plant(const QString& file, const QString& value) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  QByteArray out;
  bool group = false;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) {
      group = line.startsWith("[EQ") && !line.startsWith("[EQVERSION") && !line.startsWith("[EQUIPMENT");
    } else if (group && line.contains('=')) {
      const qsizetype eq = line.indexOf('=');
      const int parts = static_cast<int>(line.mid(eq + 1).count(',')) + 1;
      QStringList values;
      for (int k = 0; k < parts; ++k) values << value;
      out += line.left(eq + 1) + values.join(QLatin1Char(',')).toLatin1() + '\n';
      continue;
    }
    out += raw + '\n';
  }
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(out);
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

// Every group section of `file` cut after its first half of keys, as a
// write that stopped in the middle leaves it.
void CutSections(const QString& file) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  // The keys of each section, to know where its half lies.
  QList<QList<QByteArray>> sections;
  for (const QByteArray& raw : lines) {
    if (raw.trimmed().startsWith('[') || sections.isEmpty()) sections.append(QList<QByteArray>());
    sections.back().append(raw);
  }
  QByteArray out;
  for (const QList<QByteArray>& s : sections) {
    const QByteArray head = s.front().trimmed();
    const bool group = head.startsWith("[EQ") && !head.startsWith("[EQVERSION") && !head.startsWith("[EQUIPMENT");
    const qsizetype keep = group ? 1 + (s.size() - 1) / 2 : s.size();
    for (qsizetype k = 0; k < keep; ++k) out += s[k] + '\n';
  }
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(out);
}

class FileValues : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterDriverFolders();
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    eq_ = CreateModelObject(GetParam().kind());
    ASSERT_TRUE(eq_);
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

// Every value of every group section planted with one value no
// instrument takes (or no number at all): nothing the instrument refuses
// is sent, no refused value stops the load or posts a communication
// failure, and the load ends with a failure and its one message.
TEST_P(FileValues, EveryFieldOutOfRangeIsSkippedNotSent) {
  for (const char* value : {"99999", "-7", "99999999999", "nan", "text"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    Plant(file_, QString::fromLatin1(value));
    app_.messages.clear();
    const int failedBefore = testlog::Count(QStringLiteral("Group Failed"));
    const int skippedBefore = testlog::Count(QStringLiteral("Values Skipped"));
    const int before = static_cast<int>(Refused(sim_).size());
    const bool loaded = eq_->FileToEquipment(0, 0, file_, false, 0);
    testsim::Unknown(*eq_);  // every command logged
    const QStringList refused = Refused(sim_).mid(before);
    EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused:\n" << refused.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(app_.messages.size(), 1u);
    EXPECT_EQ(testlog::Count(QStringLiteral("Group Failed")), failedBefore) << Troubles();
    EXPECT_EQ(testlog::Count(QStringLiteral("Values Skipped")), skippedBefore + 1) << Troubles();
    EXPECT_EQ(Posts(), 0) << Troubles();
    AppState::Get().CommFailureReported = false;
  }
}

// Sections cut in the middle: the keys they lost send nothing the
// instrument refuses (no default it cannot take stands in for them), and
// no communication failure is posted.
TEST_P(FileValues, SectionsCutInTheMiddleSendNothingTheInstrumentRefuses) {
  CutSections(file_);
  const int before = static_cast<int>(Refused(sim_).size());
  eq_->FileToEquipment(0, 0, file_, false, 0);
  testsim::Unknown(*eq_);
  const QStringList refused = Refused(sim_).mid(before);
  EXPECT_TRUE(refused.isEmpty()) << refused.size() << " refused:\n" << refused.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(testlog::Count(QStringLiteral("Group Failed")), 0) << Troubles();
  EXPECT_EQ(Posts(), 0) << Troubles();
}

// A garbled reply (a token no list holds, "NAN" for a real) to a query of
// the connect's load fails the load with a logged exception: the value is
// never stored, saved or sent back.
TEST_P(FileValues, AGarbledReplyFailsTheLoad) {
  QString reply;
  ASSERT_EQ(eq_->Query(eq_->DeviceId,
                       QStringLiteral(":SIM:REPL \"%1\",\"%2\";:SIM:UNKN?")
                           .arg(QLatin1String(GetParam().query), QLatin1String(GetParam().garbled)),
                       reply),
            0);
  const auto failures = [] {
    return testlog::Count(QStringLiteral("Exception")) + testlog::Count(QStringLiteral("Group Failed"));
  };
  const int before = failures();
  EXPECT_NE(eq_->Load(), 0);
  EXPECT_GT(failures(), before) << "the failure is logged";
}

// The first key of a group section named `section`... whose name matches
// `key` set to *value, or dropped (as from a file that never held it) when
// value is null; false when the file has no such key.
bool EditKey(const QString& file, const char* section, const char* key, const QByteArray* value) {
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
      if (value) out += line.left(eq + 1) + *value + '\n';
      done = true;
      continue;
    }
    out += raw + '\n';
  }
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  f.write(out);
  return done;
}

bool SetKey(const QString& file, const char* section, const char* key, const QByteArray& value) {
  return EditKey(file, section, key, &value);
}

// A setting whose file value the instrument takes only within its range:
// a value outside is refused before sending (the instrument keeps its own
// and the load fails), the range's edge still goes out.
struct Limit {
  const char* profiles;  // the profiles whose files hold the key
  const char* section;   // the group section, "EQINPUT" for "[EQINPUT1]"
  const char* key;       // a pattern of the key's name
  const char* query;     // the instrument's query of the setting
  const char* bad;
  const char* good;
};
const Limit kLimits[] = {
    // The ratios and scaling factors: 0.0001 to 99999.9999.
    {"QX7304 QX9604 QX8504 QX603", "EQINPUT", "^PtRatio[01]$", ":INP:SCAL:PT:ELEM1?", "0.000000000000001", "0.0001"},
    {"QX7304 QX9604 QX8504 QX603", "EQINPUT", "^CtRatio[01]$", ":INP:SCAL:CT:ELEM1?", "100000", "99999.9999"},
    {"QX7304 QX9604 QX8504 QX603", "EQINPUT", "^ScalingFactor[01]$", ":INP:SCAL:SFAC:ELEM1?", "-1", "0.0001"},
    // Levels in percent: -100 to 100.
    {"QX9604", "EQINPUT", "^VoltageSyncSourceLevel[01]$", ":INP:SYNC:LEV:VOLT:ELEM1?", "-100.5", "-100"},
    {"QX9604", "EQINPUT", "^LevelCurrentFreq2[01]$", ":INP:FREQ2:LEV:CURR:ELEM1?", "101", "100"},
    // The QX9600 filters' cut-offs: up to 1e7 (0 is off).
    {"QX9604", "EQINPUT", "^DLFilterNorm[01]$", ":INP:FILT:LINE:DLF:NORM:ELEM1?", "-1", "100"},
    {"QX7304 QX8504 QX603", "EQDISPLAY", "^WaveTriggerLavel$", ":DISP:WAVE:TRIG:LEV?", "150", "-100"},
    // The numeric list's highest order: 1 to the highest harmonic.
    {"QX7304 QX9604", "EQNUMERIC", "^ListMaxOrder$", ":NUM:LIST:ORD?", "501", "500"},
    {"QX8504", "EQNUMERIC", "^ListMaxOrder$", ":NUM:LIST:ORD?", "101", "100"},
    {"QX603", "EQNUMERIC", "^ListMaxOrder$", ":NUM:LIST:ORD?", "0", "50"},
    // The QX600's numeric counts: 1 to 255 items (0 all), 1 to 64 rows.
    {"QX603", "EQNUMERIC", "^NormalNumber$", ":NUM:NORM:NUM?", "-3", "255"},
    {"QX603", "EQNUMERIC", "^ListNumber$", ":NUM:LIST:NUM?", "65", "64"},
    // The waveform's last point: the trace's.
    {"QX9604", "EQWAVE", "^End$", ":WAV:END?", "2002", "2001"},
    {"QX8504 QX603", "EQWAVE", "^End$", ":WAV:END?", "1002", "1001"},
    // A ratio that is no number is not kept either.
    {"QX410", "EQ", "^PtRatio0$", ":INP:SCAL:VT:ELEM1?", "nan", "9999"},
};

// The value of the first key of a group section named `section`... whose
// name matches `key`.
QString KeyValue(const QString& file, const char* section, const char* key) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QRegularExpression keyName(QString::fromLatin1(key));
  bool inSection = false;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) inSection = line.startsWith(QByteArray("[") + section);
    const qsizetype eq = line.indexOf('=');
    if (inSection && eq > 0 && keyName.match(QString::fromLatin1(line.left(eq))).hasMatch())
      return QString::fromLatin1(line.mid(eq + 1));
  }
  return {};
}

bool RemoveKey(const QString& file, const char* section, const char* key) {
  return EditKey(file, section, key, nullptr);
}

// Each limited setting of the profile: the value outside is refused before
// anything is sent for it (the instrument keeps its own, the load fails
// with its one message), the range's edge reaches the instrument.
TEST_P(FileValues, ALimitedSettingRefusesItsValueOutsideAndSendsItsEdge) {
  const auto number = [](const QString& text) {
    return text.trimmed().toDouble();
  };
  int rows = 0;
  for (const Limit& l : kLimits) {
    if (!QString::fromLatin1(l.profiles).split(QLatin1Char(' ')).contains(QLatin1String(GetParam().name))) continue;
    ++rows;
    SCOPED_TRACE(std::string(l.key) + " " + l.bad + " / " + l.good);
    const QString command = QString::fromLatin1(l.query).chopped(1);
    const double before = number(testsim::Ask(*eq_, command.toLatin1().constData()));

    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(SetKey(file_, l.section, l.key, l.bad)) << "no such key";
    app_.messages.clear();
    const int refusedBefore = static_cast<int>(Refused(sim_).size());
    EXPECT_FALSE(eq_->FileToEquipment(0, 0, file_, false, 0)) << "the value outside answered success";
    testsim::Unknown(*eq_);
    EXPECT_EQ(Refused(sim_).mid(refusedBefore), QStringList());
    EXPECT_EQ(app_.messages.size(), 1u);
    EXPECT_DOUBLE_EQ(number(testsim::Ask(*eq_, command.toLatin1().constData())), before)
        << "the instrument did not keep its own";
    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    EXPECT_TRUE(std::isfinite(number(KeyValue(file_, l.section, l.key)))) << "a value that is no number was kept";

    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(SetKey(file_, l.section, l.key, l.good));
    eq_->FileToEquipment(0, 0, file_, false, 0);
    testsim::Unknown(*eq_);
    EXPECT_EQ(Refused(sim_).mid(refusedBefore), QStringList());
    EXPECT_NEAR(number(testsim::Ask(*eq_, command.toLatin1().constData())), QByteArray(l.good).toDouble(),
                1e-6 * std::max(1.0, std::abs(QByteArray(l.good).toDouble())))
        << "the edge did not reach the instrument";
    EXPECT_EQ(Posts(), 0) << Troubles();
    AppState::Get().CommFailureReported = false;
  }
  if (rows == 0) GTEST_SKIP() << "no limited setting of this family is kept in its file";
}

INSTANTIATE_TEST_SUITE_P(Profiles, FileValues, ::testing::ValuesIn(Profiles()),
                         [](const auto& info) { return std::string(info.param.name); });

// The profiles cover every family of the kind table, or name why one is
// left out: a family added later needs its row in its test folder (its
// query and the reply that garbles it).
TEST(FileValuesProfiles, CoverEveryFamily) {
  std::vector<int> kinds;
  for (const Profile& p : Profiles()) {
    ASSERT_GE(p.kind(), 0) << p.name << " names no model the program identifies";
    kinds.push_back(p.kind());
  }
  EXPECT_EQ(simprofiles::Missing(kinds, {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

// The QX7300's trigger is one setting of the instrument (one word of its
// setup block) that the waveform display and the high-speed capture both
// show, so its file holds it twice: in the display section and in the
// high-speed one.
class SharedTrigger : public FileValues {};

// One part of the trigger: its key in each section, its query on the
// instrument's two pages, a value for the display key and a differing one
// for the high-speed key, and how the reply reads.
struct TriggerPart {
  const char* displayKey;
  const char* highSpeedKey;
  const char* displayQuery;
  const char* highSpeedQuery;
  const char* displayValue;
  const char* highSpeedValue;
  const char* displayReply;  // the reply to either query once displayValue arrived
  const char* highSpeedReply;
};
const TriggerPart kTriggerParts[] = {
    {"^WaveTriggerLavel$", "^TriggerLevel$", ":DISP:WAVE:TRIG:LEV?", ":HSP:TRIG:LEV?", "2.5", "7.5", "2.5", "7.5"},
    {"^WaveTriggerSlope$", "^TriggerSlope$", ":DISP:WAVE:TRIG:SLOP?", ":HSP:TRIG:SLOP?", "1", "2", "FALL", "BOTH"},
    {"^WaveTriggerSource$", "^TriggerSource$", ":DISP:WAVE:TRIG:SOUR?", ":HSP:TRIG:SOUR?", "3", "1", "I2", "I1"},
    {"^WaveTriggerMode$", "^TriggerMode$", ":DISP:WAVE:TRIG:MODE?", ":HSP:TRIG:MODE?", "1", "0", "NORM", "AUTO"},
};

// What a reply names: a number as its value, a word as it stands.
std::string Reading(const QString& reply) {
  bool number = false;
  const double value = reply.toDouble(&number);
  return (number ? QString::number(value) : reply.toUpper()).toStdString();
}

// Each part of the trigger as a file gives it: the display section's value
// reaches the instrument and reads back alike on both pages and in the next
// file. A high-speed key that says otherwise is not sent, and not in
// silence: the load fails with its one message and the warning names it.
// Without the display key, the high-speed key stands for the trigger.
TEST_P(SharedTrigger, TheDisplaySectionsTriggerArrivesAndTheHighSpeedKeyNeverOverridesItInSilence) {
  for (const TriggerPart& t : kTriggerParts) {
    SCOPED_TRACE(t.displayKey);
    const auto arrived = [&](const char* expected) {
      EXPECT_EQ(Reading(testsim::Ask(*eq_, QByteArray(t.displayQuery).chopped(1).constData())),
                Reading(QString::fromLatin1(expected)));
      if (GetParam().highSpeed)
        EXPECT_EQ(Reading(testsim::Ask(*eq_, QByteArray(t.highSpeedQuery).chopped(1).constData())),
                  Reading(QString::fromLatin1(expected)));
      ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
      EXPECT_EQ(KeyValue(file_, "EQDISPLAY", t.displayKey).toDouble(),
                KeyValue(file_, "EQHSPEED", t.highSpeedKey).toDouble())
          << "the next file holds two triggers";
    };
    const int refusedBefore = static_cast<int>(Refused(sim_).size());

    // The two keys agree: the trigger arrives whole.
    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(SetKey(file_, "EQDISPLAY", t.displayKey, t.displayValue));
    ASSERT_TRUE(SetKey(file_, "EQHSPEED", t.highSpeedKey, t.displayValue));
    app_.messages.clear();
    EXPECT_TRUE(eq_->FileToEquipment(0, 0, file_, false, 0)) << Troubles();
    EXPECT_TRUE(app_.messages.empty());
    arrived(t.displayReply);

    // They differ: the display's arrives, the other is reported.
    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(SetKey(file_, "EQDISPLAY", t.displayKey, t.highSpeedValue));
    ASSERT_TRUE(SetKey(file_, "EQHSPEED", t.highSpeedKey, t.highSpeedValue));
    ASSERT_TRUE(eq_->FileToEquipment(0, 0, file_, false, 0)) << Troubles();
    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(SetKey(file_, "EQDISPLAY", t.displayKey, t.displayValue));
    const int skipped = testlog::Count(QStringLiteral("Values Skipped"));
    const QString warning = QStringLiteral("Trigger Error (one trigger: the display's %1=")
                                .arg(QString::fromLatin1(t.displayKey).mid(1).chopped(1));
    const int warned = testlog::Count(warning);
    app_.messages.clear();
    EXPECT_FALSE(eq_->FileToEquipment(0, 0, file_, false, 0)) << "a trigger left out answered success";
    EXPECT_EQ(app_.messages.size(), 1u);
    EXPECT_EQ(testlog::Count(QStringLiteral("Values Skipped")), skipped + 1) << Troubles();
    EXPECT_EQ(testlog::Count(warning), warned + 1) << Troubles();
    arrived(t.displayReply);

    // Only the high-speed section gives it: that one arrives.
    ASSERT_TRUE(eq_->EquipmentToFile(0, file_));
    ASSERT_TRUE(SetKey(file_, "EQHSPEED", t.highSpeedKey, t.highSpeedValue));
    ASSERT_TRUE(RemoveKey(file_, "EQDISPLAY", t.displayKey));
    EXPECT_TRUE(eq_->FileToEquipment(0, 0, file_, false, 0)) << Troubles();
    arrived(t.highSpeedReply);

    testsim::Unknown(*eq_);
    EXPECT_EQ(Refused(sim_).mid(refusedBefore), QStringList());
    EXPECT_EQ(Posts(), 0) << Troubles();
  }
}

INSTANTIATE_TEST_SUITE_P(Qx7300, SharedTrigger,
                         ::testing::Values(Profile{"QX7304", ":INP:NULL:COND:U4?", "XYZZY", false},
                                           Profile{"QX7306E", ":INP:NULL:COND:U4?", "XYZZY", true},
                                           // Sent command by command (no setup block).
                                           Profile{"QX7306R", ":INP:NULL:COND:U4?", "XYZZY", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fields of a setup block, as a load of the program's own file writes
// them: no two share a byte, or the later would undo the earlier in
// silence. Run on every family; those without a setup block write none.
class SetupBlockFields : public FileValues {};

// The bytes two groups write on purpose: one setting of the instrument
// that both show.
struct SharedBytes {
  std::size_t first;
  std::size_t end;
  const char* writers[2];  // the source files of the two groups
  const char* why;
};
const SharedBytes kSharedBytes[] = {
    {0x6388, 0x6394, {"CDisplayStore.cpp", "CHspeed.cpp"},
     "the QX7300's trigger (mode, source, slope, level), which the waveform display and the high-speed capture show"},
};

std::string BaseName(const char* path) { return QFileInfo(QString::fromLatin1(path)).fileName().toStdString(); }

bool Shared(const groups::BlockWriteTrace::Overlap& o) {
  const std::string a = BaseName(o.first.at.file), b = BaseName(o.second.at.file);
  for (const SharedBytes& s : kSharedBytes) {
    const auto inside = [&](const groups::BlockWriteTrace::Write& w) {
      return w.offset >= s.first && w.offset + w.width <= s.end;
    };
    const bool writers = (a == s.writers[0] && b == s.writers[1]) || (a == s.writers[1] && b == s.writers[0]);
    if (writers && inside(o.first) && inside(o.second)) return true;
  }
  return false;
}

TEST_P(SetupBlockFields, NoTwoFieldsWriteTheSameBytes) {
  const groups::BlockWriteTrace trace;
  EXPECT_TRUE(eq_->FileToEquipment(0, 0, file_, false, 0)) << Troubles();
  if (trace.Writes().empty()) GTEST_SKIP() << "no setup block";
  std::string collisions;
  for (const groups::BlockWriteTrace::Overlap& o : trace.Overlaps()) {
    if (Shared(o)) continue;
    const auto where = [](const groups::BlockWriteTrace::Write& w) {
      return QStringLiteral("0x%1+%2 (%3:%4)")
          .arg(w.offset, 4, 16, QLatin1Char('0'))
          .arg(w.width)
          .arg(QString::fromStdString(BaseName(w.at.file)))
          .arg(w.at.line)
          .toStdString();
    };
    collisions += where(o.first) + " then " + where(o.second) + "\n";
  }
  EXPECT_EQ(collisions, "");
}

INSTANTIATE_TEST_SUITE_P(Profiles, SetupBlockFields, ::testing::ValuesIn(Profiles()),
                         [](const auto& info) { return std::string(info.param.name); });
// Six elements and the high-speed option: every field the block has.
INSTANTIATE_TEST_SUITE_P(Qx7300Whole, SetupBlockFields,
                         ::testing::Values(Profile{"QX7306E", ":INP:NULL:COND:U4?", "XYZZY", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
