// The settings the program's threads share, on a simulated instrument of
// each model family. While the engine's thread measures and takes the
// ranges from every block, the measure bar and the bar view read them on
// the window's thread, and each shows the range the instrument holds. While
// the engine measures and the auto-range thread keeps reading the
// integration state, an integration started, stopped and reset from the
// window reaches the instrument, and the blocks are read by the state it is
// in. Built with ThreadSanitizer, the runs also check that the threads
// read and write the model's settings under its one lock.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "SimRunWorld.h"
#include "core/ViewManager.h"
#include "framework/ui/Frames.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelIdentTable.h"
#include "instrument/ModelKindTable.h"
#include "measurement/CAutoRangeThread.h"
#include "models/common/ModelRegistry.h"
#include "shell/ModeBars.h"
#include "shell/ShellWindowClasses.h"
#include "support/FakeApp.h"
#include "support/SimProfileNeeds.h"
#include "views/BarViewCompute.h"

namespace shared_settings_test {
namespace {

struct Family {
  const char* profile;  // the simulator's profile, and the instance's name
  int kind;
  // The query of element 1's voltage range, as the family spells it; its
  // set command is the query's header with the range.
  const char* voltageQuery;
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.profile; }

// One profile of each family whose range the families' test folders
// declare (tests/drivers/<folder>/<Folder>Profiles.cpp), the first each
// declares of those the program measures (a kind with a block layout; a
// settings-only model measures nothing).
std::vector<Family> RangeFamilies() {
  std::vector<Family> out;
  std::set<ModelFamily> families;
  for (const simprofiles::Needs& n : simprofiles::TakenBy(&simprofiles::Needs::rangeTree)) {
    const sim::ModelProfile* p = sim::FindProfile(n.profile);
    const ModelKindRow* row = p ? FindModelKind(p->kind) : nullptr;
    const std::shared_ptr<const models::ModelTables> tables = p ? models::ModelTablesOf(p->kind) : nullptr;
    if (!row || !tables || tables->primeLayout.empty() || !IsIdentifiableKind(p->kind)) continue;
    if (families.insert(row->Family).second) out.push_back({n.profile, p->kind, n.rangeTree.voltageQuery});
  }
  return out;
}

// The leading number of a shown text ("300", "1.5V"); none without one.
std::optional<double> LeadingNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d*)?(?:[eE][-+]?\\d+)?)"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return m.captured(1).toDouble();
}

bool Same(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

class SharedSettingsWorld : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterModelDrivers();
    RegisterWindowClasses();  // the bars' templates
    AppState::Get().IntegrationStatus = 0;
  }
  void TearDown() override {
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    AppState::Get().IntegrationStatus = 0;
    SimRunWorld::TearDown();
  }
  bool Start(const Family& f) {
    modelKind = f.kind;
    return StartAndConnect({QStringLiteral("/EQ:") + QLatin1String(f.profile), QStringLiteral("/PORT:0")}, 1,
                           "100.0E-03");
  }
  CEquipment& Model() {
    EquipmentEntry entry;
    EXPECT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
    return *entry.Equipment;
  }
  // The numeric reports taken so far, converted as the data thread does.
  void Convert() {
    while (Measure(0).NumericInputCount() > 0)
      Measure(0).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
  }

  FakeApp app;
};

// ---- The ranges ------------------------------------------------------------

class RangesWhileMeasuring : public SharedSettingsWorld, public testing::WithParamInterface<Family> {
 protected:
  // The range the instrument answers for element 1, in volts.
  double InstrumentRange() { return Control(0).query(GetParam().voltageQuery).trimmed().toDouble(); }
};

TEST_P(RangesWhileMeasuring, TheMeasureBarAndTheBarViewShowTheRangeTheInstrumentTakesWhileMeasuring) {
  ASSERT_TRUE(Start(GetParam())) << sim.errors().toStdString();
  CEquipment& model = Model();
  // Two ranges of volts other than the one the instrument holds.
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  model.GetVoltageRangeList(rows, indexes);
  const double start = InstrumentRange();
  std::vector<const RangeEntry*> targets;
  for (auto it = rows.rbegin(); it != rows.rend() && targets.size() < 2; ++it)
    if (it->unitCode == 4 && it->value >= 1.0f && !Same(it->value, start) && !it->command.isEmpty())
      targets.push_back(&*it);
  ASSERT_EQ(targets.size(), 2u) << "two voltage ranges besides " << start;

  fw::MDIFrameWnd frame;
  frame.SetAutoDelete(false);
  ASSERT_TRUE(frame.CreateFrame(QStringLiteral("PelmoraEfree"), fw::RECT{0, 0, 1500, 500}));
  CDialogBarMeasure bar;
  ASSERT_TRUE(bar.Create(&frame));

  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  // The instrument's range is changed behind the program's back: only the
  // blocks the engine reads tell it. Meanwhile the window reads the ranges
  // as the measure bar and the bar view do, at every turn.
  // The reads go on for a few updates after the bar shows the change.
  const QByteArray header = QByteArray(GetParam().voltageQuery).chopped(1);
  for (const RangeEntry* target : targets) {
    Control(0).send(header + ' ' + target->command.toLatin1());
    ASSERT_TRUE(Same(InstrumentRange(), target->value)) << "the instrument takes " << target->command.toStdString();
    const int updates = Count(fw::WM_MEASURE_NUMERIC) + 12;
    double shownByBar = 0.0, shownByView = 0.0;
    const bool followed = Serve([&] {
      bar.updateControl(0, 0, true);
      shownByBar = LeadingNumber(bar.Readouts[0].text).value_or(0.0);
      shownByView = barview::TraceRangeValues(model, 0, CMeasureData{}, 0, false).voltage;
      return Same(shownByBar, target->value) && Same(shownByView, target->value) &&
             Count(fw::WM_MEASURE_NUMERIC) >= updates;
    });
    EXPECT_TRUE(followed) << "the instrument holds " << target->value << " V; the bar shows "
                          << bar.Readouts[0].text.toStdString() << ", the bar view scales by " << shownByView;
  }
  Measure(0).StopMeasure(2);
  EXPECT_EQ(Count(fw::WM_MEASURE_FAIL) + Count(fw::WM_EQUIPMENT_EXCEPTION), 0);
  bar.DestroyWindow();
  frame.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, RangesWhileMeasuring, testing::ValuesIn(RangeFamilies()),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.profile); });

