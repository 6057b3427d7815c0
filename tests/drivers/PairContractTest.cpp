// The contract every model driver's setting-panel pairs keep, whatever way
// a pair is written: a value the instrument has no place for is skipped
// (logged) and the later fields still go, the Set answering 1; a failed
// save ends the Set with its result; a field is filled and applied only
// where the model offers it and the record's mask selects it. One table of
// drivers, each on its own scripted instrument.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "instrument/CEquipment.h"
#include "instrument/SettingRecords.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx9600/CEqQX9600.h"
#include "support/MainWindowRecorder.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"

namespace {

struct Driver {
  const char* name;
  std::function<std::unique_ptr<CEquipment>()> make;
};
void PrintTo(const Driver& d, std::ostream* os) { *os << d.name; }

const Driver kDrivers[] = {
    {"QX7300", [] { return std::make_unique<CEqQX7300>(); }}, {"QX9600", [] { return std::make_unique<CEqQX9600>(); }},
    {"QX8500", [] { return std::make_unique<CEqQX8500>(); }}, {"QX600", [] { return std::make_unique<CEqQX600>(); }},
    {"QX410", [] { return std::make_unique<CEqQX410>(); }},
};

class PairContract : public ::testing::TestWithParam<Driver> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
    eq = GetParam().make();
    eq->DeviceId = inst.Open();
    ASSERT_GE(eq->DeviceId, 0);
  }
  void TearDown() override {
    eq->DeviceId = -1;
    AppState::Get().CommFailureReported = false;
  }
  // The instrument keeps what it is sent: a query answers the value last
  // set with the same command head (a switch as 1 or 0), any other query
  // "0".
  void Echo() {
    inst.Handle([this](const std::string& cmd) -> std::optional<std::string> {
      const std::size_t space = cmd.find(' ');
      if (cmd.find('?') == std::string::npos && space != std::string::npos) {
        const std::string value = cmd.substr(space + 1);
        kept_[cmd.substr(0, space)] = value == "ON" ? "1" : value == "OFF" ? "0" : value;
      } else if (!cmd.empty() && cmd.back() == '?') {
        const auto it = kept_.find(cmd.substr(0, cmd.size() - 1));
        if (it != kept_.end()) return it->second;
      }
      return std::nullopt;
    });
    inst.ReplyMatching(".*\\?.*", "0");
  }
  // The setting commands sent (no queries).
  std::vector<std::string> Sets() const {
    std::vector<std::string> out;
    for (const std::string& c : inst.Commands())
      if (c.find('?') == std::string::npos) out.push_back(c);
    return out;
  }
  AveragingParam Averaging() {
    AveragingParam r;
    r.Mask = -1;
    eq->GetAveragingParam(&r, 0, 0, 0);
    return r;
  }

  testsupport::MainWindowRecorder window;
  ScriptedTransport inst;
  std::unique_ptr<CEquipment> eq;
  std::map<std::string, std::string> kept_;
};

// A type beyond the instrument's list (a record of another instrument) is
// skipped; the count after it still goes, and the Set answers 1.
TEST_P(PairContract, ARefusedFieldIsSkippedAndTheLaterFieldsAreStillSent) {
  Echo();
  AveragingParam r = Averaging();
  const int type = r.AveragingType.current;
  ASSERT_GE(r.AveragingCount.Count(), 2);
  r.AveragingType.current = 7;
  r.AveragingCount.current = r.AveragingCount.current == 0 ? 1 : 0;
  const QString count = r.AveragingCount.CurrentText();
  const int refusals = testlog::Count("SetAveragingParam::Parameter Error");
  EXPECT_EQ(eq->SetAveragingParam(&r, 0, 0, 0), 1);
  EXPECT_EQ(testlog::Count("SetAveragingParam::Parameter Error"), refusals + 1);
  EXPECT_EQ(Sets().size(), 1u);
  const AveragingParam after = Averaging();
  EXPECT_EQ(after.AveragingType.current, type);
  EXPECT_EQ(after.AveragingCount.CurrentText(), count);
}

// The state's save fails (its read-back is never answered): the Set ends
// there with that result, and the type after it is neither stored nor sent.
TEST_P(PairContract, AFailedSaveEndsTheSetWithItsResult) {
  AveragingParam r = Averaging();
  const int type = r.AveragingType.current;
  r.AveragingState.Clear();
  r.AveragingState.AddIntRange(1, 0, 1);
  r.AveragingType.current = type == 0 ? 1 : 0;
  EXPECT_NE(eq->SetAveragingParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets().size(), 1u);
  EXPECT_EQ(Averaging().AveragingType.current, type);
}

// The Set applies only what the mask selects; a measure field the model
// does not offer is neither filled by its Get nor applied by its Set.
TEST_P(PairContract, OnlyOfferedFieldsTheMaskSelectsAreFilledAndApplied) {
  Echo();
  AveragingParam r = Averaging();
  r.AveragingState.Clear();
  r.AveragingState.AddIntRange(1, 0, 1);
  r.AveragingType.current = r.AveragingType.current == 0 ? 1 : 0;
  r.AveragingCount.current = r.AveragingCount.current == 0 ? 1 : 0;
  r.Mask = FieldBit(panel::averaging::State);
  EXPECT_EQ(eq->SetAveragingParam(&r, 0, 0, 0), 0);
  EXPECT_EQ(Sets().size(), 1u);
  const AveragingParam after = Averaging();
  EXPECT_EQ(after.AveragingState.GetFirstChoice(), 1);
  EXPECT_NE(after.AveragingType.current, r.AveragingType.current);

  MeasureParam m;
  m.Mask = -1;
  eq->GetMeasureParam(&m, 0, 0, 0);
  ParamItem* items[] = {nullptr, &m.SFormula, &m.SQFormula,         &m.Phase,  &m.PcFormula,
                        &m.P1,   &m.P2,       &m.SamplingFrequency, &m.MaxHold};
  int lacking = 0;
  for (int field = 1; field <= panel::measure::MaxHold; ++field) {
    if ((m.Available & FieldBit(field)) != 0) continue;
    SCOPED_TRACE(field);
    EXPECT_EQ(items[field]->Count(), 0);
    // A value of another instrument for it.
    items[field]->kind = 2;
    items[field]->AddText(QStringLiteral("A"));
    items[field]->AddText(QStringLiteral("B"));
    items[field]->current = 1;
    lacking |= FieldBit(field);
  }
  inst.ClearLog();
  m.Mask = lacking;
  EXPECT_EQ(eq->SetMeasureParam(&m, 0, 0, 0), 0);
  EXPECT_TRUE(Sets().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, PairContract, ::testing::ValuesIn(kDrivers),
                         [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.name); });

}  // namespace
