// Every setting group against the simulator in strict mode: a fully
// equipped QX7306E and a bare QX7301 in one process. Each group's Load,
// then its Save of everything, must reach the instrument with no command it
// does not know or refuses.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "instrument/ConnectionSetting.h"
#include "models/qx7300/CEqQX7300.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"

namespace {

// Connect and Options set the same eleven options on the model; a name added here must be added
// there, or model and simulator disagree on what is fitted.
constexpr const char* kAllOptions = "G6,DT,FQ,DA,EX,AUX,HS,MTR,CC,EC,PD";

struct Instrument {
  int elements;
  bool options;
};

// Runs one simulator process per test, holding two instruments that Connect picks by index. The
// tests drive a model object connected to one of them and then ask the simulator itself, through
// Unknown and Error, whether it accepted what it was sent.
class GroupsAgainstSim : public ::testing::Test {
 protected:
  void SetUp() override {
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    // The bar in /OPT ends the first instrument's option list and leaves the second one's empty,
    // so the QX7301 is bare.
    sim_.start({QStringLiteral("/EQ:QX7306E,QX7301"), QStringLiteral("/STRICT"),
                QStringLiteral("/OPT:%1|").arg(QLatin1String(kAllOptions)), QStringLiteral("/PORT:0")});
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }
  void TearDown() override { AppState::Get().SetSettingsFilePath(QString()); }

  // The model object connected to instrument i, with the element count and
  // options the simulator gives it.
  void Connect(CEqQX7300& eq, int i, const Instrument& shape) {
    ConnectionSetting record;
    // Index 0 is the QX7306E in both fixtures. Kind 7 serves the QX7301 of one and the QX7306 of
    // the other, so the element count has to come from shape.
    record.ModelKind = i == 0 ? 14 : 7;
    record.WireKind = 1;
    record.IP = kSimulatorIp;
    record.Serial = QStringLiteral("Simulator");
    record.SimPort = sim_.simPort(i);
    // A fatal failure leaves just this helper, not the test, which is why callers check
    // HasFatalFailure() after Connect.
    ASSERT_EQ(eq.EqConnect(record, false), 0);
    eq.ElementCount = shape.elements;
    const unsigned char on = shape.options ? 1 : 0;
    eq.OptionG6 = eq.OptionDT = eq.OptionFQ = eq.OptionDA = eq.OptionEX = eq.OptionAUX = eq.OptionHS = on;
    eq.OptionMTR = eq.OptionCC = eq.OptionEC = eq.OptionPD = on;
  }

  // Unknown or refused commands so far, and the first of them.
  static std::string Unknown(CEqQX7300& eq) {
    QString reply;
    // The returned status is ignored: a reply left empty does not equal the "0" the tests expect,
    // so a failed query still shows.
    eq.Query(eq.DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
    return reply.toStdString();
  }

  // The instrument's first queued error ("0,..." when none).
  static std::string Error(CEqQX7300& eq) {
    QString reply;
    eq.Query(eq.DeviceId, QStringLiteral(":STAT:ERR?"), reply);
    return reply.toStdString();
  }

  testsim::SimProcess sim_;
};

// Evens out the groups' differing Load and Save signatures so that one loop can run them; both
// calls return 0 on success.
struct Group {
  const char* name;
  std::function<int(CEqQX7300&, int)> load;
  std::function<int(CEqQX7300&, int)> saveAll;
};

// Built once, on the first call. The lambdas capture nothing and take the model as an argument, so
// the table can serve one model object after another. Display comes before Hspeed, so Hspeed's
// Save is handed display settings already loaded.
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {"Aoutput", [](CEqQX7300& e, int id) { return e.Aoutput.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Aoutput.Save(e, id, 0, -1); }},
      {"Aux", [](CEqQX7300& e, int id) { return e.Aux.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Aux.Save(e, id, 0, -1); }},
      {"Communicate", [](CEqQX7300& e, int id) { return e.Communicate.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Communicate.Save(e, id, -1); }},
      {"Cursor", [](CEqQX7300& e, int id) { return e.Cursor.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Cursor.Save(e, id, -1); }},
      {"Display", [](CEqQX7300& e, int id) { return e.Display.Load(e, id, e.Hspeed); },
       [](CEqQX7300& e, int id) { return e.Display.Save(e, id, e.Hspeed, 0, -1); }},
      {"Input", [](CEqQX7300& e, int id) { return e.Input.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Input.Save(e, id, -1); }},
      {"InputElement", [](CEqQX7300& e, int id) {
         int failed = 0;
         // The loop keeps going after a failure, so each element is loaded and the result is
         // nonzero if one of them failed. The bare QX7301 runs it once, for Elements[0].
         for (int k = 0; k < e.ElementCount; ++k) failed |= e.Input.Elements[static_cast<std::size_t>(k)].Load(e, id);
         return failed;
       },
       [](CEqQX7300& e, int id) {
         int failed = 0;
         // ~0u sets every bit of an unsigned selection, as -1 does in the int ones; Motor's
         // selection is 64 bits wide, hence its std::uint64_t.
         for (int k = 0; k < e.ElementCount; ++k)
           failed |= e.Input.Elements[static_cast<std::size_t>(k)].Save(e, id, 0, ~0u);
         return failed;
       }},
      {"MeasureCalc", [](CEqQX7300& e, int id) { return e.MeasureCalc.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.MeasureCalc.Save(e, id, 0, 0, -1); }},
      {"Harmonics", [](CEqQX7300& e, int id) { return e.Harmonics.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Harmonics.Save(e, id, 0, -1); }},
      {"Hspeed", [](CEqQX7300& e, int id) { return e.Hspeed.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Hspeed.Save(e, id, e.Display, -1); }},
      {"Motor", [](CEqQX7300& e, int id) { return e.Motor.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Motor.Save(e, id, 0, ~std::uint64_t{0}); }},
      {"Rate", [](CEqQX7300& e, int id) { return e.Rate.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Rate.Save(e, id, -1); }},
      {"Integrate", [](CEqQX7300& e, int id) { return e.Integrate.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Integrate.Save(e, id, 0, -1); }},
      {"Numeric", [](CEqQX7300& e, int id) { return e.Numeric.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Numeric.Save(e, id, -1); }},
      {"Wave", [](CEqQX7300& e, int id) { return e.Wave.Load(e, id); },
       [](CEqQX7300& e, int id) { return e.Wave.Save(e, id, -1); }},
  };
  return groups;
}

