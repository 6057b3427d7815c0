/*
 * Drives two display panels, the tabbed one and the QX410 one, against fake instruments and checks
 * the commands they send, the values they show and the tree cells they fill. A test installs the
 * instrument's records, picks the target, opens the panel, acts on a control as an operator or a
 * sibling panel would, and compares the logged calls. Where a choice is to be read back, the new
 * answer is installed before the choice, because the panel writes and rereads while it handles
 * that choice. The closing test puts two copies of the tabbed panel into the setting window's host
 * and checks that one follows the other.
 */
#include <gtest/gtest.h>

#include <QTabBar>

#include "DisplayTestWorld.h"
#include "framework/ui/Button.h"
#include "framework/ui/Static.h"
#include "panels/display/CSettingDisplay400.h"
#include "panels/base/SettingDialogTable.h"
#include "support/DialogLayout.h"
#include "support/RegistryEdit.h"
#include "support/TestLog.h"

namespace display_panel_test {

namespace {

using namespace displaytest;

// Keys that the language table answers in the form "3/146", which is how the tab titles can be
// compared without real texts. 142 is the panel's own title key.
const std::vector<int> kTexts = {142, 143, 146, 149, 163, 175, 181};

// GetWindowRect gives screen coordinates, so the rectangle is moved into the panel's client area
// before it is compared with a template position or another control. The id must name a control of
// the panel, since the item is dereferenced straight away.
fw::RECT ClientRectOf(fw::Wnd& panel, int id) {
  fw::RECT r;
  panel.GetDlgItem(id)->GetWindowRect(&r);
  panel.ScreenToClient(&r);
  return r;
}

bool Shown(fw::Wnd& panel, int id) { return World::Shown(panel, id); }
bool Enabled(fw::Wnd& panel, int id) { return panel.GetDlgItem(id)->IsWindowEnabled(); }

TEST(DisplayPanel, TabsAreaSelectorAndModeCombosFollowTheTargetsModel) {
  struct Case {
    const char* name;
    int kind;
    bool harmonics;
    // Goes into the QX7300's records and is also the expected visibility of the second mode combo
    // and the plus label. The QX9600's records are built without it, so that case has to state
    // true.
    bool secondArea;
    QStringList tabs;
    // Whether the area radios, pictures and frame are expected. It also decides where the tab
    // control must lie.
    bool selector;
  };
  const Case cases[] = {
      {"QX7300 with harmonics", kQX7300, true, false, {"3/146", "3/149", "3/163", "3/175", "3/181"}, false},
      {"QX7300 without harmonics: no Bar and Vector", kQX7300, false, true, {"3/146", "3/149", "3/163"}, false},
      {"QX9600", kQX9600, true, true, {"3/146", "3/149", "3/163", "3/175", "3/181"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    KeyedLangTexts texts(kTexts);
    if (c.kind == kQX9600)
      w.Add(0, c.kind, Qx9600Display(c.harmonics));
    else
      w.Add(0, c.kind, Qx7300Display(c.harmonics, c.secondArea));
    w.Target(1);
    P& p = w.Open();
    EXPECT_EQ(w.Tabs(), c.tabs);
    // The page kinds run parallel to the tabs, so a tab index finds its page in the picture loop
    // below.
    EXPECT_EQ(w.Tabs().size(), static_cast<int>(p.PageKinds().size()));
    for (int id : {P::kArea1Radio, P::kArea2Radio, P::kWholePicture, P::kArea1Picture, P::kArea2Picture, P::kAreaFrame})
      EXPECT_EQ(Shown(p, id), c.selector) << id;
    EXPECT_EQ(Shown(p, P::kMode2Combo), c.secondArea);
    EXPECT_EQ(Shown(p, P::kPlusLabel), c.secondArea);
    const fw::RECT tab = ClientRectOf(p, P::kTabControl);
    const fw::RECT line = ClientRectOf(p, P::kSeparator);
    // With the selector the tab control keeps its template position. Without it the control moves
    // up to 5 pixels below the separator, into the room the selector would have taken.
    if (c.selector)
      EXPECT_EQ(tab.top, fw::DialogItemRect(10, 85, 170, 197).top);
    else
      EXPECT_EQ(tab.top, line.bottom + 5);
    // The combo's entries carry the icons of their display kinds.
    EXPECT_EQ(World::Texts(p, P::kMode1Combo), QStringList({"Numeric", "Wave", "Trend"}));
    fw::ComboBox& modes = World::ListOf(p, P::kMode1Combo);
    // An entry's data is not its index: the third entry, index 2, carries 3. Code that needs the
    // display kind must therefore read the item data.
    EXPECT_EQ(modes.GetItemData(2), 3u);
    auto* combo = dynamic_cast<CDisplayModeCombo*>(&modes);
    ASSERT_NE(combo, nullptr);
    // The panel holds separate icon lists, 0 for the QX9600 and 1 for the QX7300. Comparing
    // addresses proves that the combo uses the panel's own list and not a copy.
    EXPECT_EQ(combo->ImageList(), &p.ModeIcons(c.kind == kQX9600 ? 0 : 1));
    EXPECT_EQ(combo->ImageList()->GetImageCount(), 7);
    EXPECT_TRUE(w.Sets().isEmpty());

    // The operator's pictures of every tab.
    const QString model = c.kind == kQX9600 ? QStringLiteral("qx9600") : QStringLiteral("qx7300");
    // The picture's name holds the model and the tab but not the harmonics option, so saving
    // pictures for the second case as well would overwrite those of the first.
    if (c.harmonics) {
      for (int t = 0; t < p.Tabs().GetItemCount(); ++t) {
        // SetCurSel moves the tab but, as in Win32, sends no notification. The TCN_SELCHANGE that
        // makes the panel swap its pages is therefore sent by hand below, and the page key between
        // the two must leave the tab at t.
        p.Tabs().SetCurSel(t);
        p.SendMessage(fw::WM_PANEL_PAGEDOWN, 0, 0);  // without the tab control's focus: nothing
        fw::NMHDR header{p.Tabs().GetSafeHwnd(), static_cast<fw::UINT_PTR>(P::kTabControl), fw::TCN_SELCHANGE};
        p.SendMessage(fw::WM_NOTIFY, P::kTabControl, reinterpret_cast<fw::LPARAM>(&header));
        EXPECT_EQ(p.Tabs().GetCurSel(), t);
        CSettingDisplayPage* shown = p.Page(p.PageKinds()[static_cast<size_t>(t)]);
        EXPECT_TRUE(shown->IsWindowVisible());
        dlglayout::SavePicture(p, QStringLiteral("panel-display-%1-tab%2").arg(model).arg(t));
      }
    }
  }
}

// The combo the operator used keeps its entries while the other one is refilled, because the
// choice in one area can change what the other may offer.
TEST(DisplayPanel, AnAreaModeChoiceWritesOnceRefillsOnlyTheOtherComboAndTheOtherPageFollows) {
  World w;
  Qx7300Display records(true, true);
  DisplayEquipment& eq = w.Add(0, kQX7300, records);
  // A second instrument with the same records, so that a write going beyond the target would show
  // up in the log.
  w.Add(1, kQX7300, records);
  w.Target(1);
  P& p = w.Open();
  w.reg.ClearLog();

  // The entry already chosen sends nothing.
  World::Choose(p, P::kMode1Combo, 0);
  World::Choose(p, P::kMode2Combo, 0);
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_TRUE(w.syncs.isEmpty());

  // Once area 1 shows the wave, the model offers other second-area choices.
  Qx7300Display after = records;
  // The exclamation marks make a refill visible: the first combo must still show the plain names
  // after the choice, and the marked ones only after the sync from outside.
  after.display.Mode1 = List({"Numeric!", "Wave!", "Trend!"}, 1);
  after.display.Mode2 = List({"None", "Trend"}, 0);
  after.AnswerTo(eq);
  World::Choose(p, P::kMode1Combo, 1);
  // The mask has one bit for each record field, so field 2, the first combo's mode, gives 1 << 2 =
  // 0x4. The element carries the display area.
  EXPECT_EQ(w.Sets(), QStringList({"0 SetDisplayParam mask=0x4 element=1"}));
  EXPECT_EQ(eq.Sent<DisplayParam>().back().Mode1.current, 1);
  // Panel 13, instrument 0, field 2, and 1 for the tree update. The field number matches the bit
  // written above.
  EXPECT_EQ(w.syncs, QStringList({"13 0 2 1"}));
  EXPECT_EQ(World::Texts(p, P::kMode1Combo), QStringList({"Numeric", "Wave", "Trend"}));  // not refilled
  EXPECT_EQ(World::Texts(p, P::kMode2Combo), QStringList({"None", "Trend"}));
  EXPECT_EQ(p.Mode1Index, 1);

  // The same panel on the other page reloads from the instrument.
  p.SyncLoadData(0, 0, 2, 0);
  EXPECT_EQ(World::Texts(p, P::kMode1Combo), QStringList({"Numeric!", "Wave!", "Trend!"}));
}

TEST(DisplayPanel, TheAllInstrumentTargetWritesEveryInstrumentInOrderAndAFailureStopsTheRest) {
  struct Case {
    const char* name;
    bool all;
    // A registry index counts from 0, while the target given to the world counts from 1.
    int failing;  // registry index whose set answers 7, -1 none
    QStringList sets;
    int syncs;
  };
  const Case cases[] = {
      {"the target alone", false, -1, {"1 SetDisplayParam mask=0x4 element=1"}, 1},
      {"every instrument", true, -1,
       {"0 SetDisplayParam mask=0x4 element=1", "1 SetDisplayParam mask=0x4 element=1",
        "2 SetDisplayParam mask=0x4 element=1"},
       1},
      {"the second fails", true, 1,
       {"0 SetDisplayParam mask=0x4 element=1", "1 SetDisplayParam mask=0x4 element=1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    for (int i = 0; i < 3; ++i) w.Add(i, kQX7300, Qx7300Display());
    // The failure is set up before the panel opens but affects the set call alone, so opening
    // still reads this instrument's values.
    if (c.failing >= 0) w.Model(c.failing).Result(QStringLiteral("SetDisplayParam"), 7);
    w.allTarget = c.all;
    // Target 0 stands for all instruments and goes with the allTarget flag; target 2 is registry
    // index 1, which is why the single case logs "1 SetDisplayParam".
    w.Target(c.all ? 0 : 2);
    P& p = w.Open();
    w.reg.ClearLog();
    World::Choose(p, P::kMode1Combo, 2);
    EXPECT_EQ(w.Sets(), c.sets);
    // One sync follows the whole round, not one for each instrument. With the second instrument
    // failing there is none, although the first has already been written.
    EXPECT_EQ(w.syncs.size(), c.syncs);
    // After a failure the operator's choice stays; after the writes the
    // instrument's answer shows.
    EXPECT_EQ(World::ListOf(p, P::kMode1Combo).GetCurSel(), c.failing >= 0 ? 2 : 0);
  }
}

// AreaRadio counts from 0 and DisplayArea from 1, so the lower half is radio 1 and area 2. The
// area then becomes the element of what the pages and the first mode combo write.
TEST(DisplayPanel, TheQX9600AreaSelectorChoosesWhichAreaThePagesShowAndWrite) {
  World w;
  Qx9600Display split;
  split.display.Mode2.current = 1;
  // The instrument starts unsplit. The split record is installed later, just before the choice
  // that asks for it, so that the reread finds the second area in use.
  DisplayEquipment& eq = w.Add(0, kQX9600, Qx9600Display());
  w.Target(1);
  P& p = w.Open();
  // Not split: the halves are off and the whole screen is lit.
  for (int id : {P::kArea1Radio, P::kArea2Radio, P::kArea1Picture, P::kArea2Picture}) EXPECT_FALSE(Enabled(p, id));
  EXPECT_EQ(p.DisplayArea(), 1);

  split.AnswerTo(eq);
  World::Choose(p, P::kMode2Combo, 1);
  // The second combo is field 3, hence 1 << 3 = 0x8, and the element is still 1 because area 1 is
  // the one shown.
  EXPECT_EQ(w.Sets(), QStringList({"0 SetDisplayParam mask=0x8 element=1"}));
  for (int id : {P::kArea1Radio, P::kArea2Radio, P::kArea1Picture, P::kArea2Picture}) EXPECT_TRUE(Enabled(p, id));
  EXPECT_EQ(p.DisplayArea(), 1);

  // The upper half is chosen already: nothing happens.
  p.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(P::kArea1Picture, fw::STN_CLICKED), 0);
  EXPECT_EQ(p.DisplayArea(), 1);
  // The lower half: the pages show area 2's copies without reading again.
  w.reg.ClearLog();
  p.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(P::kArea2Picture, fw::STN_CLICKED), 0);
  EXPECT_EQ(p.AreaRadio, 1);
  EXPECT_EQ(p.DisplayArea(), 2);
  EXPECT_TRUE(w.reg.Log().filter(QStringLiteral("Get")).isEmpty());
  // Area 2's settings differ from area 1's in these records, so the list positions 1 and 2 prove
  // that the pages switched to the other copies.
  EXPECT_EQ(World::ListOf(p.NumericPage(), CSettingDisplayNumeric::kFormatList).GetCurSel(), 1);
  EXPECT_EQ(World::ListOf(p.WavePage(), CSettingDisplayWave::kTimeDivList).GetCurSel(), 2);
  World::Choose(p.WavePage(), CSettingDisplayWave::kTimeDivList, 0);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetDisplayWaveParam mask=0x4 element=2"}));
  // A display-mode change now writes area 2's mode as area 2.
  w.reg.ClearLog();
  World::Choose(p, P::kMode1Combo, 2);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetDisplayParam mask=0x4 element=2"}));
}

// Without harmonics there are three tabs, so the valid positions are 0 to 2. The keys stop at both
// ends and do not wrap round.
TEST(DisplayPanel, CtrlPageKeysStepTheTabsWithinBoundsOnlyWithTheTabControlFocused) {
  World w;
  w.Add(0, kQX7300, Qx7300Display(false));
  w.Target(1);
  P& p = w.Open();
  // The focus can go only to a window that is shown, so the parent page is shown first. If the
  // platform still gives no focus, the rest is skipped, because without it the keys do nothing.
  w.page.ShowWindow(fw::SW_SHOW);
  p.SendMessage(fw::WM_PANEL_PAGEDOWN, 1, 0);
  EXPECT_EQ(p.Tabs().GetCurSel(), 0);  // the focus is elsewhere
  p.Tabs().SetFocus();
  if (fw::Wnd::GetFocus() != &p.Tabs()) GTEST_SKIP() << "no keyboard focus on this platform";
  p.SendMessage(fw::WM_PANEL_PAGEUP, 1, 0);
  EXPECT_EQ(p.Tabs().GetCurSel(), 0);
  // Three page-down keys from tab 0 give 1, then 2, then 2 again at the last tab.
  for (int expected : {1, 2, 2}) {
    p.SendMessage(fw::WM_PANEL_PAGEDOWN, 1, 0);
    EXPECT_EQ(p.Tabs().GetCurSel(), expected);
  }
  EXPECT_TRUE(p.TrendPage().IsWindowVisible());
  EXPECT_FALSE(p.NumericPage().IsWindowVisible());
}

// Uses a real mouse click on the Qt tab bar in place of a hand-made notification, so the path from
// widget event to page change and focus is covered too.
TEST(DisplayPanel, AClickedTabTakesTheKeyboardFocusAndTheCtrlPageKeysGoOnFromIt) {
  World w;
  w.Add(0, kQX7300, Qx7300Display(false));
  w.Target(1);
  P& p = w.Open();
  w.page.ShowWindow(fw::SW_SHOW);
  uitest::activate(w.page.GetWidget());
  QTabBar* bar = p.Tabs().GetWidget()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  uitest::userClick(bar, QPointF(bar->tabRect(2).center()));
  EXPECT_EQ(p.Tabs().GetCurSel(), 2);
  EXPECT_EQ(p.Tabs().GetCurFocus(), 2);
  EXPECT_TRUE(p.TrendPage().IsWindowVisible());
  // The focus may arrive only after events have been processed, so the test waits up to a second
  // for it. The page-up key below depends on it.
  ASSERT_TRUE(uitest::pumpUntil([&] { return fw::Wnd::GetFocus() == &p.Tabs(); }, 1000));
  p.SendMessage(fw::WM_PANEL_PAGEUP, 1, 0);
  EXPECT_EQ(p.Tabs().GetCurSel(), 1);
  EXPECT_FALSE(p.TrendPage().IsWindowVisible());
  dlglayout::SavePicture(p, QStringLiteral("panel-display-tab-focus"));
}

TEST(DisplayPanel, SiblingAndUpdateRateMessagesReloadTheNamedPageAndHighlightTheTimeAndTriggerRows) {
  World w;
  Qx7300Display records;
  DisplayEquipment& eq = w.Add(0, kQX7300, records);
  w.Target(1);
  P& p = w.Open();
  // The tree is filled before the log is cleared, so its reads do not mix with those the messages
  // cause.
  w.LoadTree();
  w.reg.ClearLog();
  // The message for one page must read that page's record whole, as mask 0xffffffff with element
  // 0, and leave the other page's record alone.
  p.SendMessage(fw::WM_RELOAD_WAVE_PAGE, 7, 0);
  EXPECT_EQ(w.Gets(QStringLiteral("GetDisplayWaveParam")), QStringList({"0 GetDisplayWaveParam mask=0xffffffff element=0"}));
  EXPECT_TRUE(w.Gets(QStringLiteral("GetDisplayTrendParam")).isEmpty());
  w.reg.ClearLog();
  p.SendMessage(fw::WM_RELOAD_TREND_PAGE, 4, 0);
  EXPECT_EQ(w.Gets(QStringLiteral("GetDisplayTrendParam")), QStringList({"0 GetDisplayTrendParam mask=0xffffffff element=0"}));
  EXPECT_TRUE(w.Gets(QStringLiteral("GetDisplayWaveParam")).isEmpty());

  // The update rate changed the time base and the trigger mode.
  Qx7300Display changed = records;
  changed.wave.TimeDiv1.current = 2;
  changed.wave.TriggerMode.current = 1;
  // Changed along with the wave values as a counter-check: the numeric cell below must keep "4
  // Items", since this reload rewrites just the time base and trigger rows.
  changed.numeric.Format1.current = 2;
  changed.AnswerTo(eq);
  EXPECT_EQ(p.SendMessage(fw::WM_PANEL_RELOAD, 0, 1), 1);
  // Tree cells are addressed by panel key, parent path, row, instrument and column. Time base
  // entry 2 reads "5ms".
  EXPECT_EQ(w.tree.Cell(13, {7}, 9, 0, 0), QStringLiteral("5ms"));
  EXPECT_EQ(w.tree.Style(13, {7}, 9, 0, 0)->mode, kItemStyleChanged.mode);
  EXPECT_EQ(w.tree.Cell(13, {7}, 10, 0, 0), QStringLiteral("Normal"));
  EXPECT_EQ(w.tree.Cell(13, {4}, 5, 0, 0), QStringLiteral("4 Items"));  // not one of the rows
  EXPECT_EQ(World::ListOf(p.WavePage(), CSettingDisplayWave::kTimeDivList).GetCurSel(), 2);
}

// The target is the first instrument but the change is in the second, which shows that the tree's
// refresh is not limited to the target.
TEST(DisplayPanel, TheWavePanelsReloadRefreshesTheWavePageAndEveryInstrumentsCells) {
  World w;
  Qx7300Display records;
  w.Add(0, kQX7300, records);
  DisplayEquipment& second = w.Add(1, kQX7300, records);
  w.Target(1);
  P& p = w.Open();
  w.LoadTree();
  Qx7300Display changed = records;
  changed.wave.TimeDiv1.current = 0;
  changed.AnswerTo(second);
  EXPECT_EQ(p.ReloadPanel(0, 1), 0);
  EXPECT_EQ(w.tree.Cell(13, {7}, 9, 1, 0), QStringLiteral("1ms"));
  EXPECT_EQ(w.tree.Style(13, {7}, 9, 1, 0)->mode, kItemStyleChanged.mode);
  // The first instrument still answers entry 1, "2ms", so its cell keeps its value.
  EXPECT_EQ(w.tree.Cell(13, {7}, 9, 0, 0), QStringLiteral("2ms"));
}

TEST(DisplayPanel, RegistersItsFactoryAndATemplateWhoseControlsFit) {
  World w;
  w.Add(0, kQX9600, Qx9600Display());
  w.Target(1);
  const PanelFactory factory = FindPanelFactory(kSettingDisplay);
  ASSERT_TRUE(factory);
  std::unique_ptr<CSettingBase> made = factory();
  EXPECT_NE(dynamic_cast<P*>(made.get()), nullptr);
  EXPECT_EQ(made->GetDialogId(), 1583);
  EXPECT_EQ(made->GetTitleKey(), 142);
  P& p = w.Open();
  QStringList problems;
  // The layout check reports overlaps that this template has on purpose. They are filtered by
  // control number, so a new overlap between other controls still fails the test.
  for (const QString& problem : dlglayout::Problems(p))
    // The title strip spans the frame's top, the area frame holds the
    // radios and pictures, and the pages lie on the tab control.
    if (!problem.contains(QStringLiteral("1535 (")) && !problem.contains(QStringLiteral("overlap: 1933 (")) &&
        !problem.contains(QStringLiteral("overlap: 1647 (")))
      problems << problem;
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(P::Registered(1), &p);
  // Clearing takes the panel out of the registry for place 1 but does not destroy it; the world
  // still owns it.
  p.ClearInstance(1);
  EXPECT_EQ(P::Registered(1), nullptr);
}

}  // namespace

// ---- The QX410 family's display panel ----

namespace {

using D = CSettingDisplay400;

// Builds a function list whose rows carry flags beside their names. The panel reads the flags to
// decide whether the item's element and order apply.
ParamItem Functions(std::vector<std::pair<const char*, int>> rows, int current) {
  ParamItem item;
  item.kind = 2;
  for (const auto& [name, flags] : rows) {
    FunctionTableRow row;
    row.display = QString::fromLatin1(name);
    row.flags = flags;
    item.AddPointer(&row);
  }
  item.current = current;
  return item;
}

ParamItem Ints(std::vector<int> values, int current) {
  ParamItem item;
  item.kind = 2;
  for (int v : values) item.AddInt(v);
  item.current = current;
  return item;
}

// A QX410's display: item A's function takes an element (Urms), none (Freq)
// or an element and an order (Uhdf).
Display400Param Display400(bool harmonicsMode = false, int functionA = 0) {
  Display400Param r;
  r.DisplayMode = Ints(harmonicsMode ? std::vector<int>{0, 1} : std::vector<int>{0}, harmonicsMode ? 1 : 0);
  // The lowest bit of the flags means that the function takes an element and 0x0100 that it takes
  // an order, so 0x0101 takes both and 0 neither.
  const std::vector<std::pair<const char*, int>> normal = {{"Urms", 1}, {"Freq", 0}, {"Uhdf", 0x0101}};
  const std::vector<std::pair<const char*, int>> harmonics = {{"Uk", 0x0101}, {"Ik", 0x0101}};
  r.FunctionA = Functions(harmonicsMode ? harmonics : normal, functionA);
  r.OrderA = List({"1", "2", "3"}, 0);
  // Items B, C and D stay on their first function, so functionA alone varies the case.
  for (ParamItem* f : {&r.FunctionB, &r.FunctionC, &r.FunctionD}) *f = Functions(harmonicsMode ? harmonics : normal, 0);
  for (ParamItem* e : {&r.ElementA, &r.ElementB, &r.ElementC, &r.ElementD}) *e = List({"1", "3", "Sigma"}, 0);
  r.Resolution = Ints({0, 1}, 0);
  return r;
}

// Holds one QX410 panel with its fake registry, tree and host calls. Instruments are added first,
// then Open creates the panel, then LoadTree fills the tree if a test looks at its cells.
struct World400 {
  FakeApp app;
  KeyedLangTexts texts{{142, 187, 188, 189, 190, 191, 192, 193}};
  Registry reg;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<D> panel;
  bool allTarget = false;
  QStringList syncs;

  World400() {
    RegisterSettingDisplay400();
    // The host calls supply the all-instruments flag, record a sync as key, instrument, field and
    // tree update, and put the panel at place 1.
    panelkit::SetPanelHostCalls(
        {[this] { return allTarget; },
         [this](CSettingBase*, int key, int eq, int, int field, int, bool updateTree, int, const std::vector<int>*) {
           syncs << QStringLiteral("%1 %2 %3 %4").arg(key).arg(eq).arg(field).arg(updateTree);
         },
         [](const CSettingBase*) { return 1; }});
    page.Create(0, fw::RECT{0, 0, 320, 260}, nullptr, 0);
  }
  // The panel is taken out of the registry for place 1, the place the host call reports, before it
  // is destroyed.
  ~World400() {
    if (panel) panel->ClearInstance(1);
    panel.reset();
  }
  // The registry entry is given the QX410's model id after it is added. The harmonics option is a
  // separate answer, independent of the mode the record holds.
  FakeEquipment& Add(int index, const Display400Param& r, bool harmonicsOption = true, int elements = 3) {
    FakeEquipment& m = reg.Add(index, elements);
    registrytest::EditEntry(reg.cfg, index, [&](EquipmentEntry& e) { e.EqID = modelkind::QX410; });
    m.Answer(r);
    m.Value(QStringLiteral("IsHarmonicsEnable"), harmonicsOption ? 1 : 0);
    return m;
  }
  // The target counts from 1, with 0 for all instruments. It is set before Create, because
  // creating the panel already fills its controls from the target instrument.
  D& Open(int target = 1) {
    AppServices::Get().SetActiveSettingTarget([target] { return std::pair<int, int>(target, 1); });
    panel = std::make_unique<D>();
    EXPECT_TRUE(panel->Create(D::kTemplateId, &page));
    page.ShowWindow(fw::SW_SHOW);
    return *panel;
  }
  // The pending count is 1 for this single load and the wait ends when it is back at 0, so the
  // cells can be read as soon as this returns.
  void LoadTree() {
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([&] { return PendingLoadCount() == 0; }));
  }
  bool Enabled(int id) { return panel->GetDlgItem(id)->IsWindowEnabled(); }
  QStringList Sets() const { return reg.Log().filter(QStringLiteral("SetDisplay400Param")); }
};

// Rows 3, 4 and 5 are item A's function, element and order. The first instrument's Urms needs no
// order while the second's Uhdf does, so the same row must be grey for one and normal for the
// other.
TEST(Display400Panel, AnItemsElementAndOrderApplyOnlyAsItsFunctionSaysInTheControlsAndTheTree) {
  World400 w;
  w.Add(0, Display400(false, 0));
  w.Add(1, Display400(false, 2), true, 1);
  D& p = w.Open();
  w.LoadTree();
  EXPECT_TRUE(w.Enabled(D::kElementA));
  EXPECT_FALSE(w.Enabled(D::kOrderA));
  EXPECT_EQ(w.tree.Style(21, {2}, 5, 0, 0)->mode, 1);  // greyed in every column of instrument 0
  EXPECT_EQ(w.tree.Style(21, {2}, 5, 0, 3)->mode, 1);
  EXPECT_FALSE(w.tree.Style(21, {2}, 5, 1, 0).has_value());
  // An instrument's value stands in the first of its columns and the others stay blank, so the
  // second instrument starts at position 4.
  EXPECT_EQ(w.tree.Columns(21, {}, 1), QStringList({"3/188", "", "", "", "3/188", "", ""}));  // 3 and 1 elements
  EXPECT_EQ(w.tree.Columns(21, {}, 15), QStringList({"High", "", "", "", "High", "", ""}));
  EXPECT_EQ(w.tree.Label(21, {}, 2), QStringLiteral("A"));
  // The cell's own instrument's function decides its editor.
  ControlEditMode order0, order1;
  // The result 0 means that the cell cannot be edited and 2 that it offers a list of choices.
  EXPECT_EQ(p.GetControlEditMode(0, 0, 21, 5, &order0), 0);
  EXPECT_EQ(p.GetControlEditMode(1, 0, 21, 5, &order1), 2);
  EXPECT_EQ(order1.choices, QStringList({"1", "2", "3"}));

  // A function without an element: the element list goes grey before the
  // write, and only the function and its rows are written and rewritten.
  w.reg.ClearLog();
  w.reg.models[0]->Answer(Display400(false, 1));
  fw::ComboBox& functions = *dynamic_cast<fw::ComboBox*>(p.GetDlgItem(D::kFunctionA));
  functions.SetCurSel(1);
  // Setting the selection sends no message by itself, so the notification is sent as the control
  // would do it.
  p.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(D::kFunctionA, fw::CBN_SELCHANGE), 0);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetDisplay400Param mask=0x8 element=0"}));
  EXPECT_FALSE(w.Enabled(D::kElementA));
  EXPECT_EQ(w.tree.Cell(21, {2}, 3, 0, 0), QStringLiteral("Freq"));
  EXPECT_EQ(w.tree.Style(21, {2}, 4, 0, 0)->mode, 1);
  EXPECT_EQ(w.syncs, QStringList({"21 0 3 1"}));
  // The same choice again sends nothing.
  p.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(D::kFunctionA, fw::CBN_SELCHANGE), 0);
  EXPECT_EQ(w.Sets().size(), 1);
  dlglayout::SavePicture(p, QStringLiteral("panel-display400"));
}

// Both rounds use the same record, whose mode list holds just the normal mode, so the radio's
// state can come only from the harmonics option.
TEST(Display400Panel, TheModeNeedsTheHarmonicsOptionAndItsChangeRefillsEveryList) {
  for (bool option : {false, true}) {
    World400 w;
    FakeEquipment& eq = w.Add(0, Display400(), option);
    D& p = w.Open();
    EXPECT_EQ(w.Enabled(D::kHarmonicsRadio), option);
    EXPECT_TRUE(w.Enabled(D::kNormalRadio));
    if (!option) continue;
    eq.Answer(Display400(true, 1));
    dynamic_cast<fw::Button*>(p.GetDlgItem(D::kHarmonicsRadio))->Click();
    EXPECT_EQ(w.Sets(), QStringList({"0 SetDisplay400Param mask=0x2 element=0"}));
    for (int id : {D::kFunctionA, D::kFunctionB, D::kFunctionC, D::kFunctionD})
      EXPECT_EQ(World::Texts(p, id), QStringList({"Uk", "Ik"})) << id;
    EXPECT_TRUE(w.Enabled(D::kOrderA));
    // Values is indexed by field number: field 3 is item A's function, which the new answer puts
    // on entry 1, "Ik".
    EXPECT_EQ(p.Values[3], 1);
  }
}

// Text that matches no entry is still written, with the index the record already held: "Harmonics"
// is not the keyed text, so the mode stays 1, and "low" differs in case from "Low", so the
// resolution stays 0.
TEST(Display400Panel, ATreeEditWritesItsColumnsInstrumentAsTheTextSays) {
  struct Case {
    int item;
    const char* text;
    int field;  // which record field the sent record changes
    int current;
  };
  const Case cases[] = {
      // The instrument is in the harmonics mode: a mode text of another
      // language leaves it there.
      {1, "3/188", 1, 0}, {1, "Harmonics", 1, 1}, {15, "Low", 15, 1},   {15, "low", 15, 0},
      {3, "Ik", 3, 1},    {3, "nope", 3, 0},      {14, "Sigma", 14, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.item).arg(c.text).toStdString());
    World400 w;
    w.Add(0, Display400(true));
    FakeEquipment& second = w.Add(1, Display400(true));
    // The all-instruments target is on, yet a tree edit must write the one instrument whose column
    // was edited.
    w.allTarget = true;
    D& p = w.Open(0);
    w.LoadTree();
    w.reg.ClearLog();
    // The mode and the resolution are top-level rows, while rows 3 and 14 lie under their item
    // headings 2 and 12.
    const ParameterTree::Path path = (c.item == 1 || c.item == 15) ? ParameterTree::Path{} : c.item == 3 ? ParameterTree::Path{2} : ParameterTree::Path{12};
    w.tree.Type(21, path, c.item, 1, 0, QString::fromLatin1(c.text));
    p.ApplyTreeEdit(1, 0, 21, c.item);
    // The expected mask comes from the field number, so field 15 gives 0x8000 and field 3 gives
    // 0x8.
    EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("1 SetDisplay400Param mask=0x%1 element=0").arg(1 << c.field, 0, 16)}));
    EXPECT_EQ(D::Field(second.Sent<Display400Param>().back(), c.field)->current, c.current);
    EXPECT_TRUE(w.syncs.isEmpty());
  }
}

}  // namespace

