#pragma once

// The setup-block fields of the groups, held to the values the instrument
// takes. A field is written into the block only when its value lies within
// the limits of the setting's own command (groups::BlockTakes, the rule a
// set applies before sending); otherwise the block keeps the instrument's
// word, and the skip is logged and counted like a value a set refused. A
// 16-bit word never carries a value it would wrap.
//
// On the way out of the instrument's block (LoadSetup) a word beyond the
// same limits is no value of the setting, just as a reply beyond its range
// is none: the record keeps its value and the field is logged and counted
// as skipped (groups::LogSkipped), so it never reaches a saved file or a
// later send. One field list serves both directions.

#include <cmath>
#include <cstddef>

#include "models/common/BlockWords.h"
#include "models/common/GroupOps.h"
#include "models/common/SetupBlock.h"

namespace qx7300::blockfield {

// The values a field takes, both ends included (the shared rule's).
using Limits = blockwords::Limits;
using blockwords::kSwitch;
using blockwords::Positions;

// True when `value` may go into the block (see above).
inline bool Takes(const char* className, const char* field, double value, Limits l) {
  return groups::BlockTakes(className, field, value, l.low, l.high);
}

// The limits of field k of a set command's row: its choices' positions,
// or the limits it holds a value to; `otherwise` where the row has none.
template <class R>
Limits LimitsOf(const groups::Setting<R>& row, std::size_t k, Limits otherwise) {
  if (k >= row.fields.size()) return otherwise;
  const groups::Field<R>& f = row.fields[k];
  if (f.kind == groups::FieldKinds::Choice || f.kind == groups::FieldKinds::NumericChoice)
    return Positions(f.tokens.size());
  if (f.limited) return {f.low, f.high};
  return otherwise;
}

// True when `check`, a set command's own check of the value (a row's check
// hook or the forming of its command), passes; its refusal (a ValueError)
// is logged and counted as a block field skipped.
template <class Check>
bool CommandTakes(const char* className, Check&& check) {
  try {
    check();
    return true;
  } catch (const groups::ValueError& e) {
    groups::LogSkipped(className, "SaveSetup", e);
    return false;
  }
}

// A value read from the instrument's block goes into `value` when it lies
// within `l`; otherwise `value` keeps its own and the field is logged as
// skipped (blockwords::Take). True when it went in.
template <class T>
bool Read(const char* className, const char* field, T read, T& value, Limits l) {
  return blockwords::Take(className, field, read, value, l);
}

template <class IO>
void I16(IO& io, const char* className, std::size_t offset, int& value, const char* field, Limits l) {
  blockwords::I16(io, className, offset, value, field, l);
}

template <class IO>
void I32(IO& io, const char* className, std::size_t offset, int& value, const char* field, Limits l) {
  if constexpr (IO::kReading) {
    int read = 0;
    io.I32(offset, read);
    Read(className, field, read, value, l);
  } else if (Takes(className, field, value, l)) {
    io.I32(offset, value);
  }
}

template <class IO>
void F64(IO& io, const char* className, std::size_t offset, double& value, const char* field, Limits l) {
  if constexpr (IO::kReading) {
    double read = 0;
    io.F64(offset, read);
    Read(className, field, read, value, l);
  } else if (Takes(className, field, value, l)) {
    io.F64(offset, value);
  }
}

}  // namespace qx7300::blockfield
