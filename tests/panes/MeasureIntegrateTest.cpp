// The integration pop-up on a scripted instrument: the state table of each
// row, the object marks, the start, stop and reset requests to the main
// window with only the row's elements marked, the inert seventh row, and
// the refresh timer's life.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/WindowHandles.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Images.h"
#include "framework/ui/UiTestSupport.h"
#include "measurement/MeasureFrame.h"
#include "panes/CMeasureIntegrate.h"
#include "support/DialogLayout.h"
#include "support/FakeEquipment.h"
#include "support/TestEnv.h"

namespace {

// An instrument that keeps the object marks it is given and answers its
// scripted states.
class IntegInstrument : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  // The base call runs first so that the request still reaches the fake's log, which the tick test
  // reads; the scripted marks and states then overwrite whatever it filled in.
  int GetIntegrate(IntegrateGroup* r) override {
    FakeEquipment::GetIntegrate(r);
    r->ElementSelect = selected;
    r->States = states;
    return 0;
  }
  // A negative Element replaces all seven marks at once, while 1 to 7 copies just that element's
  // mark, at index Element - 1. Element 3 thus writes selected[2] and leaves its neighbours alone.
  int SetIntegrate(IntegrateGroup* r) override {
    FakeEquipment::SetIntegrate(r);
    if (r->Element < 0)
      selected = r->ElementSelect;
    else
      selected[static_cast<size_t>(r->Element - 1)] = r->ElementSelect[static_cast<size_t>(r->Element - 1)];
    return 0;
  }
  std::array<std::uint8_t, 7> selected{};
  std::array<int, 7> states{};
};

// Writes the first n flags as digits, element 1 leftmost: {1, 0, 1, 1} with n = 4 gives "1011". n
// must not exceed 7, the size of the array.
QString Marks(const std::array<std::uint8_t, 7>& flags, int n) {
  QString out;
  for (int i = 0; i < n; ++i) out += QChar(flags[static_cast<size_t>(i)] ? '1' : '0');
  return out;
}

// A main window that notes each integration request with the object marks
// the instrument held at that moment.
class FrameStub : public QObject, public fw::MessageTarget {
 public:
  // Registering gives the stub the handle that SetUp stores as the main window, so the panel's
  // requests arrive in WindowProc.
  FrameStub() { RegisterHandle(this); }
  ~FrameStub() override { UnregisterHandle(); }
  // The marks are read while the request is being handled, because the panel puts the user's marks
  // back afterwards and a later look would miss the temporary ones. An entry holds name, wParam
  // and marks, such as "start 0 0010". Other messages leave no entry but get the same answer of 1.
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM) override {
    const char* name = message == fw::WM_INTEG_START   ? "start"
                       : message == fw::WM_INTEG_STOP  ? "stop"
                       : message == fw::WM_INTEG_RESET ? "reset"
                                                       : nullptr;
    if (name && eq) requests << QStringLiteral("%1 %2 %3").arg(name).arg(wParam).arg(Marks(eq->selected, count));
    return 1;
  }
  // A borrowed pointer set by Add; while it is null no request is noted.
  IntegInstrument* eq = nullptr;
  int count = 0;
  QStringList requests;
};

