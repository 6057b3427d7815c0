// Check boxes and radio buttons drawn as push buttons, with a picture per
// check state, and the deactivation a top-level window hears.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <vector>

#include "UiTestSupport.h"
#include "framework/ui/Button.h"
#include "framework/ui/Images.h"

namespace push_like_buttons_test_names {

using namespace uitest;

namespace {

// Flat colours make two icons differ in every pixel, so comparing whole images tells which one a
// button shows.
QImage Solid(QColor c) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(c);
  return image;
}

// A parent window with push-like buttons on it. The caller picks the button type and the left
// edge. The id is 100 + x, so buttons at 0, 40 and 80 get 100, 140 and 180, and two buttons of one
// host need different x values.
struct Host {
  Host() { parent.Create(0, fw::RECT{0, 0, 300, 100}, nullptr, 0, QStringLiteral("host")); }
  fw::Button& Make(fw::DWORD type, int x) {
    // Buttons are held by pointer, so the references handed out by Make stay valid when the vector
    // grows.
    buttons.push_back(std::make_unique<fw::Button>());
    buttons.back()->Create(fw::WS_CHILD | fw::WS_VISIBLE | type | fw::BS_PUSHLIKE, fw::RECT{x, 0, x + 30, 30}, &parent,
                           static_cast<fw::UINT>(100 + x));
    return *buttons.back();
  }
  // Declared before the buttons, so that it is destroyed after them.
  fw::Wnd parent;
  std::vector<std::unique_ptr<fw::Button>> buttons;
};

}  // namespace

TEST(PushLikeButtons, ClicksCheckByStyle) {
  // type, check after one click, after a second click
  struct Case {
    fw::DWORD type;
    int first;
    int second;
  };
  // Only the auto types change on a click. The auto check box toggles, the auto radio button stays
  // checked on a second click, and the plain types leave the check to the program.
  for (const Case& c : {Case{fw::BS_AUTOCHECKBOX, fw::BST_CHECKED, fw::BST_UNCHECKED},
                        Case{fw::BS_CHECKBOX, fw::BST_UNCHECKED, fw::BST_UNCHECKED},
                        Case{fw::BS_AUTORADIOBUTTON, fw::BST_CHECKED, fw::BST_CHECKED},
                        Case{fw::BS_RADIOBUTTON, fw::BST_UNCHECKED, fw::BST_UNCHECKED}}) {
    // A new host for each case keeps earlier radio buttons from being siblings of this one.
    Host h;
    fw::Button& b = h.Make(c.type, 0);
    userClick(b.GetWidget());
    EXPECT_EQ(b.GetCheck(), c.first) << c.type;
    userClick(b.GetWidget());
    EXPECT_EQ(b.GetCheck(), c.second) << c.type;
    // The program sets any state it likes.
    b.SetCheck(fw::BST_CHECKED);
    EXPECT_EQ(b.GetCheck(), fw::BST_CHECKED);
  }
}

TEST(PushLikeButtons, LooseAutoRadiosOfOneParentExcludeEachOther) {
  Host h;
  fw::Button& a = h.Make(fw::BS_AUTORADIOBUTTON, 0);
  fw::Button& b = h.Make(fw::BS_AUTORADIOBUTTON, 40);
  fw::Button& check = h.Make(fw::BS_AUTOCHECKBOX, 80);
  // Checked beforehand to show that the radio buttons clear each other but leave a check box of
  // the same parent alone.
  check.SetCheck(fw::BST_CHECKED);
  userClick(a.GetWidget());
  userClick(b.GetWidget());
  EXPECT_EQ(a.GetCheck(), fw::BST_UNCHECKED);
  EXPECT_EQ(b.GetCheck(), fw::BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), fw::BST_CHECKED);
}

TEST(PushLikeButtons, ThePictureFollowsTheCheck) {
  Host h;
  fw::Button& b = h.Make(fw::BS_AUTOCHECKBOX, 0);
  const QImage normal = Solid(Qt::red), checked = Solid(Qt::blue);
  b.SetIcons(normal, checked);
  EXPECT_EQ(b.CurrentIcon(), normal);
  userClick(b.GetWidget());
  EXPECT_EQ(b.CurrentIcon(), checked);
  // By id, at a given size.
  b.SetIcons(440, 501, 24, 24);
  EXPECT_EQ(b.CurrentIcon(), fw::LoadIconImage(501, 24, 24));
  b.SetCheck(fw::BST_UNCHECKED);
  EXPECT_EQ(b.CurrentIcon(), fw::LoadIconImage(440, 24, 24));
}

namespace {

// Notes the wParam of each WM_ACTIVATE and then passes the message on, so the window behaves as it
// would without the log.
class ActivationLog : public fw::Wnd {
 public:
  std::vector<fw::WPARAM> states;

 protected:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_ACTIVATE) states.push_back(wParam);
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

TEST(PopupActivation, APopupThatLosesTheActivationHearsItAChildDoesNot) {
  fw::Wnd owner;
  owner.Create(0, fw::RECT{0, 0, 200, 100}, nullptr, 0, QStringLiteral("owner"));
  ActivationLog popup;
  ASSERT_TRUE(popup.Create(fw::WS_POPUP, fw::RECT{0, 0, 80, 40}, &owner, 0));
  ActivationLog child;
  ASSERT_TRUE(child.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 20, 20}, &popup, 7));
  // sendEvent does not take ownership, so one event on the stack can serve both windows.
  QEvent deactivate(QEvent::WindowDeactivate);
  QCoreApplication::sendEvent(popup.GetWidget(), &deactivate);
  QCoreApplication::sendEvent(child.GetWidget(), &deactivate);
  // Exactly one entry is expected: the popup hears its own deactivation, and the event sent to its
  // child adds no second one.
  EXPECT_EQ(popup.states, (std::vector<fw::WPARAM>{fw::WA_INACTIVE}));
  EXPECT_TRUE(child.states.empty());
}

}  // namespace push_like_buttons_test_names
