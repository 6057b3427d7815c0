// Several instruments in the whole program's window, by the road the
// README gives: a new connection takes one instrument, and "Same Condition
// as Last Execution" connects the instruments that the last-condition file
// (PelmoraEfree_Last.ini beside the application settings) names, here two
// simulated QX7300 on ports of their own, written as an operator writes the
// file. Both connect with the one online click, and both are measured.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include "SimHarness.h"
#include "StartupTestSupport.h"
#include "base/AppState.h"
#include "brimlink/brimlink.h"
#include "core/CConfigData.h"
#include "framework/Profile.h"
#include "framework/ui/Button.h"
#include "instrument/CEquipment.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "panes/CAssistantConnect.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "support/SimProcess.h"

namespace several_instruments_test {

using namespace startuptest;

namespace {

constexpr int kOnline = 1023;              // the connect pane's online button
constexpr int kRadioLastExecution = 1024;  // "Same Condition as Last Execution"

// What the program's search records of the simulated instrument at a port.
struct Found {
  int kind = -1;
  QString model, serial;
  QString identified;  // the model its identification names ("QX7304")
  QString options;     // as it answers them ("G5,DA")
};
Found Identify(int port) {
  Found f;
  const QByteArray address = QByteArrayLiteral("127.0.0.1,") + QByteArray::number(port) + ",anonymous,40617395";
  int id = -1;
  if (BlkInitializeEx(BLK_WIRE_TCP_LOGIN, address.constData(), &id, 50) != 0 || id < 0) return f;
  CEquipment scratch;
  scratch.DeviceId = id;
  QString identification;
  if (BlkSetTerm(id, 2, 1) == 0 && BlkSetTimeout(id, 30) == 0 && scratch.QueryEquipment(identification, false) == 0) {
    QString maker, model, firmware;
    scratch.SplitIdentification(identification, maker, model, f.serial, firmware);
    f.kind = CEquipment::GetEquipmentKind(model, f.model);
    f.identified = model;
    if (scratch.QueryOption(f.options) != 0) f.kind = -1;
  }
  BlkFinish(id);
  scratch.DeviceId = -1;
  return f;
}

class SeveralInstruments : public testing::Test {
 protected:
  void TearDown() override {
    if (frame_ && AppState::Get().MeasureState.load() != 0) {
      frame_->OnMeasureStop();
      pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000);
    }
    MeasureViewSlots::Get().Clear();
    CAssistantConnect::NewConnectionRows.clear();
    if (w_) w_->Exit();
    w_.reset();
    ClearModelDrivers();
  }
  void Step(fw::UINT step, int mode) {
    ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << mode); }, 10000))
        << "step " << step << " stays disabled";
    ASSERT_TRUE(frame_->Assistant().PressControl(step)) << step;
    deliverPosted();
  }
  void Toolbar(fw::UINT id) {
    CMeasureToolBar* bar = frame_->MeasureToolBar(0);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return bar->IsButtonEnabled(id); }, 10000)) << id;
    bar->PressButton(id);
    deliverPosted();
  }

  testsim::SimProcess sim_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
};

}  // namespace

