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

// Every model's durations (the integration timer, the D/A rated time) have
// one limit, 10000:00:00, which the panel reads to refuse a longer one with
// its message; a longer duration reaching the Set is refused there and
// nothing is sent.
TEST_P(PairContract, DurationsHaveOneLimitAndALongerOneIsNeverSent) {
  Echo();
  if (auto* qx7300 = dynamic_cast<CEqQX7300*>(eq.get())) qx7300->OptionDA = 1;
  if (auto* qx9600 = dynamic_cast<CEqQX9600*>(eq.get())) qx9600->OptDAOutput = true;
  if (auto* qx8500 = dynamic_cast<CEqQX8500*>(eq.get())) qx8500->OptionDA = true;
  if (auto* qx410 = dynamic_cast<CEqQX410*>(eq.get())) qx410->DAChannelCount = 4;
  IntegrationParam r;
  r.Mask = -1;
  ASSERT_EQ(eq->GetIntegrationParam(&r, 1, 0, 0), 0);
  struct Duration {
    int field;
    ParamItem* item;
  };
  const Duration durations[] = {{panel::integration::Timer, &r.Timer}, {panel::integration::DaTimer, &r.DaTimer}};
  int checked = 0;
  for (const Duration& d : durations) {
    if ((r.Available & FieldBit(d.field)) == 0 || d.item->Count() < 3) continue;
    SCOPED_TRACE(d.field);
    ++checked;
    const fw::SYSTEMTIME high = d.item->TimeAt(2)->value;
    EXPECT_EQ(high.wHour, 10000);
    EXPECT_EQ(high.wMinute, 0);
    EXPECT_EQ(high.wSecond, 0);
    IntegrationParam longer = r;
    longer.Mask = FieldBit(d.field);
    ParamItem& item = d.field == panel::integration::Timer ? longer.Timer : longer.DaTimer;
    item.TimeAt(0)->value.wHour = 10001;
    inst.ClearLog();
    EXPECT_NE(eq->SetIntegrationParam(&longer, 1, 0, 0), 0);
    EXPECT_TRUE(Sets().empty()) << Sets().front();
  }
  EXPECT_GE(checked, 1);
}

// A harmonic order pair goes out in one command: a lowest order chosen above
// the highest the instrument holds takes the highest with it, so the pair
// sent is never reversed.
TEST_P(PairContract, AnOrderPairIsNeverSentReversed) {
  Echo();
  // With harmonics, the instrument holding the pair 0,0 (which no panel
  // offers).
  if (auto* m = dynamic_cast<CEqQX7300*>(eq.get())) {
    m->OptionG5 = 1;
    m->Harmonics.OrderMin[0] = m->Harmonics.OrderMax[0] = 0;
  }
  if (auto* m = dynamic_cast<CEqQX9600*>(eq.get())) {
    m->OptG5 = true;
    m->Harmonics.Order00 = m->Harmonics.Order01 = 0;
  }
  if (auto* m = dynamic_cast<CEqQX8500*>(eq.get())) {
    m->OptionG5 = true;
    m->Harmonics.Order[0] = m->Harmonics.Order[1] = 0;
  }
  if (auto* m = dynamic_cast<CEqQX600*>(eq.get())) {
    m->OptionG5 = true;
    m->Harmonics.OrderFirst = m->Harmonics.OrderLast = 0;
  }
  HarmonicsParam r;
  r.Mask = -1;
  ASSERT_EQ(eq->GetHarmonicsParam(&r, 0, 0, 0), 0);
  if (r.MinOrder.Count() < 2) GTEST_SKIP() << "the model has no lowest order";
  inst.ClearLog();
  r.Mask = FieldBit(panel::harmonics::MinOrder);
  r.MinOrder.current = r.MinOrder.FindText(QStringLiteral("1"));
  ASSERT_GE(r.MinOrder.current, 0);
  eq->SetHarmonicsParam(&r, 0, 0, 0);
  int pairs = 0;
  for (const std::string& c : Sets()) {
    const std::size_t at = c.find(":ORD ");
    if (at == std::string::npos) continue;
    ++pairs;
    const std::string pair = c.substr(at + 5);
    const std::size_t comma = pair.find(',');
    ASSERT_NE(comma, std::string::npos) << c;
    EXPECT_LE(std::stoi(pair.substr(0, comma)), std::stoi(pair.substr(comma + 1))) << c;
  }
  EXPECT_EQ(pairs, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, PairContract, ::testing::ValuesIn(kDrivers),
                         [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.name); });

}  // namespace