TEST_F(GroupsAgainstSim, EveryGroupLoadsAndSavesWithoutAnUnknownCommand) {
  const Instrument shapes[] = {{6, true}, {1, false}};
  for (int i = 0; i < 2; ++i) {
    CEqQX7300 eq;
    Connect(eq, i, shapes[i]);
    if (HasFatalFailure()) return;
    // Load runs first so that Save writes back values the instrument has just given. The count
    // from Unknown is not reset between groups, so once it rises the following groups fail too;
    // the first name reported is the one to look at.
    for (const Group& g : Groups()) {
      EXPECT_EQ(g.load(eq, eq.DeviceId), 0) << g.name << " instrument " << i;
      EXPECT_EQ(g.saveAll(eq, eq.DeviceId), 0) << g.name << " instrument " << i;
      EXPECT_EQ(Unknown(eq), "0") << g.name << " instrument " << i;
      EXPECT_EQ(Error(eq).substr(0, 2), "0,") << g.name << " instrument " << i << ": " << Error(eq);
    }
    eq.EqDisconnect(false);
  }
}

}  // namespace

namespace {

// The measurement-side groups keep what the instrument holds: a Load, a
// Save of everything and a Load again give the same record, and so does a
// fresh model reading the record's settings file. Records are compared by
// the settings file they write.
class MeasureGroupsAgainstSim : public GroupsAgainstSim {
 protected:
  // Replaces the base SetUp without calling it; the base TearDown still clears the path. With no
  // bar in /OPT, one option list serves both six-element instruments.
  void SetUp() override {
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    sim_.start({QStringLiteral("/EQ:QX7306E,QX7306"), QStringLiteral("/STRICT"),
                QStringLiteral("/OPT:%1").arg(QLatin1String(kAllOptions)), QStringLiteral("/PORT:0")});
    ASSERT_TRUE(sim_.ready()) << sim_.errors().toStdString();
  }

  static void Options(CEqQX7300& eq) {
    eq.ElementCount = 6;
    eq.OptionG6 = eq.OptionDT = eq.OptionFQ = eq.OptionDA = eq.OptionEX = eq.OptionAUX = eq.OptionHS = 1;
    eq.OptionMTR = eq.OptionCC = eq.OptionEC = eq.OptionPD = 1;
  }

