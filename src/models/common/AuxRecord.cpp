/*
 * Reads and writes the AUX input settings by describing each one as a constant row: its query and
 * set commands, its record field, its limits and the option gate. The small functions in namespace
 * aux hand a row to groups::Query or groups::Set together with the instrument and the record. The
 * four linear-scale points have their own loops, because one operation there covers four commands
 * per input. Load reads both inputs in turn, and Save chooses rows by mask bits in a fixed order.
 */
#include "models/common/AuxRecord.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "core/IniFields.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/ModelGroupState.h"
#include "models/common/SettingLimits.h"
#include "models/common/SetupBlock.h"

namespace records {

namespace {

using groups::Ctx;
using groups::Setting;

// The position in this list is the value kept in Entry::Range, so 3 stands for 500 mV and 8 for 20
// V. Reordering or inserting an entry would change the meaning of positions already held in
// records.
const groups::Token kRangeTokens[] = {{"50.0E-03", "50mV"},   {"100.0E-03", "100mV"}, {"200.0E-03", "200mV"},
                                      {"500.0E-03", "500mV"}, {"1.00E+00", "1V"},     {"2.00E+00", "2V"},
                                      {"5.00E+00", "5V"},     {"10.00E+00", "10V"},   {"20.00E+00", "20V"}};
// Entry::FilterLine holds the position in this list: 0 is off, 1 is 100 Hz and 2 is 1 kHz.
const groups::Token kLineFilterTokens[] = {{"OFF", "OFF"}, {"100.0E+00", "100Hz"}, {"1.0E+03", "1kHz"}};

// Serves as the gate of each row, and is also called directly by the functions that do work
// outside a single row: QueryPoints, SetPoints, Load and Save.
bool HasAux(const CEquipment& eq) { return eq.IsAuxEnable(); }

const groups::Index<AuxRecord> kInputs{.max = AuxRecord::kInputCount};

// Every set of this group reports a failed send as "::Error".
Setting<AuxRecord> AuxSetting(const char* queryName, const char* setName, const char* query, const char* set,
                              groups::Field<AuxRecord> field) {
  // Fills the parts the AUX rows have in common, so a row states only its names, commands and
  // field. The %d in the commands is the AUX number counted from 1, while the field accessors
  // index Entries from 0: AUX2 is Entries[1].
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {field},
          .index = kInputs,
          .gate = HasAux,
          .setError = "::Error"};
}

const Setting<AuxRecord> kName =
    AuxSetting("QueryName", "SetName", ":AUX%d:NAME?", ":AUX%d:NAME %s",
               groups::TextField<AuxRecord>([](AuxRecord& r, int k) -> QString& { return r.Entries[k].Name; }, "Name"));
const Setting<AuxRecord> kUnit =
    AuxSetting("QueryUnit", "SetUnit", ":AUX%d:UNIT?", ":AUX%d:UNIT %s",
               groups::TextField<AuxRecord>([](AuxRecord& r, int k) -> QString& { return r.Entries[k].Unit; }, "Unit"));
// The command carries four decimals, so 1.23456 goes out as 1.2346 and finer digits never reach
// the instrument. The limits are the shared ratio limits, not ones of AuxRecord.
const Setting<AuxRecord> kScaling = AuxSetting(
    "QueryScaling", "SetScaling", ":AUX%d:SCAL?", ":AUX%d:SCAL %.4f",
    groups::Limited(
        groups::RealField<AuxRecord>([](AuxRecord& r, int k) -> double& { return r.Entries[k].Scaling; }, "Scaling"),
        models::limits::kRatioLow, models::limits::kRatioHigh));
const Setting<AuxRecord> kAuto =
    AuxSetting("QueryAuto", "SetAuto", ":AUX%d:AUTO?", ":AUX%d:AUTO %s",
               groups::OnOffField<AuxRecord>([](AuxRecord& r, int k) -> int& { return r.Entries[k].Auto; }));
const Setting<AuxRecord> kRange =
    AuxSetting("QueryRange", "SetRange", ":AUX%d:RANG?", ":AUX%d:RANG %s",
               groups::ChoiceField<AuxRecord>([](AuxRecord& r, int k) -> int& { return r.Entries[k].Range; },
                                              kRangeTokens, "Range"));
// A has a positive lower limit, so zero and negative coefficients are out of range, unlike B. With
// %e six digits follow the point: 1234.5678 is sent as 1.234568e+03.
const Setting<AuxRecord> kAvalue =
    AuxSetting("QueryAvalue", "SetAvalue", ":AUX%d:LSC:AVAL?", ":AUX%d:LSC:AVAL %e",
               groups::Limited(
                   groups::RealField<AuxRecord>([](AuxRecord& r, int k) -> double& { return r.Entries[k].Avalue; }),
                   AuxRecord::kAvalueLow, AuxRecord::kLscaleLimit));
const Setting<AuxRecord> kBvalue =
    AuxSetting("QueryBvalue", "SetBvalue", ":AUX%d:LSC:BVAL?", ":AUX%d:LSC:BVAL %e",
               groups::Limited(
                   groups::RealField<AuxRecord>([](AuxRecord& r, int k) -> double& { return r.Entries[k].Bvalue; }),
                   -AuxRecord::kLscaleLimit, AuxRecord::kLscaleLimit));

// A line-filter change moves the instrument's sampling clock: read it back
// into the computation group.
void RereadSampling(const Ctx& c, AuxRecord&, int) {
  // An instrument without a group state has no computation group to refresh, so the null case does
  // nothing.
  if (groups::ModelGroupState* state = groups::GroupStateOf(c.eq)) state->RereadSampling(c.eq, c.id);
}

// AuxSetting has no parameter for the follow-up step, so this row is built first and then given
// its `after` function before it becomes a constant.
Setting<AuxRecord> LineFilterRow() {
  Setting<AuxRecord> s =
      AuxSetting("QueryLineFilter", "SetLineFilter", ":AUX%d:FILT:LINE?", ":AUX%d:FILT:LINE %s",
                 groups::ChoiceField<AuxRecord>([](AuxRecord& r, int k) -> int& { return r.Entries[k].FilterLine; },
                                                kLineFilterTokens, "FilterLine"));
  s.after = RereadSampling;
  return s;
}
const Setting<AuxRecord> kLineFilter = LineFilterRow();

// The two points of the linear-scale calculation: one command per
// coordinate, in the order P1X, P1Y, P2X, P2Y.
template <int P>
double& CalculateAt(AuxRecord& r, int k) {
  // The coordinate is a template argument because an accessor receives only the record and the
  // entry number. CalculateAt<2> on entry 1 is P2X of AUX2. The entry number is used as given, so
  // it must already be 0 or 1.
  return r.Entries[static_cast<std::size_t>(k)].Calculate[P];
}
// The row position must equal the position in Entry::Calculate: SetPoints pairs kCalculate[p] with
// e.Calculate[p], and each row reads back through CalculateAt<p>. A row moved on its own would
// send one coordinate under another's command.
const Setting<AuxRecord> kCalculate[4] = {
    AuxSetting("QueryCalculate", "SetCalculate", ":AUX%d:LSC:CALC:P1X?", ":AUX%d:LSC:CALC:P1X %e",
               groups::Limited(groups::RealField<AuxRecord>(CalculateAt<0>), -AuxRecord::kPointLimit,
                                   AuxRecord::kPointLimit)),
    AuxSetting("QueryCalculate", "SetCalculate", ":AUX%d:LSC:CALC:P1Y?", ":AUX%d:LSC:CALC:P1Y %e",
               groups::Limited(groups::RealField<AuxRecord>(CalculateAt<1>), -AuxRecord::kPointLimit,
                                   AuxRecord::kPointLimit)),
    AuxSetting("QueryCalculate", "SetCalculate", ":AUX%d:LSC:CALC:P2X?", ":AUX%d:LSC:CALC:P2X %e",
               groups::Limited(groups::RealField<AuxRecord>(CalculateAt<2>), -AuxRecord::kPointLimit,
                                   AuxRecord::kPointLimit)),
    AuxSetting("QueryCalculate", "SetCalculate", ":AUX%d:LSC:CALC:P2Y?", ":AUX%d:LSC:CALC:P2Y %e",
               groups::Limited(groups::RealField<AuxRecord>(CalculateAt<3>), -AuxRecord::kPointLimit,
                                   AuxRecord::kPointLimit)),
};

// One unsigned comparison covers both ends: -1 turns into a very large number and fails just as 3
// does, while 0, 1 and 2 pass.
void CheckIndex(const char* name, int index) {
  if (static_cast<unsigned>(index) > static_cast<unsigned>(AuxRecord::kInputCount))
    groups::Throw(name, "::Parameter Error");
}

// The gate comes before the index check, so without the option even a bad index answers 0 and
// throws nothing.
int QueryPoints(const Ctx& c, AuxRecord& r, int index) {
  if (!HasAux(c.eq)) return 0;
  CheckIndex("QueryCalculate", index);
  // Index 0 runs aux from 1 to 2, while index 2 runs it from 2 to 2. Expanding 0 here, and not in
  // groups::Query, keeps the four points of one input together before the next input is asked.
  for (int aux = index == 0 ? 1 : index; aux <= (index == 0 ? AuxRecord::kInputCount : index); ++aux) {
    for (const Setting<AuxRecord>& point : kCalculate) groups::Query(c, r, point, aux);
  }
  return 0;
}

// Index 0: the four points of AUX1 are sent and read back, then those of
// AUX2.
int SetPoints(const Ctx& c, AuxRecord& r, int index) {
  if (!HasAux(c.eq)) return 0;
  CheckIndex("SetCalculate", index);
  // Each input is checked, sent and read back within its own turn. With index 0, a point of AUX2
  // that fails its check therefore throws after AUX1 has been sent.
  for (int aux = index == 0 ? 1 : index; aux <= (index == 0 ? AuxRecord::kInputCount : index); ++aux) {
    // This is a reference into the record, not a copy, so the read-back at the end of the turn
    // replaces the values it shows.
    const AuxRecord::Entry& e = r.Entries[static_cast<std::size_t>(aux - 1)];
    // The four points are checked before any of them is sent.
    for (double point : e.Calculate)
      groups::CheckReal("SetCalculate", "Calculate", point, -AuxRecord::kPointLimit, AuxRecord::kPointLimit);
    for (std::size_t p = 0; p < std::size(kCalculate); ++p) {
      // For AUX2, p = 0 and a value of 1.5 the command is ":AUX2:LSC:CALC:P1X 1.500000e+00". A
      // failed send throws and leaves the remaining points unsent.
      groups::Send(c.eq, c.id, groups::FormatCommand(kCalculate[p].set, {aux, e.Calculate[p]}),
                   QStringLiteral("SetCalculate::Error"));
    }
    // The read-back waits until all four points are out. QueryPoints refreshes the whole set, so
    // calling it after a single send would overwrite coordinates still waiting to be sent.
    QueryPoints(c, r, aux);
  }
  return 0;
}

}  // namespace

