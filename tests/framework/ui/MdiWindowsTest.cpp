// MDI child frames: their placement (show state and normal rectangle, kept
// while maximised), the stacking order and moving a frame to the bottom,
// and the horizontal tile.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "UiTestSupport.h"
#include "framework/ui/Frames.h"

namespace mdi_windows_test_names {

using namespace uitest;

namespace {

struct MdiFixture : testing::Test {
  void SetUp() override {
    frame.SetAutoDelete(false);
    ASSERT_TRUE(frame.CreateFrame(QStringLiteral("MDI"), fw::RECT{0, 0, 900, 600}));
    fw::SetMainWnd(&frame);
    frame.ShowWindow(fw::SW_SHOW);
    for (int i = 0; i < 3; ++i) {
      auto* child = new fw::MDIChildWnd;
      ASSERT_TRUE(child->CreateChild(&frame, QStringLiteral("child %1").arg(i), nullptr));
      child->ShowWindow(fw::SW_SHOWNORMAL);
      children.push_back(child);
    }
    deliverPosted();
  }
  void TearDown() override {
    fw::SetMainWnd(nullptr);
    frame.DestroyWindow();
  }
  std::vector<fw::MDIChildWnd*> children;
  fw::MDIFrameWnd frame;
};

fw::WINDOWPLACEMENT Placement(const fw::RECT& normal, int show) {
  fw::WINDOWPLACEMENT p;
  p.showCmd = static_cast<fw::UINT>(show);
  p.rcNormalPosition = normal;
  return p;
}

bool SameRect(const fw::RECT& a, const fw::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST_F(MdiFixture, PlacementRoundTripsAndKeepsTheNormalRectangleWhileMaximised) {
  fw::MDIChildWnd& child = *children[0];
  const fw::RECT normal{20, 30, 320, 230};
  ASSERT_TRUE(child.SetWindowPlacement(Placement(normal, fw::SW_SHOWNORMAL)));
  fw::WINDOWPLACEMENT got;
  ASSERT_TRUE(child.GetWindowPlacement(&got));
  EXPECT_EQ(got.length, 44u);
  EXPECT_EQ(got.showCmd, static_cast<fw::UINT>(fw::SW_SHOWNORMAL));
  EXPECT_TRUE(SameRect(got.rcNormalPosition, normal));

  // Maximised by the operator (not through the placement): the normal
  // rectangle is still the one it is restored to.
  child.MDIMaximize();
  deliverPosted();
  ASSERT_TRUE(child.GetWindowPlacement(&got));
  EXPECT_EQ(got.showCmd, static_cast<fw::UINT>(fw::SW_SHOWMAXIMIZED));
  EXPECT_TRUE(SameRect(got.rcNormalPosition, normal));

  // A maximised placement applied to a normal frame, and back.
  const fw::RECT other{5, 6, 205, 156};
  ASSERT_TRUE(children[1]->SetWindowPlacement(Placement(other, fw::SW_SHOWMAXIMIZED)));
  EXPECT_TRUE(children[1]->GetWidget()->isMaximized());
  ASSERT_TRUE(children[1]->SetWindowPlacement(Placement(other, fw::SW_SHOWNORMAL)));
  EXPECT_FALSE(children[1]->GetWidget()->isMaximized());
  const QRect g = children[1]->GetWidget()->geometry();
  EXPECT_EQ(g, QRect(5, 6, 200, 150));
}

TEST_F(MdiFixture, StackingOrderStartsAtTheActiveFrameAndMovesFramesToTheBottom) {
  children[1]->MDIActivate();
  deliverPosted();
  std::vector<fw::MDIChildWnd*> order = frame.GetChildFramesByStacking();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order.front(), children[1]);

  // Each frame of a list put at the bottom in turn: the list's order
  // becomes the stacking order.
  const std::vector<fw::MDIChildWnd*> wanted{children[2], children[0], children[1]};
  frame.MDISetBottom(wanted[0]);
  EXPECT_EQ(frame.GetChildFramesByStacking().back(), wanted[0]);
  for (fw::MDIChildWnd* c : wanted) frame.MDISetBottom(c);
  EXPECT_EQ(frame.GetChildFramesByStacking(), wanted);
}

TEST_F(MdiFixture, HorizontalTileStacksVisibleFramesFullWidthTopToBottom) {
  children[2]->ShowWindow(fw::SW_HIDE);
  children[0]->MDIMaximize();
  frame.MDITileHorizontal();
  deliverPosted();
  const fw::SIZE client = frame.GetMdiClientSize();
  ASSERT_GT(client.cy, 10);
  const std::vector<fw::MDIChildWnd*> order = frame.GetChildFramesByStacking();
  std::vector<QRect> rows;
  for (fw::MDIChildWnd* c : order)
    if (c != children[2]) rows.push_back(c->GetWidget()->geometry());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(children[0]->GetWidget()->isMaximized());
  EXPECT_EQ(rows[0], QRect(0, 0, client.cx, client.cy / 2));
  EXPECT_EQ(rows[1], QRect(0, client.cy / 2, client.cx, client.cy - client.cy / 2));
  EXPECT_FALSE(children[2]->GetWidget()->isVisible());
}

}  // namespace mdi_windows_test_names
