// The graph window: creation by kind bit, the instrument it shows, the
// trace table and the setters the update threads call.
#include <gtest/gtest.h>

#include "GraphViewsFixture.h"
#include "support/TestLog.h"

using namespace graphtest;

TEST(CGraphWindow, KindBitsPickTheKindAndItsStartValues) {
  Registry reg;
  FakeEquipment model;
  reg.Add(0, &model);
  StubView view;
  struct Case {
    fw::UINT id;
    bool created;
    GraphKind kind;
    int gridKind, xDivisions, yDivisions;
  } cases[] = {
      {0x100, true, GraphTrend, 2, 10, 8}, {0x203, true, GraphWave, 2, 10, 6}, {0x401, true, GraphBar, 0, 0, 4},
      {0x805, true, GraphVector, 2, 0, 0}, {0x300, true, GraphTrend, 2, 10, 8}, {0x0FF, false, GraphTrend, 2, 10, 10},
      {0x1000, false, GraphTrend, 2, 10, 10},
  };
  for (const Case& c : cases) {
    CGraphWindow w;
    EXPECT_EQ(w.Create(fw::WS_VISIBLE, fw::RECT{0, 0, 100, 80}, &view, c.id, 1002) != 0, c.created) << c.id;
    EXPECT_EQ(w.GetWidget() != nullptr, c.created) << c.id;
    EXPECT_EQ(w.kind, c.kind) << c.id;
    EXPECT_EQ(w.gridKind, c.gridKind) << c.id;
    EXPECT_EQ(w.xDivisions, c.xDivisions) << c.id;
    EXPECT_EQ(w.yDivisions, c.yDivisions) << c.id;
    EXPECT_EQ(w.pointCount, c.kind == GraphWave ? 1002u : 0u) << c.id;
    EXPECT_EQ(w.xSpan, c.kind == GraphWave ? 1002.0f : 100.0f) << c.id;
  }
}
