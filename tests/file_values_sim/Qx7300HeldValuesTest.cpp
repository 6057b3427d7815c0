// What a QX7300 holds after a settings file with every number planted out of
// range, read back from QXSim in strict mode: through the setup block (QX7300,
// QX7300E with every option) and through the commands (QX7300R), every
// setting asked equals what the instrument held before or the file's value
// where the instrument takes it; nothing was refused; and a file saved
// afterwards holds what the instrument holds (no number cut to a word) and
// loads back whole.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/CQxException.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "models/common/MeasureCalcRecords.h"
#include "models/common/NumericRecord.h"
#include "models/common/RangeLookup.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/RangeTables.h"
#include "models/qx7300/RegisterQX7300.h"
#include "support/FakeApp.h"
#include "support/MainWindowRecorder.h"
#include "support/RegistryEdit.h"
#include "support/SimProcess.h"
#include "support/SimTraffic.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace qx7300_held_values_test {
namespace {

struct Profile {
  const char* name;  // the simulator's /EQ: name
  int kind;
};
void PrintTo(const Profile& p, std::ostream* os) { *os << p.name; }

const Profile kProfiles[] = {{"QX7304", 7}, {"QX7306E", 14}, {"QX7304R", 18}};

using Range = std::pair<double, double>;
constexpr Range kNone{1, 0};  // a choice: no planted number is one of its values

// A query and the values the instrument takes for each part of its reply.
struct Held {
  const char* query;
  std::vector<Range> parts;
};
const Held kHeld[] = {
    {":MOT:POLE?", {{1, 99}}},
    {":MOT:SPE:PULS?", {{0, 9999}}},
    {":MOT:TORQ:PRAN?", {{-10000, 10000}, {-10000, 10000}}},
    {":MOT:TORQ:RATE:UPP?", {{-10000, 10000}, {0, 1e8}}},
    {":MOT:TORQ:RATE:LOW?", {{-10000, 10000}, {0, 1e8}}},
    {":MOT:EANG:CORR:VAL?", {{-180, 180}}},
    {":MOT:SPE:LSC:CALC:P1X?", {{-1e12, 1e12}}},
    {":MOT:FILT:LINE?", {kNone}},
    {":MOT:SPE:TYPE?", {kNone}},
    {":MOT:SSP?", {kNone}},
    {":HARM1:ORD?", {{0, 1}, {0, 500}}},
    {":HARM2:ORD?", {{0, 1}, {0, 500}}},
    {":INTEG:RTIM1:STAR?", {{0, 9999}, {0, 12}, {0, 31}, {0, 23}, {0, 59}, {0, 59}}},
    {":INTEG:RTIM2:END?", {{0, 9999}, {0, 12}, {0, 31}, {0, 23}, {0, 59}, {0, 59}}},
    {":INTEG:TIM1?", {{0, 10000}, {0, 59}, {0, 59}}},
    {":MEAS:PC:P1?", {{0, 9.9999}}},
    {":MEAS:PC:P2?", {{0, 9.9999}}},
    {":MEAS:AVER:COUN?", {{2, 64}}},
    {":INP:CFAC?", {{3, 6}}},
    {":CURS:TREN:TRAC1?", {{0, 16}}},
};

// The planted numbers: beyond every range, below it, 20 digits, no number.
const char* const kPlanted[] = {"99999", "-7", "99999999999999999999", "nan"};

// Every value of the group sections of `file` replaced by `value` (each
// part of a comma list); the identification and registry sections kept.
void Plant(const QString& file, const QByteArray& value) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  f.close();
  QByteArray out;
  bool group = false;
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('[')) {
      group = line.startsWith("[EQ") && !line.startsWith("[EQVERSION") && !line.startsWith("[EQUIPMENT");
    } else if (group && line.contains('=')) {
      const qsizetype eq = line.indexOf('=');
      QList<QByteArray> values;
      for (qsizetype k = 0; k <= line.mid(eq + 1).count(','); ++k) values << value;
      out += line.left(eq + 1) + values.join(',') + '\n';
      continue;
    }
    out += raw + '\n';
  }
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(out);
}

