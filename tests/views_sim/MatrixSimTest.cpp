// The numeric matrix view on a simulated QX7300E: each element's U, I and
// P cell is the model's text of the value the instrument served for it.
#include <gtest/gtest.h>

#include <cmath>

#include "BarMatrixSimWorld.h"
#include "instrument/CEquipment.h"
#include "views/CAssistantMeasureNumericMatrix.h"

namespace {

class MatrixOnSim : public BarMatrixSimWorld {};

float Word(const CMeasureData& d, int at) {
  return at >= 0 && at < static_cast<int>(d.values.size()) ? d.values[static_cast<size_t>(at)] : NAN;
}

}  // namespace

TEST_F(MatrixOnSim, CellsAreTheModelsTextsOfTheServedValues) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  MatrixViewSetting& s = cfg.MeasureViews.Matrix[0];
  s = MatrixViewSetting{};
  s.ColWidth[0] = -1;
  s.Font = 12 << 16;
  auto& v = Open<CAssistantMeasureNumericMatrix>();
  ASSERT_TRUE(SingleUpdate());
  ASSERT_TRUE(WakeAndPaint(CAssistantMeasureNumericMatrix::kSlot));
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  CEquipment& model = *entry.Equipment;

  // Rows U, I, P; their words in an element's block: Urms, Irms, P.
  const struct {
    int row;
    int word;
  } rows[] = {{0, 0}, {1, 5}, {2, 10}};
  fw::ListCtrl& list = v.List();
  int checked = 0;
  for (int e = 0; e < 4; ++e) {
    const QString title = QStringLiteral("Element%1").arg(e + 1);
    int column = -1;
    for (int c = 0; c < list.GetColumnCount(); ++c)
      if (list.GetColumnTitle(c) == title) column = c;
    ASSERT_GE(column, 0) << title.toStdString();
    ScaledRangeArgs record;
    record.element = e;
    record.voltageRange = std::fabs(Word(snapshot, simblock::kVoltageRecord + 3 * e + 2));
    record.currentRange = std::fabs(Word(snapshot, simblock::kCurrentRecord + 3 * e + 2));
    record.terminal = static_cast<int>(Word(snapshot, simblock::kCurrentRecord + 3 * e + 1));
    for (const auto& r : rows) {
      record.function = r.row;
      const float served = Word(snapshot, simblock::kElements + simblock::kElementWords * e + r.word);
      const QString expected = model.GetValueText(served, r.row, record, 0x10000);
      EXPECT_EQ(list.GetItemText(r.row, column), expected) << title.toStdString() << " row " << r.row;
      EXPECT_NE(expected, QStringLiteral("---------"));
      ++checked;
    }
  }
  EXPECT_EQ(checked, 12);
  // The served voltage of element 1 as the instrument reports it in text.
  Control(0).send(":NUM:NORM:ITEM1 URMS,1");
  const std::vector<double> served = ServedValues(":NUM:NORM:VAL?");
  ASSERT_FALSE(served.empty());
  EXPECT_NEAR(Word(snapshot, simblock::kElements), served[0], std::fabs(served[0]) * 2e-5);
}

TEST_F(MatrixOnSim, ARepaintSendsNoCommand) {
  ASSERT_TRUE(Start()) << sim.errors().toStdString();
  auto& v = Open<CAssistantMeasureNumericMatrix>();
  ASSERT_TRUE(SingleUpdate());
  ASSERT_TRUE(WakeAndPaint(CAssistantMeasureNumericMatrix::kSlot));
  const int before = Commands();
  v.List().RedrawWindow();
  v.RedrawWindow();
  v.SendMessage(fw::WM_VIEW_REFRESH);
  Serve([] { return true; });
  EXPECT_EQ(Commands(), before);
}
