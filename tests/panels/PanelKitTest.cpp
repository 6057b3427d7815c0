/*
 * Exercises the kit that setting panels share: the loop that writes a change to instruments and
 * elements, the row tables that fill the parameter tree, the text and limit checks, the instance
 * slots, control layout and the auto-range worker. Tests that need instruments build a fake
 * application first, then a Registry that holds fake instruments by index, and judge the kit by
 * recorded calls, message boxes, log lines and tree cells. A RowTable links a record's fields to
 * tree rows through small callbacks, so one table serves adding, loading, describing and refusing
 * cells. The host calls and the active setting target outlive a test, so tests that set them put
 * empty ones back at the end.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <climits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "base/AppServices.h"
#include "base/ShowMessageBox.h"
#include "core/CConfigData.h"
#include "framework/UiConstants.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Wnd.h"
#include "measurement/NumberText.h"
#include "panels/kit/PanelInstances.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"
#include "support/FakeParameterTree.h"
#include "support/TestLog.h"
#include "PanelKitTestWorld.h"

namespace panel_kit_test {

namespace {

using namespace panelkit;
using namespace panelkittest;

// An application whose range text has its two placeholders, so that the
// limits the check puts in can be seen; every box's text is kept.
class RangeTextApp : public FakeApp {
 public:
  // The handler captures this, so the object has to stay where it was built for as long as boxes
  // can be shown. It answers IDOK at once, so a refusal never waits for a user.
  RangeTextApp() {
    SetMessageBoxHandler([this](const QString& text, const QString&, fw::UINT flags, fw::Wnd*) {
      boxes << text;
      boxFlags.push_back(flags);
      return fw::IDOK;
    });
  }
  // Ids other than 2019 come back as their number, so a test can tell which text was asked for: id
  // 2025 reads "#2025".
  bool GetAppText(QString& out, int id) const override {
    out = id == 2019 ? QStringLiteral("from %s to %s") : QLatin1Char('#') + QString::number(id);
    return true;
  }
  QStringList boxes;
  // Filled together with boxes, so the same position in both lists belongs to the same message
  // box.
  std::vector<fw::UINT> boxFlags;
};

// ---------------------------------------------------------------------------
// The write loop
// ---------------------------------------------------------------------------

struct WriteCase {
  const char* name;
  std::vector<std::pair<int, int>> instruments;  // index, element count
  // The braces fill it in the order equipment index, element, all targets, all elements.
  WriteTargets targets;
  std::vector<std::pair<QString, int>> results;  // "equipment/element" -> answer; others answer 0
  QStringList written;
  int answer;
};

// Each case lists the exact sequence of writes, so a change in the order of the walk fails as
// surely as a missing write. The order is instrument by instrument, with the elements of one
// finished before the next begins.
TEST(PanelKitWriteLoop, WritesInstrumentsTimesElementsAndStopsAtTheFirstFailure) {
  // With all elements off, the given element number is passed through as it is, which is why the
  // expected keys end in 0. With it on, elements are counted from 1 up to the instrument's element
  // count.
  const WriteTargets one{2, 0, false, false};
  const WriteTargets all{0, 0, true, false};
  const WriteTargets allByElement{0, 0, true, true};
  const WriteTargets elementsOfOne{2, 0, false, true};
  const std::vector<WriteCase> cases = {
      {"the edited instrument alone", {{0, 1}, {2, 1}}, one, {}, {"2/0"}, 0},
      {"every instrument, also the one behind an empty index", {{0, 1}, {2, 1}, {3, 1}}, all, {},
       {"0/0", "2/0", "3/0"}, 0},
      {"instruments times elements", {{0, 2}, {2, 3}}, allByElement, {}, {"0/1", "0/2", "2/1", "2/2", "2/3"}, 0},
      {"elements of the edited instrument", {{0, 2}, {2, 3}}, elementsOfOne, {}, {"2/1", "2/2", "2/3"}, 0},
      {"nothing to send goes on", {{0, 2}, {2, 1}}, allByElement, {{"0/1", -1}}, {"0/1", "0/2", "2/1"}, 0},
      {"a failure stops the rest", {{0, 2}, {2, 1}}, allByElement, {{"0/2", 863}}, {"0/1", "0/2"}, 863},
      {"a failure of the last is returned", {{0, 1}, {1, 1}}, all, {{"1/0", 863}}, {"0/0", "1/0"}, 863},
      {"the edited instrument missing", {{0, 1}}, one, {}, {}, -1},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new application and registry for each case keep instruments of one case from being written
    // in the next.
    FakeApp app;
    testlog::Start();
    Registry reg;
    for (auto [index, elements] : c.instruments) reg.Add(index, elements);
    QStringList written;
    // The callback notes the target before it answers, so a write that fails still appears in the
    // list. In the 863 case "0/2" is recorded and "2/1" is not.
    const int answer = WriteToInstruments(QStringLiteral("CSettingTest"), c.targets, [&](CEquipment&, int eq, int el) {
      const QString key = QStringLiteral("%1/%2").arg(eq).arg(el);
      written << key;
      // A target without an entry falls through to 0. An answer of -1 from the callback does not
      // stop the walk: "0/1" answers -1, "0/2" and "2/1" still follow, and the loop returns 0.
      for (const auto& [k, r] : c.results)
        if (k == key) return r;
      return 0;
    });
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(answer, c.answer);
    // Here an overall answer of -1 comes only from the case whose edited instrument is missing,
    // and only that case may leave a log line about it. Gaps met while walking every instrument
    // are not logged.
    EXPECT_EQ(testlog::Count(QStringLiteral("GetEquipmentParam")), c.answer == -1 ? 1 : 0);
  }
}

// The optional last argument replaces the default reading of answers. Instrument 0 answers 1 and
// the walk goes on; instrument 1 answers 0, which this rule takes as a stop, and that 0 is what
// the loop returns.
TEST(PanelKitWriteLoop, APanelsOwnRuleDecidesWhichAnswersGoOn) {
  FakeApp app;
  Registry reg;
  reg.Add(0);
  reg.Add(1);
  QStringList written;
  // A rule that reads 1 as "done, go on" and 0 as a stop.
  const int answer = WriteToInstruments(
      QStringLiteral("CSettingTest"), {0, 0, true, false},
      [&](CEquipment&, int eq, int) {
        written << QString::number(eq);
        return eq == 0 ? 1 : 0;
      },
      [](int r) { return r == 1; });
  EXPECT_EQ(written, QStringList({"0", "1"}));
  EXPECT_EQ(answer, 0);
}

TEST(PanelKitWriteLoop, TheAllTargetChoiceAppliesToPanelChangesNotToTreeEdits) {
  FakeApp app;
  Registry reg;
  // The first host call tells whether the all-targets choice is on; the ones left empty are not
  // needed here.
  SetPanelHostCalls({[] { return true; }, {}, {}});
  EXPECT_TRUE(TargetsOf(1, 0, false).allTargets);
  // The last argument marks an edit made in the tree. Such an edit belongs to one column, so it
  // must not spread to other instruments even while the all-targets choice is on.
  EXPECT_FALSE(TargetsOf(1, 0, true).allTargets);
  // Takes the lambda out again; without a host call the choice counts as off.
  SetPanelHostCalls({});
  EXPECT_FALSE(TargetsOf(1, 0, false).allTargets);
}

TEST(PanelKitWriteLoop, ARecordIsWrittenWithTheFieldsMaskToEveryTarget) {
  FakeApp app;
  Registry reg;
  reg.Add(0);
  reg.Add(2);
  RowTable<AveragingParam> t;
  t.className = QStringLiteral("CSettingTest");
  // WriteRecord sets the mask in the record before this runs, so the callback only passes the
  // record on.
  t.set = [](CEquipment& m, AveragingParam& r) { return m.SetAveragingParam(&r, 0, 0, 0); };
  AveragingParam r;
  // Field 2 becomes mask 1 << 2 = 0x4. Index 1 is empty, yet instrument 2 is still written,
  // because writes walk past gaps.
  EXPECT_EQ(WriteRecord(t, r, {0, 0, true, false}, 2), 0);
  EXPECT_EQ(reg.log->Lines(), QStringList({"0 SetAveragingParam mask=0x4 element=0",
                                           "2 SetAveragingParam mask=0x4 element=0"}));
}

// Field 0 stands for the whole record and gives a mask with every bit set, so bit 0 can't be
// selected alone through these functions.
TEST(PanelKitMasks, AFieldSelectsItsBitAndZeroSelectsEveryField) {
  EXPECT_EQ(FieldMask32(0), -1);
  EXPECT_EQ(FieldMask32(1), 2);
  // Bit 31 is the sign bit of the 32-bit mask, hence the smallest int.
  EXPECT_EQ(FieldMask32(31), INT_MIN);
  // A field past the mask's width selects nothing. Shifting by the full width would be undefined
  // in C++, so this boundary needs its own answer; 64 is the same boundary for the wide mask.
  EXPECT_EQ(FieldMask32(32), 0);
  EXPECT_EQ(FieldMask64(0), ~std::uint64_t{0});
  EXPECT_EQ(FieldMask64(40), std::uint64_t{1} << 40);
  EXPECT_EQ(FieldMask64(64), 0u);
  AveragingParam narrow;
  // Field 3 gives 1 << 3 = 8 in the record's own Mask member, and field 0 overwrites it with -1
  // rather than adding to the earlier bit.
  SetFieldMask(narrow, 3);
  EXPECT_EQ(narrow.Mask, 8);
  SetFieldMask(narrow, 0);
  EXPECT_EQ(narrow.Mask, -1);
}

// ---------------------------------------------------------------------------
// Targets and the registry
// ---------------------------------------------------------------------------

TEST(PanelKitTarget, TheSelectedButtonNamesTheInstrumentAndAllOrNoneCountAsTheFirst) {
  struct Case {
    std::pair<int, int> button;
    int equipment, element;
  };
  // Buttons count instruments from 1 and indexes count from 0, so button 3 is instrument 2. Button
  // 0 and button 1 both give instrument 0, and element 0 is read as element 1.
  for (const Case& c : {Case{{0, 0}, 0, 1}, Case{{1, 1}, 0, 1}, Case{{3, 2}, 2, 2}, Case{{0, 3}, 0, 3}}) {
    // The lambda copies the case, so the service holds no reference into the loop.
    AppServices::Get().SetActiveSettingTarget([c] { return c.button; });
    const Target t = CurrentTarget();
    EXPECT_EQ(t.equipment, c.equipment);
    EXPECT_EQ(t.element, c.element);
  }
  AppServices::Get().SetActiveSettingTarget({});
}

// Without a target page the active target tells: element number 0 under an
// instrument's button, or under the all-instruments choice; no button is no
// choice. Only changes made in the panel are written to every element.
TEST(PanelKitTarget, AllElementsIsElementZeroUnderAButtonOrTheAllChoice) {
  struct Case {
    std::pair<int, int> button;
    bool allTarget, allElements;
  };
  // Both numbers matter: {0, 0} means all elements only with the all-targets choice on, while {2,
  // 0} does without it. A named element, as in {0, 2}, rules it out in either state.
  for (const Case& c : {Case{{2, 0}, false, true}, Case{{0, 0}, true, true}, Case{{0, 0}, false, false},
                        Case{{2, 1}, false, false}, Case{{0, 2}, true, false}}) {
    AppServices::Get().SetActiveSettingTarget([c] { return c.button; });
    SetPanelHostCalls({[c] { return c.allTarget; }, {}, {}, {}});
    // CurrentTarget turns element 0 into 1, so this question has to be answered from the button
    // itself and can't be asked of a Target.
    EXPECT_EQ(IsAllElements(), c.allElements) << c.button.first << " " << c.button.second << " " << c.allTarget;
    EXPECT_EQ(ElementTargetsOf(1, 1, false).allElements, c.allElements);
    EXPECT_FALSE(ElementTargetsOf(1, 1, true).allElements);
  }
  SetPanelHostCalls({});
  AppServices::Get().SetActiveSettingTarget({});
}

// The two lists differ on purpose and can't stand in for each other. With indexes 0 and 2 in use,
// the tree shows a column for 0 only, while a write to every instrument reaches both.
TEST(PanelKitTarget, TreeColumnsStopAtTheFirstGapWhileWritesWalkPastIt) {
  FakeApp app;
  Registry reg;
  reg.Add(0);
  reg.Add(2);
  EXPECT_EQ(LeadingInstrumentIndexes(), std::vector<int>({0}));
  EXPECT_EQ(InstrumentIndexes(), std::vector<int>({0, 2}));
}

// ---------------------------------------------------------------------------
// Tree text and value texts
// ---------------------------------------------------------------------------

TEST(PanelKitTreeText, OnIsExactChoicesMatchExactlyElseTheFirstNumbersReadAsC) {
  EXPECT_TRUE(TreeTextIsOn(QStringLiteral("ON")));
  // Case and trailing blanks count, so "on" and "ON " both read as off.
  for (const char* off : {"OFF", "on", "ON ", ""}) EXPECT_FALSE(TreeTextIsOn(QString::fromLatin1(off))) << off;
  const ParamItem types = List({"EXP", "LIN"}, 0);
  EXPECT_EQ(TreeTextChoice(types, QStringLiteral("LIN")), 1);
  // A text that matches no choice gives index 0, here "EXP", and not an error. A caller can't tell
  // it from a real match of the first choice.
  EXPECT_EQ(TreeTextChoice(types, QStringLiteral("lin")), 0);
  EXPECT_EQ(TreeTextChoice(types, QStringLiteral("LINEAR")), 0);
  // The number is read from the start of the text and the unit behind it is dropped; a text
  // without a leading number gives 0.
  EXPECT_DOUBLE_EQ(TreeTextNumber(QStringLiteral("12.5kHz")), 12.5);
  EXPECT_DOUBLE_EQ(TreeTextNumber(QStringLiteral("abc")), 0.0);
}

// A real item made by Real holds value, lower limit and upper limit at positions 0, 1 and 2. The
// text follows current, so moving current to 2 shows the upper limit in place of the value.
TEST(PanelKitValueText, CurrentValueTextNeedsAPresentItemAndARealValueAtCurrent) {
  ParamItem item = Real(7, 1.5, 0.0001, 99999.9999);
  EXPECT_EQ(GetCurrentValueText(item), FormatSignificant(10, 1.5));
  item.current = 2;
  EXPECT_EQ(GetCurrentValueText(item), FormatSignificant(10, 99999.9999));
  // Position 3 is one past the last of the three values, so the text is empty and nothing is read
  // out of range.
  item.current = 3;
  EXPECT_EQ(GetCurrentValueText(item), QString());
  item.current = 0;
  // A kind of 0 marks an item the instrument doesn't have; its values are still stored, but no
  // text may come from them.
  item.kind = 0;
  EXPECT_EQ(GetCurrentValueText(item), QString());
  EXPECT_EQ(GetCurrentValueText(OnOff(1)), QString());
}

TEST(PanelKitValueText, SetRealValueTextReadsTheNumberIntoTheFirstRealValueOnly) {
  ParamItem item = Real(7, 1.5, 0.0, 10.0);
  SetRealValueText(item, QStringLiteral("2.25V"));
  EXPECT_DOUBLE_EQ(item.GetRealValue(), 2.25);
  // Text without a number overwrites the value with 0 instead of keeping 2.25, so input has to be
  // checked before it is passed here.
  SetRealValueText(item, QStringLiteral("none"));
  EXPECT_DOUBLE_EQ(item.GetRealValue(), 0.0);
  // Starting at -1 shows that both limits really are filled in by the call.
  double lower = -1, upper = -1;
  item.GetRealLimits(nullptr, &lower, &upper);
  EXPECT_DOUBLE_EQ(lower, 0.0);
  EXPECT_DOUBLE_EQ(upper, 10.0);

  ParamItem ints = OnOff(4);
  // An item that holds integers is left untouched, because there is no real value to write to.
  SetRealValueText(ints, QStringLiteral("7"));
  EXPECT_EQ(ints.GetFirstChoice(), 4);
}

TEST(PanelKitValueText, IntLimitsCopyOnlyTheChoicesThatExist) {
  ParamItem item;
  item.AddIntRange(5, 1, 9);
  int value = 0, lower = 0, upper = 0;
  GetIntLimits(item, &value, &lower, &upper);
  EXPECT_EQ(std::vector<int>({value, lower, upper}), std::vector<int>({5, 1, 9}));

  ParamItem two;
  two.AddInt(3);
  two.AddInt(2);
  // The two choices fill value and lower only. The preset -7 must survive, which means callers
  // have to initialise their outputs before the call.
  upper = -7;
  GetIntLimits(two, &value, &lower, &upper);
  EXPECT_EQ(std::vector<int>({value, lower, upper}), std::vector<int>({3, 2, -7}));
  GetIntLimits(two, nullptr, nullptr, nullptr);  // no output wanted: nothing happens
}

// ---------------------------------------------------------------------------
// Checks
// ---------------------------------------------------------------------------

TEST(PanelKitChecks, NamesTakePrintableAsciiButAtBackslashAndClosingBracket) {
  struct Case {
    const char16_t* text;
    const char16_t* old;
    int answer;
  };
  const Case cases[] = {
      {u"Motor 1", u"Motor 1", kCheckUnchanged},
      {u"Motor_2 [A)~!#", u"", kCheckValid},
      {u"", u"old", kCheckValid},
      {u"a@b", u"", kCheckRefused},
      {u"a\\b", u"", kCheckRefused},
      {u"a]", u"", kCheckRefused},
      {u"\u00e9t\u00e9", u"", kCheckRefused},
      {u"tab\t", u"", kCheckRefused},
  };
  for (const Case& c : cases) {
    // A fresh application for each case means the list of boxes holds this case's text alone.
    RangeTextApp app;
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(CheckCharacters(text, QString::fromUtf16(c.old), true), c.answer) << text.toStdString();
    if (c.answer == kCheckRefused) {
      EXPECT_EQ(app.boxes, QStringList({"#2025"}));
      EXPECT_EQ(app.boxFlags, std::vector<fw::UINT>({fw::MB_ICONWARNING}));
    } else {
      EXPECT_TRUE(app.boxes.isEmpty());
    }
  }
  // With the last argument false the answer stays the same but no box is shown.
  RangeTextApp quiet;
  EXPECT_EQ(CheckCharacters(QStringLiteral("@"), QString(), false), kCheckRefused);
  EXPECT_TRUE(quiet.boxes.isEmpty());
}

TEST(PanelKitChecks, LimitsIncludeThemselvesAndTheMessageShowsThemInTheItemsForm) {
  // The two kinds differ in how the limits are written in the message: kind 7 uses up to ten
  // significant digits, kind 11 the exponent form.
  const ParamItem scaling = Real(7, 1.0, 0.0001, 99999.9999);
  const ParamItem point = Real(11, 0.0, -1.0e5, 1.0e5);
  struct Case {
    const ParamItem* item;
    const char* text;
    const char* old;
    int answer;
  };
  const Case cases[] = {
      {&scaling, "1", "1", kCheckUnchanged},     {&scaling, "0.0001", "1", kCheckValid},
      {&scaling, "99999.9999", "1", kCheckValid}, {&scaling, "0", "1", kCheckRefused},
      {&scaling, "abc", "1", kCheckRefused},     {&scaling, "", "1", kCheckRefused},
      {&scaling, "100000", "1", kCheckRefused},  {&point, "-1.000E+05", "", kCheckValid},
      {&point, "2E+05", "", kCheckRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RangeTextApp app;
    // The limits themselves pass: 0.0001 and 99999.9999 are valid, while 0 and 100000 fall
    // outside. Text without a number is refused as well.
    EXPECT_EQ(CheckItemLimits(*c.item, QString::fromLatin1(c.text), QString::fromLatin1(c.old), true), c.answer);
    if (c.answer != kCheckRefused) {
      EXPECT_TRUE(app.boxes.isEmpty());
      continue;
    }
    // The expected text is built with the same formatters as the tree's values, so the user sees
    // the limits in the form in which the value is typed.
    const QString lower = c.item == &point ? FormatExponent(-1.0e5) : FormatSignificant(10, 0.0001);
    const QString upper = c.item == &point ? FormatExponent(1.0e5) : FormatSignificant(10, 99999.9999);
    EXPECT_EQ(app.boxes, QStringList({QStringLiteral("from %1 to %2").arg(lower, upper)}));
    EXPECT_EQ(app.boxFlags, std::vector<fw::UINT>({fw::MB_ICONERROR}));
  }
}

TEST(PanelKitChecks, AnItemWithoutThreeRealValuesGetsNoRangeCheckAndNoEditor) {
  RangeTextApp app;
  ParamItem item;
  item.kind = 7;
  item.AddRealRange(1.0, 0.0, 1.0);
  // Removes the upper limit from the value, lower and upper set. With the full range 0 to 1 the
  // text "5" would be refused; without it no range applies and the answer is valid.
  item.choices.pop_back();
  EXPECT_EQ(CheckItemLimits(item, QStringLiteral("5"), QStringLiteral("1"), true), kCheckValid);
  // The comparison with the old text doesn't depend on the limits, so it still works on the
  // incomplete item.
  EXPECT_EQ(CheckItemLimits(item, QStringLiteral("1"), QStringLiteral("1"), true), kCheckUnchanged);
  EXPECT_TRUE(app.boxes.isEmpty());
  ControlEditMode mode;
  EXPECT_EQ(DescribeItem(item, &mode), kEditNone);
  EXPECT_TRUE(mode.realValues.empty());
}

TEST(PanelKitChecks, ARefusalMakesTheNextLeaveQueryRefuseOnce) {
  PendingInput pending;
  EXPECT_TRUE(pending.QueryLeave());
  // Set arms a single refusal. The first query afterwards uses it up, so a user who tries again
  // can leave.
  pending.Set();
  EXPECT_FALSE(pending.QueryLeave());
  EXPECT_TRUE(pending.QueryLeave());
}

// ---------------------------------------------------------------------------
// Row tables against the recording tree
// ---------------------------------------------------------------------------

// A three-row table over the averaging record; row 3 exists only where the
// record's type is the linear one (index 1), and its label follows the type.
RowTable<AveragingParam> Table() {
  RowTable<AveragingParam> t;
  // The same key as the group that TreeWorld adds; rows are placed under that group.
  t.settingKey = 7;
  t.className = QStringLiteral("CSettingTest");
  // Each entry starts with the item id and the id of its caption text. The optional list holds the
  // path of ancestors, and the last callback tells whether the row applies to a given record. The
  // entry with item id 0 adds no row to the tree.
  t.rows = {{1, 102, -1}, {2, 103, -1}, {3, 104, -1, {}, [](const AveragingParam& r) {
                                                  return r.AveragingType.current == 1;
                                                }},
            {0, 0, -1}};
  t.get = [](CEquipment& m, AveragingParam& r) { return m.GetAveragingParam(&r, 0, 0, 0); };
  t.set = [](CEquipment& m, AveragingParam& r) { return m.SetAveragingParam(&r, 0, 0, 0); };
  // False means that the item is no field of this record. True with an empty text means a field
  // without a value in that column, as for the element columns, since averaging is kept per
  // instrument under element 0.
  t.fieldText = [](int item, const AveragingParam& r, int element, QString& out) {
    out.clear();
    if (item < 1 || item > 3) return false;
    if (element != 0) return true;
    out = item == 1 ? OnOffText(r.AveragingState)
                    : (item == 2 ? r.AveragingType : r.AveragingCount).CurrentText();
    return true;
  };
  // A null pointer tells the kit that there is nothing to edit behind the row.
  t.item = [](const AveragingParam& r, int item) -> const ParamItem* {
    return item == 1 ? &r.AveragingState : item == 2 ? &r.AveragingType : item == 3 ? &r.AveragingCount : nullptr;
  };
  // Returns a text id, or 0 for rows whose caption doesn't depend on the record. Only row 3
  // changes, between 105 for the first type and 106 for the others.
  t.label = [](const Row<AveragingParam>& row, const AveragingParam& r) {
    return row.itemId == 3 ? (r.AveragingType.current == 0 ? 105 : 106) : 0;
  };
  return t;
}

// Members are built in the order they stand, so the application exists before the registry and the
// tree, and is destroyed after them.
struct TreeWorld {
  FakeApp app;
  KeyedLangTexts texts{{102, 103, 104, 105, 106}};
  Registry reg;
  FakeParameterTree tree;
  RowTable<AveragingParam> t = Table();
  TreeWorld() { tree.AddGroupItem(QStringLiteral("Averaging"), 7); }
};

TEST(PanelKitRows, EveryInstrumentGetsACellOnEveryRowUpToTheFirstGap) {
  TreeWorld w;
  w.reg.Add(0, 2).Answer(Averaging(1, 1, 2));
  FakeEquipment& second = w.reg.Add(1, 3);
  AveragingParam absent = Averaging(0, 0, 0);
  // Only the state is taken away; the type of the same record is still shown, so the second
  // instrument has an empty cell in row 1 and "EXP" in row 2.
  absent.AveragingState.kind = 0;  // this model reports no on/off state
  second.Answer(absent);
  w.reg.Add(3, 1).Answer(Averaging(1, 1, 1));  // behind an empty index: no column
  // This record only supplies the captions. Its type is the first one, for which row 3 doesn't
  // apply, but the row is added all the same, because availability is decided for each
  // instrument's cell.
  AddRows(w.t, Averaging(0, 0, 0));
  AppendCells(w.t);
  // Instrument 0: common column, 2 element columns; instrument 1: common, 3.
  EXPECT_EQ(w.tree.Columns(7, {}, 1), QStringList({"ON", "", "", "", "", "", "", ""}));
  // Instrument 0 takes positions 0 to 2, so the common column of instrument 1 is at position 3.
  EXPECT_EQ(w.tree.Columns(7, {}, 2), QStringList({"LIN", "", "", "EXP", "", "", "", ""}));
  // Row 3 stays empty for instrument 1, whose type is not linear, though its count has a value.
  EXPECT_EQ(w.tree.Columns(7, {}, 3), QStringList({"32", "", "", "", "", "", "", ""}));
  EXPECT_EQ(w.tree.Cell(7, {}, 2, 1, 0), QStringLiteral("EXP"));
  // Text 105 comes from the record given to AddRows, not from instrument 0, which is linear and
  // would give 106.
  EXPECT_EQ(w.tree.Label(7, {}, 3), QStringLiteral("3/105"));
  EXPECT_FALSE(w.tree.HasRow(7, {}, 0));
  // Redraw is switched off while cells are added; a depth of 0 shows that each switch was matched
  // by its counterpart.
  EXPECT_EQ(w.tree.RedrawDepth(), 0);
  // Each row's columns were appended in one call.
  EXPECT_EQ(w.tree.Calls().filter(QStringLiteral("AppendItemColumn")).size(), 3);
}

TEST(PanelKitRows, ALoadRefreshesTheMaskedRowsOfOneColumnAndTheirLabels) {
  TreeWorld w;
  w.reg.Add(0, 1).Answer(Averaging(0, 0, 0));
  FakeEquipment& second = w.reg.Add(1, 1);
  second.Answer(Averaging(1, 1, 2));
  AddRows(w.t, Averaging(0, 0, 0));
  AppendCells(w.t);
  // Drops the calls made while building the tree, so that only those of the load are compared
  // below.
  w.tree.ClearCalls();
  AveragingParam r;
  // The arguments after the record are instrument 1, field 2 and the row mask. The field limits
  // what is read from the instrument (mask 0x4); the row mask 0b1100 separately limits what is
  // redrawn, here rows 2 and 3 but not row 1.
  EXPECT_EQ(LoadRecord(w.t, r, 1, 2, 0b1100, true), 0);
  EXPECT_EQ(w.reg.log->Lines().last(), QStringLiteral("1 GetAveragingParam mask=0x4 element=0"));
  EXPECT_EQ(w.tree.Calls(), QStringList({"UpdateItemValue 7 [] 2 1/0 LIN mode=2",
                                         "UpdateItemValue 7 [] 3 1/0 32 mode=2", "SetItemLabel 7 [] 3 3/106"}));
  // The true passed to LoadRecord marks the refreshed cells as changed.
  EXPECT_EQ(w.tree.Style(7, {}, 3, 1, 0)->back, kItemStyleChanged.back);
  EXPECT_EQ(w.tree.Cell(7, {}, 2, 0, 0), QStringLiteral("EXP"));  // the other column is left alone
  EXPECT_EQ(w.tree.RedrawDepth(), 0);

  w.tree.ClearCalls();
  RefreshAllCells(w.t, false);
  // Two instruments with three rows would make six updates, less the one absent cell.
  EXPECT_EQ(w.tree.Calls().filter(QStringLiteral("UpdateItemValue")).size(), 5);  // row 3 of instrument 0 is absent
  // With false the cells are written in the plain style, mode 0 instead of 2.
  EXPECT_EQ(w.tree.Style(7, {}, 1, 0, 0)->mode, 0);
  EXPECT_EQ(w.tree.Cell(7, {}, 1, 1, 0), QStringLiteral("ON"));
}

TEST(PanelKitRows, ALoadFromAnEmptyIndexLogsAndTouchesNothing) {
  TreeWorld w;
  testlog::Start();
  w.reg.Add(0, 1);
  AveragingParam r;
  // Index 2 holds no instrument. The answer is -1 and the log names the table's class; the empty
  // instrument log shows that no read was sent.
  EXPECT_EQ(LoadRecord(w.t, r, 2, 0, ~std::uint64_t{0}, true), -1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CSettingTest::LoadData]\t(Error      )\tError\tGetEquipmentParam")), 1)
      << testlog::Text().toStdString();
  EXPECT_TRUE(w.reg.log->Lines().isEmpty());
}

TEST(PanelKitRows, EditDescriptionsFollowTheItemBehindTheRow) {
  TreeWorld w;
  const AveragingParam r = Averaging(1, 1, 2);
  ControlEditMode onOff, type, none;
  // The return value is the kind of editor: 1 for on/off, 2 for a choice list, 0 for none. An
  // on/off item passes its state as a number, a list its texts.
  EXPECT_EQ(DescribeRow(w.t, r, 1, &onOff), 1);
  EXPECT_EQ(onOff.intValues, std::vector<int>({1}));
  EXPECT_EQ(DescribeRow(w.t, r, 2, &type), 2);
  EXPECT_EQ(type.choices, QStringList({"EXP", "LIN"}));
  EXPECT_EQ(DescribeRow(w.t, r, 9, &none), 0);
  // The type here is the first one, so row 3's own condition fails although the count item itself
  // exists.
  EXPECT_EQ(DescribeRow(w.t, Averaging(1, 0, 0), 3, &none), 0);  // not available in this record
  EXPECT_EQ(none.kind, 0);
}

TEST(PanelKitRows, ARefusedCellGetsItsOldTextBackAndItsEditorAgain) {
  TreeWorld w;
  w.reg.Add(0, 1).Answer(Averaging(1, 0, 0));
  AddRows(w.t, Averaging(0, 0, 0));
  AppendCells(w.t);
  // Puts the text into the cell as a user would; the record and the instrument know nothing of it
  // until the panel reads the cell.
  w.tree.Type(7, {}, 1, 0, 0, QStringLiteral("maybe"));
  QString typed;
  ASSERT_TRUE(ReadCell(w.t, 1, 0, 0, &typed));
  EXPECT_EQ(typed, QStringLiteral("maybe"));
  PendingInput pending;
  // The caller supplies the old text, since the cell already holds the refused one. The call also
  // arms pending, so the next attempt to leave the panel is refused.
  RefuseCell(w.t, 1, 0, 0, QStringLiteral("ON"), pending);
  EXPECT_EQ(w.tree.Cell(7, {}, 1, 0, 0), QStringLiteral("ON"));
  EXPECT_EQ(w.tree.Reopened(7, {}, 1, 0, 0), 1);
  EXPECT_FALSE(pending.QueryLeave());
}

TEST(PanelKitRows, PathRowsAreAddressedByTheirAncestors) {
  TreeWorld w;
  w.reg.Add(0, 1).Answer(Averaging(1, 0, 0));
  // Row 12 is the parent of the other two. A -1 in the path is skipped, so {-1, 12} and {12} lead
  // to the same place. Row 12 gets no value text, as fieldText knows only items 1 to 3.
  w.t.rows = {{12, 395, -1}, {1, 102, -1, {12}}, {2, 103, -1, {-1, 12}}};
  // Without the label callback the captions come from the rows' own text ids, so row 2 shows text
  // 103.
  w.t.label = nullptr;
  AddRows(w.t, Averaging(0, 0, 0));
  AppendCells(w.t);
  EXPECT_EQ(w.tree.Cell(7, {12}, 1, 0, 0), QStringLiteral("ON"));
  EXPECT_EQ(w.tree.Cell(7, {12}, 2, 0, 0), QStringLiteral("EXP"));
  ApplyRowCaptions(w.t, QStringLiteral("Title"), Averaging(0, 0, 0));
  EXPECT_EQ(w.tree.GroupCaption(7), QStringLiteral("Title"));
  EXPECT_EQ(w.tree.Label(7, {12}, 2), QStringLiteral("3/103"));
}

// ---------------------------------------------------------------------------
// Instance slots
// ---------------------------------------------------------------------------

struct SlotPanel : fw::Wnd {
  int reloads = 0;
};

TEST(PanelKitInstances, GetInstanceGivesTheRegisteredPanelElseOneWindowlessDefault) {
  InstanceSlots<SlotPanel> table;
  SlotPanel* fallback = table.GetInstance(0);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->GetSafeHwnd(), fw::HWND{});
  // Both places share the one default, so state left in it by one place is seen by the other.
  // Places exist only for 0 and 1; others give a null pointer.
  EXPECT_EQ(table.GetInstance(1), fallback);
  EXPECT_EQ(table.GetInstance(2), nullptr);

  SlotPanel mine;
  // The slot stores the address of an object on the stack, so it doesn't own the panel; the panel
  // has to be cleared from its slot before it goes away.
  table.Register(1, &mine);
  EXPECT_EQ(table.GetInstance(1), &mine);
  table.Clear(1);
  // Registered tells whether a real panel is there, while GetInstance hides the difference behind
  // the default.
  EXPECT_EQ(table.Registered(1), nullptr);
  EXPECT_EQ(table.GetInstance(1), fallback);
}

TEST(PanelKitInstances, ReloadOnPlacesVisitsPlaceZeroThenOneWhereAWindowExists) {
  InstanceSlots<SlotPanel> table;
  SlotPanel favorite, setting;
  ASSERT_TRUE(favorite.Create(0, fw::RECT{0, 0, 50, 50}, nullptr, 0));
  ASSERT_TRUE(setting.Create(0, fw::RECT{0, 0, 50, 50}, nullptr, 0));
  // Registered in reverse, so the order checked below can only come from the place numbers.
  table.Register(1, &setting);
  table.Register(0, &favorite);
  std::vector<SlotPanel*> order;
  table.ReloadOnPlaces([&](SlotPanel& p) { order.push_back(&p); });
  EXPECT_EQ(order, std::vector<SlotPanel*>({&favorite, &setting}));

  // The panel stays registered but has no window any more, and that alone is enough for it to be
  // passed over.
  favorite.DestroyWindow();
  order.clear();
  table.ReloadOnPlaces([&](SlotPanel& p) { order.push_back(&p); });
  EXPECT_EQ(order, std::vector<SlotPanel*>({&setting}));
  table.Clear(1);
  table.GetInstance(1);  // the window-less default is never reloaded
  order.clear();
  table.ReloadOnPlaces([&](SlotPanel& p) { order.push_back(&p); });
  EXPECT_TRUE(order.empty());
}

// ---------------------------------------------------------------------------
// The deferred load's end
// ---------------------------------------------------------------------------

struct CountingPanel : CSettingBase {
  int GetDialogId() override { return 1; }
  // Only counts, so the test sees how often the guard calls it.
  void FinishLoad() override { ++finished; }
  int finished = 0;
};

TEST(PanelKitDeferredLoad, TheGuardFinishesTheLoadOnceHoweverTheScopeIsLeft) {
  CountingPanel panel;
  { FinishLoadGuard guard(panel); }
  EXPECT_EQ(panel.finished, 1);
  // The exception leaves the scope before its end, and the guard's destructor runs during
  // unwinding. A panel whose reload fails must not stay in the loading state.
  try {
    FinishLoadGuard guard(panel);
    throw std::runtime_error("a reload that fails half-way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(panel.finished, 2);
}

// ---------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------

// Window rectangle of a child in its parent's client coordinates.
fw::RECT RectInParent(fw::Wnd& w) {
  fw::RECT r;
  // The window rectangle is in screen coordinates and is converted through the parent, so the
  // control needs a parent. This makes positions comparable after the panel itself has moved.
  w.GetWindowRect(&r);
  w.GetParent()->ScreenToClient(&r);
  return r;
}

TEST(PanelKitControls, AShrunkFrameLeavesThePanelTenPixelsBelowItsBottomWhereItStood) {
  static const fw::DlgTemplate kPanel{
      9901, fw::WS_CHILD, 100, 80, nullptr, {{kPanelFrameId, fw::CtlKind::GroupBox, 0, nullptr, 3, 7, 90, 60}}};
  fw::Wnd page;
  ASSERT_TRUE(page.Create(0, fw::RECT{0, 0, 300, 300}, nullptr, 0));
  fw::Dialog panel(kPanel, &page);
  ASSERT_TRUE(panel.Create(kPanel, &page));
  // A top of 40 rather than 0 lets the test see that shrinking doesn't move the panel back to the
  // page's origin.
  panel.MoveWindow(0, 40, 150, 130);
  fw::Wnd& frame = *panel.GetDlgItem(kPanelFrameId);
  const fw::RECT before = RectInParent(frame);

  // Only the frame's bottom edge moves up. The new panel height is measured from the panel's top:
  // a frame that ends at 100 gives 110.
  const int height = ShrinkFrame(panel, frame, 20);
  const fw::RECT after = RectInParent(frame);
  EXPECT_EQ(after.bottom, before.bottom - 20);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(height, after.bottom + 10);
  const fw::RECT placed = RectInParent(panel);
  EXPECT_EQ(placed.top, 40);
  EXPECT_EQ(placed.bottom - placed.top, height);
  EXPECT_EQ(ShrinkFrame(panel, frame, 0), height);  // nothing to shrink: as it is
}

// Moved controls keep their width; a drop-down list keeps its dropped
// height; a missing control is passed over and reads as an empty rectangle.
TEST(PanelKitControls, MovedControlsKeepTheirWidthAndADropDownListItsDroppedHeight) {
  static const fw::DlgTemplate kPanel{9902,
                                      fw::WS_CHILD,
                                      100,
                                      80,
                                      nullptr,
                                      {{1, fw::CtlKind::Edit, 0, nullptr, 3, 40, 60, 12},
                                       {2, fw::CtlKind::ComboBox, fw::CBS_DROPDOWNLIST, nullptr, 3, 55, 60, 80}}};
  fw::Wnd page;
  ASSERT_TRUE(page.Create(0, fw::RECT{0, 0, 300, 300}, nullptr, 0));
  fw::Dialog panel(kPanel, &page);
  ASSERT_TRUE(panel.Create(kPanel, &page));
  auto* combo = dynamic_cast<fw::ComboBox*>(panel.GetDlgItem(2));
  ASSERT_NE(combo, nullptr);
  const fw::RECT edit = ControlRect(panel, 1), list = ControlRect(panel, 2);
  // The rectangle of a drop-down list covers only its closed box, so the height of the opened list
  // has to be compared separately.
  const int dropped = combo->GetDroppedHeight();
  ASSERT_GT(dropped, 0);

  // Moves by -10, which is upwards. Id 99 is not in the template and must not keep the others from
  // moving.
  MoveControls(panel, {1, 2, 99}, -10);
  const fw::RECT movedEdit = ControlRect(panel, 1), movedList = ControlRect(panel, 2);
  EXPECT_EQ(movedEdit.top, edit.top - 10);
  EXPECT_EQ(movedEdit.right - movedEdit.left, edit.right - edit.left);
  EXPECT_EQ(movedEdit.bottom - movedEdit.top, edit.bottom - edit.top);
  EXPECT_EQ(movedList.top, list.top - 10);
  EXPECT_EQ(movedList.bottom - movedList.top, list.bottom - list.top);
  EXPECT_EQ(combo->GetDroppedHeight(), dropped);

  // The last argument is added to the height; with an offset of 0 the top edge stays.
  MoveControls(panel, {1}, 0, 6);  // taller only
  EXPECT_EQ(ControlRect(panel, 1).bottom - ControlRect(panel, 1).top, edit.bottom - edit.top + 6);
  EXPECT_FALSE(HasControl(panel, 99));
  const fw::RECT none = ControlRect(panel, 99);
  EXPECT_EQ(none.right - none.left, 0);
  EXPECT_EQ(none.bottom - none.top, 0);
}

// ---------------------------------------------------------------------------
// The auto-range worker
// ---------------------------------------------------------------------------

// The worker's users as the application keeps them: the windows each holds.
class WorkerApp : public FakeApp {
 public:
  // A set takes the same window twice without effect, so a panel may ask to start again while it
  // already holds the worker.
  void StartAutoRange(int user, fw::HWND window) override { users[user].insert(window); }
  // Erasing a window that isn't there does nothing, so stopping for a user the panel never held
  // does no harm.
  void StopAutoRange(int user, fw::HWND window) override { users[user].erase(window); }
  std::map<int, std::set<fw::HWND>> users;
};

TEST(PanelKitAutoRange, EachUserAnInstrumentWantsHoldsThePanelAndNoneWantedLetsOnlyItGo) {
  constexpr fw::HWND kPanel = 7, kOther = 9;
  // Bit 0 of an instrument's answer stands for user 1 and bit 1 for user 2. Answers 1 and 2 from
  // two instruments together want both users.
  constexpr int kUsers[] = {1, 2};
  struct Case {
    const char* name;
    std::vector<unsigned> wants;  // per instrument from index 0: bit n for kUsers[n]
    bool keeps;
    std::set<fw::HWND> user1, user2;
    int asked;  // how many instruments were asked
  };
  const Case cases[] = {
      {"one user each from two instruments", {1, 2}, true, {kOther, kPanel}, {kPanel}, 2},
      {"the first wanting both ends the walk", {3, 1}, true, {kOther, kPanel}, {kPanel}, 1},
      {"a later instrument alone", {0, 0, 1}, true, {kOther, kPanel}, {kPanel}, 3},
      {"none wanted: only the panel leaves", {0, 0}, false, {kOther}, {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkerApp app;
    Registry reg;
    for (size_t i = 0; i < c.wants.size(); ++i) reg.Add(static_cast<int>(i));
    // Another panel in user 1, and this panel in user 2 from before.
    app.users[1] = {kOther};
    app.users[2] = {kPanel};
    std::vector<CEquipment*> asked;
    const bool keeps = KeepAutoRangeWorker(QStringLiteral("Panel"), kUsers, kPanel, [&](CEquipment& model) {
      asked.push_back(&model);
      // The position in asked serves as the instrument index, which holds because the instruments
      // are registered without gaps and asked in index order.
      return c.wants[asked.size() - 1];
    });
    EXPECT_EQ(keeps, c.keeps);
    EXPECT_EQ(app.users[1], c.user1);
    EXPECT_EQ(app.users[2], c.user2);
    EXPECT_EQ(static_cast<int>(asked.size()), c.asked);
  }
}

}  // namespace

}  // namespace panel_kit_test
