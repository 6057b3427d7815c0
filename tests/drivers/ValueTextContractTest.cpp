// What every model driver's value texts keep: a measured zero reads as a
// zero, without an SI prefix, whatever range the digits are chosen from.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <memory>
#include <ostream>

#include "ContractDrivers.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelKindTable.h"
#include "support/FamilyCoverage.h"

namespace value_text_contract_test {
namespace {

using contract::Driver;

class ValueTextContract : public ::testing::TestWithParam<Driver> {};

TEST_P(ValueTextContract, AZeroHasNoPrefix) {
  const std::unique_ptr<CEquipment> eq = GetParam().make();
  const QRegularExpression prefixed(QStringLiteral("^\\s*-?[0-9.]+\\s*[a-zA-Z?]$"));
  int numbers = 0;
  // Small and large ranges, so that the digits come from the prefixed rows.
  for (const float range : {0.0f, 0.001f, 15.0f, 1000.0f, 5.0e6f}) {
    ScaledRangeArgs args;
    args.voltageRange = range;
    args.currentRange = range;
    for (int function = 0; function < 200; ++function) {
      args.function = function;
      const QString text = eq->GetValueText(0.0f, function, args, 0x20);
      if (text.isEmpty()) continue;
      SCOPED_TRACE(testing::Message() << "function " << function << ", range " << range);
      EXPECT_FALSE(prefixed.match(text).hasMatch()) << text.toStdString();
      bool number = false;
      text.trimmed().toDouble(&number);
      numbers += number ? 1 : 0;
    }
  }
  EXPECT_GT(numbers, 0) << "no function answered a zero with a number";
}

INSTANTIATE_TEST_SUITE_P(AllDrivers, ValueTextContract, ::testing::ValuesIn(contract::Drivers()),
                         [](const ::testing::TestParamInfo<Driver>& i) { return std::string(i.param.name); });

// The drivers cover every family of the kind table, or name why one is left
// out: a family added later keeps the same contract.
TEST(ValueTextContractDrivers, CoverEveryFamily) {
  std::vector<int> kinds;
  for (const Driver& d : contract::Drivers())
    for (const ModelKindRow& row : ModelKindRows())
      if (std::string(row.Name) == d.name) kinds.push_back(row.Kind);
  EXPECT_EQ(kinds.size(), contract::Drivers().size()) << "each driver is named after its kind's row";
  EXPECT_EQ(familycoverage::Missing(kinds, {{ModelFamily::PowerScope, "the power scope formats values as the base does"},
                                            {ModelFamily::SettingsOnly, "the settings-only models show no measured value"}}),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace value_text_contract_test
