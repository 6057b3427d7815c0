// Damaged input on every model family, in the whole program's window against
// QXSim in strict mode: settings files with every field out of range, cut,
// made for another family, empty or garbage are loaded with the program's
// own load, also through the windowless batch mode; the program's own
// connect meets garbled and lost replies to its queries. After each,
// whatever came:
// - the instrument queued no error (nothing it must refuse was sent, also
//   nothing a clear of its queue would hide) and saw no unknown command;
// - every setting the instrument holds (the simulator's state read-out) is
//   what it held before or a valid value of the file;
// - nothing non-finite or out of range is kept: a file saved from what the
//   program holds has no NaN or infinity and loads back whole without an
//   error of the instrument and without changing a setting (the program's
//   record is what the instrument holds);
// - a load or connect that left anything out fails with exactly one message
//   (the batch mode with its error code); one that failed nothing shows
//   none;
// - no communication failure is reported for a bad value (the instrument
//   stays online), and a cancelled wait is none either.
// One instance per profile of the simulator (--gtest_filter='*DamagedInput*QX600*').
// The garbled replies are tried on a spread of the connect's queries; with
// PE_DAMAGED_ALL set, on every one of them.
// With PE_DAMAGED_STATE set, every case prints what the instrument holds
// after it against before: "unchanged", or each setting that moved, told as
// the file's value or as a stray (a "STATE" line per case).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <iterator>
#include <string>
#include <vector>

#include "FamilyWindow.h"
#include "SimHarness.h"
#include "BatchTestSupport.h"
#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "core/BatchRequest.h"
#include "base/ReplyWait.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "instrument/CEquipment.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/range/CSettingRange.h"
#include "panels/base/SettingKey.h"
#include "panes/CAssistantConnect.h"
#include "panes/CAssistantFile.h"
#include "panes/CConnectWaitDlg.h"
#include "panes/CDlgWait.h"
#include "panes/WindowReplyWait.h"
#include "shell/CMainFrame.h"
#include "sim/ModelProfile.h"
#include "support/SimProcess.h"

