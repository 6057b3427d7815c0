/*
 * Parses both texts before comparing, so order follows value, not spelling.
 */
#include "models/common/NumericText.h"

#include "framework/Numbers.h"

int CompareNumericText(QString a, QString b) {
  const double x = fw::atof(a);
  const double y = fw::atof(b);
  if (x < y) return -1;
  if (x > y) return 1;
  return 0;
}
