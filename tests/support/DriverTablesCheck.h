#pragma once

// What a driver's registration leaves in the model registry: a prime-block
// layout for each of its kinds and its numeric function list, row for row,
// at its function-table index.

#include <gtest/gtest.h>

#include <QString>

#include <initializer_list>
#include <vector>

#include "models/common/ModelRegistry.h"
#include "models/common/NumericFunctionLists.h"

inline void ExpectDriverTables(std::initializer_list<int> kinds, int tableIndex,
                               const std::vector<models::NumericFunctionRow>& list) {
  for (const int kind : kinds) {
    const auto tables = models::ModelTablesOf(kind);
    ASSERT_TRUE(tables) << "kind " << kind;
    EXPECT_FALSE(tables->primeLayout.empty()) << "kind " << kind;
  }
  const auto registered = models::FunctionListOf(tableIndex);
  ASSERT_TRUE(registered) << "table " << tableIndex;
  ASSERT_EQ(registered->size(), list.size());
  for (std::size_t k = 0; k < list.size(); ++k) {
    EXPECT_EQ((*registered)[k].name, QString::fromUtf8(list[k].name)) << k;
    EXPECT_EQ((*registered)[k].takesElement, list[k].takesElement) << k;
    EXPECT_EQ((*registered)[k].takesOrder, list[k].takesOrder) << k;
  }
}
