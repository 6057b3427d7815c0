// The QX9600's numeric output group.
#include <algorithm>

#include "GroupFixture.h"

namespace {

using qx9600test::Commands;
using Item = models::ItemCode;

// Three elements are set because the element checks depend on the count. Item numbers in calls and
// commands start at 1, while the stored arrays and the element field start at 0.
class NumericTest : public qx9600test::GroupTest {
 protected:
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementNum = 3;
  }
  CEqQX9600::CNumeric& g = eq.Numeric;
};

// Item 2 is left as constructed. An item of -1 in its three fields is the empty one, and a NONE
// reply brings the same value back.
TEST_F(NumericTest, AnEmptyItemIsSentAsNoneAndReadBack) {
  inst.Reply(":NUM:NORM:ITEM2?", "NONE");
  EXPECT_EQ(g.SetNumericItem(eq, id, 2), 0);
  EXPECT_EQ(Sent(), (Commands{":NUM:NORM:ITEM2 NONE", ":NUM:NORM:ITEM2?"}));
  EXPECT_EQ(g.NormalItems[1], (Item{-1, -1, -1}));
}

TEST_F(NumericTest, ItemsBeyondTheLimitAreRefusedBeforeSending) {
  EXPECT_EQ(Thrown([&] { g.QueryNumericItem(eq, id, 256, false); }), "QueryNumericItem::Parameter Error");
  EXPECT_EQ(Thrown([&] { g.SetNumericItem(eq, id, 256); }), "SetNumericItem::Parameter Error");
  eq.NumericItemExtend = true;
  EXPECT_EQ(Thrown([&] { g.QueryNumericItem(eq, id, 1001, false); }), "QueryNumericItem::Parameter Error");
  // Without this option SetListItem returns 0 before it looks at the item number, so the limit
  // could not be tested.
  eq.OptG5 = true;
  EXPECT_EQ(Thrown([&] { g.SetListItem(eq, id, 65); }), "SetListItem::Parameter Error");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(NumericTest, TheReplyKeepsWhatTheInstrumentCannotSay) {
  // The stored function survives when the reply names only its total: 76 stays with URMS, though
  // URMS otherwise reads as function 0. The element is the reply's less one, so "PHI,2" gives 1,
  // and a reply without an order gives order 0. NONE leaves a function outside the table
  // untouched.
  struct Case {
    Item stored;
    const char* reply;
    Item kept;
  } const cases[] = {
      {{76, 0, 5}, "URMS,1", {76, 0, 0}},      // U(k) reported as its total
      {{82, 1, 3}, "PHI,2", {82, 1, 0}},       // Phi(k)
      {{10000, 2, 5}, "NONE", {10000, 2, 5}},   // no row of the table
      {{5, 0, -1}, "URMS,1", {0, 0, 0}},       // Irms taken as reported
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":NUM:NORM:ITEM1?", c.reply);
    g.NormalItems[0] = c.stored;
    ASSERT_EQ(g.QueryNumericItem(eq, id, 1, false), 0);
    EXPECT_EQ(g.NormalItems[0].function, c.kept.function);
    EXPECT_EQ(g.NormalItems[0].element, c.kept.element);
    EXPECT_EQ(g.NormalItems[0].order, c.kept.order);
  }
}

// An element or order number no item field holds is the query's own
// error, and the stored item stays as it was.
TEST_F(NumericTest, ANumberNoItemFieldHoldsIsTheQuerysError) {
  eq.OptG5 = true;
  // The first reply is the smallest int, which taking one off for the stored index would overflow,
  // and the second is one past the largest. The rest are an oversized order, an element no
  // instrument field holds and a negative order.
  for (const char* reply : {"URMS,-2147483648", "URMS,2147483648", "URMS,1,2147483647", "URMS,100", "URMS,1,-5"}) {
    SCOPED_TRACE(reply);
    inst.Reply(":NUM:NORM:ITEM1?", reply);
    inst.Reply(":NUM:LIST:ITEM1?", reply);
    g.NormalItems[0] = Item{1, 2, 0};
    g.ListItems[0] = Item{1, 2, 0};
    EXPECT_EQ(Thrown([&] { g.QueryNumericItem(eq, id, 1, false); }), "QueryNumericItem::Error");
    EXPECT_EQ(Thrown([&] { g.QueryListItem(eq, id, 1); }), "QueryListItem::Error");
    EXPECT_EQ(g.NormalItems[0], (Item{1, 2, 0}));
    EXPECT_EQ(g.ListItems[0], (Item{1, 2, 0}));
  }
  inst.Reply(":DISP:TREN1:ITEM1:FUNC?", "URMS,2147483648");
  // Trend items are held to the same rule, under their own error name.
  EXPECT_EQ(Thrown([&] { eq.Display.QueryTrendItem(eq, id, 1, 1); }), "QueryTrendItem::Error");
}

