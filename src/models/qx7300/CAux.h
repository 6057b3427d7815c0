#pragma once

#include <QString>
#include <array>

namespace qx7300 {

// The two auxiliary analogue inputs AUX1 and AUX2; entry k is AUX k + 1.
class CAux {
 public:
  struct Entry {
    QString Name;                         // input name shown by the instrument
    QString Unit;                         // unit text of the scaled value
    double Scaling = 0.0;
    int Auto = 0;                         // auto range: 1 on
    int Range = 0;                        // position in the AUX range list
    double Avalue = 0.0;                  // linear-scale coefficient A
    double Bvalue = 0.0;                  // linear-scale coefficient B
    std::array<double, 4> Calculate{};    // P1X, P1Y, P2X, P2Y
    int FilterLine = 0;                   // position in the line-filter list
  };

  std::array<Entry, 2> Entries{};
};

}  // namespace qx7300
