// The auto-range thread over scripted instruments: what it reads and
// re-reads in each mode, whom it tells, its user sets, the pause handshake
// and a communication failure.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <array>
#include <functional>
#include <mutex>

#include "MeasureTestWorld.h"
#include "base/AppState.h"
#include "core/ViewManager.h"
#include "framework/WindowHandles.h"
#include "measurement/CAutoRangeThread.h"
#include "support/FakeApp.h"
#include "support/MainWindowRecorder.h"
#include "support/MeasureThreadStub.h"
#include "support/WaitUntil.h"

namespace {

// A window that records what is posted to it.
class Window : public QObject, public fw::MessageTarget {
 public:
  // The handle is valid only between construction and destruction. Whatever posts to it must be
  // done with it before the window goes.
  Window() { handle = RegisterHandle(this); }
  ~Window() override { UnregisterHandle(); }
  // Runs when the posted message is delivered, not when it is posted. The lock guards the list
  // against a Drain on another thread.
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    std::lock_guard lock(mutex_);
    got_.push_back({message, wParam, lParam});
    return 0;
  }
  // Delivers what is still queued for objects of the calling thread, then returns a copy of
  // everything recorded. Delivery has to come before the lock: it ends in WindowProc, which takes
  // the same non-recursive mutex. The list is never emptied, so a test that wants only new
  // messages must remember the earlier size.
  std::vector<testsupport::Message> Drain() {
    QCoreApplication::sendPostedEvents();
    std::lock_guard lock(mutex_);
    return got_;
  }
  // Counts since the window was made, because Drain does not clear the list.
  int Count(fw::UINT message) {
    int n = 0;
    for (const auto& m : Drain()) n += m.message == message;
    return n;
  }
  fw::HWND handle = 0;

 private:
  std::mutex mutex_;
  std::vector<testsupport::Message> got_;
};

// Works on a list already drained, so that several counts in one test look at the same snapshot.
int Count(const std::vector<testsupport::Message>& messages, fw::UINT message) {
  int n = 0;
  for (const auto& m : messages) n += m.message == message;
  return n;
}

// An instrument whose settings say one range and whose own choice (what the
// status read and the re-reads give) may differ.
class RangeFake : public FakeEquipment {
 public:
  // Starts with the same ranges that AddInstrument answers as settings: 3 and 4 for the elements,
  // 1 for the motor, 2 for AUX. A pass therefore finds a moved range only where a test changes one
  // of the chosen values.
  explicit RangeFake(const QString& name) : FakeEquipment(name) {
    for (RangeGroup& r : chosen) {
      r.VoltageRange = 3;
      r.CurrentRange = 4;
    }
    chosenMotor.SpeedRange = chosenMotor.TorqueRange = 1;
    chosenAux.Range1 = chosenAux.Range2 = 2;
  }
  // Writes all seven elements, so the caller's array must have room for seven whatever the
  // instrument's element count. The call goes through Act under its own name, which is the name
  // the failure test hands to Throw.
  int GetPrimeRangeStatus(RangeGroup* elements, MotorRangeGroup* motor, AuxRangeGroup* aux) override {
    return Act(QStringLiteral("GetPrimeRangeStatus"), QString(), [&] {
      std::lock_guard lock(m);
      for (std::size_t e = 0; e < chosen.size(); ++e) elements[e] = chosen[e];
      *motor = chosenMotor;
      *aux = chosenAux;
      return 0;
    });
  }
  // The element number goes into the log line. The expected "eq1 UpdateIntegStatus -1" means that
  // the pass asks once with -1 and not element by element.
  bool UpdateIntegStatus(int element) override {
    return Act(QStringLiteral("UpdateIntegStatus"), QString::number(element), [] { return 1; }) != 0;
  }
  // Lets the base class handle the call as it came, then overwrites only the ranges whose mask bit
  // is set. That is how a re-read learns the instrument's own choice: with mask 0x10000 and a
  // chosen voltage range of 5, the caller gets 5 back and its current range stays untouched.
  int SetRange(RangeGroup* r) override {
    const int result = FakeEquipment::SetRange(r);
    std::lock_guard lock(m);
    // Element numbers count from 1 and the array from 0. The number must lie in 1 to 7, since a 0
    // would turn into a huge index.
    const RangeGroup& c = chosen[static_cast<std::size_t>(r->ElementNumber - 1)];
    if (r->FieldMask & 0x10000) r->VoltageRange = c.VoltageRange;
    if (r->FieldMask & 0x20000) r->CurrentRange = c.CurrentRange;
    return result;
  }
  // Same scheme as SetRange: bit 1 gives back the speed range, bit 2 the torque range, and a range
  // that was not asked for keeps the caller's value.
  int SetMotorRange(MotorRangeGroup* r) override {
    const int result = FakeEquipment::SetMotorRange(r);
    if (r->Mask & 1) r->SpeedRange = chosenMotor.SpeedRange;
    if (r->Mask & 2) r->TorqueRange = chosenMotor.TorqueRange;
    return result;
  }
  // Bit 1 stands for the first AUX range and bit 2 for the second, so a re-read with mask 0x2
  // changes Range2 alone.
  int SetAuxRange(AuxRangeGroup* r) override {
    const int result = FakeEquipment::SetAuxRange(r);
    if (r->Mask & 1) r->Range1 = chosenAux.Range1;
    if (r->Mask & 2) r->Range2 = chosenAux.Range2;
    return result;
  }

