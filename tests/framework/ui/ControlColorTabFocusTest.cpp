// A dialog's colours for its controls, and the tab control's keyboard focus
// and focus tab.
#include <gtest/gtest.h>

#include <QTabBar>

#include "UiTestSupport.h"
#include "framework/ui/TabCtrl.h"

namespace control_color_tab_focus_test {

using namespace uitest;

namespace {

const fw::DlgTemplate kColours{
    921,
    fw::DS_MODALFRAME,
    160,
    70,
    "Colours",
    {
        {1037, fw::CtlKind::CheckBox, fw::WS_TABSTOP, "Auto Range", 7, 7, 70, 10},
        {1327, fw::CtlKind::Static, 0, "Label", 7, 20, 60, 8},
        {1735, fw::CtlKind::Edit, fw::WS_BORDER | fw::WS_TABSTOP, nullptr, 7, 32, 60, 14},
    },
};

constexpr fw::COLORREF kBand = fw::RGB(154, 192, 234);
constexpr fw::COLORREF kWhite = fw::RGB(255, 255, 255);

// Colours the check box's background and the label's text and background;
// the edit keeps its own colours.
class ColourDialog : public fw::Dialog {
 public:
  // The template is kept at namespace scope, so it outlives each dialog built from it.
  ColourDialog() : fw::Dialog(kColours) {}
  bool OnCtlColor(fw::Wnd* control, fw::CtlColors* colors) override {
    // Counted before the id is looked at, so controls that get no colours count too.
    ++asked;
    const int id = control->GetDlgCtrlID();
    // False means no choice was made, which leaves the edit (1735) with its default palette.
    if (id != 1037 && id != 1327) return false;
    colors->SetBack(back);
    if (id == 1327) colors->SetText(kWhite);
    return true;
  }
  fw::COLORREF back = kBand;
  int asked = 0;
};

// Goes through the three components because the two types order their bytes differently: a
// COLORREF has red in its lowest byte, so kBand is 0x00EAC09A, while Qt's packed form has blue
// there.
QColor color(fw::COLORREF c) { return QColor(fw::GetRValue(c), fw::GetGValue(c), fw::GetBValue(c)); }

TEST(UiControlColors, TheDialogsChoiceIsPaintedAfterInitialisationAndOnRequest) {
  ColourDialog dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.asked, 3);  // every control of the template is asked once
  QWidget* check = dlg.GetDlgItem(1037)->GetWidget();
  QWidget* label = dlg.GetDlgItem(1327)->GetWidget();
  QWidget* edit = dlg.GetDlgItem(1735)->GetWidget();
  // Kept from before the second round of colouring, to show at the end that the edit was left
  // alone both times.
  const QColor defaultText = edit->palette().color(QPalette::Text);
  EXPECT_EQ(check->palette().color(QPalette::Window), color(kBand));
  EXPECT_TRUE(check->autoFillBackground());
  EXPECT_EQ(label->palette().color(QPalette::WindowText), color(kWhite));
  EXPECT_EQ(label->palette().color(QPalette::Window), color(kBand));
  // White text was chosen for the label only; the check box got a background and must keep its own
  // text colour.
  EXPECT_NE(check->palette().color(QPalette::WindowText), color(kWhite));
  EXPECT_NE(edit->palette().color(QPalette::Base), color(kBand));

  dlg.ShowWindow(fw::SW_SHOW);
  deliverPosted();
  const QImage shot = check->grab().toImage();
  // The bottom right corner lies away from the box and its caption, so the pixel shows the plain
  // background as really painted, not just as set in the palette.
  EXPECT_EQ(QColor(shot.pixel(shot.width() - 1, shot.height() - 1)), color(kBand));

