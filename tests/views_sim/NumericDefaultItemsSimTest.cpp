// The numeric view with its default items on a simulated QX8504: every row
// names its function and the range rows show the ranges the instrument
// holds, also where the model's function list leaves out what its options
// do not offer.
#include <gtest/gtest.h>

#include "SimRunWorld.h"
#include "framework/ui/Frames.h"
#include "instrument/CEquipment.h"
#include "measurement/MeasureViewSlots.h"
#include "models/qx8500/RegisterQX8500.h"
#include "support/FakeApp.h"
#include "views/CAssistantMeasureNumeric.h"

namespace {

// The fixture keeps its own host window and view, and the test drives the whole run by hand:
// connect, load the settings, open the view, measure until two numeric messages have arrived,
// stop, and convert what is still queued. Only when the paint hook reports the newest update are
// the rows read. Each range row is then checked against the instrument's own answer, so the
// control connection has to stay open to the end.
class NumericDefaultItemsOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterQX8500Driver();
  }
  // The view pointer is still null if the test stopped before creating it. The view is closed
  // before the host it was created in, and the base is torn down last.
  void TearDown() override {
    if (view) view->DestroyWindow();  // a view deletes itself
    host.DestroyWindow();
    CMeasureViewBase::SetPaintHook(nullptr);
    SimRunWorld::TearDown();
  }
  FakeApp app;
  fw::Wnd host;
  CAssistantMeasureNumeric* view = nullptr;
};

TEST_F(NumericDefaultItemsOnSim, Qx8500RowsNameTheirFunctionsAndShowEveryElementsRange) {
  modelKind = modelkind::QX8500;
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:QX8504"), QStringLiteral("/PORT:0")}, 1, "100.0E-03"))
      << sim.errors().toStdString();
  // The view settings a new connection starts from.
  cfg.LoadMeasureViewSettings(QStringLiteral("dummy"), false, nullptr);
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  CEquipment& model = *entry.Equipment;
  ASSERT_FALSE(model.IsMotorEnable()) << "the list must leave out functions for the fault to show";

  std::vector<std::int64_t> painted;
  // The hook records the update number of each paint of slot 0, which is how the wait further down
  // knows that the rows are current.
  CMeasureViewBase::SetPaintHook([&](int slot, std::int64_t number, const CMeasureViewBase*) {
    if (slot == 0) painted.push_back(number);
  });
  host.Create(0, fw::RECT{0, 0, 800, 600}, nullptr, 0, QStringLiteral("host"));
  view = new CAssistantMeasureNumeric;
  view->CreateView(&host, 1, nullptr);
  view->OnInitialUpdate();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  Measure(0).StopMeasure(2);
  Serve([] { return true; });
  // Updates can still be queued after the stop. Converting until none is left makes GetLatestData
  // return the last one, whose number the painted rows must then match.
  while (Measure(0).NumericInputCount() > 0)
    Measure(0).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
  const CMeasureData newest = Measure(0).GetLatestData();
  ASSERT_TRUE(MeasureViewSlots::Get().Wake(0));
  ASSERT_TRUE(Serve([&] { return !painted.empty() && painted.back() == newest.primeNo; }));

  const auto& rows = view->Rows();
  const auto& items = view->Items();
  ASSERT_EQ(rows.size(), 12u);
  // Rows and items run in parallel: index m serves both, and the instrument's item for it is m +
  // 1.
  ASSERT_EQ(items.size(), rows.size());
  int ranges = 0;
  for (std::size_t m = 0; m < rows.size(); ++m) {
    SCOPED_TRACE(m + 1);
    const auto& r = rows[m];
    ASSERT_TRUE(r.hasItem);
    EXPECT_FALSE(r.texts[1].isEmpty()) << "a row with an item names its function";
    // The function index is asked of the model, and rows with other functions need no more than a
    // name.
    if (items[m].function != model.GetFunctionIndex313()) continue;
    ++ranges;
    EXPECT_EQ(r.texts[1], QStringLiteral("Urange"));
    EXPECT_EQ(r.texts[7], QStringLiteral("V"));
    const int e = items[m].element;
    const QByteArray n = QByteArray::number(m + 1);
    // The instrument measures nothing for a range row.
    EXPECT_EQ(Control(0).query(":NUM:NORM:ITEM" + n + "?").trimmed(), "NONE");
    // Element indices are zero-based, so 0 asks for ELEM1. Indices from the element count upwards
    // are sum groups, which have no range to query and must show dashes.
    if (e >= model.GetElementCount()) {
      EXPECT_EQ(r.texts[4], QStringLiteral("---------")) << "a sum group has no range of its own";
      continue;
    }
    const QByteArray range = Control(0).query(":INP:VOLT:RANG:ELEM" + QByteArray::number(e + 1) + '?').trimmed();
    bool ok = false;
    // A text that is no number converts to 0, so the flag is checked as well to tell a shown range
    // from dashes.
    EXPECT_FLOAT_EQ(r.texts[4].trimmed().toFloat(&ok), range.toFloat()) << r.texts[4].toStdString();
    EXPECT_TRUE(ok) << "element " << e + 1 << " shows its range";
  }
  // The count proves that the range checks ran, since the loop would also pass if no row had the
  // range function.
  EXPECT_EQ(ranges, 6);
}

}  // namespace