// ---- The integration state -------------------------------------------------

// The families whose blocks carry no integration state: the engine sizes
// its reads by the state the auto-range thread reads from the instrument.
std::vector<Family> StateReadFamilies() {
  std::vector<Family> out;
  for (const char* profile : {"QX410", "QX8500", "QX600"}) out.push_back({profile, sim::FindProfile(profile)->kind, ""});
  return out;
}

class IntegrationWhileMeasuring : public SharedSettingsWorld, public testing::WithParamInterface<Family> {
 protected:
  void SetUp() override {
    SharedSettingsWorld::SetUp();
    app.CurrentMode = AppModeMeasure;
    // The auto-range thread as the program runs it: paused by a
    // measurement, when it keeps reading the integration state.
    saved = MeasureFrame::Get().GetServices();
    MeasureFrame::Services services = saved;
    services.PauseAutoRange = [this] { thread.Pause(20000); };
    services.ReleaseAutoRange = [this] { thread.Release(); };
    MeasureFrame::Get().SetServices(services);
  }
  void TearDown() override {
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    MeasureFrame::Get().SetServices(saved);
    thread.RequestStop();
    EXPECT_TRUE(thread.WaitForEnd(20000));
    SharedSettingsWorld::TearDown();
  }
  static int Status() { return AppState::Get().IntegrationStatus.load(); }
  // Serves until the program shows `status` and the blocks read after
  // that are sized by `words` state words.
  bool Reaches(int status, int words) {
    int shownAt = -1;
    return Serve(
        [&] {
          Convert();
          if (shownAt < 0) {
            if (Status() == status) shownAt = Count(fw::WM_MEASURE_NUMERIC);
            return false;
          }
          return Count(fw::WM_MEASURE_NUMERIC) >= shownAt + 2 && Measure(0).GetLatestData().integrateMode == words;
        },
        20000);
  }

  CAutoRangeThread thread;
  MeasureFrame::Services saved;
};

TEST_P(IntegrationWhileMeasuring, TheWindowsCommandsReachTheInstrumentAndTheBlocksFollowItsState) {
  ASSERT_TRUE(Start(GetParam())) << sim.errors().toStdString();
  ASSERT_FALSE(Model().HasMotorAuxLayout());
  thread.SetPassInterval(20);
  ASSERT_TRUE(thread.Resume());
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));

  // Started, stopped and reset from the window, as the main window's
  // integration commands do; the display state and the blocks' state words
  // follow what the instrument reports.
  ASSERT_EQ(Measure(0).StartMeasure(4), 0);
  EXPECT_EQ(Control(0).query(":INTEG:STAT?").trimmed(), "STAR");
  EXPECT_TRUE(Reaches(4, 4)) << "display state " << Status();
  ASSERT_EQ(Measure(0).StopMeasure(5), 0);
  EXPECT_EQ(Control(0).query(":INTEG:STAT?").trimmed(), "STOP");
  EXPECT_TRUE(Reaches(5, 8)) << "display state " << Status();
  ASSERT_EQ(Measure(0).ResetMeasure(), 0);
  EXPECT_EQ(Control(0).query(":INTEG:STAT?").trimmed(), "RES");
  EXPECT_TRUE(Reaches(0, 1)) << "display state " << Status();

  const int before = Count(fw::WM_MEASURE_NUMERIC);
  EXPECT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= before + 2; })) << "the engine measures on";
  Measure(0).StopMeasure(2);
  EXPECT_FALSE(thread.EndedByFailure());
  EXPECT_EQ(Count(fw::WM_MEASURE_FAIL) + Count(fw::WM_EQUIPMENT_EXCEPTION), 0);
}

INSTANTIATE_TEST_SUITE_P(BlocksWithoutTheState, IntegrationWhileMeasuring, testing::ValuesIn(StateReadFamilies()),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.profile); });

}  // namespace
}  // namespace shared_settings_test
