// The whole QX9600 model against the simulator in strict mode: one process
// serving a QX9607 with every option on mixed modules and a bare QX9601.
// Every group's Load in the model's load order, then every group's Save with
// every bit in the settings file's order, send nothing the instrument does
// not know or refuses, group after group; and the settings file carries
// every group to a fresh object that sends it back.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "base/AppState.h"
#include "base/CIniFileMap.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"

namespace whole_model_against_sim_test {

namespace {

using E = CEqQX9600;

// One group's step with the command header its traffic starts with.
struct Step {
  const char* group;
  const char* header;
  std::function<int(E&, int)> run;
};

// The model's load order.
const Step kLoads[] = {
    {"Display", ":DISP", [](E& e, int i) { return e.Display.Load(e, i); }},
    {"Aoutput", ":AOUT", [](E& e, int i) { return e.Aoutput.Load(e, i); }},
    {"Aux", ":AUX", [](E& e, int i) { return e.Aux.Load(e, i); }},
    {"Communicate", ":COMM", [](E& e, int i) { return e.Communicate.Load(e, i); }},
    {"Cursor", ":CURS", [](E& e, int i) { return e.Cursor.Load(e, i); }},
    {"Harmonics", ":HARM", [](E& e, int i) { return e.Harmonics.Load(e, i); }},
    {"Input", ":INP", [](E& e, int i) { return e.Input.Load(e, i); }},
    {"Integrate", ":INTEG", [](E& e, int i) { return e.Integrate.Load(e, i); }},
    {"MeasureCalc", ":MEAS", [](E& e, int i) { return e.MeasureCalc.Load(e, i); }},
    {"Motor", ":MOT", [](E& e, int i) { return e.Motor.Load(e, i); }},
    {"Update", ":UPD", [](E& e, int i) { return e.Update.Load(e, i); }},
    {"Rate", ":UPD", [](E& e, int i) { return e.Rate.Load(e, i); }},
    {"Wave", ":WAV", [](E& e, int i) { return e.Wave.Load(e, i); }},
};

// The settings file's order, each group with every bit.
const Step kSaves[] = {
    {"Input", ":INP", [](E& e, int i) { return e.Input.Save(e, i, 0, ~0x1000); }},
    {"InputElements", ":INP",
     [](E& e, int i) {
       int r = 0;
       for (int n = 1; n <= e.GetElementNum(false); ++n)
         r |= e.Input.Element[static_cast<std::size_t>(n - 1)].Save(e, i, 0, -1, 1);
       return r;
     }},
    {"Motor", ":MOT", [](E& e, int i) { return e.Motor.Save(e, i, 0, 0, ~0ULL, ~0ULL); }},
    {"Rate", ":UPD", [](E& e, int i) { return e.Rate.Save(e, i, -1); }},
    {"Update", ":UPD", [](E& e, int i) { return e.Update.Save(e, i, -1); }},
    {"Aoutput", ":AOUT", [](E& e, int i) { return e.Aoutput.Save(e, i, 0, -1); }},
    {"Communicate", ":COMM", [](E& e, int i) { return e.Communicate.Save(e, i, -1); }},
    {"Cursor", ":CURS", [](E& e, int i) { return e.Cursor.Save(e, i, -1); }},
    {"Display", ":DISP", [](E& e, int i) { return e.Display.Save(e, i, 0, -1, 0, 0); }},
    {"Harmonics", ":HARM", [](E& e, int i) { return e.Harmonics.Save(e, i, 0, -1); }},
    {"Integrate", ":INTEG", [](E& e, int i) { return e.Integrate.Save(e, i, 0, -1); }},
    {"MeasureCalc", ":MEAS", [](E& e, int i) { return e.MeasureCalc.Save(e, i, 0, 0, -1); }},
    {"Numeric", ":NUM", [](E& e, int i) { return e.Numeric.Save(e, i, -1); }},
    {"Wave", ":WAV", [](E& e, int i) { return e.Wave.Save(e, i, -1); }},
    {"Aux", ":AUX", [](E& e, int i) { return e.Aux.Save(e, i, 0, ~0ULL); }},
};

struct Section {
  const char* word;
  std::function<void(E&, const QString& file, const QString& section, CIniFileMap* map)> toFile;
  std::function<void(E&, const QString& file, const QString& section)> fromFile;
};
#define SECTION(word, group)                                                                                         \
  Section {                                                                                                          \
    word, [](E& m, const QString& f, const QString& s, CIniFileMap* map) { m.group.EquipmentToFile(m, f, s, map); }, \
        [](E& m, const QString& f, const QString& s) { m.group.FileToEquipment(m, f, s); }                           \
  }
const Section kSections[] = {
    SECTION("EQINPUT", Input),         SECTION("EQMOTOR", Motor),
    SECTION("EQRATE", Rate),           SECTION("EQUPDATE", Update),
    SECTION("EQAOUTPUT", Aoutput),     SECTION("EQCOMMUNICATE", Communicate),
    SECTION("EQCURSOR", Cursor),       SECTION("EQDISPLAY", Display),
    SECTION("EQHARMONICS", Harmonics), SECTION("EQINTEGRATE", Integrate),
    SECTION("EQMEASURE", MeasureCalc), SECTION("EQNUMERIC", Numeric),
    SECTION("EQWAVE", Wave),           SECTION("EQAUX", Aux),
};
#undef SECTION

// Every section of a model object into a new file, written once.
void WriteAll(E& eq, const QString& file) {
  QFile(file).open(QIODevice::WriteOnly);
  CIniFileMap map;
  for (const Section& s : kSections) s.toFile(eq, file, QStringLiteral("%1%2").arg(QLatin1String(s.word)).arg(1), &map);
}

// The key=value lines of one section of a file, one text.
std::string SectionText(const QString& file, const QString& section) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  std::string out;
  bool inside = false;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) {
      inside = line == '[' + section.toUtf8() + ']';
      continue;
    }
    if (inside && !line.isEmpty()) out += line.toStdString() + "\n";
  }
  return out;
}

class WholeModelAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    log_ = dir_.filePath(QStringLiteral("traffic.log"));
    sim_.start({QStringLiteral("/EQ:QX9607,QX9601"), QStringLiteral("/STRICT"),
                QStringLiteral("/OPT:G7,DA20,MTR1,MTR2,DS|"),
                QStringLiteral("/MODULES:531901,531901,531901,531902,531902,531903,531903"),
                QStringLiteral("/LOG:%1").arg(log_), QStringLiteral("/PORT:0")});
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }
  void TearDown() override {
    for (E* eq : {&models_[0], &models_[1]})
      if (eq->DeviceId >= 0) eq->EqDisconnect(false);
    AppState::Get().SetSettingsFilePath(QString());
  }

  // Instrument i's options and modules on a model object.
  static void Describe(E& eq, int i) {
    eq.ElementNum = i == 0 ? 7 : 1;
    eq.OptG5 = eq.OptDualHarmonics = eq.OptEX = eq.OptAddFrequency = true;
    eq.OptDelta = i == 0;
    eq.OptMotor = eq.OptMotor2 = eq.OptAux = eq.OptAux2 = i == 0;
    eq.OptDAOutput = eq.OptDS = i == 0;
    const int modules[] = {531901, 531901, 531901, 531902, 531902, 531903, 531903};
    for (int e = 0; e < eq.ElementNum; ++e) eq.Input.Element[static_cast<std::size_t>(e)].Module = modules[e];
    eq.SyncSourceList.Rebuild(eq);
  }

  E& Connected(int i) {
    E& eq = models_[i];
    ConnectionSetting record;
    record.ModelKind = E::kKind;
    record.WireKind = 1;
    record.IP = kSimulatorIp;
    record.Serial = QStringLiteral("Simulator");
    record.SimPort = sim_.simPort(i);
    EXPECT_EQ(eq.EqConnect(record, false), 0);
    Describe(eq, i);
    return eq;
  }

  // The instrument's count of unknown or refused commands, with the first.
  static std::string Unknown(E& eq) {
    QString reply;
    eq.Query(eq.DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
    return reply.toStdString();
  }

  // The commands the simulator logged so far, in order.
  QStringList Logged() const {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList out;
    for (const QByteArray& line : f.readAll().split('\n')) {
      const qsizetype at = line.indexOf(" > ");
      if (line.contains("] ") && at >= 0) out << QString::fromUtf8(line.mid(at + 3)).trimmed();
    }
    return out;
  }

  // Runs the steps; after each, nothing unknown or refused. The queries
  // of the unknown count mark the steps in the traffic log: each step's
  // traffic begins with its group's header, so the groups went out in
  // order.
  // With `everyStepSends` (every option present) each step must send.
  void RunInOrder(E& eq, const Step* steps, std::size_t count, bool everyStepSends) {
    const QString marker = QStringLiteral(":SIMulator:UNKNown?");
    const auto markers = [&] { return static_cast<std::size_t>(Logged().count(marker)); };
    Unknown(eq);
    const std::size_t first = markers();
    for (std::size_t k = 0; k < count; ++k) {
      SCOPED_TRACE(steps[k].group);
      EXPECT_EQ(steps[k].run(eq, eq.DeviceId), 0);
      EXPECT_EQ(Unknown(eq), "0");
    }
    ASSERT_TRUE(testwait::Until([&] { return markers() >= first + count; }));
    // The traffic between the markers, step by step.
    std::vector<QStringList> chunks(1);
    for (const QString& command : Logged()) {
      if (command == marker)
        chunks.emplace_back();
      else
        chunks.back() << command;
    }
    // ... the step before this run, this run's steps, what follows the last
    // marker.
    ASSERT_GE(chunks.size(), count + 2);
    const std::size_t base = chunks.size() - count - 2;
    for (std::size_t k = 0; k < count; ++k) {
      SCOPED_TRACE(steps[k].group);
      const QStringList& traffic = chunks[base + 1 + k];
      EXPECT_TRUE(!everyStepSends || !traffic.isEmpty());
      if (!traffic.isEmpty()) {
        EXPECT_TRUE(traffic.front().startsWith(QLatin1String(steps[k].header), Qt::CaseInsensitive))
            << traffic.front().toStdString();
      }
    }
  }

  QTemporaryDir dir_;
  QString log_;
  testsim::SimProcess sim_;
  E models_[2];
};

