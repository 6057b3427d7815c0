// The main window's toolbar pairs of the measure and analyze modes: their
// disabled strips by what the instruments can do, the caption toggle, a
// language change, the drop-down menus, button sizes, labels and arrows,
// and the rebar's chevron menu.
#include <gtest/gtest.h>

#include <QFontMetrics>

#include <map>
#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "base/LangText.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/ui/Menu.h"
#include "framework/ui/Static.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/SettingRecordsGroups.h"
#include "shell/CMainFrame.h"
#include "shell/CModeToolBar.h"
#include "shell/CReBarEx.h"
#include "shell/ModeBarCalls.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"

namespace {

// An instrument that allows NULL (the base model object does not).
class NullEquipment : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  bool IsNullEnable() const override { return true; }
};

// A null pointer and a window without a widget both count as not visible. isHidden() reads the
// widget's own hide flag rather than whether it is on screen, so a toolbar counts as visible even
// while the frame around it has never been shown.
bool visible(fw::Wnd* w) { return w && w->GetWidget() && !w->GetWidget()->isHidden(); }

// What a tracked pop-up menu showed.
struct SeenItem {
  fw::UINT id;
  QString text;
  // Holds only the checked and grayed bits; other menu flags are masked off, so tests can compare
  // against those two alone.
  fw::UINT state;
  // Empty for a plain command, and also for a sub-menu that has no entries.
  std::vector<SeenItem> sub;
};
// Copies the menu by value, descending into sub-menus by calling itself, so that the result can
// still be examined after the menu has been closed.
std::vector<SeenItem> seen(const fw::Menu& m) {
  std::vector<SeenItem> out;
  for (int i = 0; i < m.GetMenuItemCount(); ++i) {
    const auto& item = m.GetItems()[static_cast<size_t>(i)];
    out.push_back({item.id, item.text, item.flags & (fw::MF_CHECKED | fw::MF_GRAYED),
                   item.sub ? seen(*item.sub) : std::vector<SeenItem>{}});
  }
  return out;
}

// The hook captures this object's address, so a Popups must stay where it was built until its
// destructor clears the hook. Use one at a time: the destructor sets the hook to null and does not
// put an earlier one back.
struct Popups {
  Popups() {
    fw::SetPopupMenuHook([this](const fw::Menu& m, fw::POINT at) {
      menus.push_back(seen(m));
      points.push_back(at);
      // Answers with id 0, as when a menu is closed without a choice, so no command follows from
      // opening it.
      return 0u;
    });
  }
  ~Popups() { fw::SetPopupMenuHook(nullptr); }
  // Grows in step with points: menus[n] opened at points[n], in screen coordinates.
  std::vector<std::vector<SeenItem>> menus;
  std::vector<fw::POINT> points;
};

struct World {
  // The configuration is registered before the frame is loaded, so the toolbars can look up
  // instruments while they are being made.
  World() {
    AppServices::Get().SetConfig(&cfg);
    // The frame is a member of World, so it must not delete itself when its window is destroyed.
    frame.SetAutoDelete(false);
  }
  ~World() {
    // Skips the window if open() was never called or did not create one. It goes before the
    // configuration is unregistered, so code that runs during teardown still finds it.
    if (frame.GetWidget()) frame.DestroyWindow();
    AppServices::Get().SetConfig(nullptr);
    // AppState outlives this World, so values set by one test would otherwise carry over into the
    // next.
    AppState::Get().MeasureState = 0;
    AppState::Get().IntegrationStatus = 0;
  }
  // Registers instruments at keys 0, 1...: their harmonics and wave support.
  template <class Model = FakeEquipment>
  Model* add(bool harmonics, bool waves) {
    // The name takes the number of entries so far, which is also the key used below: the first
    // instrument is "eq0", the name that the log check in the NULL test relies on.
    auto* eq = new Model(QStringLiteral("eq%1").arg(cfg.GetEquipmentCount()));
    eq->Value("IsHarmonicsEnable", harmonics ? 1 : 0);
    eq->Value("IsWaveViewEnable", waves ? 1 : 0);
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = modelkind::QX7300;
    e.Equipment = eq;
    cfg.PutEquipmentEntry(static_cast<int>(cfg.GetEquipmentCount()), e);
    return eq;
  }
  // Instruments added before this call are present when the toolbars are made; one added
  // afterwards has its effect on them at a later mode switch.
  bool open() { return frame.LoadFrame(128, 0); }
  // Sets the application's current mode first, so that it and the frame agree on the mode while
  // the bars are switched.
  void enter(int mode) {
    app.CurrentMode = mode;
    frame.ShowModeBar(mode, true);
  }
  FakeApp app;
  CConfigData cfg;
  CMainFrame frame;
};

