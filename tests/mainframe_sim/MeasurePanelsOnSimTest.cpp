// The measure-side panels on simulated QX7300s, read through the
// simulator's traffic log: the integration panel while measuring and the
// integration setup dialog sent to instruments of different sizes and
// kinds.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FrameSimWorld.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "measurement/MeasureFrame.h"
#include "panes/CIntegSetupDlg.h"
#include "panes/CMeasureEquipment.h"
#include "panes/CMeasureIntegrate.h"
#include "shell/ModeBars.h"
#include "shell/ShellWindowClasses.h"
#include "support/TestEnv.h"

using framesim::FrameSimWorld;

namespace {

// Drives the main window against simulated instruments and checks the panels by the commands that
// reach the simulator's log. Open starts the simulator, connects and then builds the window. Run
// serves messages until a condition holds. A test takes Mark before the step it examines and hands
// it to SentTo, so commands logged earlier are not counted. SetupOk fills and confirms the
// integration setup dialog through a modal hook. The measure bar's pick is process-wide state, so
// TearDown puts it back for the next test.
class MeasurePanelsOnSim : public FrameSimWorld {
 public:
  void TearDown() override {
    fw::SetModalHook(nullptr);
    // The frame is null when Open gave up before building the window. A measurement still going is
    // stopped and served until its state is 0 before the base class tears down the rest.
    if (frame && AppState::Get().MeasureState.load() != 0) {
      frame->OnMeasureStop();
      Run([] { return AppState::Get().MeasureState.load() == 0; });
    }
    MeasureFrame::Get().MeasureBarEquipment = 1;
    MeasureFrame::Get().MeasureBarElement = 1;
    FrameSimWorld::TearDown();
  }
  // The simulator with `args` and a traffic log, n instruments at `rate`,
  // and the main window.
  bool Open(QStringList args, int n, const QByteArray& rate, const QList<QByteArray>& first = {}) {
    traffic = QDir(testenv::makeDir(QStringLiteral("sim"))).filePath(QStringLiteral("traffic.log"));
    args << QStringLiteral("/PORT:0") << QStringLiteral("/LOG:\"%1\"").arg(traffic);
    if (!StartAndConnect(args, n, rate, first)) return false;
    frame = std::make_unique<CMainFrame>();
    return frame->LoadFrame(128, 0);
  }
  // Serves the window until done() (bounded); the measurement's end
  // reports go on to the main window.
  bool Run(const std::function<bool()>& done, int boundMs = 30000) {
    return Serve(
        [&] {
          // Starts where the last call ended, so an end report is posted to the window once even
          // when a test calls Run several times. The forwarding comes before done() is asked.
          for (std::size_t i = forwarded_; i < messages.size(); ++i)
            if (messages[i].code == static_cast<int>(fw::WM_MEASURE_END))
              fw::PostMessage(frame->GetSafeHwnd(), fw::WM_MEASURE_END, 0, 0);
          forwarded_ = messages.size();
          return done();
        },
        boundMs);
  }
  // The integration and analog-output commands instrument `i` (from 0) was
  // sent since `from` (a size of the log).
  QList<QByteArray> SentTo(int i, qsizetype from) const {
    QFile f(traffic);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The log numbers instruments from 1, so i = 0 looks for " [1] ". The brackets keep instrument
    // 1 from matching a line of instrument 11.
    const QByteArray tag = " [" + QByteArray::number(i + 1) + "] ";
    QList<QByteArray> out;
    for (const QByteArray& line : f.readAll().mid(from).split('\n'))
      if (line.contains(tag) && (line.contains(":INTEG") || line.contains(":AOUT"))) out << line;
    return out;
  }
  // A byte offset into the log. A new QFileInfo is made for each call, so the size is read afresh
  // and not taken from a cached value.
  qsizetype Mark() const { return QFileInfo(traffic).size(); }
  static bool AnyContains(const QList<QByteArray>& lines, const QByteArray& text) {
    for (const QByteArray& l : lines)
      if (l.contains(text)) return true;
    return false;
  }
  // Opens the integration setup through the main window's command, lets
  // `edit` fill it and presses OK.
  int SetupOk(const std::function<void(CIntegSetupDlg&)>& edit) {
    int opened = 0;
    // The hook answers in place of a user and refers to locals of this call, so it is removed
    // before the method returns. Dialogs with another template are cancelled uncounted, and the
    // template check is what makes the static_cast below valid.
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      if (d.GetTemplateId() != 219) return fw::IDCANCEL;
      ++opened;
      auto& dialog = static_cast<CIntegSetupDlg&>(d);
      edit(dialog);
      // The settings go out through the OK button's own click; the hook's return value is IDCANCEL
      // for either kind of dialog.
      static_cast<fw::Button*>(d.GetDlgItem(fw::IDOK))->Click();
      return fw::IDCANCEL;
    });
    Command(CMainFrame::kCmdIntegSetup);
    fw::SetModalHook(nullptr);
    return opened;
  }

  QString traffic;

 private:
  std::size_t forwarded_ = 0;
};

