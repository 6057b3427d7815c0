/*
 * Drives NumericItemSelection through a full cycle: Load takes a NumericViewSetting and completes
 * it, CreateItems turns the state into a flat vector of tree rows, and StoreSelection or Store
 * writes the choices back. A scripted equipment model decides which rows appear. The row tables
 * and the SetSubString helper are checked on their own. Stored words that have no visible row, or
 * more bits than their row has names, must come back unchanged.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

#include "base/ShowMessageBox.h"
#include "core/NumericViewSetting.h"
#include "instrument/CEquipment.h"
#include "support/TestEnv.h"
#include "views/NumericItemSelection.h"

namespace numeric_item_selection_test {

using namespace numitems;

namespace {

// A model with just the answers the item page asks for.
class PageModel : public CEquipment {
 public:
  int family = 1;
  int elements = 4;
  bool harmonics = true, dual = false, motor = false, aux = false, delta = true;
  int GetFunctionTableIndex() const override { return family; }
  int GetElementCount() const override { return elements; }
  int ElementToDisplay(int element) const override { return element; }
  bool IsHarmonicsEnable() const override { return harmonics; }
  bool IsDualHarmonicsEnable() const override { return dual; }
  bool IsMotorEnable() const override { return motor; }
  bool IsMotorEnable2() const override { return false; }
  bool IsAuxEnable() const override { return aux; }
  bool IsDeltaEnable() const override { return delta; }
  void GetOrderNameList(QStringList& out, bool) const override {
    // Order k sits at index k + 1, so index 6 is "5" and the last valid index is 51. The flag is
    // ignored: Total and DC are present either way.
    out << QStringLiteral("Total") << QStringLiteral("DC");
    for (int k = 1; k <= 50; ++k) out << QString::number(k);
  }
};

// The pointer leads into the caller's vector, so keep the result of CreateItems in a variable
// while it is used. Subtracting items.data() gives the row's index, the form in which parent is
// stored. Null means there is no such row.
const NumericTreeItem* FindKind(const std::vector<NumericTreeItem>& items, int kind) {
  const auto it = std::find_if(items.begin(), items.end(), [kind](const NumericTreeItem& i) { return i.kind == kind; });
  return it == items.end() ? nullptr : &*it;
}

// The position of a set row's word among the "FuctionColum" words.
int WordOf(int family, int kind) {
  // Counts the set rows ahead of the wanted one: with two before it, the answer is 2. Rows of
  // other kinds take no word.
  int word = 0;
  for (const NumericItemRow& row : ItemRowTable(family)) {
    if (row.kind == kind) return word;
    if (IsSetRowKind(row.kind)) ++word;
  }
  return -1;
}

}  // namespace

TEST(NumericItemSelection, TablesPerFamily) {
  const struct {
    int family, rows, functions;
  } cases[] = {{0, 29, 91}, {1, 30, 121}, {2, 24, 68}, {3, 17, 47}, {4, 39, 172}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    EXPECT_EQ(static_cast<int>(ItemRowTable(c.family).size()), c.rows);
    EXPECT_EQ(static_cast<int>(FunctionGroupTable(c.family).size()), c.functions);
    const auto& rows = ItemRowTable(c.family);
    // Each set row takes a stored word of its own, so the limit applies to set rows alone and not
    // to the table size; family 4 has 39 rows.
    EXPECT_LE(std::count_if(rows.begin(), rows.end(), [](const NumericItemRow& r) { return IsSetRowKind(r.kind); }),
              26);
  }
  // The QX7300 family measures every function of its tree.
  for (const FunctionGroupRow& row : FunctionGroupTable(1)) {
    EXPECT_GE(row.function, 0) << row.name.toStdString();
  }
  // An unknown family gives an empty table, which can be looped over without a check.
  EXPECT_TRUE(ItemRowTable(5).empty());
  EXPECT_TRUE(FunctionGroupTable(-1).empty());
}

TEST(NumericItemSelection, AllWordOfFirstSetBecomesFullAndChecked) {
  PageModel model;  // QX7300 family, harmonics without the second PLL
  NumericViewSetting record;
  record.FuctionColum[0] = -1;
  NumericItemSelection page(&model);
  page.Load(record);
  // Load writes the completed word back into the record it was given: -1 stands for every
  // function, and seven names give 2^7 - 1 = 127.
  EXPECT_EQ(record.FuctionColum[0], 127);
  const auto items = page.CreateItems();
  const NumericTreeItem* set1 = FindKind(items, 9);
  ASSERT_NE(set1, nullptr);
  EXPECT_EQ(set1->text, QStringLiteral("Set1;Urms;Umn;Udc;Urmn;Uac;Urange;CfU"));
  // Kind 9 starts at bit 20 and the number of names, 7, at bit 16. The low byte holds eight ticks:
  // bit 0 for the row itself, then the word shifted up by one, so 127 becomes 0xFE | 1 = 0xFF.
  EXPECT_EQ(set1->data, (1u << 28) | (9u << 20) | (7u << 16) | 0xFFu);
  EXPECT_EQ(set1->image, 2);
  EXPECT_EQ(set1->parent, FindKind(items, 8) - items.data());
  const NumericTreeItem* harm1 = FindKind(items, 20);
  ASSERT_NE(harm1, nullptr);
  EXPECT_FALSE(harm1->text.contains(QStringLiteral("FreqPLL2")));
  EXPECT_TRUE(harm1->text.contains(QStringLiteral("FreqPLL1")));
}

TEST(NumericItemSelection, OneElementHidesSigma) {
  PageModel model;
  model.elements = 1;
  NumericViewSetting record;
  record.Element = -1;
  record.Sigmat = 5;
  NumericItemSelection page(&model);
  page.Load(record);
  const auto items = page.CreateItems();
  EXPECT_EQ(FindKind(items, 4), nullptr);
  const NumericTreeItem* parent = FindKind(items, 2);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ((parent->data >> 16) & 0xF, 0u);
  EXPECT_EQ(parent->data & 1, 1u);
  NumericViewSetting out;
  page.StoreSelection(out);
  // -1 is cut to the one element there is, 2^1 - 1 = 1, and the sigma choice 5 is dropped because
  // its row does not exist.
  EXPECT_EQ(out.Element, 1);
  EXPECT_EQ(out.Sigmat, 0);
  EXPECT_EQ(out.ElementMode, 1);
}

TEST(NumericItemSelection, HarmonicWordsKeptWithoutHarmonicsOption) {
  PageModel model;
  model.harmonics = false;
  NumericViewSetting record;
  const int harmWord = WordOf(1, 21);
  record.FuctionColum[harmWord] = 0x15;
  NumericItemSelection page(&model);
  page.Load(record);
  const auto items = page.CreateItems();
  for (int kind : {19, 5, 6, 7, 20, 21, 22, 23, 24, 25}) EXPECT_EQ(FindKind(items, kind), nullptr) << kind;
  NumericViewSetting out;
  page.StoreSelection(out);
  // With no row to edit it through, the word passes from Load to StoreSelection untouched, so the
  // choice survives while the option is absent.
  EXPECT_EQ(out.FuctionColum[harmWord], 0x15);
}

TEST(NumericItemSelection, AuxWithoutMotor) {
  PageModel model;
  model.aux = true;
  const int auxWord = WordOf(1, 35);
  // 2 is an ordinary word and must come back as it is; -1 means both names and becomes 2^2 - 1 =
  // 3.
  for (int stored : {2, -1}) {
    SCOPED_TRACE(stored);
    NumericViewSetting record;
    record.FuctionColum[auxWord] = stored;
    NumericItemSelection page(&model);
    page.Load(record);
    const auto items = page.CreateItems();
    const NumericTreeItem* parent = FindKind(items, 34);
    const NumericTreeItem* set = FindKind(items, 35);
    ASSERT_TRUE(parent && set);
    EXPECT_EQ(parent->text, QStringLiteral("AUX"));
    EXPECT_EQ(set->text, QStringLiteral("Set1;Aux1;Aux2"));
    EXPECT_EQ((set->data >> 16) & 0xF, 2u);
    EXPECT_EQ(set->parent, parent - items.data());
    NumericViewSetting out;
    page.StoreSelection(out);
    EXPECT_EQ(out.FuctionColum[auxWord], stored == -1 ? 3 : 2);
  }
}

TEST(NumericItemSelection, EndBeforeStartMovesStart) {
  PageModel model;
  NumericViewSetting record;
  record.StartOrder = 6;  // "5"
  record.EndOrder = 10;
  NumericItemSelection page(&model);
  page.Load(record);
  // "End;3" is index 4, below the start index 6, so the start is pulled down to 4 as well. The
  // returned text is that of the row that had to follow.
  EXPECT_EQ(page.ChooseOrder(QStringLiteral("End;3")), QStringLiteral("Start;3"));
  EXPECT_EQ(page.StartIndex(), 4);
  EXPECT_EQ(page.EndIndex(), 4);
  // A value outside the order list changes nothing.
  page.ChooseOrder(QStringLiteral("Start;99"));
  EXPECT_EQ(page.StartIndex(), 4);
}

TEST(NumericItemSelection, StartPositionOutOfRangeAsksAndKeepsSelection) {
  PageModel model;
  NumericViewSetting record;
  record.FuctionColum[0] = 5;
  record.StartPosition = 7;
  NumericItemSelection page(&model);
  page.Load(record);
  QStringList boxes;
  // The handler captures a local list by reference, so it has to be replaced before the test ends.
  SetMessageBoxHandler([&boxes](const QString& text, const QString&, fw::UINT, fw::Wnd*) {
    boxes << text;
    return fw::IDOK;
  });
  record.FuctionColum[0] = 0;
  EXPECT_FALSE(page.Store(record, 201, 250, true));
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Please input a value from 1 to 200.")});
  // The selection is written even though the start position is refused; the position and its
  // change bit stay as they were.
  EXPECT_EQ(record.FuctionColum[0], 5);
  EXPECT_EQ(record.StartPosition, 7);
  EXPECT_EQ(record.ChangeFlags & 2, 0);
  EXPECT_TRUE(page.Store(record, 200, 250, true));
  EXPECT_EQ(record.StartPosition, 200);
  EXPECT_EQ(record.OrderMode, 1);
  EXPECT_EQ(record.ChangeFlags & 2, 2);
  testenv::installWindowMessageBoxes();
}

TEST(NumericItemSelection, SetSubString) {
  const struct {
    const char* text;
    int index;
    const char* expected;
  } cases[] = {{"a;b;c", 1, "a;x;c"}, {";b", 0, "x;b"}, {"a", 2, "a"}, {"a;b", 1, "a;x"}};
  for (const auto& c : cases) {
    QString text = QString::fromLatin1(c.text);
    // Fields count from 0. An index past the last field, as in "a" at 2, leaves the text alone
    // instead of adding separators.
    SetSubString(text, QStringLiteral("x"), c.index);
    EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.text << " @" << c.index;
  }
}

// Words and indexes read from a settings file stay inside their fields.
TEST(NumericItemSelection, RecordValuesOutOfBounds) {
  PageModel model;
  NumericViewSetting record;
  record.FuctionColum[0] = 0x7FFFF;
  record.StartOrder = 99;
  record.EndOrder = -3;
  NumericItemSelection page(&model);
  page.Load(record);
  const auto items = page.CreateItems();
  const NumericTreeItem* set1 = FindKind(items, 9);
  const NumericTreeItem* start = FindKind(items, 6);
  const NumericTreeItem* end = FindKind(items, 7);
  ASSERT_TRUE(set1 && start && end);
  // Unmasked, 0x7FFFF shifted up by one would spill into bits 16 to 19 and turn the count 7 into
  // 15.
  EXPECT_EQ(set1->data >> 16, (1u << 12) | (9u << 4) | 7u);
  EXPECT_EQ(start->text, QStringLiteral("Start;"));
  EXPECT_EQ(end->text, QStringLiteral("End;"));
  NumericViewSetting out;
  page.StoreSelection(out);
  EXPECT_EQ(out.FuctionColum[0], 0x7FFFF);  // nothing of the stored word is lost

  model.family = 7;  // a family without tables
  NumericItemSelection unknown(&model);
  unknown.Load(record);
  EXPECT_TRUE(unknown.CreateItems().empty());
}

}  // namespace numeric_item_selection_test
