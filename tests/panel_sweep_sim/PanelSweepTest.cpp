// Every control of every setting panel the host offers, and every editable
// row of the setting tree, in the whole program's window against QXSim in
// strict mode, one instance per profile (--gtest_filter='*PanelSweep*QX600*'):
// each visible and enabled control is given another valid value through its
// own edit path (a list's choice, a click, typed text and the focus leaving,
// a spin arrow, a list cell's in-place editor, the tree's commit), and then
// - what went out is taken by the instrument (no error, no unknown command)
//   and the instrument holds it;
// - or the control is refused with a message and nothing is sent;
// - or the table below says why the control sends nothing;
// - after the panel's re-read the panel and its tree rows show the same.
// A value beyond any limit is typed into every numeric field: refused with a
// message, nothing sent. After each panel every panel is read back and must
// show what it showed before, except where the table of dependent panels
// says otherwise. Controls that open a dialog are listed, not driven.
// PE_SWEEP_PANELS (panel class names, comma-separated) limits the sweep to
// those panels; PE_SWEEP_TRACE=1 prints every edit with what went out.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "brimlink/brimlink.h"
#include "controls/CListComboEx.h"
#include "controls/CListCtrlEx.h"
#include "controls/CListEdit.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/Menu.h"
#include "framework/ui/SpinButton.h"
#include "framework/ui/Static.h"
#include "instrument/CEquipment.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/kit/CListCtrlRadio.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/base/SettingKey.h"
#include "panes/CAssistantConnect.h"
#include "shell/CMainFrame.h"
#include "sim/ModelProfile.h"
#include "support/FamilyCoverage.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"
#include "support/TestEnv.h"

namespace panel_sweep_test {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button

// A control that sends nothing when it is changed, and why. `profile` null:
// every family; `control` matches the control's name ("<panel>/<id>") or a
// tree row's ("<panel>/tree/<label>").
struct Quiet {
  const char* profile;
  const char* control;
  const char* why;
};
const Quiet kQuiet[] = {
    {"QX9600", "CSettingDisplay/1892",
     "the area buttons choose which of the two display areas the panel's pages show: a view choice"},
    {"QX9600", "/Group",
     "a view's group goes to the instrument only while the display area shows that view; otherwise the model "
     "keeps it until the area does"},
};

// Panels whose controls follow another panel's change (a dependent value
// the instrument itself moves), by setting key: after a change in `changed`
// the panel `follows` may show other values.
struct Follows {
  int changed;
  int follows;
  const char* why;
};
const Follows kFollows[] = {
    {kSettingWiring, -1, "the wiring decides the sum groups, the delta and efficiency choices and the ranges"},
    {kSettingRange, kSettingScaling, "a sensor range sets the scaling of its element"},
    {kSettingRange, kSettingSyncSrc, "the range sets the trigger level's limits"},
    {kSettingUtility, -1, "the measuring mode switches the command set of the whole instrument"},
    {kSettingRange, kSettingUtility, "the range panel and the utility panel both set the crest factor"},
    {kSettingDisplay, kSettingWave, "the display's wave page and the wave panel show the same settings"},
    {kSettingWave, kSettingDisplay, "the display's wave page and the wave panel show the same settings"},
};

// A fault not fixed yet: the profiles (comma-separated; null: every
// one), the control, what the sweep reports of it, and the fault. An entry
// the sweep no longer meets is reported, so that it leaves the table once
// the fault is fixed.
struct KnownFault {
  const char* profiles;
  const char* control;
  const char* what;
  const char* fault;
};
// None is known now.
const std::vector<KnownFault> kKnownFaults;

// Rows whose value the instrument moves by itself: a range row while its
// automatic ranging is on follows the signal.
bool InstrumentMoves(const std::map<QString, QString>& shown, const QString& key) {
  static const QString range = QStringLiteral("CSettingRange/tree/");
  if (!key.startsWith(range)) return false;
  const auto automatic = shown.find(range + key.mid(range.size()).section(u'/', 0, 0) + QStringLiteral("/Auto Range"));
  return automatic != shown.end() && automatic->second.contains(QLatin1String("ON"));
}

bool Matches(const char* pattern, const QString& name) {
  return pattern && *pattern && name.contains(QLatin1String(pattern));
}

// The traffic of the program's connection from a byte of the simulator's
// traffic log on: the setting commands it received (queries and the
// simulator's own commands left out) and the errors they queued.
struct Traffic {
  QStringList sets;
  QStringList errors;
  int queries = 0;
};

// One parsed command of a message: "HEADER args".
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

// Whether an answer says what was sent: word by word, numbers by value,
// words as the same (long or short) word.
bool SameValue(const QString& sent, const QString& held) {
  QStringList a = sent.split(u','), b = held.split(u',');
  // An item's order "TOT" on a function that has no orders is not kept:
  // the instrument answers "URMS,1" for "URMS,1,TOT".
  if (a.size() == b.size() + 1 && a.last().trimmed().compare(QLatin1String("TOT"), Qt::CaseInsensitive) == 0)
    a.removeLast();
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    QString x = a[i].trimmed(), y = b[i].trimmed();
    if (x.startsWith(u'"') || y.startsWith(u'"')) {
      if (x.remove(u'"') != y.remove(u'"')) return false;
      continue;
    }
    bool nx = false, ny = false;
    const double dx = x.toDouble(&nx), dy = y.toDouble(&ny);
    if (nx && ny) {
      if (std::fabs(dx - dy) > 1e-6 * std::max(1.0, std::fabs(dx))) return false;
      continue;
    }
    if (nx || ny) {
      // A switch as a number and as a word.
      const QString word = (nx ? y : x).toUpper();
      const double n = nx ? dx : dy;
      if (!((word == QLatin1String("ON") && n == 1) || (word == QLatin1String("OFF") && n == 0))) return false;
      continue;
    }
    x = x.toUpper();
    y = y.toUpper();
    if (!(x.startsWith(y) || y.startsWith(x))) return false;
  }
  return true;
}

