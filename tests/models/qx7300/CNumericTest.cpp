// The numeric output group: load and save traffic, the option gates, the
// item-count rule, numeric-item read-back rules, settings-file keys and
// setup-block fields.
#include <QFile>

#include <algorithm>

#include "framework/Profile.h"
#include "GroupFixture.h"
#include "models/common/SetupBlock.h"
#include "models/qx7300/FunctionLists.h"
#include "support/TestEnv.h"

namespace {

using grouptest::Commands;
using Item = models::ItemCode;
namespace nm = records::numeric;

class NumericTest : public grouptest::GroupTest {
 protected:
  // Two elements and both options on, so the high-speed and list parts are included in the traffic
  // unless a test switches them off.
  void SetUp() override {
    GroupTest::SetUp();
    eq.ElementCount = 2;
    eq.OptionHS = 1;
    eq.OptionG5 = 1;
  }
  Commands Sets() const {
    Commands sets;
    for (const std::string& s : Sent())
      if (s.back() != '?') sets.push_back(s);
    return sets;
  }
  // The numeric items in these tests are parsed with 0 as the second argument, the high-speed
  // items with 1.
  Item Parse(const char* text) { return eq.ParseItemToken(QString::fromLatin1(text), 0, false); }
  CEqQX7300::CNumeric& g = eq.Numeric;
};

TEST_F(NumericTest, LoadReadsEveryListAndSetsTheFullItemCount) {
  inst.Reply(":NUM:FORM?", "FLO");
  // Load asks for this count but then sets the full number itself, so the 15 must not end up in
  // the record.
  inst.Reply(":NUM:NORM:NUM?", "15");
  inst.Reply(":NUM:LIST:ORD?", "40");
  inst.Reply(":NUM:HSP:ITEM2?", "P,1");
  inst.Reply(":NUM:HSP:NUM?", "30");
  inst.Reply(":NUM:LIST:NUM?", "ALL");
  inst.ReplyToEveryQuery("NONE");
  for (bool extended : {false, true}) {
    inst.ClearLog();
    eq.NumericItemExtendFlag = extended ? 1 : 0;
    const int limit = extended ? 1000 : 255;
    EXPECT_EQ(g.Load(eq, id), 0);
    const Commands sent = Sent();
    // One format query, 30 high-speed items, three list settings, 64 list items and the count with
    // its set make 100 commands before the numeric items. The total is 355 without the extension
    // and 1100 with it.
    ASSERT_EQ(sent.size(), 1u + 30 + 3 + 64 + 2 + static_cast<std::size_t>(limit));
    EXPECT_EQ(sent[1], ":NUM:HSP:ITEM1?");
    EXPECT_EQ(Commands(sent.begin() + 31, sent.begin() + 35),
              (Commands{":NUM:HSP:NUM?", ":NUM:LIST:NUM?", ":NUM:LIST:ORD?", ":NUM:LIST:ITEM1?"}));
    // The 64 list items start at position 34, so the count query stands at 98, its set at 99 and
    // the first numeric item at 100.
    EXPECT_EQ(Commands(sent.begin() + 98, sent.begin() + 101),
              (Commands{":NUM:NORM:NUM?", ":NUM:NORM:NUM " + std::to_string(limit), ":NUM:NORM:ITEM1?"}));
    EXPECT_EQ(sent.back(), ":NUM:NORM:ITEM" + std::to_string(limit) + "?");
    EXPECT_EQ(g.NormalNumber, limit);  // not the 15 the instrument reported
  }
  EXPECT_EQ(g.Format, 1);
  EXPECT_EQ(g.ListOrder, 40);
  EXPECT_EQ(g.HspeedItems[1], eq.ParseItemToken(QStringLiteral("P,1"), 1, false));
  EXPECT_EQ(g.HspeedItems[0], Item{});

  // Without the high-speed and harmonics options only the rest is read.
  inst.ClearLog();
  eq.OptionHS = eq.OptionG5 = 0;
  EXPECT_EQ(g.Load(eq, id), 0);
  // The extension flag is still on from the last pass of the loop: the format, the count and its
  // set, and 1000 items.
  EXPECT_EQ(Sent().size(), 1u + 2 + 1000);
}

TEST_F(NumericTest, SaveSendsEverySettingButTheItemsWhateverTheMask) {
  inst.ReplyToEveryQuery("0");
  // A count of 0 is sent as the word "ALL", here and for the normal items.
  g.ListNumber = 0;
  g.ListOrder = 50;
  g.NormalNumber = 0;
  g.HspeedItems[0] = eq.ParseItemToken(QStringLiteral("U,2"), 1, false);
  ASSERT_GE(g.HspeedItems[0].function, 0);
  EXPECT_EQ(g.Save(eq, id, 0), 0);
  const Commands sets = Sets();
  // 99 sets although the mask is 0: the format, 30 items, three list settings, 64 list items and
  // the normal count. No numeric item is among them.
  ASSERT_EQ(sets.size(), 1u + 30 + 3 + 64 + 1);
  EXPECT_EQ(sets[0], ":NUM:FORM ASC");
  EXPECT_EQ(sets[1], ":NUM:HSP:ITEM1 U,2");
  EXPECT_EQ(sets[2], ":NUM:HSP:ITEM2 NONE");
  EXPECT_EQ(Commands(sets.begin() + 31, sets.begin() + 35),
            (Commands{":NUM:HSP:NUM 30", ":NUM:LIST:NUM ALL", ":NUM:LIST:ORD 50", ":NUM:LIST:ITEM1 NONE"}));
  EXPECT_EQ(sets.back(), ":NUM:NORM:NUM ALL");
  // Each set is read back at once; the list order too.
  const Commands sent = Sent();
  const auto order = std::find(sent.begin(), sent.end(), ":NUM:LIST:ORD 50");
  ASSERT_NE(order, sent.end());
  EXPECT_EQ(*(order + 1), ":NUM:LIST:ORD?");
  // The reply "0" is stored as 1, so the 50 just sent does not stay in the record.
  EXPECT_EQ(g.ListOrder, 1);  // as read back
  EXPECT_EQ(inst.Count(":NUM:NORM:NUM?"), 0);
}

TEST_F(NumericTest, SaveFailurePostsNothingLoadFailurePostsOnce) {
  // Without the link's own retry report only the group's post tells.
  const CommRetryPause pause;
  inst.ReplyToEveryCommand("0");
  // The format and its read-back are commands one and two, and the set of the first item is the
  // third.
  inst.NoReplyTo(4);  // the read-back of the first high-speed item
  EXPECT_EQ(g.Save(eq, id, -1), 1);
  EXPECT_EQ(Sent().size(), 4u);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryHspeedItem::Error")), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("CEqQX7300::CNumeric")), 1);
  EXPECT_EQ(Posts(), 0);

  // The count starts again with this call, so it is the format query of Load that gets no answer.
  inst.NoReplyTo(1);
  EXPECT_EQ(g.Load(eq, id), 1);
  EXPECT_EQ(testlog::Count(QStringLiteral("QueryFormat::Error")), 1);
  EXPECT_EQ(Posts(), 1);
}

TEST_F(NumericTest, HighSpeedGatesCountCheckAndOptionItems) {
  inst.ReplyToEveryQuery("NONE");
  eq.OptionHS = 0;
  // One more than the 30 items there are. With the option off this is not even looked at and the
  // call returns 0; with it on, the same number throws before sending.
  g.HspeedNumber = 31;
  EXPECT_EQ(nm::QueryHspeedItem(eq, id, g, 1), 0);
  EXPECT_EQ(nm::SetHspeedNumber(eq, id, g), 0);
  EXPECT_TRUE(Sent().empty());

  eq.OptionHS = 1;
  try {
    nm::SetHspeedNumber(eq, id, g);
    ADD_FAILURE();
  } catch (const CQxException& e) {
    EXPECT_EQ(e.message, QStringLiteral("SetHspeedNumber::Parameter Error"));
  }
  EXPECT_THROW(nm::QueryHspeedItem(eq, id, g, 31), CQxException);
  EXPECT_TRUE(Sent().empty());

  // A motor item without the motor option: not sent, not read back.
  eq.OptionMTR = 1;
  const Item speed = eq.ParseItemToken(QStringLiteral("SPE"), 1, false);
  ASSERT_GE(speed.function, 0);
  eq.OptionMTR = 0;
  g.HspeedItems.fill(Item{});
  // Index 2 is item 3.
  g.HspeedItems[2] = speed;
  EXPECT_EQ(nm::SetHspeedItem(eq, id, g, 3), 0);
  EXPECT_TRUE(Sent().empty());
  // Item 0 stands for all of them. The sets go out first and the queries follow as a block, unlike
  // the set and query pairs of a save.
  EXPECT_EQ(nm::SetHspeedItem(eq, id, g, 0), 0);
  const Commands sent = Sent();
  ASSERT_EQ(sent.size(), 29u + 30u);  // the others sent, then all thirty read back
  // Item 3 is left out, so the third command already belongs to item 4.
  EXPECT_EQ(sent[2], ":NUM:HSP:ITEM4 NONE");
  EXPECT_EQ(sent[29], ":NUM:HSP:ITEM1?");
}

TEST_F(NumericTest, NumericItemsReadBackByTheirRules) {
  const Item urms2 = Parse("URMS,2,TOT");
  const Item uk = {qx7300::ToHarmonicFunction(urms2.function, 0), 1, 4};
  // If both functions were the same, the first check below would pass without proving anything.
  ASSERT_NE(uk.function, urms2.function);
  const int urange = eq.GetFunctionIndex313();

  // A harmonic item the instrument names by its plain function stays harmonic.
  g.NormalItems[0] = uk;
  inst.Reply(":NUM:NORM:ITEM1?", "URMS,2,TOT");
  g.QueryNumericItem(eq, id, 1, false);
  // Only the function is kept from the old item. The element and the order come from the reply, so
  // "TOT" turns the order from 4 to 0.
  EXPECT_EQ(g.NormalItems[0], (Item{uk.function, 1, 0}));

  // A range item keeps itself when the instrument has no token for it.
  g.NormalItems[1] = {urange, 0, 0};
  inst.Reply(":NUM:NORM:ITEM2?", "NONE");
  g.QueryNumericItem(eq, id, 2, false);
  EXPECT_EQ(g.NormalItems[1], (Item{urange, 0, 0}));

  // An element beyond elements and sum groups (two elements: 1, 2, SIGMA):
  // the first function of element 1 is sent back, and read once more.
  inst.ClearLog();
  // The second answer is beyond the limits as well, which proves that the correction is made once
  // and does not loop. The record ends with the item that was sent, not with the reply.
  int reads = 0;
  inst.Handle([&](const std::string& cmd) -> std::optional<std::string> {
    if (cmd != ":NUM:NORM:ITEM3?") return std::nullopt;
    return ++reads == 1 ? "URMS,SIGMB,TOT" : "URMS,SIGMC,TOT";  // still beyond: not sent again
  });
  g.QueryNumericItem(eq, id, 3, false);
  EXPECT_EQ(Sent(), (Commands{":NUM:NORM:ITEM3?", ":NUM:NORM:ITEM3 " + eq.FormatItemToken(0, 0, 0, 0).toStdString(),
                              ":NUM:NORM:ITEM3?"}));
  EXPECT_EQ(g.NormalItems[2], (Item{0, 0, 0}));
  inst.Handle(nullptr);

  // Item 256 is past the limit of 255 while the extension flag is off. With the flag on, the same
  // calls go up to item 1000.
  EXPECT_THROW(g.QueryNumericItem(eq, id, 256, false), CQxException);
  eq.NumericItemExtendFlag = 1;
  inst.ReplyMatching(":NUM:NORM:ITEM\\d+\\?", "NONE");
  inst.ClearLog();
  g.NormalItems[999] = urms2;
  EXPECT_EQ(g.SetNumericItem(eq, id, 1000), 0);
  EXPECT_EQ(Sent(), (Commands{":NUM:NORM:ITEM1000 URMS,2,TOT", ":NUM:NORM:ITEM1000?"}));
}

TEST_F(NumericTest, SettingsFileKeysDefaultsAndTheOldVersionsCount) {
  const QString file = testenv::makeDir(QStringLiteral("ini")) + QStringLiteral("/n.ini");
  const QString s = QStringLiteral("EQNUMERIC1");
  g.Format = 1, g.NormalNumber = 12, g.HspeedNumber = 5, g.ListNumber = 0, g.ListOrder = 50;
  // The last of the thirty. The keys count from 0, so it is found under 29.
  g.HspeedItems[29] = {3, 1, 0};
  g.EquipmentToFile(eq, file, s, nullptr);
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("HspeedFunction29"), QString(), file), QStringLiteral("3"));
  EXPECT_EQ(fw::GetPrivateProfileString(s, QStringLiteral("ListMaxOrder"), QString(), file), QStringLiteral("50"));

  struct Case {
    const char* version;  // null: no [SYSTEM] Version key
    bool extended;
    int normalNumber;
  };
  // The case without a version must come first, because the key stays in the file once a later
  // case has written it. The stored count of 12 gives way to 1000 only for version "1.00" with the
  // extension on.
  const Case cases[] = {{nullptr, true, 12}, {"1.00", true, 1000}, {"1.00", false, 12}, {"1.01", true, 12}};
  for (const Case& c : cases) {
    if (c.version) fw::WritePrivateProfileString(QStringLiteral("SYSTEM"), QStringLiteral("Version"),
                                                 QString::fromLatin1(c.version), file);
    eq.NumericItemExtendFlag = c.extended ? 1 : 0;
    records::NumericRecord back;
    nm::FileToEquipment(eq, back, file, s);
    EXPECT_EQ(back.NormalNumber, c.normalNumber) << (c.version ? c.version : "none");
    EXPECT_EQ(back.Format, 1);
    EXPECT_EQ(back.ListNumber, 0);
    EXPECT_EQ(back.HspeedItems[29], (Item{3, 1, 0}));
  }

  eq.NumericItemExtendFlag = 0;
  records::NumericRecord none;
  none.HspeedItems[0] = {1, 1, 1};
  // None of these is a default, so each check below shows a value that was written.
  none.NormalNumber = none.HspeedNumber = none.ListNumber = none.ListOrder = 7;
  nm::FileToEquipment(eq, none, file, QStringLiteral("EQNUMERIC2"));
  // The default count follows the extension flag, which is off here.
  EXPECT_EQ(none.NormalNumber, 255);
  EXPECT_EQ(none.HspeedNumber, 30);
  EXPECT_EQ(none.ListNumber, 64);
  EXPECT_EQ(none.ListOrder, 100);
  EXPECT_EQ(none.HspeedItems[0], Item{});
}