// A mode bar that records what the frame asks of it.
class RecordingBar : public fw::Wnd, public ModeBarCalls {
 public:
  // Records the two activation messages and stops them here; the rest go on to the base class, so
  // the bar still works as an ordinary window.
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_BAR_ACTIVATE || message == fw::WM_BAR_DEACTIVATE) {
      messages.push_back(message);
      return 0;
    }
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  void UpdateBarCaptions() override { ++relabelled; }
  void ResetBarPopup() override { ++popupResets; }
  std::vector<fw::UINT> messages;
  int relabelled = 0;
  int popupResets = 0;
};

// Writes its four calls into one list, so a test can check their order across methods as well as
// their number.
class RecordingHost : public SettingHostCalls {
 public:
  void ShowSettingBar(bool show) override { calls << (show ? "show" : "hide"); }
  void ReloadSettingDialogs() override { calls << "reload"; }
  void LeaveSettingMode() override { calls << "leave"; }
  void UpdatePanelCaptions() override { calls << "captions"; }
  QStringList calls;
};

// Command ids in toolbar order, without separators and without the group labels 32774, 32782 and
// 32790. Tests rely on the positions: index 16 is 32875, 17 is 32799 and 18 is 32796.
const std::vector<fw::UINT> kMeasureButtonsAfterFirst = {32775, 32776, 32777, 32783, 32784, 32785, 32852,
                                                         32779, 32781, 32787, 32788, 32789, 32792, 32793,
                                                         32794, 32795, 32875, 32799, 32796, 32778};

}  // namespace

TEST(ModeToolBars, DisabledStripsFollowWhatTheInstrumentsCanDo) {
  struct Case {
    std::vector<std::pair<bool, bool>> instruments;  // harmonics, waves
    int measure;
    int analyze;
  };
  // The first and third cases each have some instrument with harmonics and some with waves, yet
  // expect different strips, so asking whether any instrument has a feature is not enough. The
  // second and third expect different strips too, though neither has a feature shared by all its
  // instruments.
  const Case cases[] = {
      {{{true, true}, {true, false}}, 364, 429},
      {{{false, false}}, 432, 431},
      {{{false, false}, {true, true}}, 293, 428},
  };
  for (const Case& c : cases) {
    World w;
    for (auto [harmonics, waves] : c.instruments) w.add(harmonics, waves);
    ASSERT_TRUE(w.open());
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(w.frame.MeasureToolBar(i)->DisabledBitmapId(), c.measure);
      EXPECT_EQ(w.frame.AnalyzeToolBar(i)->DisabledBitmapId(), c.analyze);
    }
    // The two bars of a pair have different normal strips, one for icons only and one for
    // captions, but share the disabled strip checked above.
    EXPECT_EQ(w.frame.MeasureToolBar(0)->NormalBitmapId(), 216);
    EXPECT_EQ(w.frame.MeasureToolBar(1)->NormalBitmapId(), 217);
    EXPECT_EQ(w.frame.AnalyzeToolBar(0)->NormalBitmapId(), 427);
    EXPECT_EQ(w.frame.AnalyzeToolBar(1)->NormalBitmapId(), 430);
  }
}

