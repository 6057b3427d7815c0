// Command states (idle pass and menus), toolbars drawn from picture strips,
// drop-down buttons, the rebar with its chevron and bars docked at the top
// of a frame.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>

#include <map>
#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "framework/ui/CommandUpdate.h"
#include "framework/ui/Frames.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/Menu.h"
#include "framework/ui/Static.h"
#include "framework/ui/ToolBars.h"

namespace tool_bars_test_names {

using namespace uitest;

namespace {

constexpr fw::UINT kBar = 0xE800;
constexpr int kTemplate = 91214;
constexpr fw::UINT kOff = 101, kChecked = 102, kRenamed = 103, kPlain = 104, kDrop = 105;
constexpr fw::COLORREF kMagenta = fw::RGB(255, 0, 255);

// A frame that owns commands 101-103 and records what reaches it.
class OwnerFrame : public fw::FrameWnd {
 public:
  bool UpdateCommand(fw::CmdUI& ui) override {
    switch (ui.Id()) {
      case kOff: ui.Enable(offEnabled); return true;
      case kChecked: ui.SetCheck(1); return true;
      case kRenamed: ui.SetText(QStringLiteral("Renamed")); return true;
      default: return false;
    }
  }
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM) override {
    commands.push_back(fw::LOWORD(wParam));
    return true;
  }
  bool OnNotify(fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) override {
    auto* hdr = reinterpret_cast<fw::NMHDR*>(lParam);
    if (hdr->code == fw::TBN_DROPDOWN) {
      drops.push_back(*reinterpret_cast<fw::NMTOOLBAR*>(lParam));
      return true;
    }
    if (hdr->code == fw::TTN_GETDISPINFOW) {
      if (hdr->idFrom == kPlain) reinterpret_cast<fw::NMTTDISPINFO*>(lParam)->text = QStringLiteral("Plain tip");
      return true;
    }
    return fw::FrameWnd::OnNotify(0, lParam, result);
  }
  std::vector<fw::UINT> commands;
  std::vector<fw::NMTOOLBAR> drops;
  bool offEnabled = false;
};

struct Fixture {
  Fixture() {
    frame.SetAutoDelete(false);
    EXPECT_TRUE(frame.CreateFrame(QStringLiteral("Bars"), fw::RECT{0, 0, 800, 400}));
    frame.ShowWindow(fw::SW_SHOW);
    fw::RegisterToolBarTemplate({kTemplate, 32, 32, {kOff, kChecked, 0, kRenamed, kPlain, 0, kDrop}});
    // Strips of five 32 x 32 images: a square of colour on magenta.
    normal.Create(32, 32, fw::ILC_MASK | fw::ILC_COLOR32, 5, 10);
    disabled.Create(32, 32, fw::ILC_MASK | fw::ILC_COLOR32, 5, 10);
    normal.Add(strip(Qt::blue), kMagenta);
    disabled.Add(strip(Qt::gray), kMagenta);
  }
  ~Fixture() { frame.DestroyWindow(); }
  static QImage strip(QColor colour) {
    QImage s(5 * 32, 32, QImage::Format_RGB32);
    s.fill(QColor(255, 0, 255));
    for (int i = 0; i < 5; ++i)
      for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x) s.setPixelColor(i * 32 + x, y, colour);
    return s;
  }
  bool makeBar(fw::ToolBarCtrl& bar) {
    if (!bar.CreateToolBar(&frame, fw::WS_VISIBLE | fw::TBSTYLE_FLAT, kBar) || !bar.LoadToolBar(kTemplate))
      return false;
    bar.SetImageList(&normal);
    bar.SetDisabledImageList(&disabled);
    bar.AutoSize();
    return true;
  }
  OwnerFrame frame;
  fw::ImageList normal;
  fw::ImageList disabled;
};

QRect qrect(const fw::RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

}  // namespace

// The pass of one frame reaches its own bars only, and a bar destroyed
// before the pass is not visited.
TEST(UiCommandStates, APassReachesOnlyTheLiveBarsOfItsFrame) {
  Fixture f;
  Fixture other;
  fw::ToolBarCtrl mine;
  fw::ToolBarCtrl theirs;
  ASSERT_TRUE(f.makeBar(mine));
  ASSERT_TRUE(other.makeBar(theirs));
  {
    fw::ToolBarCtrl gone;
    ASSERT_TRUE(f.makeBar(gone));
  }
  fw::UpdateCommandStates(&f.frame);
  EXPECT_FALSE(mine.IsButtonEnabled(kOff));
  EXPECT_TRUE(mine.IsButtonChecked(kChecked));
  EXPECT_TRUE(theirs.IsButtonEnabled(kOff));
  EXPECT_FALSE(theirs.IsButtonChecked(kChecked));
}

