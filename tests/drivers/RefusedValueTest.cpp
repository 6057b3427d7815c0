// A value a setting panel's Set refuses leaves nothing behind: every field
// with limits of every pair of every driver is set one step beyond each
// limit (and, for a real, to NaN) through the pair's Set; the pair's Get
// then shows what the instrument holds, and a settings file saved after is
// the file saved after a Set of the unchanged record.
#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

// Visits the record's fields; field `at` (counted over the items) is given
// to `act` after the Get. The Set's mask is every bit, or none for a run
// that only reads.
class OneFieldChanged : public pairs::Changer {
 public:
  OneFieldChanged(int at, bool set, std::function<void(ParamItem&)> act) : at_(at), set_(set), act_(std::move(act)) {}
  std::uint64_t GetMask() override { return ~std::uint64_t{0}; }
  std::uint64_t SetMask() override { return set_ ? ~std::uint64_t{0} : 0; }
  void Item(ParamItem& item) override {
    if (n_++ == at_ && act_) act_(item);
  }
  void Text(QString&) override {}
  void Number(int&) override {}
  int Items() const { return n_; }

 private:
  int at_;
  bool set_;
  std::function<void(ParamItem&)> act_;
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
  std::optional<LimitedField> Now(int at) {
    std::optional<LimitedField> now;
    OneFieldChanged read(at, false, [&](ParamItem& item) { now = LimitedFieldOf(item); });
    GetParam().pair->run(*eq_, 1, read);
    return now;
  }

  testsupport::MainWindowRecorder window_;
  CConfigData cfg_;
  std::unique_ptr<ScriptedTransport> inst_;
  std::unique_ptr<CEquipment> eq_;
  std::map<std::string, std::string> kept_;
  QString file_;
};

TEST_P(RefusedValue, LeavesTheRecordAndTheSavedFileAsTheInstrumentHoldsThem) {
  // The unchanged record set: the file every refusal must leave.
  ASSERT_NO_FATAL_FAILURE(Fresh());
  OneFieldChanged unchanged(-1, true, nullptr);
  const QByteArray held = RunAndSave(unchanged);
  const int fields = unchanged.Items();
  int limited = 0;
  for (int at = 0; at < fields; ++at) {
    ASSERT_NO_FATAL_FAILURE(Fresh());
    const std::optional<LimitedField> before = Now(at);
    if (!before) continue;
    ++limited;
    for (const double value : StepsBeyond(*before)) {
      SCOPED_TRACE("field " + std::to_string(at) + " set to " + std::to_string(value) + " (limits " +
                   std::to_string(before->lower) + " to " + std::to_string(before->upper) + ")");
      ASSERT_NO_FATAL_FAILURE(Fresh());
      OneFieldChanged beyond(at, true, [&](ParamItem& item) {
        if (before->real)
          item.RealAt(0)->value = value;
        else
          item.IntAt(0)->value = static_cast<int>(value);
      });
      const QByteArray saved = RunAndSave(beyond);
      const std::optional<LimitedField> after = Now(at);
      ASSERT_TRUE(after.has_value());
      EXPECT_EQ(after->value, before->value);
      EXPECT_TRUE(saved == held) << "the file saved holds the refused value";
    }
  }
  RecordProperty("limited", limited);
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, RefusedValue, ::testing::ValuesIn(RefusedPairsOfEveryDriver()),
                         [](const ::testing::TestParamInfo<RefusedPairOfDriver>& info) {
                           return std::string(info.param.driver->name) + "_" + info.param.pair->name;
                         });

}  // namespace