TEST(ModeToolBars, TwoTextTogglesGiveTheIconsOnlyBarBackAndOnlyTheModesPairShows) {
  World w;
  w.add(true, true);
  ASSERT_TRUE(w.open());
  CMeasureToolBar* icons = w.frame.MeasureToolBar(0);
  CMeasureToolBar* text = w.frame.MeasureToolBar(1);
  // Connect mode shows no toolbar.
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(visible(w.frame.MeasureToolBar(i)));
    EXPECT_FALSE(visible(w.frame.AnalyzeToolBar(i)));
  }
  w.enter(AppModeMeasure);
  EXPECT_TRUE(visible(icons));
  EXPECT_FALSE(visible(text));
  EXPECT_FALSE(visible(w.frame.AnalyzeToolBar(0)));

  icons->PressButton(32778);
  // The choice reads the opposite way to what one might expect: 0 means the captioned bar is
  // showing and 1 the icons-only bar.
  EXPECT_EQ(w.frame.MeasureTextChoice(), 0);
  EXPECT_FALSE(visible(icons));
  EXPECT_TRUE(visible(text));
  text->PressButton(32778);
  EXPECT_EQ(w.frame.MeasureTextChoice(), 1);
  EXPECT_TRUE(visible(icons));
  EXPECT_FALSE(visible(text));

  // Leaving the mode hides the pair; the choice stays for the next visit.
  text->PressButton(32778);
  w.enter(AppModeFile);
  EXPECT_FALSE(visible(icons));
  EXPECT_FALSE(visible(text));
  w.enter(AppModeMeasure);
  // The last toggle was pressed on the captioned bar while it was hidden. It still counted, taking
  // the choice from 1 back to 0, so the captioned bar is the one that returns.
  EXPECT_TRUE(visible(text));
}

TEST(ModeToolBars, ALanguageChangeRebuildsThePairsAndKeepsTheChoice) {
  World w;
  w.add(true, true);
  ASSERT_TRUE(w.open());
  w.enter(AppModeAnalyze);
  // Toggles the analyze pair's captions through the frame's command handling instead of a button
  // press.
  w.frame.SendMessage(fw::WM_COMMAND, 33040, 0);
  ASSERT_TRUE(visible(w.frame.AnalyzeToolBar(1)));
  const CAnalyzeToolBar* before = w.frame.AnalyzeToolBar(1);

  auto& store = LangTextStore::Instance();
  // The text store is shared by the whole process, so its contents are kept here and put back once
  // the results have been read.
  const auto kept = store.Snapshot();
  ASSERT_EQ(store.SetCurrentTexts({{MakeLangKey(5, 756), QStringLiteral("Zahl")}}), 1);
  w.frame.UpdateCaptions(0);
  // Only the addresses are compared. After a rebuild the old pointer must not be followed, so the
  // bar is fetched again below.
  const bool rebuilt = w.frame.AnalyzeToolBar(1) != before;
  CAnalyzeToolBar* text = w.frame.AnalyzeToolBar(1);
  // The results go into local variables so that the texts are restored before any expectation can
  // fail.
  const QString caption = text->GetButton(text->CommandToIndex(33021)).text;
  const QString mapped = w.frame.MapText(CMainFrame::AnalyzeToolbarTexts, 33021);
  store.Replace(*kept);

  EXPECT_TRUE(rebuilt);
  EXPECT_EQ(caption, QStringLiteral("Zahl"));
  EXPECT_EQ(mapped, QStringLiteral("Zahl"));
  EXPECT_EQ(w.frame.AnalyzeTextChoice(), 0);
  EXPECT_TRUE(visible(text));
  EXPECT_FALSE(visible(w.frame.AnalyzeToolBar(0)));
  EXPECT_FALSE(visible(w.frame.MeasureToolBar(0)));
  EXPECT_FALSE(visible(w.frame.MeasureToolBar(1)));
  // Tooltips come from the toolbar texts.
  EXPECT_EQ(text->QueryToolTip(33022), QStringLiteral("List"));
  EXPECT_EQ(w.frame.MeasureToolBar(0)->QueryToolTip(32799), QStringLiteral("ViewSet"));
}

