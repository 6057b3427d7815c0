// Copying settings between two simulated instruments of one family, through
// the batch copy dialog: every group the dialog offers goes from the first
// instrument to the second. Afterwards the second answers every settings
// query the program asks at a load as the first does (where the two agreed
// before the copy, they still agree; what the source changed arrived), the
// simulator (strict: it refuses what the instrument would) heard nothing it
// refused, and the dialog's log says what happened. On the profiles the
// families' test folders declare for it (tests/drivers/<folder>/<Folder>Profiles.cpp).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SimRunWorld.h"
#include "app/ModelDriverList.h"
#include "base/AppServices.h"
#include "framework/ui/Button.h"
#include "instrument/ModelAbilities.h"
#include "panels/copy/CDialogBatchCopy.h"
#include "support/FakeApp.h"
#include "support/FamilyCoverage.h"
#include "support/SimProfileNeeds.h"
#include "framework/ui/UiTestSupport.h"

namespace copy_between_test {

namespace {

using D = CDialogBatchCopy;

struct Family {
  const char* name;  // the simulator's profile
  int kind;          // the program's model kind
  // Settings the source is given before the connection (each one the
  // family's own command and its query).
  std::vector<std::pair<QByteArray, QByteArray>> changes;
  bool copies = true;  // false: the model has no copy of its own
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

// The profiles the families' test folders declare for the suite.
std::vector<Family> Families() {
  std::vector<Family> out;
  for (const simprofiles::Needs& n : simprofiles::TakenBy(&simprofiles::Needs::copyBetween)) {
    Family f{n.profile, sim::FindProfile(n.profile)->kind, {}, n.copyBetween.copies};
    for (const auto& [command, query] : n.copyBetween.changes) f.changes.emplace_back(command, query);
    out.push_back(std::move(f));
  }
  return out;
}

// Query messages whose answers are measured data, time, identity or the
// connection's own state rather than a setting the copy carries.
bool IsSettingQuery(const QByteArray& message) {
  static const QRegularExpression other(
      QStringLiteral("^(\\*|:?(NUM|WAV|STAT|SYST|COMM|SIM|HCOP|FILE|MEM|IMAG|STOR|INT(EG)?:(STAT|TIM)|"
                     "ETH|DISP:INFO|HARM:DATA|MOT:DATA|AUX:DATA))"),
      QRegularExpression::CaseInsensitiveOption);
  return message.contains('?') && !QString::fromLatin1(message).contains(other);
}

class CopyBetween : public SimRunWorld, public testing::WithParamInterface<Family> {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterDriverFolders();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    QFile::remove(traffic);
  }
  void TearDown() override {
    dialog.reset();
    top.DestroyWindow();
    SimRunWorld::TearDown();
  }

  // Two instruments of the family, the source changed; both connected.
  bool Connect() {
    const Family& f = GetParam();
    const QString eq = QString::fromLatin1(f.name);
    if (!sim.start({QStringLiteral("/EQ:%1,%1").arg(eq), QStringLiteral("/PORT:0"), QStringLiteral("/STRICT"),
                    QStringLiteral("/LOG:") + traffic}))
      return false;
    modelKinds = {f.kind, f.kind};
    for (int i = 0; i < 2; ++i) {
      clients.emplace_back(std::make_unique<simtest::Client>());
      if (!Control(i).connectAndLogin(quint16(sim.simPort(i)))) return false;
      Control(i).send(":COMM:HEAD OFF");
      if (i == 0)
        for (const auto& [command, query] : f.changes) Control(i).send(command);
      if (Control(i).query("*IDN?").isEmpty()) return false;
      ConnectionSetting cs;
      cs.Enable = true;
      cs.ModelKind = f.kind;
      cs.WireKind = 1;
      cs.IP = 0x7F000001;
      cs.SimPort = sim.simPort(i);
      cs.Serial = QStringLiteral("Simulator");
      if (!cfg.CreateEquipment(i, cs, false)) return false;
    }
    if (!testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); }))
      return false;
    top.Create(0, fw::RECT{0, 0, 340, 900}, nullptr, 0, QStringLiteral("setting"));
    return true;
  }

  // The query messages instrument 1 heard from the program (its load).
  QList<QByteArray> LoadQueries() {
    QFile file(traffic);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[1\\] .*? > (.*)$"));
    QList<QByteArray> out;
    for (const QByteArray& raw : file.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (!m.hasMatch()) continue;
      const QByteArray message = m.captured(1).toUtf8();
      // Only messages that are queries from end to end are put again.
      bool queries = true;
      for (const QByteArray& part : message.split(';')) queries = queries && part.contains('?');
      if (queries && IsSettingQuery(message) && !out.contains(message)) out << message;
    }
    return out;
  }
  // The queries whose answers differ between the two instruments.
  std::map<QByteArray, std::pair<QByteArray, QByteArray>> Differences(const QList<QByteArray>& queries) {
    std::map<QByteArray, std::pair<QByteArray, QByteArray>> out;
    for (const QByteArray& q : queries) {
      const QByteArray a = Control(0).query(q).trimmed(), b = Control(1).query(q).trimmed();
      if (a != b) out[q] = {a, b};
    }
    return out;
  }
  QStringList Heard(qint64 from, int i) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    const QRegularExpression line(QStringLiteral("^\\S+ \\[%1\\] .*? > (.*)$").arg(i + 1));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      // The test's own simulator commands are not the program's.
      if (m.hasMatch() && !m.captured(1).contains(u'?') && !m.captured(1).startsWith(QStringLiteral(":SIM")))
        out << m.captured(1);
    }
    return out;
  }

  FakeApp app;
  fw::Wnd top;
  std::unique_ptr<D> dialog;
  QString traffic;
};

