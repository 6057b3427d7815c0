// The vector view on the models whose vector objects are the wiring units
// (ΣA, ΣB) and never a single element: a simulated QX603 and QX8504. The
// trace names the unit it draws and shows that unit's phase differences;
// a unit the wiring lacks says so. As QXSim starts them (with a unit), the
// pane shows the unit's values and the PLL frequency.
#include <gtest/gtest.h>

#include <array>

#include "SimRunWorld.h"
#include "framework/ui/Frames.h"
#include "instrument/CEquipment.h"
#include "measurement/MeasureViewSlots.h"
#include "models/qx600/RegisterQX600.h"
#include "models/qx8500/RegisterQX8500.h"
#include "support/FakeApp.h"
#include "views/CAssistantMeasureVector.h"
#include "views/CGraphWindow.h"

namespace {

struct UnitCase {
  const char* name;
  const char* model;
  int kind;
  QByteArray wiring;  // empty: the one QXSim starts with
  int object;
  QString firstLine;
  // The phase lines' element pairs and quantities (-1: the unit is missing).
  std::vector<std::tuple<int, int, int>> phases;
  // Every line carries a value: the phases, the elements' blocks (this
  // many) and the PLL frequency of the 50 Hz signal.
  int valueBlocks = 0;
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

class VectorUnitsOnSim : public SimRunWorld, public ::testing::WithParamInterface<UnitCase> {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    RegisterQX600Driver();
    RegisterQX8500Driver();
    modelKind = GetParam().kind;
  }
  void TearDown() override {
    if (view) view->DestroyWindow();  // a view deletes itself
    host.DestroyWindow();
    SimRunWorld::TearDown();
  }
  FakeApp app;
  fw::Wnd host;
  CAssistantMeasureVector* view = nullptr;
};

TEST_P(VectorUnitsOnSim, TheTraceNamesItsUnitAndShowsThatUnitsPhases) {
  const UnitCase& c = GetParam();
  QList<QByteArray> first;
  if (!c.wiring.isEmpty()) first << ":INP:WIR " + c.wiring;
  ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:") + c.model, QStringLiteral("/PORT:0")}, 1, "100.0E-03", first))
      << sim.errors().toStdString();
  EquipmentEntry entry;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
  CEquipment& model = *entry.Equipment;
  ASSERT_FALSE(model.IsVectorDrawExtend()) << "objects are the units";
  VectorViewSetting& s = cfg.MeasureViews.Vector[0];
  s = VectorViewSetting{};
  s.Trace[0] = 1;
  s.Object[0] = c.object;
  s.UMag[0] = s.IMag[0] = 1.0f;
  s.Numeric = 1;

  host.Create(0, fw::RECT{0, 0, 700, 560}, nullptr, 0, QStringLiteral("host"));
  view = new CAssistantMeasureVector;
  view->CreateView(&host, 1, nullptr);
  view->MoveWindow(0, 0, 700, 560);
  static_cast<fw::View*>(view)->OnInitialUpdate();
  ASSERT_EQ(Measure(0).StartMeasure(1), 0);
  ASSERT_TRUE(Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; }));
  Measure(0).StopMeasure(2);
  Serve([] { return true; });
  while (Measure(0).NumericInputCount() > 0)
    Measure(0).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
  view->SendMessage(fw::WM_VIEW_UPDATE);

  CGraphWindow& g = *view->Graph(0);
  g.Lock();
  const QString header = g.cornerText[0];
  const QString scale = g.centreText;
  g.Unlock();
  EXPECT_TRUE(header.startsWith(c.firstLine)) << header.toStdString();
  if (c.phases.empty()) {
    EXPECT_EQ(scale, QStringLiteral("****.****V\n****.****A\n"));
    return;
  }
  EXPECT_FALSE(scale.contains(QStringLiteral("****")));
  // Each phase line shows the value the model gives for this unit.
  std::uint16_t unit = static_cast<std::uint16_t>(c.object);
  int wiring = 0;
  const int e = model.GetElementRangeNext(&unit, &wiring);
  for (const auto& [i, j, q] : c.phases) {
    QString text;
    model.GetDisplayValue(q, e, c.object, e, &text, 0, -1);
    const QString name = QStringLiteral("φU%1-%2%3\t=\t")
                             .arg(i)
                             .arg(q == kVectorUiUj || q == kVectorUiUk ? QLatin1Char('U') : QLatin1Char('I'))
                             .arg(j);
    EXPECT_TRUE(header.contains(name)) << name.toStdString() << " in\n" << header.toStdString();
    // Where the model has a text for the value, the line shows it.
    if (text.trimmed() != QLatin1String("---------")) {
      EXPECT_TRUE(header.contains(name + text + QStringLiteral("\t°\n"))) << q << " " << text.toStdString();
    }
  }
  if (c.valueBlocks == 0) return;
  EXPECT_FALSE(header.contains(QStringLiteral("---------"))) << header.toStdString();
  const QString pllName = QStringLiteral("fPLL\t=\t");
  const qsizetype at = header.indexOf(pllName);
  ASSERT_GE(at, 0) << header.toStdString();
  EXPECT_NEAR(header.mid(at + pllName.size()).section(QLatin1Char('\t'), 0, 0).trimmed().toDouble(), 50.0, 0.5)
      << header.toStdString();
  g.Lock();
  const std::array<QString, 4> blocks = g.cornerText;
  g.Unlock();
  for (int k = 1; k <= c.valueBlocks; ++k) {
    EXPECT_TRUE(blocks[std::size_t(k)].contains(QStringLiteral("U%1(1)\t").arg(k)))
        << k << ": " << blocks[std::size_t(k)].toStdString();
    EXPECT_FALSE(blocks[std::size_t(k)].contains(QStringLiteral("---------")))
        << k << ": " << blocks[std::size_t(k)].toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Models, VectorUnitsOnSim,
    ::testing::Values(
        UnitCase{
            "Qx603SigmaA",
            "QX603",
            modelkind::QX600,
            "P3W4",
            0,
            QStringLiteral("Wiring Σ A\t=\t3P4W\n"),
            {{1, 2, kVectorUiUj}, {1, 3, kVectorUiUk}, {1, 1, kVectorUiIi}, {1, 2, kVectorUjIj}, {1, 3, kVectorUkIk}}},
        UnitCase{"Qx8504SigmaB",
                 "QX8504",
                 modelkind::QX8500,
                 "P1W3,P1W3",
                 1,
                 QStringLiteral("Wiring Σ B\t=\t1P3W\n"),
                 {{3, 4, kVectorUiUj}, {3, 3, kVectorUiIi}, {3, 4, kVectorUjIj}}},
        UnitCase{"Qx8504Unwired",
                 "QX8504",
                 modelkind::QX8500,
                 "P1W2,P1W2,P1W2,P1W2",
                 0,
                 QStringLiteral("Wiring Σ A\t=\t---------\n"),
                 {}},
        // As QXSim starts them.
        UnitCase{
            "Qx603AtStart",
            "QX603",
            modelkind::QX600,
            "",
            0,
            QStringLiteral("Wiring Σ A\t=\t3P4W\n"),
            {{1, 2, kVectorUiUj}, {1, 3, kVectorUiUk}, {1, 1, kVectorUiIi}, {1, 2, kVectorUjIj}, {1, 3, kVectorUkIk}},
            3},
        UnitCase{
            "Qx8504AtStart",
            "QX8504",
            modelkind::QX8500,
            "",
            0,
            QStringLiteral("Wiring Σ A\t=\t3P4W\n"),
            {{1, 2, kVectorUiUj}, {1, 3, kVectorUiUk}, {1, 1, kVectorUiIi}, {1, 2, kVectorUjIj}, {1, 3, kVectorUkIk}},
            3}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