namespace damaged_input_test {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button
constexpr int kWaitCancel = 1737;  // the wait dialog's Cancel
const QString kCommFailure = QStringLiteral("The QX communication error occurred.");

struct Profile {
  QByteArray name;   // the simulator's /EQ: name and the instance's name
  QByteArray other;  // the model of a file made for another family
  int kind = -1;     // the program's model kind
  int index = 0;     // in the list: the instance's own network address
};

void PrintTo(const Profile& p, std::ostream* os) { *os << p.name.constData(); }

// The model name an instrument of a profile goes by ("QX9604", "QX603").
QByteArray ModelName(const sim::ModelProfile& p) {
  return p.display.isEmpty() ? p.realModel(p.defaultElements) : sim::TokenSpec{p.display}.token(p.defaultElements);
}

// Every profile of the simulator that has a model of its own and that the
// program identifies (the options it has on are the profile's), each with a file of the next profile of
// another family as its other family's file.
std::vector<Profile> Profiles() {
  const QList<sim::ModelProfile>& all = sim::AllProfiles();
  std::vector<Profile> out;
  for (qsizetype k = 0; k < all.size(); ++k) {
    // A profile the program has a model for (it identifies the model).
    QString display;
    if (!all[k].install || CEquipment::GetEquipmentKind(QString::fromLatin1(all[k].realModel(all[k].defaultElements)),
                                                        display) < 0)
      continue;
    for (qsizetype n = 1; n < all.size(); ++n) {
      const sim::ModelProfile& o = all[(k + n) % all.size()];
      if (o.install && o.install != all[k].install) {
        out.push_back({all[k].name, ModelName(o), all[k].kind, int(out.size())});
        break;
      }
    }
  }
  return out;
}

// ---- The instrument's state --------------------------------------------------------------------

// What the instrument holds, by header (the simulator's state read-out).
using State = QMap<QByteArray, QByteArray>;

// Settings that move by themselves: the instrument's clock. A block is told
// by its digest only; its fields are the settings of the commands that read
// them.
bool Compared(const QByteArray& header, const QByteArray& value) {
  return header != "SYST:TIME" && header != "SYST:DATE" && !value.startsWith('#');
}

// The comma-separated parts of a value equal those of one of `allowed`,
// each part alone, or the planted number (as the instrument writes it).
bool PartsAllowed(const QByteArray& value, const QList<QByteArray>& allowed, const QByteArray& planted) {
  const QList<QByteArray> parts = value.split(',');
  bool plantedOk = false;
  const double p = planted.toDouble(&plantedOk);
  for (qsizetype k = 0; k < parts.size(); ++k) {
    bool ok = false;
    for (const QByteArray& a : allowed) {
      const QList<QByteArray> ap = a.split(',');
      if (ap.size() == parts.size() && ap[k] == parts[k]) ok = true;
    }
    if (!ok && plantedOk && std::isfinite(p)) {
      bool isNumber = false;
      const double v = parts[k].trimmed().toDouble(&isNumber);
      ok = isNumber && std::fabs(v - p) <= 1e-9 + 1e-4 * std::fabs(p);
    }
    if (!ok) return false;
  }
  return true;
}

// Every setting of `after` that is neither what the instrument held
// `before` nor what the file could validly bring (the values of the state
// the file was saved from, `file`, or the number planted in it), as
// "HEADER before -> after" lines; empty when none.
QStringList Strays(const State& before, const State& after, const State& file = {},
                   const QByteArray& planted = {}) {
  QStringList out;
  // A read-out that failed (told where it failed) has nothing to compare.
  if (before.isEmpty() || after.isEmpty()) return out;
  QSet<QByteArray> headers;
  for (auto it = before.cbegin(); it != before.cend(); ++it) headers.insert(it.key());
  for (auto it = after.cbegin(); it != after.cend(); ++it) headers.insert(it.key());
  QList<QByteArray> sorted = headers.values();
  std::sort(sorted.begin(), sorted.end());
  for (const QByteArray& h : sorted) {
    const QByteArray b = before.value(h, "<none>"), a = after.value(h, "<none>");
    if (a == b || !Compared(h, a) || !Compared(h, b)) continue;
    if (file.contains(h) && file.value(h) == a) continue;
    QList<QByteArray> allowed{b};
    if (file.contains(h)) allowed << file.value(h);
    if (!PartsAllowed(a, allowed, planted))
      out << QString::fromLatin1(h + ' ' + b + " -> " + a);
  }
  return out;
}

// With PE_DAMAGED_STATE set, one line on what a case left in the
// instrument: "unchanged", else every setting that moved, as the file's
// value (the file's own or the number planted in it, as Strays allows it)
// or as a stray ("HEADER before -> after").
bool ShowsState() {
  const char* show = std::getenv("PE_DAMAGED_STATE");
  return show && *show;
}

void ShowState(const QByteArray& profile, const char* test, const std::string& what, const State& before,
               const State& after, const State& file = {}, const QByteArray& planted = {}) {
  if (!ShowsState()) return;
  const QStringList strays = Strays(before, after, file, planted);
  QStringList taken;
  QSet<QByteArray> headers;
  for (auto it = after.cbegin(); it != after.cend(); ++it) headers.insert(it.key());
  QList<QByteArray> sorted = headers.values();
  std::sort(sorted.begin(), sorted.end());
  for (const QByteArray& h : sorted) {
    const QByteArray b = before.value(h, "<none>"), a = after.value(h);
    if (a == b || !Compared(h, a) || !Compared(h, b)) continue;
    const QString line = QString::fromLatin1(h + ' ' + b + " -> " + a);
    if (!strays.contains(line)) taken << line;
  }
  QString text;
  if (taken.isEmpty() && strays.isEmpty()) text = QStringLiteral("unchanged");
  if (!taken.isEmpty())
    text += QStringLiteral("file's values %1 [%2]").arg(taken.size()).arg(taken.join(QStringLiteral("; ")));
  if (!strays.isEmpty())
    text += QStringLiteral("%1STRAYS %2 [%3]")
                .arg(taken.isEmpty() ? QString() : QStringLiteral(" "))
                .arg(strays.size())
                .arg(strays.join(QStringLiteral("; ")));
  std::printf("STATE %s %s \"%s\": %s\n", profile.constData(), test, what.c_str(), text.toLatin1().constData());
  std::fflush(stdout);
}

std::string Listed(const QStringList& lines) {
  constexpr int kShown = 25;
  QStringList shown = lines.mid(0, kShown);
  if (lines.size() > kShown) shown << QStringLiteral("... %1 more").arg(lines.size() - kShown);
  return shown.join(QLatin1Char('\n')).toStdString();
}

// The queries of the program in a traffic log: each header once, in order
// of first use ("*IDN?", ":INP:SCAL:VT:ELEM1?"), the simulator's own
// excepted.
QStringList QueriesInLog(const QString& log, qint64 from) {
  QFile f(log);
  QStringList out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  f.seek(from);
  static const QRegularExpression line(QStringLiteral("^\\S+ \\[1\\] \\S+ > (.*)$"));
  while (!f.atEnd()) {
    const QRegularExpressionMatch m = line.match(QString::fromLatin1(f.readLine()).trimmed());
    if (!m.hasMatch()) continue;
    // The first command of each line: those after it may continue its path.
    const QString command = m.captured(1).section(QLatin1Char(';'), 0, 0).trimmed();
    const int mark = command.indexOf(QLatin1Char('?'));
    if (mark < 0 || (command.contains(QLatin1Char(' ')) && command.indexOf(QLatin1Char(' ')) < mark)) continue;
    const QString header = command.left(mark + 1);
    if (header.startsWith(QStringLiteral(":SIM"), Qt::CaseInsensitive) || out.contains(header)) continue;
    out << header;
  }
  return out;
}

// `count` of `all`, spread evenly from `offset` (every one with
// PE_DAMAGED_ALL).
QStringList Spread(const QStringList& all, int count, int offset) {
  const char* every = std::getenv("PE_DAMAGED_ALL");
  if ((every && *every) || all.size() <= count) return all;
  QStringList out;
  for (int k = 0; k < count; ++k) out << all[(offset + k * all.size() / count) % all.size()];
  return out;
}

// Queries every garble meets on a profile, whatever the spread: replies a
// driver reads by hand rather than through its groups' setting rows (a
// switch, a number that names a page or a window, a list of integers, a
// row of a table, a list of ranges, an item), each where a garbled reply
// could be read as a fallback. Matched against the connect's queries; a pattern names a
// header of the profile's family, by the start of the profile's name.
struct Reached {
  const char* profiles;  // the start of the profile names it holds for
  const char* pattern;   // a regular expression on the whole query header
};
const Reached kAlwaysGarbled[] = {
    {"QX600", ":INP:NULL\\?"},
    {"QX600", ":INP:WIR\\?"},
    {"QX600", ":INTEG:RTIM:STAR\\?"},
    {"QX600", ":DISP:NUM:NORM:[A-Z0-9]+:PAGE\\?"},
    {"QX600", ":DISP:WAVE:MAPP:U1\\?"},
    {"QX600", ":NUM:LIST:ORD\\?"},
    {"QX600", ":DISP:BAR:ORD\\?"},
    {"QX1", ":CONF:MHOL:STAT\\?"},
    {"QX1", ":CONF:LFIL\\?"},
    {"QX1", ":CONF:CFAC\\?"},
    {"QX1", ":CONF:AVER:TYPE\\?"},
    {"QX1", ":CONF:VOLT:RANG\\?"},
    {"QX1", ":CONF:CURR:RANG\\?"},
    {"QX1", ":STOR:INT\\?"},
    {"QX1", ":AOUT:IRT\\?"},
    {"QX1", ":HARM:SYNC\\?"},
    // Lists of ranges and items, read by readers of their own.
    {"QX4", ":INP:VOLT:CONF\\?"},
    {"QX4", ":DISP:NORM:ITEM1\\?"},
};

// The connect's queries that every garble meets on the profile `name`.
QStringList AlwaysGarbled(const QByteArray& name, const QStringList& queries) {
  QStringList out;
  for (const Reached& r : kAlwaysGarbled) {
    if (!name.startsWith(r.profiles)) continue;
    const QRegularExpression header(QRegularExpression::anchoredPattern(QLatin1String(r.pattern)),
                                    QRegularExpression::CaseInsensitiveOption);
    for (const QString& q : queries)
      if (header.match(q).hasMatch() && !out.contains(q)) out << q;
  }
  return out;
}

class DamagedInput : public testing::TestWithParam<Profile> {
 protected:
  void TearDown() override {
    CAssistantConnect::NewConnectionRows.clear();
    if (w_) w_->Exit();
    w_.reset();
    ClearModelDrivers();
  }

