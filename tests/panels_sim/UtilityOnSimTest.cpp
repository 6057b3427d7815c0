/*
 * Presses the utility panel's execute button against the simulator and checks the reset, the wait
 * dialog and the panel reload that follow. The fixture puts recorders in place of the wait dialog
 * and of the host's reload calls, and answers the message box with Yes so that the action goes
 * ahead. Faults set in the simulator make the reset slow or make it fail, and the records then
 * show whether the wait still ended and the reload still came.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "base/WaitDialog.h"
#include "panels/settings/CSettingUtility.h"
#include "panels/base/SettingKey.h"
#include "UpdateRateOnSimWorld.h"

namespace utility_on_sim_test {

namespace {

using U = CSettingUtility;

// A wait dialog that records how long it ran and with what text.
struct WaitRecord {
  QStringList texts;
  // Stays -1 until a run has finished; each later run overwrites it, while texts keeps one entry
  // per dialog made.
  qint64 ranMs = -1;
};

// The record belongs to the fixture and is written through a pointer, so the results can be read
// after the dialog has been destroyed.
class RecordingWait : public WaitDialog {
 public:
  RecordingWait(WaitRecord* record, QString text) : record_(record) { record_->texts << text; }
  int Run() override {
    QElapsedTimer t;
    t.start();
    while (!ended_) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    record_->ranMs = t.elapsed();
    return result_;
  }
  void End(int result) override {
    // The first result wins; a second End changes nothing.
    if (ended_) return;
    ended_ = true;
    result_ = result;
  }
  bool Ended() const override { return ended_; }

 private:
  WaitRecord* record_;
  bool ended_ = false;
  int result_ = 0;
};

class UtilityOnSim : public PanelsOnSim {
 protected:
  void SetUp() override {
    PanelsOnSim::SetUp();
    SetWaitDialogFactory([this](const QString& text, fw::HWND) { return std::make_unique<RecordingWait>(&wait, text); });
    // Each reload is written down as text with its arguments, the key list by its size alone, so a
    // test can compare order and content in one step.
    panelkit::SetHostReloadCalls(
        {[this](int eq, int el) { reloads << QStringLiteral("SyncAll %1 %2").arg(eq).arg(el); },
         [this](int eq, int el, const std::vector<int>& keys, bool, bool) {
           reloads << QStringLiteral("SyncReLoad %1 %2 %3").arg(eq).arg(el).arg(keys.size());
         }});
    app.answer = [](int, unsigned) { return fw::IDYES; };
  }
  void TearDown() override {
    // The factory and the reload calls capture this fixture, so both are removed before the base
    // tears down.
    SetWaitDialogFactory({});
    panelkit::SetHostReloadCalls({});
    PanelsOnSim::TearDown();
  }
  WaitRecord wait;
  QStringList reloads;
};

TEST_F(UtilityOnSim, InitializeWaitsForTheInstrumentAndReloadsEveryPanelAfterwards) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  RegisterSettingUtility();
  // Targets count from 1 and simulator controls from 0: target 2 is Control(1), "1 *RST" in the
  // log and equipment 1 in the reload calls.
  Target(2);
  U& utility = Open<U>();
  Control(1).send(":SIMulator:FAULt DELAY,1000,\"*RST\"");
  // The fault is read back so that the button is not pressed before the delay is in force.
  ASSERT_FALSE(Control(1).query(":SIMulator:FAULt?").isEmpty());
  const qint64 mark = Mark();
  dynamic_cast<fw::Button*>(utility.GetDlgItem(U::kExecute))->Click();
  EXPECT_EQ(app.messages, std::vector<int>({604}));
  EXPECT_EQ(wait.texts.size(), 1);
  // The dialog ran while the instrument took its time.
  EXPECT_GE(wait.ranMs, 900);
  EXPECT_EQ(Heard(mark, QStringLiteral("\\*RST")), QStringList({"1 *RST"}));
  EXPECT_EQ(reloads, QStringList({"SyncAll 1 0", "SyncReLoad 1 1 0"}));
}

TEST_F(UtilityOnSim, AFailedInitializeStillEndsTheWaitAndTheAllButtonResetsBothInOrder) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  RegisterSettingUtility();
  Target(0);
  U& utility = Open<U>();
  qint64 mark = Mark();
  dynamic_cast<fw::Button*>(utility.GetDlgItem(U::kExecute))->Click();
  EXPECT_EQ(Heard(mark, QStringLiteral("\\*RST")), QStringList({"0 *RST", "1 *RST"}));

  Control(0).send(":SIMulator:FAULt FAIL,\"*RST\"");
  ASSERT_FALSE(Control(0).query(":SIMulator:FAULt?").isEmpty());
  // The first click has left its own entries, so they are dropped and the list compared below
  // comes from the failing reset alone.
  reloads.clear();
  mark = Mark();
  dynamic_cast<fw::Button*>(utility.GetDlgItem(U::kExecute))->Click();
  // The instrument refused the reset: the wait still ended and the panels
  // still reload.
  EXPECT_FALSE(Heard(mark, QStringLiteral("\\*RST")).isEmpty());
  // Two clicks give two dialogs in all, so one wait covers both instruments of a click.
  EXPECT_EQ(wait.texts.size(), 2);
  EXPECT_GE(wait.ranMs, 0);
  EXPECT_EQ(reloads, QStringList({"SyncAll 0 0", "SyncReLoad 0 1 0"}));
}

}  // namespace

}  // namespace utility_on_sim_test