  std::mutex m;
  // Element n sits at index n - 1.
  std::array<RangeGroup, 7> chosen;
  MotorRangeGroup chosenMotor;
  AuxRangeGroup chosenAux;
};

// The auto switches an instrument reports.
struct Switches {
  // All off by default, so an empty {} in a case means that nothing is on auto range.
  bool voltage = false, current = false, motor1 = false, aux2 = false;
};

class AutoRangeThreadTest : public MeasureTestWorld {
 protected:
  // The failure flag belongs to the whole process. If an earlier test left it set, a failure would
  // count as already reported and no window would be told.
  void SetUp() override {
    MeasureTestWorld::SetUp();
    AppState::Get().CommFailureReported = false;
    app.CurrentMode = AppModeMeasure;
  }
  // The thread has to end before the base class takes the instruments away. Some tests never start
  // it and call CheckPass themselves, and the wait must succeed for them too.
  void TearDown() override {
    thread.RequestStop();
    EXPECT_TRUE(thread.WaitForEnd(10000));
    SetMeasureThreadFactory(nullptr);
    AppState::Get().CommFailureReported = false;
    MeasureTestWorld::TearDown();
  }

  // A two-element instrument at index 0; layout: one whose motor and AUX
  // ranges come in the status block.
  RangeFake* AddInstrument(bool layout, Switches on) {
    // Frees the model in the slot before the new one takes its place, so a test can call this once
    // per case. A pointer from an earlier call is dangling afterwards.
    delete config->GetEquipmentModel(0);
    auto* eq = new RangeFake(QStringLiteral("eq1"));
    eq->Connected = true;
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = eq;
    config->PutEquipmentEntry(0, e);
    eq->Value(QStringLiteral("GetElementNum"), 2);
    eq->Value(QStringLiteral("IsMotorAuxChannel2"), layout ? 1 : 0);
    // Only element 1 gets the switches and element 2 answers with the defaults. This is why the
    // expected element re-reads all name element=1.
    RangeParam p;
    p.VoltageAuto = on.voltage;
    p.CurrentAuto = on.current;
    eq->Answer(p, 1);
    eq->Answer(RangeParam{}, 2);
    // These must match the start values in RangeFake. If they differed, a case that moves nothing
    // would still show a moved range.
    RangeGroup settings;
    settings.VoltageRange = 3;
    settings.CurrentRange = 4;
    eq->Answer(settings);
    MotorParam mp;
    mp.AnalogAutoRangeSpeed.current = on.motor1;
    eq->Answer(mp);
    AuxParam ap;
    // Index 1 is the second AUX input, which shows up as mask 0x2 in the re-read.
    ap.AutoRange[1].current = on.aux2;
    eq->Answer(ap);
    MotorRangeGroup ms;
    ms.SpeedRange = ms.TorqueRange = 1;
    eq->Answer(ms);
    AuxRangeGroup as;
    as.Range1 = as.Range2 = 2;
    eq->Answer(as);
    return eq;
  }
  std::vector<EquipmentEntry> Entries() const { return {Entry(0)}; }
  // The calls that read or re-read ranges (the auto-switch questions left out).
  static QStringList RangeCalls(const FakeEquipment& eq) {
    // The filter relies on the log format: the method name is followed by a space, so "Param "
    // matches the questions for the parameter records and no range call.
    QStringList out;
    for (const QString& line : eq.Log())
      if (!line.contains(QLatin1String("Param "))) out << line;
    return out;
  }
  // A failed ASSERT leaves only this helper. The calling test is marked as failed but runs on.
  void RegisterUsers() {
    for (int u = 0; u < 3; ++u) ASSERT_TRUE(thread.AddUser(u, users[u].handle));
  }
  // The numbers cover the whole test so far, not just the last pass.
  std::array<int, 3> RangeReports() {
    std::array<int, 3> n{};
    for (int u = 0; u < 3; ++u) n[u] = users[u].Count(fw::WM_RANGE_UPDATED);
    return n;
  }