  // The profile served in strict mode on a free port (and on the network
  // address of the instance, for the batch mode), and the program started
  // with its row in the connect pane's list.
  void Start() {
    log_ = QDir(testenv::root()).filePath(QStringLiteral("traffic.log"));
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name), QStringLiteral("/PORT:0"),
                            QStringLiteral("/BIND:") + NetworkAddress(), QStringLiteral("/STRICT"),
                            QStringLiteral("/LOG:") + log_}))
        << sim_.errors().toStdString();
    ASSERT_TRUE(control_.connectAndLogin(quint16(sim_.simPort(0))));
    QString display;
    const int kind = familytest::IdentifyAsTheSearchDoes(sim_.simPort(0), display);
    ASSERT_GE(kind, 0) << "the program does not identify the simulated " << GetParam().name.constData();
    ConnectionSetting row;
    row.Enable = true;
    row.ModelKind = kind;
    row.WireKind = 1;
    row.IP = 0x7F000001;
    row.SimPort = sim_.simPort(0);
    row.Serial = QStringLiteral("Simulator");
    row.Model = display;
    CAssistantConnect::NewConnectionRows = {row};
    ClearModelDrivers();
    RegisterModelDrivers();
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    deliverPosted();
    pane_ = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane_, nullptr);
  }
  // The online button: true when the pane went online. `whileBusy` is
  // served while the connect runs.
  bool Online(const std::function<void()>& whileBusy = nullptr) {
    auto* online = dynamic_cast<fw::Button*>(pane_->GetDlgItem(kOnline));
    if (!online) return false;
    online->Click();
    pumpUntil(
        [&] {
          if (whileBusy) whileBusy();
          return !pane_->Busy();
        },
        150000);
    deliverPosted();
    return pane_->Online();
  }
  void Offline() {
    if (!pane_->Online()) return;
    auto* online = dynamic_cast<fw::Button*>(pane_->GetDlgItem(kOnline));
    ASSERT_NE(online, nullptr);
    online->Click();
    ASSERT_TRUE(pumpUntil([&] { return !pane_->Busy(); }, 60000));
    deliverPosted();
    ASSERT_FALSE(pane_->Online());
  }
  CEquipment* Model() {
    EquipmentEntry entry;
    return w_->app.ConfigData.GetEquipmentEntry(0, entry) ? entry.Equipment : nullptr;
  }
  // Where the traffic log ends now.
  qint64 LogEnd() const { return QFileInfo(log_).size(); }
  // A simulator command (a fault, a reply to plant) in force before the
  // program's next command: its answer to a query sent after it comes only
  // once it has been carried out (a small line after one not yet answered
  // may otherwise wait in the network for tens of milliseconds, and an early
  // query of the connect would pass unharmed).
  void Arm(const QByteArray& command) {
    control_.send(command);
    ASSERT_TRUE(Ask(":SIM:FAUL?")) << "the simulator did not answer after " << command.toStdString();
  }
  // The simulator's reply to a query of the control session. A query that
  // times out fails the case as a time-out and its session is replaced:
  // its late reply must not be read as the reply to the next query.
  std::optional<QByteArray> Ask(const QByteArray& query, int timeoutMs = 30000) {
    control_.send(query);
    bool ok = false;
    const QByteArray reply = control_.readLine(timeoutMs, &ok);
    if (ok) return reply.trimmed();
    GiveUp(query, timeoutMs);
    return std::nullopt;
  }
  void GiveUp(const QByteArray& query, int timeoutMs) {
    ADD_FAILURE() << "timed out: the simulator did not answer " << query.toStdString() << " within "
                  << timeoutMs / 1000 << " s (the machine too busy?); what it still sends is dropped with its session";
    EXPECT_TRUE(control_.reconnect()) << "the control session could not be opened again";
  }

  // What the instrument has queued as errors since the last look (also what
  // a clear of its queue took away) and the unknown commands it saw; empty
  // when nothing. The count starts again. A look that times out fails as a
  // time-out (Ask) and tells of no refusal.
  QString Refused() {
    const std::optional<QByteArray> errors = Ask(":SIM:ERR:COUN?");
    const std::optional<QByteArray> unknown = errors ? Ask(":SIM:UNKN?") : std::nullopt;
    control_.send(":SIM:ERR:CLE;*CLS");
    if (!unknown) return QString();
    QString out;
    if (*errors != "0") out += QStringLiteral("errors ") + QString::fromLatin1(*errors);
    if (*unknown != "0" && *unknown != unknown_) out += QStringLiteral(" unknown ") + QString::fromLatin1(*unknown);
    unknown_ = *unknown;
    return out;
  }
  // The boxes since `from` that are no question (the load's Yes/No
  // questions are answered and not counted).
  QStringList Messages(std::size_t from) const {
    QStringList out;
    for (std::size_t b = from; b < script_.boxes.size(); ++b)
      if ((script_.boxes[b].type & 0xF) != fw::MB_YESNO) out << script_.boxes[b].text;
    return out;
  }
  static bool CommFailureAmong(const QStringList& boxes) {
    for (const QString& b : boxes)
      if (b.startsWith(kCommFailure)) return true;
    return false;
  }
  // A settings file saved from what the program holds now: no NaN or
  // infinity in it, and loaded back it reaches the instrument whole, without
  // a message and without an error of the instrument.
  void HoldsOnlyGoodValues(const std::string& after) {
    SCOPED_TRACE("what the program holds after " + after);
    CEquipment* eq = Model();
    ASSERT_NE(eq, nullptr);
    const QString held = QDir(testenv::root()).filePath(QStringLiteral("held.cfg"));
    QFile::remove(held);
    ASSERT_TRUE(eq->EquipmentToFile(0, held));
    QFile f(held);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A number of the settings (not a text of the identity) that is NaN or
    // infinite.
    static const QRegularExpression nonFinite(QStringLiteral("^\\s*[-+]?(nan|inf|infinity)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    bool identity = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QString line = QString::fromLatin1(raw).trimmed();
      if (line.startsWith(QLatin1Char('['))) {
        identity = line.startsWith(QStringLiteral("[EQVERSION"), Qt::CaseInsensitive) ||
                   line.startsWith(QStringLiteral("[EQUIPMENT"), Qt::CaseInsensitive);
        continue;
      }
      const int eq = line.indexOf(QLatin1Char('='));
      if (identity || eq < 0) continue;
      for (const QString& part : line.mid(eq + 1).split(QLatin1Char(',')))
        EXPECT_FALSE(nonFinite.match(part).hasMatch()) << "saved: " << line.toStdString();
    }
    Refused();
    // The program's record is what the instrument holds: the file it saves
    // loads back without changing a setting.
    const State held1 = ReadOut();
    const std::size_t boxes = script_.boxes.size();
    EXPECT_TRUE(eq->FileToEquipment(0, 0, held, true, 0)) << "the saved file does not load back whole";
    deliverPosted();
    EXPECT_EQ(Messages(boxes), QStringList());
    EXPECT_EQ(Refused().toStdString(), "") << "the instrument refused what the program held";
    const QStringList moved = Strays(held1, ReadOut());
    EXPECT_TRUE(moved.isEmpty()) << "the program's record differs from the instrument; loaded back, its file moved:\n"
                                 << Listed(moved);
  }

  // Runs one case of `test`, its name on every failure.
  void RunCase(const char* test, const std::string& what, const std::function<void()>& body) {
    SCOPED_TRACE(std::string(test) + ": " + what);
    body();
  }

  // The instance's own network address: the tests of one profile may run at
  // the same time, so each test takes a /24 of its own (127.22.84 to 88) and
  // each profile an address in it.
  QString NetworkAddress() const {
    static const char* const kTests[] = {"DamagedFilesSendNothingRefusedAndFailWithOneMessage",
                                         "GarbledRepliesToTheConnectAreNeverKeptNorSentBack",
                                         "TheBatchModeEndsAsTheInstrumentTookTheFile",
                                         "ALostReplyIsToldAndItsCancelIsNoCommunicationFailure",
                                         "ALostReplyToTheWindowsOwnWorkIsToldAndItsCancelEndsIt"};
    const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    int test = 0;
    for (int k = 0; k < int(std::size(kTests)); ++k)
      if (name.rfind(kTests[k], 0) == 0) test = k;
    return QStringLiteral("127.22.%1.%2").arg(84 + test).arg(10 + GetParam().index);
  }

  // What the instrument holds now (empty after a read-out that timed out).
  State ReadOut() {
    constexpr int kTimeoutMs = 60000;
    State state;
    bool timedOut = false;
    QByteArray block = control_.queryBlock(":SIM:STAT?", kTimeoutMs, &timedOut);
    if (timedOut) {
      // Told as a time-out; the comparisons go on with a read-out of the
      // new session, if it gives one in time.
      GiveUp(":SIM:STAT?", kTimeoutMs);
      block = control_.queryBlock(":SIM:STAT?", kTimeoutMs, &timedOut);
      if (timedOut) {
        GiveUp(":SIM:STAT?", kTimeoutMs);
        return state;
      }
    }
    for (const QByteArray& line : block.split('\n')) {
      const qsizetype space = line.indexOf(' ');
      if (space > 0) state.insert(line.left(space), line.mid(space + 1));
    }
    EXPECT_FALSE(state.isEmpty()) << "the simulator gave no state read-out";
    return state;
  }

  testsim::SimProcess sim_;
  simtest::Client control_;
  Script script_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  CAssistantConnect* pane_ = nullptr;
  QString log_;
  QByteArray unknown_ = "0";
};