std::string Lines(const QList<QByteArray>& lines) { return lines.join('\n').toStdString(); }

TEST_F(MeasurePanelsOnSim, WhileMeasuringThePanelFollowsTheMeasuredStatesWithoutAsking) {
  ASSERT_TRUE(Open({QStringLiteral("/EQ:QX7300")}, 1, "100.0E-03")) << sim.errors().toStdString();
  // Element-by-element integration, set as the setting panels set it.
  EquipmentEntry entry;
  ASSERT_TRUE(AppServices::Get().Config()->GetEquipmentEntry(0, entry) && entry.Equipment);
  IntegrateGroup independent;
  independent.Mask = 0x200;
  independent.Element = 1;
  independent.Independent = 1;
  ASSERT_EQ(entry.Equipment->SetIntegrate(&independent), 0);
  ASSERT_EQ(Ask(0, ":INTEG:IND?"), "1");
  CMeasureIntegrate* panel = frame->IntegrationPanel();
  ASSERT_NE(panel, nullptr);
  panel->createElementButtons(0);
  ASSERT_EQ(panel->ElementCount, 4);
  // Sent over the simulator's control connection, not through the panel, so the panel has to learn
  // of the start from elsewhere.
  Control(0).send(":INTEG:STAR 3");
  ASSERT_EQ(Ask(0, ":INTEG:STAT? 3"), "STAR");

  frame->OnMeasureStart();
  ASSERT_EQ(AppState::Get().MeasureState.load(), 1);
  // Indexed from 0: measured[2] is element 3.
  auto& measured = MeasureFrame::Get().ElementIntegrateStates;
  constexpr int kStarted = 2;
  constexpr int kStopped = 3;
  ASSERT_TRUE(Run([&] { return measured[2].load() == kStarted; })) << "the measured state words carry element 3";

  // Taken after the state has arrived, so queries sent while the measurement was starting do not
  // count against the panel.
  const qsizetype mark = Mark();
  panel->OnRefreshTick();
  EXPECT_EQ(panel->States[2], kStarted);
  EXPECT_EQ(panel->States[0], measured[0].load());
  // Element 1 was not started, so a panel showing one state for the whole instrument would fail
  // here.
  EXPECT_NE(panel->States[0], kStarted);

  Control(0).send(":INTEG:STOP 3");
  ASSERT_TRUE(Run([&] { return measured[2].load() == kStopped; }));
  panel->OnRefreshTick();
  EXPECT_EQ(panel->States[2], kStopped);
  EXPECT_TRUE(panel->IsRefreshTimerRunning());

  const QList<QByteArray> sent = SentTo(0, mark);
  // The log since the mark covers both refresh ticks, the one after the start and the one after
  // the stop.
  EXPECT_FALSE(AnyContains(sent, ":INTEG:STAT?")) << Lines(sent);
  EXPECT_TRUE(app.boxes.empty());
}