  FakeApp app;
  // Declared before the thread, so they are destroyed after it and the thread never outlives the
  // windows it posts to.
  std::array<Window, 3> users;
  CAutoRangeThread thread;
};

struct PassCase {
  const char* name;
  bool layout;
  int mode;
  int flags;
  Switches on;
  // Runs after AddInstrument has given the settings, so the change makes the instrument's own
  // choice differ from them.
  std::function<void(RangeFake&)> move;  // what the instrument picked
  QStringList calls;
  std::array<int, 3> reports;
};

// Each case calls CheckPass on the test's own thread, so nothing has to be waited for: the calls
// are in the log and the reports are in the event queue when it returns. The list of calls is
// compared in order, which fixes the sequence of reads and not just their number.
TEST_F(AutoRangeThreadTest, APassReadsAndReportsByModeFlagsAndSwitches) {
  const auto voltage2 = [](RangeFake& f) { f.chosen[0].VoltageRange = 5; };
  const auto current2 = [](RangeFake& f) { f.chosen[1].CurrentRange = 6; };
  const auto speed = [](RangeFake& f) { f.chosenMotor.SpeedRange = 3; };
  const auto aux2 = [](RangeFake& f) { f.chosenAux.Range2 = 0; };
  const auto none = [](RangeFake&) {};
  const QString range1 = QStringLiteral("eq1 GetRange mask=0x17 element=1");
  const QString range2 = QStringLiteral("eq1 GetRange mask=0x17 element=2");
  const QString motor = QStringLiteral("eq1 GetMotorRange mask=0x3 element=0");
  const QString aux = QStringLiteral("eq1 GetAuxRange mask=0x3 element=0");
  const QString status = QStringLiteral("eq1 GetPrimeRangeStatus");
  const QString integ = QStringLiteral("eq1 UpdateIntegStatus -1");
  const std::vector<PassCase> cases = {
      {"measure: a re-read voltage range that moved is reported to user 0",
       false,
       AppModeMeasure,
       0x3F,
       {.voltage = true},
       voltage2,
       {range1, motor, aux, "eq1 SetRange mask=0x10000 element=1", range2, integ},
       {1, 0, 0}},
      {"a clear check flag stops the re-read although auto range is on",
       false,
       AppModeMeasure,
       0x3E,
       {.voltage = true},
       voltage2,
       {range1, motor, aux, range2, integ},
       {0, 0, 0}},
      {"setting: motor and AUX re-reads; only the moved motor range is reported, to user 1",
       false,
       AppModeSetting,
       0x3F,
       {.motor1 = true, .aux2 = true},
       speed,
       {range1, motor, aux, "eq1 SetMotorRange mask=0x1 element=0", "eq1 SetAuxRange mask=0x2 element=0", range2},
       {0, 1, 0}},
      {"another mode: no motor or AUX reads, an unmoved current range reports nothing",
       false,
       0,
       0x3F,
       {.current = true},
       none,
       {range1, "eq1 SetRange mask=0x20000 element=1", range2},
       {0, 0, 0}},
      {"layout model, setting mode, nothing on auto: skipped", true, AppModeSetting, 0x3F, {}, current2, {}, {0, 0, 0}},
      {"layout model, measure mode: the status read shows element 2's new range",
       true,
       AppModeMeasure,
       0x3F,
       {},
       current2,
       {range1, range2, status},
       {1, 0, 0}},
      {"layout model, setting mode: a moved AUX range goes to user 2 only",
       true,
       AppModeSetting,
       0x3F,
       {.voltage = true},
       aux2,
       {range1, range2, motor, aux, status},
       {0, 0, 1}},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    RangeFake* eq = AddInstrument(c.layout, c.on);
    c.move(*eq);
    app.CurrentMode = c.mode;
    // Without a handle RemoveUser empties the whole set, so each case starts from freshly added
    // users.
    for (int u = 0; u < 3; ++u) thread.RemoveUser(u);
    for (auto& w : users) w.Drain();
    RegisterUsers();
    std::array<std::size_t, 3> seen{};
    // Taken after the users are registered, so only what the pass itself posts is counted below.
    for (int u = 0; u < 3; ++u) seen[u] = users[u].Drain().size();
    thread.SetCheckFlags(c.flags);
    thread.CheckPass(Entries());
    EXPECT_EQ(RangeCalls(*eq), c.calls);
    for (int u = 0; u < 3; ++u) {
      const auto got = users[u].Drain();
      int reports = 0;
      for (std::size_t k = seen[u]; k < got.size(); ++k) {
        EXPECT_EQ(got[k].message, fw::WM_RANGE_UPDATED);
        EXPECT_EQ(got[k].lParam, c.flags) << "the check flags go along";
        ++reports;
      }
      EXPECT_EQ(reports, c.reports[u]) << "user " << u;
    }
  }
}