// ---- Damaged files ------------------------------------------------------------------------------

// The lines of a settings file with every value of the instrument's group
// sections (not its identity) that is a number or a list of numbers
// replaced by `planted`.
QByteArray Planted(const QByteArray& good, const QByteArray& planted) {
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9][0-9.E+-]*(\\s*,\\s*[-+]?[0-9][0-9.E+-]*)*\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
  QList<QByteArray> out;
  bool group = false;
  for (const QByteArray& raw : good.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) {
      const QByteArray name = line.mid(1, line.indexOf(']') - 1).toUpper();
      group = name.startsWith("EQ") && !name.startsWith("EQUIPMENT") && !name.startsWith("EQVERSION");
      out << raw;
      continue;
    }
    const int eq = line.indexOf('=');
    if (!group || eq <= 0 || !number.match(QString::fromLatin1(line.mid(eq + 1))).hasMatch()) {
      out << raw;
      continue;
    }
    const int parts = int(line.mid(eq + 1).count(',')) + 1;
    QList<QByteArray> values;
    for (int p = 0; p < parts; ++p) values << planted;
    out << line.left(eq + 1) + values.join(',') + '\r';
  }
  return out.join('\n');
}

// The file with every key named `key` (any section, any letter case, also
// "CrestFactor2" beside "CrestFactor") set to `value` in each of its parts.
QByteArray KeySet(const QByteArray& good, const QByteArray& key, const QByteArray& value) {
  QList<QByteArray> out;
  for (const QByteArray& raw : good.split('\n')) {
    const QByteArray line = raw.trimmed();
    const int eq = line.indexOf('=');
    QByteArray name = line.left(std::max(eq, 0)).toUpper();
    while (!name.isEmpty() && std::isdigit(static_cast<unsigned char>(name.back()))) name.chop(1);
    if (eq <= 0 || name != key.toUpper()) {
      out << raw;
      continue;
    }
    QList<QByteArray> values;
    for (qsizetype p = line.mid(eq + 1).count(',') + 1; p > 0; --p) values << value;
    out << line.left(eq + 1) + values.join(',') + '\r';
  }
  return out.join('\n');
}

