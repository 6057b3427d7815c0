// The life of a window: creation, size notices, destruction before the
// object, and a second window for the same object.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace wnd_test_names {

using namespace uitest;

namespace {
// Counts end-of-life notices and stores the sizes it hears. PostNcDestroy does not delete the
// object, so tests can read the counters after the window is gone.
class Tracked : public fw::Wnd {
 public:
  void OnSize(fw::UINT, int cx, int cy) override { sizes.push_back({cx, cy}); }
  void OnDestroy() override { ++destroyed; }
  void PostNcDestroy() override { ++finished; }
  std::vector<std::pair<int, int>> sizes;
  int destroyed = 0;
  int finished = 0;
};
}  // namespace

TEST(UiWnd, AHiddenWindowHearsItsNewSizeAtOnce) {
  Tracked w;
  ASSERT_TRUE(w.Create(0, fw::RECT{0, 0, 50, 40}, nullptr, 0));
  ASSERT_FALSE(w.IsWindowVisible());
  // Forgets any sizes reported during creation, so the count below covers MoveWindow alone.
  w.sizes.clear();
  w.MoveWindow(10, 10, 120, 80);
  // No events are pumped between the move and this check, so the notice has to arrive within the
  // MoveWindow call, even though the window is hidden.
  ASSERT_EQ(w.sizes.size(), 1u);
  EXPECT_EQ(w.sizes[0], std::make_pair(120, 80));
  // SWP_NOSIZE makes the two zeros count for nothing: the position changes and the width stays
  // 120.
  w.SetWindowPos(nullptr, 30, 20, 0, 0, fw::SWP_NOSIZE | fw::SWP_NOZORDER);
  fw::RECT r;
  w.GetClientRect(&r);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(w.GetWidget()->pos(), QPoint(30, 20));
  w.SendMessage(fw::WM_SETREDRAW, 0, 0);
  EXPECT_FALSE(w.GetWidget()->updatesEnabled());
  w.SendMessage(fw::WM_SETREDRAW, 1, 0);
  EXPECT_TRUE(w.GetWidget()->updatesEnabled());
}

TEST(UiWnd, DestroyingTheWindowKeepsTheObjectAndItsControls) {
  HostWindow host;
  ScalingPanel panel(&host);
  ASSERT_TRUE(panel.Create());
  // Kept so that the old handle can be tested after the window is gone, when the panel itself
  // answers 0.
  const fw::HWND first = panel.GetSafeHwnd();
  fw::Wnd* owned = panel.GetDlgItem(1532);  // made by the dialog, not a member
  ASSERT_NE(owned, nullptr);
  ASSERT_TRUE(panel.DestroyWindow());
  EXPECT_EQ(panel.GetSafeHwnd(), 0u);
  EXPECT_EQ(panel.GetWidget(), nullptr);
  EXPECT_EQ(panel.VTEdit.GetWidget(), nullptr);  // the member control lost its window too
  EXPECT_EQ(panel.VTEdit.GetSafeHwnd(), 0u);
  EXPECT_FALSE(fw::IsWindow(first));
  // With no window left, a second destruction reports false instead of repeating the work.
  EXPECT_FALSE(panel.DestroyWindow());
  // The same object gets a new window, with its members bound again.
  ASSERT_TRUE(panel.Create());
  EXPECT_NE(panel.GetSafeHwnd(), 0u);
  // Control 1061 is bound to VTEdit by the panel's exchange table, so the lookup must return the
  // member itself and not a new wrapper.
  EXPECT_EQ(panel.GetDlgItem(1061), &panel.VTEdit);
  panel.VTText = QStringLiteral("3.0000");
  // false copies from the members to the controls, so VTText ends up in the new edit window.
  EXPECT_TRUE(panel.UpdateData(false));
  EXPECT_EQ(panel.VTEdit.GetWindowText(), QStringLiteral("3.0000"));
}

TEST(UiWnd, ChildrenHearOfTheirEndOnceWhenTheParentGoes) {
  Tracked parent;
  ASSERT_TRUE(parent.Create(0, fw::RECT{0, 0, 100, 100}, nullptr, 0));
  Tracked child;
  ASSERT_TRUE(child.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 10, 10}, &parent, 7));
  EXPECT_EQ(parent.GetDlgItem(7), &child);
  EXPECT_EQ(child.GetParent(), &parent);
  parent.DestroyWindow();
  // Runs deferred deletes as well, so a second notice arriving late would push a counter past 1.
  deliverPosted();
  EXPECT_EQ(parent.destroyed, 1);
  EXPECT_EQ(parent.finished, 1);
  EXPECT_EQ(child.destroyed, 1);
  EXPECT_EQ(child.finished, 1);
  EXPECT_EQ(child.GetWidget(), nullptr);
}

TEST(UiWnd, APopupsOwnerIsTheWindowItWasMadeFor) {
  fw::Wnd top;
  ASSERT_TRUE(top.Create(0, fw::RECT{0, 0, 200, 100}, nullptr, 0));
  fw::Wnd bar;
  // `bar` is a child window and the popup is made for it, giving a chain of popup, bar, top in
  // which each window must name the next one as owner.
  ASSERT_TRUE(bar.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 200, 30}, &top, 5));
  fw::Wnd popup;
  ASSERT_TRUE(popup.Create(fw::WS_POPUP, fw::RECT{0, 0, 50, 50}, &bar, 0));
  EXPECT_EQ(popup.GetOwner(), &bar);  // not the top-level window that hosts it
  EXPECT_EQ(bar.GetOwner(), &top);
  EXPECT_EQ(top.GetOwner(), nullptr);
  // The owner goes first while the popup still has its window, which is the case where a stale
  // pointer could be returned.
  bar.DestroyWindow();
  EXPECT_EQ(popup.GetOwner(), nullptr) << "an owner that is gone is not answered";
  popup.DestroyWindow();
}

TEST(UiWnd, RectangleHelpersTreatRightAndBottomAsExclusive) {
  fw::RECT out;
  // The overlap runs from the larger left and top, 5, to the smaller right and bottom, 10.
  EXPECT_TRUE(fw::IntersectRect(out, fw::RECT{0, 0, 10, 10}, fw::RECT{5, 5, 20, 20}));
  EXPECT_TRUE(fw::EqualRect(out, fw::RECT{5, 5, 10, 10}));
  // The first rectangle ends before x = 10 and the second begins there, so they share no pixel and
  // the result is empty.
  EXPECT_FALSE(fw::IntersectRect(out, fw::RECT{0, 0, 10, 10}, fw::RECT{10, 0, 20, 10}));  // touching only
  EXPECT_TRUE(fw::IsRectEmpty(out));
  // An empty rectangle adds nothing to a union; if its origin counted, the result would start at
  // 0, 0.
  fw::UnionRect(out, fw::RECT{0, 0, 0, 0}, fw::RECT{2, 3, 4, 5});
  EXPECT_TRUE(fw::EqualRect(out, fw::RECT{2, 3, 4, 5}));
  EXPECT_FALSE(fw::PtInRect(fw::RECT{0, 0, 10, 10}, fw::POINT{10, 5}));
  // A single & marks the shortcut letter and is dropped, while && stands for one literal &.
  EXPECT_EQ(fw::StripMnemonics(QStringLiteral("&Load && Save")), QStringLiteral("Load & Save"));
}

}  // namespace wnd_test_names
