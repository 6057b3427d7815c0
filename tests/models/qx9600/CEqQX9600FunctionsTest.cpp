// The QX9600's function lists, wiring names, available functions, numeric
// item reset and user-function check.
#include <gtest/gtest.h>

#include <algorithm>

#include "instrument/FunctionListItem.h"
#include "models/qx9600/CEqQX9600.h"

namespace {

bool HasName(const std::vector<FunctionListItem>& list, const QString& name) {
  return std::any_of(list.begin(), list.end(), [&](const FunctionListItem& i) { return i.name == name; });
}

// The option flags are switched on in stages on one object, so each list differs from the one
// before only by what was just set.
TEST(QX9600Functions, TheListFollowsTheOptionsAndTheDeltaMode) {
  CEqQX9600 eq;
  eq.OptG5 = eq.OptDualHarmonics = eq.OptDelta = true;
  std::vector<FunctionListItem> bare;
  eq.GetFunctionList(bare, 32, 0);
  EXPECT_FALSE(HasName(bare, QStringLiteral("Speed1")));
  EXPECT_FALSE(HasName(bare, QStringLiteral("Pm4")));
  eq.OptMotor = eq.OptAux = true;
  eq.MeasureCalc.DeltaMode = 2;
  std::vector<FunctionListItem> motor;
  eq.GetFunctionList(motor, 32, 0);
  // The list grows because the first motor and aux inputs now have entries. Speed3 stays out
  // because the second motor option is still off.
  EXPECT_GT(motor.size(), bare.size());
  EXPECT_FALSE(HasName(motor, QStringLiteral("Speed3")));
  // With DeltaMode 2 the dc sum of the delta voltage has to carry this exact label.
  EXPECT_TRUE(HasName(motor, QString::fromUtf8("\u22BFU\u03A3dc")));
  std::vector<FunctionListItem> none;
  // A mask of 0 selects no kind of function, so the list passed in stays empty.
  eq.GetFunctionList(none, 0, 0);
  EXPECT_TRUE(none.empty());
  std::vector<FunctionListItem> globals;
  // Dual harmonics goes off before the count is taken, so the 11 holds for G5, delta, motor and
  // aux without it.
  eq.OptDualHarmonics = false;
  eq.GetFunctionList(globals, 0x8000041, 0);
  EXPECT_EQ(globals.size(), 11u);
}

// A sum group's name comes directly after the last element of its unit, and a one-element unit
// gets none: in P1W3,P1W3,P1W2, SIGMA follows 2, SIGMB follows 4, and 5 stands alone.
TEST(QX9600Functions, WiringNamesEachUnitAndItsSumGroup) {
  CEqQX9600 eq;
  eq.ElementNum = 5;
  eq.CreateWiringTable();
  const QStringList table = eq.WiringTable();
  const struct {
    const char* wiring;
    bool withSigma;
    QStringList names;
  } cases[] = {
      {"P1W3,P1W3,P1W2", true, {"1", "2", "SIGMA", "3", "4", "SIGMB", "5"}},
      {"P1W3,P1W3,P1W2", false, {"1", "2", "3", "4", "5"}},
      {"P3W4,P1W2,P1W2", true, {"1", "2", "3", "SIGMA", "4", "5"}},
  };
  for (const auto& c : cases) {
    eq.Input.Wiring = static_cast<int>(table.indexOf(QLatin1String(c.wiring)));
    ASSERT_GE(eq.Input.Wiring, 0) << c.wiring;
    QStringList out;
    eq.GetWiringSigmaName(out, c.withSigma);
    EXPECT_EQ(out, c.names) << c.wiring;
  }
}

TEST(QX9600Functions, ResetItemEmptiesUpToTheItemMaximum) {
  CEqQX9600 eq;
  eq.NumericItemExtend = true;  // as connecting leaves it: 900 items
  // Every slot starts filled with function 0, so a -1 found later can only come from ResetItem.
  for (auto& item : eq.Numeric.NormalItems) item = {0, 0, 0};
  // -1 and 900 both lie outside the slots 0 to 899 and must change nothing.
  eq.ResetItem(-1);
  eq.ResetItem(900);
  EXPECT_EQ(eq.Numeric.NormalItems[0].function, 0);
  EXPECT_EQ(eq.Numeric.NormalItems[899].function, 0);
  // A valid start empties from that slot on: 10 to 899 become -1, while 9 below it and 900 beyond
  // the item maximum keep their content.
  eq.ResetItem(10);
  EXPECT_EQ(eq.Numeric.NormalItems[9].function, 0);
  EXPECT_EQ(eq.Numeric.NormalItems[10].function, -1);
  EXPECT_EQ(eq.Numeric.NormalItems[899].function, -1);
  EXPECT_EQ(eq.Numeric.NormalItems[900].function, 0);
}

TEST(QX9600Functions, AvailableRowsAreNumberedInOrder) {
  CEqQX9600 eq;
  std::map<int, int> map;
  std::vector<int> rows;
  eq.GetAvailableFunctionList(map, rows);
  ASSERT_FALSE(rows.empty());
  // The map is the inverse of the row list: it leads from a function's index back to its position,
  // so both must be filled together.
  for (std::size_t p = 0; p < rows.size(); ++p) EXPECT_EQ(map[rows[p]], static_cast<int>(p));
  std::vector<int> more;
  std::map<int, int> moreMap;
  eq.OptG5 = eq.OptMotor = eq.OptMotor2 = eq.OptAux = eq.OptAux2 = eq.OptDelta = eq.OptDualHarmonics = true;
  eq.GetAvailableFunctionList(moreMap, more);
  EXPECT_EQ(more.size(), 172u);
}

TEST(QX9600Functions, UserFunctionsUseTheFunctionTableNames) {
  CEqQX9600 eq;
  const std::pair<const char*, bool> cases[] = {
      {"URMS(E1)*IRMS(E7)", true}, {"P(E7)+P(E1)", true}, {"SQRT(URMS(E1))", true}, {"XYZ(E1)", false},
      {"URMS(E1", false},          {"", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(eq.CheckUserFunction(0, QString::fromLatin1(text)), valid) << text;
  // The expression uses only names accepted above, so the refusal comes from the function number
  // 20.
  EXPECT_FALSE(eq.CheckUserFunction(20, QStringLiteral("URMS(E1)")));
}

}  // namespace