class Qx7300HeldValues : public ::testing::TestWithParam<Profile> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppState::Get().SetSettingsFilePath(testenv::root() + QStringLiteral("/PelmoraEfree.ini"));
    RegisterQX7300Driver();
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam().name), QStringLiteral("/STRICT"),
                            QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    eq_ = CreateModelObject(GetParam().kind);
    ASSERT_TRUE(eq_);
    ASSERT_EQ(eq_->EqConnect(testsim::SimRecord(GetParam().kind, sim_.simPort(0)), false), 0);
    ASSERT_EQ(eq_->Initialize(1), 0);
    ASSERT_EQ(eq_->Load(), 0);
    registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) {
      e.Equipment = eq_.get();
      e.Enable = true;
      e.EqID = GetParam().kind;
      e.Model = eq_->GetModel();
    });
    AppServices::Get().SetConfig(&cfg_);
    ASSERT_EQ(Errors(), "0");
  }
  void TearDown() override {
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    if (eq_ && eq_->DeviceId >= 0) eq_->EqDisconnect(false);
    ClearModelDrivers();
    AppState::Get().SetSettingsFilePath(QString());
    AppState::Get().CommFailureReported = false;
  }
  // The errors the instrument queued since the last look; the count starts
  // again.
  std::string Errors() {
    QString count;
    eq_->Query(eq_->DeviceId, QStringLiteral(":SIM:ERR:COUN?;:SIM:ERR:CLE"), count);
    return count.trimmed().toStdString();
  }
  // What the simulator wrote of its own (the fields it refused).
  std::string SimSays() {
    QString out;
    for (int k = 0; k < 20; ++k) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      out += sim_.errors();
    }
    return out.toStdString();
  }
  // The log's lines of skipped values, for a failure's message.
  static std::string Skips(qsizetype from) {
    std::string out;
    for (const QString& line : testlog::Text().mid(from).split(QLatin1Char('\n')))
      if (line.contains(QLatin1String("Skipped")) || line.contains(QLatin1String("Exception")))
        out += line.toStdString() + "\n";
    return out;
  }
  // The instrument's replies to every query of kHeld.
  std::vector<QString> Holds() {
    std::vector<QString> out;
    for (const Held& h : kHeld) {
      QString reply;
      eq_->Query(eq_->DeviceId, QString::fromLatin1(h.query), reply);
      out.push_back(reply.trimmed());
    }
    return out;
  }
  // Each part of each reply is what the instrument held before, or the
  // planted number where its setting takes it.
  void ExpectHeldOrTaken(const std::vector<QString>& before, const std::vector<QString>& after, double planted) {
    for (std::size_t q = 0; q < std::size(kHeld); ++q) {
      const QStringList was = before[q].split(QLatin1Char(','));
      const QStringList now = after[q].split(QLatin1Char(','));
      bool fine = was.size() == now.size();
      for (qsizetype k = 0; fine && k < now.size(); ++k) {
        if (now[k] == was[k]) continue;
        const Range r = kHeld[q].parts[std::min<std::size_t>(static_cast<std::size_t>(k), kHeld[q].parts.size() - 1)];
        bool number = false;
        const double v = now[k].toDouble(&number);
        fine = number && std::isfinite(planted) && planted >= r.first && planted <= r.second &&
               std::abs(v - planted) <= 1e-6 * std::max(1.0, std::abs(planted));
      }
      EXPECT_TRUE(fine) << kHeld[q].query << " held " << before[q].toStdString() << ", now "
                        << after[q].toStdString();
    }
  }

  FakeApp app_;
  testsupport::MainWindowRecorder window_;
  testsim::SimProcess sim_;
  std::unique_ptr<CEquipment> eq_;
  CConfigData cfg_;
};