TEST(ModeToolBars, TheNullDropDownChecksTheInstrumentsNullState) {
  for (int state : {1, 0}) {
    World w;
    auto* eq = w.add<NullEquipment>(true, true);
    SetupGroup setup;
    setup.NullState = state;
    // The answer is set before the frame opens, so whatever queries the instrument from then on
    // sees this NULL state.
    eq->Answer(setup);
    ASSERT_TRUE(w.open());
    w.enter(AppModeMeasure);
    CMeasureToolBar* bar = w.frame.MeasureToolBar(0);
    Popups popups;
    bar->PressDropDown(32875);
    ASSERT_EQ(popups.menus.size(), 1u) << state;
    const auto& items = popups.menus[0];
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, QStringLiteral("Off"));
    // The first two entries exclude each other: state 0 checks "Off" and leaves the second clear,
    // state 1 does the reverse.
    EXPECT_EQ(items[0].state & fw::MF_CHECKED, state ? 0u : fw::MF_CHECKED) << state;
    EXPECT_EQ(items[1].state & fw::MF_CHECKED, state ? fw::MF_CHECKED : 0u) << state;
    EXPECT_EQ(items[3].text, QStringLiteral("Setup"));
    // The log shows that the check mark comes from a query to the instrument itself, not from a
    // stored value.
    EXPECT_TRUE(eq->Log().contains(QStringLiteral("eq0 GetSetup mask=0x400 element=1")));
    // The menu opens at the button's bottom-left corner.
    fw::RECT rc;
    // The rectangle is in the bar's client coordinates and the popup point in screen coordinates,
    // hence the conversion before comparing.
    bar->GetItemRect(bar->CommandToIndex(32875), &rc);
    bar->ClientToScreen(&rc);
    EXPECT_EQ(popups.points[0].x, rc.left);
    EXPECT_EQ(popups.points[0].y, rc.bottom);
  }
  // The view setup drop-down: its texts, with the "Load Layout" sub-menu.
  World w;
  w.add<NullEquipment>(true, true);
  ASSERT_TRUE(w.open());
  w.enter(AppModeMeasure);
  Popups popups;
  w.frame.MeasureToolBar(0)->PressDropDown(32799);
  ASSERT_EQ(popups.menus.size(), 1u);
  const auto& items = popups.menus[0];
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[2].text, QStringLiteral("NumericList"));
  EXPECT_EQ(items[10].text, QStringLiteral("Load Layout"));
  ASSERT_EQ(items[10].sub.size(), 2u);
  EXPECT_EQ(items[10].sub[1].id, 33204u);
}