// The state a control shows, as text.
QString Shown(fw::Wnd* w) {
  if (auto* combo = dynamic_cast<fw::ComboBox*>(w)) return combo->GetWindowText();
  if (auto* button = dynamic_cast<fw::Button*>(w)) {
    const fw::DWORD type = fw::ButtonType(button->GetStyle());
    if (type == fw::BS_PUSHBUTTON || type == fw::BS_DEFPUSHBUTTON || type == fw::BS_OWNERDRAW)
      return button->GetCheck() == fw::BST_CHECKED ? QStringLiteral("[pressed]") : QString();
    return button->GetCheck() == fw::BST_CHECKED ? QStringLiteral("[x]") : QStringLiteral("[ ]");
  }
  if (auto* list = dynamic_cast<fw::ListCtrl*>(w)) {
    QStringList cells;
    for (int r = 0; r < list->GetItemCount(); ++r) {
      QStringList row;
      for (int c = 0; c < list->GetColumnCount(); ++c) row << list->GetItemText(r, c);
      if (auto* radio = dynamic_cast<CListCtrlRadio*>(list))
        row << (radio->GetItemState(r, fw::LVIS_SELECTED) ? QStringLiteral("(o)") : QString());
      cells << row.join(u'|');
    }
    return cells.join(u'/');
  }
  if (dynamic_cast<fw::SpinButton*>(w)) return {};
  return w->GetWindowText();
}

enum class Kind { None, List, Check, Radio, Push, Edit, Spin, Cells };

Kind KindOf(fw::Wnd* w) {
  if (auto* combo = dynamic_cast<fw::ComboBox*>(w)) return combo->GetCount() > 1 ? Kind::List : Kind::None;
  if (auto* button = dynamic_cast<fw::Button*>(w)) {
    switch (fw::ButtonType(button->GetStyle())) {
      case fw::BS_GROUPBOX: return Kind::None;
      case fw::BS_CHECKBOX:
      case fw::BS_AUTOCHECKBOX:
      case fw::BS_3STATE:
      case fw::BS_AUTO3STATE: return Kind::Check;
      case fw::BS_RADIOBUTTON:
      case fw::BS_AUTORADIOBUTTON: return Kind::Radio;
      default: return Kind::Push;
    }
  }
  if (auto* edit = dynamic_cast<fw::Edit*>(w)) return edit->GetStyle() & fw::ES_READONLY ? Kind::None : Kind::Edit;
  if (dynamic_cast<fw::SpinButton*>(w)) return Kind::Spin;
  if (dynamic_cast<fw::ListCtrl*>(w)) return Kind::Cells;
  return Kind::None;
}

// A number a field shows ("100.00", "1.5E+03", "-2"); nullopt otherwise.
std::optional<double> FieldNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d+(?:\\.\\d*)?(?:[eE][-+]?\\d+)?\\s*$"));
  if (!number.match(text).hasMatch()) return std::nullopt;
  return text.trimmed().toDouble();
}
bool IsTimeSpan(const QString& text) {
  static const QRegularExpression span(QStringLiteral("^\\s*\\d+:\\d\\d:\\d\\d\\s*$"));
  return span.match(text).hasMatch();
}

// Other valid values to try for a numeric field, nearest first.
std::vector<double> Candidates(double v) {
  std::vector<double> out;
  if (v != 0) out = {v * 0.5, v * 2, v + 1, v - 1, 1};
  else out = {1, 0.5, 10};
  return out;
}
QString NumberText(double v) { return QString::number(v, 'g', 10); }

// Clicks a list's cell as the operator does.
void ClickCell(fw::ListCtrl& list, int row, int column) {
  fw::RECT cell;
  list.GetSubItemRect(row, column, fw::LVIR_BOUNDS, &cell);
  auto* area = qobject_cast<QAbstractScrollArea*>(list.GetWidget());
  QWidget* target = area ? area->viewport() : list.GetWidget();
  uitest::userClick(target, QPointF((cell.left + cell.right) / 2.0, (cell.top + cell.bottom) / 2.0));
  deliverPosted();
}