// The file cut in the middle of its group sections: the rest of that
// section and every section after it are gone.
QByteArray Cut(const QByteArray& good) {
  const QList<QByteArray> lines = good.split('\n');
  int first = -1, last = -1;
  for (int i = 0; i < lines.size(); ++i) {
    const QByteArray l = lines[i].trimmed().toUpper();
    if (l.startsWith("[EQ") && !l.startsWith("[EQUIPMENT") && !l.startsWith("[EQVERSION")) {
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) return good.left(good.size() / 2);
  // Into a section, past its header and a key of it.
  const int at = std::min(int(lines.size()) - 1, (first + last) / 2 + 2);
  return lines.mid(0, at).join('\n') + '\n' + lines[at].left(lines[at].size() / 2);
}

QByteArray OtherFamily(const QByteArray& good, const char* model) {
  QList<QByteArray> lines = good.split('\n');
  bool identity = false;
  for (QByteArray& l : lines) {
    const QByteArray t = l.trimmed();
    if (t.startsWith('[')) identity = t.toUpper().startsWith("[EQVERSION");
    if (identity && t.startsWith("EqModel=")) l = QByteArray("EqModel=") + model + '\r';
  }
  return lines.join('\n');
}

QByteArray Garbage() {
  std::mt19937 random(76);
  QByteArray out;
  for (int i = 0; i < 6000; ++i) out.append(char(random() % 256));
  // Things an INI reader looks for, in the noise.
  out.insert(100, "\n[EQINPUT1]\nVoltage=\xff\x00\x7f\n[");
  out.insert(3000, "\n[SYSTEM]\nVersion=1.0\x01\n");
  return out;
}

// Every damage of the table, made from a good file of the instrument.
struct Damage {
  const char* name;
  QByteArray contents;
  QByteArray planted;  // the number every value was given (it may be valid for some)
  // Whether every setting must be the file's or the instrument's own: not
  // where a valid value the file brings moves others on the instrument (a
  // crest factor its ranges).
  bool stateChecked = true;
};

std::vector<Damage> Damages(const QByteArray& good, const QByteArray& other) {
  auto planted = [&](const char* name, const QByteArray& value) { return Damage{name, Planted(good, value), value}; };
  return {
      planted("every value small", "0.000000000000001"),
      planted("every value huge", "999999999999999"),
      planted("every value negative", "-99999"),
      planted("every value -7", "-7"),
      planted("every value 99999", "99999"),
      planted("every value of 11 digits", "99999999999"),
      planted("every value of 20 digits", "99999999999999999999"),
      planted("every value NaN", "nan"),
      planted("every value inf", "inf"),
      planted("every value text", "text"),
      {"a section cut in the middle", Cut(good), {}},
      {"another family's file", OtherFamily(good, other.constData()), {}},
      {"an empty file", QByteArray(), {}},
      {"garbage", Garbage(), {}},
      // Values that depend on the crest factor meet the one the file sets
      // (last: a crest factor taken changes what the instrument holds).
      // One key of a value no instrument's wiring has, the rest the
      // instrument's own (the QX7300's block carries no such key).
      {"wiring 77", KeySet(good, "Wiring", "77"), {}},
      {"crest factor 7", KeySet(good, "CrestFactor", "7"), {}},
      {"crest factor 6", KeySet(good, "CrestFactor", "6"), {}, false},
  };
}

// A damage that may leave a file the instrument takes whole.
bool AllValid(const char* damage) { return std::strncmp(damage, "crest factor", 12) == 0; }

TEST_P(DamagedInput, DamagedFilesSendNothingRefusedAndFailWithOneMessage) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Online()) << "the clean connect failed";
  CEquipment* eq = Model();
  ASSERT_NE(eq, nullptr);
  const QString folder = testenv::makeDir(QStringLiteral("damaged"));
  const QString goodPath = QDir(folder).filePath(QStringLiteral("good.cfg"));
  ASSERT_TRUE(eq->EquipmentToFile(0, goodPath));
  QFile goodFile(goodPath);
  ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
  const QByteArray good = goodFile.readAll();
  ASSERT_GT(good.size(), 100);
  // What the good file holds, as the instrument held it when it was saved.
  const State fileState = ReadOut();
  Refused();

  const std::vector<Damage> damages = Damages(good, GetParam().other);
  for (const Damage& d : damages) {
    if (d.contents == good) continue;  // a key the family's file lacks
    RunCase("files", d.name, [&] {
      const QString path = QDir(folder).filePath(QStringLiteral("damaged.cfg"));
      {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.contents);
      }
      const State before = ReadOut();
      const std::size_t boxes = script_.boxes.size();
      const bool result = eq->FileToEquipment(0, 0, path, true, 0);
      deliverPosted();
      const QStringList messages = Messages(boxes);
      EXPECT_EQ(Refused().toStdString(), "") << "the instrument was sent what it must refuse";
      // Only the file's valid values or the instrument's own.
      const State after = d.stateChecked || ShowsState() ? ReadOut() : State();
      ShowState(GetParam().name, "files", d.name, before, after, fileState, d.planted);
      const QStringList strays = d.stateChecked ? Strays(before, after, fileState, d.planted) : QStringList();
      EXPECT_TRUE(strays.isEmpty()) << "the instrument holds what neither it nor the file held:\n" << Listed(strays);
      EXPECT_FALSE(CommFailureAmong(messages)) << "a bad value was reported as a communication failure";
      // A file the instrument can take whole (a crest factor it has, with
      // ranges it has then) loads without a message.
      if (!AllValid(d.name)) EXPECT_FALSE(result) << "a load that left values out answered success";
      EXPECT_EQ(messages.size(), result ? 0 : 1) << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
      if (!eq->Connected.load()) {
        ADD_FAILURE() << "the instrument went offline";
        // Online again for the next case.
        ASSERT_NO_FATAL_FAILURE(Offline());
        ASSERT_TRUE(Online());
        eq = Model();
        ASSERT_NE(eq, nullptr);
        Refused();
        return;
      }
      HoldsOnlyGoodValues(d.name);
    });
  }
}

// ---- Garbled replies to the connect ------------------------------------------------------------