TEST_F(SeveralInstruments, TheLastExecutionsInstrumentsConnectAndAreMeasuredTogether) {
  ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:QX7300,QX7300"), QStringLiteral("/PORT:0")}))
      << sim_.errors().toStdString();
  ASSERT_GT(sim_.simPort(1), 0) << "two instruments, each on a port of its own";

  // The last-condition file as an operator writes it: per instrument its
  // [EQUIPMENTn] section (how it is reached) and its [EQVERSIONn] section
  // (what it is), n from 1. The application settings name instruments too,
  // so the choice is offered.
  const QString settings = settingsPath();
  const QString last = QFileInfo(settings).absolutePath() + QStringLiteral("/PelmoraEfree_Last.ini");
  QDir().mkpath(QFileInfo(settings).absolutePath());
  QFile::remove(last);
  std::vector<Found> found;
  for (int i = 0; i < 2; ++i) {
    const Found f = Identify(sim_.simPort(i));
    ASSERT_GE(f.kind, 0) << "the program does not identify simulated instrument " << i;
    found.push_back(f);
    for (const QString& file : {settings, last}) {
      const QString equipment = QStringLiteral("EQUIPMENT%1").arg(i + 1);
      const QString version = QStringLiteral("EQVERSION%1").arg(i + 1);
      const std::pair<QString, QString> keys[] = {
          {equipment, QStringLiteral("EqID=%1").arg(f.kind)},
          {equipment, QStringLiteral("Kind=1")},
          {equipment, QStringLiteral("Enable=1")},
          {equipment, QStringLiteral("Serial=") + f.serial},
          {equipment, QStringLiteral("Model=") + f.model},
          {equipment, QStringLiteral("IP=127.0.0.1")},
          {equipment, QStringLiteral("SimPort=%1").arg(sim_.simPort(i))},
          {version, QStringLiteral("EqModel=") + f.identified},
          {version, QStringLiteral("Option=") + f.options},
          {version, QStringLiteral("EqSerial=") + f.serial},
      };
      for (const auto& [section, line] : keys) {
        const qsizetype eq = line.indexOf(u'=');
        ASSERT_TRUE(fw::WritePrivateProfileString(section, line.left(eq), line.mid(eq + 1), file));
      }
    }
  }

  Script script;
  ClearModelDrivers();
  RegisterModelDrivers();
  w_ = std::make_unique<WindowedApp>();
  w_->app.ConnectInterface = 1;
  ASSERT_TRUE(w_->Start());
  frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
  ASSERT_NE(frame_, nullptr);
  frame_->GetWidget()->resize(1280, 900);
  deliverPosted();
  ASSERT_EQ(w_->app.ConfigData.LastConditionFilePath, last);

  auto* pane = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
  ASSERT_NE(pane, nullptr);
  auto* radio = dynamic_cast<fw::Button*>(pane->GetDlgItem(kRadioLastExecution));
  ASSERT_NE(radio, nullptr);
  ASSERT_TRUE(radio->IsWindowEnabled() && radio->IsWindowVisible());
  radio->Click();
  deliverPosted();
  ASSERT_EQ(pane->Condition(), 2);
  ASSERT_EQ(pane->List().GetItemCount(), 2);
  EXPECT_TRUE(pane->List().GetCheck(0));
  EXPECT_TRUE(pane->List().GetCheck(1));

  auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnline));
  ASSERT_NE(online, nullptr);
  online->Click();
  ASSERT_TRUE(pumpUntil([&] { return !pane->Busy(); }, 120000));
  for (const fw::MessageBoxRequest& box : script.boxes) ADD_FAILURE() << "box: " << box.text.toStdString();
  ASSERT_TRUE(pane->Online());
  ASSERT_EQ(w_->app.ConfigData.GetEquipmentCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EquipmentEntry entry;
    ASSERT_TRUE(w_->app.ConfigData.GetEquipmentEntry(i, entry));
    ASSERT_NE(entry.Equipment, nullptr);
    EXPECT_TRUE(entry.Equipment->Connected) << i;
    EXPECT_EQ(entry.SimPort, sim_.simPort(i)) << i;
  }

  // Both are measured: each instrument's controller receives updates.
  ASSERT_NO_FATAL_FAILURE(Step(CMainFrame::kStepMeasure, AppModeMeasure));
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStart));
  const auto records = [](int i) {
    CMeasure* m = MeasureFrame::Get().Measure(i);
    return m ? m->GetDataCount() : 0;
  };
  EXPECT_TRUE(pumpUntil([&] { return records(0) >= 2 && records(1) >= 2; }, 60000))
      << records(0) << " and " << records(1) << " records";
  ASSERT_NO_FATAL_FAILURE(Toolbar(CMainFrame::kCmdMeasureStop));
  EXPECT_TRUE(pumpUntil([] { return AppState::Get().MeasureState.load() == 0; }, 30000));
}

}  // namespace several_instruments_test