class PanelSweep : public testing::TestWithParam<const char*> {
 protected:
  void TearDown() override {
    fw::SetPopupMenuHook(nullptr);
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

  void Start() {
    traffic_ = testenv::root() + QStringLiteral("/sweep-traffic.log");
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam()), QStringLiteral("/PORT:0"),
                            QStringLiteral("/STRICT"), QStringLiteral("/LOG:") + traffic_}))
        << sim_.errors().toStdString();
    ASSERT_TRUE(control_.connectAndLogin(quint16(sim_.simPort(0))));
    control_.send(":COMM:HEAD OFF");
    controlPeer_ = " 127.0.0.1:" + QByteArray::number(control_.socket.localPort()) + ' ';
    ConnectionSetting row;
    row.Enable = true;
    row.ModelKind = -1;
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
    script_ = std::make_unique<Script>([this](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      dialogs_ << d.GetClassName();
      return fw::IDCANCEL;
    });
    // A pop-up menu (the range menus): the first entry not checked.
    fw::SetPopupMenuHook([](const fw::Menu& menu, fw::POINT) -> fw::UINT {
      for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const fw::UINT id = menu.GetMenuItemID(i);
        if (id != 0 && id != fw::UINT(-1) && !(menu.GetMenuState(id, fw::MF_BYCOMMAND) & fw::MF_CHECKED)) return id;
      }
      return 0;
    });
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
    ASSERT_EQ(w_->app.CurrentMode, AppModeSetting);
    tree_ = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
    ASSERT_NE(tree_, nullptr);
    host_ = frame_->SettingMain();
    ASSERT_NE(host_, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return PendingLoadCount() == 0 && tree_->Tree().GetChildItem(tree_->RootItem()); },
                          60000));
    uitest::activate(frame_->GetWidget());
    host_->ShowAllSettingDialogs(true, true);
    deliverPosted();
    ASSERT_NE(Model(), nullptr);
    unknownBase_ = Unknown();
    EXPECT_EQ(unknownBase_, 0) << "the connection: " << control_.query(":SIMulator:UNKNown?").toStdString();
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
  static QString PanelName(CSettingBase* p) { return p->GetClassName(); }

  // ---- The simulator's side ----
  qint64 Mark() {
    // The program's own connection answering means the simulator has
    // logged everything it sent before.
    if (CEquipment* eq = Model()) {
      QString reply;
      eq->Query(eq->DeviceId, QStringLiteral(":SIMulator:COUNt?"), reply);
    }
    return QFile(traffic_).size();
  }
  Traffic Heard(qint64 from) {
    Mark();
    Traffic t;
    QFile f(traffic_);
    if (!f.open(QIODevice::ReadOnly)) return t;
    f.seek(from);
    for (const QByteArray& line : f.readAll().split('\n')) {
      if (line.isEmpty() || line.contains(controlPeer_)) continue;
      const qsizetype in = line.indexOf(" > "), event = line.indexOf(" - ");
      if (event >= 0 && (in < 0 || event < in)) {
        const QByteArray text = line.mid(event + 3);
        if (text.startsWith("error ")) t.errors << QString::fromLatin1(text.mid(6));
        continue;
      }
      if (in < 0) continue;
      for (const QString& cmd : SplitMessage(QString::fromLatin1(line.mid(in + 3)))) {
        const QString header = cmd.section(u' ', 0, 0);
        if (header.compare(QLatin1String("*RST"), Qt::CaseInsensitive) == 0) t.sets << QStringLiteral("*RST");
        if (header.startsWith(QLatin1String(":SIM"), Qt::CaseInsensitive) || header.startsWith(u'*')) continue;
        if (header.endsWith(u'?')) {
          ++t.queries;
          continue;
        }
        t.sets << cmd;
      }
    }
    return t;
  }
  // One question of the test's own connection: a reply left over from an
  // earlier question is dropped first, so every answer is its question's.
  QByteArray Ask(const QByteArray& query) {
    control_.socket.waitForReadyRead(0);
    control_.socket.readAll();
    return control_.query(query);
  }
  int Unknown() { return Ask(":SIMulator:UNKNown?").split(',').first().trimmed().toInt(); }
  // What the instrument answers for a setting's query, nullopt when the
  // query is not one it answers.
  std::optional<QString> Held(const QString& header) {
    const QByteArray reply = Ask(header.toLatin1() + "?;*OPC?").trimmed();
    if (!reply.endsWith(";1")) return std::nullopt;
    return QString::fromLatin1(reply.chopped(2)).trimmed();
  }
  // The sets the instrument does not hold as they went out (the last value
  // sent for a header counts).
  QStringList NotHeld(const QStringList& sets) {
    std::map<QString, QString> last;
    for (const QString& s : sets) {
      if (s == QLatin1String("*RST")) last.clear();  // the values before it are gone
      const QString header = s.section(u' ', 0, 0).toUpper();
      const QString args = s.section(u' ', 1).trimmed();
      if (args.isEmpty() || header.startsWith(QLatin1String(":SYST")) || !header.startsWith(u':')) continue;
      last[header] = args;
    }
    QStringList out;
    for (const auto& [header, args] : last) {
      const std::optional<QString> held = Held(header);
      if (held && !SameValue(args, *held))
        out << QStringLiteral("%1 %2 (holds %3)").arg(header, args, *held);
    }
    // A set without a query form is not counted against the program.
    unknownBase_ = Unknown();
    return out;
  }

  // ---- The window's side ----
  // Everything the setting page's panels and the tree show: "<panel>/<id>"
  // and "<panel>/tree/<row path>".
  std::map<QString, QString> Snapshot() {
    deliverPosted();
    std::map<QString, QString> out;
    for (CSettingBase* p : Panels()) {
      for (fw::Wnd* w : Controls(p)) out[Name(p, w)] = Shown(w);
      TreeCells(p, out);
    }
    return out;
  }
  std::map<QString, QString> PanelSnapshot(CSettingBase* p) {
    deliverPosted();
    std::map<QString, QString> out;
    for (fw::Wnd* w : Controls(p)) out[Name(p, w)] = Shown(w);
    TreeCells(p, out);
    return out;
  }
  static std::vector<fw::Wnd*> Controls(CSettingBase* p) {
    std::vector<fw::Wnd*> out;
    for (QObject* child : p->GetWidget()->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      fw::Wnd* w = widget ? fw::Wnd::FromWidget(widget) : nullptr;
      if (!w || w->GetDlgCtrlID() == kPanelTitleStripId || w->GetDlgCtrlID() == kPanelFrameId) continue;
      if (KindOf(w) == Kind::None) continue;
      out.push_back(w);
    }
    return out;
  }
  static QString Name(CSettingBase* p, fw::Wnd* w) {
    QString name = PanelName(p) + u'/' + QString::number(w->GetDlgCtrlID());
    const QString text = dynamic_cast<fw::Button*>(w) ? w->GetWindowText().simplified() : QString();
    if (!text.isEmpty()) name += QStringLiteral(" \"%1\"").arg(text);
    return name;
  }
  // The rows of a panel's tree group with their cells.
  struct TreeCell {
    fw::HTREEITEM item;
    int column;
    QString name;
  };
  void TreeRows(CSettingBase* p, fw::HTREEITEM parent, const QString& path, std::vector<TreeCell>* cells,
                std::map<QString, QString>* texts) {
    fw::TreeCtrl& t = tree_->Tree();
    for (fw::HTREEITEM item = t.GetChildItem(parent); item; item = t.GetNextSiblingItem(item)) {
      const QStringList parts = t.GetItemText(item).split(kTreeCellSeparator);
      const QString name = path + u'/' + parts.value(0).trimmed();
      if (texts) (*texts)[PanelName(p) + QStringLiteral("/tree") + name] = parts.mid(1).join(u'|');
      if (cells) {
        // The first cell that can be edited now.
        for (int c = 1; c < parts.size(); ++c) {
          if (parts[c].isEmpty()) continue;
          fw::COLORREF text = 0, back = 0;
          tree_->GetCellColor(item, c, text, back);
          if (text == kTreeDisabledColor) continue;
          cells->push_back({item, c, PanelName(p) + QStringLiteral("/tree") + name});
          break;
        }
      }
      TreeRows(p, item, name, cells, texts);
    }
  }
  void TreeCells(CSettingBase* p, std::map<QString, QString>& out) {
    if (fw::HTREEITEM group = tree_->GroupItem(p->GetSettingKey())) TreeRows(p, group, QString(), nullptr, &out);
  }

  // The instrument read again into every panel and the tree, as after a
  // reload of the settings (only the panel of `key` when given).
  void ReRead(std::optional<int> key = std::nullopt) {
    std::vector<int> keys;
    if (key) keys.push_back(*key);
    host_->SyncReLoadSettingDialogs(nullptr, 0, 1, keys, true, false);
    deliverPosted();
  }

  bool IsQuiet(const QString& name, QString* why = nullptr) {
    for (const Quiet& q : kQuiet)
      if ((!q.profile || QLatin1String(q.profile) == QLatin1String(GetParam())) && Matches(q.control, name)) {
        if (why) *why = QLatin1String(q.why);
        return true;
      }
    return false;
  }
  const KnownFault* Known(const QString& name, const QString& what) {
    for (const KnownFault& k : kKnownFaults)
      if ((!k.profiles || QString::fromLatin1(k.profiles).split(u',').contains(QLatin1String(GetParam()))) &&
          Matches(k.control, name) && what.contains(QLatin1String(k.what)))
        return &k;
    return nullptr;
  }

  // ---- One edit and what must follow it ----
  struct Outcome {
    Traffic traffic;
    int boxes = 0;
    QStringList boxTexts;
    int dialogs = 0;
  };
  template <class Fn>
  Outcome Edit(Fn&& drive) {
    QElapsedTimer t;
    t.start();
    const qint64 mark = Mark();
    const qint64 marked = t.elapsed();
    const std::size_t boxes = script_->boxes.size();
    const qsizetype dialogs = dialogs_.size();
    drive();
    deliverPosted();
    const qint64 driven = t.elapsed();
    Outcome o;
    o.traffic = Heard(mark);
    if (std::getenv("PE_SWEEP_TRACE"))
      std::printf("[ trace    ] ms: mark %lld drive %lld heard %lld\n", marked, driven - marked, t.elapsed() - driven);
    o.boxes = int(script_->boxes.size() - boxes);
    for (std::size_t b = boxes; b < script_->boxes.size(); ++b) o.boxTexts << script_->boxes[b].text;
    o.dialogs = int(dialogs_.size() - dialogs);
    if (std::getenv("PE_SWEEP_TRACE"))
      std::printf("[ trace    ] sent: %s | errors: %s | boxes: %s\n", qPrintable(o.traffic.sets.join(u';')),
                  qPrintable(o.traffic.errors.join(u';')), qPrintable(o.boxTexts.join(u';').left(200)));
    return o;
  }
  // Reports a failure, unless the known-fault table names the case.
  void Fail(const QString& name, const QString& what) {
    if (const KnownFault* k = Known(name, what)) {
      knownSeen_ << QStringLiteral("%1: %2 (known: %3)").arg(name, what.left(160), QLatin1String(k->fault));
      knownMet_.insert(k);
      return;
    }
    ADD_FAILURE() << GetParam() << ' ' << name.toStdString() << ": " << what.toStdString();
  }
  // What every edit that sent something must give: no error, no unknown
  // command, the instrument holding each value.
  void CheckSent(const QString& name, const Outcome& o) {
    if (!o.traffic.errors.isEmpty())
      Fail(name, QStringLiteral("the instrument refused: %1; sent: %2")
                     .arg(o.traffic.errors.join(QLatin1String("; ")), o.traffic.sets.join(QLatin1String("; "))));
    if (const int unknown = Unknown(); unknown > unknownBase_) {
      Fail(name, QStringLiteral("unknown command: %1").arg(QString::fromLatin1(Ask(":SIMulator:UNKNown?"))));
      unknownBase_ = unknown;
    }
    const QStringList notHeld = NotHeld(o.traffic.sets);
    if (!notHeld.isEmpty()) Fail(name, QStringLiteral("the instrument does not hold: ") + notHeld.join(QLatin1String("; ")));
    // Each set once: the same command twice in one edit is a fault.
    std::set<QString> seen;
    for (const QString& s : o.traffic.sets)
      if (s != QLatin1String("*RST") && !seen.insert(s).second) {
        Fail(name, QStringLiteral("sent twice: ") + s);
        break;
      }
  }
  // After an edit: the panel's re-read changes nothing the window shows.
  void CheckReRead(CSettingBase* p, const QString& name) {
    QElapsedTimer t;
    t.start();
    struct Print {
      QElapsedTimer& t;
      ~Print() {
        if (std::getenv("PE_SWEEP_TRACE")) std::printf("[ trace    ] ms: re-read %lld\n", t.elapsed());
      }
    } print{t};
    const std::map<QString, QString> before = PanelSnapshot(p);
    ReRead(p->GetSettingKey());
    const std::map<QString, QString> after = PanelSnapshot(p);
    QStringList differ;
    for (const auto& [k, v] : after) {
      const auto it = before.find(k);
      if (it != before.end() && it->second != v && k.startsWith(PanelName(p) + u'/') && !InstrumentMoves(after, k))
        differ << QStringLiteral("%1 showed \"%2\", the instrument holds \"%3\"").arg(k, it->second, v);
    }
    if (!differ.isEmpty()) Fail(name, QStringLiteral("the re-read shows otherwise: ") + differ.join(QLatin1String("; ")));
  }

  // Judges one edit that was meant to change the control.
  void Judge(CSettingBase* p, const QString& name, const Outcome& o, bool changed) {
    ++driven_;
    if (std::getenv("PE_SWEEP_TRACE")) std::printf("[ trace    ] ^ %s\n", qPrintable(name));
    if (!o.traffic.sets.isEmpty()) {
      CheckSent(name, o);
    } else if (o.boxes == 0) {
      QString why;
      if (!IsQuiet(name, &why)) {
        Fail(name, changed ? QStringLiteral("shows the new value, but nothing was sent and no message shown")
                           : QStringLiteral("nothing sent, no message, the control went back"));
      } else {
        quiet_ << name + QStringLiteral(": ") + why;
      }
    }
    CheckReRead(p, name);
  }
  // A value beyond any limit: refused with a message, nothing sent.
  void JudgeRefusal(const QString& name, const Outcome& o, const QString& typed) {
    ++refusals_;
    if (std::getenv("PE_SWEEP_TRACE")) std::printf("[ trace    ] ^ %s beyond: %s\n", qPrintable(name), qPrintable(typed));
    if (!o.traffic.sets.isEmpty())
      Fail(name, QStringLiteral("\"%1\" went out: %2").arg(typed, o.traffic.sets.join(QLatin1String("; "))));
    else if (o.boxes == 0)
      Fail(name, QStringLiteral("\"%1\" was refused without a message").arg(typed));
    if (!o.traffic.errors.isEmpty()) Fail(name, QStringLiteral("the instrument refused: ") + o.traffic.errors.join(u';'));
  }

  // The focus moved to the tree, as the operator's next click moves it: an
  // open editor or a field left behind may send only what changed, and
  // what it sends is the fault of the control left (`left_`).
  void Settle(const QString& next) {
    const Outcome o = Edit([&] { tree_->Tree().SetFocus(); });
    if (!o.traffic.sets.isEmpty() || !o.traffic.errors.isEmpty())
      Fail(left_, QStringLiteral("leaving it sends %1 %2").arg(o.traffic.sets.join(u';'), o.traffic.errors.join(u';')));
    left_ = next;
  }
  void CloseTreeEditor() {
    QWidget* tree = tree_->Tree().GetWidget();
    for (int k = 0; k < 3; ++k) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus || focus == tree || !tree->isAncestorOf(focus)) return;
      uitest::userKey(focus, Qt::Key_Escape);
      deliverPosted();
    }
  }
  void DriveControl(CSettingBase* p, int id);
  void DriveEdit(CSettingBase* p, fw::Wnd* w, const QString& name);
  void DriveCells(CSettingBase* p, fw::ListCtrl* list, const QString& name);
  void DriveTree(CSettingBase* p);
  void DrivePanel(CSettingBase* p);

  testsim::SimProcess sim_;
  simtest::Client control_;
  QByteArray controlPeer_;
  int unknownBase_ = 0;
  QString left_;  // the control the focus was in last  // unknown commands counted before (the test's own queries among them)
  QString traffic_;
  std::unique_ptr<Script> script_;
  QStringList dialogs_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  CDetailParameterMain* host_ = nullptr;
  CParameterTreeView* tree_ = nullptr;
  // The report.
  int driven_ = 0, refusals_ = 0, treeDriven_ = 0;
  QStringList panelTimes_;
  std::set<const KnownFault*> knownMet_;
  QStringList notDriven_, quiet_, knownSeen_, panelsDriven_, unchanged_;
};

