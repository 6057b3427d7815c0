// The contract every model driver's setting-panel pairs keep, whatever way
// a pair is written: a value the instrument has no place for is skipped
// (logged) and the later fields still go, the Set answering 1; a failed
// save ends the Set with its result; a field is filled and applied only
// where the model offers it and the record's mask selects it. One table of
// drivers, each on its own scripted instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include "base/AppState.h"
#include "brimlink/brimlink.h"
#include "instrument/CEquipment.h"
#include "instrument/SettingRecords.h"
#include "ContractDrivers.h"
#include "instrument/ModelKindTable.h"
#include "support/FamilyCoverage.h"
#include "support/MainWindowRecorder.h"
#include "support/PairRecords.h"
#include "support/ScriptedTransport.h"
#include "support/TestLog.h"
#include "models/qx410/QX410Kinds.h"

namespace {

using contract::Driver;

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
    BlkFinish(eq->DeviceId);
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
    if (GetParam().spellLists) GetParam().spellLists(*eq, inst);
    inst.ReplyToEveryQuery("0");
    // (A display configuration names its display kinds.)
    inst.Reply(":DISP:CONF?", "NUM");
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
  if (GetParam().withDAOutput) GetParam().withDAOutput(*eq);
  IntegrationParam r;
  r.Mask = -1;
  ASSERT_EQ(eq->GetIntegrationParam(&r, 1, 0, 0), 0);
  if (r.Available == 0) GTEST_SKIP() << "the model has no integration panel";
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
  if (GetParam().withZeroOrderPair) GetParam().withZeroOrderPair(*eq);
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

INSTANTIATE_TEST_SUITE_P(EveryDriver, PairContract, ::testing::ValuesIn(contract::Drivers()),
                         [](const ::testing::TestParamInfo<Driver>& info) { return std::string(info.param.name); });

// A record naming a sum group's first element far beyond the instrument
// (a hostile or damaged record) composes no wiring: nothing is sent, the
// Set answers at once with a failure, and the wiring stays.
TEST_P(PairContract, AWiringRecordNamingAnElementFarBeyondTheInstrumentSendsNothing) {
  Echo();
  WiringParam r;
  r.Mask = -1;
  eq->GetWiringParam(&r, 1, 0, 0);
  const QString wiring = r.PatternText;
  for (ParamItem* pattern : {&r.SigmaAPattern, &r.SigmaBPattern})
    if (pattern->Count() > 1) pattern->current = pattern->Count() - 1;
  for (ParamItem* element : {&r.SigmaAElement, &r.SigmaBElement, &r.SigmaCElement}) element->current = 12259170;
  inst.ClearLog();
  const int refusals = testlog::Count("SetWiringParam::Parameter Error");
  const int result = eq->SetWiringParam(&r, 1, 0, 0);
  if (r.SigmaAElement.Count() > 0) {
    // Refused as a value with no place here, before any wiring is composed.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(testlog::Count("SetWiringParam::Parameter Error"), refusals + 1);
  }
  EXPECT_TRUE(Sets().empty());
  WiringParam after;
  after.Mask = -1;
  eq->GetWiringParam(&after, 1, 0, 0);
  EXPECT_EQ(after.PatternText, wiring);
}

// A switch is 0 or 1 and a synchronization level a percent: a record with
// any other value (damaged, or hostile) sends nothing for it, and the Set
// answers 1 (not everything arrived).
TEST_P(PairContract, ValuesTheInstrumentCannotHoldAreNeverSent) {
  Echo();
  ScalingParam scaling;
  scaling.Mask = -1;
  eq->GetScalingParam(&scaling, 1, 0, 0);
  if (IntChoice* on = scaling.ScalingOn.IntAt(0)) {
    on->value = 7;
    scaling.Mask = FieldBit(panel::scaling::ScalingOn);
    inst.ClearLog();
    EXPECT_EQ(eq->SetScalingParam(&scaling, 1, 0, 0), 1);
    EXPECT_TRUE(Sets().empty());
  }
  SyncSrcParam sync;
  sync.Mask = -1;
  eq->GetSyncSrcParam(&sync, 1, 0, 0);
  for (const auto& [item, field] : {std::pair{&sync.VoltageLevel, panel::syncsrc::VoltageLevel},
                                    std::pair{&sync.CurrentLevel, panel::syncsrc::CurrentLevel}}) {
    RealChoice* level = item->RealAt(0);
    if (level == nullptr) continue;
    SCOPED_TRACE(field);
    for (const double hostile : {1.9e8, -101.0, std::nan("")}) {
      level->value = hostile;
      sync.Mask = FieldBit(field);
      inst.ClearLog();
      EXPECT_EQ(eq->SetSyncSrcParam(&sync, 1, 0, 0), 1) << hostile;
      EXPECT_TRUE(Sets().empty()) << hostile;
    }
  }
}

// The utility's "Initialize Settings" (the panel's pair, and the settings
// group a settings file or a copy sets): the reset, the reload (which gives
// the instrument the item limit), the operator's numeric display items given
// back, InitializeSetting making the program's own items; the item count
// and every item go out once.
TEST_P(PairContract, InitializingSendsTheCountAndEachItemOnce) {
  Echo();
  UtilityParam offered;
  offered.Mask = -1;
  eq->GetUtilityParam(&offered, 0, 0, 0);
  if (offered.Available == 0) GTEST_SKIP() << "the model has no utility panel";
  for (const bool group : {false, true}) {
    SCOPED_TRACE(group ? "the settings group" : "the panel's pair");
    // Connected: the program's items made once.
    ASSERT_EQ(eq->InitializeSetting(0), 0);
    inst.ClearLog();
    if (group) {
      UtilityGroup g;
      g.Mask = 0x2;
      eq->SetUtility(&g);
    } else {
      UtilityParam r;
      r.Mask = FieldBit(panel::utility::Initialize);
      eq->SetUtilityParam(&r, 0, 0, 0);
    }
    const std::vector<std::string> sets = Sets();
    if (group && sets.empty()) continue;  // the model's settings group has no initialization
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.front(), "*RST");
    std::map<std::string, int> times;
    int counts = 0;
    for (const std::string& c : sets) {
      ++times[c];
      counts += c.rfind(":NUM:NORM:NUM ", 0) == 0 ? 1 : 0;
    }
    for (const auto& [command, n] : times) EXPECT_EQ(n, 1) << command;
    EXPECT_EQ(counts, 1);
    // The display items came back (one setup block on the QX7300). (The
    // QX410 family's settings group lays the default items out instead.)
    if (!group || !GetParam().groupLaysOutDisplayItems)
      EXPECT_TRUE(std::any_of(sets.begin(), sets.end(), [](const std::string& c) {
        return c.rfind(":NUM:NORM:ITEM1 ", 0) == 0 || c.rfind(":NUM:SET ", 0) == 0;
      }));
  }
}