TEST(UiCommandStates, IdlePassUpdatesToolbarButtonsAndMenusBeforeTheyOpen) {
  Fixture f;
  fw::ToolBarCtrl bar;
  ASSERT_TRUE(f.makeBar(bar));
  EXPECT_TRUE(bar.IsButtonEnabled(kOff));
  fw::StartIdleCommandUpdates(&f.frame, 10);
  ASSERT_TRUE(pumpUntil([&] { return !bar.IsButtonEnabled(kOff) && bar.IsButtonChecked(kChecked); }));
  EXPECT_EQ(bar.GetButton(bar.CommandToIndex(kRenamed)).text, QStringLiteral("Renamed"));
  // Commands nobody owns keep their state; a disabled button sends nothing.
  EXPECT_TRUE(bar.IsButtonEnabled(kPlain));
  EXPECT_FALSE(bar.IsButtonChecked(kPlain));
  bar.PressButton(kOff);
  bar.PressButton(kPlain);
  EXPECT_EQ(f.frame.commands, std::vector<fw::UINT>({kPlain}));

  // A menu owned by a window inside the frame: its items (also in a
  // sub-menu) show the states as it opens.
  fw::Static label;
  ASSERT_TRUE(label.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 40, 20}, &f.frame, 5));
  fw::Menu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(fw::MF_STRING, kOff, QStringLiteral("Off"));
  menu.AppendMenu(fw::MF_STRING | fw::MF_CHECKED, kPlain, QStringLiteral("Plain"));
  auto sub = std::make_unique<fw::Menu>();
  sub->CreatePopupMenu();
  sub->AppendMenu(fw::MF_STRING, kChecked, QStringLiteral("Checked"));
  sub->AppendMenu(fw::MF_STRING, kRenamed, QStringLiteral("Old"));
  menu.AppendMenu(fw::MF_POPUP, std::move(sub), QStringLiteral("More"));
  std::map<fw::UINT, fw::UINT> states;
  std::map<fw::UINT, QString> texts;
  fw::SetPopupMenuHook([&](const fw::Menu& m, fw::POINT) {
    for (fw::UINT id : {kOff, kPlain}) states[id] = m.GetMenuState(id, fw::MF_BYCOMMAND);
    const fw::Menu* s = m.GetSubMenu(2);
    for (fw::UINT id : {kChecked, kRenamed}) {
      states[id] = s->GetMenuState(id, fw::MF_BYCOMMAND);
      texts[id] = s->GetMenuString(id, fw::MF_BYCOMMAND);
    }
    return 0u;
  });
  menu.TrackPopupMenu(fw::TPM_LEFTBUTTON, 0, 0, &label);
  fw::SetPopupMenuHook(nullptr);
  EXPECT_TRUE(states[kOff] & fw::MF_GRAYED);
  EXPECT_EQ(states[kPlain] & (fw::MF_GRAYED | fw::MF_CHECKED), fw::MF_CHECKED);
  EXPECT_TRUE(states[kChecked] & fw::MF_CHECKED);
  EXPECT_EQ(texts[kRenamed], QStringLiteral("Renamed"));
}

// The idle pass runs after what can change a state (a window message, a
// call queued from another thread, a request), and not while nothing
// happens: an idle program does not walk its bars on a clock.
TEST(UiCommandStates, IdlePassFollowsMessagesAndQueuedCallsAndRestsOtherwise) {
  Fixture f;
  fw::ToolBarCtrl bar;
  ASSERT_TRUE(f.makeBar(bar));
  fw::StartIdleCommandUpdates(&f.frame, 10);
  ASSERT_TRUE(pumpUntil([&] { return !bar.IsButtonEnabled(kOff); }));
  // The frame's window becomes active once shown (a pass follows that too).
  pumpUntil([&] { return f.frame.GetWidget()->isActiveWindow(); }, 1000);
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Nothing happens: no pass (a clock of 10 ms would have run several).
  const long long passes = fw::IdleCommandUpdatePasses();
  QElapsedTimer quiet;
  quiet.start();
  while (quiet.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(fw::IdleCommandUpdatePasses(), passes);

  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const fw::HWND frame = f.frame.GetSafeHwnd();
  const std::vector<Case> cases = {
      {"a message posted to the frame", [frame] { fw::PostMessage(frame, fw::WM_NULL, 0, 0); }},
      {"a call queued from another thread",
       [] {
         std::thread([] { QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection); })
             .join();
       }},
      {"a request from another thread", [] { std::thread([] { fw::RequestCommandUpdates(); }).join(); }},
      {"a command sent to the frame", [frame] { fw::SendMessage(frame, fw::WM_COMMAND, kPlain, 0); }},
  };
  for (const Case& c : cases) {
    f.frame.offEnabled = !f.frame.offEnabled;
    c.change();
    EXPECT_TRUE(pumpUntil([&] { return bar.IsButtonEnabled(kOff) == f.frame.offEnabled; })) << c.what;
  }
}

