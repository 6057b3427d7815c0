// The QX7300 driver end to end against simulated instruments: the
// registry's connect sequence, settings files from one instrument applied to
// another, and the measured data of a running measurement.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <bit>
#include <cmath>

#include "../../sim/SimHarness.h"
#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ConnectRegistry.h"
#include "framework/Profile.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/common/DataLayout.h"
#include "models/qx7300/RegisterQX7300.h"
#include "support/TestEnv.h"
#include "support/WaitUntil.h"

namespace {

// Settings that differ from an instrument's defaults, as commands, and the
// queries that show them. The R has four elements.
const QByteArray kChangesE =
    ":INP:CFAC 6;:INP:WIR P3W4,P3W4;:INP:VOLT:RANG:ELEM1 7.5;:INP:SCAL:PT:ELEM3 2.5;:RATE 200E-3;"
    ":DISP:MODE WAVE;:DISP:WAVE:TRIG:MODE NORM;:HARM1:ORD 1,50";
const QByteArray kChangesR =
    ":INP:CFAC 6;:INP:WIR P3W4,P1W2;:INP:VOLT:RANG:ELEM1 7.5;:INP:SCAL:PT:ELEM3 2.5;:RATE 200E-3;"
    ":DISP:MODE WAVE;:DISP:WAVE:TRIG:MODE NORM;:HARM1:ORD 1,50";
const QList<QByteArray> kShown = {":INP:CFAC?",         ":INP:WIR?", ":INP:VOLT:RANG:ELEM1?",
                                  ":INP:SCAL:PT:ELEM3?", ":RATE?",    ":DISP:MODE?",
                                  ":DISP:WAVE:TRIG:MODE?", ":HARM1:ORD?"};

// The keys of one section of an INI file, as "key=value" lines.
QStringList Section(const QString& file, const QString& section) {
  QStringList out;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return out;
  bool in = false;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      in = line == QLatin1Char('[') + section + QLatin1Char(']');
    } else if (in && !line.isEmpty()) {
      out << line;
    }
  }
  return out;
}

const QStringList kGroupSections = {"EQINPUT", "EQMOTOR", "EQRATE", "EQAOUTPUT", "EQCURSOR", "EQDISPLAY",
                                    "EQHARMONICS", "EQINTEGRATE", "EQMEASURE", "EQNUMERIC", "EQWAVE", "EQAUX",
                                    "EQHSPEED"};

class QX7300EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModelDrivers();
    RegisterQX7300Driver();
    cfg_.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg_);
    AppState::Get().SetSettingsFilePath(cfg_.SettingsFilePath);
  }
  void TearDown() override {
    models::SetDataLayoutSource(nullptr);
    cfg_.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    ClearModelDrivers();
  }

  bool Start(const QStringList& args) {
    if (!sim_.start(args + QStringList{QStringLiteral("/PORT:0")})) return false;
    for (std::size_t i = 0; i < sim_.listeners().size(); ++i) {
      clients_.emplace_back(std::make_unique<simtest::Client>());
      if (!clients_.back()->connectAndLogin(quint16(sim_.simPort(int(i))))) return false;
      clients_.back()->send(":COMM:HEAD OFF");
    }
    return true;
  }
  void Register(int key, int kind, int simIndex) {
    ConnectionSetting cs;
    cs.Enable = true;
    cs.ModelKind = kind;
    cs.WireKind = 1;
    cs.IP = kSimulatorIp;
    cs.SimPort = sim_.simPort(simIndex);
    cs.Serial = QStringLiteral("Simulator");
    ASSERT_TRUE(cfg_.CreateEquipment(key, cs, false));
  }
  CEqQX7300* Model(int key) { return dynamic_cast<CEqQX7300*>(cfg_.GetEquipmentModel(key)); }
  simtest::Client& Sim(int i) { return *clients_[std::size_t(i)]; }
  int Heard(int i, const char* header) {
    return Sim(i).query(QByteArray(":SIM:COUN? \"") + header + '"').toInt();
  }
  QList<QByteArray> Shown(int i) {
    QList<QByteArray> out;
    for (const QByteArray& q : kShown) out << Sim(i).query(q);
    return out;
  }
  QString File(const char* name) { return QDir(testenv::root()).filePath(QString::fromLatin1(name)); }

  // Every group section of instrument n (1-based) in a settings file, one
  // "SECTION:key=value" line each; without `skip`'s keys.
  std::string Groups(const QString& file, int n, const QRegularExpression& skip = QRegularExpression()) {
    QStringList out;
    for (const QString& s : kGroupSections) {
      for (const QString& line : Section(file, s + QString::number(n))) {
        const QString entry = s + QLatin1Char(':') + line;
        if (skip.pattern().isEmpty() || !skip.match(entry).hasMatch()) out << entry;
      }
    }
    return out.join(QLatin1Char('\n')).toStdString();
  }
  // The file as instrument `to` (1-based) reads it: the sections of
  // instrument `from` renumbered, as the file pane hands one instrument's
  // settings to another.
  QString Renumbered(const QString& file, int from, int to) {
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QRegularExpression header(QStringLiteral("^\\[([A-Z]+)%1\\]$").arg(from));
    QStringList lines;
    for (const QByteArray& raw : in.readAll().split('\n')) {
      QString line = QString::fromUtf8(raw).trimmed();
      const QRegularExpressionMatch m = header.match(line);
      if (m.hasMatch()) line = QStringLiteral("[%1%2]").arg(m.captured(1)).arg(to);
      lines << line;
    }
    const QString out = file + QStringLiteral(".%1").arg(to);
    QFile f(out);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
    return out;
  }
  // The lines of a that b lacks and the other way round, for a short report.
  static std::string Difference(const std::string& a, const std::string& b) {
    const QStringList la = QString::fromStdString(a).split('\n'), lb = QString::fromStdString(b).split('\n');
    QStringList out;
    for (const QString& l : la)
      if (!lb.contains(l)) out << "- " + l;
    for (const QString& l : lb)
      if (!la.contains(l)) out << "+ " + l;
    return out.join('\n').toStdString();
  }

  CConfigData cfg_;
  testsim::SimProcess sim_;
  std::vector<std::unique_ptr<simtest::Client>> clients_;
};

}  // namespace

