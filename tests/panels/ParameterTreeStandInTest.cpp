#include <gtest/gtest.h>

#include "panels/base/ParameterTree.h"

namespace parameter_tree_stand_in_test {

namespace {

// A panel that loads before the setting mode's tree exists must find no
// group and no cell, and must not crash; a registered tree takes over and
// unregistering gives the stand-in back.
TEST(ParameterTreeStandIn, FindsNothingUntilATreeRegisters) {
  ParameterTree* standIn = GetParameterTreeView();
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn->AddGroupItem(QStringLiteral("Averaging"), 7), nullptr);
  QString out = QStringLiteral("kept");
  EXPECT_FALSE(standIn->GetItemValue(7, -1, 1, 0, 0, &out));
  EXPECT_EQ(out, QStringLiteral("kept"));

  ParameterTree* other = reinterpret_cast<ParameterTree*>(0x1000);
  RegisterParameterTreeView(other);
  EXPECT_EQ(GetParameterTreeView(), other);
  RegisterParameterTreeView(nullptr);
  EXPECT_EQ(GetParameterTreeView(), standIn);
}

}  // namespace

}  // namespace parameter_tree_stand_in_test
