#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "models/qx7300/CMeasureCalc.h"
#include "models/qx7300/CMotor.h"

// The special texts of measured values, the harmonic order names, the event
// value texts and the motor ranges of the QX7300.
namespace qx7300 {

// The value-format row of a numeric function: its over-range text kind
// (models::SpecialTextKind) and its limit in single precision.
struct ValueFormatRow {
  int kind = 0;
  float limit = 0.0f;
};
// The row of function 0 to 120; an empty row (kind 0, limit 0) outside.
ValueFormatRow ValueFormatEntry(int function);

// The special text of a value of a numeric function ("---------",
// "Error    ", "---O L---", "---O F---", "True", "False"), or the empty text
// when the value is to be shown as a number. The efficiency functions use
// the computation group's choices and the model's three sigma texts to tell
// an efficiency that has nothing to compute ("---------") from an error. A
// function beyond the table has no special text.
QString GetValueFormat(float value, int function, int order, const CMeasureCalc& calc,
                       const std::array<QString, 3>& sigmaTexts);

// Appends "Total" and "DC" when asked, then "1" .. the highest order.
void GetOrderNameList(QStringList& out, bool withTotal, int maxHarmonicOrder);
// Position of the name in the order-name list with total, -1 when absent.
int GetOrderNamePosition(const QString& name, int maxHarmonicOrder);

// The value text of an event function (59 to 66): 0 the event's false
// label, 1 its true label, 2 and 3 "0.000 " and "1.000 ", any other value
// as a number with three decimals.
QString GetEventValueText(float value, int function, const CMeasureCalc& calc);

// The range of a motor input: 0 speed, 1 torque (analog: linear-scale A x
// scaling; pulse: the upper or lower pulse range), 4 the Pm scaling, any
// other input 1.
float GetMotorRangeValue(int input, bool upper, const CMotor& motor);

}  // namespace qx7300