void PanelSweep::DriveEdit(CSettingBase* p, fw::Wnd* w, const QString& name) {
  const int id = w->GetDlgCtrlID();
  Settle(name);
  // The operator clicks into the field, types and leaves it for the tree.
  auto commit = [&](const QString& text) {
    w->SetFocus();
    deliverPosted();
    w->SetWindowText(text);
    if (fw::Wnd::GetFocus() == w)
      tree_->Tree().SetFocus();
    else
      p->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(w->GetSafeHwnd()));
  };
  const QString now = w->GetWindowText();
  if (IsTimeSpan(now)) {
    const Outcome bad = Edit([&] { commit(QStringLiteral("10001:00:00")); });
    JudgeRefusal(name, bad, QStringLiteral("10001:00:00"));
    const QString other = now.trimmed() == QLatin1String("1:02:03") ? QStringLiteral("2:03:04") : QStringLiteral("1:02:03");
    const Outcome o = Edit([&] { commit(other); });
    Judge(p, name, o, w->GetWindowText() == other);
    return;
  }
  if (const std::optional<double> v = FieldNumber(now)) {
    const Outcome bad = Edit([&] { commit(QStringLiteral("999999999999")); });
    JudgeRefusal(name, bad, QStringLiteral("999999999999"));
    for (double candidate : Candidates(*v)) {
      const QString text = NumberText(candidate);
      const Outcome o = Edit([&] { commit(text); });
      if (o.traffic.sets.isEmpty() && o.boxes > 0) {
        // Refused with a message: the control shows the instrument's value.
        CheckReRead(p, name);
        continue;
      }
      Judge(p, name, o, FieldNumber(w->GetWindowText()) != v);
      return;
    }
    Fail(name, QStringLiteral("no other value was taken"));
    return;
  }
  // A name or a unit.
  const QString other = now == QLatin1String("Ab1") ? QStringLiteral("Cd2") : QStringLiteral("Ab1");
  const Outcome o = Edit([&] { commit(other); });
  Judge(p, name, o, w->GetWindowText() == other);
}

