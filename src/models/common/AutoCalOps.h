#pragma once

class CEquipment;

// The auto calibration of the integration groups of the QX8500 and QX600
// families: one number, ":INTEG:ACAL", read back after a set.
namespace models::autocal {

// ":INTEG:ACAL?" into autoCal; "QueryAutoCal::Error" when it fails.
int QueryAutoCal(CEquipment& eq, int id, int& autoCal);
// ":INTEG:ACAL %d", then QueryAutoCal; "SetAutoCal::SendData Error".
int SetAutoCal(CEquipment& eq, int id, int& autoCal);

}  // namespace models::autocal
