// Dialog bars docked at the top of a frame, and the track bar's
// notifications.
#include <gtest/gtest.h>

#include <QMdiArea>

#include <vector>

#include "UiTestSupport.h"
#include "framework/ui/DialogBar.h"
#include "framework/ui/Frames.h"
#include "framework/ui/TrackBar.h"

namespace {

using fw::CtlKind;

// Builds real frames, dialog bars and a track bar, and checks their layout and the messages they
// send. The bar tests make small templates, dock bars in a frame and compare positions in that
// frame's coordinates. The frame and the scroll host record what reaches them, so the tests can
// tell which commands and scroll codes were passed up, in what order, and which were not.
const fw::DlgTemplate& BarTemplate(int id, int cy) {
  // The list owns the templates until the program ends. Holding them by pointer keeps each address
  // fixed when the vector grows, so references handed out earlier stay valid.
  static std::vector<std::unique_ptr<fw::DlgTemplate>> made;
  made.push_back(std::make_unique<fw::DlgTemplate>(fw::DlgTemplate{
      id, fw::WS_CHILD, 300, cy, nullptr,
      {{1014, CtlKind::Static, 0, "title", 2, 3, 100, 12},
       {1470, CtlKind::PushButton, 0, "go", 120, 3, 40, 14}}}));
  return *made.back();
}

// A frame that records the commands that reach it.
class RecordingFrame : public fw::MDIFrameWnd {
 public:
  // Records the id first, then lets the base class handle the command as usual.
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override {
    commands.push_back(fw::LOWORD(wParam));
    return fw::MDIFrameWnd::OnCommand(wParam, lParam);
  }
  std::vector<int> commands;
};

struct Frame {
  Frame() {
    // The frame is a member of this struct and is freed with it, so it must not delete itself when
    // its window is destroyed.
    frame.SetAutoDelete(false);
    EXPECT_TRUE(frame.CreateFrame(QStringLiteral("PelmoraEfree"), fw::RECT{0, 0, 900, 560}));
    frame.ShowWindow(fw::SW_SHOW);
  }
  ~Frame() { frame.DestroyWindow(); }
  // The top of the MDI area in the frame's coordinates.
  int clientTop() const {
    QMdiArea* mdi = frame.GetMdiArea();
    return mdi->mapTo(frame.GetWidget(), QPoint(0, 0)).y();
  }
  RecordingFrame frame;
};

int TopIn(const fw::Wnd& bar, const fw::Wnd& frame) {
  return bar.GetWidget()->mapTo(frame.GetWidget(), QPoint(0, 0)).y();
}

}  // namespace

TEST(UiDialogBar, BarsStackAtTheTopAndGiveTheirRoomBackAtOnceWhenHidden) {
  Frame f;
  // The first bar finds its template by id, which needs this registration; the second is given its
  // template directly.
  fw::RegisterDialogTemplate(BarTemplate(7160, 25));
  fw::DialogBar first, second;
  ASSERT_TRUE(first.Create(&f.frame, 7160));
  ASSERT_TRUE(second.Create(&f.frame, BarTemplate(7161, 20)));
  EXPECT_EQ(first.GetDlgCtrlID(), 7160);  // the control id is the template id
  EXPECT_EQ(second.GetDlgCtrlID(), 7161);
  EXPECT_EQ(first.GetParent(), &f.frame);
  EXPECT_EQ(first.GetDockingFrame(), &f.frame);

  // Each height is converted on its own: 25 units give 40.625, so 41 pixels, and 20 give 32.5, so
  // 33. With both bars shown the MDI area starts 74 pixels below the first bar's top.
  const int h1 = fw::DluToPixelY(25), h2 = fw::DluToPixelY(20);
  EXPECT_EQ(first.GetWidget()->height(), h1);
  EXPECT_EQ(TopIn(second, f.frame) - TopIn(first, f.frame), h1);
  EXPECT_EQ(f.clientTop() - TopIn(first, f.frame), h1 + h2);
  // The bars take the frame's width.
  EXPECT_EQ(first.GetWidget()->width(), f.frame.GetMdiArea()->width());

  // No event runs between the hide and the checks: the layout is immediate.
  const int top = TopIn(first, f.frame);
  // The second bar moves up into the hidden bar's place, and the MDI area keeps only h2 above it.
  first.ShowBar(false);
  EXPECT_FALSE(first.IsWindowVisible());
  EXPECT_EQ(TopIn(second, f.frame), top);
  EXPECT_EQ(f.clientTop(), top + h2);
  first.ShowBar(true);
  EXPECT_EQ(f.clientTop(), top + h1 + h2);

  EXPECT_FALSE(fw::DialogBar().Create(&f.frame, 7999));  // no such template
  EXPECT_FALSE(fw::DialogBar().Create(nullptr, 7160));
}