TEST(ModeToolBars, ButtonSizesLabelsAndArrowsFollowTheInstrument) {
  {
    // No instrument: captions, but no labels and no drop-down arrows.
    World w;
    ASSERT_TRUE(w.open());
    for (int i = 0; i < 2; ++i) {
      CMeasureToolBar* bar = w.frame.MeasureToolBar(i);
      EXPECT_EQ(bar->LabelCount(), 0);
      // Labels are child widgets of the bar, so having no children confirms the label count.
      EXPECT_EQ(bar->GetWidget()->findChildren<QWidget*>().size(), 0);
      for (int b = 0; b < bar->GetButtonCount(); ++b) EXPECT_FALSE(bar->GetButtonStyle(b) & fw::TBSTYLE_DROPDOWN);
    }
    CMeasureToolBar* text = w.frame.MeasureToolBar(1);
    EXPECT_EQ(text->GetButton(text->CommandToIndex(32799)).text, QStringLiteral("ViewSet"));
  }
  World w;
  w.add(true, true);
  ASSERT_TRUE(w.open());
  w.enter(AppModeMeasure);
  CMeasureToolBar* icons = w.frame.MeasureToolBar(0);
  CMeasureToolBar* text = w.frame.MeasureToolBar(1);
  EXPECT_EQ(icons->GetButtonSize().cx, 39);
  EXPECT_EQ(icons->GetButtonSize().cy, 38);
  EXPECT_EQ(icons->TextHeight(), 8);
  ASSERT_GT(text->TextHeight(), 8);
  // The widest button decides the width, with 39 as the minimum: a widest button of 52 gives 52,
  // one of 30 gives 39.
  EXPECT_EQ(text->GetButtonSize().cx, std::max(text->MaxButtonWidth(), 39));
  // The caption's height comes on top of the 38 of an icon button. The icons-only bar reports a
  // text height of 8 but stays at 38.
  EXPECT_EQ(text->GetButtonSize().cy, text->TextHeight() + 38);
  EXPECT_EQ(icons->GetWidget()->height(), 38);
  for (CMeasureToolBar* bar : {icons, text}) {
    EXPECT_EQ(bar->GetBitmapSize().cx, 32);
    ASSERT_EQ(bar->LabelCount(), 3);
    for (fw::UINT id : {32875u, 32799u, 32796u})
      EXPECT_TRUE(bar->GetButtonStyle(bar->CommandToIndex(id)) & fw::TBSTYLE_DROPDOWN) << id;
    // A plain command serves as the counter-check that arrows are not simply given to all buttons.
    EXPECT_FALSE(bar->GetButtonStyle(bar->CommandToIndex(32795)) & fw::TBSTYLE_DROPDOWN);
  }
  // The labels sit over their buttons, shifted in the captioned bar.
  fw::RECT button, label;
  text->GetItemRect(text->CommandToIndex(32790), &button);
  // The label reports screen coordinates, so it is converted to the bar's client area, where the
  // button's rectangle already is.
  text->Label(2)->GetWindowRect(&label);
  text->ScreenToClient(&label);
  EXPECT_EQ(label.left, button.left + 65);
  EXPECT_EQ(label.right - label.left, 50);
  // With a button top of 0 and a text height of 20, the label ends at 58, the bottom of a
  // captioned button.
  EXPECT_EQ(label.bottom, button.top + 38 + text->TextHeight());
  // The leading line break moves the word down to the label's second line; tests that measure the
  // text trim it first.
  EXPECT_EQ(text->Label(0)->GetWindowText(), QStringLiteral("\nView"));
  EXPECT_EQ(text->Label(1)->GetDlgCtrlID(), 32782);
}

TEST(ModeToolBars, AnInstrumentConnectedLaterGetsLabelsThatFitBesideTheirButtons) {
  // The toolbars are made at start-up, before any instrument is connected.
  World w;
  ASSERT_TRUE(w.open());
  ASSERT_EQ(w.frame.MeasureToolBar(0)->LabelCount(), 0);
  w.add(true, true);
  w.enter(AppModeMeasure);
  // Fetched only after the mode switch, because the switch may replace the bars made at start-up.
  CMeasureToolBar* icons = w.frame.MeasureToolBar(0);
  ASSERT_EQ(icons->LabelCount(), 3);
  EXPECT_TRUE(icons->GetButtonStyle(icons->CommandToIndex(32799)) & fw::TBSTYLE_DROPDOWN);
  const fw::UINT groups[3] = {32774, 32782, 32790};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(groups[i]);
    fw::RECT label, next;
    icons->Label(i)->GetWindowRect(&label);
    icons->ScreenToClient(&label);
    // The button after the group's own place is the limit: the label may touch its left edge but
    // not pass it.
    icons->GetItemRect(icons->CommandToIndex(groups[i]) + 1, &next);
    EXPECT_LE(label.right, next.left) << "the label covers the next button";
    const QString text = icons->Label(i)->GetWindowText().trimmed();
    // Measured in the label's own font, since a different font would give a width that says
    // nothing about clipping.
    const int width = QFontMetrics(icons->LabelFont(i)->qfont()).horizontalAdvance(text);
    EXPECT_LE(width, label.right - label.left) << text.toStdString();
  }
}

