#pragma once

// Whether an instrument ranges automatically itself, asked through its panel
// parameter records; the auto-range thread pushes ranges only where these
// say no. Every check is false for an index without a registered model
// object, and a switch the instrument leaves unfilled reads as off.

// field 6: the voltage auto range of the element (from 0); field 2: the
// current auto range; any other field false (after the query).
bool IsRangeAutoOn(int equipment, int element, int field);
// fields 9 and 10: the first and second motor analog input of motor (from 0).
bool IsMotorRangeAutoOn(int equipment, int motor, int field);
// fields 7 and 8: the first and second auxiliary input of channel (from 0).
bool IsAuxRangeAutoOn(int equipment, int channel, int field);
// Motor/AUX record of motorNumber (1 or 2): part-A fields 6 and 24 are the
// speed and torque auto range of motor input pair subIndex (0 or 1), part-B
// field 6 the auto range of auxiliary channel subIndex; a field 0 asks
// nothing of that part.
bool IsMotorAuxRangeAutoOn(int equipment, int motorNumber, int partAField, int partBField, int subIndex);