class MeasureIntegratePanel : public ::testing::Test {
 public:
  void SetUp() override {
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    AppState::Get().MainWindow = frame.GetSafeHwnd();
    AppState::Get().MeasureState = 0;
  }
  // The panel goes first, while the config and the main window it was opened with are still in
  // place. The measure state and the element states live in shared objects that outlast the
  // fixture, so they are zeroed here to keep one test's values out of the next.
  void TearDown() override {
    panel.reset();
    AppState::Get().MainWindow = 0;
    AppState::Get().MeasureState = 0;
    for (auto& s : MeasureFrame::Get().ElementIntegrateStates) s = 0;
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
  }
  // The index counts from 0 and the name from 1, so index 0 becomes "eq1", the prefix seen in the
  // log. The scripted GetElementNum decides how many element rows the panel builds. The frame
  // follows the instrument added last.
  IntegInstrument* Add(int index, int elements) {
    auto* eq = new IntegInstrument(QStringLiteral("eq%1").arg(index + 1));
    eq->Value(QStringLiteral("GetElementNum"), elements);
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = eq;
    cfg.PutEquipmentEntry(index, e);
    frame.eq = eq;
    frame.count = elements;
    return eq;
  }
  // Takes the zero-based index that was given to Add. The fixture keeps the panel, so the returned
  // reference lasts until TearDown or the next Open.
  CMeasureIntegrate& Open(int equipment) {
    panel = std::make_unique<CMeasureIntegrate>();
    EXPECT_TRUE(panel->CreatePanel(nullptr));
    panel->createElementButtons(equipment);
    return *panel;
  }
  // ASSERT_NE leaves this helper alone: a missing button fails the test, but the test body carries
  // on after the call.
  void Click(int row, int column) {
    CMeasureIntegrate::Button* b = panel->ButtonAt(row, column);
    ASSERT_NE(b, nullptr);
    b->Click();
  }
  // Status image, then the Start, Stop and Reset marks of a row.
  std::array<int, 4> RowState(int row) {
    // Column 0 is the status, 1 the object, 2 Start, 3 Stop and 4 Reset. The buttons are used
    // without a null check, so the row must be one that Open has built.
    return {panel->ButtonAt(row, 0)->normalIcon, panel->ButtonAt(row, 2)->GetCheck(),
            panel->ButtonAt(row, 3)->GetCheck(), panel->ButtonAt(row, 4)->GetCheck()};
  }

  CConfigData cfg;
  FrameStub frame;
  std::unique_ptr<CMeasureIntegrate> panel;
};

TEST_F(MeasureIntegratePanel, StateTable) {
  // Each expected row is picture, Start, Stop, Reset. State 1, for instance, gives picture 549
  // with Stop and Reset marked and Start not. Codes 6 and -1 lie outside the states 0 to 5 and
  // must give picture 0 with nothing marked.
  const struct {
    int code;
    std::array<int, 4> row;
  } cases[] = {
      {0, {546, 1, 0, 0}}, {1, {549, 0, 1, 1}}, {2, {547, 0, 1, 0}}, {3, {548, 1, 0, 1}},
      {4, {550, 0, 0, 1}}, {5, {551, 0, 0, 1}}, {6, {0, 0, 0, 0}},   {-1, {0, 0, 0, 0}},
  };
  IntegInstrument* eq = Add(0, 2);
  Open(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // Element 2 stays in state 0 in every round, so row 2 shows whether a change of element 1
    // spills over into its neighbour.
    eq->states = {c.code, 0};
    panel->Refresh();
    EXPECT_EQ(RowState(1), c.row);
    // The All row shows element 1's state and offers every command.
    EXPECT_EQ(RowState(0), (std::array<int, 4>{c.row[0], 1, 1, 1}));
    EXPECT_EQ(RowState(2), (std::array<int, 4>{546, 1, 0, 0}));
  }
}

TEST_F(MeasureIntegratePanel, RowsAndSize) {
  Add(0, 4);
  Open(0);
  // Row 0 is the All row, so four elements fill rows 0 to 4, and the rows from 5 on have neither
  // header nor buttons.
  for (int r = 0; r < CMeasureIntegrate::kRows; ++r) {
    EXPECT_EQ(panel->Header(r) != nullptr, r <= 4) << r;
    EXPECT_EQ(panel->ButtonAt(r, 4) != nullptr, r <= 4) << r;
  }
  EXPECT_EQ(panel->Header(3)->GetWindowText(), QStringLiteral("Element3"));
  // The ids run row by row, five to a row from 2001: 2001 + 2 * 5 + 3 = 2014. The label of the
  // same cell lies 40 higher, at 2054.
  EXPECT_EQ(panel->ButtonAt(2, 3)->command, 2014);
  EXPECT_EQ(panel->LabelAt(2, 3)->GetWindowText(), QStringLiteral("Stop"));
  EXPECT_EQ(panel->LabelAt(2, 3)->GetDlgCtrlID(), 2054);
  fw::RECT last;
  // GetWindowRect answers in screen coordinates, so the rectangle is moved into the panel's own
  // before it is compared with the width. The panel ends 14 past its last column.
  panel->ButtonAt(0, 4)->GetWindowRect(&last);
  panel->ScreenToClient(&last);
  EXPECT_EQ(panel->GetPanelWidth(), last.right + 14);
  EXPECT_EQ(panel->Header(2)->GetWidget()->width(), panel->GetPanelWidth());
  panel->ShowWindow(fw::SW_SHOW);
  const QStringList problems = dlglayout::Problems(*panel);
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
  dlglayout::SavePicture(*panel, QStringLiteral("dialog-1611"));
}

