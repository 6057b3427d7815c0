// The view page: its first mark by the connect choice, what each button
// asks of the host, the page shown and hidden, and an id of no button.
#include <gtest/gtest.h>

#include <QWidget>

#include "SettingTargetTestHost.h"

namespace setting_view_test {

using namespace selectortest;

namespace {

struct StartMode {
  explicit StartMode(int mode) { AppServices::Get().ConnectStartMode = mode; }
  ~StartMode() { AppServices::Get().ConnectStartMode = 0; }
};

QStringList bandTexts(CSettingView& v) {
  QStringList out;
  for (int i = 0; i < CSettingView::kBands; ++i) out << v.Band(i).ShownCaption();
  return out;
}

}  // namespace

TEST(SettingView, AConnectionFromAFileMarksDetailANewOneSimple) {
  const std::pair<int, int> cases[] = {{0, 2001}, {1, 2002}, {2, 2002}};
  for (const auto& [mode, marked] : cases) {
    SCOPED_TRACE(mode);
    StartMode start(mode);
    Strip s;
    s.connect({2});
    EXPECT_EQ(s.view().SelectedCommand(), marked);
    EXPECT_TRUE(s.host.layouts.empty()) << "the host lays the pages out itself";
    EXPECT_TRUE(s.host.shows.empty());
  }
}

TEST(SettingView, EachButtonLaysThePagesOutAndCollapsesOrExpandsEveryPanel) {
  Strip s;
  s.connect({2});
  CSettingView& v = s.view();
  struct Case {
    int id, viewMode;
    std::pair<int, int> words;
    bool expand;
    int favoriteRelayouts, settingRelayouts;
  };
  const Case cases[] = {
      {2001, 2, {0, 1}, false, 1, 1},
      {2002, 5, {0x10000, 0x10001}, true, 1, 1},
      {2003, 1, {1, 0}, false, 1, 0},
      {2004, 4, {0x10001, 0x10000}, true, 1, 0},  // favourites alone: the setting page stays as it is
      {2005, 0, {1, 1}, false, 1, 1},
      {2006, 3, {0x10001, 0x10001}, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    s.host.layouts.clear();
    s.host.shows.clear();
    s.host.favorite.relayouts = s.host.setting.relayouts = 0;
    v.Button(c.id - 2001).button.Click();
    EXPECT_EQ(v.SelectedCommand(), c.id);
    EXPECT_EQ(v.FindViewMode(c.id), c.viewMode);
    ASSERT_EQ(s.host.layouts.size(), 1u);
    EXPECT_EQ(s.host.layouts[0], c.words);
    ASSERT_EQ(s.host.shows.size(), 1u);
    EXPECT_EQ(s.host.shows[0], std::make_pair(c.expand, false));
    // The relayouts are posted: they run after the panels' heights changed.
    EXPECT_EQ(s.host.favorite.relayouts, 0);
    uitest::deliverPosted();
    EXPECT_EQ(s.host.favorite.relayouts, c.favoriteRelayouts);
    EXPECT_EQ(s.host.setting.relayouts, c.settingRelayouts);
    EXPECT_EQ(s.tabs.GetTabIcon(1), s.tabs.ViewCell(c.viewMode));
  }
}

TEST(SettingView, HiddenEveryButtonIsOffShownTheChoiceIsMarkedAndTheBandsSpeakTheLanguage) {
  Strip s;
  s.connect({2});
  CSettingView& v = s.view();
  EXPECT_EQ(bandTexts(v), QStringList({QStringLiteral("通常"), QStringLiteral("お気に入り"), QStringLiteral("両方")}));
  v.ActivatePage(false);
  for (int i = 0; i < CSettingView::kButtons; ++i) {
    EXPECT_FALSE(v.Button(i).button.IsWindowEnabled()) << i;
    EXPECT_EQ(v.Button(i).button.GetCheck(), fw::BST_UNCHECKED) << i;
  }
  v.ActivatePage(true);
  for (int i = 0; i < CSettingView::kButtons; ++i) {
    const bool chosen = i == 0;  // 2001, a new connection
    EXPECT_TRUE(v.Button(i).button.IsWindowEnabled()) << i;
    EXPECT_EQ(v.Button(i).button.GetCheck(), chosen ? fw::BST_CHECKED : fw::BST_UNCHECKED) << i;
    EXPECT_EQ(v.Button(i).button.GetFaceColor(), chosen ? fw::RGB(255, 200, 140) : CMFCButtonEx::kNoFace) << i;
    EXPECT_EQ(v.Button(i).button.GetWidget()->toolTip(), i % 2 ? QStringLiteral("Detail") : QStringLiteral("Simple"));
  }
  EXPECT_EQ(bandTexts(v), QStringList({"Normal", "Favorite", "Both"}));
  // The bands stretch to the strip's page width; the page is no narrower.
  EXPECT_EQ(fw::Width(selector::RectIn(v.Band(2), &v)), std::max(125, s.tabs.Page(0)->GetPageWidth()));
}

// 2007 lies in the page's command range but belongs to no button.
TEST(SettingView, ACommandOfNoButtonChangesNothing) {
  Strip s;
  s.connect({2});
  CSettingView& v = s.view();
  v.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(2007, fw::BN_CLICKED), 0);
  EXPECT_EQ(v.SelectedCommand(), 2001);
  EXPECT_TRUE(s.host.layouts.empty());
  EXPECT_TRUE(s.host.shows.empty());
}

TEST(SettingView, Screenshot) {
  StartMode start(1);
  Strip s;
  s.connect({2});
  EXPECT_TRUE(savePage(s.tabs, 1, "setting-view.png"));
}

}  // namespace setting_view_test