TEST_P(Qx7300HeldValues, APlantedFileLeavesOnlyWhatTheInstrumentTakes) {
  const QString file = testenv::root() + QStringLiteral("/planted.cfg");
  const QString saved = testenv::root() + QStringLiteral("/saved.cfg");
  for (const char* planted : kPlanted) {
    SCOPED_TRACE(planted);
    const std::vector<QString> before = Holds();
    ASSERT_TRUE(eq_->EquipmentToFile(0, file));
    Plant(file, planted);
    EXPECT_FALSE(eq_->FileToEquipment(0, 0, file, false, 0)) << "a load that left values out answered success";
    EXPECT_EQ(Errors(), "0") << "the instrument was sent what it refuses\n" << SimSays();
    const std::vector<QString> after = Holds();
    bool isNumber = false;
    const double value = QByteArray(planted).toDouble(&isNumber);
    ExpectHeldOrTaken(before, after, isNumber ? value : std::nan(""));

    // What the program saves now is what the instrument holds: loaded back
    // whole, it changes nothing and is refused nowhere.
    ASSERT_TRUE(eq_->EquipmentToFile(0, saved));
    const qsizetype mark = testlog::Text().size();
    EXPECT_TRUE(eq_->FileToEquipment(0, 0, saved, false, 0))
        << "the saved file does not load back whole\n" << Skips(mark);
    EXPECT_EQ(Errors(), "0") << "the saved file holds values the instrument refuses";
    // (Reals as the file writes them: six decimals.)
    const std::vector<QString> again = Holds();
    for (std::size_t q = 0; q < std::size(kHeld); ++q) {
      const QStringList was = after[q].split(QLatin1Char(','));
      const QStringList now = again[q].split(QLatin1Char(','));
      bool same = was.size() == now.size();
      for (qsizetype k = 0; same && k < now.size(); ++k)
        same = now[k] == was[k] || std::abs(now[k].toDouble() - was[k].toDouble()) < 1e-6;
      EXPECT_TRUE(same) << kHeld[q].query << ": the saved file holds " << again[q].toStdString()
                        << ", the instrument held " << after[q].toStdString();
    }
    app_.messages.clear();
    window_.Drain();
    AppState::Get().CommFailureReported = false;
  }
}

// Sends `commands` to the instrument (a query at the end gives the reply
// the link waits for).
QString Tell(CEquipment& eq, const QString& commands) {
  QString reply;
  EXPECT_EQ(eq.Query(eq.DeviceId, commands + QStringLiteral(";:SIM:UNKN?"), reply), 0) << commands.toStdString();
  return reply;
}

// Whether a call threw the program's exception (a failed query or a value
// refused before it was sent).
template <class F>
bool Throws(F&& call) {
  try {
    call();
  } catch (const CQxException&) {
    return true;
  }
  return false;
}

