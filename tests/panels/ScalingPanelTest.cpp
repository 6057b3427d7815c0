/*
 * Drives the scaling panel by window messages and tree edits over scripted instruments, then
 * compares what was written, shown, refreshed and synchronised. A test scripts each model's
 * answers, sets the target and opens the panel; where only one action counts, it clears the logs
 * just before it, so that whatever opening and loading recorded stays out of the comparison.
 * Targets count instruments from 1 with 0 for all, while the write log and the tree count them
 * from 0. Writes appear as text with a field mask, and their values are read back from the
 * parameter sent to the model.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "framework/ui/Edit.h"
#include "framework/ui/UiTestSupport.h"
#include "panels/settings/CSettingScaling.h"
#include "panels/base/SettingDialogTable.h"
#include "support/DialogLayout.h"
#include "WiringScalingTestWorld.h"

namespace scaling_panel_test {

namespace {

using P = CSettingScaling;
using namespace wstest;

constexpr int kQX7300E = 14;
constexpr int kQX9600 = 17;
constexpr int kQX410 = 2;
// The panel's key; the tree helpers, the edit-mode query and the factory lookup all have to be
// given the same one.
constexpr int kKey = 3;

// One pair of bounds serves all three ratios. The defaults are the limits a refusal prints, so a
// test that passes other bounds must expect other numbers in the message box.
ScalingParam Scaling(int on, double vt, double ct, double factor, double lower = 0.0001, double upper = 99999.9999) {
  ScalingParam r;
  r.ScalingOn = panelkittest::OnOff(on);
  r.VTRatio = Real(vt, lower, upper);
  r.CTRatio = Real(ct, lower, upper);
  r.ScalingFactor = Real(factor, lower, upper);
  return r;
}

// A QX9600 element: scaling per element and a preset list by its module.
ScalingParam Scaling9600(int on, const QStringList& presets, int preset) {
  // The three ratios stay at 1 with the default bounds, so QX9600 instruments in a test differ
  // only in the on/off state and the preset.
  ScalingParam r = Scaling(on, 1, 1, 1);
  r.CTPreset = panelkittest::List(presets, preset);
  return r;
}

// The two lists agree in their first five names and part at index 5: "1ohm" here, "Others" below.
// The write tests rely on this to tell a preset matched by its text from one matched by its index.
const QStringList kPresetsCS = {"KS65", "KS250", "KS1250", "KS1250A", "KS2500A", "1ohm", "1.5ohm", "5ohm", "10ohm"};
const QStringList kPresetsOther = {"KS65", "KS250", "KS1250", "KS1250A", "KS2500A", "Others"};

struct ScalingWorld : World<P> {
  ScalingWorld() { RegisterSettingScaling(); }
  // The cast is dereferenced unchecked, so the panel at that place must be open and the id must
  // belong to an edit.
  fw::Edit& Edit(int place, int id) { return *dynamic_cast<fw::Edit*>(panels[place]->GetDlgItem(id)); }
  // The operator types a text into a ratio edit and leaves it.
  void TypeAndLeave(int place, int id, const QString& text) {
    // Setting the text does not move the focus, so the kill-focus notification is sent by hand. It
    // is what makes the panel check and write the ratio.
    Edit(place, id).SetWindowText(text);
    panels[place]->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS),
                               fw::LPARAM(panels[place]->GetDlgItem(id)->GetSafeHwnd()));
  }
  // Keeps only the parameter writes from the log, so other recorded calls do not disturb the
  // comparison.
  QStringList Sets() const { return Log(QStringLiteral("SetScalingParam")); }
};

TEST(ScalingPanel, TheTemplateIsThePanelsOwnAndTheWindowLayerFixtureKeepsItsCopyEqual) {
  const fw::DlgTemplate& mine = P::Template();
  const fw::DlgTemplate& fixture = uitest::Template402();
  EXPECT_EQ(fixture.id, mine.id);
  EXPECT_EQ(fixture.cx, mine.cx);
  EXPECT_EQ(fixture.cy, mine.cy);
  // A hard stop, because the loop below indexes the fixture's items by the panel's count.
  ASSERT_EQ(fixture.items.size(), mine.items.size());
  for (size_t i = 0; i < mine.items.size(); ++i) {
    const fw::DlgItem& a = mine.items[i];
    const fw::DlgItem& b = fixture.items[i];
    // Names the control id in a failure, since the comparisons below print bare values.
    SCOPED_TRACE(a.id);
    EXPECT_EQ(b.id, a.id);
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.style, a.style);
    // A template item may have a null text; both sides turn it into an empty string, and the
    // contents are compared rather than the pointers.
    EXPECT_EQ(QString::fromUtf8(b.text ? b.text : ""), QString::fromUtf8(a.text ? a.text : ""));
    EXPECT_EQ(std::vector<int>({b.x, b.y, b.cx, b.cy}), std::vector<int>({a.x, a.y, a.cx, a.cy}));
  }
}

TEST(ScalingPanel, AModelWithoutPresetsClosesUpTheLayoutAndTheTreeShowsScalingWhereEachModelKeepsIt) {
  const fw::RECT full = fw::DialogItemRect(65, 70, 48, 14);
  {
  // The inner block destroys this world before the second one is built, so the two never exist
  // side by side.
  ScalingWorld w;
  w.Add(0, kQX7300E, 2).Answer(Scaling(1, 2.5, 1, 1));
  ScriptedModel& qx9600 = w.Add(1, kQX9600, 2, {2, 0});
  qx9600.Answer(Scaling9600(1, kPresetsCS, 1), 1);
  qx9600.Answer(Scaling9600(0, kPresetsOther, 5), 2);
  qx9600.Answer(Scaling9600(0, kPresetsOther, 0));
  w.Target(1, 1);
  P& p = w.Open();
  w.LoadTree();
  // Compacted: the CT rows moved up by the preset combo's closed height + 5.
  EXPECT_FALSE(p.GetDlgItem(P::kPresetCombo)->IsWindowVisible());
  EXPECT_FALSE(p.GetDlgItem(P::kPresetLabel)->IsWindowVisible());
  const fw::RECT frame = fw::DialogItemRect(3, 7, 182, 102);
  constexpr int kShift = 21 + 5;  // the closed combo and the gap
  // With 21 for the closed combo and 5 for the gap, the CT edit, the frame's bottom and the client
  // area's bottom all move up by the same 26. A change to the combo's height has to reach all
  // three.
  EXPECT_EQ(w.Rect(1, P::kCTEdit).top, full.top - kShift);
  EXPECT_EQ(w.Rect(1, kPanelFrameId).bottom, frame.bottom - kShift);
  fw::RECT client;
  p.GetClientRect(&client);
  // The client area ends 10 below the frame, measured after the frame has moved up.
  EXPECT_EQ(client.bottom, frame.bottom - kShift + 10);
  EXPECT_EQ(p.VTText, QStringLiteral("2.5000"));
  dlglayout::SavePicture(p, QStringLiteral("panel-402-compacted"));

  // Columns: instrument 0 (common, 2 elements), instrument 1 (common, 2 elements).
  EXPECT_EQ(w.tree.Columns(kKey, {}, 1), QStringList({"ON", "", "", "", "ON", "OFF", ""}));
  // Unlike the on/off row, the ratio is kept per element by both models: the QX7300E's single
  // answer of 2.5 fills both of its element columns, and the common columns stay blank.
  EXPECT_EQ(w.tree.Columns(kKey, {}, 2), QStringList({"", "2.5000", "2.5000", "", "1.0000", "1.0000", ""}));
  // The preset row is the QX9600's beside a target without presets: blank
  // in the target's columns, the QX9600's presets in its own.
  EXPECT_EQ(w.tree.Columns(kKey, {}, 5), QStringList({"", "", "", "", "KS250", "Others", ""}));
  // Opening the panel and loading the tree only read; neither may write to an instrument.
  EXPECT_TRUE(w.Sets().isEmpty());
  }

  // The QX9600 as target: the full layout and the preset row.
  ScalingWorld v;
  // The one answer, given without an element number, serves both elements, which is why KS250
  // stands in both element columns further down.
  v.Add(0, kQX9600, 2, {2, 0}).Answer(Scaling9600(1, kPresetsCS, 1));
  v.Add(1, kQX7300E, 1).Answer(Scaling(0, 1, 1, 1));
  v.Target(1, 1);
  P& q = v.Open();
  v.LoadTree();
  EXPECT_TRUE(q.GetDlgItem(P::kPresetCombo)->IsWindowVisible());
  // The same edit that moved up by 26 in the first world is back at its template position.
  EXPECT_EQ(v.Rect(1, P::kCTEdit).top, full.top);
  EXPECT_EQ(v.List(1, P::kPresetCombo).GetCurSel(), 1);
  EXPECT_EQ(v.tree.Columns(kKey, {}, 5), QStringList({"", "KS250", "KS250", "", "", ""}));
  dlglayout::SavePicture(q, QStringLiteral("panel-402-full"));
}

TEST(ScalingPanel, ATypedRatioIsCheckedRoundedAsShownAndWrittenToTheTargetElement) {
  struct Case {
    const char* name;
    int kind;
    const char* typed;
    QStringList sets;  // what is sent
    const char* shown;
    QStringList boxes;
    bool leaveRefused;
  };
  // A ratio is rounded to the digits shown and then sent: 12.3456789 becomes 12.3457. Text that
  // did not change is still written. Zero and empty text send nothing, show the limits and bring
  // back the old ratio.
  const Case cases[] = {
      {"a new ratio", kQX7300E, "2.5", {"0 SetScalingParam mask=0x4 element=2"}, "2.5000", {}, false},
      {"more digits than shown", kQX7300E, "12.3456789", {"0 SetScalingParam mask=0x4 element=2"}, "12.3457", {},
       false},
      {"the unchanged text is written again", kQX7300E, "1.0000", {"0 SetScalingParam mask=0x4 element=2"}, "1.0000",
       {}, false},
      {"zero is refused", kQX7300E, "0", {}, "1.0000", {"#2019 0.0001 99999.9999"}, true},
      {"empty is refused", kQX7300E, "", {}, "1.0000", {"#2019 0.0001 99999.9999"}, true},
      {"four digits on the QX410 family", kQX410, "0", {}, "1.000", {"#2019 0.001 9999"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScalingWorld w;
    const bool qx410 = c.kind == kQX410;
    // The QX410 gets its own bounds, so its refusal prints 0.001 and 9999, and its ratio shows
    // three decimals instead of four.
    w.Add(0, c.kind, 3).Answer(qx410 ? Scaling(0, 1, 1, 1, 0.001, 9999) : Scaling(0, 1, 1, 1));
    w.Target(1, 2);
    P& p = w.Open();
    w.LoadTree();
    w.ClearAll();
    w.TypeAndLeave(1, P::kVTEdit, QString::fromLatin1(c.typed));
    EXPECT_EQ(w.Sets(), c.sets);
    EXPECT_EQ(w.app.boxes, c.boxes);
    EXPECT_EQ(w.Edit(1, P::kVTEdit).GetWindowText(), QString::fromLatin1(c.shown));
    if (!c.sets.isEmpty()) {
      // Taken from the shown text, not the typed one: the instrument must receive 12.3457, the
      // value the operator sees, and not 12.3456789.
      const double typed = QString::fromLatin1(c.shown).toDouble();
      EXPECT_DOUBLE_EQ(w.Model(0).Sent<ScalingParam>().back().VTRatio.GetRealValue(), typed);
      EXPECT_EQ(w.syncs, QStringList({"3 0/2 2 1"}));
      EXPECT_TRUE(w.journal.isEmpty());  // only the CT ratio moves the current range
    } else {
      // After a refusal the whole restored text is selected, 0 to 6 for "1.0000" and 0 to 5 for
      // "1.000", so the next key replaces it.
      int start = -1, end = -1;
      w.Edit(1, P::kVTEdit).GetSel(start, end);
      EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, static_cast<int>(QString::fromLatin1(c.shown).size())));
    }
    // QueryLeave changes state: after a refused ratio the first call answers false and uses up the
    // refusal, so the two calls must keep this order.
    EXPECT_EQ(p.QueryLeave(), !c.leaveRefused);
    EXPECT_TRUE(p.QueryLeave());  // refused once only
  }
}

// The operator moves on with a click into the CT ratio, or with Tab (and
// Shift+Tab from the CT ratio back up): the typed ratio is written.
TEST(ScalingPanel, KeysTypedIntoTheEditAreWrittenWhenTheFocusMovesOn) {
  const struct {
    const char* how;
    int edit;
    const char* mask;
    // A plain function pointer, so the lambdas below cannot capture and are handed the world and
    // the edit.
    void (*leave)(ScalingWorld&, fw::Edit&);
  } roads[] = {
      {"click", P::kVTEdit, "0x4", [](ScalingWorld& w, fw::Edit&) { w.Edit(1, P::kCTEdit).SetFocus(); }},
      {"Tab", P::kVTEdit, "0x4", [](ScalingWorld&, fw::Edit& e) { uitest::userKey(e.GetWidget(), Qt::Key_Tab, "\t"); }},
      {"Shift+Tab", P::kCTEdit, "0x8",
       [](ScalingWorld&, fw::Edit& e) {
         uitest::userKey(e.GetWidget(), Qt::Key_Backtab, QString(), Qt::ShiftModifier);
       }},
  };
  for (const auto& road : roads) {
    SCOPED_TRACE(road.how);
    ScalingWorld w;
    w.Add(0, kQX7300E, 1).Answer(Scaling(0, 1, 1, 1));
    w.Target(1, 1);
    P& p = w.Open();
    // Qt gives keyboard focus only to widgets of the active window; without this the wait for the
    // focus below would fail.
    uitest::activate(w.page.GetWidget());
    fw::Edit& edit = w.Edit(1, road.edit);
    edit.SetFocus();
    ASSERT_TRUE(uitest::pumpUntil([&] { return edit.GetWidget()->hasFocus(); }));
    // Selects the whole text, so that typing replaces "1.0000" instead of adding to it.
    edit.SendMessage(fw::EM_SETSEL, 0, -1);
    uitest::userType(edit.GetWidget(), QStringLiteral("2.5"));
    EXPECT_EQ(edit.GetWindowText(), QStringLiteral("2.5"));
    road.leave(w, edit);
    EXPECT_TRUE(uitest::pumpUntil([&] { return !w.Sets().isEmpty(); }));
    EXPECT_FALSE(edit.GetWidget()->hasFocus());
    // Exactly one write per focus change, with the mask of the edit that was left: 0x4 for the VT
    // ratio, 0x8 for the CT ratio.
    EXPECT_EQ(w.Sets(), QStringList({QStringLiteral("0 SetScalingParam mask=%1 element=1").arg(road.mask)}));
    EXPECT_EQ(road.edit == P::kVTEdit ? p.VTText : p.CTText, QStringLiteral("2.5000"));
    if (QString(road.how) == QLatin1String("Tab"))
      EXPECT_TRUE(p.GetWidget()->grab().save(uitest::screenshotDir() + QStringLiteral("/scaling-ratio-left-by-tab.png")));
  }
}

TEST(ScalingPanel, UnderAGermanNumberLocaleATypedRatioStillReadsWithAPoint) {
  // Copied into a string, because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // Returns null and leaves the locale as it was when the machine lacks it; the test then goes on
  // in the current locale.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  ScalingWorld w;
  w.Add(0, kQX7300E, 1).Answer(Scaling(0, 1, 1, 1));
  w.Target(1, 1);
  w.Open();
  // Under a German locale the C number functions expect a comma and would stop at the point,
  // reading 12.
  w.TypeAndLeave(1, P::kVTEdit, QStringLiteral("12.3456789"));
  // Restored before the checks. The locale belongs to the whole process, so an early return placed
  // above this would leave later tests in German.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(w.Edit(1, P::kVTEdit).GetWindowText(), QStringLiteral("12.3457"));
  EXPECT_DOUBLE_EQ(w.Model(0).Sent<ScalingParam>().back().VTRatio.GetRealValue(), 12.3457);
  // Where the machine has no such locale the same holds in the C locale.
  RecordProperty("germanLocale", german ? "yes" : "no");
}

TEST(ScalingPanel, TheWriteLoopCoversInstrumentsAndElementsAsEachModelKeepsTheFieldAndStopsAtACode) {
  struct Case {
    const char* name;
    int target;   // instrument number, 0 all
    int element;  // 0 all
    int control;  // the radio clicked, or the preset combo
    int preset;
    std::vector<int> answers9600;  // per call of the QX9600 at index 0
    QStringList sets;
    QStringList refreshes;  // the range stand-ins'
  };
  // The journals differ in the field reloaded, 1 for the on/off switch and 3 for a preset, and
  // each names both places.
  const QStringList current = {"2@0 ReloadPanel 1 1", "2@1 ReloadPanel 1 1"};
  const QStringList sensor = {"2@0 ReloadPanel 3 1", "2@1 ReloadPanel 3 1"};
  // In the third case the answers -1, 0 and 863 meet elements 1, 2 and 3: the loop passes over -1
  // and ends at 863, so instrument 1 gets no write and nothing is refreshed. A preset index counts
  // in element 1's list: 5 is "1ohm", which elements 2 and 3 lack, while 1 is "KS250", which all
  // three have.
  const Case cases[] = {
      {"scaling on a QX9600 element", 1, 2, P::kOnRadio, -1, {}, {"0 SetScalingParam mask=0x2 element=2"}, current},
      {"scaling per element of the QX9600, once for the QX7300", 0, 0, P::kOnRadio, -1, {},
       {"0 SetScalingParam mask=0x2 element=1", "0 SetScalingParam mask=0x2 element=2",
        "0 SetScalingParam mask=0x2 element=3", "1 SetScalingParam mask=0x2 element=1"},
       current},
      {"-1 goes on, a code stops before the second instrument", 0, 0, P::kOnRadio, -1, {-1, 0, 863},
       {"0 SetScalingParam mask=0x2 element=1", "0 SetScalingParam mask=0x2 element=2",
        "0 SetScalingParam mask=0x2 element=3"},
       {}},
      {"a preset of a current-sensor element reloads the sensor settings", 1, 1, P::kPresetCombo, 2, {},
       {"0 SetScalingParam mask=0x20 element=1"}, sensor},
      {"all elements take the preset by its text; one lacking it is skipped", 1, 0, P::kPresetCombo, 5, {},
       {"0 SetScalingParam mask=0x20 element=1"}, sensor},
      {"by text across elements whose lists differ", 1, 0, P::kPresetCombo, 1, {},
       {"0 SetScalingParam mask=0x20 element=1", "0 SetScalingParam mask=0x20 element=2",
        "0 SetScalingParam mask=0x20 element=3"},
       sensor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScalingWorld w;
    // Only element 1 gets the longer preset list; element 3 starts on another preset than element
    // 2, so a write that kept the old choice would show.
    ScriptedModel& qx9600 = w.Add(0, kQX9600, 3, {2, 0, 0});
    qx9600.Answer(Scaling9600(0, kPresetsCS, 0), 1);
    qx9600.Answer(Scaling9600(0, kPresetsOther, 0), 2);
    qx9600.Answer(Scaling9600(0, kPresetsOther, 3), 3);
    qx9600.Answer(Scaling9600(0, kPresetsOther, 0));
    w.Add(1, kQX7300E, 2).Answer(Scaling(0, 1, 1, 1));
    w.Target(c.target, c.element);
    w.Open();
    w.ClearAll();
    // Scripted after opening and clearing, so the first answer meets the first write of the action
    // itself.
    qx9600.setAnswers.assign(c.answers9600.begin(), c.answers9600.end());
    if (c.control == P::kPresetCombo)
      w.Choose(1, P::kPresetCombo, c.preset);
    else
      w.Click(1, c.control);
    EXPECT_EQ(w.Sets(), c.sets);
    EXPECT_EQ(w.journal, c.refreshes);
    // One synchronisation for the whole loop, however many elements were written, and none when a
    // code stopped it.
    EXPECT_EQ(w.syncs.size(), c.refreshes.isEmpty() ? 0 : 1);
    if (c.control == P::kPresetCombo) {
      // Every element got the chosen preset's name from its own list.
      for (const ScalingParam& sent : qx9600.Sent<ScalingParam>())
        EXPECT_EQ(sent.CTPreset.CurrentText(), kPresetsCS[c.preset]);
    }
  }
}

TEST(ScalingPanel, ATreeEditWritesThatCellsElementAndARefusedRatioPutsTheCellBack) {
  ScalingWorld w;
  w.Add(0, kQX7300E, 1).Answer(Scaling(0, 1, 1, 1));
  ScriptedModel& qx9600 = w.Add(1, kQX9600, 2, {0, 2});
  qx9600.Answer(Scaling9600(0, kPresetsOther, 0), 1);
  qx9600.Answer(Scaling9600(0, kPresetsCS, 0), 2);
  w.Target(2, 1);
  // Both pages get a panel, and the tree edit reaches each of them; that is where the doubled
  // write and the doubled journal below come from.
  w.Open(0);
  P& p = w.Open(1);
  w.LoadTree();
  w.ClearAll();

  w.TreeEdit(kKey, {}, 3, 1, 2, QStringLiteral("40"));
  EXPECT_EQ(w.Sets(), QStringList({"1 SetScalingParam mask=0x8 element=2", "1 SetScalingParam mask=0x8 element=2"}))
      << "once per page";
  EXPECT_DOUBLE_EQ(qx9600.Sent<ScalingParam>().back().CTRatio.GetRealValue(), 40);
  const QStringList current = {"2@0 ReloadPanel 1 0", "2@1 ReloadPanel 1 0"};
  EXPECT_EQ(w.journal, current + current);

  w.ClearAll();
  // With page 0's panel gone, the next edit is written once instead of twice.
  w.panels[0]->ClearInstance(0);
  w.panels[0].reset();
  w.TreeEdit(kKey, {}, 5, 1, 2, QStringLiteral("5ohm"));
  EXPECT_EQ(w.Sets(), QStringList({"1 SetScalingParam mask=0x20 element=2"}));
  // "5ohm" is found at index 7 of element 2's own list; the other element's list does not contain
  // it.
  EXPECT_EQ(qx9600.Sent<ScalingParam>().back().CTPreset.current, 7);
  // A preset edited in the tree reloads field 1 and then field 3, without highlight; chosen in the
  // combo, it reloads field 3 only.
  EXPECT_EQ(w.journal, QStringList({"2@0 ReloadPanel 1 0", "2@1 ReloadPanel 1 0",
                                    "2@0 ReloadPanel 3 0", "2@1 ReloadPanel 3 0"}));

  w.ClearAll();
  w.TreeEdit(kKey, {}, 2, 1, 1, QStringLiteral("0"));
  EXPECT_TRUE(w.Sets().isEmpty());
  EXPECT_EQ(w.app.boxes, QStringList({"#2019 0.0001 99999.9999"}));
  EXPECT_EQ(w.tree.Cell(kKey, {}, 2, 1, 1), QStringLiteral("1.0000"));
  // The cell shows 1.0000 again, yet the edit stays pending and the panel may not be left at once.
  EXPECT_TRUE(p.IsEditPending(1, 1, kKey, 2));
  EXPECT_FALSE(p.QueryLeave());

  ControlEditMode ratio, preset, none;
  EXPECT_EQ(p.GetControlEditMode(1, 2, kKey, 3, &ratio), 7);
  // The current value, then the lower and upper bound. The 40 comes from the first edit above, so
  // the scripted model keeps what is written to it and clearing the logs does not undo it.
  EXPECT_EQ(ratio.realValues, std::vector<double>({40, 0.0001, 99999.9999}));
  EXPECT_EQ(p.GetControlEditMode(1, 2, kKey, 5, &preset), 2);
  EXPECT_EQ(preset.choices, kPresetsCS);
  // An item the panel does not know gives 0, which means no edit mode.
  EXPECT_EQ(p.GetControlEditMode(1, 2, kKey, 9, &none), 0);
}

TEST(ScalingPanel, TheRangePanelsRefreshReloadsEveryCellAndTheControls) {
  ScalingWorld w;
  ScriptedModel& m = w.Add(0, kQX7300E, 1);
  m.Answer(Scaling(0, 1, 1, 1));
  w.Target(1, 1);
  P& p = w.Open();
  w.LoadTree();
  // The model changes without telling the panel, so the new values can only arrive through the
  // reload below.
  m.Answer(Scaling(1, 1, 50, 1));
  EXPECT_EQ(p.ReloadPanel(3, 1), 0);
  EXPECT_EQ(p.CTText, QStringLiteral("50.0000"));
  // The reload names field 3, yet the on/off state is read again as well, here and in the tree.
  EXPECT_EQ(p.ScalingIndex, 1);
  EXPECT_EQ(w.tree.Cell(kKey, {}, 3, 0, 1), QStringLiteral("50.0000"));
  // The second argument of 1 asks for highlighting, so the reloaded cell carries the changed
  // style.
  EXPECT_EQ(w.tree.Style(kKey, {}, 3, 0, 1)->mode, kItemStyleChanged.mode);
  EXPECT_EQ(w.tree.Cell(kKey, {}, 1, 0, 0), QStringLiteral("ON"));

  ScalingParam r;
  EXPECT_EQ(p.LoadData(&r, 3, 1, 0, 0, false), -1);
  EXPECT_EQ(p.SetData(&r, 3, 1, 2, false, false), -1);
}

TEST(ScalingPanel, RegistersItsFactoryAndTemplate) {
  ScalingWorld w;
  w.Add(0, kQX9600, 1).Answer(Scaling9600(0, kPresetsOther, 0));
  w.Target(1, 1);
  const PanelFactory factory = FindPanelFactory(kKey);
  // Checked first, because the factory is called right after.
  ASSERT_TRUE(factory);
  std::unique_ptr<CSettingBase> made = factory();
  EXPECT_NE(dynamic_cast<P*>(made.get()), nullptr);
  // The dialog id and title key must be readable from a panel that has no window yet.
  EXPECT_EQ(made->GetDialogId(), 402);
  EXPECT_EQ(made->GetTitleKey(), 128);
  P& p = w.Open();
  QStringList problems;
  // Only the known overlaps are let through; any other layout problem fails the test and is listed
  // in its message.
  for (const QString& problem : dlglayout::Problems(p))
    // The title strip spans the frame's top; each label's rectangle reaches
    // under the control to its right, as the template has always had it.
    if (!problem.contains(QRegularExpression(QStringLiteral("1535 \\(|^overlap: (1415|1416|1879|1417|1418) "))))
      problems << problem;
  EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
  // The open panel is the registered one, although the factory's panel is still alive beside it.
  EXPECT_EQ(P::Registered(1), &p);
}

}  // namespace

}  // namespace scaling_panel_test