TEST_F(WholeModelAgainstSim, EveryLoadThenEverySaveSendsNothingUnknownInOrder) {
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    E& eq = Connected(i);
    RunInOrder(eq, kLoads, std::size(kLoads), i == 0);
    RunInOrder(eq, kSaves, std::size(kSaves), i == 0);
  }
}

TEST_F(WholeModelAgainstSim, TheSettingsFileCarriesEveryGroupToAFreshObject) {
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    E& eq = Connected(i);
    for (const Step& s : kLoads) ASSERT_EQ(s.run(eq, eq.DeviceId), 0) << s.group;
    const QString file = dir_.filePath(QStringLiteral("s%1.ini").arg(i));
    const auto name = [](const Section& s) { return QStringLiteral("%1%2").arg(QLatin1String(s.word)).arg(1); };
    WriteAll(eq, file);
    // The same instrument on a fresh object: each section, then its save.
    E fresh;
    Describe(fresh, i);
    fresh.DeviceId = eq.DeviceId;
    for (const Section& s : kSections) s.fromFile(fresh, file, name(s));
    for (const Step& s : kSaves) EXPECT_EQ(s.run(fresh, fresh.DeviceId), 0) << s.group;
    EXPECT_EQ(Unknown(fresh), "0");
    // What the fresh object holds after sending is what the first one read.
    const QString again = dir_.filePath(QStringLiteral("again%1.ini").arg(i));
    WriteAll(fresh, again);
    for (const Section& s : kSections) {
      SCOPED_TRACE(name(s).toStdString());
      const std::string written = SectionText(file, name(s));
      EXPECT_TRUE(i != 0 || !written.empty());  // every option: every section has keys
      EXPECT_EQ(SectionText(again, name(s)), written);
    }
    fresh.DeviceId = -1;  // the connection stays with the first object
  }
}

}  // namespace

}  // namespace whole_model_against_sim_test