// A reply to a range or jump query that names no range of the element (no
// number, a word of no list, a number of no range, a range of the other
// crest factor only) fails the query: the record keeps the range the
// instrument holds, not the lowest one.
TEST_P(Qx7300HeldValues, ARangeReplyThatNamesNoRangeFailsTheQueryAndTheRecordKeepsItsRange) {
  auto* model = dynamic_cast<CEqQX7300*>(eq_.get());
  ASSERT_TRUE(model);
  Tell(*eq_, QStringLiteral(":INP:CFAC 3;:INP:VOLT:RANG:ELEM1 300.0E+00;:INP:VOLT:POJ:ELEM1 600.0E+00;"
                            ":INP:CURR:RANG:ELEM1 5.0E+00;:INP:CURR:POJ:ELEM1 2.0E+00"));
  ASSERT_EQ(eq_->Load(), 0);
  ASSERT_EQ(Errors(), "0");
  CEqQX7300::CInputElement& e = model->Input.Elements[0];
  const int id = eq_->DeviceId;
  struct Asked {
    const char* query;
    int CEqQX7300::CInputElement::*field;
    int (CEqQX7300::CInputElement::*ask)(CEquipment&, int);
  };
  const Asked asked[] = {
      {":INP:VOLT:RANG:ELEM1?", &CEqQX7300::CInputElement::VoltageRange, &CEqQX7300::CInputElement::QueryVoltageRange},
      {":INP:CURR:RANG:ELEM1?", &CEqQX7300::CInputElement::CurrentRange, &CEqQX7300::CInputElement::QueryCurrentRange},
      {":INP:VOLT:POJ:ELEM1?", &CEqQX7300::CInputElement::VoltageJump, &CEqQX7300::CInputElement::QueryVoltageJump},
      {":INP:CURR:POJ:ELEM1?", &CEqQX7300::CInputElement::CurrentJump, &CEqQX7300::CInputElement::QueryCurrentJump},
  };
  for (const Asked& a : asked) {
    const int held = e.*a.field;
    ASSERT_NE(held, 0) << a.query << ": the instrument's range is the table's first row, which hides the fault";
    for (const char* reply : {"QZXW", "NAN", "INF", " ", "99999", "750.0E-03"}) {
      SCOPED_TRACE(std::string(a.query) + " answered \"" + reply + "\"");
      Tell(*eq_, QStringLiteral(":SIM:REPL \"%1\",\"%2\"").arg(QLatin1String(a.query), QLatin1String(reply)));
      EXPECT_TRUE(Throws([&] { (e.*a.ask)(*eq_, id); })) << "a reply that names no range was read";
      Tell(*eq_, QStringLiteral(":SIM:REPL:CLE"));
      EXPECT_EQ(e.*a.field, held) << "the record left the range the instrument holds";
    }
    // The record still names what the instrument holds.
    (e.*a.ask)(*eq_, id);
    EXPECT_EQ(e.*a.field, held) << a.query;
  }
  EXPECT_EQ(Errors(), "0");
}

// The row of `table` in the crest factor 6 group `flags` whose range is
// `value`: a range the instrument at crest factor 3 has not.
int Crest6Row(const std::vector<RangeEntry>& table, int flags, float value) {
  for (std::size_t k = 0; k < table.size(); ++k)
    if (table[k].groupFlags == (models::kRangeCrest6 | flags) && table[k].value == value) return static_cast<int>(k);
  ADD_FAILURE() << "no such row";
  return -1;
}

// By command: a jump to a range of the other crest factor's list, and an
// event item of no token (a function beyond the list, or below the none
// value), are not sent; the instrument keeps its own.
TEST_P(Qx7300HeldValues, AJumpOfNoRangeOfTheElementAndAnEventItemOfNoTokenAreNotSent) {
  auto* model = dynamic_cast<CEqQX7300*>(eq_.get());
  ASSERT_TRUE(model);
  Tell(*eq_, QStringLiteral(":INP:CFAC 3;:INP:VOLT:POJ:ELEM1 600.0E+00;:INP:CURR:POJ:ELEM1 2.0E+00;"
                            ":MEAS:EVEN1:EXPR:ITEM U,1,TOT"));
  if (eq_->IsOptionEX()) Tell(*eq_, QStringLiteral(":INP:CURR:EXTS:POJ:ELEM1 1.0E+00"));
  ASSERT_EQ(eq_->Load(), 0);
  ASSERT_EQ(Errors(), "0");
  const int id = eq_->DeviceId;
  CEqQX7300::CInputElement& e = model->Input.Elements[0];
  const auto held = [&](const char* query) {
    QString reply;
    eq_->Query(id, QString::fromLatin1(query), reply);
    return reply.trimmed().toStdString();
  };
  using E = CEqQX7300::CInputElement;
  struct Jump {
    const char* query;
    int E::*field;
    int row;
    int (E::*set)(CEquipment&, int);
  };
  std::vector<Jump> jumps = {
      {":INP:VOLT:POJ:ELEM1?", &E::VoltageJump, Crest6Row(qx7300::VoltageRangeTable(), 0, 0.75f), &E::SetVoltageJump},
      {":INP:CURR:POJ:ELEM1?", &E::CurrentJump, Crest6Row(qx7300::CurrentRangeTable(), 0, 2.5f), &E::SetCurrentJump}};
  if (eq_->IsOptionEX())
    jumps.push_back({":INP:CURR:EXTS:POJ:ELEM1?", &E::ExSensorJump,
                     Crest6Row(qx7300::CurrentRangeTable(), models::kRangeSensor, 2.5f), &E::SetExSensorJump});
  for (const Jump& j : jumps) {
    SCOPED_TRACE(j.query);
    const std::string before = held(j.query);
    e.*j.field = j.row;
    EXPECT_TRUE(Throws([&] { (e.*j.set)(*eq_, id); })) << "a jump of the other crest factor's list was sent";
    EXPECT_EQ(Errors(), "0") << "the instrument was sent a jump it refuses";
    EXPECT_EQ(held(j.query), before);
  }

  const std::string item = held(":MEAS:EVEN1:EXPR:ITEM?");
  ASSERT_NE(item, "NONE") << "the instrument holds no item, which hides the fault";
  for (const int function : {99999, 500, -7}) {
    SCOPED_TRACE(function);
    model->MeasureCalc.Events[0].ConditionItem = {function, 0, 0};
    EXPECT_TRUE(Throws([&] { records::measurecalc::SetEventExpressionItem(*eq_, id, model->MeasureCalc, 1); }))
        << "an item of no token was sent";
    EXPECT_EQ(Errors(), "0");
    EXPECT_EQ(held(":MEAS:EVEN1:EXPR:ITEM?"), item) << "the instrument's item was cleared";
  }
}