TEST_F(QX7300EndToEnd, ConnectLoadsEveryEditionAndProgramsItsItems) {
  ASSERT_TRUE(Start({QStringLiteral("/EQ:QX7306E,QX7304R,QX7303"), QStringLiteral("/OPT:G6,MTR,AUX|G6|")}))
      << sim_.errors().toStdString();
  ASSERT_EQ(Sim(0).query(kChangesE + ";:STAT:ERR?"), simtest::kNoError);
  ASSERT_EQ(Sim(1).query(kChangesR + ";:STAT:ERR?"), simtest::kNoError);
  Register(0, 14, 0);
  Register(1, 18, 1);
  Register(2, 7, 2);

  ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));

  // The blocks: the E and the plain QX7300 load from the setup block and
  // take the numeric preset in one block; the R has neither.
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    EXPECT_GE(Heard(i, "SYST:SET?"), 1);
    EXPECT_EQ(Heard(i, "NUM:SET"), 1);
    EXPECT_EQ(Heard(i, "NUM:NORM:ITEM#"), 17);  // the trend items and the time item only
  }
  EXPECT_EQ(Heard(1, "SYST:SET?"), 0);
  EXPECT_EQ(Heard(1, "NUM:SET"), 0);
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    ASSERT_NE(Model(i), nullptr);
    EXPECT_FALSE(Model(i)->GetLoadFlag());
    EXPECT_GE(Heard(i, "SYST:ECL"), 1);
    EXPECT_EQ(simtest::lastError(Sim(i)), simtest::kNoError);
  }
  EXPECT_EQ(Model(0)->ElementCount, 6);
  EXPECT_EQ(Model(1)->ElementCount, 4);
  EXPECT_EQ(Model(2)->ElementCount, 3);
  EXPECT_TRUE(Model(0)->IsMotorEnable() && Model(0)->IsAuxEnable());
  EXPECT_FALSE(Model(2)->IsMotorEnable() || Model(2)->IsAuxEnable() || Model(2)->IsDeltaEnable());

  // What the block gave each group is what the instrument answers to its
  // commands: the settings file of the block-loaded object equals that of
  // the same object loaded command by command (the R's own path).
  const QString viaBlock = File("via-block.cfg");
  Model(0)->EquipmentToFile(0, viaBlock);
  // The block holds the bar, list, high-speed and event items and the wave
  // span in its own form (an empty item there is not "none" with element
  // and order -1, the wave length is the span it holds), so those keys
  // differ by path and are left out.
  const QRegularExpression byPath(QStringLiteral(
      "^(EQDISPLAY:(MeasBar|MathNumericList)(Element|Order)\\d+|EQNUMERIC:Hspeed(Element|Order)\\d+|"
      "EQMEASURE:Event\\dCondition(Item\\w+|String)|EQWAVE:Length)="));
  const std::string blockGroups = Groups(viaBlock, 1, byPath);
  ASSERT_GT(blockGroups.size(), 1000u);
  ASSERT_EQ(Sim(0).query(":SIM:FAUL TRUNC,1;:SIM:FAUL?").left(5), "TRUNC");
  EXPECT_EQ(Model(0)->Load(), 0);
  EXPECT_EQ(Sim(0).query(":SIM:FAUL?"), "NONE");  // the shorter block was served
  const QString viaCommands = File("via-commands.cfg");
  Model(0)->EquipmentToFile(0, viaCommands);
  EXPECT_EQ(Difference(blockGroups, Groups(viaCommands, 1, byPath)), "");
  EXPECT_FALSE(Model(0)->GetLoadFlag());
  EXPECT_EQ(Shown(0), (QList<QByteArray>{"6", "P3W4,P3W4", "7.50E+00", "2.5000", "200.0E-03", "WAVE", "NORM", "1,50"}));
}

