// The selector grids' widgets: the gradient band with its caption, the
// button with its own face, and the grid button record.
#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

#include "controls/CMFCButtonEx.h"
#include "controls/CSettingBanner.h"
#include "controls/CSettingButton.h"
#include "framework/ui/UiTestSupport.h"

namespace setting_widgets_test_names {

using namespace uitest;

namespace {

// Checks the selector grids' widgets by painting them into images and reading single pixels, and
// by looking at the commands that reach their parent window. Parent is that window: it records
// each control id it receives and then passes the command on. Grab, At and HasColour turn a
// control into an image and look for colours in it. Colours are compared exactly in most places,
// so the tests choose sample points away from text and edges.
class Parent : public fw::Wnd {
 public:
  // The window is made in the constructor, so a Parent can be handed to a control's Create at
  // once.
  Parent() { Create(0, fw::RECT{0, 0, 300, 120}, nullptr, 0, QStringLiteral("parent")); }
  std::vector<int> commands;

 protected:
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override {
    // The low word of wParam is the control's id; the notification code in the high word is not
    // recorded.
    commands.push_back(fw::LOWORD(wParam));
    return fw::Wnd::OnCommand(wParam, lParam);
  }
};

QImage Grab(fw::Wnd& w) { return w.GetWidget()->grab().toImage(); }

fw::COLORREF At(const QImage& image, int x, int y) { return fw::FromQColor(image.pixelColor(x, y)); }

// Asks for an exact match, so blended pixels at the edges of letters don't count. bottom() and
// right() of a QRect still belong to it, hence <= in both loops.
bool HasColour(const QImage& image, QRect area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) == colour) return true;
  return false;
}

}  // namespace

TEST(SettingBanner, PaintsAGradientAndItsCaptionInsideTheInsets) {
  Parent p;
  CSettingBanner band;
  // The text is far too long for 200 pixels, so it would reach both edges if the band did not hold
  // it back.
  ASSERT_TRUE(band.Create(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), fw::WS_CHILD | fw::WS_VISIBLE,
                          fw::RECT{0, 0, 200, 18}, &p, 2081));
  EXPECT_EQ(band.textColor, fw::RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(band.startColor, fw::RGB(0x3F, 0x54, 0x3F));
  // A blend of red and blue contains no green, so pure green pixels can come only from the
  // caption.
  band.startColor = fw::RGB(255, 0, 0);
  band.endColor = fw::RGB(0, 0, 255);
  band.textColor = fw::RGB(0, 255, 0);
  const QImage image = Grab(band);
  // Red on the left, blue on the right.
  EXPECT_GT(image.pixelColor(0, 1).red(), 200);
  EXPECT_GT(image.pixelColor(199, 1).blue(), 200);
  // A caption wider than the band stays 5 pixels off both edges.
  EXPECT_TRUE(HasColour(image, QRect(5, 0, 190, 18), Qt::green));
  // The insets are x 0 to 4 and 195 to 199; the caption may use 5 to 194.
  EXPECT_FALSE(HasColour(image, QRect(0, 0, 5, 18), Qt::green));
  EXPECT_FALSE(HasColour(image, QRect(195, 0, 5, 18), Qt::green));
}

TEST(SettingBanner, ShowsItsOwnCaptionElseTheWindowText) {
  Parent p;
  CSettingBanner band;
  ASSERT_TRUE(band.Create(QStringLiteral("QX1"), fw::WS_CHILD, fw::RECT{0, 0, 60, 18}, &p, 2081));
  EXPECT_EQ(band.ShownCaption(), QStringLiteral("QX1"));
  // While caption is empty the window text is shown; once it is set it wins, and the window text
  // stays as it was.
  band.caption = QStringLiteral("Element");
  EXPECT_EQ(band.ShownCaption(), QStringLiteral("Element"));
}

TEST(SettingBanner, AClickSendsItsIdOnlyWithNotify) {
  Parent p;
  CSettingBanner quiet, notifying;
  ASSERT_TRUE(quiet.Create(QStringLiteral("a"), fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 40, 18}, &p, 2041));
  ASSERT_TRUE(notifying.Create(QStringLiteral("b"), fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_NOTIFY,
                               fw::RECT{50, 0, 90, 18}, &p, 2042));
  userClick(quiet.GetWidget());
  userClick(notifying.GetWidget());
  // Both bands were clicked the same way, so the single entry shows that SS_NOTIFY makes the
  // difference.
  EXPECT_EQ(p.commands, std::vector<int>{2042});
}

