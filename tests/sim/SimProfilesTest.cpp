#include <gtest/gtest.h>

#include <map>
#include <set>

#include "SimHarness.h"
#include "sim/Instrument.h"
#include "sim/LiveModel.h"
#include "sim/ModelProfile.h"

using simtest::Client;
using testsim::SimProcess;

namespace {

// The program's identification table as the instrument documentation gives
// it (text, kind, elements; 0 elements: count the input modules). Searched in
// order: the first text that occurs in the reply decides.
struct IdentRow {
  QByteArray text;
  int kind;
  int elements;
};

QList<IdentRow> identTable() {
  QList<IdentRow> rows;
  auto range = [&](const char* fmt, int kind, int from, int to) {
    for (int n = from; n <= to; ++n) rows.append({QByteArray(fmt).replace("%d", QByteArray::number(n)), kind, n});
  };
  range("QX730%dE", 14, 1, 6);
  range("QX730%dR", 18, 1, 6);
  range("QX730%d", 7, 1, 6);
  range("53130%d", 8, 1, 4);
  range("QX850%dE", 15, 1, 4);
  rows.append({"531401", 0, 1});
  rows.append({"531502", 1, 2});
  rows.append({"531503", 1, 3});
  range("53120%d", 6, 1, 3);
  rows.append({"QX410EH", 10, 1});
  rows.append({"QX410H", 3, 1});
  rows.append({"QX410E", 9, 1});
  rows.append({"QX422E", 11, 2});
  rows.append({"QX423E", 12, 3});
  rows.append({"QX410", 2, 1});
  rows.append({"QX422", 4, 2});
  rows.append({"QX423", 5, 3});
  rows.append({"QX9600", 17, 0});
  range("QX960%d", 17, 1, 7);
  return rows;
}

// The kind by the two rules the program uses: a table text occurring in the
// whole reply, and a table text that begins the model field. -1 when none or
// when they disagree.
int kindOf(const QByteArray& idn, int* elements) {
  const QList<QByteArray> fields = idn.split(',');
  int byReply = -1, byModel = -1;
  for (const IdentRow& row : identTable()) {
    if (byReply < 0 && idn.contains(row.text)) {
      byReply = row.kind;
      *elements = row.elements;
    }
    if (byModel < 0 && fields.value(1).startsWith(row.text)) byModel = row.kind;
  }
  return byReply == byModel ? byReply : -1;
}

double version(const QByteArray& firmware) {
  QByteArray digits;
  for (char c : firmware.mid(1)) {
    if ((c < '0' || c > '9') && c != '.') break;
    digits.append(c);
  }
  return digits.toDouble();
}

// Whether the program's connect check lets this firmware through.
bool firmwareAccepted(int kind, const QByteArray& fw) {
  if (fw.contains("EM")) return false;
  switch (kind) {
    case 7: case 14: return version(fw) >= 2.33;
    case 18: return version(fw) >= 0.71;
    case 8: return version(fw) >= 6.11 && fw.contains("AD");
    case 15: return version(fw) >= 6.11;
    case 17: return version(fw) >= 2.01 && !fw.endsWith("BA") && !fw.endsWith("BB");
    case 6: case 13: return version(fw) >= 1.21;
    default: return true;
  }
}

}  // namespace

