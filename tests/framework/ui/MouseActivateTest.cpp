// Mouse activation of MDI child frames: a press on the caption or inside an
// enabled child frame is asked of the frame first, which may eat it.
#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMouseEvent>

#include "UiTestSupport.h"
#include "framework/ui/Frames.h"

namespace mouse_activate_test_names {

using namespace uitest;

namespace {

// Records each press the view sees.
class PressView : public fw::View {
 public:
  void OnRButtonDown(fw::UINT, fw::POINT) override { ++presses; }
  void OnLButtonDown(fw::UINT, fw::POINT) override { ++presses; }
  int presses = 0;
};

// Records each question and answers as told.
class AskingFrame : public fw::MDIChildWnd {
 public:
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_MOUSEACTIVATE) {
      asked.push_back({fw::LOWORD(static_cast<fw::DWORD>(lParam)), fw::HIWORD(static_cast<fw::DWORD>(lParam))});
      point = fw::MouseActivatePoint();
      return answer;
    }
    return fw::MDIChildWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<fw::UINT, fw::UINT>> asked;  // hit test, mouse message
  fw::POINT point{};
  fw::LRESULT answer = fw::MA_ACTIVATE;
};

void Press(QWidget* w, QPoint at, Qt::MouseButton button) {
  QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

}  // namespace

TEST(UiMouseActivate, APressOnTheCaptionOrInsideAnEnabledChildFrameIsAskedOfTheFrameFirst) {
  fw::MDIFrameWnd main;
  main.SetAutoDelete(false);
  ASSERT_TRUE(main.CreateFrame(QStringLiteral("Main"), fw::RECT{0, 0, 800, 600}));
  fw::SetMainWnd(&main);
  main.ShowWindow(fw::SW_SHOW);
  fw::DocTemplate tpl(
      10040, nullptr, [] { return new AskingFrame; }, [] { return new PressView; });
  fw::Document* doc = tpl.OpenDocumentFile(QString());
  ASSERT_NE(doc, nullptr);
  auto* view = static_cast<PressView*>(doc->GetView(0));
  auto* frame = dynamic_cast<AskingFrame*>(fw::GetViewFrame(view));
  ASSERT_NE(frame, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(frame->GetWidget());
  ASSERT_NE(sub, nullptr);
  sub->showNormal();

  // Not enabled: nobody asks.
  Press(view->GetWidget(), QPoint(5, 5), Qt::RightButton);
  EXPECT_TRUE(frame->asked.empty());
  EXPECT_EQ(view->presses, 1);

  fw::EnableMouseActivate(frame);
  Press(view->GetWidget(), QPoint(6, 7), Qt::RightButton);
  Press(sub, QPoint(sub->width() / 2, 3), Qt::LeftButton);
  using Asked = std::vector<std::pair<fw::UINT, fw::UINT>>;
  EXPECT_EQ(frame->asked, (Asked{{fw::HTCLIENT, fw::WM_RBUTTONDOWN}, {fw::HTCAPTION, fw::WM_LBUTTONDOWN}}));
  EXPECT_EQ(view->presses, 2) << "an activation alone lets the press go on";
  const QPoint caption = sub->mapToGlobal(QPoint(sub->width() / 2, 3));
  EXPECT_EQ(frame->point.x, caption.x());
  EXPECT_EQ(frame->point.y, caption.y());

  // An eating answer keeps the press from the view.
  for (fw::LRESULT eat : {fw::MA_ACTIVATEANDEAT, fw::MA_NOACTIVATEANDEAT}) {
    frame->answer = eat;
    Press(view->GetWidget(), QPoint(6, 7), Qt::RightButton);
  }
  EXPECT_EQ(view->presses, 2);
  EXPECT_EQ(frame->asked.size(), 4u);
  tpl.CloseAllDocuments();
  fw::SetMainWnd(nullptr);
  main.DestroyWindow();
}

}  // namespace mouse_activate_test_names