TEST(MFCButtonEx, FaceFrameAndBorderByColourStyleAndState) {
  const fw::COLORREF face = fw::RGB(0x8C, 0xC8, 0xFF);
  const fw::COLORREF light = fw::GetSysColor(fw::COLOR_BTNHIGHLIGHT);
  const fw::COLORREF dark = fw::RGB(0x40, 0x40, 0x40);
  struct Case {
    fw::COLORREF faceColor;
    int style;
    bool checked;
    fw::COLORREF centre;
    fw::COLORREF topLeft;
  };
  // Without borders a coloured face still has a frame, while kNoFace gives the system face colour
  // right up to the corner. With borders the corner is light when the button is up and dark when
  // it is checked.
  const Case cases[] = {
      {face, CMFCButtonEx::StyleNoBorders, false, face, CMFCButtonEx::kFaceFrame},
      {CMFCButtonEx::kNoFace, CMFCButtonEx::StyleNoBorders, false, fw::GetSysColor(fw::COLOR_BTNFACE),
       fw::GetSysColor(fw::COLOR_BTNFACE)},
      {face, CMFCButtonEx::StyleSemiFlat, false, face, light},
      {face, CMFCButtonEx::StyleSemiFlat, true, face, dark},
      {face, CMFCButtonEx::Style3D, true, face, dark},
  };
  for (const Case& c : cases) {
    // A new parent and button for each case, so no check state or colour carries over.
    Parent p;
    CMFCButtonEx b;
    b.flatStyle = c.style;
    ASSERT_TRUE(b.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_AUTOCHECKBOX | fw::BS_PUSHLIKE, fw::RECT{0, 0, 30, 30},
                         &p, 2001));
    b.SetFaceColor(c.faceColor);
    b.SetCheck(c.checked ? fw::BST_CHECKED : fw::BST_UNCHECKED);
    EXPECT_EQ((b.PaintState() & CMFCButtonEx::Checked) != 0, c.checked);
    const QImage image = Grab(b);
    EXPECT_EQ(At(image, 15, 15), c.centre) << c.style << c.checked;
    EXPECT_EQ(At(image, 0, 0), c.topLeft) << c.style << c.checked;
  }
}

TEST(MFCButtonEx, ShowsTheIconOfItsStateElseItsBitmap) {
  Parent p;
  CMFCButtonEx b;
  ASSERT_TRUE(b.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_AUTOCHECKBOX | fw::BS_PUSHLIKE, fw::RECT{0, 0, 30, 30},
                       &p, 2001));
  // Ten pixels centred in thirty cover 10 to 19, and 11 to 20 when pushed, so the point 15, 15 is
  // inside the picture in either state.
  QImage bitmap(10, 10, QImage::Format_RGB32);
  bitmap.fill(Qt::red);
  b.SetBitmap(bitmap);
  EXPECT_EQ(Grab(b).pixelColor(15, 15), QColor(Qt::red));
  QImage normal(10, 10, QImage::Format_RGB32), checked(10, 10, QImage::Format_RGB32);
  normal.fill(Qt::green);
  checked.fill(Qt::blue);
  // The red bitmap is still set, so green at the centre shows that an icon goes before the bitmap.
  b.SetIcons(normal, checked);
  EXPECT_EQ(Grab(b).pixelColor(15, 15), QColor(Qt::green));
  b.SetCheck(fw::BST_CHECKED);
  // Pushed one pixel down and right, still over the centre.
  EXPECT_EQ(Grab(b).pixelColor(15, 15), QColor(Qt::blue));
}

TEST(SettingButton, ResetDestroysTheWindowAndForgetsTheNumbers) {
  Parent p;
  CSettingButton record;
  // Created without WS_VISIBLE: Exists depends on the window being there, not on its being shown.
  ASSERT_TRUE(
      record.button.Create(fw::WS_CHILD | fw::BS_AUTORADIOBUTTON | fw::BS_PUSHLIKE, fw::RECT{0, 0, 24, 24}, &p, 2003));
  record.equipment = 1;
  record.element = 3;
  record.commandId = 2003;
  QImage bitmap(4, 4, QImage::Format_RGB32);
  // The pixels are never filled or read; the image only has to be non-null so that Reset has
  // something to clear.
  record.button.SetBitmap(bitmap);
  EXPECT_TRUE(record.Exists());
  record.Reset();
  EXPECT_FALSE(record.Exists());
  EXPECT_TRUE(record.button.GetBitmap().isNull());
  EXPECT_EQ(record.equipment + record.element + record.commandId, 0);
}

}  // namespace setting_widgets_test_names
