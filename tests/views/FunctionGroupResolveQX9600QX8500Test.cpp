/*
 * Checks how the item tree's rows map to function numbers for families 0 and 4. The first test
 * walks each family's FunctionGroupTable and collects the numbers in a set, whose size must equal
 * that of the family's FunctionListOf. The second looks up sample rows by name through FindRow and
 * compares their number and whether they take an element or an order. The first would still pass
 * if two rows swapped numbers; the fixed numbers of the second catch that for the sampled names.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "models/common/ModelRegistry.h"
#include "views/NumericItemSelection.h"

namespace function_group_resolve_qx9600_qx8500_test {

using numitems::FunctionGroupRow;
using numitems::FunctionGroupTable;

namespace {

// Returns the first row with this name, or null. The pointer is used after the call, so
// FunctionGroupTable must hand out a table that outlives it. Names are decoded as UTF-8 because
// some hold characters such as λ or ⊿.
const FunctionGroupRow* FindRow(int family, const char* name) {
  for (const FunctionGroupRow& row : FunctionGroupTable(family)) {
    if (row.name == QString::fromUtf8(name)) return &row;
  }
  return nullptr;
}

}  // namespace

// Every function of the item tree is one row of the family's function list,
// and every row of the list is reachable from the tree exactly once.
TEST(FunctionGroupResolveQX9600QX8500, EveryTreeRowResolvesToItsOwnFunction) {
  const struct {
    int family;
    int functions;
  } cases[] = {{0, 91}, {4, 172}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.family);
    const auto list = models::FunctionListOf(c.family);
    // Must stay fatal and come first, since the next line dereferences the list.
    ASSERT_TRUE(list);
    ASSERT_EQ(static_cast<int>(list->size()), c.functions);
    std::set<int> seen;
    int unresolved = 0;
    for (const FunctionGroupRow& row : FunctionGroupTable(c.family)) {
      // Negative numbers stay out of the set, where they would count towards its size.
      if (row.function < 0) {
        ++unresolved;
        ADD_FAILURE() << "not measurable: " << row.name.toStdString();
        continue;
      }
      // insert().second is false when an earlier row already took the number.
      EXPECT_TRUE(seen.insert(row.function).second) << "twice: " << row.name.toStdString();
    }
    EXPECT_EQ(unresolved, 0);
    EXPECT_EQ(static_cast<int>(seen.size()), c.functions);
  }
}

// Function numbers are the instrument's row numbers: a shifted row would
// make every item after it measure the wrong quantity.
TEST(FunctionGroupResolveQX9600QX8500, FunctionNumbersAndFlags) {
  // Samples reach the last row of each family: 90 of 91 and 171 of 172. One extra row ahead of
  // "U(k)" in family 0 would turn its 49 into 50 while "F20" kept 48, which shows where the shift
  // begins.
  const struct {
    int family;
    const char* name;
    int function;
    bool element, order;
  } cases[] = {
      {0, "U", 0, true, false},           {0, "λ", 5, true, false},           {0, "φ", 6, true, false},
      {0, "Time", 16, true, false},       {0, "WQ", 24, true, false},         {0, "η1", 25, false, false},
      {0, "F01", 29, false, false},       {0, "F20", 48, false, false},       {0, "U(k)", 49, true, true},
      {0, "Phi(k)", 55, true, true},      {0, "Uhdf(k)", 58, true, true},     {0, "Xp(k)", 65, true, true},
      {0, "Uthd", 66, true, false},       {0, "hcf", 74, true, false},        {0, "φUi-Ik", 79, true, false},
      {0, "⊿F1", 80, false, false},       {0, "Pm", 88, false, false},        {0, "Urange", 89, true, false},
      {0, "Irange", 90, true, false},

      {4, "Urms", 0, true, false},        {4, "Irms", 5, true, false},        {4, "PF", 13, true, false},
      {4, "Phi", 14, true, false},        {4, "λfnd", 33, true, false},       {4, "ITime", 35, true, false},
      {4, "WPp", 37, true, false},        {4, "qm", 41, true, false},         {4, "η4", 47, false, false},
      {4, "F1", 48, false, false},        {4, "Event1", 68, false, false},    {4, "U(k)", 76, true, true},
      {4, "PF(k)", 81, true, true},       {4, "Phi(k)", 82, true, true},      {4, "Z(k)", 85, true, true},
      {4, "Phdf(k)", 92, true, true},     {4, "K-factor", 102, true, false},  {4, "φUk-Ik", 107, true, false},
      {4, "FreqPLL1", 108, false, false}, {4, "FreqPLL2", 109, false, false}, {4, "⊿PΣ", 118, true, false},
      {4, "Speed2", 124, false, false},   {4, "Pm4", 138, false, false},      {4, "EaM3I", 142, true, false},
      {4, "Aux8", 150, false, false},     {4, "RngU", 151, true, false},      {4, "RngTrq4", 160, false, false},
      {4, "RngAux8", 168, false, false},  {4, "TSSubsec", 171, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.family) + " " + c.name);
    const FunctionGroupRow* row = FindRow(c.family, c.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->function, c.function);
    // Only zero or non-zero counts here, not which flag bits are set.
    EXPECT_EQ(row->elementFlags != 0, c.element);
    EXPECT_EQ(row->orderFlags != 0, c.order);
  }
}

}  // namespace function_group_resolve_qx9600_qx8500_test
