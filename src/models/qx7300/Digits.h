#pragma once

#include <vector>

#include "models/common/DigitTable.h"

// How many decimals and which SI exponent the QX7300's values are shown with.
namespace qx7300 {

// The eight display-digit tables, by index 0 to 7 (2, 3 and 7 are one
// table); an index outside 0 to 7 has no table (empty).
const std::vector<models::DigitRow>& DisplayDigitTable(int index);
// The integration values' table (digit mode 6).
const std::vector<models::DigitRow>& IntegrationDigitTable();

// Beyond 100 times the range the value decides (table 0 with |value|),
// otherwise the range (table 4 with |range|). PickDigitsAlt differs only for
// a NaN: it stops at the first row where PickDigits runs to the end.
models::DigitPair PickDigits(double value, double range);
models::DigitPair PickDigitsAlt(double value, double range);
// Table 0 with the larger of |value| and |range|.
models::DigitPair PickDigitsOfLarger(double value, double range);
// The given table with |value|, a NaN stopping at the first row; an index
// outside 0 to 7 gives 0 decimals and exponent 0.
models::DigitPair PickDigitsFromTable(int index, double value);

}  // namespace qx7300
