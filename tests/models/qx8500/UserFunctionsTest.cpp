// The QX8500's option text, the functions its options offer, the user-
// function check, emptied items, data offsets and its place in the factory.
#include <gtest/gtest.h>

#include <QString>

#include <map>
#include <vector>

#include "instrument/EquipmentFactory.h"
#include "models/common/DataLayout.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/RegisterQX8500.h"

namespace {

// Checks CEqQX8500 through its public face: each test builds its own objects, sets the fields that
// matter and compares what the methods return or leave behind. Two tests also use state shared by
// the whole process, the data layout source and the table of model drivers. They set it up
// themselves and clear it at the end, so nothing carries over to the next test.
TEST(Qx8500OptionText, KeepsTheKnownTokensInTheirOrder) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"G5,G6,DT,FQ,DA,MTR", "G5,G6,DT,FQ,DA,MTR"}, {"DA20,G6", "G6,DA"}, {"", ""}, {"C7,V1", ""}, {"MTR,g5", "MTR"}};
  // The order comes from the method, not from the input: "DA20,G6" gives "G6,DA", without the
  // number after DA. Case matters, so "g5" adds nothing.
  for (const auto& c : cases) {
    CEqQX8500 eq;
    // The leftover text shows that an input without known tokens, such as "C7,V1", empties the
    // output instead of leaving it alone.
    QString out = QStringLiteral("stale");
    eq.GetOptionText(QString::fromLatin1(c.in), &out);
    EXPECT_EQ(out, QString::fromLatin1(c.out)) << c.in;
  }
}

TEST(Qx8500FunctionList, OptionsAddTheirRows) {
  const auto rows = [](auto setOptions) {
    CEqQX8500 eq;
    setOptions(eq);
    std::map<int, int> positions;
    std::vector<int> ids;
    eq.GetAvailableFunctionList(positions, ids);
    // The two outputs are inverses. In the plain list id 89 stands at place 49, so positions must
    // give 49 for 89.
    for (std::size_t p = 0; p < ids.size(); ++p) EXPECT_EQ(positions.at(ids[p]), int(p));
    return ids;
  };
  const std::vector<int> plain = rows([](CEqQX8500&) {});
  ASSERT_EQ(plain.size(), 51u);
  EXPECT_EQ(plain[48], 48);
  EXPECT_EQ(plain[49], 89);
  EXPECT_EQ(plain[50], 90);
  const std::vector<int> g5 = rows([](CEqQX8500& eq) { eq.OptionG5 = true; });
  // 51 rows and 31 more: ids 49 to 79 take the places of the same number, which leaves two places
  // after them.
  ASSERT_EQ(g5.size(), 82u);
  EXPECT_EQ(g5[49], 49);
  EXPECT_EQ(g5[79], 79);
  EXPECT_EQ(rows([](CEqQX8500& eq) { eq.OptionG6 = true; }), g5);
  EXPECT_GT(rows([](CEqQX8500& eq) { eq.OptionG5 = eq.OptionDT = eq.MotorOption = true; }).size(), g5.size());
}

TEST(Qx8500UserFunction, OnlyTheTwentyFunctionsAndTextsTheInstrumentHolds) {
  const CEqQX8500 eq;
  const QString sixty(60, QLatin1Char('1'));
  EXPECT_TRUE(eq.CheckUserFunction(0, QStringLiteral("URMS(E1)*2")));
  // Both values are the last ones accepted: slots run from 0 to 19 and a text has at most 60
  // characters.
  EXPECT_TRUE(eq.CheckUserFunction(19, sixty));
  EXPECT_FALSE(eq.CheckUserFunction(20, QStringLiteral("URMS(E1)")));
  EXPECT_FALSE(eq.CheckUserFunction(-1, QStringLiteral("URMS(E1)")));
  EXPECT_FALSE(eq.CheckUserFunction(0, sixty + QLatin1Char('1')));
}

