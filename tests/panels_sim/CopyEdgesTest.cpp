// The batch copy carries the ends of the families' limit tables
// (tests/fixtures/limits): a source holding the lowest or highest legal
// value of a setting the copy carries copies it, and the target (strict
// QXSim) holds it afterwards. A target of a lower edition or with fewer
// options (the family's plain profile) hears nothing it refuses: an end
// beyond its own range stays out, and it keeps its value.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "SimRunWorld.h"
#include "app/ModelDriverList.h"
#include "framework/ui/Button.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/copy/CDialogBatchCopy.h"
#include "sim/ModelProfile.h"
#include "support/FakeApp.h"
#include "support/LimitsTable.h"

namespace copy_edges_test {

namespace {

using D = CDialogBatchCopy;
using limitstable::Row;

struct Copy {
  const char* table;   // the family's table
  const char* source;  // the simulator's profiles
  const char* target;
};
void PrintTo(const Copy& c, std::ostream* os) { *os << c.source << " -> " << c.target; }

// Each family's every-option profile to itself, and to the family's plain
// profile. The QX410 models have no copy of their own.
const Copy kCopies[] = {{"qx7300", "QX7300OPT", "QX7300OPT"}, {"qx7300", "QX7300OPT", "QX7300"},
                        {"qx8500", "QX8500OPT", "QX8500OPT"}, {"qx8500", "QX8500OPT", "QX8500"},
                        {"qx9600", "QX9600OPT", "QX9600OPT"}, {"qx9600", "QX9600OPT", "QX9600"},
                        {"qx600", "QX600OPT", "QX600OPT"},    {"qx600", "QX600OPT", "QX600"}};

QByteArray Header(const Row& r) { return r.command.left(r.command.indexOf(' ')).toUpper(); }

// The ranged rows of the source's profile in passes: no two rows of a pass
// share a command, so each holds its end beside the others.
std::vector<std::vector<Row>> Passes(const Copy& c) {
  std::vector<std::vector<Row>> passes;
  std::vector<std::set<QByteArray>> headers;
  for (const Row& r : limitstable::Load(c.table)) {
    if (!r.ranged || !r.For(c.source)) continue;
    std::size_t k = 0;
    while (k < passes.size() && headers[k].count(Header(r))) ++k;
    if (k == passes.size()) {
      passes.emplace_back();
      headers.emplace_back();
    }
    passes[k].push_back(r);
    headers[k].insert(Header(r));
  }
  return passes;
}

// The target's range of the row's setting: its own row of the same command.
const Row* TargetRow(const QList<Row>& rows, const Row& r, const char* target) {
  for (const Row& t : rows)
    if (t.ranged && t.command == r.command && t.For(target)) return &t;
  return nullptr;
}

// Settings a copy leaves out whatever either instrument holds: the
// integration step copies the mode, switches, reservation times and the
// watt-hour and Q types, not the integration timer.
struct LeftOut {
  const char* table;
  const char* header;
};
const LeftOut kLeftOut[] = {{"qx7300", ":INTEG:TIM1"}};
bool CopyLeavesOut(const Copy& c, const Row& r) {
  for (const LeftOut& l : kLeftOut)
    if (std::string_view(c.table) == l.table && Header(r) == QByteArray(l.header)) return true;
  return false;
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

class CopyEdges : public SimRunWorld, public testing::WithParamInterface<Copy> {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterDriverFolders();
  }
  void TearDown() override {
    dialog.reset();
    top.DestroyWindow();
    SimRunWorld::TearDown();
  }

  // The number of part `part` of a reply; NaN for no number.
  static double Part(const QByteArray& reply, int part) {
    bool ok = false;
    const double v = reply.split(',').value(part).trimmed().toDouble(&ok);
    return ok ? v : std::nan("");
  }
  // What instrument i holds of the row's setting; NaN where it has no such
  // setting (the query is answered by "*OPC?" alone).
  double Held(int i, const Row& r) {
    const QByteArray reply = Control(i).query(r.Query() + ";*OPC?").trimmed();
    if (!reply.endsWith(";1")) return std::nan("");
    return Part(reply.chopped(2), r.Part());
  }

  // The simulator with both instruments, connected.
  bool Start() {
    const Copy& c = GetParam();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    QFile::remove(traffic);
    if (!sim.start({QStringLiteral("/EQ:%1,%2").arg(QLatin1String(c.source), QLatin1String(c.target)),
                    QStringLiteral("/PORT:0"), QStringLiteral("/STRICT"), QStringLiteral("/LOG:") + traffic}))
      return false;
    const int kind = sim::FindProfile(c.source)->kind;
    modelKinds = {kind, kind};
    for (int i = 0; i < 2; ++i) {
      clients.emplace_back(std::make_unique<simtest::Client>());
      if (!Control(i).connectAndLogin(quint16(sim.simPort(i)))) return false;
      Control(i).send(":COMM:HEAD OFF");
      if (Control(i).query("*IDN?").isEmpty()) return false;
      ConnectionSetting cs;
      cs.Enable = true;
      cs.ModelKind = kind;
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
  // The source given an end of every row of the pass, read again by the
  // program; the target's values before the copy.
  bool Hold(const std::vector<Row>& pass, bool high, std::map<QByteArray, double>& targetBefore) {
    for (const Row& r : pass) {
      for (const QByteArray& b : r.before) Control(0).send(b);
      Control(0).send(r.With(limitstable::Number(high ? r.high : r.low)));
      for (const QByteArray& b : r.before) Control(1).send(b);
    }
    for (const Row& r : pass) targetBefore[r.setting] = Held(1, r);
    EquipmentEntry source;
    if (!cfg.GetEquipmentEntry(0, source) || source.Equipment == nullptr) return false;
    return testwait::OnWorker([&] { return source.Equipment->Load() == 0; });
  }
  // The setting queries the program asked the target at its load.
  std::set<QByteArray> LoadQueries() {
    QFile file(traffic);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[2\\] .*? > (.*)$"));
    std::set<QByteArray> out;
    for (const QByteArray& raw : file.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (!m.hasMatch()) continue;
      for (const QByteArray& part : m.captured(1).toUtf8().split(';'))
        if (IsSettingQuery(part.trimmed())) out.insert(part.trimmed().toUpper());
    }
    return out;
  }
  // The copy from instrument 1 to 2 through the dialog; its log.
  QString RunCopy() {
    dialog = std::make_unique<D>(1, 2, 2, &top);
    EXPECT_TRUE(dialog->Create());
    dynamic_cast<fw::Button*>(dialog->GetDlgItem(D::kExecute))->Click();
    EXPECT_TRUE(uitest::pumpUntil([&] { return !dialog->IsRunning(); }, 120000));
    return dialog->LogText();
  }

  FakeApp app;
  fw::Wnd top;
  std::unique_ptr<D> dialog;
  QString traffic;
};

TEST_P(CopyEdges, EachEndTheSourceHoldsArrivesOrStaysOutWhereTheTargetCannotHoldIt) {
  const Copy& c = GetParam();
  const QList<Row> rows = limitstable::Load(c.table);
  const std::vector<std::vector<Row>> passes = Passes(c);
  ASSERT_FALSE(passes.empty()) << "no ranged row for " << c.source;
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  const std::set<QByteArray> asked = LoadQueries();
  int carried = 0;
  for (const std::vector<Row>& pass : passes) {
    for (const bool high : {false, true}) {
      SCOPED_TRACE(high ? "the highest values" : "the lowest values");
      std::map<QByteArray, double> before;
      ASSERT_TRUE(Hold(pass, high, before));
      // The target's own queries above may name settings it lacks.
      const QByteArray unknown = Control(1).query(":SIM:UNKN?").trimmed();
      Control(1).send(":SIM:ERR:CLE");
      const QString log = RunCopy();
      // Nothing the target refused was sent to it.
      EXPECT_EQ(Control(1).query(":SIM:ERR:COUN?").trimmed().toStdString(), "0") << log.toStdString();
      EXPECT_EQ(Control(1).query(":SIM:UNKN?").trimmed().toStdString(), unknown.toStdString()) << log.toStdString();
      for (const Row& r : pass) {
        // A setting the copy does not carry: neither in the target's setup
        // block nor asked at its load.
        if ((r.blockOffset < 0 && !asked.count(Header(r) + '?')) || CopyLeavesOut(c, r)) continue;
        SCOPED_TRACE(r.setting.toStdString());
        const double end = high ? r.high : r.low;
        const double near = r.step / 2 + 1e-9 * std::abs(end);
        ASSERT_NEAR(Held(0, r), end, near) << "the source does not hold the end";
        ++carried;
        // A target without the setting (its option) has nothing to take:
        // that it heard nothing it refuses is checked above.
        if (std::isnan(before[r.setting])) continue;
        const Row* own = TargetRow(rows, r, c.target);
        const double now = Held(1, r);
        if (own && end >= own->low && end <= own->high)
          EXPECT_NEAR(now, end, near) << "the end did not arrive\n" << log.toStdString();
        else if (!std::isnan(before[r.setting]))
          EXPECT_EQ(now, before[r.setting]) << "the target holds a value beyond its range";
      }
    }
  }
  std::printf("[ copy     ] %s -> %s: %d row ends the copy carries\n", c.source, c.target, carried);
  EXPECT_GT(carried, 0) << "no row the copy carries";
  RecordProperty("carried", carried);
}

INSTANTIATE_TEST_SUITE_P(Families, CopyEdges, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<Copy>& info) {
                           return std::string(info.param.source) + "_to_" + info.param.target;
                         });

}  // namespace

}  // namespace copy_edges_test