// ---- The display panel in the setting window's host ----

namespace {

using DisplayOnHost = hosttest::SettingHostWorld;

TEST_F(DisplayOnHost, OnBothPagesACopyFollowsAModeChoiceMadeInTheOtherAndTheUpdateRateMessageIsAnswered) {
  RegisterSettingDisplay();  // the real template over the stand-ins'
  ScopedPanelFactory real(kSettingDisplay, [] { return std::make_unique<CSettingDisplay>(); });
  hosttest::OptionEquipment& eq = Add(0, kQX7300, hosttest::OptHarmonics);
  Qx7300Display records(true, true);
  records.AnswerTo(eq);
  AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(1, 1); });
  Open();
  ASSERT_EQ(host->CreateSettingDialog(), 0);
  // Puts a second copy of the panel on the favourites page. The lookups by place below must then
  // return two different panels.
  host->FavoriteSettingDialog(host->FindSettingDialog(kSettingDisplay), true, kSettingDisplay, true);
  uitest::deliverPosted();
  auto* favourite = dynamic_cast<P*>(host->FindSettingDialog(kSettingDisplay, kPlaceFavorites));
  auto* setting = dynamic_cast<P*>(host->FindSettingDialog(kSettingDisplay, kPlaceSetting));
  ASSERT_TRUE(favourite && setting);
  EXPECT_EQ(P::Registered(kPlaceFavorites), favourite);
  EXPECT_EQ(P::Registered(kPlaceSetting), setting);

  Qx7300Display chosen = records;
  chosen.display.Mode1.current = 2;
  chosen.AnswerTo(eq);
  eq.ClearLog();
  World::Choose(*setting, P::kMode1Combo, 2);
  // One write is expected although two copies exist: the favourite takes over the choice without
  // sending it again.
  EXPECT_EQ(eq.Log().filter(QStringLiteral(" Set")), QStringList({"eq SetDisplayParam mask=0x4 element=1"}));
  EXPECT_EQ(favourite->Mode1Index, 2);
  EXPECT_EQ(World::ListOf(*favourite, P::kMode1Combo).GetCurSel(), 2);

  // The update-rate panel's notice, posted by key to each place: both wave
  // pages show the instrument's new time base.
  Qx7300Display faster = chosen;
  faster.wave.TimeDiv1.current = 0;
  faster.AnswerTo(eq);
  eq.ClearLog();
  // The notice is posted, not sent, so nothing changes until the posted messages are delivered.
  for (int place : {kPlaceFavorites, kPlaceSetting})
    panelkit::PanelOf(kSettingDisplay, place)->PostMessage(fw::WM_PANEL_RELOAD, 0, 1);
  uitest::deliverPosted();
  for (P* p : {favourite, setting})
    EXPECT_EQ(World::ListOf(p->WavePage(), CSettingDisplayWave::kTimeDivList).GetCurSel(), 0);
  EXPECT_TRUE(eq.Log().filter(QStringLiteral(" Set")).isEmpty());
  // The active target is shared by the whole application, so it is reset for the tests that
  // follow.
  AppServices::Get().SetActiveSettingTarget({});
}

}  // namespace

}  // namespace display_panel_test
