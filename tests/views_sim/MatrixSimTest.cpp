// The numeric matrix view on a simulated QX7300E: each element's U, I and
// P cell is the model's text of the value the instrument served for it; and
// on each family, the sigma column shows the sum unit's values, and every
// title and value shows whole in narrow panes in both languages.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QRegularExpression>

#include <cmath>
#include <optional>

#include "BarMatrixSimWorld.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "support/DialogLayout.h"
#include "support/SimProfileNeeds.h"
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

namespace {

// A family with a wiring whose first unit is the elements `unit`, as the
// matrix names its columns.
struct MatrixFamily {
  const char* name;
  int kind;
  const char* wiring;  // sent before the connection, empty: the start wiring
  const char* unit;
};

// The profiles the families' test folders put in the suite
// (tests/drivers/<folder>/<Folder>Profiles.cpp), in the simulator's order.
std::vector<MatrixFamily> TakenFamilies() {
  std::vector<MatrixFamily> out;
  for (const simprofiles::Needs& n : simprofiles::TakenBy(&simprofiles::Needs::matrix))
    out.push_back({n.profile, sim::FindProfile(n.profile)->kind, n.matrix.wiring, n.matrix.unit});
  return out;
}

// A shown number ("11.180k", "33.54 "), with the half step of its last digit.
std::optional<std::pair<double, double>> ShownNumber(const QString& text) {
  static const QRegularExpression form(QStringLiteral("^\\s*(-?\\d+)(?:\\.(\\d*))?([pnumkMGT]?)\\s*$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  static const QString prefixes = QStringLiteral("pnum kMGT");
  const qsizetype p = m.captured(3).isEmpty() ? -1 : prefixes.indexOf(m.captured(3));
  const double scale = p < 0 ? 1.0 : std::pow(10.0, 3.0 * double(p) - 12.0);
  const double value = (m.captured(1) + QLatin1Char('.') + m.captured(2)).toDouble() * scale;
  return std::make_pair(value, 0.5 * std::pow(10.0, -double(m.captured(2).size())) * scale);
}

class MatrixFamilies : public BarMatrixSimWorld, public ::testing::WithParamInterface<MatrixFamily> {
 protected:
  void SetUp() override {
    BarMatrixSimWorld::SetUp();
    RegisterModelDrivers();
  }
  // The family's instrument connected and measured, its matrix showing the
  // last update.
  void ShowMeasured(CAssistantMeasureNumericMatrix*& out) {
    const MatrixFamily& f = GetParam();
    modelKind = f.kind;
    QList<QByteArray> first;
    if (*f.wiring) first << f.wiring;
    ASSERT_TRUE(StartAndConnect({QStringLiteral("/EQ:") + QLatin1String(f.name), QStringLiteral("/PORT:0")}, 1,
                                "500.0E-03", first))
        << sim.errors().toStdString();
    MatrixViewSetting& s = cfg.MeasureViews.Matrix[0];
    s = MatrixViewSetting{};
    s.ColWidth[0] = -1;
    s.Font = 12 << 16;
    s.BackColor = 0xFFFFFF;
    auto& v = Open<CAssistantMeasureNumericMatrix>();
    messages.clear();
    ASSERT_EQ(Measure(0).StartMeasure(1), 0);
    const bool measured = Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; });
    Measure(0).StopMeasure(2);
    Serve([] { return true; });
    ASSERT_TRUE(measured);
    while (Measure(0).NumericInputCount() > 0)
      Measure(0).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
    snapshot = Measure(0).GetLatestData();
    ASSERT_FALSE(snapshot.values.empty());
    ASSERT_TRUE(WakeAndPaint(CAssistantMeasureNumericMatrix::kSlot));
    out = &v;
  }
};

}  // namespace