namespace aux {

// The wrappers from here on build a Ctx for the one call and pass the index through unchanged;
// gate, index range and value limits come from the row.
int QueryName(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Query(Ctx(eq, id), r, kName, index); }
int SetName(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Set(Ctx(eq, id), r, kName, index); }
int QueryUnit(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Query(Ctx(eq, id), r, kUnit, index); }
int SetUnit(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Set(Ctx(eq, id), r, kUnit, index); }
int QueryScaling(CEquipment& eq, int id, AuxRecord& r, int index) {
  return groups::Query(Ctx(eq, id), r, kScaling, index);
}
int SetScaling(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Set(Ctx(eq, id), r, kScaling, index); }
int QueryAuto(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Query(Ctx(eq, id), r, kAuto, index); }
int SetAuto(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Set(Ctx(eq, id), r, kAuto, index); }
int QueryRange(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Query(Ctx(eq, id), r, kRange, index); }
int SetRange(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Set(Ctx(eq, id), r, kRange, index); }
int QueryAvalue(CEquipment& eq, int id, AuxRecord& r, int index) {
  return groups::Query(Ctx(eq, id), r, kAvalue, index);
}
int SetAvalue(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Set(Ctx(eq, id), r, kAvalue, index); }
int QueryBvalue(CEquipment& eq, int id, AuxRecord& r, int index) {
  return groups::Query(Ctx(eq, id), r, kBvalue, index);
}
int SetBvalue(CEquipment& eq, int id, AuxRecord& r, int index) { return groups::Set(Ctx(eq, id), r, kBvalue, index); }
// The points bypass the single-row path, since QueryPoints and SetPoints expand index 0 and check
// the index themselves.
int QueryCalculate(CEquipment& eq, int id, AuxRecord& r, int index) { return QueryPoints(Ctx(eq, id), r, index); }
int SetCalculate(CEquipment& eq, int id, AuxRecord& r, int index) { return SetPoints(Ctx(eq, id), r, index); }
int QueryLineFilter(CEquipment& eq, int id, AuxRecord& r, int index) {
  return groups::Query(Ctx(eq, id), r, kLineFilter, index);
}

// All settings of AUX1 are read before AUX2 is asked. A query that throws ends the walk inside the
// guard, so the settings after it keep what the record held before.
int Load(CEquipment& eq, int id, AuxRecord& r) {
  if (!HasAux(eq)) return 0;
  const Ctx c(eq, id);
  return groups::Guard(AuxRecord::kClassName, "Load", groups::Post::Yes, [&] {
    for (int aux = 1; aux <= AuxRecord::kInputCount; ++aux) {
      for (const Setting<AuxRecord>* s : {&kName, &kUnit, &kScaling, &kAuto, &kRange, &kAvalue, &kBvalue})
        groups::Query(c, r, *s, aux);
      QueryPoints(c, r, aux);
      groups::Query(c, r, kLineFilter, aux);
    }
  });
}

// The mask is tested as unsigned bits, so -1 selects every step. Several bits may be set at once,
// and the send order comes from the code below, not from the bit values.
int Save(CEquipment& eq, int id, AuxRecord& r, int index, int mask) {
  if (!HasAux(eq)) return 0;
  const Ctx c(eq, id);
  const auto bits = static_cast<unsigned>(mask);
  return groups::Guard(AuxRecord::kClassName, "Save", groups::Post::Yes, [&] {
    // Name to range each have one bit per input.
    const struct {
      // Steps run in table order: name, unit, scaling, auto range, then range, with AUX1 before
      // AUX2. Mask 0x210 thus sends the scaling of AUX2 first and the range of AUX1 second.
      unsigned bits;
      const Setting<AuxRecord>* setting;
      int aux;
    } fixed[] = {{0x2, &kName, 1},     {0x4, &kName, 2},  {0x20, &kUnit, 1},  {0x40, &kUnit, 2},   {0x8, &kScaling, 1},
                 {0x10, &kScaling, 2}, {0x80, &kAuto, 1}, {0x100, &kAuto, 2}, {0x200, &kRange, 1}, {0x400, &kRange, 2}};
    for (const auto& step : fixed) {
      if ((bits & step.bits) != 0) groups::Set(c, r, *step.setting, step.aux, AuxRecord::kClassName);
    }
    // Only AUX1's line filter is ever sent.
    if ((bits & 0x800) != 0) groups::Set(c, r, kLineFilter, 1, AuxRecord::kClassName);
    // The A and B values have one bit each for both inputs, so `index` decides which input is
    // meant. The steps above fix their input through the bit itself.
    if ((bits & 0x4000) != 0) groups::Set(c, r, kAvalue, index, AuxRecord::kClassName);
    if ((bits & 0x8000) != 0) groups::Set(c, r, kBvalue, index, AuxRecord::kClassName);
    // The four bits act as one: 0x20000 alone still sends P1X, P1Y, P2X and P2Y, because SetPoints
    // has no way to send a single coordinate.
    if ((bits & 0xF0000) != 0) groups::SkipRefused(AuxRecord::kClassName, "Save", [&] { SetPoints(c, r, index); });
  });
}

}  // namespace aux

}  // namespace records
