#pragma once

#include <vector>

#include "models/common/ModelRegistry.h"

// The prime-block layouts of the families whose drivers share their tables
// here (QX410, QX8500, QX600, QX9600), with the model kinds of each. The
// model registry starts with them.
namespace models {

// Words per harmonic-list item: the small families, and the large ones
// (the QX7300 and the QX9600).
constexpr int kListItemWordsSmall = 52;
constexpr int kListItemWordsLarge = 502;

struct SharedModelLayout {
  std::vector<int> kinds;
  PrimeLayout layout;
};
const std::vector<SharedModelLayout>& SharedModelLayouts();

}  // namespace models
