// The picture tab strip and the themed button faces.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

#include "framework/ui/DC.h"
#include "framework/ui/PictureTabCtrl.h"
#include "framework/ui/ThemedDraw.h"
#include "UiTestSupport.h"

namespace picture_tab_theme_test_names {

using namespace uitest;

namespace {

// Cell order matters: red is image 0, green is 1 and blue is 2, and the tests pass these indexes
// to AddTab and SetTabIcon. Each cell is one flat colour, so a single pixel of a drawn tab tells
// which image it shows.
fw::ImageList colourCells() {
  fw::ImageList images;
  images.Create(20, 16, fw::ILC_COLOR32, 3, 1);
  for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
    QImage cell(20, 16, QImage::Format_ARGB32);
    cell.fill(c);
    images.Add(cell);
  }
  return images;
}

// The press goes straight to the widget and is handled before sendEvent returns, so a caller can
// check the result on its next line. No release follows, so a tab has to become active on the
// press itself.
void pressAt(QWidget* w, QPoint at) {
  QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(UiPictureTabCtrl, LaysOutDrawsAndActivatesPictureTabs) {
  HostWindow host;
  fw::PictureTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 300, 40}, &host, 7));
  tabs.SetImageList(colourCells());
  EXPECT_EQ(tabs.AddTab(QStringLiteral("Red"), 0), 0);
  // The third argument makes the tab detachable. AddTab answers the new tab's index, which counts
  // up from 0.
  EXPECT_EQ(tabs.AddTab(QStringLiteral("Blue"), 2, true), 1);
  // The strip is one image high (16) with the padding added once above and once below.
  EXPECT_EQ(tabs.GetTabsHeight(), 16 + 2 * fw::PictureTabCtrl::kTabPadding);
  fw::RECT first, second;
  ASSERT_TRUE(tabs.GetTabRect(0, &first));
  ASSERT_TRUE(tabs.GetTabRect(1, &second));
  EXPECT_EQ(fw::Width(first), 32);
  // The tabs touch: the right edge of one is the left edge of the next, with no gap between them.
  EXPECT_EQ(second.left, first.right);
  EXPECT_TRUE(tabs.IsTabDetachable(1));
  EXPECT_EQ(tabs.GetTabFromPoint(fw::POINT{second.left + 3, 5}), 1);
  // x = 250 is inside the 300 wide control but past the last tab, and -1 stands for no tab.
  EXPECT_EQ(tabs.GetTabFromPoint(fw::POINT{250, 5}), -1);

  host.ShowWindow(fw::SW_SHOW);
  pressAt(tabs.GetWidget(), QPoint(second.left + 5, 10));
  EXPECT_EQ(tabs.GetActiveTab(), 1);
  pressAt(tabs.GetWidget(), QPoint(250, 10));  // beside the tabs: no change
  EXPECT_EQ(tabs.GetActiveTab(), 1);
  // Each tab shows its image at its centre.
  QImage shot = tabs.GetWidget()->grab().toImage();
  // Tab 1 was given image 2, so blue here shows that the image index is used; a mix-up with the
  // tab index would give green.
  EXPECT_EQ(shot.pixelColor((first.left + first.right) / 2, 14), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor((second.left + second.right) / 2, 14), QColor(Qt::blue));
  // Image 1 is green. The earlier grab is a finished picture, so the tab has to be grabbed again
  // to see the change.
  ASSERT_TRUE(tabs.SetTabIcon(1, 1));
  shot = tabs.GetWidget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor((second.left + second.right) / 2, 14), QColor(Qt::green));
  EXPECT_FALSE(tabs.SetTabIcon(5, 1));
}

TEST(UiPictureTabCtrl, AsksItsSourceForEachTabsTooltip) {
  HostWindow host;
  fw::PictureTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 300, 40}, &host, 7));
  tabs.SetImageList(colourCells());
  tabs.AddTab(QStringLiteral("Red"), 0);
  tabs.AddTab(QStringLiteral("Blue"), 2);
  EXPECT_EQ(tabs.GetTabToolTip(1), QStringLiteral("Blue"));  // the label by default
  tabs.EnableCustomToolTips(true);
  // The source gets the zero-based tab index, so tab 1 yields "Target 2".
  tabs.SetToolTipSource([](int tab) { return QStringLiteral("Target %1").arg(tab + 1); });
  EXPECT_EQ(tabs.GetTabToolTip(1), QStringLiteral("Target 2"));
  // There is no tab 7, so the answer is an empty string and not the "Target 8" the source would
  // make of it.
  EXPECT_EQ(tabs.GetTabToolTip(7), QString());
  host.ShowWindow(fw::SW_SHOW);
  fw::RECT r;
  tabs.GetTabRect(1, &r);
  const QPoint at(r.left + 4, 8);
  // Sending the help event by hand avoids waiting for a real hover. It takes the position twice,
  // in widget and in screen coordinates.
  QHelpEvent help(QEvent::ToolTip, at, tabs.GetWidget()->mapToGlobal(at));
  QCoreApplication::sendEvent(tabs.GetWidget(), &help);
  EXPECT_EQ(tabs.ShownToolTip(), QStringLiteral("Target 2"));
  const QPoint beside(250, 8);
  // A tooltip request beside the tabs has to clear the text that the request before it left shown.
  QHelpEvent none(QEvent::ToolTip, beside, tabs.GetWidget()->mapToGlobal(beside));
  QCoreApplication::sendEvent(tabs.GetWidget(), &none);
  EXPECT_EQ(tabs.ShownToolTip(), QString());
  // QToolTip is shared by the whole application, so the tip is hidden here to keep it out of later
  // tests.
  QToolTip::hideText();
}