  static QByteArray Written(CEqQX7300& eq, const QString& name) {
    const QString file = testenv::makeDir(QStringLiteral("records")) + QLatin1Char('/') + name;
    // Six groups write their sections into one file, so a leftover from an earlier run could mix
    // old entries with new ones.
    QFile::remove(file);
    eq.Integrate.EquipmentToFile(eq, file, QStringLiteral("EQINTEGRATE1"), nullptr);
    eq.Numeric.EquipmentToFile(eq, file, QStringLiteral("EQNUMERIC1"), nullptr);
    eq.Wave.EquipmentToFile(eq, file, QStringLiteral("EQWAVE1"), nullptr);
    eq.MeasureCalc.EquipmentToFile(eq, file, QStringLiteral("EQMEASURE1"), nullptr);
    eq.Motor.EquipmentToFile(eq, file, QStringLiteral("EQMOTOR1"), nullptr);
    eq.Rate.EquipmentToFile(eq, file, QStringLiteral("EQRATE1"), nullptr);
    QFile f(file);
    // An unreadable file gives an empty array; two of those would compare equal, so the test first
    // asserts that the loaded record is not empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  static void Read(CEqQX7300& eq, const QString& name) {
    const QString file = testenv::makeDir(QStringLiteral("records")) + QLatin1Char('/') + name;
    eq.Rate.FileToEquipment(eq, file, QStringLiteral("EQRATE1"));
    eq.Integrate.FileToEquipment(eq, file, QStringLiteral("EQINTEGRATE1"));
    eq.Numeric.FileToEquipment(eq, file, QStringLiteral("EQNUMERIC1"));
    eq.Wave.FileToEquipment(eq, file, QStringLiteral("EQWAVE1"));
    eq.MeasureCalc.FileToEquipment(eq, file, QStringLiteral("EQMEASURE1"));
    eq.Motor.FileToEquipment(eq, file, QStringLiteral("EQMOTOR1"));
  }

  // Unlike ||, the | operator does not stop at a failure, so all six groups run. C++ leaves the
  // order of the operands open, so no group may depend on another having run first.
  static int LoadAll(CEqQX7300& e) {
    const int id = e.DeviceId;
    return e.Rate.Load(e, id) | e.Integrate.Load(e, id) | e.Numeric.Load(e, id) | e.Wave.Load(e, id) |
           e.MeasureCalc.Load(e, id) | e.Motor.Load(e, id);
  }
  static int SaveAll(CEqQX7300& e) {
    const int id = e.DeviceId;
    return e.Rate.Save(e, id, -1) | e.Integrate.Save(e, id, 0, -1) | e.Numeric.Save(e, id, -1) |
           e.Wave.Save(e, id, -1) | e.MeasureCalc.Save(e, id, 0, 0, -1) | e.Motor.Save(e, id, 0, ~std::uint64_t{0});
  }
};

TEST_F(MeasureGroupsAgainstSim, LoadSaveLoadAndTheSettingsFileKeepTheRecord) {
  for (int i = 0; i < 2; ++i) {
    CEqQX7300 eq;
    Connect(eq, i, {6, true});
    if (HasFatalFailure()) return;
    ASSERT_EQ(LoadAll(eq), 0) << i;
    const QByteArray loaded = Written(eq, QStringLiteral("loaded%1.ini").arg(i));
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_EQ(SaveAll(eq), 0) << i;
    EXPECT_EQ(LoadAll(eq), 0) << i;
    EXPECT_EQ(Written(eq, QStringLiteral("again%1.ini").arg(i)), loaded) << i;
    EXPECT_EQ(Unknown(eq), "0") << i;

    CEqQX7300 fresh;
    Options(fresh);
    Read(fresh, QStringLiteral("loaded%1.ini").arg(i));
    EXPECT_EQ(Written(fresh, QStringLiteral("fresh%1.ini").arg(i)), loaded) << i;
    eq.EqDisconnect(false);
  }
}

}  // namespace