// Nothing was moved and nothing is on auto range, so the one report can only come from the
// request. The second pass shows that the first one used the request up. Users 1 and 2 hear
// nothing of a range refresh.
TEST_F(AutoRangeThreadTest, ARefreshRequestReportsOnceWithoutAChange) {
  AddInstrument(true, {});
  RegisterUsers();
  thread.RequestRefresh(CAutoRangeThread::RefreshRange);
  thread.CheckPass(Entries());
  thread.CheckPass(Entries());
  EXPECT_EQ(RangeReports(), (std::array<int, 3>{1, 0, 0}));
}

TEST_F(AutoRangeThreadTest, RefreshSetsAllSixChecks) {
  // Starting from 0 makes sure the result comes from RefreshChecks and not from flags that were
  // set already.
  thread.SetCheckFlags(0);
  thread.RefreshChecks();
  EXPECT_EQ(thread.CheckFlags(), CAutoRangeThread::kAllChecks);
}

// Bit n of UserBits is set while set n holds at least one window: set 1 gives 0x2 and set 2 gives
// 0x4.
TEST_F(AutoRangeThreadTest, EachWindowAddsAndRemovesOnlyItself) {
  Window a, b;
  ASSERT_TRUE(thread.AddUser(1, a.handle));
  ASSERT_TRUE(thread.AddUser(1, b.handle));
  ASSERT_TRUE(thread.AddUser(1, a.handle));  // twice: still one entry
  EXPECT_EQ(thread.Users(1).size(), 2u);
  thread.RemoveUser(1, a.handle);
  EXPECT_EQ(thread.UserBits(), 0x2) << "b still uses it";
  // Removing a window that is no longer in the set must not take away the entry of another one.
  thread.RemoveUser(1, a.handle);
  EXPECT_EQ(thread.UserBits(), 0x2);
  thread.RemoveUser(1, b.handle);
  EXPECT_EQ(thread.UserBits(), 0);
  // Outside 0 to 2 nothing changes.
  ASSERT_TRUE(thread.AddUser(2, a.handle));
  EXPECT_FALSE(thread.AddUser(3, a.handle));
  EXPECT_FALSE(thread.AddUser(-1, a.handle));
  EXPECT_FALSE(thread.RemoveUser(3));
  EXPECT_FALSE(thread.RemoveUser(-1, a.handle));
  EXPECT_EQ(thread.UserBits(), 0x4);
  // Leaving out the handle removes every window of the set.
  EXPECT_TRUE(thread.RemoveUser(2));
  EXPECT_EQ(thread.UserBits(), 0);
}