TEST_F(MeasurePanelsOnSim, AnElementPickedInTheBarsPopupMovesTheBarTheRangesAndTheIntegrationSetupToIt) {
  RegisterWindowClasses();  // the bars' pop-up is the equipment page
  ASSERT_TRUE(Open({QStringLiteral("/EQ:QX7300")}, 1, "100.0E-03")) << sim.errors().toStdString();
  // Element 3 on another voltage range than element 1.
  const QByteArray first = Ask(0, ":INP:VOLT:RANG:ELEM1?");
  // Picks a range that differs from element 1's: "60" or "60.0" sends element 3 to 300, while
  // "600" does not match "60." and sends it to 60.
  Control(0).send(first == "60" || first.startsWith("60.") ? ":INP:VOLT:RANG:ELEM3 300" : ":INP:VOLT:RANG:ELEM3 60");
  ASSERT_NE(Ask(0, ":INP:VOLT:RANG:ELEM3?"), first);
  EquipmentEntry entry;
  ASSERT_TRUE(AppServices::Get().Config()->GetEquipmentEntry(0, entry) && entry.Equipment);
  // The range was changed over the control connection, so the equipment object loads its settings
  // again before GetRange is asked.
  entry.Equipment->Load();
  auto rangeText = [&](int element) {
    RangeGroup range;
    range.FieldMask = 0xFFFF;
    range.ElementNumber = element;
    entry.Equipment->GetRange(&range);
    // The readout draws the range's number; its unit is the readout's mark.
    QString number = range.VoltageRangeText;
    while (!number.isEmpty() && number.back().isLetter()) number.chop(1);
    return number;
  };
  // With equal texts the readout check after the click could not tell the two elements apart.
  ASSERT_NE(rangeText(3), rangeText(1));

  auto* bar = dynamic_cast<CDialogBarMeasure*>(frame->ModeBar(AppModeMeasure));
  ASSERT_NE(bar, nullptr);
  frame->ShowModeBar(AppModeMeasure, true);
  ASSERT_TRUE(Run([&] { return bar->Readouts[0].text == rangeText(1); }));
  auto* popup = dynamic_cast<CMeasureEquipment*>(bar->Popup());
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->ButtonCount(), 4);

  const QImage elementOne = bar->ElementTarget.Badge();
  ASSERT_FALSE(elementOne.isNull());
  const fw::RECT zone = bar->TargetZone();
  uitest::userClick(bar->GetWidget(), QPointF(zone.left + 5, (zone.top + zone.bottom) / 2));
  ASSERT_EQ(bar->PopupState(), 0);
  CSettingButton& el3 = popup->Button(2);
  ASSERT_EQ(el3.element, 3);
  ASSERT_TRUE(el3.button.IsWindowEnabled());
  uitest::userClick(el3.button.GetWidget());
  // The bar counts from 0 and MeasureFrame from 1, so element 3 is 2 here and 3 in
  // MeasureBarElement.
  ASSERT_TRUE(Run([&] { return bar->Element == 2; }));
  EXPECT_EQ(bar->Equipment, 0);
  EXPECT_EQ(bar->Readouts[0].text, rangeText(3));
  const QImage shown = bar->ElementTarget.Badge();
  EXPECT_NE(shown, elementOne);
  // Draws the badge for element index 2 directly as the reference; the image under test was taken
  // beforehand because this call replaces it.
  bar->ElementTarget.CreateMeasureTarget(-1, 2);
  EXPECT_EQ(shown, bar->ElementTarget.Badge()) << "the badge marks element 3";
  EXPECT_EQ(popup->GetSelectedId(), el3.commandId) << "the rebuilt pop-up keeps the pick";
  EXPECT_EQ(MeasureFrame::Get().MeasureBarEquipment.load(), 1);
  EXPECT_EQ(MeasureFrame::Get().MeasureBarElement.load(), 3);

  // The integration setup's element settings go to the element picked.
  const qsizetype mark = Mark();
  EXPECT_EQ(SetupOk([](CIntegSetupDlg& d) { d.ModeCombo.SetCurSel(2); }), 1);
  const QList<QByteArray> sent = SentTo(0, mark);
  // The trailing space matches a setting with its value and leaves out a query such as
  // ":INTEG:WPTY:ELEM3?".
  EXPECT_TRUE(AnyContains(sent, ":INTEG:WPTY:ELEM3 ")) << Lines(sent);
  EXPECT_FALSE(AnyContains(sent, ":INTEG:WPTY:ELEM1 ")) << Lines(sent);
  EXPECT_TRUE(app.boxes.empty());
}