TEST(ModeToolBars, TheChevronListsHiddenButtonsWithoutSeparatorsOrLabels) {
  World w;
  auto* eq = w.add<NullEquipment>(true, true);
  SetupGroup setup;
  setup.NullState = 1;
  eq->Answer(setup);
  ASSERT_TRUE(w.open());
  w.enter(AppModeMeasure);
  // The rebar needs a shown window to be laid out, and the chevron depends on that layout.
  w.frame.ShowWindow(fw::SW_SHOW);
  CReBarEx* rebar = w.frame.MeasureReBar();
  // Narrowed until only the first button fits beside the chevron.
  rebar->GetWidget()->setMaximumWidth(60);
  // The new width takes effect through queued events, so the test pumps them until band 0 reports
  // a chevron. Band 1, the hidden captioned bar, must not have one.
  ASSERT_TRUE(uitest::pumpUntil([&] { return rebar->GetChevronRect(0, nullptr); }));
  ASSERT_FALSE(rebar->GetChevronRect(1, nullptr));

  for (int measuring : {0, 1}) {
    AppState::Get().MeasureState = measuring;
    Popups popups;
    rebar->PushChevron(0);
    ASSERT_EQ(popups.menus.size(), 1u);
    const auto& items = popups.menus[0];
    ASSERT_EQ(items.size(), kMeasureButtonsAfterFirst.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const fw::UINT command = kMeasureButtonsAfterFirst[i];
      // NULL is a sub-menu in both passes. The two view entries are sub-menus only while
      // MeasureState is 0 and become plain commands when it is 1.
      const bool popup = command == 32875 || (!measuring && (command == 32799 || command == 32796));
      // An entry that opens a sub-menu is not a command, so its id is left unchecked.
      if (!popup) {
        EXPECT_EQ(items[i].id, command) << i;
      }
      EXPECT_EQ(!items[i].sub.empty(), popup) << command;
      EXPECT_FALSE(items[i].text.isEmpty()) << command;
    }
    const SeenItem& nullItem = items[16];
    EXPECT_EQ(nullItem.text, QStringLiteral("NULL"));
    ASSERT_GE(nullItem.sub.size(), 2u);
    // The instrument answered NullState 1, so the second entry carries the check mark and "Off"
    // does not.
    EXPECT_EQ(nullItem.sub[0].state & fw::MF_CHECKED, 0u);
    EXPECT_EQ(nullItem.sub[1].state & fw::MF_CHECKED, fw::MF_CHECKED);
    fw::RECT chevron;
    rebar->GetChevronRect(0, &chevron);
    rebar->ClientToScreen(&chevron);
    EXPECT_EQ(popups.points[0].x, chevron.left);
    EXPECT_EQ(popups.points[0].y, chevron.bottom);
  }
  // While an integration runs the NULL entry has no sub-menu.
  AppState::Get().IntegrationStatus = 4;
  // MeasureState is still 1 from the loop's last pass, so the integration status is what changes
  // the NULL entry here.
  Popups popups;
  rebar->PushChevron(0);
  ASSERT_EQ(popups.menus.size(), 1u);
  EXPECT_EQ(popups.menus[0][16].id, 32875u);
  EXPECT_TRUE(popups.menus[0][16].sub.empty());
}

