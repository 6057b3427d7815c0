#pragma once

#include <QString>

// One plotted quantity of a model's harmonic-list and bar views: the default
// scale limits, the symbol and its unit.
struct QuantityRow {
  double lower = 0.0;
  double upper = 0.0;
  QString name;
  QString unit;
  int scaleKind = 0;
  int reserved = 0;
};