TEST(UiThemedDraw, DrawsButtonFacesWithTheStyleAndWithoutIt) {
  HostWindow host;
  fw::Bitmap surface;
  surface.CreateBitmap(60, 24);
  fw::DC dc;
  dc.CreateCompatibleDC(nullptr);
  // With the bitmap selected, whatever the DC draws lands in surface.image(), where the test reads
  // it pixel by pixel.
  dc.SelectObject(&surface);
  const fw::RECT face{0, 0, 60, 24};

  fw::HTHEME theme = fw::OpenThemeData(&host, QStringLiteral("BUTTON"));
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(fw::OpenThemeData(&host, QStringLiteral("TREEVIEW")), nullptr);
  // The surface is blackened before each themed drawing, so that two pictures differ by the drawn
  // state alone and not by what was left from before.
  surface.image().fill(Qt::black);
  EXPECT_TRUE(fw::DrawThemeBackground(theme, &dc, fw::BP_PUSHBUTTON, fw::PBS_NORMAL, face));
  const QImage normal = surface.image().copy();
  EXPECT_NE(normal.pixelColor(30, 12), QColor(Qt::black));
  surface.image().fill(Qt::black);
  fw::DrawThemeBackground(theme, &dc, fw::BP_PUSHBUTTON, fw::PBS_PRESSED, face);
  EXPECT_NE(surface.image(), normal);
  surface.image().fill(Qt::black);
  fw::DrawThemeBackground(theme, &dc, fw::BP_CHECKBOX, fw::CBS_CHECKEDNORMAL, fw::RECT{0, 0, 16, 16});
  const QImage checked = surface.image().copy(0, 0, 16, 16);
  surface.image().fill(Qt::black);
  fw::DrawThemeBackground(theme, &dc, fw::BP_CHECKBOX, fw::CBS_UNCHECKEDNORMAL, fw::RECT{0, 0, 16, 16});
  EXPECT_NE(surface.image().copy(0, 0, 16, 16), checked);
  fw::CloseThemeData(theme);

  // Themes off: no theme, and the classic faces.
  fw::SetThemeActive(false);
  EXPECT_EQ(fw::OpenThemeData(&host, QStringLiteral("BUTTON")), nullptr);
  // The setting is global, so it is restored at once for the tests that follow. The frame controls
  // below are therefore drawn with themes on; DrawFrameControl takes no theme handle.
  fw::SetThemeActive(true);
  fw::RECT r = face;
  surface.image().fill(Qt::black);
  ASSERT_TRUE(fw::DrawFrameControl(&dc, &r, fw::DFC_BUTTON, fw::DFCS_BUTTONPUSH));
  EXPECT_EQ(surface.image().pixelColor(30, 12), fw::ToQColor(fw::GetSysColor(fw::COLOR_BTNFACE)));
  // The corner belongs to the edge, which is where a raised button and a pushed one differ.
  const QColor raisedCorner = surface.image().pixelColor(0, 0);
  fw::DrawFrameControl(&dc, &r, fw::DFC_BUTTON, fw::DFCS_BUTTONPUSH | fw::DFCS_PUSHED);
  EXPECT_NE(surface.image().pixelColor(0, 0), raisedCorner);
  surface.image().fill(Qt::black);
  fw::DrawFrameControl(&dc, &r, fw::DFC_BUTTON, fw::DFCS_BUTTONCHECK | fw::DFCS_CHECKED);
  EXPECT_EQ(surface.image().pixelColor(6, 12), QColor(Qt::black));  // the tick
  EXPECT_EQ(surface.image().pixelColor(10, 8), QColor(Qt::white));  // the box
  dc.DeleteDC();
}

}  // namespace picture_tab_theme_test_names