TEST(ModeBars, OnlyTheModesBarShowsAndEveryBarHearsWhetherItIsActive) {
  World w;
  ASSERT_TRUE(w.open());
  const int modes[] = {0, 1, 2, 3, 4, 6};
  // Owns the bars, while the frame is given plain pointers. Declared after the World, it is
  // destroyed first, which is why the frame must let go of the bars at the end of the test.
  std::map<int, std::unique_ptr<RecordingBar>> bars;
  for (int mode : modes) {
    auto bar = std::make_unique<RecordingBar>();
    ASSERT_TRUE(bar->Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 200, 40}, &w.frame, 158 + mode));
    w.frame.SetModeBar(mode, bar.get());
    bars[mode] = std::move(bar);
  }
  RecordingHost host;
  w.frame.SetSettingHostCalls(&host);

  w.frame.ShowModeBar(AppModeMeasure, false);
  // The activation messages are posted, so the bars have received none until the queue is
  // delivered.
  uitest::deliverPosted();
  for (int mode : modes) {
    EXPECT_EQ(visible(bars[mode].get()), mode == AppModeMeasure) << mode;
    // Exactly one message per bar: those that stay hidden are also told that they are inactive.
    EXPECT_EQ(bars[mode]->messages,
              std::vector<fw::UINT>({mode == AppModeMeasure ? fw::WM_BAR_ACTIVATE : fw::WM_BAR_DEACTIVATE}))
        << mode;
  }
  EXPECT_TRUE(visible(w.frame.MeasureToolBar(0)));
  w.frame.ShowModeBar(AppModeSetting, false);
  // The same switch announced again (the frame and its assistant both hear
  // it) loads the panels once.
  w.frame.ShowModeBar(AppModeSetting, false);
  w.frame.ShowModeBar(AppModeFile, true);
  // The host was attached before the switch to measure mode, so the list covers all four switches;
  // a repeated load would add a second "show" and "reload".
  EXPECT_EQ(host.calls, QStringList({"hide", "leave", "show", "reload"}));
  EXPECT_FALSE(visible(w.frame.MeasureToolBar(0)));

  EXPECT_EQ(w.frame.ModeBarWindow(AppModeMeasure), bars[AppModeMeasure]->GetSafeHwnd());
  EXPECT_EQ(w.frame.ModeBarWindow(AppModeConnect), fw::HWND(0));
  w.frame.ResetModeBarPopup(AppModeAnalyze);
  EXPECT_EQ(bars[AppModeAnalyze]->popupResets, 1);
  w.frame.UpdateCaptions(0);
  // A count of 1 shows that hidden bars are relabelled too, and that the mode switches before did
  // not do it.
  for (int mode : modes) EXPECT_EQ(bars[mode]->relabelled, 1) << mode;
  EXPECT_EQ(host.calls.last(), QStringLiteral("captions"));
  // Host and bars are destroyed before the frame, so both are detached here to leave it no
  // pointers to them during its own teardown.
  w.frame.SetSettingHostCalls(nullptr);
  for (int mode : modes) w.frame.SetModeBar(mode, nullptr);
}

TEST(ModeToolBars, TheAnalyzeChevronLeavesOutItsLabelsAndOffersItsOwnViewMenu) {
  World w;
  w.add<NullEquipment>(true, true);
  ASSERT_TRUE(w.open());
  w.frame.ShowWindow(fw::SW_SHOW);
  w.enter(AppModeAnalyze);
  CReBarEx* rebar = w.frame.AnalyzeReBar();
  rebar->GetWidget()->setMaximumWidth(60);
  ASSERT_TRUE(uitest::pumpUntil([&] { return rebar->GetChevronRect(0, nullptr); }));
  Popups popups;
  rebar->PushChevron(0);
  ASSERT_EQ(popups.menus.size(), 1u);
  const auto& items = popups.menus[0];
  // The analyze menu has as many entries as the measure one, with NULL and the two view entries at
  // the same positions, 16 to 18.
  ASSERT_EQ(items.size(), kMeasureButtonsAfterFirst.size());
  for (const SeenItem& item : items)
    for (fw::UINT label : {33020u, 33028u, 33032u}) EXPECT_NE(item.id, label);
  // The view setup entry (index 17) carries the analyze view commands.
  ASSERT_FALSE(items[17].sub.empty());
  EXPECT_EQ(items[17].sub[0].id, 32904u);
  EXPECT_EQ(items[16].sub.size(), 4u);
  EXPECT_EQ(items[18].sub.size(), 10u);
}

TEST(ModeToolBars, RussianGroupLabelsUseTheirOwnFont) {
  for (const char* language : {"Russian", "English"}) {
    World w;
    // Set before the frame is opened, since the label fonts are chosen when the bars are made.
    w.cfg.LanguageHooks.SelectedLanguageName = [language](const CConfigData&) { return QString::fromLatin1(language); };
    w.add(true, true);
    ASSERT_TRUE(w.open());
    CMeasureToolBar* bar = w.frame.MeasureToolBar(1);
    ASSERT_EQ(bar->LabelCount(), 3);
    const fw::LOGFONT& lf = bar->LabelFont(0)->logFont();
    const bool russian = QLatin1String(language) == QLatin1String("Russian");
    // Checks both directions: Russian must use this face and English must not.
    EXPECT_EQ(lf.lfFaceName == QLatin1String("MS Shell Dlg 2"), russian) << language;
    if (russian) {
      // A negative height in a LOGFONT asks for a character height of 11 rather than a cell
      // height.
      EXPECT_EQ(lf.lfHeight, -11);
    }
  }
}
