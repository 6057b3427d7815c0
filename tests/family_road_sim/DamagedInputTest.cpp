// Damaged input on every model family, in the whole program's window against
// QXSim in strict mode: settings files with every field out of range, cut,
// made for another family, empty or garbage are loaded with the program's
// own load; the program's own connect meets garbled and lost replies to its
// queries. After each, whatever came:
// - the instrument queued no error (nothing it must refuse was sent, also
//   nothing a clear of its queue would hide) and saw no unknown command;
// - nothing non-finite or out of range is kept: a file saved from what the
//   program holds has no NaN or infinity and loads back whole without an
//   error of the instrument;
// - a load or connect that left anything out fails with exactly one message;
//   one that failed nothing shows none;
// - no communication failure is reported for a bad value (the instrument
//   stays online), and a cancelled wait is none either.
// One instance per profile (--gtest_filter='*DamagedInput*QX600*'). The
// garbled replies are tried on a spread of the connect's queries; with
// PE_DAMAGED_ALL set, on every one of them. Cases known to fail by a fault
// still being mended are listed below (PE_DAMAGED_KNOWN runs them too).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "FamilyWindow.h"
#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "base/ReplyWait.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "instrument/CEquipment.h"
#include "panels/CDetailParameterMain.h"
#include "panels/CParameterTreeView.h"
#include "panels/CSettingRange.h"
#include "panels/SettingKey.h"
#include "panes/CAssistantConnect.h"
#include "panes/CAssistantFile.h"
#include "panes/CConnectWaitDlg.h"
#include "panes/CDlgWait.h"
#include "panes/WindowReplyWait.h"
#include "shell/CMainFrame.h"
#include "support/SimProcess.h"

namespace damaged_input_test {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;  // the connect pane's online button
constexpr int kWaitCancel = 1737;  // the wait dialog's Cancel
const QString kCommFailure = QStringLiteral("The QX communication error occurred.");

struct Profile {
  const char* name;   // the simulator's /EQ: name and the instance's name
  const char* other;  // the model of a file made for another family
};

void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

const Profile kProfiles[] = {{"QX7300", "QX9604"}, {"QX9600", "QX7304"}, {"QX8500", "QX603"}, {"QX600", "QX8504"},
                             {"QX410", "QX133"},   {"QX110", "QX410"},   {"QX130", "QX110"}};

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

class DamagedInput : public testing::TestWithParam<Profile> {
 protected:
  void TearDown() override {
    CAssistantConnect::NewConnectionRows.clear();
    if (w_) w_->Exit();
    w_.reset();
    ClearModelDrivers();
  }