TEST(UiToolBars, StripImagesDisabledStripTextUnderImagesAndFixedSize) {
  Fixture f;
  fw::ToolBarCtrl bar;
  ASSERT_TRUE(f.makeBar(bar));
  ASSERT_EQ(bar.GetButtonCount(), 7);
  // Separators take no image: the buttons after them take the next ones.
  EXPECT_EQ(bar.GetButton(3).image, 2);
  EXPECT_EQ(bar.GetButton(6).image, 4);
  bar.SetButtonSize(fw::SIZE{39, 38});
  fw::RECT r0, r2, r3;
  ASSERT_TRUE(bar.GetItemRect(0, &r0));
  bar.GetItemRect(2, &r2);
  bar.GetItemRect(3, &r3);
  EXPECT_EQ(qrect(r0), QRect(0, 0, 39, 38));
  EXPECT_EQ(r2.right - r2.left, fw::kToolBarSeparatorWidth);
  EXPECT_EQ(r3.left, 39 * 2 + fw::kToolBarSeparatorWidth);
  bar.AutoSize();
  EXPECT_EQ(bar.GetWidget()->height(), 38);

  // Disabled buttons draw from the disabled strip; magenta is transparent.
  bar.EnableButton(kChecked, false);
  QImage image = bar.Render();
  const QColor background = bar.GetWidget()->palette().color(QPalette::Window);
  EXPECT_EQ(image.pixelColor(r0.left + 19, 19), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(39 + 19, 19), QColor(Qt::gray));
  EXPECT_EQ(image.pixelColor(r0.left + 5, 5), background);

  // Text under the images: without a fixed size the button grows for it.
  fw::ToolBarCtrl captioned;
  ASSERT_TRUE(f.makeBar(captioned));
  captioned.SetButtonText(0, QStringLiteral("A rather long caption"));
  fw::RECT withText, without;
  captioned.GetItemRect(0, &withText);
  captioned.GetItemRect(1, &without);
  EXPECT_GT(withText.bottom, without.bottom);
  EXPECT_GT(withText.right - withText.left, without.right - without.left);
  image = captioned.Render();
  bool textBelow = false;
  for (int y = 32 + 3; y < withText.bottom && !textBelow; ++y)
    for (int x = withText.left; x < withText.right; ++x)
      if (image.pixelColor(x, y) != background) textBelow = true;
  EXPECT_TRUE(textBelow);

  // Labels are child windows of the toolbar.
  fw::Static label;
  ASSERT_TRUE(label.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::SS_CENTER, fw::RECT{0, 0, 50, 40}, &captioned, 32774));
  EXPECT_EQ(label.GetParent(), &captioned);
  EXPECT_EQ(captioned.GetDlgItem(32774), &label);
}

TEST(UiToolBars, DropDownButtonsNotifyTheOwnerWithTheButtonRectangle) {
  Fixture f;
  fw::ToolBarCtrl bar;
  ASSERT_TRUE(f.makeBar(bar));
  const int drop = bar.CommandToIndex(kDrop);
  bar.SetButtonStyle(drop, fw::TBSTYLE_DROPDOWN);
  // Without the arrow style the whole button drops down.
  bar.PressButton(kDrop);
  ASSERT_EQ(f.frame.drops.size(), 1u);
  EXPECT_TRUE(f.frame.commands.empty());
  bar.SetExtendedStyle(fw::TBSTYLE_EX_DRAWDDARROWS);
  fw::RECT rc;
  bar.GetItemRect(drop, &rc);
  EXPECT_EQ(rc.right - rc.left, bar.GetButtonSize().cx + fw::kToolBarArrowWidth);
  // A click on the image part is the command, on the arrow the drop-down.
  auto click = [&](int x, int y) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), bar.GetWidget()->mapToGlobal(QPointF(x, y)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar.GetWidget(), &press);
  };
  click(rc.left + 5, 10);
  click(rc.right - 3, 10);
  EXPECT_EQ(f.frame.commands, std::vector<fw::UINT>({kDrop}));
  ASSERT_EQ(f.frame.drops.size(), 2u);
  const fw::NMTOOLBAR& nm = f.frame.drops.back();
  EXPECT_EQ(nm.hdr.idFrom, kBar);
  EXPECT_EQ(nm.hdr.hwndFrom, bar.GetSafeHwnd());
  EXPECT_EQ(nm.iItem, static_cast<int>(kDrop));
  EXPECT_EQ(qrect(nm.rcButton), qrect(rc));
  // Tooltips are the owner's texts.
  EXPECT_EQ(bar.QueryToolTip(kPlain), QStringLiteral("Plain tip"));
  EXPECT_EQ(bar.QueryToolTip(kOff), QString());
}