TEST_P(DamagedInput, GarbledRepliesToTheConnectAreNeverKeptNorSentBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const qint64 from = LogEnd();
  ASSERT_TRUE(Online()) << "the clean connect failed";
  // The status polls fall among the connect's questions where the timing
  // puts them; the settings' questions come in the connect's own order, so
  // the cases are the same in every run.
  QStringList queries;
  for (const QString& q : QueriesInLog(log_, from))
    if (!q.startsWith(QStringLiteral(":STAT:"), Qt::CaseInsensitive)) queries << q;
  ASSERT_GT(queries.size(), 3) << "the connect's queries are not in the traffic log";
  ASSERT_NO_FATAL_FAILURE(Offline());
  Refused();
  // Where a garble is planted: a spread of the choices and of all the
  // queries, the choices only, or one integer setting of each group.
  enum class Where { ChoicesAndAll, Choices, Integers };
  struct Garble {
    const char* name;
    const char* reply;
    int offset;  // where in the queries its spread starts
    Where where;
  };
  // A reply the program can read nothing from (an empty line reads as
  // one: the program trims what it reads). A number far beyond every list
  // names no entry of a choice (where a number is asked it may be a value).
  // Nothing where a whole number is asked is no 0: an empty reply meets one
  // integer setting (or list of them) of each group of commands. So does a
  // whole number beyond what the setting can hold, above and below: kept,
  // it would be saved and sent back.
  const Garble garbles[] = {{"NaN", "NAN,NAN,NAN", 1, Where::ChoicesAndAll},
                            {"INF", "INF,-INF,INF", 0, Where::ChoicesAndAll},
                            {"empty", " ", 2, Where::ChoicesAndAll},
                            {"a word of no list", "QZXW", 1, Where::ChoicesAndAll},
                            {"a number beyond", "99999", 0, Where::Choices},
                            {"nothing for an integer", " ", 0, Where::Integers},
                            {"an integer above its range", "9999999", 0, Where::Integers},
                            {"an integer below its range", "-7", 0, Where::Integers}};
  // The queries that ask for a choice (the instrument answers a word, as
  // ":AUX3:TYPE?" does): a reply that is no word of the list must not be
  // read as one of them. Each garble meets some of them and some of all.
  // The integer settings: per group (the first node of the header) the
  // first query the instrument answers with whole numbers, one it holds
  // other than 0 where the group has one (a reply read as 0 then shows).
  const State held = ReadOut();
  static const QRegularExpression wholeNumbers(QStringLiteral("^-?[0-9]+(,-?[0-9]+)*$"));
  QStringList choices;
  QMap<QByteArray, QString> anyInteger, heldInteger;  // by group
  for (const QString& q : queries) {
    const QByteArray header = q.toLatin1().mid(q.startsWith(QLatin1Char(':')) ? 1 : 0).chopped(1);
    const QByteArray value = held.value(header);
    if (!value.isEmpty() && std::isalpha(static_cast<unsigned char>(value[0])) && !value.contains(','))
      choices << q;
    if (!wholeNumbers.match(QString::fromLatin1(value)).hasMatch()) continue;
    const QByteArray group = header.left(header.indexOf(':'));
    if (!anyInteger.contains(group)) anyInteger.insert(group, q);
    const bool zero = std::all_of(value.begin(), value.end(), [](char c) { return c == '0' || c == ',' || c == '-'; });
    if (!zero && !heldInteger.contains(group)) heldInteger.insert(group, q);
  }
  const QStringList always = AlwaysGarbled(GetParam().name, queries);
  for (const Garble& g : garbles) {
    QStringList asked;
    if (g.where == Where::Integers) {
      for (auto it = anyInteger.cbegin(); it != anyInteger.cend(); ++it) asked << heldInteger.value(it.key(), it.value());
      EXPECT_FALSE(asked.isEmpty()) << "the connect asked for no integer setting";
    } else {
      asked = Spread(choices, 2, g.offset);
      if (g.where == Where::ChoicesAndAll)
        for (const QString& q : Spread(queries, 2, g.offset))
          if (!asked.contains(q)) asked << q;
      // No reply of these names a value: every garble, "99999" too.
      for (const QString& q : always)
        if (!asked.contains(q)) asked << q;
    }
    for (const QString& query : asked) {
      // An empty option list is a valid reply: an instrument without options.
      if (query == QLatin1String("*OPT?") && std::strcmp(g.reply, " ") == 0) continue;
      RunCase("garbled", std::string(g.name) + " to " + query.toStdString(), [&] {
        // What the instrument holds: after the connect, and after the
        // program's file of what it read is loaded back, it holds the same.
        const State before = ReadOut();
        ASSERT_NO_FATAL_FAILURE(Arm(":SIM:REPL \"" + query.toLatin1() + "\",\"" + g.reply + '"'));
        const std::size_t boxes = script_.boxes.size();
        const bool online = Online();
        control_.send(":SIM:REPL:CLE");
        const QStringList messages = Messages(boxes);
        EXPECT_EQ(Refused().toStdString(), "") << "the connect sent what the instrument must refuse";
        EXPECT_FALSE(CommFailureAmong(messages)) << "a bad reply was reported as a communication failure";
        if (online) {
          EXPECT_EQ(messages, QStringList()) << "a connect that went through told of a failure";
          HoldsOnlyGoodValues(query.toStdString());
          ASSERT_NO_FATAL_FAILURE(Offline());
        } else {
          // The row says "Connect Error"; at most one box explains it.
          EXPECT_EQ(pane_->List().GetItemText(0, 2), QStringLiteral("Connect Error"));
          EXPECT_LE(messages.size(), 1) << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
        }
        // (What the program sent before it went idle, a failed connect's
        // giving back of the instrument's communication settings among it,
        // may still be on its way to the instrument.)
        QStringList strays;
        State after;
        pumpUntil([&] { return (strays = Strays(before, after = ReadOut())).isEmpty(); }, 10000);
        ShowState(GetParam().name, "garbled", std::string(g.name) + " to " + query.toStdString() +
                                                  (online ? " (online)" : " (connect failed)"),
                  before, after);
        EXPECT_TRUE(strays.isEmpty()) << "the instrument holds what it did not hold before:\n" << Listed(strays);
        Refused();
      });
    }
  }
}

// ---- Damaged files through the batch mode ----------------------------------------------------

// The name the batch mode takes for the instance's instrument (a profile of
// its kind that the batch table names); empty when it names none.
QByteArray BatchName(int kind) {
  for (const sim::ModelProfile& p : sim::AllProfiles())
    if (p.kind == kind && batch::ModelKind(QString::fromLatin1(p.name)) == kind) return p.name;
  return {};
}

