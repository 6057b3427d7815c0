// Title strips, icon buttons, group frames and the progress bar with text.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "controls/CGroupBoxEx.h"
#include "controls/CIconButton.h"
#include "controls/CProgressCtrlEx.h"
#include "controls/CStaticIcon.h"
#include "framework/ui/Images.h"
#include "framework/ui/UiTestSupport.h"

namespace statics_test_names {

using namespace uitest;

// Exercises four small controls as real child windows of a host and checks their computed
// geometry, their text and, for two of them, rendered pixels. Each test builds its own host and
// control, so no state passes between tests. Create comes first with ASSERT, because the later
// calls need a live widget. The pixel checks show the host, grab the widget into an image and read
// points well inside an area, so that borders do not matter.
TEST(CProgressCtrlEx, FillsItsShareOfTheWidthAndCentresItsText) {
  HostWindow host;
  CProgressCtrlEx bar;
  ASSERT_TRUE(bar.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 10, 210, 30}, &host, 101));
  struct Case {
    int lower, upper, pos, width, filled;
  } cases[] = {
      {1, 100, 1, 200, 0},     // the lower end fills nothing
      {1, 100, 100, 200, 200}, // the upper end fills everything
      {1, 100, 50, 200, 98},   // (50 - 1) * 200 / 99, truncated
      {5, 5, 5, 200, 0},       // an empty range fills nothing
      {0, 3, 1, 100, 33},
  };
  for (const Case& c : cases) {
    bar.SetRange32(c.lower, c.upper);
    bar.SetPos(c.pos);
    EXPECT_EQ(bar.FilledWidth(c.width), c.filled) << c.lower << ".." << c.upper << " at " << c.pos;
  }
  EXPECT_EQ(bar.ShownText(), QStringLiteral("QX Information Loading..."));
  // The loop leaves the range at 0..3, so it is set anew. From position 1 one step of 2 must give
  // 3, and the caption passed along replaces the default one.
  bar.SetRange32(1, 100);
  bar.SetPos(1);
  bar.SetStep(2);
  bar.StepWithText(QStringLiteral("Input Load"));
  EXPECT_EQ(bar.GetPos(), 3);
  EXPECT_EQ(bar.ShownText(), QStringLiteral("Input Load"));

  // The picture: the filled part in the highlight colour, the rest grey.
  bar.SetPos(50);
  host.ShowWindow(fw::SW_SHOW);
  const QImage image = bar.GetWidget()->grab().toImage();
  // At position 50 of 1..100 the fill is 98 of 200 pixels, so x = 2 lies in the filled part and x
  // = 195 in the rest.
  EXPECT_EQ(image.pixelColor(2, 2), QColor(0, 120, 215));
  EXPECT_EQ(image.pixelColor(195, 2), QColor(0xC0, 0xC0, 0xC0));
}

// A caption wider than the bar (the connect's wait) is set smaller; one
// that fits keeps its size.
TEST(CProgressCtrlEx, ALongTextIsSetSmallerToFit) {
  HostWindow host;
  CProgressCtrlEx bar;
  ASSERT_TRUE(bar.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 10, 170, 24}, &host, 101));
  bar.StepWithText(QStringLiteral("Input Load"));
  EXPECT_EQ(bar.TextFontHeight(), 10);
  bar.StepWithText(QStringLiteral("The equipment does not reply. Waiting for its reply (attempt 1 of 20). Press "
                                  "Cancel to stop the online connection."));
  EXPECT_LT(bar.TextFontHeight(), 10);
  EXPECT_GE(bar.TextFontHeight(), 7);
}

