#pragma once

#include <QStringList>

namespace models {

// The sum-group names of an instrument with `elementCount` elements: "SIGMA",
// "SIGMB", ... for each pair of elements, and "SIGMA" even with one element
// (the name lists of the QX8500, QX600 and QX410 families).
void GetSigmaNameList(QStringList& out, int elementCount);

}  // namespace models