TEST(SimProfiles, EveryModelIdentifiesAsItsKindWithAnAcceptedFirmware) {
  struct Case {
    QString eq;
    int kind;
    int elements;
  };
  const Case cases[] = {
      {"QX7300", 7, 4},   {"QX7302", 7, 2},    {"QX7300E", 14, 4}, {"QX7306E", 14, 6},
      {"QX7300R", 18, 4}, {"QX7301R", 18, 1},  {"QX8500", 8, 4},   {"QX8502", 8, 2},
      {"531303", 8, 3},   {"QX8500E", 15, 4},  {"QX9600", 17, 4},  {"QX9603", 17, 3},
      {"QX600", 6, 3},    {"QX601", 6, 1},     {"QX410", 2, 1},    {"QX410HC", 3, 1},
      {"QX422", 4, 2},    {"QX423", 5, 3},     {"QX410E", 9, 1},   {"QX410EH", 10, 1},
      {"QX422E", 11, 2},  {"QX423E", 12, 3},   {"QX110", 0, 1},    {"QX130", 1, 2},
      {"QX133", 1, 3},
  };
  // Four instruments per process keep the run short.
  const qsizetype total = qsizetype(std::size(cases));
  for (qsizetype first = 0; first < total; first += 4) {
    QStringList names;
    for (qsizetype i = first; i < qMin<qsizetype>(first + 4, total); ++i) names << cases[i].eq;
    SimProcess sim;
    ASSERT_TRUE(sim.start({"/EQ:" + names.join(','), "/PORT:0"})) << names.join(',').toStdString();
    for (int i = 0; i < names.size(); ++i) {
      const Case& c = cases[first + i];
      SCOPED_TRACE(c.eq.toStdString());
      Client client;
      ASSERT_TRUE(client.connectAndLogin(sim.simPort(i)));
      const QByteArray idn = client.query("*IDN?");
      const QList<QByteArray> fields = idn.split(',');
      ASSERT_EQ(fields.size(), 4) << idn.constData();
      EXPECT_EQ(fields[2], "Simulator");
      int elements = -1;
      EXPECT_EQ(kindOf(idn, &elements), c.kind) << idn.constData();
      if (elements == 0) {
        // The model field does not tell the count: the modules do.
        client.send(":COMM:HEAD OFF");
        const QList<QByteArray> modules = client.query(":INP:MODU?").split(',');
        elements = int(std::count_if(modules.begin(), modules.end(),
                                     [](const QByteArray& m) { return m.toInt() != 0; }));
        EXPECT_EQ(modules.size(), 7);
      }
      EXPECT_EQ(elements, c.elements) << idn.constData();
      EXPECT_TRUE(firmwareAccepted(c.kind, fields[3])) << idn.constData();
    }
  }
}

TEST(SimProfiles, ModelsWithoutATableRowStayUnrecognised) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:RG2600,QX600E", "/PORT:0"}));
  for (int i = 0; i < 2; ++i) {
    Client client;
    ASSERT_TRUE(client.connectAndLogin(sim.simPort(i)));
    int elements = 0;
    EXPECT_EQ(kindOf(client.query("*IDN?"), &elements), -1);
  }
}

TEST(SimProfiles, ModuleAnswersPerElementAndOverall) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"/EQ:QX9603,QX7300", "/PORT:0", "/MODULES:531901,531903"}));
  Client q9600;
  ASSERT_TRUE(q9600.connectAndLogin(sim.simPort(0)));
  q9600.send(":COMM:HEAD OFF");
  EXPECT_EQ(q9600.query(":INP:MODU?"), "531901,531903,531903,0,0,0,0");
  EXPECT_EQ(q9600.query(":INP:MODU? 2"), "531903");
  EXPECT_EQ(q9600.query(":INP:MODU? 5"), "0");
  EXPECT_EQ(q9600.query(":SYST:ELEM1:SER?").front(), '"');
  EXPECT_EQ(q9600.query(":STAT:ERR?"), "0,\"No error\"");
  q9600.send(":INP:MODU? 8");  // no such slot: an error, no reply
  EXPECT_EQ(q9600.query(":STAT:ERR?"), "-224,\"Illegal parameter value\"");
  Client q7300;
  ASSERT_TRUE(q7300.connectAndLogin(sim.simPort(1)));
  // No header at start: the module list is read before a client switches it off.
  EXPECT_EQ(q7300.query(":INP:MODU? 3"), "531903");
  EXPECT_EQ(q7300.query(":COMM:HEAD?;VERB?"), "0;1");
}