// ---- Every pair of every driver ----------------------------------------------

struct PairOfDriver {
  const Driver* driver;
  const pairs::Pair* pair;
};
void PrintTo(const PairOfDriver& p, std::ostream* os) { *os << p.driver->name << ' ' << p.pair->name; }
std::vector<PairOfDriver> EveryPairOfEveryDriver() {
  std::vector<PairOfDriver> out;
  for (const Driver& d : contract::Drivers())
    for (const pairs::Pair& p : pairs::All()) out.push_back({&d, &p});
  return out;
}

// Every field of the record moved: the next choice of a list, the other
// limit of a value, a text one letter longer; every mask bit set. The Set
// starts the instrument's count of queries.
class EveryFieldMoved : public pairs::Changer {
 public:
  explicit EveryFieldMoved(bool& counting) : counting_(counting) {}
  std::uint64_t GetMask() override { return ~std::uint64_t{0}; }
  std::uint64_t SetMask() override { return ~std::uint64_t{0}; }
  void Item(ParamItem& item) override {
    switch (item.kind) {
      case 1:
      case 6:
        if (IntChoice* v = item.IntAt(0); v != nullptr && item.IntAt(2) != nullptr)
          v->value = v->value == item.IntAt(2)->value ? item.IntAt(1)->value : item.IntAt(2)->value;
        break;
      case 7:
      case 11:
        if (RealChoice* v = item.RealAt(0); v != nullptr && item.RealAt(2) != nullptr)
          v->value = v->value == item.RealAt(2)->value ? item.RealAt(1)->value : item.RealAt(2)->value;
        break;
      default:
        if (item.Count() > 1) item.current = (item.current + 1) % item.Count();
    }
  }
  void Text(QString& text) override { text += QLatin1Char('x'); }
  void Number(int& value) override { value ^= 1; }
  void BeforeSet() override { counting_ = true; }

