// The QX8500's numeric group: items, counts and the file keys.
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>

#include "GroupFixture.h"

namespace {

using qx8500test::Commands;
using Item = models::ItemCode;

// Drives the numeric group of one model object against a scripted instrument: a test scripts
// replies, calls a method of the group, then checks the exact commands sent and the values kept.
// The reference g points into the fixture's eq, so options and the element count set on eq
// beforehand decide what g asks and accepts. Commands pile up in the log until ClearLog(), so
// Sent() covers the calls since then.
class NumericTest : public qx8500test::GroupTest {
 protected:
  CEqQX8500::CNumeric& g = eq.Numeric;
};

TEST_F(NumericTest, LoadWithoutHarmonicsAsksTheNormalItemsAndSends255) {
  inst.ReplyToEveryQuery("NONE");
  inst.Reply(":NUM:FORM?", "FLO");
  inst.Reply(":NUM:NORM:NUM?", "10");
  EXPECT_EQ(g.Load(eq, id), 0);
  const Commands sent = Sent();
  // Three commands deal with the format and the item count; then come 255 item queries, although
  // the instrument reported a count of 10.
  ASSERT_EQ(sent.size(), 3u + 255u);
  EXPECT_EQ(Commands(sent.begin(), sent.begin() + 4),
            (Commands{":NUM:FORM?", ":NUM:NORM:NUM?", ":NUM:NORM:NUM 255", ":NUM:NORM:ITEM1?"}));
  EXPECT_EQ(g.Format, 1);
  EXPECT_EQ(g.NormalNumber, 255);
  inst.ClearLog();
  EXPECT_EQ(records::numeric::SetListNumber(eq, id, g), 0);  // no harmonics: nothing sent
  EXPECT_TRUE(Sent().empty());
  // 256 and 65 lie one past the 255 normal and 64 list items. The list check throws even though
  // the harmonics option is off.
  EXPECT_EQ(Thrown([&] { g.QueryNumericItem(eq, id, 256, false); }), "QueryNumericItem::Parameter Error");
  EXPECT_EQ(Thrown([&] { g.SetListItem(eq, id, 65); }), "SetListItem::Parameter Error");
}

TEST_F(NumericTest, TheListOrderHasNoOptionGuardOfItsOwnWhileTheListCountKeepsIts) {
  // No harmonics option.
  inst.Reply(":NUM:LIST:ORD?", "50");
  g.ListOrder = 50;
  EXPECT_EQ(g.SetListOrder(eq, id), 0);
  EXPECT_EQ(Sent(), (Commands{":NUM:LIST:ORD 50", ":NUM:LIST:ORD?"}));
  // Zeroed first, so the 50 checked below can only come from the reply.
  g.ListOrder = 0;
  inst.ClearLog();
  EXPECT_EQ(g.QueryListOrder(eq, id), 0);
  EXPECT_EQ(g.ListOrder, 50);
  EXPECT_EQ(Sent(), (Commands{":NUM:LIST:ORD?"}));
  inst.ClearLog();
  EXPECT_EQ(records::numeric::SetListNumber(eq, id, g), 0);
  EXPECT_EQ(records::numeric::SetListOrder(eq, id, g), 0);  // the QX7300 family's order keeps its guard
  EXPECT_TRUE(Sent().empty());
}

TEST_F(NumericTest, ItemRepliesKeepTheFunctionsIdentityAndResetMissingElements) {
  // Must be set before the queries: with three elements SIGMA is index 3, and SIGMB reads as 4,
  // one beyond the last index.
  eq.ElementCount = 3;  // elements and the sum group: indexes 0 to 3
  eq.OptionG5 = true;
  const struct {
    Item before;
    const char* reply;
    Item after;
    int resets;
  } cases[] = {
      {{49, 0, 0}, "U,1,TOT", {49, 0, 0}, 0},    // U(k) read as U stays U(k)
      {{89, 0, -1}, "NONE", {89, 0, -1}, 0},     // Urange keeps itself
      {{2, 0, 0}, "NONE", {-1, -1, -1}, 0},
      {{2, 0, 0}, "P,SIGMB,TOT", {2, 4, 0}, 1},  // no sum group B here: reset once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    inst.Reply(":NUM:NORM:ITEM7?", c.reply);
    // The held item matters because tokens are shared: U is both row 0 and row 49, and Urange has
    // the token NONE. Item 7 of the instrument is index 6 here.
    g.NumericItem[6] = c.before;
    inst.ClearLog();
    EXPECT_EQ(g.QueryNumericItem(eq, id, 7, true), 0);
    EXPECT_EQ(g.NumericItem[6], c.after);
    EXPECT_EQ(inst.Count(":NUM:NORM:ITEM7 U,1,TOT"), c.resets);
  }
}

// An item reply whose element or order no item field holds fails the query
// with the query's own error text; nothing is worked out from the number.
TEST_F(NumericTest, AnItemNumberNoFieldHoldsFailsTheQuery) {
  eq.ElementCount = 3;
  eq.OptionG5 = true;
  eq.OptionCC = true;
  eq.OptionDA = true;
  std::string reply;  // the answer to every query
  // The handler captures reply by reference, so the loop below changes the answer without
  // installing a new handler. Commands that do not end in a question mark get no answer.
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    return !cmd.empty() && cmd.back() == '?' ? std::optional<std::string>(reply) : std::nullopt;
  });
  const struct {
    const char* name;
    std::function<void()> ask;
    const char* error;
  } cases[] = {
      {"normal item", [&] { g.QueryNumericItem(eq, id, 1, false); }, "QueryNumericItem::Error"},
      {"list item", [&] { g.QueryListItem(eq, id, 1); }, "QueryListItem::Error"},
      {"display item", [&] { eq.Display.QueryNumericItem(eq, id, 0, 1); }, "QueryNumericItem::Error"},
      {"cycle item", [&] { eq.CBCycle.QueryItem(eq, id, 1); }, "QueryItem::Error"},
      {"D/A channel", [&] { eq.Aoutput.QueryChanel(eq, id, 1); }, "QueryChanel::Error"},
  };
  for (const auto& c : cases) {
    // The first two texts carry an impossible element, the second being the smallest 32-bit
    // integer, where taking one off would overflow. The last two have a valid element and an
    // impossible order.
    for (const char* text : {"U,1000", "U,-2147483648", "U,1,10000", "U,1,-5"}) {
      SCOPED_TRACE(std::string(c.name) + " " + text);
      reply = text;
      EXPECT_EQ(Thrown(c.ask), c.error);
    }
  }
}