void PanelSweep::DriveCells(CSettingBase* p, fw::ListCtrl* list, const QString& name) {
  auto* ex = dynamic_cast<CListCtrlEx*>(list);
  for (int r = 0; r < list->GetItemCount(); ++r) {
    for (int c = 0; c < list->GetColumnCount(); ++c) {
      if (!list->IsWindowVisible() || !list->IsWindowEnabled() || r >= list->GetItemCount()) return;
      const QString cell = QStringLiteral("%1[%2,%3]").arg(name).arg(r).arg(c);
      const QString before = list->GetItemText(r, c);
      // The first click selects the row (or chooses a radio cell's group),
      // the second opens the cell's editor.
      const Outcome first = Edit([&] { ClickCell(*list, r, c); });
      if (!first.traffic.sets.isEmpty() || first.boxes > 0) {
        Judge(p, cell + QStringLiteral(" (click)"), first, true);
        continue;
      }
      if (SettingCalculator* calc = host_->Calculator(); calc && calc->IsVisible()) {
        // The expression cells open the calculator, a dialog of its own.
        notDriven_ << cell + QStringLiteral(" (opens the calculator)");
        host_->CloseCalc();
        // The main window is the active one again, so that focus moves.
        uitest::activate(frame_->GetWidget());
        deliverPosted();
        continue;
      }
      const Outcome o = Edit([&] {
        ClickCell(*list, r, c);
        if (!ex) return;
        if (CListComboEx* combo = ex->GetComboEditor()) {
          const int n = combo->GetCount();
          if (n > 1) combo->SetCurSel((combo->GetCurSel() + 1) % n);
          // Enter takes the choice; a click elsewhere does too.
          if (combo->GetWidget()) uitest::userKey(combo->GetWidget(), Qt::Key_Return, QStringLiteral("\r"));
          deliverPosted();
          if (ex->GetComboEditor() == combo) list->SetFocus();
          pumpUntil([&] { return ex->GetComboEditor() != combo; }, 1000);
        } else if (CListEdit* edit = ex->GetTextEditor()) {
          const QString now = edit->GetWindowText();
          const std::optional<double> v = FieldNumber(now);
          edit->SetWindowText(v ? NumberText(Candidates(*v).front()) : QStringLiteral("Ab1"));
          // Enter ends the edit; an editor open again (a refused text) is
          // given up with Escape.
          uitest::userKey(edit->GetWidget(), Qt::Key_Return, QStringLiteral("\r"));
          deliverPosted();
          for (int k = 0; k < 3 && ex->GetTextEditor() && ex->GetTextEditor()->GetWidget(); ++k) {
            uitest::userKey(ex->GetTextEditor()->GetWidget(), Qt::Key_Escape);
            deliverPosted();
          }
        }
      });
      deliverPosted();
      if (o.dialogs > 0) {
        notDriven_ << cell + QStringLiteral(" (opens a dialog)");
        continue;
      }
      const bool changed = r < list->GetItemCount() && list->GetItemText(r, c) != before;
      if (o.traffic.sets.isEmpty() && o.boxes == 0 && !changed) continue;  // a cell without an editor
      Judge(p, cell, o, changed);
    }
  }
}

