#include <gtest/gtest.h>

#include "models/common/ModelRegistry.h"
#include "views/NumericItemSelection.h"

namespace function_group_resolve_qx600_qx410_test {

using namespace numitems;

namespace {

constexpr int kQX600 = 2;
constexpr int kQX410 = 3;

const FunctionGroupRow* FindRow(int family, const char* name) {
  for (const FunctionGroupRow& row : FunctionGroupTable(family)) {
    if (row.name == QString::fromUtf8(name)) return &row;
  }
  return nullptr;
}

TEST(FunctionGroupResolveQX600QX410, ListLengthsMatchTheFunctionNumbers) {
  // The QX600 numbers run over its whole function table, the QX410 ones
  // over the numeric-item rows of its table.
  for (const auto& [family, rows] : {std::pair{kQX600, 68u}, std::pair{kQX410, 47u}}) {
    const auto list = models::FunctionListOf(family);
    ASSERT_TRUE(list) << family;
    EXPECT_EQ(list->size(), rows) << family;
  }
}

TEST(FunctionGroupResolveQX600QX410, EveryTreeFunctionResolvesToItsOwnRow) {
  for (int family : {kQX600, kQX410}) {
    SCOPED_TRACE(family);
    const auto registered = models::FunctionListOf(family);
    ASSERT_TRUE(registered);
    const models::FunctionList& list = *registered;
    int unresolved = 0;
    for (const FunctionGroupRow& row : FunctionGroupTable(family)) {
      SCOPED_TRACE(row.name.toStdString());
      if (row.function < 0) {
        ++unresolved;
        continue;
      }
      ASSERT_LT(row.function, static_cast<int>(list.size()));
      const models::FunctionListRow& f = list[static_cast<std::size_t>(row.function)];
      EXPECT_EQ(f.name, row.name);
      EXPECT_EQ(row.elementFlags != 0, f.takesElement);
      EXPECT_EQ(row.orderFlags != 0, f.takesOrder);
    }
    EXPECT_EQ(unresolved, 0);
  }
}

TEST(FunctionGroupResolveQX600QX410, FunctionNumbersAndFlags) {
  struct Case {
    int family;
    const char* name;
    int function;
    int elementFlags;
    int orderFlags;
  };
  const Case cases[] = {
      // QX600: the tree's spellings of λ, WP-, q+ and F8, the harmonic and
      // phase-difference rows and the range rows at the end of the table.
      {kQX600, "Urms", 0, 0x3, 0},
      {kQX600, "PF", 13, 0x3, 0},
      {kQX600, "Phi", 14, 0x3, 0},
      {kQX600, "CfI", 22, 0x3, 0},
      {kQX600, "WPm", 26, 0x3, 0},
      {kQX600, "qp", 28, 0x3, 0},
      {kQX600, "η2", 33, 0, 0},
      {kQX600, "F01", 34, 0, 0},
      {kQX600, "F08", 41, 0, 0},
      {kQX600, "U(k)", 42, 0x3, 0xF000F},
      {kQX600, "Phdf(k)", 53, 0x3, 0xF000F},
      {kQX600, "Pthd", 56, 0x3, 0},
      {kQX600, "φUi-Ik", 61, 0x3, 0},
      {kQX600, "⊿F1", 62, 0, 0},
      {kQX600, "⊿F4", 65, 0, 0},
      {kQX600, "Urange", 66, 0x3, 0},
      {kQX600, "Irange", 67, 0x3, 0},
      // QX410: the plain U and I rows before their forms, the range rows,
      // MATH and TIME without element, the harmonic rows with order.
      {kQX410, "U", 0, 0x3, 0},
      {kQX410, "Urange", 6, 0, 0},
      {kQX410, "I", 7, 0x3, 0},
      {kQX410, "Irange", 13, 0, 0},
      {kQX410, "PF", 17, 0x3, 0},
      {kQX410, "Pmpeak", 26, 0x3, 0},
      {kQX410, "MATH", 27, 0, 0},
      {kQX410, "Time", 28, 0, 0},
      {kQX410, "qm", 34, 0x3, 0},
      {kQX410, "U(k)", 35, 0x3, 0xF000F},
      {kQX410, "Phi(k)", 39, 0x3, 0xF000F},
      {kQX410, "Phdf(k)", 44, 0x3, 0xF000F},
      {kQX410, "Uthd", 45, 0x3, 0},
      {kQX410, "Ithd", 46, 0x3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family << " " << c.name);
    const FunctionGroupRow* row = FindRow(c.family, c.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->function, c.function);
    EXPECT_EQ(row->elementFlags, c.elementFlags);
    EXPECT_EQ(row->orderFlags, c.orderFlags);
  }
}

}  // namespace

}  // namespace function_group_resolve_qx600_qx410_test
