/*
 * Gives each main window test a newly loaded CMainFrame and undoes the process-wide settings
 * afterwards. SetUp points the singletons and the two factories at members of the fixture before
 * it builds the frame; TearDown ends the measurement and removes the frame before it takes those
 * settings back. A test drives the frame with Send, which runs the handler at once, and serves
 * posted messages with Deliver. What the frame does in return is read from the counters and lists
 * of the fakes, while their public fields decide how they answer.
 */
#pragma once

// The main window in the test process with a scripted application, scripted
// instruments in the registry and a stand-in for the measurement thread.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "measurement/CMeasure.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureMessageQueue.h"
#include "shell/CMainFrame.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"
#include "support/MeasureThreadStub.h"
#include "support/SharedReconnectDialog.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"

namespace mainframetest {

// A window that records what it gets and answers the questions of the
// frame (WM_QUERY_MEASURE_START, WM_QUERY_LEAVE) with `answer`.
class ViewStub : public QObject, public fw::MessageTarget {
 public:
  // The handle lets the frame address the stub like a real window. The destructor gives it back,
  // so no later message is sent to a destroyed stub.
  ViewStub() { RegisterHandle(this); }
  ~ViewStub() override { UnregisterHandle(); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    got.push_back({message, wParam, lParam});
    // Every message gets the same answer, not just the two queries.
    return answer;
  }
  int Count(fw::UINT message) const {
    int n = 0;
    for (const auto& m : got) n += m.message == message;
    return n;
  }
  struct Message {
    fw::UINT message;
    fw::WPARAM wParam;
    fw::LPARAM lParam;
  };
  std::vector<Message> got;
  // 1 agrees and 0 refuses: a view answering 0 keeps a measurement from starting and keeps its
  // mode from being left.
  fw::LRESULT answer = 1;
};

// The application's services as the frame calls them.
class FrameApp : public FakeApp {
 public:
  // Looks in `windows` first, then in `views`, whose keys have no view number and therefore serve
  // number 0 only. An item view, number 1, must be entered in `windows`, or the result is 0.
  fw::HWND ModeViewWindow(int mode, int slot, int n) const override {
    if (auto w = windows.find({mode, slot, n}); w != windows.end()) return w->second;
    if (n != 0) return 0;
    auto it = views.find({mode, slot});
    return it == views.end() ? 0 : it->second->GetSafeHwnd();
  }
  // Modes other than measure report no open views, whatever measureMask holds.
  unsigned OpenViewMask(int mode) const override { return mode == AppModeMeasure ? measureMask : 0; }
  void RefreshEquipmentUpdateRates() override { ++rateRefreshes; }
  void StopMeasureDataThread() override { ++dataThreadStops; }
  void StopAutoRange(int user) override { autoRangeStops.push_back(user); }
  // A clear of the auto-range windows is recorded as user -1.
  void ClearAutoRangeUsers() override { autoRangeStops.push_back(-1); }
  void CloseModeViews(int mode, int slot) override { closedViews.emplace_back(mode, slot); }
  void SetMeasureEquipment(int index) override { measureEquipment = index; }
  bool OnCmdMsg(fw::UINT id) override {
    // Reports each command as handled and keeps its id, so a test can also prove that none
    // arrived.
    commands.push_back(id);
    return true;
  }

  std::map<std::pair<int, int>, ViewStub*> views;
  // Other windows by mode, slot and view number (asked first).
  std::map<std::tuple<int, int, int>, fw::HWND> windows;
  // The open measure views (OpenViewMask).
  unsigned measureMask = 0;
  int rateRefreshes = 0;
  int dataThreadStops = 0;
  // One list for stops and clears keeps their order visible: -1, 0, 1, 2 is a clear followed by
  // three stops.
  std::vector<int> autoRangeStops;
  std::vector<std::pair<int, int>> closedViews;
  // Starts at -1 so that a later 0 proves the frame has set it.
  int measureEquipment = -1;
  std::vector<fw::UINT> commands;
};

// A scripted instrument whose status clear and reconnect capability the
// test sees and sets.
class Instrument : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  int SetStatusClear() override {
    ++statusClears;
    return 0;
  }
  // With false, a communication failure in a run takes the frame offline instead of opening the
  // reconnect dialog.
  bool IsCapability352() const override { return reconnects; }
  std::atomic<int> statusClears{0};
  bool reconnects = true;
};