void PanelSweep::DriveControl(CSettingBase* p, int id) {
  fw::Wnd* w = p->GetDlgItem(id);
  if (!w || !w->IsWindowVisible() || !w->IsWindowEnabled()) return;
  const Kind kind = KindOf(w);
  const QString name = Name(p, w);
  const QString before = Shown(w);
  if (kind != Kind::Edit) Settle(name);
  switch (kind) {
    case Kind::List: {
      auto* combo = static_cast<fw::ComboBox*>(w);
      auto* q = qobject_cast<QComboBox*>(combo->GetWidget());
      if (!q) return;
      const int next = (q->currentIndex() + 1) % q->count();
      const QString chosen = q->itemText(next);
      const Outcome o = Edit([&] { q->setCurrentIndex(next); });
      if (o.dialogs > 0) {
        notDriven_ << name + QStringLiteral(" (opens a dialog)");
        return;
      }
      Judge(p, name, o, combo->GetWindowText() == chosen);
      if (q->isEditable()) {
        // A value beyond any limit, typed as the operator types it (each
        // key an edit of the text), and the focus leaving for the tree.
        const Outcome bad = Edit([&] {
          w->SetFocus();
          deliverPosted();
          q->lineEdit()->selectAll();
          uitest::userType(q->lineEdit(), QStringLiteral("999999999999"));
          if (fw::Wnd::GetFocus() == w || q->hasFocus() || q->lineEdit()->hasFocus())
            tree_->Tree().SetFocus();
          else
            p->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_KILLFOCUS), fw::LPARAM(w->GetSafeHwnd()));
        });
        JudgeRefusal(name, bad, QStringLiteral("999999999999"));
      }
      return;
    }
    case Kind::Check:
    case Kind::Radio:
    case Kind::Push: {
      auto* button = static_cast<fw::Button*>(w);
      if (kind == Kind::Radio && button->GetCheck() == fw::BST_CHECKED) return;
      const std::map<QString, QString> panelBefore = PanelSnapshot(p);
      const Outcome o = Edit([&] { button->Click(); });
      if (o.dialogs > 0) {
        notDriven_ << name + QStringLiteral(" (opens a dialog)");
        return;
      }
      if (kind == Kind::Push && o.traffic.sets.isEmpty() && o.boxes == 0 && PanelSnapshot(p) == panelBefore) {
        // A step with nowhere to go (the top range's Up): nothing to change.
        unchanged_ << name;
        return;
      }
      Judge(p, name, o, kind == Kind::Push || Shown(w) != before);
      return;
    }
    case Kind::Edit: DriveEdit(p, w, name); return;
    case Kind::Spin: {
      auto* spin = static_cast<fw::SpinButton*>(w);
      fw::Wnd* buddy = spin->GetBuddy();
      if (!buddy) return;
      const QString was = buddy->GetWindowText();
      const Outcome o = Edit([&] {
        spin->ClickArrow(true);
        if (buddy->GetWindowText() == was) spin->ClickArrow(false);
        // The operator's focus then leaves the field.
        p->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(buddy->GetDlgCtrlID(), fw::EN_KILLFOCUS),
                       fw::LPARAM(buddy->GetSafeHwnd()));
      });
      Judge(p, name, o, buddy->GetWindowText() != was);
      return;
    }
    case Kind::Cells: DriveCells(p, static_cast<fw::ListCtrl*>(w), name); return;
    default: return;
  }
}