TEST_F(NumericTest, ListItemsAloneOmitTheirOrderAllTogetherCarryIt) {
  eq.OptionG5 = true;
  inst.ReplyToEveryQuery("NONE");
  g.ListItem[0] = {2, 1, 3};
  EXPECT_EQ(g.SetListItem(eq, id, 1), 0);
  EXPECT_EQ(Sent().front(), ":NUM:LIST:ITEM1 P,2");
  // Set again so that the second call starts from the same item whatever the first left in it.
  // Element index 1 is written as 2, and order index 3 also as 2, since indexes 0 and 1 are TOT
  // and DC.
  g.ListItem[0] = {2, 1, 3};
  inst.ClearLog();
  EXPECT_EQ(g.SetListItem(eq, id, 0), 0);
  EXPECT_EQ(Sent().front(), ":NUM:LIST:ITEM1 P,2,2");
  EXPECT_EQ(Sent()[1], ":NUM:LIST:ITEM2 NONE");
}

TEST_F(NumericTest, FileDefaultsAndKeys) {
  QTemporaryDir dir;
  CEqQX8500 other;
  other.Numeric.NormalNumber = 3;
  other.Numeric.CycleFunction = 5;
  // The file does not exist, so the defaults must replace the 3 and the 5 set above.
  other.Numeric.FileToEquipment(other, dir.filePath("none.ini"), "EQNUMERIC1");
  EXPECT_EQ(other.Numeric.NormalNumber, 255);
  EXPECT_EQ(other.Numeric.ListNumber, 64);
  EXPECT_EQ(other.Numeric.ListOrder, 100);
  EXPECT_EQ(other.Numeric.CycleFunction, -1);
  g.CycleEnd = 40;
  g.ListOrder = 50;
  g.EquipmentToFile(eq, dir.filePath("n.ini"), "EQNUMERIC1", nullptr);
  other.Numeric.FileToEquipment(other, dir.filePath("n.ini"), "EQNUMERIC1");
  EXPECT_EQ(other.Numeric.CycleEnd, 40);
  EXPECT_EQ(other.Numeric.ListOrder, 50);
}

}  // namespace