TEST(Qx8500ResetItem, EmptiesTheItemsUpToTheLimitAndSendsNothing) {
  CEqQX8500 eq;
  // The items start filled so that emptied ones stand out. The array goes on past 199, the last
  // item a reset touches.
  eq.Numeric.NumericItem.fill({1, 1, 1});
  eq.ResetItem(0);
  EXPECT_EQ(eq.Numeric.NumericItem[0], models::ItemCode{});
  EXPECT_EQ(eq.Numeric.NumericItem[199], models::ItemCode{});
  EXPECT_EQ(eq.Numeric.NumericItem[200], (models::ItemCode{1, 1, 1}));
  EXPECT_EQ(eq.Numeric.NumericItem[254], (models::ItemCode{1, 1, 1}));
  eq.Numeric.NumericItem.fill({1, 1, 1});
  eq.ResetItem(-5);
  EXPECT_EQ(eq.Numeric.NumericItem[0], models::ItemCode{});
  eq.Numeric.NumericItem.fill({1, 1, 1});
  // A start at or beyond the limit of 200 changes nothing, while the negative start above still
  // emptied item 0.
  eq.ResetItem(200);
  eq.ResetItem(900);
  EXPECT_EQ(eq.Numeric.NumericItem[199], (models::ItemCode{1, 1, 1}));
}

TEST(Qx8500DataOffset, ReadsTheOwnControllersLayoutInBlocksOfFour) {
  namespace L = models::layout;
  // Each word holds 1000 plus its own position, so a result tells which word was read and what was
  // added: type 2, index 3, add 5 reads word kElementValue + 3 and gives 1005 + kElementValue + 3.
  models::SetDataLayoutSource([](int registry) {
    if (registry != 2) return models::DataLayout{};
    models::DataLayout t(L::kWords, 0);
    for (int i = 0; i < L::kWords; ++i) t[std::size_t(i)] = 1000 + i;
    return t;
  });
  CEqQX8500 eq;
  eq.RegistryIndex = 2;
  const struct {
    int type, index, add, offset;
  } cases[] = {
      {2, 0, 0, 1000 + L::kElementValue},
      {2, 3, 5, 1005 + L::kElementValue + 3},
      {2, 4, 0, 1000 + L::kSigmaValue},
      {2, 5, 1, 1001 + L::kSigmaValue + 1},
      {2, 6, 0, 0},
      {2, -1, 0, 0},
      {0, 1, 2, 1002 + L::kVoltageRange + 1},
      {1, 3, 2, 1002 + L::kCurrentRange + 3},
      {3, 0, 7, 1000 + L::kNumericItem},
      {4, 2, 3, 1003 + L::kHarmonic + 2},
      {4, 0, 10, 1000 + L::kHarmonicExtra},
      {4, 7, 0, 0},
      {5, 0, 0, 1000 + L::kHarmonicList},
      {6, 0, 0, 1000 + L::kHarmonicList},
      {9, 0, 0, 0},
  };
  // Type 2 finds indices 0 to 3 in the element block and 4 and 5 in the sigma block. Type 3 leaves
  // the add of 7 out of its result, and for type 4 an add of 10 selects kHarmonicExtra itself. An
  // unknown type or index gives 0.
  for (const auto& c : cases)
    EXPECT_EQ(eq.GetDataOffset(c.type, c.index, c.add), c.offset) << c.type << "/" << c.index << "/" << c.add;
  // With an empty layout the result is a plain 0; the add of 4 must not come back as an offset.
  eq.RegistryIndex = 1;  // a controller without a layout
  EXPECT_EQ(eq.GetDataOffset(2, 0, 4), 0);
  models::SetDataLayoutSource(nullptr);
}

TEST(Qx8500Registration, TheFactoryGivesTheModelForBothKinds) {
  ClearModelDrivers();
  RegisterQX8500Driver();
  for (const int kind : {8, 15}) EXPECT_NE(dynamic_cast<CEqQX8500*>(CreateModelObject(kind).get()), nullptr);
  EXPECT_EQ(CreateModelObject(7), nullptr);
  ClearModelDrivers();
}

}  // namespace