// The position of the function whose command token is `token` in the
// numeric items' list.
int NormalFunction(const char* token) {
  const auto& rows = qx7300::FunctionList(records::numeric::kNormalKind);
  for (std::size_t k = 0; k < rows.size(); ++k)
    if (rows[k].token == QLatin1String(token)) return static_cast<int>(k);
  ADD_FAILURE() << "no function " << token;
  return -1;
}

// By command: a numeric, list or high-speed item whose function lies beyond
// its list, below no item, or behind an option the instrument lacks is not
// sent (as "NONE" it would clear the item); the instrument keeps its own.
TEST_P(Qx7300HeldValues, AnItemOfAFunctionTheInstrumentHasNotIsNotSent) {
  auto* model = dynamic_cast<CEqQX7300*>(eq_.get());
  ASSERT_TRUE(model);
  qx7300::CNumeric& numeric = model->Numeric;
  const bool harmonics = eq_->IsHarmonicsEnable(), highSpeed = eq_->IsHighSpeedEnable();
  Tell(*eq_, QStringLiteral(":NUM:NORM:ITEM1 URMS,1"));
  if (harmonics) Tell(*eq_, QStringLiteral(":NUM:LIST:ITEM1 I,1"));
  if (highSpeed) Tell(*eq_, QStringLiteral(":NUM:HSP:ITEM1 P,1"));
  ASSERT_EQ(eq_->Load(), 0);
  ASSERT_EQ(Errors(), "0");
  const int id = eq_->DeviceId;
  const auto held = [&](const char* query) {
    QString reply;
    eq_->Query(id, QString::fromLatin1(query), reply);
    return reply.trimmed().toStdString();
  };

  // `refused`: the value is refused before anything is sent (a load skips
  // it); the high-speed rows of a missing option are left unsent without.
  struct Case {
    const char* query;
    int function;
    std::function<void(int)> send;
    bool refused = true;
  };
  const auto normal = [&](int f) {
    numeric.NormalItems[0] = {f, 0, 0};
    numeric.SetNumericItem(*eq_, id, 1);
  };
  const auto list = [&](int f) {
    numeric.ListItems[0] = {f, 0, -1};
    numeric.SetListItem(*eq_, id, 1);
  };
  const auto fast = [&](int f) {
    numeric.HspeedItems[0] = {f, 0, -1};
    records::numeric::SetHspeedItem(*eq_, id, numeric, 1);
  };
  const int normalRows = static_cast<int>(qx7300::FunctionList(records::numeric::kNormalKind).size());
  std::vector<Case> cases = {{":NUM:NORM:ITEM1?", normalRows, normal},
                             {":NUM:NORM:ITEM1?", 99999, normal},
                             {":NUM:NORM:ITEM1?", -7, normal}};
  if (!eq_->IsMotorEnable()) cases.push_back({":NUM:NORM:ITEM1?", NormalFunction("SPE"), normal});
  if (!eq_->IsAuxEnable()) cases.push_back({":NUM:NORM:ITEM1?", NormalFunction("AUX1"), normal});
  if (!eq_->IsDeltaEnable()) cases.push_back({":NUM:NORM:ITEM1?", NormalFunction("DU1"), normal});
  if (!harmonics) cases.push_back({":NUM:NORM:ITEM1?", NormalFunction("UTHD"), normal});
  if (harmonics) {
    const int listRows = static_cast<int>(qx7300::FunctionList(records::numeric::kListKind).size());
    cases.push_back({":NUM:LIST:ITEM1?", listRows, list});
    cases.push_back({":NUM:LIST:ITEM1?", -7, list});
  }
  if (highSpeed) {
    const int fastRows = static_cast<int>(qx7300::FunctionList(records::numeric::kHspeedKind).size());
    cases.push_back({":NUM:HSP:ITEM1?", fastRows, fast});
    if (!eq_->IsMotorEnable()) cases.push_back({":NUM:HSP:ITEM1?", 3, fast, false});  // Speed
    if (!eq_->IsAuxEnable()) cases.push_back({":NUM:HSP:ITEM1?", 6, fast, false});    // Aux1
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " function " + std::to_string(c.function));
    const std::string before = held(c.query);
    ASSERT_NE(before, "NONE") << "the instrument holds no item, which hides the fault";
    const bool threw = Throws([&] { c.send(c.function); });
    if (c.refused) EXPECT_TRUE(threw) << "an item the instrument has not was not refused";
    EXPECT_EQ(Errors(), "0") << "the instrument was sent an item it refuses";
    EXPECT_EQ(held(c.query), before) << "the instrument's item was cleared";
  }
}

