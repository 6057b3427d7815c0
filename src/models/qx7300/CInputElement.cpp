#include "models/qx7300/CInputElement.h"

namespace qx7300 {

const std::set<double>& StandardLineFilterChoices() {
  static const std::set<double> choices = {0, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 300, 1000};
  return choices;
}

}  // namespace qx7300