namespace {

class ChevronBar : public fw::ReBarCtrl {
 public:
  ChevronBar() { MapReflectNotify(fw::RBN_CHEVRONPUSHED, &ChevronBar::OnChevron); }
  void OnChevron(fw::NMHDR* hdr, fw::LRESULT* result) {
    pushed.push_back(*reinterpret_cast<fw::NMREBARCHEVRON*>(hdr));
    *result = 0;
  }
  std::vector<fw::NMREBARCHEVRON> pushed;
};

}  // namespace

TEST(UiReBar, BandsStackAChevronAppearsWhenABandDoesNotFitAndBarsDockAtTheTop) {
  Fixture f;
  ChevronBar rebar;
  ASSERT_TRUE(rebar.CreateReBar(&f.frame, fw::WS_VISIBLE | fw::RBS_BANDBORDERS, 0xE804));
  f.frame.DockBarTop(&rebar);
  fw::ToolBarCtrl first, second;
  ASSERT_TRUE(f.makeBar(first));
  ASSERT_TRUE(f.makeBar(second));
  second.SetButtonSize(fw::SIZE{60, 50});
  ASSERT_TRUE(rebar.InsertBand(&first, fw::RBBS_USECHEVRON));
  ASSERT_TRUE(rebar.InsertBand(&second, fw::RBBS_USECHEVRON));
  deliverPosted();
  // The rebar sits above the frame's client area and is as high as its bands.
  QWidget* rw = rebar.GetWidget();
  auto* main = qobject_cast<QMainWindow*>(f.frame.GetWidget());
  const int firstHeight = first.GetIdealSize().cy;
  EXPECT_EQ(firstHeight, 39);
  ASSERT_TRUE(pumpUntil([&] { return rw->height() == firstHeight + 50 && rw->width() > 600; }));
  // The docked bars stand in a column over the frame's client area.
  QLayout* column = main->centralWidget()->layout();
  ASSERT_TRUE(column && column->count() == 2);
  QWidget* client = column->itemAt(1)->widget();
  ASSERT_NE(client, nullptr);
  EXPECT_LE(rw->mapTo(main, QPoint(0, 0)).y() + rw->height(), client->mapTo(main, QPoint(0, 0)).y());
  EXPECT_FALSE(rebar.GetChevronRect(0, nullptr));

  // Narrowed below the second band's width: only it gets a chevron.
  main->resize(first.GetIdealSize().cx + 40, 400);
  ASSERT_TRUE(pumpUntil([&] { return rebar.GetChevronRect(1, nullptr); }));
  EXPECT_FALSE(rebar.GetChevronRect(0, nullptr));
  fw::RECT chevron;
  rebar.GetChevronRect(1, &chevron);
  EXPECT_EQ(chevron.right, rw->width());
  EXPECT_EQ(chevron.top, firstHeight);
  EXPECT_EQ(second.GetWidget()->width(), rw->width() - fw::kReBarChevronWidth);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(chevron.right - 3, chevron.top + 5),
                    rw->mapToGlobal(QPointF(chevron.right - 3, chevron.top + 5)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(rw, &press);
  ASSERT_EQ(rebar.pushed.size(), 1u);
  EXPECT_EQ(rebar.pushed[0].uBand, 1u);
  EXPECT_EQ(qrect(rebar.pushed[0].rc), qrect(chevron));

  // A hidden band takes no room and has no chevron.
  second.ShowWindow(fw::SW_HIDE);
  ASSERT_TRUE(pumpUntil([&] { return rw->height() == firstHeight; }));
  EXPECT_FALSE(rebar.GetChevronRect(1, nullptr));
  rebar.PushChevron(1);
  EXPECT_EQ(rebar.pushed.size(), 1u);
}

}  // namespace tool_bars_test_names
