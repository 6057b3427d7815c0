#pragma once

#include <QString>

#include <vector>

// What the trend setup dialog knows of each trend function of a model
// family: whether it is measured per element, per sigma group, both or
// neither. One table per family, in the order of the family's numeric
// function table (the row's id is the function number the instrument
// stores), chosen by CEquipment::GetFunctionTableIndex (0 the QX8500
// family, 1 the QX7300, 2 the QX600, 3 the QX410 family and the other
// kinds, 4 the QX9600) and built from the numeric function list that the
// model's driver registered for that index (models::FunctionListOf).
struct TrendFunctionRule {
  int category = 0;      // 0 basic, 1 harmonic, 2 delta computation, 3 motor, 4 auxiliary input
  QString name;          // the function's display name
  int id = 0;            // the function number
  int elementFlags = 0;  // kPerElement | kPerSigma
  int attributes = 0;    // kAttrElement, kAttrOrder
};

class TrendFunctionRuleTable {
 public:
  static constexpr int kPerElement = 0x1;
  static constexpr int kPerSigma = 0x2;
  static constexpr int kAttrElement = 0x1;
  static constexpr int kAttrOrder = 0xF0004;

  // The table of a family; an index without a registered list gives the
  // table of family 3.
  static const std::vector<TrendFunctionRule>& Table(int family);
  static constexpr int kDefaultFamily = 3;
  // The element flags of a function id in a family's table; a function
  // without a row counts as having every flag.
  static int ElementFlags(int family, int functionId);
};