  // The profile served in strict mode on a free port, and the program
  // started with its row in the connect pane's list.
  void Start() {
    log_ = QDir(testenv::root()).filePath(QStringLiteral("traffic.log"));
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name), QStringLiteral("/PORT:0"),
                            QStringLiteral("/STRICT"), QStringLiteral("/LOG:") + log_}))
        << sim_.errors().toStdString();
    ASSERT_TRUE(control_.connectAndLogin(quint16(sim_.simPort(0))));
    QString display;
    const int kind = familytest::IdentifyAsTheSearchDoes(sim_.simPort(0), display);
    ASSERT_GE(kind, 0) << "the program does not identify the simulated " << GetParam().name;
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
    ASSERT_FALSE(control_.query(":SIM:FAUL?").isEmpty()) << "the simulator did not answer after " << command.toStdString();
  }

  // What the instrument has queued as errors since the last look (also what
  // a clear of its queue took away) and the unknown commands it saw; empty
  // when nothing. The count starts again.
  QString Refused() {
    const QByteArray errors = control_.query(":SIM:ERR:COUN?").trimmed();
    const QByteArray unknown = control_.query(":SIM:UNKN?").trimmed();
    control_.send(":SIM:ERR:CLE;*CLS");
    QString out;
    if (errors != "0") out += QStringLiteral("errors ") + QString::fromLatin1(errors);
    if (unknown != "0" && unknown != unknown_) out += QStringLiteral(" unknown ") + QString::fromLatin1(unknown);
    unknown_ = unknown;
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
    const std::size_t boxes = script_.boxes.size();
    EXPECT_TRUE(eq->FileToEquipment(0, 0, held, true, 0)) << "the saved file does not load back whole";
    deliverPosted();
    EXPECT_EQ(Messages(boxes), QStringList());
    EXPECT_EQ(Refused().toStdString(), "") << "the instrument refused what the program held";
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

// ---- Known faults ---------------------------------------------------------------------------------

// Cases that still fail by a fault of the drivers' own value checks and
// reply readers that is being mended beside this suite: each is skipped,
// with a line naming its fault, until it is mended and its row goes. With
// PE_DAMAGED_KNOWN set they run as well.
struct KnownFault {
  const char* profile;
  const char* test;  // "files", "garbled", "lost"
  const char* what;  // the case's name (the damage or the query's kind)
  const char* fault;
};
const KnownFault kKnownFaults[] = {
    // None now; a row here is {profile, test, case, fault}. The empty row
    // keeps the table an array.
    {"", "", "", ""},
};

// The fault of a case that is known to fail; null when it must pass.
const char* KnownFaultOf(const char* profile, const char* test, const std::string& what) {
  const char* all = std::getenv("PE_DAMAGED_KNOWN");
  if (all && *all) return nullptr;
  for (const KnownFault& k : kKnownFaults)
    if (*k.fault && std::strcmp(k.profile, profile) == 0 && std::strcmp(k.test, test) == 0 && what == k.what)
      return k.fault;
  return nullptr;
}

bool SkipKnown(const char* profile, const char* test, const std::string& what) {
  const char* fault = KnownFaultOf(profile, test, what);
  if (!fault) return false;
  std::printf("KNOWN FAULT %s %s \"%s\": %s\n", profile, test, what.c_str(), fault);
  return true;
}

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
  Refused();

  struct Damage {
    const char* name;
    QByteArray contents;
  };
  const std::vector<Damage> damages = {
      {"every value small", Planted(good, "0.000000000000001")},
      {"every value huge", Planted(good, "999999999999999")},
      {"every value negative", Planted(good, "-99999")},
      {"every value of 11 digits", Planted(good, "99999999999")},
      {"every value NaN", Planted(good, "nan")},
      {"every value text", Planted(good, "text")},
      {"a section cut in the middle", Cut(good)},
      {"another family's file", OtherFamily(good, GetParam().other)},
      {"an empty file", QByteArray()},
      {"garbage", Garbage()},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    if (SkipKnown(GetParam().name, "files", d.name)) continue;
    const QString path = QDir(folder).filePath(QStringLiteral("damaged.cfg"));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(d.contents);
    }
    const std::size_t boxes = script_.boxes.size();
    const bool result = eq->FileToEquipment(0, 0, path, true, 0);
    deliverPosted();
    const QStringList messages = Messages(boxes);
    EXPECT_EQ(Refused().toStdString(), "") << "the instrument was sent what it must refuse";
    EXPECT_FALSE(CommFailureAmong(messages)) << "a bad value was reported as a communication failure";
    EXPECT_FALSE(result) << "a load that left values out answered success";
    EXPECT_EQ(messages.size(), 1) << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
    if (!eq->Connected.load()) {
      ADD_FAILURE() << "the instrument went offline";
      // Online again for the next case.
      ASSERT_NO_FATAL_FAILURE(Offline());
      ASSERT_TRUE(Online());
      eq = Model();
      ASSERT_NE(eq, nullptr);
      Refused();
      continue;
    }
    HoldsOnlyGoodValues(d.name);
  }
}

// ---- Garbled replies to the connect ------------------------------------------------------------

TEST_P(DamagedInput, GarbledRepliesToTheConnectAreNeverKeptNorSentBack) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const qint64 from = LogEnd();
  ASSERT_TRUE(Online()) << "the clean connect failed";
  const QStringList queries = QueriesInLog(log_, from);
  ASSERT_GT(queries.size(), 3) << "the connect's queries are not in the traffic log";
  ASSERT_NO_FATAL_FAILURE(Offline());
  Refused();
  struct Garble {
    const char* name;
    const char* reply;
    int offset;  // where in the queries its spread starts
  };
  const Garble garbles[] = {{"NaN", "NAN,NAN,NAN", 1}, {"a garbage token", "QZX#7,??", 2}};
  for (const Garble& g : garbles) {
    for (const QString& query : Spread(queries, 3, g.offset)) {
      const std::string what = std::string(g.name) + " to " + query.toStdString();
      SCOPED_TRACE(what);
      if (SkipKnown(GetParam().name, "garbled", what)) continue;
      ASSERT_NO_FATAL_FAILURE(Arm(":SIM:REPL \"" + query.toLatin1() + "\",\"" + g.reply + '"'));
      const std::size_t boxes = script_.boxes.size();
      const bool online = Online();
      control_.send(":SIM:REPL:CLE");
      const QStringList messages = Messages(boxes);
      EXPECT_EQ(Refused().toStdString(), "") << "the connect sent what the instrument must refuse";
      EXPECT_FALSE(CommFailureAmong(messages)) << "a bad reply was reported as a communication failure";
      if (online) {
        EXPECT_EQ(messages, QStringList()) << "a connect that went through told of a failure";
        HoldsOnlyGoodValues(what);
        ASSERT_NO_FATAL_FAILURE(Offline());
      } else {
        // The row says "Connect Error"; at most one box explains it.
        EXPECT_EQ(pane_->List().GetItemText(0, 2), QStringLiteral("Connect Error"));
        EXPECT_LE(messages.size(), 1) << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
      }
      Refused();
    }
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
    if (SkipKnown(GetParam().name, "lost", "the connect")) continue;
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
  if (SkipKnown(GetParam().name, "lost", "the load")) return;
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

INSTANTIATE_TEST_SUITE_P(Profiles, DamagedInput, testing::ValuesIn(kProfiles),
                         [](const testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

}  // namespace damaged_input_test