// The sigma column shows the sum unit's values: its active power is the sum
// of its elements' powers in the same row.
TEST_P(MatrixFamilies, SigmaColumnShowsTheSumOfTheUnitsPowers) {
  const MatrixFamily& f = GetParam();
  CAssistantMeasureNumericMatrix* v = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowMeasured(v));

  fw::ListCtrl& list = v->List();
  const auto columnOf = [&](const QString& title) {
    for (int c = 0; c < list.GetColumnCount(); ++c)
      if (list.GetColumnTitle(c) == title) return c;
    return -1;
  };
  QStringList titles;
  for (int c = 0; c < list.GetColumnCount(); ++c) titles << list.GetColumnTitle(c);
  const int sigma = columnOf(QStringLiteral("SIGMA"));
  ASSERT_GE(sigma, 0) << titles.join(QLatin1Char('|')).toStdString();
  int row = -1;
  for (int r = 0; r < list.GetItemCount(); ++r)
    if (list.GetItemText(r, 0) == QStringLiteral("P")) row = r;
  ASSERT_GE(row, 0);
  double sum = 0.0, tolerance = 0.0;
  for (const QString& e : QString::fromLatin1(f.unit).split(QLatin1Char(','))) {
    const int c = columnOf(QStringLiteral("Element") + e);
    ASSERT_GE(c, 0) << titles.join(QLatin1Char('|')).toStdString();
    const auto shown = ShownNumber(list.GetItemText(row, c));
    ASSERT_TRUE(shown) << list.GetItemText(row, c).toStdString();
    ASSERT_GT(std::fabs(shown->first), 0.0) << "element " << e.toStdString();
    sum += shown->first;
    tolerance += shown->second;
  }
  const auto shown = ShownNumber(list.GetItemText(row, sigma));
  ASSERT_TRUE(shown) << list.GetItemText(row, sigma).toStdString();
  EXPECT_NEAR(shown->first, sum, tolerance + shown->second + 1e-4 * std::fabs(sum))
      << list.GetItemText(row, sigma).toStdString();
}

// In the pane of a wide window and in narrow tiles, in both languages, the
// matrix shows every title and every value whole: where the whole titles
// do not fit, the element columns scroll while the function and units
// columns keep their place at the left, in view.
TEST_P(MatrixFamilies, EveryTitleAndValueShowsWholeInNarrowPanesInBothLanguages) {
  CAssistantMeasureNumericMatrix* v = nullptr;
  ASSERT_NO_FATAL_FAILURE(ShowMeasured(v));
  fw::ListCtrl& list = v->List();
  const auto* header = list.GetWidget()->findChild<QHeaderView*>();
  ASSERT_NE(header, nullptr);
  ASSERT_GT(list.GetColumnCount(), 3);
  for (const bool japanese : {false, true}) {
    std::optional<dlglayout::JapaneseTexts> texts;
    if (japanese) texts.emplace();
    v->SendMessage(fw::WM_LANGUAGE_CHANGED);
    for (const int width : {900, 380, 260}) {
      SCOPED_TRACE(testing::Message() << (japanese ? "Japanese " : "English ") << width << " px");
      v->MoveWindow(0, 0, width, 200);
      Serve([] { return true; });
      EXPECT_EQ(list.GetColumnTitle(0), japanese ? QStringLiteral("ファンクション") : QStringLiteral("Function"));
      EXPECT_EQ(dlglayout::CutTitles(header), std::vector<int>{});
      EXPECT_TRUE(dlglayout::CutCells(list).isEmpty()) << dlglayout::CutCells(list).join('\n').toStdString();
      EXPECT_EQ(header->sectionPosition(0) - header->offset(), 0);
      EXPECT_LE(header->sectionPosition(1) + header->sectionSize(1), header->viewport()->width());
      dlglayout::SavePicture(*v, QStringLiteral("matrix-sim-%1-%2-%3")
                                     .arg(QLatin1String(GetParam().name))
                                     .arg(width)
                                     .arg(japanese ? "ja" : "en"));
    }
  }
  v->SendMessage(fw::WM_LANGUAGE_CHANGED);
}

INSTANTIATE_TEST_SUITE_P(Families, MatrixFamilies, ::testing::ValuesIn(TakenFamilies()),
                         [](const ::testing::TestParamInfo<MatrixFamily>& info) {
                           return std::string(info.param.name);
                         });

// Every measuring family is in the suite, or its test folder says why not.
TEST(MatrixFamiliesProfiles, CoverEveryFamily) {
  EXPECT_EQ(simprofiles::Stale(), std::vector<std::string>{});
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::matrix, simprofiles::Measures,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}