TEST(UiDialogBar, CommandsItsMapLeavesGoToTheFrameAndEnterClosesNothing) {
  Frame f;
  fw::DialogBar bar;
  ASSERT_TRUE(bar.Create(&f.frame, BarTemplate(7162, 25)));
  auto* button = dynamic_cast<fw::Button*>(bar.GetDlgItem(1470));
  ASSERT_NE(button, nullptr);
  // The bar has no handler for 1470, so the click must arrive at the frame exactly once.
  button->Click();
  EXPECT_EQ(f.frame.commands, std::vector<int>{1470});
  // IDOK is the command Enter gives in a dialog. The bar must neither close nor pass it on, so the
  // frame's list still holds only 1470.
  bar.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(fw::IDOK, fw::BN_CLICKED), 0);
  EXPECT_TRUE(bar.IsWindowVisible());
  EXPECT_EQ(f.frame.commands, std::vector<int>{1470});
}

namespace {

struct Scroll {
  fw::UINT code;
  fw::UINT pos;
  fw::Wnd* bar;
};

class ScrollHost : public uitest::HostWindow {
 public:
  // Only records the call; the tests read the codes in the order they arrived.
  void OnHScroll(fw::UINT code, fw::UINT pos, fw::Wnd* bar) override { seen.push_back({code, pos, bar}); }
  std::vector<Scroll> seen;
};

}  // namespace

TEST(UiTrackBar, RangeAndPositionFromCodeNotifyNobodyAndUserMovesReachTheParent) {
  ScrollHost host;
  fw::TrackBar slider;
  ASSERT_TRUE(slider.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 10, 310, 35}, &host, 1827));
  EXPECT_EQ(slider.GetRangeMin(), 0);
  EXPECT_EQ(slider.GetRangeMax(), 100);
  slider.SetPos(50);
  // The position 50 lies above the new maximum, so it is pulled down to 9; -3 is likewise raised
  // to 0 below.
  slider.SetRange(0, 9, true);
  EXPECT_EQ(slider.GetPos(), 9);  // kept inside the new range
  slider.SetPos(-3);
  EXPECT_EQ(slider.GetPos(), 0);
  EXPECT_TRUE(host.seen.empty());

  // A user's move sends three notifications in this order: tracking, final position, end. Each one
  // carries the new position 4.
  slider.UserMove(4);
  ASSERT_EQ(host.seen.size(), 3u);
  EXPECT_EQ(host.seen[0].code, fw::TB_THUMBTRACK);
  EXPECT_EQ(host.seen[1].code, fw::TB_THUMBPOSITION);
  EXPECT_EQ(host.seen[2].code, fw::TB_ENDTRACK);
  for (const Scroll& s : host.seen) {
    EXPECT_EQ(s.pos, 4u);
    EXPECT_EQ(s.bar, &slider);
  }

  // An arrow key on the slider itself: one line down, then the end.
  host.seen.clear();
  // Starts from the 4 left by the move above, so one line down gives 5.
  uitest::userKey(slider.GetWidget(), Qt::Key_Right);
  ASSERT_EQ(host.seen.size(), 2u);
  EXPECT_EQ(host.seen[0].code, fw::TB_LINEDOWN);
  EXPECT_EQ(host.seen[0].pos, 5u);
  EXPECT_EQ(host.seen[1].code, fw::TB_ENDTRACK);
  EXPECT_EQ(slider.GetPos(), 5);
}