  // Asked again, the new answer replaces the old colours.
  dlg.back = fw::RGB(200, 10, 10);
  // Changing the member alone repaints nothing; this call makes the dialog ask OnCtlColor again.
  dlg.ApplyControlColors();
  EXPECT_EQ(check->palette().color(QPalette::Window), color(dlg.back));
  EXPECT_EQ(edit->palette().color(QPalette::Text), defaultText);
  QDir().mkpath(screenshotDir());
  dlg.GetWidget()->grab().save(screenshotDir() + QStringLiteral("/framework-control-colours.png"));
}

TEST(UiControlColors, AProgramsMoveResizesADialogWhoseSizeIsFixedForTheUser) {
  ColourDialog dlg;
  ASSERT_TRUE(dlg.Create());
  fw::RECT r;
  dlg.GetWindowRect(&r);
  dlg.MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top - 30);
  fw::RECT after;
  dlg.GetWindowRect(&after);
  EXPECT_EQ(after.bottom - after.top, r.bottom - r.top - 30);
  // Equal limits mean the user still cannot resize the dialog: the fixed size has moved along to
  // the new height.
  EXPECT_EQ(dlg.GetWidget()->minimumSize(), dlg.GetWidget()->maximumSize());
}

// ---- Tab control: keyboard focus and focus tab ------------------------------------------

class TabHost : public fw::Wnd {
 public:
  TabHost() { Create(0, fw::RECT{0, 0, 400, 240}, nullptr, 0, QStringLiteral("host")); }
  // Records the notification codes in the order they arrive. The zero result lets a
  // TCN_SELCHANGING go ahead; a nonzero one would refuse the change of tab.
  bool OnNotify(fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) override {
    codes.push_back(reinterpret_cast<fw::NMHDR*>(lParam)->code);
    *result = 0;
    return true;
  }
  std::vector<fw::UINT> codes;
};

// Sends a full left click at a point in the widget's own coordinates. sendEvent delivers at once,
// so the effects of both events are there on return. The release carries NoButton as its state,
// since no button is held any more.
void press(QWidget* w, QPoint at) {
  QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(w, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QCoreApplication::sendEvent(w, &up);
}

TEST(UiTab, AClickedTabGivesTheControlTheKeyboardFocus) {
  TabHost host;
  fw::Edit other;
  ASSERT_TRUE(other.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_TABSTOP, fw::RECT{10, 200, 110, 222}, &host, 7));
  fw::TabCtrl tab;
  ASSERT_TRUE(tab.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 10, 310, 190}, &host, 1647));
  for (int i = 0; i < 3; ++i) tab.InsertItem(i, QStringLiteral("Page %1").arg(i + 1));
  // Qt gives keyboard focus only within an active window, so the host is activated before any
  // focus is set.
  activate(host.GetWidget());
  other.SetFocus();
  // The focus must first rest on another control; otherwise finding it on the tab control later
  // would not prove that the click moved it.
  ASSERT_TRUE(pumpUntil([&] { return fw::Wnd::GetFocus() == &other; }, 1000));
  QTabBar* bar = tab.GetWidget()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  // The click goes to the inner tab bar, where the tabs are; index 1 is "Page 2".
  press(bar, bar->tabRect(1).center());
  EXPECT_EQ(tab.GetCurSel(), 1);
  EXPECT_TRUE(pumpUntil([&] { return fw::Wnd::GetFocus() == &tab; }, 1000));
}

TEST(UiTab, TheFocusTabIsTheSelectionAndMovingItSelectsAsTheUserWould) {
  TabHost host;
  fw::TabCtrl tab;
  ASSERT_TRUE(tab.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 10, 310, 190}, &host, 1647));
  for (int i = 0; i < 3; ++i) tab.InsertItem(i, QStringLiteral("Page %1").arg(i + 1));
  tab.SetCurSel(2);
  EXPECT_EQ(tab.GetCurFocus(), 2);
  tab.SetCurFocus(2);  // already there: nobody is told
  tab.SetCurFocus(7);  // no such tab
  // Covers three calls: SetCurSel(2) is silent as well, and neither the repeated nor the
  // out-of-range focus tab sends anything.
  EXPECT_TRUE(host.codes.empty());
  tab.SetCurFocus(0);
  EXPECT_EQ(tab.GetCurSel(), 0);
  // The order counts: the parent is asked with TCN_SELCHANGING before TCN_SELCHANGE reports the
  // move from tab 2 to tab 0.
  EXPECT_EQ(host.codes, (std::vector<fw::UINT>{fw::TCN_SELCHANGING, fw::TCN_SELCHANGE}));
}

}  // namespace

}  // namespace control_color_tab_focus_test