TEST_F(MeasurePanelsOnSim, SetupOkReachesEveryInstrumentAndTheElementSettingsOnlyThoseWithTheElement) {
  ASSERT_TRUE(Open({QStringLiteral("/EQ:QX7306,QX7302")}, 2, "100.0E-03")) << sim.errors().toStdString();
  // Element 6 is one the first instrument has and the second lacks.
  MeasureFrame::Get().MeasureBarElement = 6;
  const qsizetype mark = Mark();
  EXPECT_EQ(SetupOk([](CIntegSetupDlg& d) {
              d.ModeCombo.SetCurSel(2);  // R-Normal
              d.TimerEdit.SetWindowText(QStringLiteral("000010203"));
            }),
            1);
  for (int i : {0, 1}) {
    const QList<QByteArray> sent = SentTo(i, mark);
    SCOPED_TRACE(i);
    EXPECT_TRUE(AnyContains(sent, ":INTEG:MODE RNOR")) << Lines(sent);
    EXPECT_TRUE(AnyContains(sent, ":INTEG:TIM")) << Lines(sent);
    EXPECT_TRUE(AnyContains(sent, ":INTEG:RTIM")) << Lines(sent);
    // Comparing with i == 0 demands the command on the first instrument and its absence on the
    // second.
    EXPECT_EQ(AnyContains(sent, ":INTEG:WPTY:ELEM6 "), i == 0) << Lines(sent);
    EXPECT_EQ(AnyContains(sent, ":INTEG:QMOD:ELEM6 "), i == 0) << Lines(sent);
    // Holds trivially for the first instrument; for the second it rules out the setting for any
    // element, not just 6.
    EXPECT_FALSE(AnyContains(sent, ":INTEG:WPTY:ELEM") && i == 1) << Lines(sent);
  }
  EXPECT_EQ(Ask(0, ":INTEG:MODE?"), "RNOR");
  EXPECT_EQ(Ask(1, ":INTEG:MODE?"), "RNOR");
  // The message is evaluated only if the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
}

TEST_F(MeasurePanelsOnSim, AnAutoRateInstrumentGetsOnlyTheTimersAndTheQMode) {
  // Set before Open, because the connection is made in there.
  modelKind = 14;
  ASSERT_TRUE(Open({QStringLiteral("/EQ:QX7300E"), QStringLiteral("/OPT:DA")}, 1, "AUTO"))
      << sim.errors().toStdString();
  const qsizetype mark = Mark();
  EXPECT_EQ(SetupOk([](CIntegSetupDlg& d) {
              // A mode is chosen here as well, so the missing mode command below comes from the
              // kind of instrument and not from an untouched dialog.
              d.ModeCombo.SetCurSel(2);
              d.TimerEdit.SetWindowText(QStringLiteral("000010203"));
            }),
            1);
  const QList<QByteArray> sent = SentTo(0, mark);
  EXPECT_TRUE(AnyContains(sent, ":INTEG:TIM")) << Lines(sent);
  EXPECT_TRUE(AnyContains(sent, ":AOUT:NORM:IRT ")) << Lines(sent);
  EXPECT_TRUE(AnyContains(sent, ":INTEG:QMOD:ELEM1 ")) << Lines(sent);
  // ":INTEG:MODE " ends in a space and still permits the query ":INTEG:MODE?"; the other three
  // also rule out queries.
  for (const char* other : {":INTEG:MODE ", ":INTEG:RTIM", ":INTEG:WPTY", ":INTEG:ACAL"})
    EXPECT_FALSE(AnyContains(sent, other)) << other << '\n' << Lines(sent);
  EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().text.toStdString();
}

}  // namespace