TEST_F(QX7300EndToEnd, ASettingsFileCarriesEveryChangedSettingToASecondInstrument) {
  ASSERT_TRUE(Start({QStringLiteral("/EQ:QX7306E,QX7306E,QX7304R,QX7304R"), QStringLiteral("/OPT:G6,MTR,AUX|G6,MTR,AUX|G6|G6")}))
      << sim_.errors().toStdString();
  ASSERT_EQ(Sim(0).query(kChangesE + ";:STAT:ERR?"), simtest::kNoError);
  ASSERT_EQ(Sim(2).query(kChangesR + ";:STAT:ERR?"), simtest::kNoError);
  for (int key : {0, 1, 2, 3}) Register(key, key < 2 ? 14 : 18, key);
  ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));

  for (const int source : {0, 2}) {
    SCOPED_TRACE(source);
    const int target = source + 1;
    const QString written = File(source == 0 ? "e.cfg" : "r.cfg");
    Model(source)->EquipmentToFile(source, written);
    const QString file = Renumbered(written, source + 1, target + 1);
    // A file may carry header and verbose replies; they never reach the
    // instrument, whose every reply the program reads in one form.
    const QString comm = QStringLiteral("EQCOMMUNICATE%1").arg(target + 1);
    fw::WritePrivateProfileString(comm, QStringLiteral("Header"), QStringLiteral("1"), file);
    fw::WritePrivateProfileString(comm, QStringLiteral("Verbose"), QStringLiteral("1"), file);
    const int setBlocks = Heard(target, "SYST:SET");

    ASSERT_TRUE(Model(target)->FileToEquipment(target, target, file, false, 0));

    EXPECT_EQ(Heard(target, "SYST:SET"), setBlocks + (source == 0 ? 1 : 0));
    EXPECT_EQ(Shown(target), Shown(source));
    EXPECT_EQ(Sim(target).query(":COMM:HEAD?;:COMM:VERB?"), "0;0");
    EXPECT_EQ(simtest::lastError(Sim(target)), simtest::kNoError);

    // A fresh load of the second instrument writes the same groups.
    ASSERT_EQ(Model(target)->Load(), 0);
    const QString again = File(source == 0 ? "e2.cfg" : "r2.cfg");
    Model(target)->EquipmentToFile(target, again);
    EXPECT_EQ(Difference(Groups(written, source + 1), Groups(again, target + 1)), "");
  }
}

// The layout of the prime block read with no request bits: the counter,
// three words per voltage and current record, the motor and AUX records
// (six reserved words without the options), the six integration states and
// the five high-speed words of the E and R.
models::DataLayout PrimeLayout(bool motorAux) {
  namespace L = models::layout;
  models::DataLayout layout(L::kWords, -1);
  layout[L::kUpdateCounter] = 0;
  for (int e = 0; e < 6; ++e) {
    layout[std::size_t(L::kVoltageRange + e)] = 1 + 3 * e;
    layout[std::size_t(L::kCurrentRange + e)] = 19 + 3 * e;
  }
  const int states = motorAux ? 49 : 43;
  if (motorAux) {
    layout[L::kMotor] = 37;
    layout[L::kMotor + 1] = 40;
    layout[L::kAux] = 43;
    layout[L::kAux + 1] = 46;
  }
  for (int e = 0; e < 6; ++e) layout[std::size_t(L::kElementWord + e)] = states + e;
  layout[L::kHighSpeed] = states + 6;
  return layout;
}