namespace {

// What the instrument couples, seen through the input groups.
TEST_F(GroupsAgainstSim, RangeSetsFollowTheInstrumentsCouplings) {
  CEqQX7300 eq;
  Connect(eq, 0, {6, true});
  if (HasFatalFailure()) return;
  const int id = eq.DeviceId;
  eq.CreateWiringTable();
  ASSERT_EQ(eq.Input.Load(eq, id), 0);
  auto& e1 = eq.Input.Elements[0];

  // A range set turns auto range off.
  e1.VoltageRangeAuto = 1;
  e1.SetVoltageRangeAuto(eq, id);
  ASSERT_EQ(e1.VoltageRangeAuto, 1);
  e1.VoltageRange = 2;
  e1.SetVoltageRange(eq, id);
  e1.QueryVoltageRangeAuto(eq, id);
  EXPECT_EQ(e1.VoltageRangeAuto, 0);

  // Under a common setting, a range set on element 1 of a three-phase
  // four-wire unit reaches elements 2 and 3.
  eq.Input.Independent = 0;
  eq.Input.SetIndependent(eq, id);
  // The first unit takes elements 1 to 3, the next element 4 and the last elements 5 and 6.
  // indexOf gives -1 for a missing entry, which the assertion stops before it is sent.
  eq.Input.Wiring = static_cast<int>(eq.WiringTable.indexOf(QStringLiteral("P3W4,P1W2,P1W3")));
  ASSERT_GE(eq.Input.Wiring, 0) << eq.WiringTable.join(QLatin1Char('|')).toStdString();
  eq.Input.SetWiring(eq, id);
  e1.VoltageRange = 3;
  e1.SetVoltageRange(eq, id);
  // Indices 1 to 3 are elements 2 to 4. Element 4 belongs to the next unit and is read as the
  // counterexample: it must not have followed to row 3.
  for (int k = 1; k < 4; ++k) eq.Input.Elements[static_cast<std::size_t>(k)].QueryVoltageRange(eq, id);
  EXPECT_EQ(eq.Input.Elements[1].VoltageRange, 3);
  EXPECT_EQ(eq.Input.Elements[2].VoltageRange, 3);
  EXPECT_NE(eq.Input.Elements[3].VoltageRange, 3);

  // A crest-factor change reloads the ranges: the same row at crest factor
  // 6 is half the value.
  const double at3 = e1.VoltageRangeValue;
  // With 0 the halving check would pass whatever happened, as 0 / 2 is 0.
  ASSERT_GT(at3, 0.0);
  eq.Input.CrestFactor = 6;
  eq.Input.SetCrestFactor(eq, id);
  EXPECT_EQ(eq.Input.CrestFactor, 6);
  EXPECT_DOUBLE_EQ(e1.VoltageRangeValue, at3 / 2);
  EXPECT_EQ(Unknown(eq), "0");
  EXPECT_EQ(Error(eq).substr(0, 2), "0,") << Error(eq);
}

}  // namespace

namespace {

namespace integ = records::integrate;

// Integration start, stop and reset against the simulated instrument: what
// its state refuses is never sent, and the errors the instrument reports
// after a start become their reasons.
TEST_F(GroupsAgainstSim, IntegrationCommandsFollowTheInstrumentsStates) {
  CEqQX7300 eq;
  Connect(eq, 0, {6, true});
  if (HasFatalFailure()) return;
  const int id = eq.DeviceId;
  auto& r = eq.Integrate;
  ASSERT_EQ(r.Load(eq, id), 0);
  auto sim = [&](const char* command) { eq.Set(id, QString::fromLatin1(command)); };

  // Start, reset and stop are each tried where the state allows them and where it does not: a
  // second start, a reset while running, a second stop. The refused ones return a reason of their
  // own, and the zero count at the end shows that none was sent.
  EXPECT_EQ(integ::Reset(eq, id, r), 0);
  EXPECT_EQ(integ::Start(eq, id, r), 0);
  EXPECT_EQ(r.State[0], records::IntegrateRecord::Started);
  EXPECT_EQ(integ::Start(eq, id, r), records::kIntegRunning);
  EXPECT_EQ(integ::Reset(eq, id, r), records::kIntegResetRunning);
  EXPECT_EQ(integ::Stop(eq, id, r), 0);
  EXPECT_EQ(integ::Stop(eq, id, r), records::kIntegNotRunning);
  EXPECT_EQ(integ::Reset(eq, id, r), 0);

  // Each row arms a failure for the next start and names the reason Start must return. Peak-over
  // is reached in two ways: through error 846 and through the event value 32768, which is bit 15.
  const struct {
    const char* arm;
    int reason;
  } failures[] = {{":SIMulator:INTEGrate:FAIL 846", records::kIntegPeakOver},
                  {":SIMulator:INTEGrate:FAIL 887", records::kIntegInstrumentError887},
                  {":SIMulator:INTEGrate:FAIL 88", records::kIntegInstrumentError88},
                  {":SIMulator:EVENt 32768", records::kIntegPeakOver}};
  for (const auto& f : failures) {
    sim(f.arm);
    EXPECT_EQ(integ::Start(eq, id, r), f.reason) << f.arm;
    // Results are ignored, since the failed start may or may not have left integration running;
    // stop and reset bring it back to where the next start is accepted.
    integ::Stop(eq, id, r);
    integ::Reset(eq, id, r);
  }

  // Independent elements: only the selected ones start.
  r.Independent = 1;
  integ::SetIndependent(eq, id, r, true);
  r.Selected = {1, 0, 1, 0, 0, 0};
  EXPECT_EQ(integ::Start(eq, id, r), 0);
  // QueryState numbers elements from 1 while State and Selected start at 0: e = 2 refreshes
  // State[1], which was not selected and is still Reset.
  for (int e = 1; e <= 3; ++e) integ::QueryState(eq, id, r, e);
  EXPECT_EQ(r.State[0], records::IntegrateRecord::Started);
  EXPECT_EQ(r.State[1], records::IntegrateRecord::Reset);
  EXPECT_EQ(r.State[2], records::IntegrateRecord::Started);
  EXPECT_EQ(Unknown(eq), "0");
}

}  // namespace
