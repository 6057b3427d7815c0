// A value a setting panel's Set refuses leaves nothing behind: every field
// with limits of every pair of every driver is set one step beyond each
// limit (and, for a real, to NaN) through the pair's Set; the pair's Get
// then shows what the instrument holds, and a settings file saved after is
// the file saved after a Set of the unchanged record. Dates, times of day
// and durations go one step (a day, a second) beyond their limits the same
// way. Texts and plain integers carry no limits in the record: each is set
// to values an instrument may refuse (texts one character longer than the
// longest the program sends, integers far outside), and whatever the Set
// sends nothing of leaves the record and the file as they were.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/AppServices.h"
#include "brimlink/brimlink.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "ContractDrivers.h"
#include "support/MainWindowRecorder.h"
#include "support/PairRecords.h"
#include "support/RegistryEdit.h"
#include "support/ScriptedTransport.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace {

using contract::Driver;

// A value field's value and limits, as the pair's Get filled it: an
// integer (kinds 1 and 6) or a real (kinds 7 and 11) with its lower and
// upper limit after it. A field whose limits are no range has none.
struct LimitedField {
  bool real = false;
  double value = 0.0, lower = 0.0, upper = 0.0;
};
std::optional<LimitedField> LimitedFieldOf(const ParamItem& item) {
  LimitedField l;
  if ((item.kind == 1 || item.kind == 6) && item.IntAt(2) != nullptr && item.IntAt(0) != nullptr) {
    l = {false, double(item.IntAt(0)->value), double(item.IntAt(1)->value), double(item.IntAt(2)->value)};
  } else if ((item.kind == 7 || item.kind == 11) && item.RealAt(2) != nullptr && item.RealAt(0) != nullptr) {
    l = {true, item.RealAt(0)->value, item.RealAt(1)->value, item.RealAt(2)->value};
  } else {
    return std::nullopt;
  }
  if (!(l.lower < l.upper)) return std::nullopt;
  return l;
}

// The values beyond a field's limits: one step (a whole one for an
// integer, a thousandth of the limit's size for a real) past each, and NaN.
std::vector<double> StepsBeyond(const LimitedField& l) {
  if (!l.real) return {l.lower - 1, l.upper + 1};
  const auto step = [](double limit) { return std::max(std::fabs(limit), 1.0) * 1e-3; };
  return {l.lower - step(l.lower), l.upper + step(l.upper), std::nan("")};
}

// One step (a day for a date, a second for a time) past each limit of a
// date (kind 8), a time of day (9) or a duration (10); the parts of the
// value the item does not edit stay.
std::vector<fw::SYSTEMTIME> TimesBeyond(int kind, const fw::SYSTEMTIME& value, const fw::SYSTEMTIME& lower,
                                        const fw::SYSTEMTIME& upper) {
  std::vector<fw::SYSTEMTIME> out;
  if (kind == 8) {
    for (const QDate d : {QDate(lower.wYear, lower.wMonth, lower.wDay).addDays(-1),
                          QDate(upper.wYear, upper.wMonth, upper.wDay).addDays(1)}) {
      fw::SYSTEMTIME t = value;
      t.wYear = static_cast<fw::WORD>(d.year());
      t.wMonth = static_cast<fw::WORD>(d.month());
      t.wDay = static_cast<fw::WORD>(d.day());
      out.push_back(t);
    }
    return out;
  }
  const auto seconds = [](const fw::SYSTEMTIME& t) { return t.wHour * 3600 + t.wMinute * 60 + t.wSecond; };
  for (const int s : {seconds(lower) - 1, seconds(upper) + 1}) {
    if (s < 0) continue;
    fw::SYSTEMTIME t = value;
    t.wHour = static_cast<fw::WORD>(s / 3600);
    t.wMinute = static_cast<fw::WORD>(s / 60 % 60);
    t.wSecond = static_cast<fw::WORD>(s % 60);
    out.push_back(t);
  }
  return out;
}
bool SameTime(const fw::SYSTEMTIME& a, const fw::SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}
std::string TimeText(const fw::SYSTEMTIME& t) {
  return QStringLiteral("%1/%2/%3 %4:%5:%6")
      .arg(t.wYear)
      .arg(t.wMonth)
      .arg(t.wDay)
      .arg(t.wHour)
      .arg(t.wMinute)
      .arg(t.wSecond)
      .toStdString();
}

// A field as the pair's Get filled it: a value with limits, a date or time
// with limits, a text or a plain integer; nothing for a list.
struct FieldNow {
  enum Kind { Other, Limited, Time, Text, Number } kind = Other;
  LimitedField limited;
  int timeKind = 0;
  fw::SYSTEMTIME time, lower, upper;
  QString text;
  int number = 0;
};
FieldNow TimeFieldOf(const ParamItem& item) {
  FieldNow f;
  if (item.kind < 8 || item.kind > 10 || item.TimeAt(2) == nullptr) return f;
  f.kind = FieldNow::Time;
  f.timeKind = item.kind;
  f.time = item.TimeAt(0)->value;
  f.lower = item.TimeAt(1)->value;
  f.upper = item.TimeAt(2)->value;
  return f;
}