TEST_F(MeasureIntegratePanel, BandsAndLabelsPaintTheirColoursAndButtonsTheirPictures) {
  Add(0, 1);
  Open(0);
  const struct {
    CSettingBanner* band;
    fw::COLORREF text, back;
    int mode;
    fw::UINT format;
  } cases[] = {
      {panel->Header(0), 0xFFFFFF, 0x150088, 0, fw::DT_LEFT},
      {panel->Header(1), 0xFFFFFF, 0x150088, 0, fw::DT_LEFT},
      {panel->LabelAt(0, 0), 0, 0xA393FF, 1, fw::DT_CENTER},
      {panel->LabelAt(1, 4), 0, 0xA393FF, 1, fw::DT_CENTER},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.band, nullptr);
    SCOPED_TRACE(c.band->GetDlgCtrlID());
    EXPECT_EQ(c.band->textColor, c.text);
    // Equal start and end colours make the band a flat fill, so a single pixel can stand for its
    // ground.
    EXPECT_EQ(c.band->startColor, c.back);
    EXPECT_EQ(c.band->endColor, c.back);
    EXPECT_EQ(c.band->mode, c.mode);
    EXPECT_EQ(c.band->textFormat, c.format);
    // A corner pixel is the band's colour: the band paints itself.
    EXPECT_EQ(c.band->GetWidget()->grab().toImage().pixelColor(1, 1), fw::ToQColor(c.back));
  }
  for (int column = 0; column < CMeasureIntegrate::kColumns; ++column) {
    EXPECT_EQ(panel->ButtonAt(1, column)->flatStyle, CMFCButtonEx::StyleSemiFlat) << column;
    // Captions wider than the label's room at the dialog font get a
    // smaller one.
    const CSettingBanner* label = panel->LabelAt(1, column);
    ASSERT_NE(label->font, nullptr);
    EXPECT_LT(QFontMetrics(label->font->qfont()).horizontalAdvance(label->ShownCaption()),
              QFontMetrics(fw::DialogFont()).horizontalAdvance(label->ShownCaption()))
        << label->ShownCaption().toStdString();
  }
  // The picture shown follows the check.
  CMeasureIntegrate::Button* object = panel->ButtonAt(1, 1);
  object->SetMark(0);
  EXPECT_EQ(object->CurrentIcon(), fw::LoadIconImage(545));
  object->SetMark(1);
  EXPECT_EQ(object->CurrentIcon(), fw::LoadIconImage(544));
  // Two null images would compare equal as well, so this makes sure that a picture was really
  // loaded.
  EXPECT_FALSE(object->CurrentIcon().isNull());
}

TEST_F(MeasureIntegratePanel, CommandsMarkOnlyTheirElementsAndRestoreTheObjects) {
  const struct {
    int row, column;
    const char* request;
  } cases[] = {
      {3, 2, "start 0 0010"}, {3, 3, "stop 0 0010"}, {1, 4, "reset 0 1000"},
      {0, 2, "start 0 1111"}, {0, 3, "stop 0 1111"}, {0, 4, "reset 0 1111"},
  };
  IntegInstrument* eq = Add(0, 4);
  Open(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request);
    // The user's choice "1011" differs from each requested pattern, so both the temporary marks
    // and their return show. It is set anew each round, and Refresh lets the panel ask the
    // instrument again before the click.
    eq->selected = {1, 0, 1, 1};
    panel->Refresh();
    frame.requests.clear();
    Click(c.row, c.column);
    // Comparing the whole list also catches a request that is sent twice.
    EXPECT_EQ(frame.requests, QStringList{QString::fromLatin1(c.request)});
    EXPECT_EQ(Marks(eq->selected, 4), QStringLiteral("1011"));
  }
}

