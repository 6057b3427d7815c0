#pragma once

#include <QString>

// One measurement function as the views and setup dialogs list it.
// Attributes: the function's option bits, plus 0x80000 when it takes no
// element and 0x100000 when it takes a harmonic order.
struct FunctionListItem {
  static constexpr int kNoElement = 0x80000;

  QString name;
  QString token;
  QString unit;
  int attributes = 0;
};