TEST(CStaticIcon, TakesAStripOnceAndPlacesMarksAndCaption) {
  HostWindow host;
  CStaticIcon title;
  ASSERT_TRUE(title.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 400, 24}, &host, 1011));
  TextItem item;
  item.id = item.iconId = 361;
  item.textStyle = 2;
  item.text = QStringLiteral("Equipment List");
  item.textRect = fw::RECT{0, 0, 400, 24};
  title.SetIconInfo(item);
  EXPECT_EQ(title.IconId(), 361);
  const int w = fw::FindImage(361)->width;
  // Marks are 16 pixels square. The first hangs on the left edge; the other two are measured back
  // from the width w of the strip's picture, not the control's 400, with one pixel between them.
  EXPECT_TRUE(fw::EqualRect(title.MarkRect(0), fw::RECT{4, 4, 20, 20}));
  EXPECT_TRUE(fw::EqualRect(title.MarkRect(1), fw::RECT{w - 20, 5, w - 4, 21}));
  EXPECT_TRUE(fw::EqualRect(title.MarkRect(2), fw::RECT{w - 37, 5, w - 21, 21}));

  struct Case {
    int style, align, left, top, right;
  } cases[] = {{1, 0, 25, 2, 400}, {2, 0, 25, 0, 380}, {2, 1, 10, 0, 400}, {0, 0, 32, 2, 400}};
  for (const Case& c : cases) {
    item.textStyle = c.style;
    item.textAlign = c.align;
    // The caption differs in each round because SetIconInfo ignores an item whose icon and text
    // are unchanged; with one fixed text the later styles would not be taken over.
    item.text = QStringLiteral("Caption %1.%2").arg(c.style).arg(c.align);
    title.SetIconInfo(item);
    const fw::RECT r = title.CaptionRect();
    EXPECT_EQ(r.left, c.left) << c.style << "/" << c.align;
    EXPECT_EQ(r.top, c.top) << c.style << "/" << c.align;
    EXPECT_EQ(r.right, c.right) << c.style << "/" << c.align;
  }
  // The same icon and caption again change nothing, not even the style.
  item.textStyle = 1;
  title.SetIconInfo(item);
  // The last case left style 0 with its left edge at 32. Had style 1 been taken over, the edge
  // would be 25.
  EXPECT_EQ(title.CaptionRect().left, 32);
}

TEST(CIconButton, ShowsTheIconOfItsId) {
  HostWindow host;
  CIconButton up;
  ASSERT_TRUE(up.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_ICON, fw::RECT{0, 0, 24, 24}, &host, 1131));
  auto* button = qobject_cast<QAbstractButton*>(up.GetWidget());
  ASSERT_NE(button, nullptr);
  up.SetIconId(230);
  EXPECT_EQ(up.GetIconId(), 230);
  EXPECT_FALSE(button->icon().isNull());
  // Icon 230 was set just before, so a null icon here shows that the old one is removed and not
  // kept.
  up.SetIconId(99999);  // no such picture: no icon, nothing else happens
  EXPECT_TRUE(button->icon().isNull());
}

TEST(CGroupBoxEx, KeepsItsFrameUntilUpdateLayout) {
  HostWindow host;
  CGroupBoxEx frame;
  frame.style = 4;
  ASSERT_TRUE(frame.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_GROUPBOX, fw::RECT{0, 0, 200, 100}, &host, 1031,
                           QStringLiteral("Interface")));
  host.ShowWindow(fw::SW_SHOW);
  QImage image = frame.GetWidget()->grab().toImage();
  EXPECT_TRUE(fw::EqualRect(frame.FrameRect(), fw::RECT{0, 0, 200, 100}));
  // Style 4 fills the frame with its colour.
  EXPECT_EQ(image.pixelColor(100, 60), fw::ToQColor(frame.frameColor));

  frame.MoveWindow(0, 0, 240, 140);
  // This grab forces a paint at the new size. The frame must still be 200 by 100 afterwards, so
  // neither the move nor the paint recomputes it; only UpdateLayout does.
  frame.GetWidget()->grab();
  EXPECT_TRUE(fw::EqualRect(frame.FrameRect(), fw::RECT{0, 0, 200, 100}));
  frame.UpdateLayout();
  EXPECT_TRUE(fw::EqualRect(frame.FrameRect(), fw::RECT{0, 0, 240, 140}));
}

}  // namespace statics_test_names
