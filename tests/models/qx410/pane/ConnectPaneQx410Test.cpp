// The ten QX410-family, QX110 and QX130 profiles connected from the
// program's connect pane against a strict QXSim: each connects, loads
// without an unknown or refused command, and gives back its loaded settings
// after they were changed by command and a settings file was applied (the
// QX410 family: every reply of the connection's Load comes back) or its
// group records were sent back (QX110, QX130). A picture of the pane per
// profile goes to <build>/screenshots/.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ConnectPaneSupport.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/RegisterQX410.h"
#include "support/SimProcess.h"

using namespace panetest;

namespace {

struct Profile {
  const char* name;
  int kind;
};
const Profile kProfiles[] = {{"QX410", 2},  {"QX410HC", 3},  {"QX422", 4},  {"QX423", 5},  {"QX410E", 9},
                             {"QX410EH", 10}, {"QX422E", 11}, {"QX423E", 12}, {"QX110", 0}, {"QX130", 1}};

std::string Unknown(CEquipment& eq) {
  QString reply;
  eq.Query(eq.DeviceId, QStringLiteral(":SIMulator:UNKNown?"), reply);
  return reply.trimmed().toStdString();
}

using Exchanges = std::vector<std::pair<std::string, std::string>>;

// Every query of instrument `number` (from 1) with its reply, from the
// traffic log's line `from` on, in order.
Exchanges QueriesOf(const QString& traffic, int number, int from, int* lines = nullptr) {
  QFile f(traffic);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> all = f.readAll().split('\n');
  if (lines != nullptr) *lines = int(all.size());
  const QByteArray tag = " [" + QByteArray::number(number) + "] ";
  Exchanges out;
  bool asked = false;
  for (int k = std::max(from, 0); k < int(all.size()); ++k) {
    const QByteArray& line = all[k];
    const qsizetype at = line.indexOf(tag);
    if (at < 0) continue;
    const qsizetype gt = line.indexOf(" > ", at), lt = line.indexOf(" < ", at);
    if (gt >= 0 && (lt < 0 || gt < lt)) {
      const std::string command = line.mid(gt + 3).toStdString();
      asked = !command.empty() && command.back() == '?';
      if (asked) out.push_back({command, {}});
    } else if (lt >= 0 && asked) {
      out.back().second = line.mid(lt + 3).toStdString();
      asked = false;
    }
  }
  return out;
}

// The queries of one whole Load: from the setup group's first query to the
// waveform group's last one.
Exchanges OneLoad(const Exchanges& all) {
  const auto first = std::find_if(all.begin(), all.end(), [](const auto& e) { return e.first == ":INP:MODE?"; });
  const auto last = std::find_if(first, all.end(), [](const auto& e) { return e.first == ":WAV:OBS?"; });
  return last == all.end() ? Exchanges{} : Exchanges(first, last + 1);
}

// The QX410 family: a settings file written after the connection, applied
// after settings were changed by command, gives back every reply of the
// connection's Load. The numeric items, which the program itself programs
// after that Load, are compared with what they held after the connection.
void FileGivesBackTheLoadedSettings(CEqQX410& eq, const QString& file, const QString& traffic, int number) {
  const Exchanges first = OneLoad(QueriesOf(traffic, number, 0));
  ASSERT_FALSE(first.empty());
  // The numeric items and their counts are the program's after the
  // connection (preset, trend, time and list items), and the counts decide
  // how many items a Load reads: those are kept apart and compared with what
  // the instrument held before the file.
  const auto isItem = [](const std::string& command) { return command.rfind(":NUM:", 0) == 0; };
  Exchanges expected;
  std::map<std::string, std::string> programmed;
  for (const auto& [command, reply] : first) {
    if (!isItem(command)) {
      expected.push_back({command, reply});
      continue;
    }
    QString now;
    ASSERT_EQ(eq.Query(eq.DeviceId, QString::fromStdString(command), now), 0) << command;
    programmed[command] = now.trimmed().toStdString();
  }
  const int math = eq.Setup.MathType;
  const int averaging = eq.Averaging.Type;
  eq.EquipmentToFile(0, file);
  eq.Setup.MathType = math == 7 ? 8 : 7;
  eq.Averaging.Type = 1 - averaging;
  EXPECT_EQ(eq.Setup.Save(eq, eq.DeviceId, 6, 0x8), 0);
  EXPECT_EQ(eq.Averaging.Save(eq, eq.DeviceId, 0x4), 0);
  EXPECT_TRUE(eq.FileToEquipment(0, 0, file, false, 0));
  int from = 0;
  QueriesOf(traffic, number, 0, &from);
  EXPECT_EQ(eq.Load(), 0);
  Exchanges after;
  for (const auto& [command, reply] : OneLoad(QueriesOf(traffic, number, from - 1))) {
    if (!isItem(command)) {
      after.push_back({command, reply});
      continue;
    }
    ASSERT_EQ(programmed.count(command), 1u) << command;
    EXPECT_EQ(reply, programmed[command]) << command;
  }
  ASSERT_EQ(after.size(), expected.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k], expected[k]) << "query " << k;
  EXPECT_EQ(eq.Setup.MathType, math);
  EXPECT_EQ(eq.Averaging.Type, averaging);
}

