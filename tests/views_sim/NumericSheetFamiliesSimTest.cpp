// The numeric sheet on a simulated instrument of each model family: after
// an update every item row shows the value of the snapshot the view read,
// as a number, and each range row shows the range the instrument answers.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <optional>

#include "BarMatrixSimWorld.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "instrument/EquipmentFactory.h"
#include "instrument/ModelAbilities.h"
#include "support/SimProfileNeeds.h"
#include "views/CAssistantMeasureNumeric.h"

namespace {

struct Family {
  const char* name;  // the simulator's profile, and the instance's name
  int kind;
  const char* options;
  // The range query of element n ("%d"), empty: the family shows no range
  // items.
  const char* voltageRange;
  const char* currentRange;
};

// The profiles the families' test folders put in the suite
// (tests/drivers/<folder>/<Folder>Profiles.cpp), in the simulator's order.
std::vector<Family> Families() {
  std::vector<Family> out;
  for (const simprofiles::Needs& n : simprofiles::TakenBy(&simprofiles::Needs::numericSheet))
    out.push_back(
        {n.profile, sim::FindProfile(n.profile)->kind, "", n.numericSheet.voltageRange, n.numericSheet.currentRange});
  return out;
}

// A shown value as a number: the digits, then an SI prefix letter or a
// blank; with the half step of its last digit. None when it is no number.
struct Shown {
  double value = 0.0;
  double halfStep = 0.0;
};
std::optional<Shown> ParseShown(const QString& text) {
  // An elapsed time: hours, minutes, seconds with hundredths.
  static const QRegularExpression time(QStringLiteral("^\\s*(\\d+):(\\d\\d):(\\d\\d\\.\\d\\d)\\s*$"));
  if (const QRegularExpressionMatch t = time.match(text); t.hasMatch())
    return Shown{t.captured(1).toDouble() * 3600 + t.captured(2).toDouble() * 60 + t.captured(3).toDouble(), 0.005};
  static const QRegularExpression form(QStringLiteral("^\\s*(-?\\d+)(?:\\.(\\d*))?([pnumkMGT]?)\\s*$"));
  const QRegularExpressionMatch m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // The blank stands for the unit itself, between milli and kilo.
  static const QString prefixes = QStringLiteral("pnum kMGT");
  const qsizetype p = m.captured(3).isEmpty() ? -1 : prefixes.indexOf(m.captured(3));
  const double scale = p < 0 ? 1.0 : std::pow(10.0, 3.0 * double(p) - 12.0);
  const QString digits = m.captured(1) + QLatin1Char('.') + m.captured(2);
  return Shown{digits.toDouble() * scale, 0.5 * std::pow(10.0, -double(m.captured(2).size())) * scale};
}

class NumericSheetFamilies : public BarMatrixSimWorld, public ::testing::WithParamInterface<Family> {
 protected:
  void SetUp() override {
    BarMatrixSimWorld::SetUp();
    RegisterModelDrivers();
  }
  // Runs until the view has painted a snapshot, stops, and leaves the
  // newest snapshot in `snapshot` and the rows showing it.
  bool UpdateShown() {
    messages.clear();
    if (Measure(0).StartMeasure(1) != 0) return false;
    const bool measured = Serve([&] { return Count(fw::WM_MEASURE_NUMERIC) >= 2; });
    Measure(0).StopMeasure(2);
    Serve([] { return true; });
    if (!measured) return false;
    while (Measure(0).NumericInputCount() > 0)
      Measure(0).ConvertMeasureData(static_cast<int>(fw::WM_MEASURE_NUMERIC), false);
    snapshot = Measure(0).GetLatestData();
    return !snapshot.values.empty() && WakeAndPaint(0);
  }
  CEquipment& Model() {
    EquipmentEntry entry;
    EXPECT_TRUE(cfg.GetEquipmentEntry(0, entry) && entry.Equipment);
    return *entry.Equipment;
  }
  // The range the instrument answers for element e (from 0).
  double InstrumentRange(const char* query, int e) {
    return Control(0).query(QString::asprintf(query, e + 1).toLatin1()).trimmed().toDouble();
  }
};

TEST_P(NumericSheetFamilies, EachRowShowsItsValueAndTheRangeRowsTheInstrumentsRanges) {
  const Family& f = GetParam();
  modelKind = f.kind;
  QStringList args = {QStringLiteral("/EQ:") + QLatin1String(f.name), QStringLiteral("/PORT:0")};
  if (*f.options) args << QStringLiteral("/OPT:") + QLatin1String(f.options);
  ASSERT_TRUE(StartAndConnect(args, 1, "500.0E-03")) << sim.errors().toStdString();
  // Every function of every set on 200 rows.
  NumericViewSetting& s = cfg.MeasureViews.Numeric;
  s = NumericViewSetting{};
  s.Items = 3;
  for (int& word : s.FuctionColum) word = -1;
  s.TextColor = 0x000000, s.BackColor = 0xFFFFFF;
  auto& v = Open<CAssistantMeasureNumeric>();
  ASSERT_EQ(v.SendMessage(fw::WM_QUERY_MEASURE_START, 0, 1), 1);
  ASSERT_TRUE(UpdateShown());

  const DataLayout layout = Measure(0).GetDataLayout();
  const std::vector<CAssistantMeasureNumeric::Row>& rows = v.Rows();
  int numbers = 0, ranges = 0;
  for (std::size_t m = 0; m < rows.size(); ++m) {
    const CAssistantMeasureNumeric::Row& r = rows[m];
    if (!r.hasItem) continue;
    SCOPED_TRACE(testing::Message() << "row " << m + 1 << " " << r.texts[1].toStdString() << " "
                                    << r.texts[2].toStdString() << ": " << r.texts[4].toStdString());
    const std::optional<Shown> shown = ParseShown(r.texts[4]);
    if (r.range != CAssistantMeasureNumeric::RangeNone) {
      ASSERT_TRUE(*f.voltageRange);
      const int element = std::max(0, v.Items()[m].element);
      // A sum group's range is no range of the instrument's.
      if (element >= Model().GetElementCount()) continue;
      ASSERT_TRUE(shown);
      const double range =
          InstrumentRange(r.range == CAssistantMeasureNumeric::RangeVoltage ? f.voltageRange : f.currentRange, element);
      EXPECT_NEAR(shown->value, range, shown->halfStep + 1e-9 * range);
      ++ranges;
      continue;
    }
    const std::size_t at = std::size_t(layout.NumericItemPos) + m;
    ASSERT_LT(at, snapshot.values.size());
    const float value = snapshot.values[at];
    // The instruments' markers (no data, error, over-range) show as texts.
    if (!std::isfinite(value) || std::fabs(value) > 9.9E36f) continue;
    ASSERT_TRUE(shown) << "a measured value shows as a number";
    EXPECT_NEAR(shown->value, value, shown->halfStep + 1e-6 * std::fabs(value));
    ++numbers;
  }
  EXPECT_GE(numbers, 20);
  if (*f.voltageRange) {
    EXPECT_GE(ranges, 2) << "the sets hold the range items";
  }
}

INSTANTIATE_TEST_SUITE_P(Families, NumericSheetFamilies, ::testing::ValuesIn(Families()),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

// Every measuring family is in the suite, or its test folder says why not.
TEST(NumericSheetFamiliesProfiles, CoverEveryFamily) {
  EXPECT_EQ(simprofiles::Stale(), std::vector<std::string>{});
  EXPECT_EQ(simprofiles::Uncovered(
                &simprofiles::Needs::numericSheet, simprofiles::Measures,
                {familycoverage::kPowerScopeAsBase}),
            std::vector<std::string>{});
}

}  // namespace
