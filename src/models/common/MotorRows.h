#pragma once

// The rows of the motor group's settings that the families sending the
// same motor commands share: the auto ranges, the pulse ranges, the
// synchronous speed's source, the synchronization source and the torque
// rating points. A row holds its names, its query (and set template where
// every family sends it alike), its reply form and the motor option's
// gate; the family gives its fields with their limits, how it reads a
// switch or a source and how it sends one, and renames an operation where
// its errors read otherwise.

#include "models/common/GroupOps.h"

namespace models {

// Every motor setting needs the motor option.
inline bool MotorGate(const CEquipment& eq) { return eq.IsMotorEnable(); }

template <class R>
struct MotorRows {
  groups::Setting<R> speedAuto;  // the family sends the switch its way
  groups::Setting<R> speedPulseRange;
  groups::Setting<R> syncSpeed;    // the family reads and forms the source
  groups::Setting<R> synchronize;  // the family reads and forms the source
  groups::Setting<R> torqueAuto;   // the family sends the switch its way
  groups::Setting<R> torquePulseRange;
  // The torque rating's upper and lower points, each read as a torque and
  // a frequency; they are sent together.
  groups::Setting<R> torqueRateUpper;
  groups::Setting<R> torqueRateLower;
};

template <class R>
MotorRows<R> SharedMotorRows() {
  using groups::Setting;
  return {
      .speedAuto =
          Setting<R>{
              .queryName = "QuerySpeedAuto", .setName = "SetSpeedAuto", .query = ":MOT:SPE:AUTO?", .gate = MotorGate},
      .speedPulseRange = Setting<R>{.queryName = "QuerySpeedPulseRange",
                                    .setName = "SetSpeedPulseRange",
                                    .query = ":MOT:SPE:PRAN?",
                                    .set = ":MOT:SPE:PRAN %.4f,%.4f",
                                    .form = groups::Form::List,
                                    .gate = MotorGate},
      // A failed send of the synchronous speed names the speed type.
      .syncSpeed = Setting<R>{.queryName = "QuerySyncSpeed",
                              .setName = "SetSyncSpeed",
                              .query = ":MOT:SSP?",
                              .gate = MotorGate,
                              .sendName = "SetSpeedType"},
      .synchronize =
          Setting<R>{
              .queryName = "QuerySynchronize", .setName = "SetSynchronize", .query = ":MOT:SYNC?", .gate = MotorGate},
      .torqueAuto = Setting<R>{.queryName = "QueryTorqueAuto",
                               .setName = "SetTorqueAuto",
                               .query = ":MOT:TORQ:AUTO?",
                               .gate = MotorGate},
      .torquePulseRange = Setting<R>{.queryName = "QueryTorquePulseRange",
                                     .setName = "SetTorquePulseRange",
                                     .query = ":MOT:TORQ:PRAN?",
                                     .set = ":MOT:TORQ:PRAN %.4f,%.4f",
                                     .form = groups::Form::List,
                                     .gate = MotorGate},
      .torqueRateUpper = Setting<R>{.queryName = "QueryTorqueRate",
                                    .query = ":MOT:TORQ:RATE:UPP?",
                                    .form = groups::Form::List,
                                    .gate = MotorGate},
      .torqueRateLower = Setting<R>{.queryName = "QueryTorqueRate",
                                    .query = ":MOT:TORQ:RATE:LOW?",
                                    .form = groups::Form::List,
                                    .gate = MotorGate},
  };
}

}  // namespace models
