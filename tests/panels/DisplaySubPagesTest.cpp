/*
 * Tests the pages inside the tabbed display panel: which field a control writes, what is read
 * again afterwards, and who else is told. An edit on a page goes to the instrument first; if that
 * succeeds, the page rereads the fields that depend on it, the display panel gets a sync, and some
 * edits also reload a sibling page or the wave panels. Sibling reloads are posted, so a test has
 * to deliver posted messages before it checks them. Other tests cover which controls are enabled,
 * hidden or moved for a given record or model.
 */
#include <gtest/gtest.h>

#include "framework/ui/Button.h"
#include "framework/Numbers.h"
#include "framework/ui/MessageBox.h"
#include "support/DialogLayout.h"
#include "DisplayTestWorld.h"

namespace display_sub_pages_test {

namespace {

using namespace displaytest;

CSettingDisplayPage& PageOf(P& p, int kind) { return *p.Page(kind); }

// While it lives, the range refusal has its own text and every box's text
// is kept.
class RangeTextApp : public FakeApp {
 public:
  // Boxes are answered with 1 at once, so a refusal cannot block the test, and their texts are
  // kept for comparison.
  RangeTextApp() {
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
      shown << text;
      return 1;
    });
  }
  // Replaces one text alone and leaves other ids to the base class. The two placeholders receive
  // the lower and the upper limit.
  bool GetAppText(QString& out, int id) const override {
    if (id != 2019) return FakeApp::GetAppText(out, id);
    out = QStringLiteral("Please input a value from %s to %s.");
    return true;
  }
  QStringList shown;
};