TEST(SimProfiles, CompatibilityCommandSetsChangeTheIdentification) {
  SimProcess e7300;
  ASSERT_TRUE(e7300.start({"/EQ:QX7304E", "/PORT:0", "/EMULATE:QX7300"}));
  Client c;
  ASSERT_TRUE(c.connectAndLogin(e7300.simPort()));
  c.send(":COMM:HEAD OFF");
  EXPECT_EQ(c.query("*IDN?"), "PELMORA,QX7304,Simulator,F2.41EM");
  EXPECT_EQ(c.query(":SYST:MOD?"), "\"QX7304E\"");
  EXPECT_EQ(c.query(":SYST:COMM:COMM?"), "QX7300");

  SimProcess q423;
  ASSERT_TRUE(q423.start({"/EQ:QX423", "/PORT:0", "/EMULATE:QX100"}));
  Client d;
  ASSERT_TRUE(d.connectAndLogin(q423.simPort()));
  d.send(":COMM:HEAD OFF");
  EXPECT_EQ(d.query("*IDN?"), "PELMORA,531503,Simulator,F1.20EM");
  d.send(":SYST:COMM:COMM QX400");
  EXPECT_EQ(d.query(":SYST:COMM:COMM?"), "QX400");
  EXPECT_EQ(d.query("*IDN?"), "PELMORA,QX423,Simulator,F1.20");
  d.send(":SYST:COMM:COMM QX999");
  EXPECT_EQ(d.query(":STAT:ERR?"), "-224,\"Illegal parameter value\"");
}

// Every profile's model goes with its instrument: nothing the model keeps
// holds it (a sanitizer build reports such a cycle as a leak and fails).
TEST(SimProfiles, EveryProfilesModelIsFreedWithItsInstrument) {
  for (const sim::ModelProfile& profile : sim::AllProfiles()) {
    SCOPED_TRACE(profile.name.constData());
    const int before = sim::LiveModel::Count();
    {
      sim::InstrumentConfig config;
      config.profile = &profile;
      sim::Instrument instrument(0, config);
      if (profile.install != nullptr) EXPECT_GT(sim::LiveModel::Count(), before);
    }
    EXPECT_EQ(sim::LiveModel::Count(), before);
  }
}

// Each family adds its profiles from its own folder, the families in the
// order of their folders' names: a name the simulator is started with (a
// profile's name, a model with its element count, a display name) must
// name one kind whichever family comes first, and a profile's name one
// profile.
TEST(SimProfiles, AModelNameNamesOneKindWhicheverFamilyComesFirst) {
  std::map<QByteArray, std::set<int>> kindsOf;
  std::map<QByteArray, int> profilesNamed;
  for (const sim::ModelProfile& p : sim::AllProfiles()) {
    ++profilesNamed[p.name.toUpper()];
    kindsOf[p.name.toUpper()].insert(p.kind);
    const bool countInModel = p.commandSets[0].model.spec.contains("%d") || p.commandSets[0].model.spec.contains('|');
    for (int n = p.minElements; n <= p.maxElements; ++n) {
      if (countInModel) kindsOf[p.realModel(n).toUpper()].insert(p.kind);
      if (!p.display.isEmpty()) kindsOf[sim::TokenSpec{p.display}.token(n).toUpper()].insert(p.kind);
    }
  }
  ASSERT_FALSE(kindsOf.empty());
  for (const auto& [name, count] : profilesNamed) EXPECT_EQ(1, count) << name.constData();
  for (const auto& [name, kinds] : kindsOf) {
    EXPECT_EQ(1u, kinds.size()) << name.constData();
    const sim::ModelProfile* profile = nullptr;
    int elements = 0;
    ASSERT_TRUE(sim::ResolveModelName(name, &profile, &elements)) << name.constData();
    EXPECT_EQ(*kinds.begin(), profile->kind) << name.constData();
  }
}