// The windowless batch mode, a separate program, sends the good file and
// damaged ones to the instrument: it ends with 0 ("END:") only for a file
// the instrument took whole, else with 102; either way the instrument holds
// only the file's valid values or its own, and refused nothing.
TEST_P(DamagedInput, TheBatchModeEndsAsTheInstrumentTookTheFile) {
  const QByteArray name = BatchName(GetParam().kind);
  if (name.isEmpty()) GTEST_SKIP() << "the batch mode names no instrument of this kind";
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Online()) << "the clean connect failed";
  const QString folder = testenv::makeDir(QStringLiteral("batch"));
  const QString goodPath = QDir(folder).filePath(QStringLiteral("good.cfg"));
  ASSERT_TRUE(Model() && Model()->EquipmentToFile(0, goodPath));
  const State fileState = ReadOut();
  ASSERT_NO_FATAL_FAILURE(Offline());
  // One program at a time: the window program ends before the batch runs.
  w_->Exit();
  w_.reset();
  QFile goodFile(goodPath);
  ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
  const QByteArray good = goodFile.readAll();
  Refused();

  std::vector<Damage> files{{"the good file", good, {}}};
  for (const Damage& d : Damages(good, GetParam().other))
    for (const char* kept : {"every value -7", "every value 99999", "every value of 20 digits", "every value NaN",
                             "wiring 77", "crest factor 7", "crest factor 6", "a section cut in the middle", "garbage"})
      if (std::strcmp(d.name, kept) == 0 && d.contents != good) files.push_back(d);
  for (const Damage& d : files) {
    RunCase("batch", d.name, [&] {
      const QString path = QDir(folder).filePath(QStringLiteral("batch.cfg"));
      const QString result = QDir(folder).filePath(QStringLiteral("result.txt"));
      {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.contents);
      }
      QFile::remove(result);
      const State before = ReadOut();
      const batchtest::ProgramRun run =
          batchtest::runProgram({"/CONFIG:" + path, "/EQUIPMENT:" + QString::fromLatin1(name),
                                 "/INTERFACE:LAN=" + NetworkAddress(), "/RESULT:" + result},
                                result, 120000);
      ASSERT_TRUE(run.finished) << run.ended.toStdString() << "\n" << run.stderrText.toStdString();
      ASSERT_TRUE(run.exitCode == 0 || run.exitCode >= 100)
          << "the batch program did not run: " << run.ended.toStdString() << "\n" << run.stderrText.toStdString();
      const QString last = batchtest::stepOf(run.lastLine);
      EXPECT_EQ(Refused().toStdString(), "") << "the batch mode sent what the instrument must refuse";
      const State after = d.stateChecked || ShowsState() ? ReadOut() : State();
      ShowState(GetParam().name, "batch", d.name + (" (exit " + std::to_string(run.exitCode) + ")"), before, after,
                fileState, d.planted);
      const QStringList strays = d.stateChecked ? Strays(before, after, fileState, d.planted) : QStringList();
      EXPECT_TRUE(strays.isEmpty()) << "the instrument holds what neither it nor the file held:\n" << Listed(strays);
      if (d.contents == good) {
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(last, QStringLiteral("END:"));
      } else if (AllValid(d.name)) {
        EXPECT_TRUE((run.exitCode == 0 && last == QLatin1String("END:")) ||
                    (run.exitCode == 102 && last == QLatin1String("ERROR:(102)")))
            << "exit " << run.exitCode << ", " << last.toStdString();
      } else {
        EXPECT_EQ(run.exitCode, 102) << "a file the instrument did not take whole ended " << last.toStdString();
        EXPECT_EQ(last, QStringLiteral("ERROR:(102)"));
      }
    });
  }
}

// ---- Lost replies: the operator's Cancel --------------------------------------------------------

// A reply that never comes, in the connect and in a file load from the file
// pane: the wait says so and offers Cancel; the cancel ends the work within
// a bound as a failure with one message, and is no communication failure.
TEST_P(DamagedInput, ALostReplyIsToldAndItsCancelIsNoCommunicationFailure) {
  ASSERT_NO_FATAL_FAILURE(Start());
  qint64 from = LogEnd();
  ASSERT_TRUE(Online()) << "the clean connect failed";
  QStringList connectQueries = QueriesInLog(log_, from);
  ASSERT_GT(connectQueries.size(), 3);
  // In name order: the pick does not follow the order of the traffic.
  connectQueries.sort();
  ASSERT_NO_FATAL_FAILURE(Offline());
  Refused();

  // One from the middle of the connect, where the instrument is loaded (an
  // early query lost on the identification's own session is taken again on
  // a new one).
  for (const QString& query : Spread(connectQueries, 1, int(connectQueries.size()) / 2)) {
    SCOPED_TRACE("the connect's " + query.toStdString());
    // Held far beyond every attempt of the program: to it the reply is lost.
    ASSERT_NO_FATAL_FAILURE(Arm(":SIM:FAUL DELAY,30000,\"" + query.toLatin1() + '"'));
    const std::size_t boxes = script_.boxes.size();
    bool cancelled = false;
    const bool online = Online([&] {
      if (cancelled || !pane_->WaitNotice()) return;
      cancelled = true;
      if (auto* cancel = dynamic_cast<fw::Button*>(pane_->WaitNotice()->GetDlgItem(fw::IDCANCEL))) cancel->Click();
    });
    control_.send(":SIM:FAUL NONE");
    const QStringList messages = Messages(boxes);
    EXPECT_TRUE(cancelled) << "the lost reply was not told";
    EXPECT_FALSE(online) << "a connect that lost a reply went online";
    EXPECT_FALSE(CommFailureAmong(messages)) << "the cancel was reported as a communication failure";
    EXPECT_LE(messages.size(), 1) << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Refused().toStdString(), "");
    if (online) ASSERT_NO_FATAL_FAILURE(Offline());
  }

  // The load: its queries from a clean load of a file saved from the file
  // pane, then one of them lost in the pane's load.
  ASSERT_TRUE(Online()) << "the connect after the faults failed";
  ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << AppModeFile); }, 10000));
  ASSERT_TRUE(frame_->Assistant().PressControl(CMainFrame::kStepFile));
  deliverPosted();
  auto* files = dynamic_cast<CAssistantFile*>(w_->app.GetModeView(AppModeFile, 0));
  ASSERT_NE(files, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return files->FillCount() >= 1; }, 10000));
  auto click = [&](int id) {
    auto* b = dynamic_cast<fw::Button*>(files->GetDlgItem(id));
    ASSERT_NE(b, nullptr) << id;
    b->Click();
    deliverPosted();
  };
  ASSERT_NO_FATAL_FAILURE(click(1110));  // Save
  ASSERT_GE(files->List().GetNextItem(-1, fw::LVNI_SELECTED), 0) << "no saved file selected";
  std::size_t boxes = script_.boxes.size();
  from = LogEnd();
  ASSERT_NO_FATAL_FAILURE(click(1111));  // Load
  EXPECT_EQ(Messages(boxes), QStringList()) << "the clean load";
  Refused();
  const QStringList loadQueries = QueriesInLog(log_, from);
  ASSERT_FALSE(loadQueries.isEmpty()) << "the clean load asked the instrument nothing";

  // The first question of the load to the instrument is held far beyond
  // every attempt of the program: to it the reply is lost. (Armed and
  // confirmed before the load starts: the models that load in a millisecond
  // would otherwise be done before the fault is in force.)
  SCOPED_TRACE("the load's " + loadQueries.first().toStdString());
  ASSERT_NO_FATAL_FAILURE(Arm(":SIM:FAUL DELAY,30000,\"" + loadQueries.first().toLatin1() + '"'));
  bool cancelled = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    CDlgWait* wait = files->WaitDialog();
    if (cancelled || !wait || !wait->NoticeShown()) return;
    cancelled = true;
    if (auto* cancel = dynamic_cast<fw::Button*>(wait->GetDlgItem(kWaitCancel))) cancel->Click();
  });
  watch.start(50);
  boxes = script_.boxes.size();
  ASSERT_NO_FATAL_FAILURE(click(1111));  // Load: returns once the load has ended
  watch.stop();
  control_.send(":SIM:FAUL NONE");
  const QStringList messages = Messages(boxes);
  EXPECT_TRUE(cancelled) << "the wait dialog did not tell the lost reply";
  EXPECT_FALSE(CommFailureAmong(messages)) << "the cancel was reported as a communication failure";
  EXPECT_EQ(messages.size(), 1) << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Model() && Model()->Connected.load()) << "the cancel took the instrument offline";
  EXPECT_EQ(Refused().toStdString(), "");
  // The held reply would still come: the instrument goes away instead, so
  // that the end of the test does not wait behind it.
  control_.send(":SIM:FAUL AWAY,1000");
}