TEST_F(QX7300EndToEnd, MeasuredDataArrivesInEitherByteOrder) {
  ASSERT_TRUE(Start({QStringLiteral("/EQ:QX7306E,QX7304R"), QStringLiteral("/OPT:G6,MTR,AUX|G6")}))
      << sim_.errors().toStdString();
  Register(0, 14, 0);
  Register(1, 18, 1);
  ASSERT_TRUE(testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }));
  models::SetDataLayoutSource([](int registry) { return PrimeLayout(registry == 0); });
  struct Case {
    int index;
    QByteArray order;  // the wave byte order; the numeric one on the R alike
    int words;         // prime values with no request bit
  } const cases[] = {{0, "MSBF", 60}, {1, "LSBF", 54}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CEqQX7300& eq = *Model(c.index);
    simtest::Client& sim = Sim(c.index);
    ASSERT_EQ(eq.SetNumericFormat(1), 0);
    ASSERT_EQ(eq.SetNumericByteOrder(), 0);
    ASSERT_EQ(eq.SetWaveByteOrder(), 0);
    // The setters send without waiting for an answer, and this test looks
    // through a connection of its own: nothing orders the driver's commands
    // before its queries but a reply on the driver's connection, which comes
    // once everything sent before on it is carried out.
    const auto taken = [&eq] {
      QString done;
      return eq.Query(eq.DeviceId, QStringLiteral("*OPC?"), done);
    };
    ASSERT_EQ(taken(), 0);
    EXPECT_EQ(sim.query(":WAV:BYT?"), c.order);
    EXPECT_EQ(sim.query(":NUM:BYT?"), c.index == 1 ? c.order : QByteArray("MSBF"));

    // Held values decode to what the instrument shows as text.
    ASSERT_EQ(eq.SetHold(1), 0);
    std::vector<float> values;
    ASSERT_EQ(eq.QueryNumVal(&values), 0);
    const QList<QByteArray> text = sim.query(":NUM:FORM ASC;:NUM:NORM:VAL?;:NUM:FORM FLO").split(',');
    ASSERT_EQ(text.size(), eq.Numeric.NormalNumber);
    ASSERT_GE(int(values.size()), eq.Numeric.NormalNumber);
    for (int k = 0; k < eq.Numeric.NormalNumber; ++k) {
      // A function without data shows as text "NAN", in the block as the
      // no-data code.
      const double shown = text[k] == "NAN" ? double(std::bit_cast<float>(0x7E951BEEu)) : text[k].toDouble();
      EXPECT_NEAR(values[std::size_t(k)], shown, 1e-5 * std::fabs(shown) + 1e-30) << "item " << k + 1;
    }
    ASSERT_EQ(eq.SetHold(0), 0);
    ASSERT_EQ(taken(), 0);

    // The counter steps once per update: one rate period of the
    // instrument's clock.
    ASSERT_EQ(sim.query(":RATE 20;:STAT:ERR?"), simtest::kNoError);
    std::vector<float> block;
    ASSERT_EQ(eq.QueryNumPrime(&block, c.words, 0, c.index), 0);
    const std::int32_t before = std::bit_cast<std::int32_t>(block[0]);
    ASSERT_EQ(sim.query(":SIM:CLOC:ADV 20;:STAT:ERR?"), simtest::kNoError);
    ASSERT_EQ(eq.QueryNumPrime(&block, c.words, 0, c.index), 0);
    EXPECT_EQ(std::bit_cast<std::int32_t>(block[0]), (before + 1) & 0xFFFF);

    // A running integration and a range set on the instrument show in the
    // prime block, read by the model's own positions and by the layout.
    ASSERT_EQ(sim.query(":INP:VOLT:RANG:ELEM1 15;:INTEG:STAR;:STAT:ERR?"), simtest::kNoError);
    AppState::Get().IntegrationStatus = 0;
    RangeGroup ranges[7];
    MotorRangeGroup motor;
    AuxRangeGroup aux;
    ASSERT_EQ(eq.GetPrimeRangeStatus(ranges, &motor, &aux), 0);
    EXPECT_EQ(AppState::Get().IntegrationStatus.load(), 4);
    EXPECT_EQ(ranges[0].VoltageRangeValue, 15.0f);
    EXPECT_EQ(ranges[0].VoltageRange, eq.GetVoltageRangeByValue(15.0f));
    RangeGroup viaLayout[7];
    ASSERT_EQ(eq.QueryNumPrime(&block, c.words, 0, c.index), 0);
    ASSERT_TRUE(eq.GetPrimeStatus(c.index, &block, viaLayout));
    EXPECT_EQ(viaLayout[0].VoltageRangeValue, 15.0f);
    EXPECT_EQ(sim.query(":INTEG:STOP;:INTEG:RES;:STAT:ERR?"), simtest::kNoError);
  }
}
