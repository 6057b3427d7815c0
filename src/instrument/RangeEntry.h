#pragma once

#include <QString>

// One row of a model's voltage or current range table, and one entry of the
// range lists that the models hand to panels and views. The fields keep the
// values each model's table gives (0-based or 1-based as that model numbers
// them); panels treat `row` as an opaque id to hand back to the model and do
// no arithmetic on `position`.
struct RangeEntry {
  int row = 0;            // the row's own index in its table
  int position = 0;       // position inside its group (the AUTO row follows the last range)
  QString label;          // the name shown to the user ("1.5V", "Ext 50mV", "AUTO")
  QString command;        // the range as commands and replies write it ("1.5E+00")
  QString number;         // the label's number without its unit ("1.5")
  float value = 0.0f;     // volts or amperes (sensor rows: volts of the sensor output)
  int unitCode = 0;       // 1 A, 3 mA, 4 V, 6 mV
  int enableMask = 0;     // model bits; 0 in a table's terminating row
  int groupFlags = 0;     // crest factor, module, sensor and AUTO bits; 0 in the terminating row
};
