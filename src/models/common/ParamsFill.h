#pragma once

// What the models' panel pairs share when they fill and read a record and
// when they refuse a value (choices by text: models/common/ParamChoice.h).

#include <QString>
#include <QStringList>

#include "instrument/CEquipment.h"
#include "instrument/ParamItem.h"
#include "models/common/PanelRows.h"
#include "models/common/ParamChoice.h"

namespace records::params {

// Field n (from 1) is selected by the mask.
inline bool Has(int mask, int field) { return (mask & (1 << field)) != 0; }

// The element a per-element pair works on: 1 to the element count, else 0
// (no element: a record of a larger instrument names elements this one lacks).
inline int PanelElement(const CEquipment& eq, int element) {
  return element >= 1 && element <= eq.GetElementNum(false) ? element : 0;
}

// A selection list of the texts, `current` selected.
inline void FillTexts(ParamItem& item, const QStringList& texts, int current) { panel::FillList(item, texts, current); }

// A real value with its limits.
inline void FillReal(ParamItem& item, double value, double min, double max) { panel::FillReal(item, 7, value, min, max); }

// Three entries [value, lower, upper] of the given kind.
using panel::FillInt;
using panel::FillReal;

// A value field's new value: its first entry, 0 when the list is empty.
inline double FirstReal(const ParamItem& item) { return item.Count() > 0 ? item.GetRealValue() : 0.0; }

// The signal sources of n elements: "U1", "I1", ... "Un", "In".
inline QStringList ElementSources(int n) {
  QStringList texts;
  for (int e = 1; e <= n; ++e) texts << QStringLiteral("U%1").arg(e) << QStringLiteral("I%1").arg(e);
  return texts;
}

// "Element1" .. "Elementn", then "SigmaA" (n >= 2), "SigmaB" (n >= 4),
// "SigmaC" (n >= 6).
inline QStringList ElementSigmaTexts(int elements) {
  const int n = elements < 0 ? 0 : elements;
  QStringList out;
  for (int k = 1; k <= n; ++k) out << QStringLiteral("Element%1").arg(k);
  if (n >= 2) out << QStringLiteral("SigmaA");
  if (n >= 4) out << QStringLiteral("SigmaB");
  if (n >= 6) out << QStringLiteral("SigmaC");
  return out;
}

// Refuses a record value of model `className`'s Set `operation` (logged; 1).
inline int Refuse(const char* className, const char* operation) {
  return models::RefuseParameter(className, operation);
}

}  // namespace records::params