class MainFrameWorld : public ::testing::Test {
 public:
  void SetUp() override {
    testlog::Start(LogDebug);
    // The folders come first because the settings path handed to AppState below is read from cfg.
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    AppState::Get().SetSettingsFilePath(cfg.SettingsFilePath);
    AppState::Get().CommFailureReported = false;
    MeasureFrame::Get().Reset();
    ClearMeasureMessages();
    // The factory captures this fixture and the stub keeps the address of `pending`, so TearDown
    // must remove the factory before the fixture goes.
    SetMeasureThreadFactory([this](CMeasure&) { return std::make_unique<MeasureThreadStub>(&pending); });
    SetReconnectDialogFactory(SharedReconnectDialog::Factory(dialog));
    // No settling time in tests; TearDown puts 500 back.
    CMainFrame::SetStartSettleWait(0);
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->LoadFrame(128, 0));
    // Kept apart because a closed frame deletes itself, after which the pointer cannot be asked
    // whether the window still exists.
    frameHwnd = frame->GetSafeHwnd();
  }
  void TearDown() override {
    // The measurement is ended while the frame still exists. A test may have left a run going.
    if (CMeasure* m = MeasureFrame::Get().Measure(0)) m->StopMeasure(2);
    // A destroyed frame has deleted itself.
    if (frame && !fw::IsWindow(frameHwnd)) (void)frame.release();
    frame.reset();
    // Serves what is still posted while the configuration and the factories are in place.
    Deliver();
    SetReconnectDialogFactory(nullptr);
    SetMeasureThreadFactory(nullptr);
    CMainFrame::SetStartSettleWait(500);
    cfg.ClearEquipments();
    ClearMeasureMessages();
    MeasureFrame::Get().Reset();
    AppState::Get().MeasureState = 0;
    AppState::Get().IntegrationStatus = 0;
    AppState::Get().CommFailureReported = false;
    // cfg is a member of the fixture, so the global pointer to it must not outlive the test.
    AppServices::Get().SetConfig(nullptr);
    AppState::Get().SetSettingsFilePath(QString());
    FinishAppLog();
  }

  // A registered, connected instrument of `model` at `index`.
  Instrument* Add(int index, int model = 7) {
    // Names count from one: index 0 gives "eq1". The registry receives the raw pointer, and the
    // tests use it without deleting it.
    auto* eq = new Instrument(QStringLiteral("eq%1").arg(index + 1));
    eq->Connected = true;
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = model;
    e.Equipment = eq;
    cfg.PutEquipmentEntry(index, e);
    return eq;
  }
  // Replaces the whole settings file with these raw bytes. Call it before the action that reads
  // the file, such as a measurement start.
  void WriteSettings(const QByteArray& lines) {
    QDir().mkpath(QFileInfo(cfg.SettingsFilePath).absolutePath());
    QFile f(cfg.SettingsFilePath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines);
  }
  static void Deliver() {
    // Handling a posted message may post another, so three rounds also serve short chains of them.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
  }
  fw::LRESULT Send(fw::UINT message, fw::WPARAM wParam = 0, fw::LPARAM lParam = 0) {
    return frame->SendMessage(message, wParam, lParam);
  }
  bool Enabled(fw::UINT id) {
    fw::CmdUI ui(id);
    // A command that the frame does not know fails the test here instead of passing as disabled.
    EXPECT_TRUE(frame->UpdateCommand(ui));
    return ui.Enabled();
  }
  static int State() { return AppState::Get().MeasureState.load(); }
  // Needs an existing controller; TearDown, in contrast, checks for null.
  static CMeasure& Controller() { return *MeasureFrame::Get().Measure(0); }

  FrameApp app;
  CConfigData cfg;
  // True plays a thread that is reconnecting: end reports then leave the run alone, and OK brings
  // the dialog back unless the reconnect was given up.
  std::atomic<bool> pending{false};
  // Shared with the factory, so a test can still examine the dialog after the frame has closed it.
  std::shared_ptr<HeadlessReconnectDialog> dialog = std::make_shared<HeadlessReconnectDialog>();
  // Declared after the members it uses, so it would be destroyed before them.
  std::unique_ptr<CMainFrame> frame;
  fw::HWND frameHwnd = 0;
};

}  // namespace mainframetest