TEST_P(CopyBetween, EveryOfferedGroupArrivesAndNothingElseChanges) {
  const Family& f = GetParam();
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  for (const auto& [command, query] : f.changes)
    ASSERT_NE(Control(0).query(query).trimmed(), Control(1).query(query).trimmed())
        << query.toStdString() << ": the source was not changed from the target";
  const QList<QByteArray> queries = LoadQueries();
  ASSERT_FALSE(queries.isEmpty());
  const auto before = Differences(queries);
  for (int i = 0; i < 2; ++i) Control(i).send(":SIM:ERR:CLE");
  const qint64 mark = QFile(traffic).size();

  dialog = std::make_unique<D>(1, 2, 2, &top);
  ASSERT_TRUE(dialog->Create());
  dynamic_cast<fw::Button*>(dialog->GetDlgItem(D::kExecute))->Click();
  ASSERT_TRUE(uitest::pumpUntil([&] { return !dialog->IsRunning(); }, 120000));
  QString log = dialog->LogText();
  log.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  const QString label = QStringLiteral("QX1:%1 -> QX2:%1").arg(batchcopy::ModelName(f.kind));
  EXPECT_TRUE(log.startsWith(label + QStringLiteral("...Copying\n"))) << log.toStdString();
  EXPECT_TRUE(log.endsWith(QStringLiteral("Copy End\n"))) << log.toStdString();

  // Nothing the target refused was sent to it.
  EXPECT_EQ(Control(1).query(":SIM:ERR:COUN?").trimmed().toStdString(), "0");
  EXPECT_EQ(Control(1).query(":SIM:UNKN?").trimmed().left(1).toStdString(), "0");
  const auto after = Differences(queries);

  if (!f.copies) {
    // A model without a copy copies nothing and says so; no group claims success.
    EXPECT_TRUE(log.contains(QStringLiteral("cannot copy its settings...Failure"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Success"))) << log.toStdString();
    EXPECT_TRUE(dialog->LogIsRed());
    EXPECT_TRUE(Heard(mark, 1).isEmpty()) << Heard(mark, 1).join(u' ').toStdString();
    EXPECT_EQ(after.size(), before.size());
    return;
  }
  // Every group the dialog offers has its line, each a success.
  for (int key : batchcopy::Groups(f.kind))
    EXPECT_TRUE(log.contains(QStringLiteral("[%1]...Success").arg(batchcopy::GroupName(key))))
        << batchcopy::GroupName(key).toStdString() << "\n" << log.toStdString();
  EXPECT_FALSE(dialog->LogIsRed()) << log.toStdString();
  // What the source changed arrived.
  for (const auto& [command, query] : f.changes)
    EXPECT_EQ(Control(1).query(query).trimmed().toStdString(), Control(0).query(query).trimmed().toStdString())
        << query.toStdString();
  // Where the two agreed, they still agree: the copy changed nothing the
  // source does not hold.
  for (const auto& [query, answers] : after)
    EXPECT_TRUE(before.count(query)) << query.toStdString() << ": source " << answers.first.toStdString()
                                     << ", target now " << answers.second.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Families, CopyBetween, testing::ValuesIn(Families()),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// Every family with a driver is here, or its test folder says why not.
TEST(CopyBetweenProfiles, CoverEveryFamily) {
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::copyBetween, HasModelAbilities,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

}  // namespace

}  // namespace copy_between_test