// ---- A lost reply to the window's own work ---------------------------------------------------

// What the window asks of the instrument on its own thread (a panel's
// change of a setting and its read-back): a reply that never comes is told over
// the window with Cancel; the cancel ends the work within a bound, is no
// communication failure and leaves the instrument online, and once the
// window is back at its loop its waits are its own again.
TEST_P(DamagedInput, ALostReplyToTheWindowsOwnWorkIsToldAndItsCancelEndsIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(Online()) << "the clean connect failed";
  WindowReplyWait* watch = InstalledWindowReplyWait();
  ASSERT_NE(watch, nullptr) << "the window program watches its own waits";
  ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << AppModeSetting); }, 10000));
  ASSERT_TRUE(frame_->Assistant().PressControl(CMainFrame::kStepSetting));
  deliverPosted();
  auto* tree = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(pumpUntil([&] { return familytest::TreeFilled(*tree); }, 30000)) << "the setting tree is not filled";
  CDetailParameterMain* main = frame_->SettingMain();
  ASSERT_NE(main, nullptr);
  CSettingBase* panel = nullptr;
  ASSERT_TRUE(pumpUntil([&] { return (panel = main->FindSettingDialog(kSettingRange)) != nullptr; }, 30000));
  // The voltage range one step and back: up, or down where up changes
  // nothing; the first step shows what the panel asks after it.
  auto* up = dynamic_cast<fw::Button*>(panel->GetDlgItem(CSettingRange::kVoltageUp));
  auto* down = dynamic_cast<fw::Button*>(panel->GetDlgItem(CSettingRange::kVoltageDown));
  ASSERT_TRUE(up && down);
  QStringList asked;
  fw::Button* there = nullptr;
  for (fw::Button* b : {up, down}) {
    if (!b->IsWindowEnabled()) continue;
    const qint64 from = LogEnd();
    b->Click();
    deliverPosted();
    if (pumpUntil([&] { return !(asked = QueriesInLog(log_, from)).isEmpty(); }, 3000)) {
      there = b;
      break;
    }
  }
  ASSERT_NE(there, nullptr) << "no step of the range panel asked the instrument anything";
  fw::Button* back = nullptr;
  ASSERT_TRUE(pumpUntil(
      [&] {
        back = there == up ? down : up;
        if (!back->IsWindowEnabled()) back = there->IsWindowEnabled() ? there : nullptr;
        return back != nullptr;
      },
      10000))
      << "the range panel offers no second step";
  Refused();

  using Clock = std::chrono::steady_clock;
  bool told = false;
  Clock::time_point cancelledAt;
  watch->OnServe = [&](CDlgWait& dialog) {
    if (told || !dialog.NoticeShown()) return;
    told = true;
    cancelledAt = Clock::now();
    if (auto* cancel = dynamic_cast<fw::Button*>(dialog.GetDlgItem(kWaitCancel))) cancel->Click();
  };
  const std::size_t boxes = script_.boxes.size();
  // The reply to the first question after the step back is held far beyond
  // every attempt of the program: to it the reply is lost.
  ASSERT_NO_FATAL_FAILURE(Arm(":SIM:FAUL DELAY,30000,\"" + asked.first().toLatin1() + '"'));
  back->Click();
  deliverPosted();
  pumpUntil([&] { return told && !watch->Dialog(); }, 60000);
  const Clock::time_point ended = Clock::now();
  watch->OnServe = nullptr;
  control_.send(":SIM:FAUL NONE");

  ASSERT_TRUE(told) << "the window's own wait did not tell the lost reply";
  EXPECT_LT(ended - cancelledAt, std::chrono::seconds(20)) << "the cancel did not end the wait";
  const QStringList messages = Messages(boxes);
  EXPECT_FALSE(CommFailureAmong(messages)) << "the cancel was reported as a communication failure";
  EXPECT_LE(messages.size(), 1) << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Model() && Model()->Connected.load()) << "the cancel took the instrument offline";
  EXPECT_TRUE(pumpUntil([] { return !ReplyWaitsCancelled(); }, 5000)) << "the cancel outlived the work";
  EXPECT_EQ(Refused().toStdString(), "");
  // The held reply would still come: the instrument goes away instead, so
  // that the end of the test does not wait behind it.
  control_.send(":SIM:FAUL AWAY,1000");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Profiles, DamagedInput, testing::ValuesIn(Profiles()),
                         [](const testing::TestParamInfo<Profile>& info) { return info.param.name.toStdString(); });

}  // namespace damaged_input_test