// Texts as long as these, and the longest the program sends found to the
// character between them: one character more is the step beyond.
const int kTextLengths[] = {1, 8, 9, 16, 17, 32, 33, 64, 65, 128, 129, 256, 257, 1024};
// Plain integers an instrument has no place for.
const int kIntsBeyond[] = {-1, 2, 65536, -32769, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};

// What a run does with field `at` (counted over the record's items, texts
// and plain integers alike), after the Get.
struct Act {
  std::function<void(ParamItem&)> item;
  std::function<void(QString&)> text;
  std::function<void(int&)> number;
};

// Visits the record's fields; field `at` is given to the act. The Set's
// mask is every bit, or none for a run that only reads.
class OneFieldChanged : public pairs::Changer {
 public:
  OneFieldChanged(int at, bool set, Act act) : at_(at), set_(set), act_(std::move(act)) {}
  std::uint64_t GetMask() override { return ~std::uint64_t{0}; }
  std::uint64_t SetMask() override { return set_ ? ~std::uint64_t{0} : 0; }
  void Item(ParamItem& item) override {
    if (n_++ == at_ && act_.item) act_.item(item);
  }
  void Text(QString& text) override {
    if (n_++ == at_ && act_.text) act_.text(text);
  }
  void Number(int& value) override {
    if (n_++ == at_ && act_.number) act_.number(value);
  }
  int Items() const { return n_; }

 private:
  int at_;
  bool set_;
  Act act_;
  int n_ = 0;
};

struct RefusedPairOfDriver {
  const Driver* driver;
  const pairs::Pair* pair;
};
std::vector<RefusedPairOfDriver> RefusedPairsOfEveryDriver() {
  std::vector<RefusedPairOfDriver> out;
  for (const Driver& d : contract::Drivers())
    for (const pairs::Pair& p : pairs::All()) out.push_back({&d, &p});
  return out;
}

// A fresh driver with every option on an instrument that keeps what it is
// sent and answers a query with it ("0", or an empty text, for what it
// was never sent), registered as the configuration's first instrument.
class RefusedValue : public ::testing::TestWithParam<RefusedPairOfDriver> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    AppServices::Get().SetConfig(&cfg_);
    file_ = testenv::makeDir(QStringLiteral("refused")) + QStringLiteral("/settings.cfg");
  }
  void TearDown() override {
    Close();
    AppServices::Get().SetConfig(nullptr);
    cfg_.DropEquipmentEntries();
    AppState::Get().CommFailureReported = false;
  }
  void Close() {
    if (eq_ && eq_->DeviceId >= 0) BlkFinish(eq_->DeviceId);
    if (eq_) eq_->DeviceId = -1;
  }
  void Fresh() {
    Close();
    cfg_.DropEquipmentEntries();
    inst_ = std::make_unique<ScriptedTransport>();
    kept_.clear();
    inst_->Handle([this](const std::string& cmd) -> std::optional<std::string> {
      const std::size_t space = cmd.find(' ');
      if (cmd.find('?') == std::string::npos) {
        if (space != std::string::npos) kept_[cmd.substr(0, space)] = cmd.substr(space + 1);
        return std::nullopt;
      }
      const auto it = kept_.find(cmd.substr(0, cmd.find('?')));
      if (it != kept_.end()) return it->second;
      // A setting of two numbers is answered with both: a reply short of
      // one is no value, and would leave the setting unread.
      static const std::regex kPairs(
          R"(:(MOT\d*:(SPE|TORQ)|AUX\d):PRAN\?|:AOUT:NORM:RATE\d+\?|:DISP:TREN\d*:ITEM\d+:SCAL:VAL\?)");
      if (std::regex_match(cmd, kPairs)) return std::string("0,0");
      return ScriptedTransport::AsksForText(cmd) ? std::string("\"\"") : std::string("0");
    });
    eq_ = GetParam().driver->equipped();
    eq_->DeviceId = inst_->Open();
    ASSERT_GE(eq_->DeviceId, 0);
    registrytest::EditEntry(cfg_, 0, [&](EquipmentEntry& e) {
      e.Equipment = eq_.get();
      e.Enable = true;
      e.Model = eq_->GetModel();
    });
  }
  // The pair run once with the changer; the settings file saved after.
  QByteArray RunAndSave(OneFieldChanged& c) {
    GetParam().pair->run(*eq_, 1, c);
    QFile::remove(file_);
    EXPECT_TRUE(eq_->EquipmentToFile(0, file_));
    QFile f(file_);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  // Field `at` as the pair's Get fills it now.
  FieldNow Now(int at) {
    FieldNow now;
    OneFieldChanged read(at, false,
                         {[&](ParamItem& item) {
                            if (const std::optional<LimitedField> l = LimitedFieldOf(item)) {
                              now.kind = FieldNow::Limited;
                              now.limited = *l;
                            } else {
                              now = TimeFieldOf(item);
                            }
                          },
                          [&](QString& text) {
                            now.kind = FieldNow::Text;
                            now.text = text;
                          },
                          [&](int& value) {
                            now.kind = FieldNow::Number;
                            now.number = value;
                          }});
    GetParam().pair->run(*eq_, 1, read);
    return now;
  }
  // Field `at` changed by `act` on a fresh instrument; whether anything of
  // it reached the instrument. When nothing did, the record shows the
  // field as before and the file saved is the unchanged one.
  bool Refused(int at, const FieldNow& before, const Act& act, const std::string& what) {
    SCOPED_TRACE("field " + std::to_string(at) + " set to " + what);
    Fresh();
    OneFieldChanged changed(at, true, act);
    const QByteArray saved = RunAndSave(changed);
    if (kept_ != unchangedKept_) return false;
    const FieldNow after = Now(at);
    EXPECT_EQ(after.kind, before.kind);
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.number, before.number);
    EXPECT_TRUE(SameTime(after.time, before.time)) << TimeText(after.time);
    EXPECT_TRUE(saved == held_) << "the file saved holds the refused value";
    return true;
  }
  // A text of `n` characters, refused or sent; when nothing of it was sent
  // the record and the file are as before.
  bool TextRefused(int at, const FieldNow& before, int n) {
    const QString text(n, QLatin1Char('A'));
    return Refused(at, before, {nullptr, [&](QString& t) { t = text; }, nullptr}, std::to_string(n) + " characters");
  }

  testsupport::MainWindowRecorder window_;
  CConfigData cfg_;
  std::unique_ptr<ScriptedTransport> inst_;
  std::unique_ptr<CEquipment> eq_;
  std::map<std::string, std::string> kept_;
  // What the instrument holds after a Set of the unchanged record, and the
  // file saved then.
  std::map<std::string, std::string> unchangedKept_;
  QByteArray held_;
  QString file_;
};