void PanelSweep::DriveTree(CSettingBase* p) {
  fw::HTREEITEM group = tree_->GroupItem(p->GetSettingKey());
  if (!group) return;
  std::vector<TreeCell> cells;
  TreeRows(p, group, QString(), &cells, nullptr);
  for (const TreeCell& cell : cells) {
    // The row may be gone after an earlier edit.
    std::vector<TreeCell> now;
    TreeRows(p, group, QString(), &now, nullptr);
    const auto it = std::find_if(now.begin(), now.end(), [&](const TreeCell& c) { return c.name == cell.name; });
    if (it == now.end()) continue;
    const fw::HTREEITEM item = it->item;
    const int column = it->column;
    fw::TreeCtrl& t = tree_->Tree();
    const fw::UINT_PTR data = t.GetItemData(item);
    int equipment = 0, element = 0;
    tree_->GetColumnTarget(column, equipment, element);
    ControlEditMode mode;
    const std::optional<int> kind = tree_->GetControlEditMode(equipment, element, int((data >> 16) & 0xFFFF),
                                                              int(data & 0xFFFF), mode);
    if (!kind || *kind == kEditNone) continue;
    const QString text = t.GetItemText(item);
    const QString shown = text.split(kTreeCellSeparator).value(column);
    QString other;
    QString beyond;
    switch (*kind) {
      case kEditSwitch: other = shown == QLatin1String("ON") ? QStringLiteral("OFF") : QStringLiteral("ON"); break;
      case kEditList:
      case kEditEditableList:
      case kEditTwoLineList:
      case kEditSignedEditableList:
        for (qsizetype i = 0; i < mode.choices.size(); ++i)
          if (mode.choices[i] == shown) other = mode.choices[(i + 1) % mode.choices.size()];
        if (other.isEmpty() && !mode.choices.isEmpty()) other = mode.choices.front();
        if (other == shown) other.clear();
        break;
      case kEditInteger:
        if (mode.intValues.size() >= 3) {
          const int v = mode.intValues[0], lo = mode.intValues[1], hi = mode.intValues[2];
          const int n = v < hi ? v + 1 : v - 1;
          const QString unit = mode.suffixes.isEmpty() ? QString() : mode.suffixes.front();
          if (n >= lo && n <= hi && n != v) other = QString::number(n) + unit;
          if (hi < 2000000000) beyond = QString::number(qint64(hi) + 1) + unit;
        }
        break;
      case kEditReal:
      case kEditExponent:
        if (mode.realValues.size() >= 3) {
          const double v = mode.realValues[0], lo = mode.realValues[1], hi = mode.realValues[2];
          for (double c : Candidates(v))
            if (c >= lo && c <= hi && c != v) {
              other = NumberText(c);
              break;
            }
          beyond = NumberText(hi >= 0 ? hi * 10 + 1 : 1e12);
        }
        break;
      case kEditText: other = shown == QLatin1String("Ab1") ? QStringLiteral("Cd2") : QStringLiteral("Ab1"); break;
      case kEditTimeSpan: {
        // In the editor's own form: the hours as wide as shown.
        const int width = int(shown.trimmed().indexOf(u':'));
        const QString hours = QStringLiteral("%1").arg(1, std::max(1, width), 10, QLatin1Char('0'));
        other = hours + (shown.trimmed().endsWith(QLatin1String(":02:03")) ? QStringLiteral(":03:04")
                                                                           : QStringLiteral(":02:03"));
        beyond = QStringLiteral("10001:00:00");
        break;
      }
      case kEditCheckBox:
        other = shown == QString(kTreeCellTicked) ? QString(kTreeCellUnticked) : QString(kTreeCellTicked);
        break;
      default: break;  // dates and times of day: the clock, not a setting to sweep
    }
    Settle(cell.name);
    if (!beyond.isEmpty()) {
      const Outcome bad = Edit([&] { tree_->ApplyEditedValue(item, column, t.GetItemText(item), beyond); });
      JudgeRefusal(cell.name, bad, beyond);
      // The refused cell's editor opens again: the operator gives up with Escape.
      CloseTreeEditor();
    }
    if (other.isEmpty()) continue;
    ++treeDriven_;
    const Outcome o = Edit([&] { tree_->ApplyEditedValue(item, column, t.GetItemText(item), other); });
    Judge(p, cell.name, o, true);
  }
}