// Here the thread really runs. The order matters: one pass has to be complete before the pause,
// and the pass count and the empty log are taken only after Pause has succeeded, so nothing from
// an earlier pass gets into the comparison.
TEST_F(AutoRangeThreadTest, APausedThreadChecksNothingAndEndsTellingEveryUser) {
  RangeFake* eq = AddInstrument(false, {.voltage = true});
  RegisterUsers();
  thread.SetPassInterval(20);
  thread.RefreshChecks();
  ASSERT_TRUE(thread.Resume());
  ASSERT_TRUE(thread.WaitForPasses(1, 10000));
  ASSERT_TRUE(thread.Pause(10000));
  EXPECT_TRUE(thread.Paused());
  const int passes = thread.Passes();
  eq->ClearLog();
  // While paused only the integration status is asked, again and again.
  ASSERT_TRUE(testwait::Until([&] { return RangeCalls(*eq).size() >= 2; }));
  EXPECT_EQ(RangeCalls(*eq).filter(QStringLiteral("UpdateIntegStatus")), RangeCalls(*eq));
  EXPECT_EQ(thread.Passes(), passes);
  thread.Release();
  // One more than the count taken during the pause, so a pass from before it cannot satisfy the
  // wait.
  ASSERT_TRUE(thread.WaitForPasses(passes + 1, 10000));
  thread.RequestStop();
  ASSERT_TRUE(thread.WaitForEnd(10000));
  EXPECT_FALSE(thread.EndedByFailure());
  for (auto& w : users) {
    const auto got = w.Drain();
    ASSERT_EQ(Count(got, fw::WM_MEASURE_END), 1);
    // The end message must be the last one a user gets, after any range reports from the passes.
    EXPECT_EQ(got.back().message, fw::WM_MEASURE_END);
    EXPECT_EQ(got.back().lParam, 1);
  }
}

// The handler holds the thread inside a range read. A pause request can only be answered between
// steps, so the short wait must come back false rather than block, and once the read is let go a
// second request succeeds.
TEST_F(AutoRangeThreadTest, ThePauseWaitIsBoundedWhileAStepHangs) {
  RangeFake* eq = AddInstrument(false, {.voltage = true});
  std::atomic<bool> hang{true}, inside{false};
  eq->OnGet<RangeGroup>([&](RangeGroup&, int) {
    inside = true;
    // The limit of 20 seconds frees the thread even if the test never clears the flag.
    testwait::Until([&] { return !hang.load(); }, std::chrono::seconds(20));
    return 0;
  });
  thread.SetPassInterval(20);
  ASSERT_TRUE(thread.Resume());
  ASSERT_TRUE(testwait::Until([&] { return inside.load(); }));
  EXPECT_FALSE(thread.Pause(50));
  hang = false;
  EXPECT_TRUE(thread.Pause(10000));
}

struct FailureCase {
  const char* name;
  bool userIsMain;
  bool alreadyReported;
  int toUser, toMain;
};

