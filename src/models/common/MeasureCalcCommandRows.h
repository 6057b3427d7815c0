#pragma once

// The command rows of the computation group that the families sending the
// same commands share: the efficiency formulas, the user-defined
// efficiencies, the frequency items, the apparent and reactive power
// formula, the averaging and the phase display. A row holds its names, its
// query and set templates and the suffix of a failed send; each family
// gives it its index, its gate and the hooks that read and form the values
// its record keeps its own way.

#include "models/common/GroupOps.h"
#include "models/common/MeasureCalcSettings.h"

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

// The corrected power's standard and the master/slave synchronization:
// whole rows, each family's record keeps the choice in PcIec and
// Synchronize.
inline constexpr groups::Token kMeasurePcStandards[] = {{"1976", "IEC76-1(1976)"}, {"1993", "IEC76-1(1993)"}};
inline constexpr groups::Token kMeasureSyncModes[] = {{"MAST"}, {"SLAV"}};

template <class R>
groups::Setting<R> SharedPcIecRow() {
  return {.queryName = "QueryPcIec",
          .setName = "SetPcIec",
          .query = ":MEAS:PC:IEC?",
          .set = ":MEAS:PC:IEC %s",
          .fields = {groups::ChoiceField<R>(groups::Member<&R::PcIec>, kMeasurePcStandards, "PcIec")},
          .setError = "::Error"};
}

template <class R>
groups::Setting<R> SharedMeasureSyncRow() {
  return {.queryName = "QuerySynchronize",
          .setName = "SetSynchronize",
          .query = ":MEAS:SYNC?",
          .set = ":MEAS:SYNC %s",
          .fields = {groups::ChoiceField<R>(groups::Member<&R::Synchronize>, kMeasureSyncModes, "Synchronize")},
          .setError = "::Error"};
}

// How a family reads one row's reply into its record and forms its set.
template <class R>
struct MeasureCalcRowHooks {
  int (*parse)(const groups::Ctx&, R&, int entry, const QString& reply) = nullptr;
  QString (*command)(const groups::Ctx&, R&, int index) = nullptr;
};

template <class R>
struct MeasureCalcFormulaHooks {
  MeasureCalcRowHooks<R> eta;
  MeasureCalcRowHooks<R> udef;
  MeasureCalcRowHooks<R> frequencyItem;
  MeasureCalcRowHooks<R> sqFormula;
};

// The rows of the families with four efficiency formulas, two user-defined
// efficiencies and three frequency items behind the frequency option; the
// family's records keep the choice lists and frequency slots their own way
// (`hooks`).
template <class R>
MeasureCalcCommandRows<R> FormulaMeasureCalcCommandRows(const MeasureCalcFormulaHooks<R>& hooks) {
  auto rows = SharedMeasureCalcCommandRows<R>();
  rows.eta.index = {.max = 4};
  rows.eta.parse = hooks.eta.parse;
  rows.eta.command = hooks.eta.command;
  rows.udef.index = {.max = 2};
  rows.udef.parse = hooks.udef.parse;
  rows.udef.command = hooks.udef.command;
  rows.frequencyItem.index = {.max = 3};
  rows.frequencyItem.gate = records::measurecalc::HasFrequencyItems;
  rows.frequencyItem.parse = hooks.frequencyItem.parse;
  rows.frequencyItem.command = hooks.frequencyItem.command;
  rows.sqFormula.parse = hooks.sqFormula.parse;
  rows.sqFormula.command = hooks.sqFormula.command;
  return rows;
}

}  // namespace models