TEST_F(NumericTest, SetupBlockFieldsAndTheNumericItemAreas) {
  std::vector<std::uint8_t> block(CEqQX7300::kSystemSetupSize, 0);
  // The remainder is 182, as 54 times 500 is 27000.
  g.Format = 1, g.NormalNumber = 200, g.HspeedNumber = 12, g.ListNumber = 13, g.ListOrder = 27182 % 500;
  eq.OptionMTR = 1;  // the first high-speed item is the torque
  g.HspeedItems[0] = {4, 1, 0};
  g.ListItems[63] = {2, 5, 3};
  g.NormalItems[0] = {5, 1, 1};  // never written
  g.SaveSetup(eq, id, block);
  groups::BlockReader io(block);
  EXPECT_EQ(io.Word16(12928), 1);
  EXPECT_EQ(io.Word16(39780), 200);
  EXPECT_EQ(io.Word16(47616), 12);
  // The function is stored one higher, 4 as 5, so that 0 can mean no item. The element next to it
  // is stored as it is, and each item takes four bytes.
  EXPECT_EQ(io.Word16(47624), 5);
  EXPECT_EQ(io.Word16(47626), 1);
  EXPECT_EQ(io.Word16(47624 + 4), 0);  // no item
  EXPECT_EQ(io.Word16(47626 + 4), -1);
  EXPECT_EQ(io.Word16(42884), 13);
  EXPECT_EQ(io.Word16(42888), 182);
  EXPECT_EQ(io.Word16(42892 + 4 * 63), 3);
  // The list items have no room for the order: the 3 set above comes back as 0 after loading.
  EXPECT_EQ(io.Word16(42894 + 4 * 63), 5);
  EXPECT_EQ(io.Word16(39784), 0);

  const Item urms = Parse("URMS,1,TOT");
  const int code = eq.GetSetupFunctionCode(urms.function, 0);
  ASSERT_GT(code, 0);
  groups::BlockWriter w(block);
  // The numeric items are spread over separate areas, with six bytes for an item. Item 1000 is
  // reckoned from item 890 at 16906, which makes 110 items of six bytes.
  const struct {
    int item;
    std::size_t offset;
  } areas[] = {{1, 39784}, {256, 27872}, {597, 47744}, {746, 13252}, {1000, 16906 + 6 * 110}};
  for (const auto& a : areas) {
    w.I16(a.offset, code);
    w.I16(a.offset + 2, 1);
    // The order is stored one lower than in the record, so this 2 is loaded as 3.
    w.I16(a.offset + 4, 2);
  }
  w.I16(39784 + 6, 151);  // item 2: a code beyond the table
  // Without the flag the limit is 255 items, and all but the first of the areas tested here lie
  // above it.
  eq.NumericItemExtendFlag = 1;
  CEqQX7300::CNumeric back;
  back.LoadSetup(eq, id, block);
  for (const auto& a : areas) EXPECT_EQ(back.NormalItems[static_cast<std::size_t>(a.item - 1)], (Item{urms.function, 1, 3})) << a.item;
  // An unknown code gives an empty item and does not stop the load: the items after it are still
  // read.
  EXPECT_EQ(back.NormalItems[1], Item{});
  EXPECT_EQ(back.NormalItems[2], Item{});  // code 0
  EXPECT_EQ(back.HspeedItems[0], (Item{4, 1, 0}));
  EXPECT_EQ(back.HspeedItems[1], (Item{-1, -1, 0}));
  EXPECT_EQ(back.ListItems[63], (Item{2, 5, 0}));
  EXPECT_EQ(back.ListOrder, 182);
  EXPECT_EQ(back.NormalNumber, 200);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