// The instrument fails at its status read. The layout model makes that read in measure mode even
// with nothing on auto range, so the thread's first pass meets the failure. In each case the
// thread must end by itself and ask for the reconnect, also when the failure was reported before
// and no window is told.
TEST_F(AutoRangeThreadTest, AFailureIsReportedOnceAndAsksTheMeasurementForAReconnect) {
  const std::vector<FailureCase> cases = {
      {"user 0 is the main window", true, false, 1, 1},
      {"user 0 is a panel: it and the main window", false, false, 1, 1},
      {"already reported: nobody again", false, true, 0, 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::MainWindowRecorder main;
    Window panel, other;
    std::atomic<bool> pending{false};
    // Each stub gets a pointer to this case's flag, which is how the reconnect request becomes
    // visible to the test.
    SetMeasureThreadFactory([&](CMeasure&) { return std::make_unique<MeasureThreadStub>(&pending); });
    RangeFake* eq = AddInstrument(true, {});
    // The measurement has to be running, so that there is a measurement thread to ask.
    ASSERT_EQ(Measure(0).StartMeasure(1), 0);
    eq->Throw(QStringLiteral("GetPrimeRangeStatus"));
    AppState::Get().CommFailureReported = c.alreadyReported;
    // A thread of its own for each case, since a failure ends it for good.
    CAutoRangeThread t;
    t.AddUser(0, c.userIsMain ? main.GetSafeHwnd() : panel.handle);
    t.AddUser(1, other.handle);
    t.SetPassInterval(20);
    ASSERT_TRUE(t.Resume());
    ASSERT_TRUE(t.WaitForEnd(10000));
    EXPECT_TRUE(t.EndedByFailure());
    EXPECT_TRUE(pending.load());
    const auto toMain = main.Drain();
    // If user 0 is the main window, both counts look at the same list. The expected 1 then proves
    // that the window is not told twice, once as user and once as main window.
    const int atUser =
        c.userIsMain ? Count(toMain, fw::WM_EQUIPMENT_EXCEPTION) : panel.Count(fw::WM_EQUIPMENT_EXCEPTION);
    EXPECT_EQ(atUser, c.toUser);
    EXPECT_EQ(Count(toMain, fw::WM_EQUIPMENT_EXCEPTION), c.toMain);
    EXPECT_EQ(other.Count(fw::WM_EQUIPMENT_EXCEPTION), 0);
    EXPECT_EQ(Count(toMain, fw::WM_MEASURE_END) + other.Count(fw::WM_MEASURE_END), 0) << "a failure ends silently";
    EXPECT_TRUE(AppState::Get().CommFailureReported.load());
    // Stops the measurement while the flag its stub points to still exists.
    Measure(0).StopMeasure(2);
    SetMeasureThreadFactory(nullptr);
  }
}

}  // namespace

namespace {

// An instrument with four motors and eight AUX inputs, whose switches come
// from its Motor/AUX records.
class MultiMotorFake : public RangeFake {
 public:
  using RangeFake::RangeFake;
  bool IsMultiMotor() const override { return true; }
};

// Without any input on auto range, a setting-mode pass on a layout model is skipped, so the status
// read in the log tells whether the pass took place. No user is registered: the reads do not
// depend on one.
TEST_F(AutoRangeThreadTest, OnAMultiMotorInstrumentAnAuxInputOnAutoRangeAloneGetsTheSettingModePass) {
  for (const bool auxOn : {false, true}) {
    SCOPED_TRACE(auxOn ? "AUX6 on auto range" : "nothing on auto range");
    auto* eq = new MultiMotorFake(QStringLiteral("eq1"));
    eq->Connected = true;
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = 17;
    e.Equipment = eq;
    delete config->GetEquipmentModel(0);
    config->PutEquipmentEntry(0, e);
    eq->Value(QStringLiteral("GetElementNum"), 1);
    eq->Value(QStringLiteral("IsMotorAuxChannel2"), 1);
    eq->Answer(RangeParam{});
    MotorAuxParam unit;
    eq->Answer(unit, 1);
    // Unit 1 has answered with all its switches off. Its four inputs come first, so index 1 of
    // unit 2 is AUX 4 + 2 = 6.
    unit.AuxAutoRange[1].current = auxOn ? 1 : 0;  // the second unit's second AUX input
    eq->Answer(unit, 2);
    app.CurrentMode = AppModeSetting;
    thread.CheckPass(Entries());
    EXPECT_EQ(RangeCalls(*eq).contains(QStringLiteral("eq1 GetPrimeRangeStatus")), auxOn);
  }
}

}  // namespace