TEST_F(MeasureIntegratePanel, ObjectButtonsSetTheMarks) {
  IntegInstrument* eq = Add(0, 3);
  Open(0);
  Click(2, 1);
  EXPECT_EQ(Marks(eq->selected, 3), QStringLiteral("010"));
  // One mark out of three does not check the All row's object button. The next click on it marks
  // all three elements, including the one already set, and a further click clears them all.
  EXPECT_EQ(panel->ButtonAt(0, 1)->GetCheck(), 0);
  Click(0, 1);
  EXPECT_EQ(Marks(eq->selected, 3), QStringLiteral("111"));
  EXPECT_EQ(panel->AllObject, 1);
  EXPECT_EQ(panel->ButtonAt(2, 1)->normalIcon, 545);
  EXPECT_EQ(panel->ButtonAt(2, 1)->checkedIcon, 544);
  Click(0, 1);
  EXPECT_EQ(Marks(eq->selected, 3), QStringLiteral("000"));
  // Object clicks write to the instrument directly, with no request to the main window.
  EXPECT_TRUE(frame.requests.isEmpty());
}

TEST_F(MeasureIntegratePanel, SeventhRowIsInert) {
  IntegInstrument* eq = Add(0, 7);
  Open(0);
  ASSERT_NE(panel->ButtonAt(7, 0), nullptr);
  EXPECT_EQ(panel->ButtonAt(7, 4)->command, 2040);
  // Cleared after Open, so that whatever building the panel asked of the instrument does not count
  // against the clicks.
  eq->ClearLog();
  for (int c = 0; c < CMeasureIntegrate::kColumns; ++c) Click(7, c);
  EXPECT_TRUE(frame.requests.isEmpty());
  EXPECT_TRUE(eq->Sent<IntegrateGroup>().empty());
  EXPECT_FALSE(eq->Log().join(QLatin1Char('\n')).contains(QStringLiteral("SetIntegrate")));
}

TEST_F(MeasureIntegratePanel, DeactivationHidesAndStopsTheTimer) {
  Add(0, 2);
  Open(0);
  EXPECT_TRUE(panel->IsRefreshTimerRunning());
  panel->ShowWindow(fw::SW_SHOW);
  // In WM_ACTIVATE a wParam of 1 means the window becomes active and 0 that it loses activation;
  // the second alone hides the panel.
  panel->SendMessage(fw::WM_ACTIVATE, 1, 0);
  EXPECT_TRUE(panel->IsWindowVisible());
  panel->SendMessage(fw::WM_ACTIVATE, 0, 0);
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_FALSE(panel->IsRefreshTimerRunning());
  // Building the rows again restarts the timer, so a panel used after being hidden refreshes once
  // more.
  panel->createElementButtons(0);
  EXPECT_TRUE(panel->IsRefreshTimerRunning());
}

TEST_F(MeasureIntegratePanel, TickFollowsTheMeasurementWithoutAsking) {
  IntegInstrument* eq = Add(0, 2);
  Open(0);
  AppState::Get().MeasureState = 1;
  MeasureFrame::Get().ElementIntegrateStates[0] = 2;
  MeasureFrame::Get().ElementIntegrateStates[1] = 3;
  eq->ClearLog();
  // Called directly, so the test does not wait for the timer. While measuring, the states come
  // from ElementIntegrateStates, where index 0 is element 1: states 2 and 3 give pictures 547 and
  // 548, and the All row follows element 1.
  panel->OnRefreshTick();
  EXPECT_TRUE(eq->Log().isEmpty());
  EXPECT_EQ(panel->ButtonAt(1, 0)->normalIcon, 547);
  EXPECT_EQ(panel->ButtonAt(2, 0)->normalIcon, 548);
  EXPECT_EQ(panel->ButtonAt(0, 0)->normalIcon, 547);

  AppState::Get().MeasureState = 0;
  eq->states = {4, 5};
  panel->OnRefreshTick();
  // With no measurement running the instrument is asked, once for all rows, with element -1.
  EXPECT_EQ(eq->Log(), QStringList{QStringLiteral("eq1 GetIntegrate mask=0x420 element=-1")});
  EXPECT_EQ(panel->ButtonAt(2, 0)->normalIcon, 551);
  EXPECT_TRUE(panel->IsRefreshTimerRunning());

  // Without an instrument a tick changes nothing.
  cfg.DropEquipmentEntries();
  delete eq;
  // The stub would otherwise keep a pointer to the deleted instrument and read its marks on the
  // next request.
  frame.eq = nullptr;
  panel->OnRefreshTick();
  EXPECT_EQ(panel->ButtonAt(2, 0)->normalIcon, 551);
  Click(1, 2);
  EXPECT_TRUE(frame.requests.isEmpty());
}

}  // namespace