TEST_P(RefusedValue, LeavesTheRecordAndTheSavedFileAsTheInstrumentHoldsThem) {
  // The unchanged record set: the file every refusal must leave.
  ASSERT_NO_FATAL_FAILURE(Fresh());
  OneFieldChanged unchanged(-1, true, {});
  held_ = RunAndSave(unchanged);
  unchangedKept_ = kept_;
  const int fields = unchanged.Items();
  int limited = 0, times = 0, texts = 0, numbers = 0;
  for (int at = 0; at < fields; ++at) {
    ASSERT_NO_FATAL_FAILURE(Fresh());
    const FieldNow before = Now(at);
    switch (before.kind) {
      case FieldNow::Other: break;
      case FieldNow::Limited: {
        ++limited;
        const LimitedField& l = before.limited;
        for (const double value : StepsBeyond(l)) {
          SCOPED_TRACE("field " + std::to_string(at) + " set to " + std::to_string(value) + " (limits " +
                       std::to_string(l.lower) + " to " + std::to_string(l.upper) + ")");
          ASSERT_NO_FATAL_FAILURE(Fresh());
          OneFieldChanged beyond(at, true, {[&](ParamItem& item) {
                                              if (l.real)
                                                item.RealAt(0)->value = value;
                                              else
                                                item.IntAt(0)->value = static_cast<int>(value);
                                            },
                                            nullptr, nullptr});
          const QByteArray saved = RunAndSave(beyond);
          const FieldNow after = Now(at);
          ASSERT_EQ(after.kind, FieldNow::Limited);
          EXPECT_EQ(after.limited.value, l.value);
          EXPECT_TRUE(saved == held_) << "the file saved holds the refused value";
        }
        break;
      }
      case FieldNow::Time:
        ++times;
        for (const fw::SYSTEMTIME& t : TimesBeyond(before.timeKind, before.time, before.lower, before.upper)) {
          // Beyond its limits a date or time is refused: nothing is sent.
          EXPECT_TRUE(Refused(at, before, {[&](ParamItem& item) { item.TimeAt(0)->value = t; }, nullptr, nullptr},
                              TimeText(t) + " (limits " + TimeText(before.lower) + " to " +
                                  TimeText(before.upper) + ")"))
              << "field " << at << ": " << TimeText(t) << " was sent";
        }
        break;
      case FieldNow::Text: {
        ++texts;
        // The longest text sent among the lengths, then to the character.
        int taken = 0, refused = 0;
        for (const int n : kTextLengths) {
          if (TextRefused(at, before, n)) {
            refused = n;
            break;
          }
          taken = n;
        }
        while (refused > taken + 1) {
          const int n = (taken + refused) / 2;
          (TextRefused(at, before, n) ? refused : taken) = n;
        }
        break;
      }
      case FieldNow::Number:
        ++numbers;
        for (const int v : kIntsBeyond)
          Refused(at, before, {nullptr, nullptr, [&](int& n) { n = v; }}, std::to_string(v));
        break;
    }
  }
  RecordProperty("limited", limited);
  RecordProperty("times", times);
  RecordProperty("texts", texts);
  RecordProperty("numbers", numbers);
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, RefusedValue, ::testing::ValuesIn(RefusedPairsOfEveryDriver()),
                         [](const ::testing::TestParamInfo<RefusedPairOfDriver>& info) {
                           return std::string(info.param.driver->name) + "_" + info.param.pair->name;
                         });

}  // namespace
