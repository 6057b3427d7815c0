#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <tuple>
#include <vector>

#include "PanelKitTestWorld.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Wnd.h"
#include "panels/kit/PanelKit.h"
#include "panels/kit/PanelRows.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"
#include "support/FakeParameterTree.h"
#include "support/RegistryEdit.h"

namespace panel_kit_element_test {

// The element dimension of the row tables: records per element column,
// rows per input element, what the model and the target decide, and the
// lists bound to fields.

namespace {

using namespace panelkit;
using namespace panelkittest;
using Path = ParameterTree::Path;

constexpr int kKey = 7;

// Row 1 the on/off state, row 2 the type; both stand in every column the
// record is read for. A row-2 cell of the linear type is grey.
RowTable<AveragingParam> ElementTable() {
  RowTable<AveragingParam> t;
  t.settingKey = kKey;
  t.className = QStringLiteral("CSettingTest");
  t.rows = {{1, 102}, {2, 103}};
  t.columns = ColumnRecords::kElement;
  t.get = [](CEquipment& m, AveragingParam& r, int element) { return m.GetAveragingParam(&r, element, 0, 0); };
  t.set = [](CEquipment& m, AveragingParam& r, int element) { return m.SetAveragingParam(&r, element, 0, 0); };
  t.fieldText = [](int item, const AveragingParam& r, int, QString& out) {
    out = item == 1 ? OnOffText(r.AveragingState) : r.AveragingType.CurrentText();
    return true;
  };
  t.grey = [](const Instrument&, const AveragingParam& r, int item) {
    return item == 2 && r.AveragingType.current == 1;
  };
  return t;
}

struct ElementWorld {
  FakeApp app;
  KeyedLangTexts texts{{102, 103, 104, 105}};
  Registry reg;
  FakeParameterTree tree;
  ElementWorld() { tree.AddGroupItem(QStringLiteral("Test"), kKey); }
  // An instrument whose element e answers the on/off state ons[e] and the
  // type types[e] (element 0: its common column).
  FakeEquipment& Add(int index, const std::vector<int>& ons, const std::vector<int>& types, int kind = 7) {
    FakeEquipment& m = reg.Add(index, static_cast<int>(ons.size()) - 1);
    registrytest::EditEntry(reg.cfg, index, [&](EquipmentEntry& e) { e.EqID = kind; });
    for (std::size_t e = 0; e < ons.size(); ++e) m.Answer(Averaging(ons[e], types[e], 0), static_cast<int>(e));
    return m;
  }
  QStringList Reads() const { return reg.Log().filter(QStringLiteral("GetAveragingParam")); }
};

bool Grey(const FakeParameterTree& tree, int item, int equipment, int element) {
  const auto style = tree.Style(kKey, {}, item, equipment, element);
  return style && style->mode == kItemStyleGrey.mode && style->text == kItemStyleGrey.text;
}

TEST(PanelKitElements, EveryColumnIsReadOnItsOwnAndItsGreyCellsAreGreyOnceTheyExist) {
  ElementWorld w;
  w.Add(0, {0, 1, 0}, {0, 1, 0});
  w.Add(1, {1, 0}, {1, 0});
  RowTable<AveragingParam> t = ElementTable();
  AddRows(t, Averaging(0, 0, 0));
  AppendCells(t);
  EXPECT_EQ(w.tree.Columns(kKey, {}, 1), QStringList({"OFF", "ON", "OFF", "ON", "OFF", ""}));
  EXPECT_EQ(w.tree.Columns(kKey, {}, 2), QStringList({"EXP", "LIN", "EXP", "LIN", "EXP", ""}));
  // Every column once, and the second instrument's record once more for the
  // rows its branch has.
  EXPECT_EQ(w.Reads().size(), 6);
  // Only the linear cells are grey, each in its own column.
  for (auto [equipment, element, grey] : std::vector<std::tuple<int, int, bool>>{
           {0, 0, false}, {0, 1, true}, {0, 2, false}, {1, 0, true}, {1, 1, false}}) {
    SCOPED_TRACE(testing::Message() << equipment << "/" << element);
    EXPECT_EQ(Grey(w.tree, 2, equipment, element), grey);
    EXPECT_FALSE(Grey(w.tree, 1, equipment, element));
  }
  // The cells exist once appended: then the grey ones take their colour.
  const QStringList calls = w.tree.Calls();
  const auto firstColour =
      std::find_if(calls.begin(), calls.end(), [](const QString& c) { return c.startsWith("SetItemColor"); });
  const auto lastAppend =
      std::find_if(calls.rbegin(), calls.rend(), [](const QString& c) { return c.startsWith("AppendItemColumn"); });
  ASSERT_NE(firstColour, calls.end());
  EXPECT_GT(firstColour - calls.begin(), calls.rend() - lastAppend - 1);

  // A refresh reads every column again: a cell turns grey or back to plain
  // with its own record.
  w.reg.models[0]->Answer(Averaging(1, 0, 0), 1);
  w.reg.models[0]->Answer(Averaging(1, 1, 0), 2);
  RefreshAllCells(t, true);
  EXPECT_EQ(w.tree.Columns(kKey, {}, 1), QStringList({"OFF", "ON", "ON", "ON", "OFF", ""}));
  EXPECT_FALSE(Grey(w.tree, 2, 0, 1));
  EXPECT_TRUE(Grey(w.tree, 2, 0, 2));
  EXPECT_EQ(w.tree.Style(kKey, {}, 2, 0, 1)->mode, kItemStyleChanged.mode);

  // A load of one element refreshes that column only.
  w.reg.ClearLog();
  w.tree.ClearCalls();
  AveragingParam r;
  w.reg.models[1]->Answer(Averaging(0, 1, 0), 1);
  EXPECT_EQ(LoadRecord(t, r, 1, 1, 0, ~std::uint64_t{0}, false), 0);
  EXPECT_EQ(w.Reads(), QStringList({"1 GetAveragingParam mask=0xffffffff element=1"}));
  EXPECT_EQ(w.tree.Calls(),
            QStringList({"UpdateItemValue 7 [] 1 1/1 OFF mode=0", "UpdateItemValue 7 [] 2 1/1 LIN mode=1"}));
}

TEST(PanelKitElements, AnInstrumentRecordFillsTheCommonColumnAndGreysTheInstrumentsWholeRow) {
  ElementWorld w;
  w.Add(0, {1, 0, 0}, {1, 0, 0});
  RowTable<AveragingParam> t = ElementTable();
  t.columns = ColumnRecords::kInstrument;
  AppendCells(t);
  EXPECT_EQ(w.tree.Columns(kKey, {}, 1), QStringList());  // no rows added: nothing to append to
  AddRows(t, Averaging(0, 0, 0));
  AppendCells(t);
  EXPECT_EQ(w.tree.Columns(kKey, {}, 2), QStringList({"LIN", "", "", ""}));
  EXPECT_EQ(w.Reads(), QStringList({"0 GetAveragingParam mask=0xffffffff element=0",
                                    "0 GetAveragingParam mask=0xffffffff element=0"}));
  for (int element : {0, 1, 2}) EXPECT_TRUE(Grey(w.tree, 2, 0, element)) << element;
  // Its refresh writes the common column only, unless told to read every
  // element.
  w.tree.ClearCalls();
  RefreshAllCells(t, false);
  EXPECT_EQ(w.tree.Calls().size(), 2);
  w.tree.ClearCalls();
  RefreshAllCells(t, false, ColumnRecords::kElement);
  EXPECT_EQ(w.tree.Calls().filter(QStringLiteral("UpdateItemValue")).size(), 6);
}

TEST(PanelKitElements, TheBuildReadsAtMostTheTablesElementColumnsAndAWholeReadAsksForTheTablesFields) {
  ElementWorld w;
  w.Add(0, {0, 0, 0, 0}, {0, 0, 0, 0});
  RowTable<AveragingParam> t = ElementTable();
  t.maxElementColumns = 2;
  t.wholeMask = 0xFFFFEFFF;
  AddRows(t, Averaging(0, 0, 0));
  AppendCells(t);
  EXPECT_EQ(w.Reads(), QStringList({"0 GetAveragingParam mask=0xffffefff element=0",
                                    "0 GetAveragingParam mask=0xffffefff element=1",
                                    "0 GetAveragingParam mask=0xffffefff element=2"}));
  w.reg.ClearLog();
  RefreshAllCells(t, false);
  EXPECT_EQ(w.Reads().size(), 4);  // refreshes read every element
  w.reg.ClearLog();
  AveragingParam r;
  LoadRecord(t, r, 0, 3, 2, 0, false);
  EXPECT_EQ(w.Reads(), QStringList({"0 GetAveragingParam mask=0x4 element=3"}));
}

// Rows 2 to 4 stand for input elements 1 to 3 under heading 1; row 9
// exists on model kind 17 only; row 8 of a record without its value is
// offered by none.
RowTable<AveragingParam> ElementRowTable() {
  RowTable<AveragingParam> t = ElementTable();
  t.columns = ColumnRecords::kInstrument;
  t.rows = {Heading<AveragingParam>(1, 102)};
  for (const Row<AveragingParam>& row : ElementRows(Row<AveragingParam>{2, 103, 1}, 3)) t.rows.push_back(row);
  t.rows.push_back(Row<AveragingParam>{9, 104});
  t.fieldText = [](int item, const AveragingParam& r, int element, QString& out) {
    out = element == 0 ? QStringLiteral("%1:%2").arg(item).arg(r.AveragingCount.current) : QString();
    return true;
  };
  t.shown = [](const Instrument& target, const AveragingParam&, int item) { return item != 9 || target.kind == 17; };
  t.offered = [](const Instrument& i, const AveragingParam&, int item) { return item != 9 || i.kind == 17; };
  t.grey = nullptr;
  return t;
}

// Beside another instrument the branch has the rows of both: row 9 is the
// kind-17 instrument's, blank in the column of an instrument of another kind.
TEST(PanelKitElements, ElementRowsAreThereWhereAnInstrumentHasTheirElementAndEmptyForAnInstrumentWithout) {
  struct Case {
    const char* name;
    int targetElements, targetKind;
    std::vector<int> rows;  // the rows the branch has
  };
  const Case cases[] = {
      {"two elements", 2, 7, {1, 2, 3, 9}},
      {"three elements of kind 17", 3, 17, {1, 2, 3, 4, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElementWorld w;
    w.Add(0, std::vector<int>(c.targetElements + 1, 0), std::vector<int>(c.targetElements + 1, 0), c.targetKind);
    w.Add(1, {0, 0}, {0, 0}, 17);  // one element
    RowTable<AveragingParam> t = ElementRowTable();
    AddRows(t, Averaging(0, 0, 0));
    AppendCells(t);
    for (int item : {1, 2, 3, 4, 9}) {
      const bool there = std::find(c.rows.begin(), c.rows.end(), item) != c.rows.end();
      EXPECT_EQ(w.tree.HasRow(kKey, item == 1 || item == 9 ? Path{} : Path{1}, item), there) << item;
    }
    EXPECT_EQ(w.tree.Label(kKey, {1}, 3), QStringLiteral("3/104"));  // element 2's label
    EXPECT_TRUE(w.tree.Columns(kKey, {}, 1).isEmpty());              // a heading has no cells
    // The second instrument has element 1 only, and its kind has row 9.
    EXPECT_EQ(w.tree.Cell(kKey, {1}, 2, 1, 0), QStringLiteral("2:0"));
    EXPECT_EQ(w.tree.Cell(kKey, {1}, 3, 1, 0), QString());
    EXPECT_EQ(w.tree.Cell(kKey, {}, 9, 0, 0), c.targetKind == 17 ? QStringLiteral("9:0") : QString());
    EXPECT_EQ(w.tree.Cell(kKey, {}, 9, 1, 0), QStringLiteral("9:0"));
    // A refresh leaves a cell alone where the instrument lacks the row.
    w.tree.ClearCalls();
    RefreshAllCells(t, false);
    EXPECT_EQ(w.tree.Calls().filter(QStringLiteral(" 1/0 ")).size(), 2);
  }
}

// A model whose element k answers a write with answers[k - 1].
class ElementAnswers : public FakeEquipment {
 public:
  std::vector<int> answers;
  int SetAveragingParam(AveragingParam* r, int element, int a3, int a4) override {
    FakeEquipment::SetAveragingParam(r, element, a3, a4);
    return answers[static_cast<std::size_t>(element - 1)];
  }
};

TEST(PanelKitElements, AnElementWriteTellsWhetherAnyElementTookTheValueAndAFailureStopsIt) {
  struct Case {
    const char* name;
    std::vector<int> answers;  // of elements 1 to 3
    int result;
    int writes;
  };
  const Case cases[] = {
      {"nothing to send anywhere", {-1, -1, -1}, -1, 3},
      {"one element took it", {-1, 0, -1}, 0, 3},
      {"a failure stops the rest", {0, 5, 0}, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElementWorld w;
    ElementAnswers model;
    model.answers = c.answers;
    model.UseLog(w.reg.log);
    model.Value(QStringLiteral("GetElementNum"), 3);
    registrytest::EditEntry(w.reg.cfg, 0, [&](EquipmentEntry& e) { e.Equipment = &model; });
    RowTable<AveragingParam> t = ElementTable();
    AveragingParam r = Averaging(1, 0, 0);
    WriteTargets targets;
    targets.allElements = true;
    EXPECT_EQ(WriteRecordSent(t, r, targets, 1), c.result);
    const QStringList writes = w.reg.Log().filter(QStringLiteral("SetAveragingParam"));
    ASSERT_EQ(writes.size(), c.writes);
    for (int k = 0; k < c.writes; ++k) EXPECT_TRUE(writes[k].endsWith(QStringLiteral("element=%1").arg(k + 1)));
  }
}

TEST(PanelKitLists, AListsChoiceIsFoundByItsControlAndTakenOnlyWhenItChanges) {
  constexpr ListChoice kLists[] = {{1048, 1}, {1532, 2}, {1538, 13}};
  EXPECT_EQ(ListChoiceIndex(kLists, 1532), 1);
  EXPECT_EQ(ListChoiceIndex(kLists, 1049), -1);
  static const fw::DlgTemplate kPanel{9903, fw::WS_CHILD, 100, 40, nullptr, {}};
  fw::Dialog panel(kPanel, nullptr);
  ParamItem item = List({"A", "B", "C"}, 1);
  int index = 1;
  EXPECT_FALSE(TakeListChoice(panel, item, index, true));
  index = 2;
  EXPECT_TRUE(TakeListChoice(panel, item, index, true));
  EXPECT_EQ(item.current, 2);
  EXPECT_TRUE(TakeListChoice(panel, item, index, false));  // taken again when asked to
}

}  // namespace

}  // namespace panel_kit_element_test