void PanelSweep::DrivePanel(CSettingBase* p) {
  SCOPED_TRACE(PanelName(p).toStdString());
  panelsDriven_ << PanelName(p);
  uitest::activate(frame_->GetWidget());
  std::vector<int> ids;
  for (fw::Wnd* w : Controls(p)) ids.push_back(w->GetDlgCtrlID());
  for (int id : ids) DriveControl(p, id);
  DriveTree(p);
}

TEST_P(PanelSweep, EveryControlReachesTheInstrument) {
  ASSERT_NO_FATAL_FAILURE(Start());
  QElapsedTimer clock;
  clock.start();
  std::vector<int> keys;
  for (CSettingBase* p : Panels()) keys.push_back(p->GetSettingKey());
  ASSERT_FALSE(keys.empty());
  for (int key : keys) {
    CSettingBase* p = host_->FindSettingDialog(key, kPlaceSetting);
    if (!p) continue;
    if (const char* only = std::getenv("PE_SWEEP_PANELS");
        only && *only && !QString::fromLatin1(only).split(u',').contains(PanelName(p)))
      continue;
    ReRead();
    const std::map<QString, QString> before = Snapshot();
    QElapsedTimer panelClock;
    panelClock.start();
    const int drivenBefore = driven_;
    DrivePanel(p);
    panelTimes_ << QStringLiteral("%1 %2 edits %3 s").arg(PanelName(p)).arg(driven_ - drivenBefore).arg(panelClock.elapsed() / 1000.0);
    if (std::getenv("PE_SWEEP_TRACE")) std::printf("[ trace    ] panel %s\n", qPrintable(panelTimes_.back()));
    // Every panel read back: the other panels show what they showed.
    ReRead();
    const std::map<QString, QString> after = Snapshot();
    for (const auto& [k, v] : after) {
      const auto it = before.find(k);
      if (it == before.end() || it->second == v || k.startsWith(PanelName(p) + u'/') || InstrumentMoves(after, k))
        continue;
      CSettingBase* other = nullptr;
      for (CSettingBase* q : Panels())
        if (k.startsWith(PanelName(q) + u'/')) other = q;
      const bool follows = std::any_of(std::begin(kFollows), std::end(kFollows), [&](const Follows& f) {
        return f.changed == key && (f.follows == -1 || (other && f.follows == other->GetSettingKey()));
      });
      if (!follows)
        Fail(PanelName(p), QStringLiteral("changed %1 from \"%2\" to \"%3\"").arg(k, it->second, v));
    }
  }
  std::printf("[ sweep    ] %s: %d panels (%s), %d controls and %d tree rows driven, %d refusals typed, %.1f s\n",
              GetParam(), int(panelsDriven_.size()), qPrintable(panelsDriven_.join(u',')), driven_ - treeDriven_,
              treeDriven_, refusals_, clock.elapsed() / 1000.0);
  QStringList favourites;
  for (PanelEntry& e : host_->PageEntries(kPlaceFavorites))
    if (e.panel) favourites << PanelName(e.panel.get());
  std::printf("[ sweep    ] favourites page: %s\n", qPrintable(favourites.join(u',')));
  for (const QString& n : panelTimes_) std::printf("[ sweep    ] %s\n", qPrintable(n));
  for (const QString& n : unchanged_) std::printf("[ sweep    ] nothing to change now: %s\n", qPrintable(n));
  for (const QString& n : notDriven_) std::printf("[ sweep    ] not driven: %s\n", qPrintable(n));
  for (const QString& n : quiet_) std::printf("[ sweep    ] sends nothing: %s\n", qPrintable(n));
  for (const QString& n : knownSeen_) std::printf("[ sweep    ] known fault: %s\n", qPrintable(n));
  for (const KnownFault& k : kKnownFaults)
    if ((!k.profiles || QString::fromLatin1(k.profiles).split(u',').contains(QLatin1String(GetParam()))) &&
        !knownMet_.count(&k))
      std::printf("[ sweep    ] known fault not met (fixed?): %s: %s\n", k.control, k.fault);
}

INSTANTIATE_TEST_SUITE_P(Profiles, PanelSweep, testing::ValuesIn(simprofiles::TakenNames()),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The sweep's profiles cover every family of the kind table, or name why
// one is left out: a family added later is swept from its first profile.
TEST(PanelSweepProfiles, CoverEveryFamily) {
  EXPECT_EQ(simprofiles::Stale(), std::vector<std::string>{});
  EXPECT_EQ(simprofiles::Missing(simprofiles::TakenKinds(),
                                    {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

}  // namespace

}  // namespace panel_sweep_test