 private:
  bool& counting_;
};

// One run of a pair on a fresh driver: the instrument keeps what it is
// sent and answers a query with it ("0" for what it was never sent), but
// leaves the Set's query number `unanswered` (from 1; 0 none) unanswered.
struct PairRun {
  int result = 0;
  bool threw = false;
  int queries = 0;  // the Set's
  std::string what;
};
PairRun RunPair(const PairOfDriver& p, int unanswered) {
  ScriptedTransport inst;
  std::map<std::string, std::string> kept;
  bool counting = false;
  PairRun run;
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    const std::size_t space = cmd.find(' ');
    if (cmd.find('?') == std::string::npos) {
      if (space != std::string::npos) kept[cmd.substr(0, space)] = cmd.substr(space + 1);
      return std::nullopt;
    }
    if (counting && ++run.queries == unanswered) {
      run.what = cmd;
      return std::nullopt;
    }
    const auto it = kept.find(cmd.substr(0, cmd.find('?')));
    if (it != kept.end()) return it->second;
    return ScriptedTransport::AsksForText(cmd) ? std::string("\"\"") : std::string("0");
  });
  std::unique_ptr<CEquipment> eq = p.driver->equipped();
  eq->DeviceId = inst.Open();
  EveryFieldMoved moved(counting);
  try {
    run.result = p.pair->run(*eq, 1, moved);
  } catch (...) {
    run.threw = true;
  }
  BlkFinish(eq->DeviceId);  // closed: the runs open hundreds of devices
  eq->DeviceId = -1;
  return run;
}

class EveryPair : public ::testing::TestWithParam<PairOfDriver> {
 protected:
  void SetUp() override {
    testlog::Start();
    AppState::Get().CommFailureReported = false;
  }
  void TearDown() override { AppState::Get().CommFailureReported = false; }
  testsupport::MainWindowRecorder window;
};

// Each query of the pair's Set left unanswered in turn (the first, the
// second, ... the read-backs, the re-reads after the walk, the actions'):
// the pair's Get and Set throw nothing (an exception would leave the panel
// half updated), and the Set ends with a failure code, neither 0 nor
// "nothing sent".
TEST_P(EveryPair, AnUnansweredQueryEndsTheSetWithItsFailureAndNothingThrows) {
  const PairRun all = RunPair(GetParam(), 0);
  ASSERT_FALSE(all.threw);
  for (int n = 1; n <= std::min(all.queries, 40); ++n) {
    const PairRun run = RunPair(GetParam(), n);
    SCOPED_TRACE("unanswered: query " + std::to_string(n) + " " + run.what);
    EXPECT_FALSE(run.threw);
    if (run.threw || run.what.empty()) continue;
    EXPECT_NE(run.result, 0);
    EXPECT_NE(run.result, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, EveryPair, ::testing::ValuesIn(EveryPairOfEveryDriver()),
                         [](const ::testing::TestParamInfo<PairOfDriver>& info) {
                           return std::string(info.param.driver->name) + "_" + info.param.pair->name;
                         });

// The drivers cover every family of the kind table, or name
// why one is left out: a family added later keeps the same contract.
TEST(PairContractDrivers, CoverEveryFamily) {
  // A driver by the name of its kind's row.
  const auto kindNamed = [](const char* name) {
    for (const ModelKindRow& row : ModelKindRows())
      if (std::string(row.Name) == name) return row.Kind;
    ADD_FAILURE() << name << " names no row of the kind table";
    return -1;
  };
  std::vector<int> kinds;
  for (const Driver& d : contract::Drivers()) kinds.push_back(kindNamed(d.name));
  const std::vector<familycoverage::LeftOut> leftOut = {
      familycoverage::kPowerScopeAsBase,
      {kSettingsOnlyFamily, "the settings-only models exchange no setting-panel pair with an instrument"}};
  EXPECT_EQ(familycoverage::Missing(kinds, leftOut), std::vector<std::string>{});
}

}  // namespace