TEST(DisplaySubPages, AListChoiceWritesItsFieldReloadsItsDependantsTellsTheSiblingAndTheWavePanels) {
  struct Case {
    const char* name;
    int page;
    int list;
    int index;
    QStringList sets;
    // A line with mask 0xffffffff stands for the sibling page's whole reload and is checked apart
    // from the page's own reads.
    QStringList reads;  // the page's reads after the write, in order
    QString sync;       // the display panel's field
    QStringList waveReloads;
  };
  // The sync's field is the written bit plus the page's first row in the tree: 4 for numeric, 7
  // for wave, 19 for bar, 24 for trend and 34 for vector. Wave time/div is bit 2, so 7 + 2 = 9.
  // The wave panels count one lower than the bit, so the same edit reloads their field 1, once for
  // each place.
  const Case cases[] = {
      {"numeric format: both areas' Page No", kPageNumeric, 1489, 1, {"0 SetDisplayNumericParam mask=0x2 element=1"},
       {"0 GetDisplayNumericParam mask=0x2 element=1", "0 GetDisplayNumericParam mask=0x4 element=0"}, "13 0 5 1", {}},
      {"numeric page", kPageNumeric, 1650, 2, {"0 SetDisplayNumericParam mask=0x4 element=1"},
       {"0 GetDisplayNumericParam mask=0x4 element=1"}, "13 0 6 1", {}},
      {"wave time/div: the wave panels' field 1", kPageWave, 1652, 0, {"0 SetDisplayWaveParam mask=0x4 element=1"},
       {"0 GetDisplayWaveParam mask=0x4 element=1"}, "13 0 9 1",
       {"14 ReloadPanel 1 1 place 0", "14 ReloadPanel 1 1 place 1"}},
      {"wave trigger slope: field 4", kPageWave, 1656, 1, {"0 SetDisplayWaveParam mask=0x20 element=1"},
       {"0 GetDisplayWaveParam mask=0x20 element=1"}, "13 0 12 1",
       {"14 ReloadPanel 4 1 place 0", "14 ReloadPanel 4 1 place 1"}},
      {"wave interpolate: the trend page reloads", kPageWave, 1165, 1, {"0 SetDisplayWaveParam mask=0x80 element=1"},
       {"0 GetDisplayWaveParam mask=0x80 element=1", "0 GetDisplayTrendParam mask=0xffffffff element=0"}, "13 0 14 1",
       {}},
      {"trend graticule: the wave page reloads", kPageTrend, 1274, 1, {"0 SetDisplayTrendParam mask=0x20 element=1"},
       {"0 GetDisplayTrendParam mask=0x20 element=1", "0 GetDisplayWaveParam mask=0xffffffff element=0"}, "13 0 29 1",
       {}},
      {"bar start order: end order", kPageBar, 1660, 1, {"0 SetDisplayBarParam mask=0x4 element=1"},
       {"0 GetDisplayBarParam mask=0x4 element=1", "0 GetDisplayBarParam mask=0x8 element=1"}, "13 0 21 1", {}},
      {"bar end order: start order", kPageBar, 1662, 0, {"0 SetDisplayBarParam mask=0x8 element=1"},
       {"0 GetDisplayBarParam mask=0x8 element=1", "0 GetDisplayBarParam mask=0x4 element=1"}, "13 0 22 1", {}},
      {"vector numeric", kPageVector, 1662, 0, {"0 SetDisplayVectorParam mask=0x4 element=1"},
       {"0 GetDisplayVectorParam mask=0x4 element=1"}, "13 0 36 1", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.WavePanels();
    w.Add(0, kQX7300, Qx7300Display());
    w.Target(1);
    P& p = w.Open();
    CSettingDisplayPage& page = PageOf(p, c.page);
    // Opening the panel reads the pages as well, so both logs are emptied to leave just what the
    // choices cause.
    w.reg.ClearLog();
    hosttest::Journal().clear();
    // The choice already made sends nothing.
    World::Choose(page, c.list, World::ListOf(page, c.list).GetCurSel());
    EXPECT_TRUE(w.Sets().isEmpty());
    EXPECT_TRUE(w.syncs.isEmpty());

    World::Choose(page, c.list, c.index);
    uitest::deliverPosted();  // the sibling page's message
    EXPECT_EQ(w.Sets(), c.sets);
    // Keeps the page's own partial reads in their order. Reads of the panel's own record and whole
    // reads are dropped, because the tree's refresh causes those too.
    QStringList reads;
    for (const QString& line : w.reg.Log())
      if (line.contains(QStringLiteral("GetDisplay")) && !line.contains(QStringLiteral("GetDisplayParam")) &&
          !line.contains(QStringLiteral("mask=0xffffffff element=0")))
        reads << line;
    // The page's own reads (the tree's whole reads of every page left out),
    // then the sibling's whole read.
    QStringList expectedOwn;
    for (const QString& r : c.reads)
      if (!r.contains(QStringLiteral("0xffffffff"))) expectedOwn << r;
    EXPECT_EQ(reads, expectedOwn);
    for (const QString& r : c.reads)
      if (r.contains(QStringLiteral("0xffffffff"))) {
        // The second word of the line is the call's name, so "0 GetDisplayTrendParam mask=..."
        // gives "GetDisplayTrendParam".
        const QString sibling = r.section(QLatin1Char(' '), 1, 1);
        // The sibling reloads after the tree's read: one more whole read.
        EXPECT_GE(w.Gets(sibling).filter(QStringLiteral("mask=0xffffffff element=0")).size(), 2) << sibling.toStdString();
      }
    // One sync: the wave page following the trend page's change reloads
    // only itself (the display panels took the change with the edit).
    EXPECT_EQ(w.syncs, QStringList({c.sync}));
    EXPECT_EQ(w.WaveReloads(), c.waveReloads);
  }
}

// The instruments are written in order, and the second one's failure ends the round: the third is
// not written, nothing is reread and no sync goes out. The list keeps the operator's entry 1.
TEST(DisplaySubPages, AFailedWriteStopsTheChangeAndTheAllTargetWritesEveryInstrument) {
  World w;
  w.WavePanels();
  w.Add(0, kQX7300, Qx7300Display());
  w.Add(1, kQX7300, Qx7300Display());
  w.Add(2, kQX7300, Qx7300Display());
  w.Model(1).Result(QStringLiteral("SetDisplayBarParam"), 5);
  w.allTarget = true;
  w.Target(0);
  P& p = w.Open();
  w.reg.ClearLog();
  World::Choose(p.BarPage(), CSettingDisplayBar::kFormatList, 1);
  EXPECT_EQ(w.Sets(), QStringList({"0 SetDisplayBarParam mask=0x2 element=1", "1 SetDisplayBarParam mask=0x2 element=1"}));
  EXPECT_TRUE(w.syncs.isEmpty());
  EXPECT_TRUE(w.Gets(QStringLiteral("GetDisplayBarParam")).isEmpty());
  EXPECT_EQ(World::ListOf(p.BarPage(), CSettingDisplayBar::kFormatList).GetCurSel(), 1);
}

TEST(DisplaySubPages, TheTriggerControlsFollowTheModeTheSourceAndTheLock) {
  struct Case {
    const char* name;
    int mode;
    int source;
    int lock;
    bool modeOn, sourceOn, slopeOn, levelOn;
  };
  // The mode list stays usable with the trigger off, so the operator can turn it on again; the
  // lock disables it as well. An external clock has no level to set, so it switches off just the
  // level edit and its spin.
  const Case cases[] = {
      {"auto, U1", 0, 0, 0, true, true, true, true},
      {"third mode entry: trigger off", 2, 0, 0, true, false, false, false},
      {"external clock", 0, 2, 0, true, true, true, false},
      {"locked", 0, 0, 1, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Qx7300Display records;
    records.wave.TriggerMode.current = c.mode;
    records.wave.TriggerSource.current = c.source;
    records.wave.TriggerLock = c.lock;
    w.Add(0, kQX7300, records);
    w.Target(1);
    P& p = w.Open();
    CSettingDisplayWave& wave = p.WavePage();
    EXPECT_EQ(wave.GetDlgItem(CSettingDisplayWave::kModeList)->IsWindowEnabled(), c.modeOn);
    EXPECT_EQ(wave.GetDlgItem(CSettingDisplayWave::kSourceList)->IsWindowEnabled(), c.sourceOn);
    EXPECT_EQ(wave.GetDlgItem(CSettingDisplayWave::kSlopeList)->IsWindowEnabled(), c.slopeOn);
    EXPECT_EQ(wave.GetDlgItem(CSettingDisplayWave::kLevelEdit)->IsWindowEnabled(), c.levelOn);
    EXPECT_EQ(wave.GetDlgItem(CSettingDisplayWave::kLevelSpin)->IsWindowEnabled(), c.levelOn);
  }
  // An empty mode list counts as trigger off, and a new mode takes effect at
  // once, before anything is read back.
  World w;
  Qx7300Display records;
  w.Add(0, kQX7300, records);
  w.Target(1);
  P& p = w.Open();
  // The write is made to fail, so the source list can go grey only from the chosen entry itself
  // and not from a value read back.
  w.Model(0).Result(QStringLiteral("SetDisplayWaveParam"), 9);
  World::Choose(p.WavePage(), CSettingDisplayWave::kModeList, 2);
  EXPECT_FALSE(p.WavePage().GetDlgItem(CSettingDisplayWave::kSourceList)->IsWindowEnabled());
}

TEST(DisplaySubPages, ATypedLevelIsWrittenOnlyWhenItChangesTheShownValueAndLiesWithinTheLimits) {
  struct Case {
    const char* typed;
    bool written;
    bool refused;
    const char* shown;
  };
  // The edit takes one decimal; the tree's cell takes more (DisplayTree).
  const Case cases[] = {
      {"12.34", false, false, "12.3"},  {"100", true, false, "100.0"}, {"-100", true, false, "-100.0"},
      {"100.5", false, true, "12.3"}, {"", false, true, "12.3"},      {"abc", true, false, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    World w;
    w.WavePanels();
    Qx7300Display records;
    DisplayEquipment& eq = w.Add(0, kQX7300, records);
    w.Target(1);
    P& p = w.Open();
    CSettingDisplayWave& wave = p.WavePage();
    EXPECT_EQ(wave.GetDlgItemText(CSettingDisplayWave::kLevelEdit), QStringLiteral("12.3"));
    w.reg.ClearLog();
    hosttest::Journal().clear();
    // Created after the world and the panel, so that its message handler and range text are the
    // ones in force during the edit.
    RangeTextApp texts;
    // What the instrument reads back after a write.
    Qx7300Display back = records;
    // The answer holds the typed value even in the refused cases. Seeing 12.3 again after 100.5
    // therefore shows that a refusal restores the panel's own value without asking the instrument.
    back.wave.TriggerLevel = Real(7, fw::atof(QString::fromLatin1(c.typed)), -100.0, 100.0);
    back.AnswerTo(eq);
    wave.GetDlgItem(CSettingDisplayWave::kLevelEdit)->SetWindowText(QString::fromLatin1(c.typed));
    // The level is taken over when the edit loses the focus, not while the text is being set.
    wave.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(CSettingDisplayWave::kLevelEdit, fw::EN_KILLFOCUS), 0);
    const QStringList shown = texts.shown;
    if (c.written) {
      EXPECT_EQ(w.Sets(), QStringList({"0 SetDisplayWaveParam mask=0x40 element=1"}));
      // The parsed value itself, not its rounded form.
      EXPECT_DOUBLE_EQ(eq.Sent<DisplayWaveParam>().back().TriggerLevel.GetRealValue(),
                       fw::atof(QString::fromLatin1(c.typed)));
      EXPECT_EQ(w.syncs, QStringList({"13 0 13 1"}));
      EXPECT_EQ(w.WaveReloads(), QStringList({"14 ReloadPanel 5 1 place 0", "14 ReloadPanel 5 1 place 1"}));
    } else {
      EXPECT_TRUE(w.Sets().isEmpty());
      EXPECT_TRUE(w.WaveReloads().isEmpty());
    }
    if (c.refused)
      EXPECT_EQ(shown, QStringList({"Please input a value from -100.0 to 100.0."}));
    else
      EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(wave.GetDlgItemText(CSettingDisplayWave::kLevelEdit), QString::fromLatin1(c.shown));
  }
}

// Target 2 is registry index 1. Comparing the whole log, not just the writes, also proves that no
// read follows the command.
TEST(DisplaySubPages, ClearTrendSendsItsFieldAloneAndChangesNothingOnScreen) {
  World w;
  w.Add(0, kQX7300, Qx7300Display());
  w.Add(1, kQX7300, Qx7300Display());
  w.Target(2, 0);
  P& p = w.Open();
  w.reg.ClearLog();
  dynamic_cast<fw::Button*>(p.TrendPage().GetDlgItem(CSettingDisplayTrend::kClearButton))->Click();
  EXPECT_EQ(w.reg.Log(), QStringList({"1 SetDisplayTrendParam mask=0x8 element=1"}));
  EXPECT_TRUE(w.syncs.isEmpty());
}

TEST(DisplaySubPages, ANumericPageWithoutPagesIsDisabledAndRowsTheModelLacksAreHidden) {
  World w;
  Qx7300Display records;
  // An empty page list leaves nothing to choose from, so the list must be disabled.
  records.numeric.PageNo1 = List({}, 0);
  w.Add(0, kQX7300, records);
  w.Target(1);
  P& p = w.Open();
  EXPECT_FALSE(p.NumericPage().GetDlgItem(CSettingDisplayNumeric::kPageNoList)->IsWindowEnabled());
  // No Group on the QX7300's pages; the rows below move up into its room.
  for (CSettingDisplayPage* page : {static_cast<CSettingDisplayPage*>(&p.WavePage()),
                                    static_cast<CSettingDisplayPage*>(&p.TrendPage()),
                                    static_cast<CSettingDisplayPage*>(&p.BarPage()),
                                    static_cast<CSettingDisplayPage*>(&p.VectorPage())}) {
    // Pages on tabs that are not selected are invisible anyway, so the test asks the widget
    // whether it was itself hidden.
    EXPECT_TRUE(page->GetDlgItem(1532)->GetWidget()->isHidden());
    fw::RECT format;
    page->GetDlgItem(1489)->GetWindowRect(&format);
    page->ScreenToClient(&format);
    // With the Group row gone, the format list must sit at the top of the page, 7 dialog units
    // down.
    EXPECT_EQ(format.top, fw::DialogItemRect(91, 7, 60, 60).top) << page->GetClassName().toStdString();
  }
  EXPECT_TRUE(p.TrendPage().GetDlgItem(CSettingDisplayTrend::kNumericList)->GetWidget()->isHidden());
}

TEST(DisplaySubPages, OnTheQX9600TheWavePageHidesTheTriggerAndMovesTheDisplaySettingsUp) {
  World w;
  w.Add(0, kQX9600, Qx9600Display());
  w.Target(1);
  P& p = w.Open();
  CSettingDisplayWave& wave = p.WavePage();
  // The wave page is brought to the front first; otherwise its controls would be invisible
  // whatever the model, and the checks below would prove nothing.
  p.Tabs().SetCurSel(1);
  fw::NMHDR header{p.Tabs().GetSafeHwnd(), static_cast<fw::UINT_PTR>(P::kTabControl), fw::TCN_SELCHANGE};
  p.SendMessage(fw::WM_NOTIFY, P::kTabControl, reinterpret_cast<fw::LPARAM>(&header));
  ASSERT_TRUE(wave.IsWindowVisible());
  for (int id : {CSettingDisplayWave::kTriggerBox, CSettingDisplayWave::kModeList, CSettingDisplayWave::kLevelEdit,
                 CSettingDisplayWave::kLevelSpin, CSettingDisplayWave::kPercentLabel})
    EXPECT_FALSE(wave.GetDlgItem(id)->IsWindowVisible()) << id;
  EXPECT_TRUE(wave.GetDlgItem(CSettingDisplayWave::kGroupList)->IsWindowVisible());
  fw::RECT box, settings;
  wave.GetDlgItem(CSettingDisplayWave::kTriggerBox)->GetWindowRect(&box);
  wave.GetDlgItem(CSettingDisplayWave::kSettingsBox)->GetWindowRect(&settings);
  // Only the settings box needs client coordinates. The trigger box is used for its height, which
  // is the same in screen coordinates.
  wave.ScreenToClient(&settings);
  // The settings box moves up by exactly the height of the hidden trigger box from its template
  // position at 139 dialog units.
  EXPECT_EQ(settings.top, fw::DialogItemRect(3, 139, 154, 80).top - (box.bottom - box.top));
  // The vector page's format is not the operator's on this model.
  EXPECT_FALSE(p.VectorPage().GetDlgItem(CSettingDisplayVector::kFormatList)->IsWindowEnabled());
  dlglayout::SavePicture(wave, QStringLiteral("page-display-wave-qx9600"));
}

}  // namespace

}  // namespace display_sub_pages_test