// The QX110 and QX130 keep their settings through the group records: the
// records read after the first Load, sent back after a change, load again
// as they were.
void RecordsGiveBackTheLoadedSettings(CEqQX110& eq) {
  SetupGroup setup;
  setup.Mask = 0x1FF;
  eq.GetSetup(&setup);
  AveragingGroup averaging;
  averaging.Mask = 0x7;
  eq.GetAveraging(&averaging);
  SetupGroup changed = setup;
  changed.Mask = 0x4;
  changed.UpdateRate = setup.UpdateRate == 5 ? 4 : 5;
  EXPECT_EQ(eq.SetSetup(&changed), 0);
  setup.Mask = 0x4 | 0x8 | 0x100;
  EXPECT_EQ(eq.SetSetup(&setup), 0);
  EXPECT_EQ(eq.SetAveraging(&averaging), 0);
  const int rate = eq.Setup.RateRow;
  EXPECT_EQ(eq.Load(), 0);
  EXPECT_EQ(eq.Setup.RateRow, rate);
  EXPECT_EQ(eq.Setup.RateRow, setup.UpdateRate);
}

}  // namespace

TEST(ConnectPaneQx410, EveryProfileConnectsLoadsAndKeepsItsSettings) {
  testsim::SimProcess sim;
  const QString traffic = testenv::makeDir(QStringLiteral("pane410")) + QStringLiteral("/traffic.log");
  QFile::remove(traffic);
  QStringList names;
  for (const Profile& p : kProfiles) names << QString::fromLatin1(p.name);
  ASSERT_TRUE(sim.start({QStringLiteral("/EQ:") + names.join(QLatin1Char(',')), QStringLiteral("/STRICT"),
                         QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic,
                         QStringLiteral("/OPT:G5,DA12,EX1,C7,HARM,EXT1,DA4")}))
      << sim.errors().toStdString();
  for (int i = 0; i < int(std::size(kProfiles)); ++i) {
    const Profile& p = kProfiles[i];
    SCOPED_TRACE(p.name);
    PaneFixture f;
    RegisterQX410Drivers();
    ConnectionSetting row;
    row.Enable = true;
    row.ModelKind = p.kind;
    row.WireKind = 1;
    row.IP = kSimulatorIp;
    row.SimPort = sim.simPort(i);
    row.Serial = QStringLiteral("Simulator");
    row.Model = QString::fromLatin1(p.name);
    CAssistantConnect::NewConnectionRows = {row};
    CAssistantConnect& pane = f.Open();
    f.Click(1023);
    ASSERT_TRUE(f.WaitIdle());
    ASSERT_TRUE(pane.Online());
    EXPECT_EQ(pane.List().GetItemText(0, 2), QStringLiteral("Success"));
    EXPECT_TRUE(SaveScreenshot(pane, QStringLiteral("connect_") + QString::fromLatin1(p.name)));
    CEquipment* eq = f.cfg.EquipmentRegistry[0].Equipment;
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(Unknown(*eq), "0");
    if (auto* family = dynamic_cast<CEqQX410*>(eq)) {
      const QString file = testenv::makeDir(QStringLiteral("pane410")) + QLatin1Char('/') +
                           QString::fromLatin1(p.name) + QStringLiteral(".ini");
      FileGivesBackTheLoadedSettings(*family, file, traffic, i + 1);
    } else if (auto* qx110 = dynamic_cast<CEqQX110*>(eq)) {
      RecordsGiveBackTheLoadedSettings(*qx110);
    } else {
      ADD_FAILURE() << "no driver of kind " << p.kind;
    }
    EXPECT_EQ(Unknown(*eq), "0");
    f.Click(1023);
    ASSERT_TRUE(f.WaitIdle());
    EXPECT_FALSE(pane.Online());
  }
}
