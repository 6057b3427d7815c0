#pragma once

// The command rows of the computation group that the families sending the
// same commands share: the efficiency formulas, the user-defined
// efficiencies, the frequency items, the apparent and reactive power
// formula, the averaging and the phase display. A row holds its names, its
// query and set templates and the suffix of a failed send; each family
// gives it its index, its gate and the hooks that read and form the values
// its record keeps its own way.

#include "models/common/GroupOps.h"

namespace models {

// The phase display's choices on every family.
inline constexpr groups::Token kMeasurePhases[] = {{"180", "180 Lead/Lag"}, {"360", "360 degrees"}};

template <class R>
struct MeasureCalcCommandRows {
  groups::Setting<R> eta;            // index: the formulas
  groups::Setting<R> udef;           // index: the user-defined efficiencies
  groups::Setting<R> frequencyItem;  // index and gate: the items
  groups::Setting<R> sqFormula;
  groups::Setting<R> averageCount;
  groups::Setting<R> averageType;  // fields: the type the record keeps
  groups::Setting<R> phase;
};

template <class R>
MeasureCalcCommandRows<R> SharedMeasureCalcCommandRows() {
  using groups::Setting;
  return {
      .eta = Setting<R>{.queryName = "QueryEfficiencyEta",
                        .setName = "SetEfficiencyEta",
                        .query = ":MEAS:EFF:ETA%d?",
                        .setError = "::Error"},
      .udef = Setting<R>{.queryName = "QueryEfficiencyUdef",
                         .setName = "SetEfficiencyUdef",
                         .query = ":MEAS:EFF:UDEF%d?",
                         .setError = "::Error"},
      .frequencyItem = Setting<R>{.queryName = "QueryFrequencyItem",
                                  .setName = "SetFrequencyItem",
                                  .query = ":MEAS:FREQ:ITEM%d?",
                                  .setError = "::Error"},
      .sqFormula =
          Setting<R>{
              .queryName = "QuerySQFormula", .setName = "SetSQFormula", .query = ":MEAS:SQF?", .setError = "::Error"},
      .averageCount =
          Setting<R>{.queryName = "QueryAverageCount", .setName = "SetAverageCount", .query = ":MEAS:AVER:COUN?"},
      .averageType = Setting<R>{.queryName = "QueryAverageType",
                                .setName = "SetAverageType",
                                .query = ":MEAS:AVER:TYPE?",
                                .set = ":MEAS:AVER:TYPE %s"},
      // A failed send of the phase is reported under the power formula's
      // set, which the instrument takes it with.
      .phase = Setting<R>{.queryName = "QueryPhase",
                          .setName = "SetPhase",
                          .query = ":MEAS:PHAS?",
                          .set = ":MEAS:PHAS %s",
                          .fields = {groups::ChoiceField<R>(groups::Member<&R::Phase>, kMeasurePhases, "Phase")},
                          .setError = "::Error",
                          .sendName = "SetPcIec"},
  };
}

}  // namespace models
