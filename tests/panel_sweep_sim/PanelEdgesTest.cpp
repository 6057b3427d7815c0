// The setting panels hold the settings of the families' limit tables
// (tests/fixtures/limits) to the table's range, in the whole program's
// window against strict QXSim with every option of the family. A panel
// field edits a row when a value typed into it goes out as the row's
// command with that value at the row's place. Each end typed into the
// field arrives: the instrument holds it and the field shows it. One step
// beyond either end is refused with a message before anything is sent: the
// instrument keeps its value, and after the panel reads the instrument
// again the field shows that value.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "brimlink/brimlink.h"
#include "framework/ui/Edit.h"
#include "framework/ui/Button.h"
#include "instrument/CEquipment.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/base/CSettingBase.h"
#include "panels/kit/PanelKit.h"
#include "panels/tree/CParameterTreeView.h"
#include "panes/CAssistantConnect.h"
#include "shell/CMainFrame.h"
#include "support/LimitsTable.h"
#include "support/SimProcess.h"
#include "support/TestEnv.h"

namespace panel_edges_test {

using namespace startuptest;
using limitstable::Row;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button

struct Profile {
  const char* table;
  const char* name;  // the simulator's profile with every option
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }
const Profile kProfiles[] = {{"qx7300", "QX7300OPT"},
                             {"qx8500", "QX8500OPT"},
                             {"qx9600", "QX9600OPT"},
                             {"qx600", "QX600OPT"},
                             {"qx410", "QX423EOPT"}};

// A number a field shows ("100.00", "1.5E+03", "-2"); nullopt otherwise.
std::optional<double> FieldNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d+(?:\\.\\d*)?(?:[eE][-+]?\\d+)?\\s*$"));
  if (!number.match(text).hasMatch()) return std::nullopt;
  return text.trimmed().toDouble();
}

// The commands of one message, split at the semicolons outside quotes.
QStringList SplitMessage(const QString& message) {
  QStringList out;
  QString part;
  bool quoted = false;
  for (QChar c : message) {
    if (c == u'"') quoted = !quoted;
    if (c == u';' && !quoted) {
      out << part.trimmed();
      part.clear();
      continue;
    }
    part += c;
  }
  if (!part.trimmed().isEmpty()) out << part.trimmed();
  return out;
}

QString Header(const QString& command) { return command.section(u' ', 0, 0).toUpper(); }

class PanelEdges : public testing::TestWithParam<Profile> {
 protected:
  void TearDown() override {
    script_.reset();
    if (w_) w_->Exit();
    w_.reset();
    CAssistantConnect::NewConnectionRows.clear();
    ClearModelDrivers();
    if (sim_.ready()) {
      control_.socket.disconnectFromHost();
      sim_.stop();
    }
  }

