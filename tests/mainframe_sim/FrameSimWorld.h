/*
 * Tests drive the frame by command id and check the result on the instruments through their
 * control connections. The frame is created only after the simulated instruments are connected.
 * Message boxes are answered at once and kept for inspection, so none waits for an operator.
 * AppState and the start settle wait outlive a single test, so SetUp and TearDown both set them.
 */
#pragma once

// The main window on simulated QX7300s, with the application's measure and
// setting-side instruments chosen by the test and every message box
// recorded with its text and icon.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QMouseEvent>

#include <memory>
#include <vector>

#include "SimRunWorld.h"
#include "base/AppLog.h"
#include "controls/CListComboBox.h"
#include "controls/CSetupListCtrl.h"
#include "core/ViewManager.h"
#include "framework/ui/CmdUI.h"
#include "framework/ui/UiTestSupport.h"
#include "shell/CMainFrame.h"
#include "support/FakeApp.h"
#include "support/ListCellChoice.h"

namespace framesim {

class App : public FakeApp {
 public:
  App() {
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT flags, fw::Wnd*) {
      // Masking with 0xF0 keeps only the icon bits, so a box with MB_YESNO and MB_ICONINFORMATION
      // (0x44) is stored as 0x40 and compares directly with the icon constant.
      boxes.push_back({text, flags & 0xF0u});
      return int(fw::IDOK);
    });
  }
  int ModeEquipment(int mode) const override { return mode == AppModeSetting ? settingEquipment : measureEquipment; }
  struct Box {
    QString text;
    fw::UINT icon;
  };
  std::vector<Box> boxes;
  int settingEquipment = 0;
  int measureEquipment = 0;
};

class FrameSimWorld : public SimRunWorld {
 public:
  void SetUp() override {
    SimRunWorld::SetUp();
    AppState::Get().CommFailureReported = false;
    CMainFrame::SetStartSettleWait(0);
  }
  // The shared state is reset after the frame is destroyed, so nothing written during its
  // destruction reaches the next test.
  void TearDown() override {
    SimRunWorld::TearDown();
    frame.reset();
    CMainFrame::SetStartSettleWait(500);
    AppState::Get().MeasureState = 0;
    AppState::Get().IntegrationStatus = 0;
    AppState::Get().CommFailureReported = false;
    FinishAppLog();
  }
  // n QX7300 connected, `first` sent to the first one before, and the main
  // window.
  bool Connect(int n, const QList<QByteArray>& first = {}) {
    QStringList names;
    for (int i = 0; i < n; ++i) names << QStringLiteral("QX7300");
    if (!StartAndConnect({QStringLiteral("/EQ:") + names.join(QLatin1Char(',')), QStringLiteral("/PORT:0")}, n,
                         "100.0E-03", first))
      return false;
    frame = std::make_unique<CMainFrame>();
    return frame->LoadFrame(128, 0);
  }
  // An unhandled id is recorded as a non-fatal failure, and the untouched state is still returned.
  fw::CmdUI State(fw::UINT id) {
    fw::CmdUI ui(id);
    EXPECT_TRUE(frame->UpdateCommand(ui)) << id;
    return ui;
  }
  bool Enabled(fw::UINT id) { return State(id).Enabled(); }
  void Command(fw::UINT id) { ASSERT_TRUE(frame->OnCommand(id, 0)) << id; }
  QByteArray Ask(int i, const QByteArray& query) { return Control(i).query(query); }

  App app;
  std::unique_ptr<CMainFrame> frame;
};

}  // namespace framesim