// From a settings file (through the setup block where the model takes one):
// a high-speed item beyond its list or behind an option the instrument
// lacks is skipped, and the instrument keeps its own.
TEST_P(Qx7300HeldValues, AFilesHighSpeedItemTheInstrumentHasNotStaysOut) {
  if (!eq_->IsHighSpeedEnable()) GTEST_SKIP() << "no high-speed items";
  Tell(*eq_, QStringLiteral(":NUM:HSP:ITEM1 P,1"));
  ASSERT_EQ(eq_->Load(), 0);
  const QString file = testenv::root() + QStringLiteral("/fast.cfg");
  // The rows beyond the list are values the load skips; a motor row without
  // the option is left unsent.
  struct Planted {
    int function;
    bool skipped;
  };
  std::vector<Planted> planted = {{static_cast<int>(qx7300::FunctionList(records::numeric::kHspeedKind).size()), true},
                                  {99, true}};
  if (!eq_->IsMotorEnable()) planted.push_back({3, false});
  for (const auto& [function, skipped] : planted) {
    SCOPED_TRACE(function);
    ASSERT_TRUE(eq_->EquipmentToFile(0, file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    bool done = false;
    for (QByteArray& line : lines) {
      if (done || !line.startsWith("HspeedFunction")) continue;
      line = line.left(line.indexOf('=') + 1) + QByteArray::number(function);
      done = true;
    }
    ASSERT_TRUE(done);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join('\n'));
    f.close();
    const bool loaded = eq_->FileToEquipment(0, 0, file, false, 0);
    if (skipped) EXPECT_FALSE(loaded) << "a load that left an item out answered success";
    EXPECT_EQ(Errors(), "0") << "the instrument was sent an item it refuses\n" << SimSays();
    QString reply;
    eq_->Query(eq_->DeviceId, QStringLiteral(":NUM:HSP:ITEM1?"), reply);
    EXPECT_EQ(reply.trimmed(), QStringLiteral("P,1"));
  }
}

INSTANTIATE_TEST_SUITE_P(Profiles, Qx7300HeldValues, ::testing::ValuesIn(kProfiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx7300_held_values_test