  // The program's window online with the instrument, every setting panel
  // of the setting page shown.
  void Start() {
    traffic_ = testenv::root() + QStringLiteral("/edges-traffic.log");
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name), QStringLiteral("/PORT:0"),
                            QStringLiteral("/STRICT"), QStringLiteral("/LOG:") + traffic_}))
        << sim_.errors().toStdString();
    ASSERT_TRUE(control_.connectAndLogin(quint16(sim_.simPort(0))));
    control_.send(":COMM:HEAD OFF");
    controlPeer_ = " 127.0.0.1:" + QByteArray::number(control_.socket.localPort()) + ' ';
    ConnectionSetting row;
    row.Enable = true;
    row.WireKind = 1;
    row.IP = 0x7F000001;
    row.SimPort = sim_.simPort(0);
    row.Serial = QStringLiteral("Simulator");
    {
      // The kind and name as the program's search records them.
      CEquipment scratch;
      const QByteArray address = "127.0.0.1," + QByteArray::number(sim_.simPort(0)) + ",anonymous,40617395";
      int id = -1;
      ASSERT_EQ(BlkInitializeEx(BLK_WIRE_TCP_LOGIN, address.constData(), &id, 50), 0);
      scratch.DeviceId = id;
      QString identification, maker, model, serial, firmware, display;
      BlkSetTerm(id, 2, 1);
      BlkSetTimeout(id, 30);
      ASSERT_EQ(scratch.QueryEquipment(identification, false), 0);
      scratch.SplitIdentification(identification, maker, model, serial, firmware);
      row.ModelKind = CEquipment::GetEquipmentKind(model, display);
      row.Model = display;
      BlkFinish(id);
      scratch.DeviceId = -1;
    }
    ASSERT_GE(row.ModelKind, 0);
    CAssistantConnect::NewConnectionRows = {row};
    ClearModelDrivers();
    RegisterModelDrivers();
    script_ = std::make_unique<Script>([](fw::Dialog&) -> std::optional<fw::INT_PTR> { return fw::IDCANCEL; });
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    frame_->GetWidget()->resize(1280, 900);
    deliverPosted();
    auto* pane = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane, nullptr);
    auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnline));
    ASSERT_NE(online, nullptr);
    online->Click();
    ASSERT_TRUE(pumpUntil([&] { return !pane->Busy(); }, 90000));
    ASSERT_TRUE(pane->Online());
    ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << AppModeSetting); }, 10000));
    ASSERT_TRUE(frame_->Assistant().PressControl(CMainFrame::kStepSetting));
    deliverPosted();
    tree_ = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
    ASSERT_NE(tree_, nullptr);
    host_ = frame_->SettingMain();
    ASSERT_NE(host_, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return PendingLoadCount() == 0 && tree_->Tree().GetChildItem(tree_->RootItem()); },
                          60000));
    uitest::activate(frame_->GetWidget());
    host_->ShowAllSettingDialogs(true, true);
    deliverPosted();
  }

  CEquipment* Model() {
    EquipmentEntry entry;
    return w_->app.ConfigData.GetEquipmentEntry(0, entry) ? entry.Equipment : nullptr;
  }
  std::vector<CSettingBase*> Panels() {
    std::vector<CSettingBase*> out;
    for (PanelEntry& e : host_->PageEntries(kPlaceSetting))
      if (e.panel && e.panel->GetSafeHwnd()) out.push_back(e.panel.get());
    return out;
  }
  // The panel's editable number fields, by id.
  static std::vector<int> NumberFields(CSettingBase* p) {
    std::vector<int> out;
    for (QObject* child : p->GetWidget()->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      auto* edit = widget ? dynamic_cast<fw::Edit*>(fw::Wnd::FromWidget(widget)) : nullptr;
      if (edit && !(edit->GetStyle() & fw::ES_READONLY) && FieldNumber(edit->GetWindowText()))
        out.push_back(edit->GetDlgCtrlID());
    }
    return out;
  }

  // ---- The instrument's side ----
  qint64 Mark() {
    // The program's connection answering means the simulator has logged
    // everything it sent before.
    if (CEquipment* eq = Model()) {
      QString reply;
      eq->Query(eq->DeviceId, QStringLiteral(":SIMulator:COUNt?"), reply);
    }
    return QFile(traffic_).size();
  }
  // The settings the program sent from `from` on, and the errors they made.
  QStringList Sent(qint64 from, QStringList* errors = nullptr) {
    Mark();
    QStringList sets;
    QFile f(traffic_);
    if (!f.open(QIODevice::ReadOnly)) return sets;
    f.seek(from);
    for (const QByteArray& line : f.readAll().split('\n')) {
      if (line.isEmpty() || line.contains(controlPeer_)) continue;
      const qsizetype in = line.indexOf(" > "), event = line.indexOf(" - ");
      if (event >= 0 && (in < 0 || event < in)) {
        if (errors && line.mid(event + 3).startsWith("error ")) *errors << QString::fromLatin1(line.mid(event + 9));
        continue;
      }
      if (in < 0) continue;
      for (const QString& cmd : SplitMessage(QString::fromLatin1(line.mid(in + 3)))) {
        const QString header = cmd.section(u' ', 0, 0);
        if (header.endsWith(u'?') || header.startsWith(u'*') || header.startsWith(QLatin1String(":SIM"), Qt::CaseInsensitive))
          continue;
        sets << cmd;
      }
    }
    return sets;
  }
  double Held(const Row& r) {
    control_.socket.waitForReadyRead(0);
    control_.socket.readAll();
    return control_.query(r.Query()).trimmed().split(',').value(r.Part()).trimmed().toDouble();
  }

  // ---- The window's side ----
  void ReRead(CSettingBase* p) {
    host_->SyncReLoadSettingDialogs(nullptr, 0, 1, {p->GetSettingKey()}, true, false);
    deliverPosted();
  }
  // The operator clicks into the field, types and leaves it for the tree.
  void Type(CSettingBase* p, int id, const QString& text) {
    fw::Wnd* w = p->GetDlgItem(id);
    w->SetFocus();
    deliverPosted();
    w->SetWindowText(text);
    if (fw::Wnd::GetFocus() == w)
      tree_->Tree().SetFocus();
    else
      p->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(w->GetSafeHwnd()));
    deliverPosted();
  }
  std::optional<double> Shown(CSettingBase* p, int id) { return FieldNumber(p->GetDlgItem(id)->GetWindowText()); }

  // The rows the field edits: a value typed into it goes out as their
  // command with the value at their place.
  std::vector<Row> RowsOf(CSettingBase* p, int id, const QList<Row>& rows) {
    std::vector<Row> out;
    const double now = *Shown(p, id);
    for (const double other : {now * 0.5, now + 1, now - 1, 1.0}) {
      if (other == now) continue;
      const qint64 mark = Mark();
      const std::size_t boxes = script_->boxes.size();
      Type(p, id, QString::number(other, 'g', 10));
      const QStringList sent = Sent(mark);
      if (sent.isEmpty() && script_->boxes.size() > boxes) continue;  // refused: try another
      for (const QString& cmd : sent)
        for (const Row& r : rows) {
          if (!r.ranged || Header(cmd) != QString::fromLatin1(r.command.left(r.command.indexOf(' '))).toUpper())
            continue;
          bool number = false;
          const double v = cmd.section(u' ', 1).split(u',').value(r.Part()).trimmed().toDouble(&number);
          if (number && std::abs(v - other) <= r.step / 2 + 1e-9 * std::abs(other)) out.push_back(r);
        }
      break;
    }
    return out;
  }

  // One row through its field: each end arrives, one step beyond is refused.
  void Edges(CSettingBase* p, int id, const Row& r) {
    const QString name = QStringLiteral("%1/%2 %3").arg(p->GetClassName()).arg(id).arg(QLatin1String(r.setting));
    SCOPED_TRACE(name.toStdString());
    if (!r.before.isEmpty()) {
      for (const QByteArray& b : r.before) control_.send(b);
      control_.query("*OPC?");
      ReRead(p);
    }
    const QByteArray header = r.command.left(r.command.indexOf(' ')).toUpper();
    for (const double edge : limitstable::Legal(r)) {
      Type(p, id, QString::fromLatin1(limitstable::Number(edge)));
      const double near = r.step / 2 + 1e-9 * std::abs(edge);
      EXPECT_NEAR(Held(r), edge, near) << "the end " << edge << " did not arrive";
      const std::optional<double> shown = Shown(p, id);
      ASSERT_TRUE(shown.has_value()) << p->GetDlgItem(id)->GetWindowText().toStdString();
      EXPECT_NEAR(*shown, edge, near) << "the field does not show the end " << edge;
    }
    for (const double beyond : limitstable::Beyond(r)) {
      const double held = Held(r);
      const qint64 mark = Mark();
      const std::size_t boxes = script_->boxes.size();
      QStringList errors;
      Type(p, id, QString::fromLatin1(limitstable::Number(beyond)));
      const QStringList sent = Sent(mark, &errors);
      for (const QString& cmd : sent)
        EXPECT_NE(Header(cmd), QString::fromLatin1(header)) << beyond << " went out: " << cmd.toStdString();
      EXPECT_TRUE(errors.isEmpty()) << errors.join(u';').toStdString();
      // Refused with a message, unless the field's own form rounded the
      // value typed onto the edge the instrument holds (a field of fewer
      // digits than the command carries).
      const std::optional<double> typed = Shown(p, id);
      const bool ontoTheEdge = typed && *typed >= r.low && *typed <= r.high &&
                               std::abs(*typed - held) <= r.step / 2 + 1e-9 * std::abs(held);
      EXPECT_TRUE(script_->boxes.size() > boxes || ontoTheEdge)
          << beyond << " was refused without a message; the field shows "
          << p->GetDlgItem(id)->GetWindowText().toStdString();
      EXPECT_EQ(Held(r), held) << beyond << " moved the instrument";
      ReRead(p);
      const std::optional<double> shown = Shown(p, id);
      ASSERT_TRUE(shown.has_value());
      EXPECT_NEAR(*shown, held, r.step / 2 + 1e-9 * std::abs(held)) << "the field shows another value than the instrument";
    }
  }

  testsim::SimProcess sim_;
  simtest::Client control_;
  QByteArray controlPeer_;
  QString traffic_;
  std::unique_ptr<Script> script_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  CDetailParameterMain* host_ = nullptr;
  CParameterTreeView* tree_ = nullptr;
};

}  // namespace

TEST_P(PanelEdges, EachFieldTakesTheEndsOfItsRangeAndRefusesOneStepBeyond) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const QList<Row> rows = limitstable::Load(GetParam().table);
  std::set<QByteArray> edited;
  QStringList fields;
  for (CSettingBase* p : Panels()) {
    for (const int id : NumberFields(p)) {
      fw::Wnd* w = p->GetDlgItem(id);
      if (!w->IsWindowVisible() || !w->IsWindowEnabled()) continue;
      for (const Row& r : RowsOf(p, id, rows)) {
        if (!r.For(GetParam().name) || !edited.insert(r.setting).second) continue;
        fields << QStringLiteral("%1/%2 %3").arg(p->GetClassName()).arg(id).arg(QLatin1String(r.setting));
        Edges(p, id, r);
      }
    }
  }
  std::printf("[ edges    ] %s: %d rows through a panel field: %s\n", GetParam().name, int(edited.size()),
              qPrintable(fields.join(QLatin1String(", "))));
  RecordProperty("rows", int(edited.size()));
}

INSTANTIATE_TEST_SUITE_P(Families, PanelEdges, testing::ValuesIn(kProfiles),
                         [](const testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

}  // namespace panel_edges_test