// Three elements and one sum group: element index 4 is beyond them all.
TEST_F(NumericTest, AnElementBeyondEveryGroupIsPutBackOnce) {
  // The first reply names element 5, index 4. The query must then send a corrected item with
  // element 1 and ask again, three commands in all.
  int asked = 0;
  bool stuck = false;
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    if (cmd != ":NUM:NORM:ITEM1?") return std::nullopt;
    // The count goes up on each query, stuck or not, because the increment is evaluated first.
    return ++asked == 1 || stuck ? "URMS,5" : "URMS,1";
  });
  ASSERT_EQ(g.QueryNumericItem(eq, id, 1, false), 0);
  const Commands sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].rfind(":NUM:NORM:ITEM1 URMS,1", 0), 0u) << sent[1];
  EXPECT_EQ(g.NormalItems[0].function, 0);
  EXPECT_EQ(g.NormalItems[0].element, 0);

  // Still beyond after the correction: an error, not another round.
  inst.ClearLog();
  stuck = true;
  // A second bad reply ends the query with an error after two questions, which keeps a stubborn
  // instrument from causing an endless loop.
  EXPECT_EQ(Thrown([&] { g.QueryNumericItem(eq, id, 1, false); }), "QueryNumericItem::Error");
  EXPECT_EQ(inst.Count(":NUM:NORM:ITEM1?"), 2);
}

TEST_F(NumericTest, ListItemsNeedTheHarmonicsOptionAndGoWithoutOrder) {
  // The order of 3 must not show in the command, so a single comma, between function and element,
  // is expected.
  g.ListItems[0] = Item{0, 1, 3};
  EXPECT_EQ(g.SetListItem(eq, id, 1), 0);
  EXPECT_TRUE(Sent().empty());
  eq.OptG5 = true;
  inst.Reply(":NUM:LIST:ITEM1?", "U,2");
  EXPECT_EQ(g.SetListItem(eq, id, 1), 0);
  const Commands sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].rfind(":NUM:LIST:ITEM1 ", 0), 0u) << sent[0];
  EXPECT_EQ(std::count(sent[0].begin(), sent[0].end(), ','), 1) << sent[0];  // no order field
  EXPECT_EQ(sent[1], ":NUM:LIST:ITEM1?");
}

// The format goes first and the item count last. Normal items are left out of Save, while the 64
// list items join once the harmonics option is on, empty ones as NONE.
TEST_F(NumericTest, SaveSendsAllButTheNormalItemsAndDoesNotReport) {
  inst.ReplyToEveryQuery("0");
  EXPECT_EQ(g.Save(eq, id, 0), 0);
  Commands sets;
  for (const std::string& s : Sent())
    if (s.back() != '?') sets.push_back(s);
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.front(), ":NUM:FORM ASC");
  EXPECT_EQ(sets.back().rfind(":NUM:NORM:NUM", 0), 0u) << sets.back();
  for (const std::string& s : sets) EXPECT_EQ(s.find(":NUM:NORM:ITEM"), std::string::npos) << s;
  for (const std::string& s : sets) EXPECT_EQ(s.find(":NUM:HSP"), std::string::npos) << s;

  inst.ClearLog();
  eq.OptG5 = true;
  EXPECT_EQ(g.Save(eq, id, 0), 0);
  EXPECT_EQ(inst.Count(":NUM:LIST:ITEM64 NONE"), 1);

  // The first command sets the format, so the second is its query. The failure gives a return of 1
  // and one log entry but no exception message to the window, unlike the motor group's Save.
  inst.NoReplyTo(2);  // the format's read-back
  EXPECT_EQ(g.Save(eq, id, 0), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("[CEqQX9600::CNumeric::Save]")), 1);
  for (const auto& m : window.Drain()) EXPECT_NE(m.message, static_cast<fw::UINT>(fw::WM_EQUIPMENT_EXCEPTION));
}

}  // namespace
