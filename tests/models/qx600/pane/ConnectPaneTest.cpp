// QX600 instruments connected from the program's connect pane against a
// strict simulator: each variant connects, loads its groups in the driver's
// order without an unknown or refused command, and gets every reply of that
// Load back when a settings file written after it is applied over settings
// changed by command. A picture of the pane per variant goes to
// build/screenshots. The QX600E is not among them: no identification row
// names its kind, so the pane cannot connect one.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

#include "ConnectPaneSupport.h"
#include "instrument/CEquipment.h"
#include "models/qx600/RegisterQX600.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"

namespace connect_pane_test_names {

using namespace panetest;

namespace {

struct Variant {
  const char* sim;      // the /EQ: name
  const char* options;  // /OPT:
  const char* model;    // the row's model text
  const char* picture;
  int elements;
  bool harmonics;      // G5: the harmonics group has settings to load
  QStringList change;  // settings changed by command before the file is applied
};

// The first query of each group a Load reads, in the driver's order.
const std::vector<std::string> kGroupsFirst = {":DISP:MODE?",      ":INP:CFAC?", ":RATE?",       ":COMM:HEAD?",
                                               ":CURS:WAVE:STAT?", ":HARM:ORD?", ":INTEG:ACAL?", ":MEAS:AVER:STAT?",
                                               ":NUM:FORM?",       ":WAV:FORM?"};
constexpr const char* kLoadLast = ":WAV:LENG?";

TEST(Qx600ConnectPane, EachVariantConnectsLoadsAndKeepsItsSettings) {
  const QStringList common = {":INP:CFAC 6",     ":RATE 2",          ":MEAS:AVER:TYPE LIN",
                              ":DISP:MODE TREN", ":INTEG:MODE CONT", ":MEAS:FUNC2:UNIT \"x\"\"y\""};
  const Variant variants[] = {{"QX603", "G5,DT,EX1", "QX603", "qx600-connect-QX603", 3, true,
                               common + QStringList{":INP:WIR V3A3", ":HARM:ORD 0,20"}},
                              {"QX601", "", "QX601", "qx600-connect-QX601", 1, false, common}};
  const QString dir = testenv::makeDir(QStringLiteral("pane600"));
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.sim);
    const QString traffic = dir + QStringLiteral("/traffic-%1.log").arg(QLatin1String(v.sim));
    QFile::remove(traffic);
    testsim::SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("/EQ:%1").arg(QLatin1String(v.sim)), QStringLiteral("/STRICT"),
                           QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic,
                           QStringLiteral("/OPT:%1").arg(QLatin1String(v.options))}))
        << sim.errors().toStdString();
    PaneFixture f;
    RegisterQX600Driver();
    ConnectionSetting row = testsim::SimRecord(6, sim.simPort(0));
    row.Enable = true;
    row.Model = QLatin1String(v.model);
    CAssistantConnect::NewConnectionRows = {row};
    CAssistantConnect& pane = f.Open();
    f.Click(1023);
    ASSERT_TRUE(f.WaitIdle());
    ASSERT_TRUE(pane.Online());
    EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
    EXPECT_TRUE(SaveScreenshot(f.host, QLatin1String(v.picture)));
    EquipmentEntry entry;
    ASSERT_TRUE(f.cfg.GetEquipmentEntry(0, entry));
    ASSERT_NE(entry.Equipment, nullptr);
    CEquipment& eq = *entry.Equipment;
    EXPECT_EQ(eq.GetElementNum(false), v.elements);
    EXPECT_EQ(testsim::Unknown(eq), "0");

    // The connection's Load reads the groups in the driver's order; a
    // QX601 without G5 has no harmonics settings to read.
    std::vector<std::string> groups;
    for (const auto& [query, reply] :
         testsim::OneLoad(testsim::LoggedQueries(traffic, 0, 0), kGroupsFirst.front(), kLoadLast))
      if (std::find(kGroupsFirst.begin(), kGroupsFirst.end(), query) != kGroupsFirst.end()) groups.push_back(query);
    std::vector<std::string> order = kGroupsFirst;
    if (!v.harmonics) order.erase(std::find(order.begin(), order.end(), ":HARM:ORD?"));
    EXPECT_EQ(groups, order);

    const QString file = dir + QStringLiteral("/%1.ini").arg(QLatin1String(v.sim));
    QFile::remove(file);
    testsim::ExpectLoadGivesBack(eq, traffic, 0, kGroupsFirst.front(), kLoadLast, [&] {
      eq.EquipmentToFile(0, file);
      for (const QString& command : v.change) {
        const QByteArray text = command.toLatin1();
        const QString before = testsim::Ask(eq, text.constData());
        eq.Set(eq.DeviceId, command);
        EXPECT_NE(testsim::Ask(eq, text.constData()), before) << text.constData();
      }
      EXPECT_TRUE(eq.FileToEquipment(0, 0, file, false, 0));
    });
    f.Click(1023);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_FALSE(pane.Online());
  }
}

}  // namespace

}  // namespace connect_pane_test_names
